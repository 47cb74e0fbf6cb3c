// The idle patterns: the endless reset loop of ground vehicles and
// soldiers, and the aircraft's wrapper that flies back only when it moves
// or is airborne.
#include <cmath>

#include <gtest/gtest.h>

#include "PatternWorld.h"
#include "PlanListing.h"
#include "game/ai/AIBotBehaviour/patterns/BBPIdle.h"

namespace patterntest {
namespace {

using Lines = std::list<std::string>;

// Both the ground and the soldier test compare against this; the indent marks the reset as the
// loop's child.
const Lines kResetLoop = {"BAPSTWhile while true", "  BAPSTResetControls reset move look act"};

class IdlePatternTest : public ::testing::Test, public PatternWorld {};

TEST_F(IdlePatternTest, GroundLoopIsKeptUntilInvalidated)
{
    BBPIdle2d pattern(2);
    PlanBot& b = bot();
    pattern.init(&b);
    BotScript* plan = pattern.createPlan(&b);
    EXPECT_EQ(listing(plan, &b), kResetLoop);
    EXPECT_EQ(plan->parent, &pattern);
    // createPlan only returns the root; the caller must store it in the bot, where the next call
    // looks for a plan to keep.
    b.plan = plan;

    // Kept: nothing built, the variables stay.
    new BAPVariable<int>(&b.context, 7);
    EXPECT_EQ(pattern.createPlan(&b), plan);
    EXPECT_EQ(b.context.getVariables().size(), 1u);

    // Invalidated: deleted here and rebuilt.
    b.invalidatePlan();
    BotScript* next = pattern.createPlan(&b);
    EXPECT_NE(next, nullptr);
    // The old root is gone before the new one is stored, so b.plan stays null until the assignment
    // below.
    EXPECT_EQ(b.plan, nullptr) << "the invalidated root was deleted";
    EXPECT_TRUE(b.context.getVariables().empty());
    b.plan = next;
}

TEST_F(IdlePatternTest, SoldierKeepsThePlanButLosesItsVariables)
{
    BBPIdleInfantery pattern(2);
    PlanBot& b = bot();
    pattern.init(&b);
    b.plan = pattern.createPlan(&b);
    EXPECT_EQ(listing(b.plan, &b), kResetLoop);
    new BAPVariable<int>(&b.context, 7);
    EXPECT_EQ(pattern.createPlan(&b), b.plan);
    // Unlike the ground pattern, which leaves its one variable in place, keeping the plan here
    // still empties the context.
    EXPECT_TRUE(b.context.getVariables().empty());
}

TEST_F(IdlePatternTest, AircraftFliesBackOnlyWhenMovingOrAirborne)
{
    BBPIdle3d pattern(2);
    PlanBot& b = bot(Vec3(5, 80, 7));
    // Heights start at 100; init's 50 replaces the bot's entry and reappears as h50 in the flying
    // listing.
    EXPECT_EQ(pattern.heights[0], 100.0f);
    EXPECT_EQ(pattern.heights[3], 100.0f);
    pattern.init(50.0f, &b);
    EXPECT_EQ(pattern.heights[0], 50.0f);

    struct Case {
        float speed;
        bool airborne;
        bool flies;
    };
    // The threshold is strict: 0.1 stays put, while the next float above it flies. Airborne flies
    // even at speed 0.
    const Case cases[] = {
        {0.0f, false, false}, {0.1f, false, false}, {std::nextafter(0.1f, 1.0f), false, true}, {0.0f, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.speed << (c.airborne ? " airborne" : ""));
        own(b).mobile->speed = Vec3(c.speed, 0, 0);
        b.airBorn = c.airborne;
        // Without this, the plan stored by the previous case could be kept instead of built for
        // the new speed.
        b.invalidatePlan();
        BotScript* plan = pattern.createPlan(&b);
        Lines expected = {"BAPSTSerial [idle at (5,80,7)] ", "  BAPSTResetControls reset look act"};
        if (c.flies)
            expected.push_back("  BAPSTMoveTo fly (5,80,7) v10/10 h50 until false m9");
        EXPECT_EQ(listing(plan, &b), expected);
        EXPECT_EQ(plan->parent, &pattern);
        b.plan = plan;
        // Marks the last plan valid again, so the call after the loop tests keeping.
        b.planInvalid = false;
    }
    // The wrapper is what is kept: the same behaviour's other root is not.
    EXPECT_EQ(pattern.createPlan(&b), b.plan);
    int deaths = 0;
    delete b.plan;
    // The root carries the pattern's own number, 2, and is valid, yet is still replaced; deaths
    // counts its deletion.
    b.plan = new MarkedRoot(2, &deaths);
    BotScript* rebuilt = pattern.createPlan(&b);
    EXPECT_EQ(deaths, 1);
    b.plan = rebuilt;
}

TEST_F(IdlePatternTest, AircraftWithoutAViewItReadsGetsNoPlan)
{
    // Each pass clears one bit from kAll, so exactly one view is absent.
    for (unsigned missing : {kMobile, kMobileTemplate, kControl}) {
        BBPIdle3d pattern(2);
        PlanBot& b = bot(Vec3(), kAll & ~missing);
        pattern.init(50.0f, &b);
        int deaths = 0;
        b.plan = new MarkedRoot(9, &deaths);
        EXPECT_EQ(pattern.createPlan(&b), nullptr) << missing;
        // The earlier root is dropped even though nothing replaces it.
        EXPECT_EQ(b.plan, nullptr);
    }
}

} // namespace
} // namespace patterntest
