/*
 * Runs the standard and move script commands against two bot doubles and checks the orders,
 * weights and waypoint lists that reach the bots. A test builds a command, adds bots, targets or
 * waypoints as pointers to script variables, then calls execute, which reports through the
 * fixture's finished, yield, success and message. The behaviour count and names are set up before
 * any command is made, because creation depends on both. Orders carry a pointer into the command's
 * own weight array, so weights are read while that command is still alive.
 */
#include <gtest/gtest.h>

#include <list>
#include <string>
#include <vector>

#include "AIDoubles.h"
#include "ScriptDoubles.h"
#include "game/ai/AI/AISettings.h"
#include "game/ai/AI/script/ScriptCommands.h"
#include "game/ai/AIBase/InformationType.h"
#include "game/ai/AIBot/BotBehaviourManager.h"
#include "game/ai/AIKnowledge/tests/KnowledgeFakes.h"

using namespace aitest;
using namespace vorn::qz::ai;
using vorn::mox2::Vec3;

namespace {

// These indices repeat the positions in the name table of defineScriptBehaviours, so reordering
// that table means changing them too.
constexpr int kFire = 1, kMoveTo = 3, kMove = 4, kBehaviours = kScriptBehaviours;

// Six behaviours, two bots of the bot manager double held by script
// variables, and a record pool for the bots' equipment.
class ScriptCommandTest : public ::testing::Test {
protected:
    ScriptCommandTest()
    {
        defineScriptBehaviours(settings, registry);
        bots.add(1);
        bots.add(1);
    }
    // The body runs before the members are destroyed, so the pool still exists here. Each handle
    // is freed before its record is deleted, which keeps the pool from holding a pointer to a dead
    // record.
    ~ScriptCommandTest() override
    {
        for (auto& [handle, record] : records) {
            pool.pool().freeHandle(handle);
            delete record;
        }
    }

    BotDouble& bot(int i) { return *bots.bots[static_cast<std::size_t>(i)]; }
    // Puts the bot in a record of these types at p.
    void equip(int i, std::uint32_t types, const Vec3& p = {})
    {
        // The fixture owns the record: it goes into records with its handle, and the destructor
        // releases both. The bot itself only holds the handle.
        auto* record = new InformationDummy(p, 1, types);
        const std::uint32_t handle = pool.pool().allocateHandle(record);
        records.emplace_back(handle, record);
        bot(i).equipment = handle;
    }
    // Copies the weights out of the raw pointer so they can be compared as a vector. The array
    // must hold at least kBehaviours floats, and the command that owns it must not have been
    // destroyed yet.
    static std::vector<float> weightsOf(const BotOrder& order)
    {
        return {order.modifiers, order.modifiers + kBehaviours};
    }

    // The guards come before settings and registry on purpose. Members are built in order and
    // destroyed in reverse, so the registry guard reads the previous instance before registry is
    // constructed and puts it back after registry is gone.
    ProgramSettingsGuard settingsGuard;
    RegistryGuard registryGuard;
    AISettings settings;
    BotBehaviourManager registry;
    BotManagerDouble bots;
    knowledgetest::PoolScope pool;
    std::vector<std::pair<std::uint32_t, Information*>> records;
    // Commands are given the addresses of these variables. As fixture members they outlive the
    // commands, which are locals of the tests.
    AIScriptVariable<ScriptBot> first{ScriptBot::fromId(0), SVTBot, "first"};
    AIScriptVariable<ScriptBot> second{ScriptBot::fromId(1), SVTBot, "second"};
    // The flags start as the opposite of what a successful run reports, so a first execute that
    // forgot to write one would be noticed. The 7 in childIndex is a marker that a command is
    // expected to leave alone.
    bool finished = false, yield = true, success = false;
    int childIndex = 7;
    std::string message;
};

TEST_F(ScriptCommandTest, CommandsAreMadeOnlyForKnownBehavioursOfACountedSet)
{
    EXPECT_NE(SCStandard::create("Fire"), nullptr);
    EXPECT_EQ(SCStandard::create("Jump"), nullptr);
    EXPECT_NE(SCMove::create(SCMTPatrol), nullptr);
    EXPECT_EQ(SCMove::create(SCMTUnknown), nullptr);

    registry.reset(); // no names at all: "MoveTo" and "Move" unknown
    EXPECT_EQ(SCMove::create(SCMTMoveTo), nullptr);
    // A move command needs two names, its own MoveTo and the Move behaviour it orders. With just
    // the first one registered, creation still gives null.
    registry.setBehaviourName(0, "MoveTo");
    EXPECT_EQ(SCMove::create(SCMTMoveTo), nullptr) << "\"Move\" is still unknown";

    AISettings unset; // the count before the settings define behaviours
    // Fire is registered again first, so the null below is due to the count of -1 and not to a
    // missing name.
    registry.setBehaviourName(1, "Fire");
    EXPECT_EQ(unset.getNBehaviours(), -1);
    EXPECT_EQ(SCStandard::create("Fire"), nullptr);
}

TEST_F(ScriptCommandTest, TheCommandTypeFollowsTheExactName)
{
    // Move and MoveTo are registered behaviours, so a standard command can be made for them, but
    // their type stays SCTUnknown.
    const std::pair<const char*, ScriptCommandType> cases[] = {
        {"Avoid", SCTAvoid}, {"Fire", SCTFire}, {"Idle", SCTIdle}, {"Scout", SCTScout},
        {"Move", SCTUnknown}, {"MoveTo", SCTUnknown},
    };
    for (const auto& [name, type] : cases) {
        auto command = SCStandard::create(name);
        ASSERT_NE(command, nullptr) << name;
        EXPECT_EQ(command->getType(), type) << name;
        EXPECT_EQ(command->getStatementType(), 0);
    }
}

TEST_F(ScriptCommandTest, StandardCommandOrdersEveryBotWithItsOwnWeightsEachRun)
{
    CommandUnderTest<SCStandard> fire("Fire");
    fire.execute(finished, yield, success, 1.0f, childIndex, message);
    EXPECT_TRUE(finished);
    EXPECT_FALSE(yield);
    EXPECT_FALSE(success);
    EXPECT_EQ(message, "ERROR: Fire command has no bots.");
    EXPECT_TRUE(bot(0).orders.empty());

    fire.addBot(&first);
    fire.addBot(&second);
    fire.setWeight(250.0f);
    // A successful run must not touch the message, so the error text of the run without bots is
    // replaced by a marker that has to survive both runs.
    message = "kept";
    for (float time : {1.0f, 2.0f}) {
        fire.execute(finished, yield, success, time, childIndex, message);
        EXPECT_TRUE(finished && success && !yield);
    }
    EXPECT_EQ(message, "kept");
    EXPECT_EQ(childIndex, 7);
    for (int i : {0, 1}) {
        ASSERT_EQ(bot(i).orders.size(), 2u);
        for (const BotOrder& order : bot(i).orders) {
            EXPECT_EQ(order.modifiers, fire.getBehaviourWeights()) << "the bots keep this pointer";
            EXPECT_EQ(order.behaviourId, kFire);
            // Only the command's own behaviour gets the set weight: index 1 holds 250 and the
            // other five stay at 1.
            EXPECT_EQ(weightsOf(order), (std::vector<float>{1, 250, 1, 1, 1, 1}));
        }
        EXPECT_TRUE(bot(i).orderObjects.front().empty());
    }
}

TEST_F(ScriptCommandTest, StandardCommandHandsEveryBotTheTargetsInOrderAndSkipsARemovedBot)
{
    CommandUnderTest<SCStandard> scout("Scout");
    // The values 30, 10, 20 are neither ascending nor descending, so a list that was sorted or
    // reversed on the way to the bot would fail the comparison.
    AIScriptVariable<unsigned> a(30, SVTInformation, "a"), b(10, SVTInformation, "b"), c(20, SVTInformation, "c");
    for (auto* target : {&a, &b, &c})
        scout.addTarget(target);
    // Id 9 matches neither bot of the manager. It is added first to show that an unknown bot does
    // not end the loop: the two after it still get their order and the command still succeeds.
    AIScriptVariable<ScriptBot> removed(ScriptBot::fromId(9), SVTBot, "gone");
    scout.addBot(&removed);
    scout.addBot(&first);
    scout.addBot(&second);
    scout.execute(finished, yield, success, 1.0f, childIndex, message);
    EXPECT_TRUE(finished && success && !yield);
    for (int i : {0, 1}) {
        ASSERT_EQ(bot(i).orders.size(), 1u);
        EXPECT_EQ(bot(i).orderObjects.front(), (Bot::Handles{30, 10, 20}));
    }
}

TEST_F(ScriptCommandTest, MoveCommandClosesByItsKind)
{
    struct Case {
        SCMoveType type;
        bool bot;
        int targets, waypoints;
        bool closeable, closed;
    };
    // Follow needs a bot and a target, and is closed as soon as it has them. MoveTo needs a bot
    // and one waypoint, patrol a bot and two; both can be closed by then but stay open for further
    // waypoints.
    const Case cases[] = {
        {SCMTFollow, true, 1, 0, true, true},   {SCMTFollow, false, 1, 0, false, false},
        {SCMTFollow, true, 0, 2, false, false}, {SCMTMoveTo, true, 0, 1, true, false},
        {SCMTMoveTo, true, 1, 0, false, false}, {SCMTPatrol, true, 0, 1, false, false},
        {SCMTPatrol, true, 0, 2, true, false},  {SCMTPatrol, false, 0, 2, false, false},
    };
    AIScriptVariable<unsigned> target(5, SVTInformation, "t");
    AIScriptVariable<Vec3> p(Vec3(1, 0, 1), SVTVec3, "p");
    for (const Case& c : cases) {
        CommandUnderTest<SCMove> move(c.type);
        if (c.bot)
            move.addBot(&first);
        for (int k = 0; k < c.targets; ++k)
            move.addTarget(&target);
        // The same variable is added repeatedly, and duplicates count: a patrol with p twice is
        // closeable.
        for (int k = 0; k < c.waypoints; ++k)
            move.addWaypoint(&p);
        EXPECT_EQ(move.isCloseable(), c.closeable) << c.type << " with " << c.waypoints << " waypoints";
        EXPECT_EQ(move.isClosed(), c.closed) << c.type;
    }
}

TEST_F(ScriptCommandTest, AMoveThatIsNotCloseableReportsAndOrdersNoBot)
{
    CommandUnderTest<SCMove> patrol(SCMTPatrol);
    AIScriptVariable<Vec3> p(Vec3(1, 0, 1), SVTVec3, "p");
    // One bot and one waypoint leave the patrol a waypoint short, so execute must fail before it
    // gives the bot a list or an order.
    patrol.addBot(&first);
    patrol.addWaypoint(&p);
    patrol.execute(finished, yield, success, 1.0f, childIndex, message);
    EXPECT_TRUE(finished);
    EXPECT_FALSE(yield);
    EXPECT_FALSE(success);
    EXPECT_EQ(message, "ERROR: Move command is not closed.");
    EXPECT_TRUE(bot(0).orders.empty());
    EXPECT_EQ(bot(0).waypoints, nullptr);
}

TEST_F(ScriptCommandTest, MoveOrderSpendsEveryBehaviourButMoveAtTheInverseWeightInOneReusedArray)
{
    CommandUnderTest<SCMove> move(SCMTMoveTo);
    EXPECT_EQ(move.getType(), SCTMove);
    EXPECT_EQ(move.getMinDistance(), 0.0f);
    // The command is indexed under MoveTo (3), while the orders it sends below carry Move (4).
    EXPECT_EQ(move.getBehaviourIndex(), kMoveTo);
    AIScriptVariable<Vec3> p(Vec3(1, 0, 1), SVTVec3, "p");
    move.addBot(&first);
    move.addWaypoint(&p);
    move.setWeight(250.0f);
    // The orders share one array, so the checks after the loop see its state after the third run.
    // An inverse applied to its own earlier result would show up there.
    for (float time : {1.0f, 2.0f, 3.0f}) {
        move.execute(finished, yield, success, time, childIndex, message);
        EXPECT_TRUE(finished && success && !yield);
    }
    ASSERT_EQ(bot(0).orders.size(), 3u);
    for (const BotOrder& order : bot(0).orders) {
        EXPECT_EQ(order.modifiers, move.getMoveWeights()) << "the bots keep this pointer";
        EXPECT_NE(order.modifiers, move.getBehaviourWeights());
        EXPECT_EQ(order.behaviourId, kMove);
        const std::vector<float> weights = weightsOf(order);
        for (int k = 0; k < kBehaviours; ++k)
            EXPECT_FLOAT_EQ(weights[static_cast<std::size_t>(k)], k == kMove ? 250.0f : 0.004f) << k;
    }
    // The command's ordinary weights are a separate array that still has 250 at MoveTo, untouched
    // by the inversion.
    EXPECT_FLOAT_EQ(move.getBehaviourWeights()[kMoveTo], 250.0f);
}

TEST_F(ScriptCommandTest, MoveGivesGroundAndAirBotsTheirListsOverTheWaypointsCurrentValues)
{
    equip(0, 0);                 // a soldier
    equip(1, 1u << ITAir);       // an aircraft
    AIScriptVariable<Vec3> p(Vec3(1, 0, 1), SVTVec3, "p"), q(Vec3(2, 0, 2), SVTVec3, "q");
    AIScriptVariable<unsigned> leader(77, SVTInformation, "leader"), other(78, SVTInformation, "other");
    struct Case {
        SCMoveType type;
        WaypointListId ground, air;
    };
    // Patrol has to stay last, because the casts after the loop rely on the bots still holding its
    // lists.
    const Case cases[] = {
        {SCMTFollow, WPIdCloseTo, WPIdAltitudeCloseTo},
        {SCMTMoveTo, WPIdMoveTo, WPIdAltitudeMoveTo},
        {SCMTPatrol, WPIdPatrol, WPIdAltitudePatrol},
    };
    for (const Case& c : cases) {
        CommandUnderTest<SCMove> move(c.type);
        move.addBot(&first);
        move.addBot(&second);
        move.addTarget(&leader);
        move.addTarget(&other);
        move.addWaypoint(&p);
        move.addWaypoint(&q);
        move.setMinDistance(8.0f);
        // Changed after addWaypoint, so the new value only reaches the list if the command reads
        // the variable during execute.
        q.value = Vec3(3, 0, 3); // read when the command runs
        move.execute(finished, yield, success, 1.0f, childIndex, message);
        ASSERT_TRUE(success);
        ASSERT_NE(bot(0).waypoints, nullptr);
        ASSERT_NE(bot(1).waypoints, nullptr);
        EXPECT_EQ(bot(0).waypoints->getId(), c.ground) << c.type;
        EXPECT_EQ(bot(1).waypoints->getId(), c.air) << c.type;
        EXPECT_EQ(bot(0).waypoints->getWayPointRadius(), 8.0f);
        q.value = Vec3(2, 0, 2);
    }
    // The last lists are the patrol's, over the values when it ran.
    std::list<Vec3> coords;
    static_cast<WPPatrol*>(bot(0).waypoints.get())->getCoords(coords);
    // The list has (3, 0, 3) although q is back at (2, 0, 2) and the command is gone, so it keeps
    // its own copy of the coordinates.
    EXPECT_EQ(coords, (std::list<Vec3>{Vec3(1, 0, 1), Vec3(3, 0, 3)}));
    auto* air = static_cast<WPAltitudePatrol*>(bot(1).waypoints.get());
    EXPECT_EQ(air->getValue(), 50.0f);
    // For the aircraft the minimum distance of 8 arrives as the height tolerance.
    EXPECT_EQ(air->getHeightTolerance(), 8.0f);
}

TEST_F(ScriptCommandTest, GroundMoveToRadiusIsTheMinimumDistanceRaisedByTheList)
{
    CommandUnderTest<SCMove> move(SCMTMoveTo);
    AIScriptVariable<Vec3> p(Vec3(1, 0, 1), SVTVec3, "p");
    move.addBot(&first);
    move.addWaypoint(&p);
    move.setMinDistance(2.0f);
    move.execute(finished, yield, success, 1.0f, childIndex, message);
    ASSERT_NE(bot(0).waypoints, nullptr);
    // A distance of 2 becomes 5, whereas the 8 of the test above is kept as it is.
    EXPECT_EQ(bot(0).waypoints->getWayPointRadius(), 5.0f);
}

TEST_F(ScriptCommandTest, WaypointsByNameAreTheActiveScriptsVec3Variables)
{
    CommandUnderTest<SCMove> move(SCMTMoveTo);
    EXPECT_FALSE(move.addWaypoint("p")) << "no script manager";
    ScriptManagerDouble manager;
    EXPECT_FALSE(move.addWaypoint("p")) << "no active script";
    AIScript script("s");
    script.addVariable("p", new AIScriptVariable<Vec3>(Vec3(4, 0, 4), SVTVec3, "p"));
    script.addVariable("n", new AIScriptVariable<float>(1.0f, SVTFloat, "n"));
    manager.activeScript = &script;
    // The variable n exists but is a float, and P differs from p in case; neither is accepted as a
    // waypoint.
    EXPECT_FALSE(move.addWaypoint("n"));
    EXPECT_FALSE(move.addWaypoint("P"));
    // With the bot in place only a waypoint is lacking, so the false below also shows that the
    // refused names added nothing.
    move.addBot(&first);
    EXPECT_FALSE(move.isCloseable());
    EXPECT_TRUE(move.addWaypoint("p"));
    EXPECT_TRUE(move.isCloseable());
}

} // namespace
