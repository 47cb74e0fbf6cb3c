// Where side 1's bots enter the game: the group roulette's edges (the
// roulettes themselves are checked against a model by the spawn oracle) and
// the per-bot choice's branches, with the draws each spends.

#include <gtest/gtest.h>

#include "game/ai/AIKnowledge/AIPlayer.h"
#include "game/ai/AIKnowledge/AITemplateManagers.h"
#include "game/ai/AIKnowledge/Weapon.h"
#include "game/ai/AIStrategic/BotSpawner.h"
#include "game/objects/services/QZPlayer.h"
#include "SideWorld.h"

namespace vorn::qz::ai {
namespace {

// One soldier of side 1 in a world with two spawn groups of his side and one of side 2. The tests
// set the global generator to a known state, make a choice, and read the outcome from the bot, the
// bookings and the draws spent.
class Spawner : public ::testing::Test {
protected:
    Spawner()
    {
        world.environment.addGroup(1, 4, 0.0f, 0.0f);   // at A
        world.environment.addGroup(1, 7, 200.0f, 0.0f); // at C
        world.environment.addGroup(2, 9, 100.0f, 0.0f);
        // Two kits get a template here, and the kit draw is later checked against exactly these
        // two.
        kits.create("scout", KTScout);
        kits.create("at", KTAT);
        bot = world.bots.add(1, mox2::Vec3(), 1u << ITSoldier, 1.0f, 1.0f);
    }
    // A state whose first draw lies above 0.5 (high) or at most 0.5.
    static std::int32_t seed(bool high)
    {
        // Each state is tried on a generator of its own, so the search does not advance the global
        // one.
        for (std::int32_t s = 1;; ++s) {
            mox2::Random r;
            r.mState = s;
            if ((mox2::uniformFromRaw(r.getRaw()) > 0.5f) == high)
                return s;
        }
    }
    // The draws since the state was set.
    static int drawsSince(std::int32_t state)
    {
        // Replays a second generator from the given state until it meets the global one; the steps
        // taken are the draws. -1 means that nine draws or fewer do not explain the global state.
        mox2::Random r;
        r.mState = state;
        for (int n = 0; n < 10; ++n) {
            if (r.mState == mox2::Rand.mState)
                return n;
            r.getRaw();
        }
        return -1;
    }
    bool choose(int objectId)
    {
        // With zeros for all four strength arrays, the choice of group cannot come from the
        // balance of forces.
        float none[6] = {};
        return BotSpawner::findSuitableSpawnGroup(none, none, none, none, objectId, &world.bots[bot]);
    }

    test::SideWorld world;
    KitTemplateManager kits;
    int bot = 0;
};

TEST_F(Spawner, GroupsWithoutACandidateGiveNoGroupAndNoDraw)
{
    mox2::Rand.mState = 99;
    EXPECT_EQ(BotSpawner::findSuitableSpawnGroup(3), 0) << "no groups";
    world.environment.closed = {4, 7};
    EXPECT_EQ(BotSpawner::findSuitableSpawnGroup(1), 0) << "none eligible";
    world.environment.closed.clear();
    world.objects()->reset();
    EXPECT_EQ(BotSpawner::findSuitableSpawnGroup(1), 0) << "no strategic object near any";
    // The state set at the top has to survive all three calls, so none of the empty cases may
    // spend a draw before it gives up.
    EXPECT_EQ(mox2::Rand.mState, 99);
    EXPECT_EQ(world.sai.getSpawnsToPoint(4) + world.sai.getSpawnsToPoint(7), 0);
}

TEST_F(Spawner, ColdObjectsGiveTheFirstGroup)
{
    world.A->scaleTemperatures(0.0f, 1);
    world.C->scaleTemperatures(-2.0f, 1);
    // Widely spread states show that the answer does not hang on the draw.
    for (std::int32_t s : {1, 77, 123456, 2147483646}) {
        mox2::Rand.mState = s;
        EXPECT_EQ(BotSpawner::findSuitableSpawnGroup(1), 4) << s;
    }
    EXPECT_EQ(world.sai.getSpawnsToPoint(4), 4) << "each choice is booked";
}

TEST_F(Spawner, ABotWithAGroupOrAnOpenGroupKeepsItsTarget)
{
    qz::QZPlayer qz;
    qz.setSpawnGroup(7);
    AIPlayer player(&qz);
    world.bots[bot].player = &player;
    mox2::Rand.mState = 5;
    EXPECT_TRUE(choose(world.C->getId()));
    EXPECT_EQ(drawsSince(5), 0);
    EXPECT_EQ(world.sai.getSpawnsToPoint(7), 0);
    // -99 is what the record holds before a choice, so it proves that the target was not written.
    EXPECT_EQ(world.bots[bot].targetGroup, -99);

    // Group 0 counts as none, so the second branch is reached. The first call drew nothing, which
    // leaves the state at 5 and lets the draws be counted from there again.
    qz.setSpawnGroup(0);
    world.bots[bot].spawnPoint = 4;
    EXPECT_TRUE(choose(world.C->getId()));
    EXPECT_EQ(drawsSince(5), 2) << "target-or-not and kit are drawn";
    EXPECT_EQ(world.sai.getSpawnsToPoint(4), 1);
    EXPECT_EQ(world.bots[bot].targetGroup, -99) << "target and kit stay";
}

TEST_F(Spawner, ABotIsSentNearItsObjectOrByTheRoulette)
{
    struct Case {
        const char* what;
        bool high;
        int object;
        int draws, group;
    };
    // Objects 0 and 2 are A and C. The two draws of the direct way are target-or-not and kit; the
    // roulette adds a third. Group -1 in a row means that either group will do.
    const Case cases[] = {
        {"to C: the group nearest C", true, 2, 2, 7},
        {"to A: the group nearest A", true, 0, 2, 4},
        {"no object of that id: the roulette", true, 99, 3, -1},
        {"low draw: the roulette", false, 2, 3, -1},
    };
    for (const Case& c : cases) {
        // Bookings add up over calls, so they are cleared to make "booked once" hold for the
        // single case.
        world.sai.clearSpawnsToPoints();
        const std::int32_t s = seed(c.high);
        mox2::Rand.mState = s;
        EXPECT_TRUE(choose(c.object)) << c.what;
        EXPECT_EQ(drawsSince(s), c.draws) << c.what;
        const int group = world.bots[bot].targetGroup;
        if (c.group != -1) {
            EXPECT_EQ(group, c.group) << c.what;
        }
        EXPECT_TRUE(group == 4 || group == 7) << c.what;
        EXPECT_EQ(world.sai.getSpawnsToPoint(group), 1) << c.what << ": booked once";
        const int kit = world.bots[bot].targetKit;
        EXPECT_TRUE(kit == KTScout || kit == KTAT) << "only kits with a template: " << kit;
    }

    // Groups, none open: no target. No groups: -1 and false.
    world.environment.closed = {4, 7};
    mox2::Rand.mState = seed(true);
    EXPECT_TRUE(choose(2));
    EXPECT_EQ(world.bots[bot].targetGroup, 0);
    world.environment.teamGroups[1].clear();
    EXPECT_FALSE(choose(2));
    EXPECT_EQ(world.bots[bot].targetGroup, -1);
}

TEST_F(Spawner, AKitWeighsOnePlusItsSquaredArmouredStrengths)
{
    world.settings.armour[0] = 2.0f;
    world.settings.armour[3] = 0.5f;
    // Only entries 0 and 3 count: entry 1 has enemies but value 0, entry 2 has value 7 but no
    // enemies. The nines would change the sum if one of the other arrays were read.
    float enemies[6] = {1.5f, 4.0f, 0.0f, 3.0f, 0.0f, 0.0f};
    float unused[6] = {9, 9, 9, 9, 9, 9};
    const int values[6] = {2, 0, 7, 4, 0, 0};
    // 1 + (2 x 2 x 1.5)^2 + (0.5 x 4 x 3)^2 = 1 + 36 + 36.
    EXPECT_EQ(BotSpawner::findKitDiff(unused, enemies, unused, unused, values), 73.0f);

    float squares = 0, excess = 0;
    // Shortfalls are squared, surpluses added as they are. 1 against 3, 0 against 1 and 3 against
    // 4 give 4 + 1 + 1; 5 against 2 and 3 against 0 give 3 + 3; 2 against 2 gives nothing.
    const float v[6] = {1, 5, 2, 0, 3, 3};
    const int n[6] = {3, 2, 2, 1, 0, 4};
    BotSpawner::sqrDistAndExcess(v, n, squares, excess);
    EXPECT_EQ(squares, 4.0f + 1.0f + 1.0f);
    EXPECT_EQ(excess, 3.0f + 0.0f + 3.0f);
}

} // namespace
} // namespace vorn::qz::ai
