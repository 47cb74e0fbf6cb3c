/*
 * Checks how a merger picks one generator out of an array of slots, by the highest urgency or by a
 * weighted draw, and how a bot's memory scales the urgency of one behaviour. The choosing tests
 * give each double an urgency through calculateUrgency, run updateActiveUrgency for the pass and
 * then read the choice. The change tests set answers on the doubles instead and ask the merger to
 * combine them. The slot arrays hold plain pointers, so the doubles are declared ahead of the
 * merger and outlive it.
 */
#include "game/ai/AIBot/UrgencyMerger.h"

#include <vector>

#include <gtest/gtest.h>

#include "BotDoubles.h"
#include "game/ai/AIBase/tests/BotStub.h"
#include "core/math/Random.h"
#include "game/ai/AIBase/curves/UrgeCurve.h"
#include "game/ai/AIBot/BotMemory.h"

namespace vorn::qz::ai {
namespace {

using test::BehaviourDouble;
using test::BotStub;
using test::GeneratorDouble;

// Behaviours whose chosen generator is themselves, in slots 0 to n - 1.
struct Slots {
    explicit Slots(std::vector<float> urgencies)
    {
        for (std::size_t i = 0; i < urgencies.size(); ++i)
            behaviours.push_back(
                std::make_unique<BehaviourDouble>(static_cast<std::uint8_t>(i), 0, 1.0f, nullptr, nullptr, nullptr));
        for (std::size_t i = 0; i < urgencies.size(); ++i) {
            // The merger reads this urgency back, so it must be set before a pass. The pointer
            // stored in the slot stays good because the behaviour is owned through a unique_ptr.
            behaviours[i]->calculateUrgency(&bot, true, urgencies[i]);
            slots.push_back(behaviours[i].get());
        }
    }
    BotStub bot{1};
    std::vector<std::unique_ptr<BehaviourDouble>> behaviours;
    std::vector<UrgencyGenerator*> slots;
};

TEST(UrgencyMergerTest, ChoosesTheFirstHighestAboveZero)
{
    struct Case {
        std::vector<float> urgencies;
        int chosen; // -1: none
        float best;
    };
    const Case cases[] = {
        {{0.2f, 0.7f, 0.5f}, 1, 0.7f},
        {{0.7f, 0.2f, 0.7f}, 0, 0.7f}, // a tie keeps the lower slot
        {{0.0f, 0.0f}, -1, 0.0f},      // nothing urgent: no choice
        {{}, -1, 0.0f},
    };
    for (const Case& c : cases) {
        Slots s(c.urgencies);
        // In the last row the size is 0 and data() may be null, so the merger must not read the
        // array then.
        UrgencyMerger merger(static_cast<int>(s.slots.size()), nullptr, s.slots.data());
        // Compared exactly: the winner's urgency comes back as it was set, with no arithmetic on
        // it.
        EXPECT_EQ(merger.updateActiveUrgency(&s.bot), c.best);
        if (c.chosen < 0) {
            EXPECT_EQ(merger.getChosenGenerator(), nullptr);
            // With no generator left to ask, both queries have to answer 0 by themselves.
            EXPECT_EQ(merger.getUrgency(&s.bot), 0.0f);
            EXPECT_EQ(merger.getActiveUrgency(&s.bot), 0.0f);
        } else {
            EXPECT_EQ(merger.getChosenGenerator(), s.behaviours[static_cast<std::size_t>(c.chosen)].get());
            EXPECT_EQ(merger.getActiveUrgency(&s.bot), c.best);
        }
    }
}

TEST(UrgencyMergerTest, NullSlotsAreSkippedAndAChoiceIsDroppedOnTheNextPass)
{
    // The behaviour number 3 differs from its slot 1, so the choice is seen to follow the slot's
    // pointer and not the number.
    BehaviourDouble b(3, 0, 1.0f, nullptr, nullptr, nullptr);
    BotStub bot(0);
    b.calculateUrgency(&bot, true, 0.4f);
    UrgencyGenerator* slots[] = {nullptr, &b, nullptr};
    UrgencyMerger merger(3, nullptr, slots);
    // Null slots count towards the size.
    EXPECT_EQ(merger.getSize(), 3);
    EXPECT_EQ(merger.updateActiveUrgency(&bot), 0.4f);
    EXPECT_EQ(merger.getChosenGenerator(), &b);
    b.calculateUrgency(&bot, true, 0.0f);
    EXPECT_EQ(merger.updateActiveUrgency(&bot), 0.0f);
    EXPECT_EQ(merger.getChosenGenerator(), nullptr);
}

TEST(UrgencyMergerTest, ChangeTestsOverTheSlots)
{
    BotStub bot;
    // No generators: every target changed and every quotient, but nothing
    // changed as a whole.
    UrgencyMerger none(0, nullptr, nullptr);
    EXPECT_TRUE(none.hasChangedTarget(&bot));
    EXPECT_TRUE(none.quotientChanged(&bot, 0.87f, 1.15f));
    // hasChanged needs one slot that says yes, while the two tests above need no slot that says
    // no, so an empty array gives them opposite answers.
    EXPECT_FALSE(none.hasChanged(&bot, 0.87f, 1.15f));

    GeneratorDouble a, b;
    UrgencyGenerator* slots[] = {&a, nullptr, &b};
    UrgencyMerger merger(3, nullptr, slots);
    a.changedTarget = true;
    EXPECT_FALSE(merger.hasChangedTarget(&bot)); // b says no
    b.changedTarget = true;
    EXPECT_TRUE(merger.hasChangedTarget(&bot));

    a.quotient = false;
    EXPECT_FALSE(merger.quotientChanged(&bot, 0.87f, 1.15f));
    EXPECT_EQ(b.quotientAsked, 0); // stops at the first no

    a.changedTarget = b.changedTarget = false;
    EXPECT_FALSE(merger.hasChanged(&bot, 0.87f, 1.15f));
    // One slot is enough here: a still denies both a new target and a changed quotient, and b's
    // quotient alone turns the answer.
    b.quotient = true;
    EXPECT_TRUE(merger.hasChanged(&bot, 0.87f, 1.15f));

    // The reset has to step over the null slot in the middle to reach b.
    merger.reset(&bot);
    EXPECT_EQ(a.resets, 1);
    EXPECT_EQ(b.resets, 1);
}

TEST(RandomSquareMergerTest, WalksTheSlotsAgainstADrawOfTheSquaredSum)
{
    BotStub bot;
    BehaviourDouble low(0, 0, 1.0f, nullptr, nullptr, nullptr);
    BehaviourDouble high(1, 0, 1.0f, nullptr, nullptr, nullptr);
    low.calculateUrgency(&bot, true, 0.5f);
    high.calculateUrgency(&bot, true, 1.0f);
    UrgencyGenerator* slots[] = {&low, nullptr, &high};
    // The null slot adds nothing to the squared sum and takes nothing off the walk.
    RandomSquareMerger merger(3, nullptr, slots);

    // sum = 0.25 + 1 = 1.25; the walk subtracts the plain urgencies, so the
    // low slot is taken for a draw of 0.4 or less (threshold 0.5).
    struct Case {
        std::int32_t state; // draw of the next step
        BotBehaviour* chosen;
    };
    const Case cases[] = {
        {1, &low},           // 0.2935
        {42, &low},          // 0.3284
        {1973272912, &high}, // 0.4005
        {987654321, &high},  // 0.9464
    };
    for (const Case& c : cases) {
        // Seeds the shared generator before each pass, so a row's draw does not depend on the rows
        // before it. For state 42 the walk starts at 0.3284 * 1.25 = 0.41, which low's 0.5 uses
        // up; for 1973272912 it starts just above 0.5 and goes on to high.
        mox2::Rand.mState = c.state;
        const float answer = merger.updateActiveUrgency(&bot);
        EXPECT_EQ(merger.getChosenGenerator(), c.chosen) << c.state;
        // The squares only weight the draw; the answer is the plain urgency, 0.5 for low and not
        // 0.25.
        EXPECT_EQ(answer, c.chosen == &low ? 0.5f : 1.0f);
    }

    // Nothing urgent: no slot is chosen and the answer is 0.
    low.calculateUrgency(&bot, true, 0.0f);
    high.calculateUrgency(&bot, true, 0.0f);
    // A sum of 0 needs its own answer: a walk starting at 0 would be used up at the first slot and
    // choose low.
    EXPECT_EQ(merger.updateActiveUrgency(&bot), 0.0f);
    EXPECT_EQ(merger.getChosenGenerator(), nullptr);
}

TEST(BotMemoryTest, StartsAndResetsAndShapesOnlyTheActiveBehaviour)
{
    BotMemory memory;
    EXPECT_EQ(memory.behaviour, 0);
    EXPECT_EQ(memory.second, -1);
    EXPECT_EQ(memory.orderStrength, 1.0f);
    EXPECT_TRUE(memory.switchFlag);
    memory.behaviour = 4;
    memory.orderStrength = 0.2f;
    memory.time = 10.0;
    UCLinear curve(-0.1f, 1.0f);
    BehaviourDouble active(4, 0, 1.0f, nullptr, &curve, nullptr);
    BehaviourDouble other(5, 0, 1.0f, nullptr, &curve, nullptr);
    // Three units after the stored time of 10 the curve gives 1 - 0.1 * 3 = 0.7. The behaviour
    // number 4 matches the one in memory, which is what makes the curve apply.
    EXPECT_FLOAT_EQ(memory.modifyBehaviourUrgency(&active, 13.0), 0.7f);
    // Same curve and same time, but number 5 is not the remembered behaviour, so the factor stays
    // at a neutral 1.
    EXPECT_EQ(memory.modifyBehaviourUrgency(&other, 13.0), 1.0f);
    memory.reset();
    EXPECT_EQ(memory.behaviour, 0);
    EXPECT_EQ(memory.orderStrength, 1.0f);
    EXPECT_EQ(memory.time, 10.0); // reset keeps the time
}

} // namespace
} // namespace vorn::qz::ai
