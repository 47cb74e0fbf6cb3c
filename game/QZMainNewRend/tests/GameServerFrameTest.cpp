// The server frame: how many ticks an update simulates and with which
// flags, the order of its steps, the frozen world, the players' actions
// from their buffers, the trimming of lagging clients, the destruction
// queue, and the walks over a controlled object's tree.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "DriverTestSupport.h"
#include "FrameConnections.h"
#include "GameServerWorldDoubles.h"
#include "engine/world/faces/IPlayerManager.h"
#include "game/QZMainNewRend/server/GameServerWalks.h"
#include "game/ai/AI/AIMain.h"
#include "game/objects/weapons/FireManager.h"

using namespace vorn;
using gametest::Players;
using gametest::RecordingServer;
using gametest::Thing;
using gametest::worldLog;

namespace {

// Connections owned by the test, handed to the server's table.
class Connections {
public:
    explicit Connections(RecordingServer& server) : m_server(server) {}
    // The buffer stays the player's own; the connection only refers to it. With ready false the
    // client counts as one that has not acknowledged the world, and its player is not simulated.
    void add(std::uint8_t id, qz::ActionBuffer* buffer, bool ready)
    {
        auto* connection = gametest::makeClientConnection(buffer, ready);
        m_server.addConnection(id, connection);
        m_owned.push_back(connection);
    }
    // The server's table is emptied before the connections are deleted, so it holds no pointer to
    // a deleted one. Tests declare their Players before this object, so it is destroyed first,
    // while the players' buffers still exist.
    ~Connections()
    {
        m_server.dropConnections();
        for (auto* connection : m_owned)
            gametest::deleteClientConnection(connection);
    }

private:
    RecordingServer& m_server;
    std::vector<qz::ClientConnection*> m_owned;
};

qz::PlayerAction actionNumbered(int number, bool fire = false)
{
    qz::PlayerAction action;
    action.number = number;
    action.buttons = fire ? 1u : 0u; // button bit 0 is input 8, fire
    return action;
}

// Takes the list by value and removes every entry with the name, leaving the rest in order. It
// serves for steps whose presence is checked separately or left open.
std::vector<std::string> without(std::vector<std::string> calls, const std::string& name)
{
    calls.erase(std::remove(calls.begin(), calls.end(), name), calls.end());
    return calls;
}

// Gives a test an initialised server whose calls are recorded in order. Process-wide state is
// reset before init, and the shared world log is emptied after it, so entries from earlier tests
// or from init do not count.
class ServerFrame : public ::testing::Test {
protected:
    void SetUp() override
    {
        drivertest::startEngineOnce();
        vorn::qz::Game::forgetProcessState();
        server.init();
        worldLog().clear();
    }
    RecordingServer server;
};

// In the flags, 1 marks the first tick of an update and 2 the last, so a lone tick carries 3. Nine
// due ticks all run, eight of them beyond the first. Twelve are cut to a single tick and the other
// eleven counted as skipped. The table does not settle what happens at ten or eleven.
TEST_F(ServerFrame, DueTicksAreClampedAndFlagged)
{
    struct Case {
        int ticks;
        std::vector<unsigned int> flags;
        unsigned int multi;
        unsigned int skipped;
    };
    const std::vector<Case> cases = {
        {12, {3}, 0, 11},
        {9, {1, 0, 0, 0, 0, 0, 0, 0, 2}, 8, 0},
        {2, {1, 2}, 1, 0},
        {1, {3}, 0, 0},
        {0, {}, 0, 0},
    };
    // The process's count of skipped frames as it was, for the next test.
    const int skippedAtStart = ::g_skippedSimulationFrames;
    for (const Case& c : cases) {
        // A new server for each row starts the simulated frame count at zero, so it can be
        // compared with the number of flags.
        RecordingServer fresh;
        fresh.init();
        // The skipped count belongs to the process and grows from row to row, so the row is judged
        // by the difference.
        const int skippedBefore = ::g_skippedSimulationFrames;
        fresh.update(c.ticks, 1.0f / 30.0f);
        EXPECT_EQ(fresh.frameFlags, c.flags) << c.ticks;
        EXPECT_EQ(fresh.getSimulatedFrameCount(), c.flags.size()) << c.ticks;
        // 99 matches no row, so a value that getFrameStats failed to write would show up as a
        // mismatch.
        unsigned int multi = 99;
        unsigned int skipped = 99;
        fresh.getFrameStats(multi, skipped);
        EXPECT_EQ(multi, c.multi) << c.ticks;
        EXPECT_EQ(skipped, c.skipped) << c.ticks;
        EXPECT_EQ(static_cast<unsigned int>(::g_skippedSimulationFrames - skippedBefore), c.skipped) << c.ticks;
    }
    ::g_skippedSimulationFrames = skippedAtStart;
}

TEST_F(ServerFrame, AnUpdateRunsItsStepsInOrderEvenWithoutTicks)
{
    // One local input waits in list 4, to show below that an update uses it up.
    server.getPlayerInputLists()[4].push_back(mox2::io::PlayerInput());
    server.update(1, 1.0f / 30.0f);
    const std::vector<std::string> once = {"processLocalPlayersInputs",
                                           "processReceivedPackets",
                                           "playersUpdate",
                                           "playersPhysics",
                                           "playersCollisions",
                                           "updatePortals",
                                           "updateStateMasks",
                                           "updateVoteSystem",
                                           "updateBanList",
                                           "updateConnections",
                                           "processGameStateAndSendPackets"};
    // The status after init is the pre-game: the game logic runs, frozen or not.
    EXPECT_EQ(without(server.calls, "updateGameLogic"), once);
    // The game logic is taken out of the ordered list above, so its place among the steps is left
    // open, but it must run exactly once for the one tick.
    EXPECT_EQ(std::count(server.calls.begin(), server.calls.end(), "updateGameLogic"), 1);
    EXPECT_TRUE(server.getPlayerInputLists()[4].empty());
    EXPECT_EQ(server.getPlayerInputLists().count(4), 1u);

    // Without a tick there is no local action to make; every step that
    // receives, collects changed state or sends still runs, in the same order.
    server.getPlayerInputLists()[4].push_back(mox2::io::PlayerInput());
    server.calls.clear();
    server.update(0, 1.0f / 30.0f);
    EXPECT_EQ(server.calls, (std::vector<std::string>{"processReceivedPackets", "updateStateMasks",
                                                      "updateVoteSystem", "updateBanList", "updateConnections",
                                                      "processGameStateAndSendPackets"}));
    // The waiting input is gone although no tick used it. Inputs are discarded with the update and
    // not saved up for the next tick.
    EXPECT_TRUE(server.getPlayerInputLists()[4].empty());
}

TEST_F(ServerFrame, FlamesAndTrailSpheresAgeByTheSimulatedTicks)
{
    using mox2::world::clustProjDebugMan;
    using mox2::world::fireManager;
    // The game pointer, the fire manager and the sphere list are shared by the whole process. The
    // pointer is put back at the end because this server lives only as long as the test, and both
    // managers are emptied before and after.
    vorn::qz::IGame* saved = vorn::qz::game;
    vorn::qz::game = &server;
    fireManager.clear();
    clustProjDebugMan.clear();
    fireManager.addToFireManager(mox2::Vec3(), 1.0f, 1.0f, 1, 1, 1.0f, 1, 1, nullptr);
    clustProjDebugMan.addSphere(mox2::Vec3(), 1.0f, 1.0f);
    // Frames without a tick leave them as they are, however many there are:
    // a flame lasts its time at any frame rate.
    for (int frame = 0; frame < 5; ++frame)
        server.update(0, 0.3f);
    ASSERT_EQ(fireManager.getFlames().size(), 1u);
    EXPECT_FLOAT_EQ(fireManager.getFlames().front()->remainingTime, 1.0f);
    ASSERT_EQ(clustProjDebugMan.getSpheres().size(), 1u);
    // Each due tick counts, those of one update too.
    server.update(2, 0.3f);
    ASSERT_EQ(fireManager.getFlames().size(), 1u);
    EXPECT_NEAR(fireManager.getFlames().front()->remainingTime, 0.4f, 1e-5f);
    EXPECT_EQ(clustProjDebugMan.getSpheres().size(), 1u);
    server.update(2, 0.3f);
    EXPECT_TRUE(fireManager.getFlames().empty());
    EXPECT_TRUE(clustProjDebugMan.getSpheres().empty());
    fireManager.clear();
    vorn::qz::game = saved;
}

// A frozen tick still counts as simulated, and the players are still updated so that their actions
// are taken. Physics, collisions, portals and the game logic are left out and the world clock
// stands still. Packets, state masks and sending go on as usual.
TEST_F(ServerFrame, StatusFourFreezesTheWorldButNotTheFrame)
{
    server.setStatus(4);
    const float clock = server.worldTime();
    server.update(1, 0.5f);
    // Local input is filtered out because this test does not settle whether a frozen tick handles
    // it.
    EXPECT_EQ(without(server.calls, "processLocalPlayersInputs"),
              (std::vector<std::string>{"processReceivedPackets", "playersUpdate", "updateStateMasks",
                                        "updateVoteSystem", "updateBanList", "updateConnections",
                                        "processGameStateAndSendPackets"}));
    EXPECT_EQ(server.getSimulatedFrameCount(), 1u);
    EXPECT_EQ(server.worldTime(), clock);

    // Leaving status 4 is enough to bring the game logic back with the next tick; no new init is
    // needed.
    server.setStatus(1);
    server.calls.clear();
    server.update(1, 0.5f);
    EXPECT_NE(std::find(server.calls.begin(), server.calls.end(), "updateGameLogic"), server.calls.end());
}

TEST_F(ServerFrame, TheAIRunsOnlyWhileInitialisedAndPlaying)
{
    // Without an AI main object the frame runs as ever.
    server.setStatus(1);
    server.update(1, 0.5f);
    // The object exists from here on but has not been initialised, so the update must leave its
    // clock at 0.
    qz::ai::AIMain main;
    server.update(1, 0.5f);
    EXPECT_EQ(main.getGameTime(), 0.0f);

    main.init(0);
    server.update(1, 0.5f);
    const float step = main.getTimeIncrease();
    EXPECT_GT(step, 0.0f);
    // One tick after init advances the AI clock by exactly one step, which also shows that the two
    // updates before init left nothing behind.
    EXPECT_EQ(main.getGameTime(), step);
    // The share shrinks with frames dropped before.
    EXPECT_GT(main.qztAISystemQuotient(), 0.0);
    EXPECT_LE(main.qztAISystemQuotient(), 0.2);

    // Pre-game: no AI frame, yet the skipped ticks are passed on.
    server.setStatus(3);
    // The process-wide count is raised by hand to stand for three dropped ticks. An update with a
    // single tick skips none itself, so the AI must see a difference of exactly 3. The old value
    // is put back for the tests that follow.
    const int skippedBefore = ::g_skippedSimulationFrames;
    ::g_skippedSimulationFrames += 3;
    server.update(1, 0.5f);
    // The clock has not moved since the last playing frame, so outside play no AI frame was run.
    EXPECT_EQ(main.getGameTime(), step);
    EXPECT_EQ(main.skipFramesDif(), 3);
    ::g_skippedSimulationFrames = skippedBefore;
}

// The camera records the input it is handed on each tick, and the server's input index tells which
// action was used. Actions 40 and 41 are queued together but used one per tick, oldest first.
TEST_F(ServerFrame, PlayersTakeTheirOldestActionAndStandStillWithoutOne)
{
    Players players;
    qz::QZPlayer* player = players.add(3);
    Thing camera("camera");
    player->setDefaultCamera(&camera);
    Connections connections(server);
    // The connection must be ready, or the player would not be simulated and the camera would
    // receive nothing.
    connections.add(3, player->getActionBuffer(), true);

    player->getActionBuffer()->pushBack(actionNumbered(40, true));
    player->getActionBuffer()->pushBack(actionNumbered(41, false));
    server.update(1, 1.0f / 30.0f);
    ASSERT_EQ(camera.inputs.size(), 1u);
    EXPECT_EQ(camera.inputs[0].value(mox2::io::PIFire), 1.0f);
    EXPECT_EQ(server.getCurrentInputIndex(), 40);
    // One tick takes one action, so 41 stays in the buffer for the next update.
    EXPECT_EQ(player->getActionBuffer()->size(), 1);

    server.update(1, 1.0f / 30.0f);
    EXPECT_EQ(server.getCurrentInputIndex(), 41);
    server.update(1, 1.0f / 30.0f);
    ASSERT_EQ(camera.inputs.size(), 3u);
    // Nothing new: the values are zero, the inputs the last action carried
    // stay enabled, and the index moves past the last action.
    EXPECT_TRUE(camera.inputs[2].isEnabled(mox2::io::PIFire));
    EXPECT_EQ(camera.inputs[2].value(mox2::io::PIFire), 0.0f);
    EXPECT_EQ(camera.inputs[2].value(mox2::io::PIYaw), 0.0f);
    // The buffer was empty, so the index is the last action's number plus one, 41 + 1 = 42.
    EXPECT_EQ(server.getCurrentInputIndex(), 42);

    // A client may number an action 2^31 - 1: with nothing after it the
    // index stays there instead of passing the top of the range.
    player->getActionBuffer()->pushBack(actionNumbered(2147483647, true));
    // The first pass uses the action itself, and the two after it find the buffer empty. Adding
    // one to 2147483647 would overflow a 32-bit int, so the index must hold its value.
    for (int tick = 0; tick < 3; ++tick) {
        server.update(1, 1.0f / 30.0f);
        EXPECT_EQ(server.getCurrentInputIndex(), 2147483647);
    }
    EXPECT_EQ(camera.inputs.back().value(mox2::io::PIFire), 0.0f);
}

// Two clients get the same ten actions and differ only in being ready. They share one camera, so
// the number of inputs it receives shows how many of them were simulated.
TEST_F(ServerFrame, ALaggingClientKeepsItsNewestFourActions)
{
    Players players;
    qz::QZPlayer* ready = players.add(5);
    qz::QZPlayer* waiting = players.add(6);
    Thing camera("camera");
    ready->setDefaultCamera(&camera);
    waiting->setDefaultCamera(&camera);
    Connections connections(server);
    connections.add(5, ready->getActionBuffer(), true);
    connections.add(6, waiting->getActionBuffer(), false);
    for (int number = 1; number <= 10; ++number) {
        ready->getActionBuffer()->pushBack(actionNumbered(number));
        waiting->getActionBuffer()->pushBack(actionNumbered(number));
    }
    // Set to a value other than zero so that the reset checked after the update can be seen.
    ready->setBufferedActionCount(10);

    // With no tick due no action is used, so whatever leaves the buffer here was trimmed.
    server.update(0, 1.0f / 30.0f);
    EXPECT_EQ(ready->getActionBuffer()->size(), 4);
    // Of the actions 1 to 10, the newest four are 7 to 10. The last one dropped, 6, becomes the
    // last action, so the numbering carries on without a gap when 7 is taken.
    EXPECT_EQ(ready->getActionBuffer()->actions().front().action.number, 7);
    EXPECT_EQ(ready->getActionBuffer()->lastAction().number, 6);
    EXPECT_EQ(ready->getBufferedActionCount(), 0);

    // A client that has not acknowledged the world is not simulated; its
    // buffer is only capped.
    server.update(1, 1.0f / 30.0f);
    // The ready client spent one of its four actions on this tick, while the waiting one keeps
    // four. The single input in the camera came from the ready client.
    EXPECT_EQ(ready->getActionBuffer()->size(), 3);
    EXPECT_EQ(waiting->getActionBuffer()->size(), 4);
    EXPECT_EQ(camera.inputs.size(), 1u);
}

TEST_F(ServerFrame, QueuedPlayersGoOnlyOnceTheyAreDead)
{
    Players players;
    qz::QZPlayer* alive = players.add(1, true);
    qz::QZPlayer* dead = players.add(2, true);
    // The other player is never marked alive and counts as dead from the start.
    alive->setIsAlive(true);
    server.queuePlayerForDestruction(alive);
    server.queuePlayerForDestruction(dead);
    server.update(0, 1.0f / 30.0f);
    EXPECT_EQ(std::count(server.calls.begin(), server.calls.end(), "destroyPlayer"), 1);
    // A living player is not dropped from the queue but waits there, and is looked at again on the
    // next update. No tick is needed for that, since both updates here run with zero.
    EXPECT_EQ(server.getPlayersToDestroy(), (std::list<qz::QZPlayer*>{alive}));
    alive->setIsAlive(false);
    server.update(0, 1.0f / 30.0f);
    EXPECT_TRUE(server.getPlayersToDestroy().empty());
}

// Builds a vehicle with a seat, a wheel and a disabled child, and a soldier who is both the seat's
// child and its occupant. The log gives the order of the walk, and the number at the end of an
// entry is the flag value passed in.
TEST(ObjectWalks, ASeatedSoldierIsUpdatedThroughItsSeat)
{
    drivertest::startEngineOnce();
    Thing vehicle("vehicle");
    Thing seat("seat", gametest::sharedTemplate(mox2::world::CID_PlayerControlObjectTemplate, "WalkSeat"), true);
    Thing soldier("soldier", gametest::sharedTemplate(mox2::world::CID_QZSoldierTemplate, "WalkSoldier"));
    Thing wheel("wheel");
    Thing hidden("hidden");
    // Sets the disabled flag. This child appears in none of the logs below, not even in the walk
    // that includes seats.
    hidden.updateFlags(mox2::world::OF_DISABLED, 0);
    vehicle.adopt(seat);
    vehicle.adopt(wheel);
    vehicle.adopt(hidden);
    seat.adopt(soldier);
    seat.occupantObject = &soldier;

    worldLog().clear();
    // With false as the last argument the walk passes over the seat and with it the soldier, but
    // still reaches the wheel behind it.
    qz::performHandleUpdate(0.1f, &vehicle, 2, false);
    EXPECT_EQ(worldLog(), (std::vector<std::string>{"vehicle.update2", "wheel.update2"}));

    worldLog().clear();
    // A walk that starts at a seat does update it, and its soldier once.
    qz::performHandleUpdate(0.1f, &seat, 1, false);
    EXPECT_EQ(worldLog(), (std::vector<std::string>{"seat.update1", "soldier.update1"}));

    worldLog().clear();
    // With true the walk enters the seat on its way. The soldier, being both child and occupant,
    // then appears twice before the wheel's turn comes.
    qz::performHandleUpdate(0.1f, &vehicle, 3, true);
    EXPECT_EQ(worldLog(), (std::vector<std::string>{"vehicle.update3", "seat.update3", "soldier.update3",
                                                    "soldier.update3", "wheel.update3"}));
}

// The last argument decides whether the walk also goes into seats. Physics is frozen down the
// tree, whereas the disabled flag is set on the object named in the call, and not on a plain child
// such as the wheel.
TEST(ObjectWalks, PhysicsFreezesSparingSeatsAndObjectsOnlyAtTheTop)
{
    Thing vehicle("vehicle");
    Thing seat("seat", nullptr, true);
    Thing wheel("wheel");
    vehicle.adopt(seat);
    vehicle.adopt(wheel);

    qz::disablePhysics(&vehicle, false);
    EXPECT_TRUE(qz::isPhysicsDisabled(&vehicle));
    EXPECT_TRUE(qz::isPhysicsDisabled(&wheel));
    EXPECT_FALSE(qz::isPhysicsDisabled(&seat));
    qz::disablePhysics(&vehicle, true);
    EXPECT_TRUE(qz::isPhysicsDisabled(&seat));
    // Reenabling spares seats just as freezing does. A seat frozen with true therefore stays
    // frozen until a call with true reaches it, while the wheel is free again.
    qz::reenablePhysics(&vehicle, false);
    EXPECT_FALSE(qz::isPhysicsDisabled(&wheel));
    EXPECT_TRUE(qz::isPhysicsDisabled(&seat));

    // The wheel is neither a root nor a seat, so the call for it has no effect, and disabling the
    // vehicle afterwards does not mark it either.
    qz::disableObject(&wheel, false);
    qz::disableObject(&seat, false);
    qz::disableObject(&vehicle, false);
    EXPECT_FALSE(wheel.m_flags & mox2::world::OF_DISABLED);
    EXPECT_TRUE(seat.m_flags & mox2::world::OF_DISABLED);
    EXPECT_TRUE(vehicle.m_flags & mox2::world::OF_DISABLED);
    qz::enableObject(&vehicle, false);
    EXPECT_FALSE(vehicle.m_flags & mox2::world::OF_DISABLED);

    // The network reaches the same walks through the game's hook.
    RecordingServer server;
    qz::getNetGameHook()->disableObject(&vehicle, false);
    EXPECT_TRUE(vehicle.m_flags & mox2::world::OF_DISABLED);
    qz::getNetGameHook()->enableObject(&vehicle, false);
    EXPECT_FALSE(vehicle.m_flags & mox2::world::OF_DISABLED);
}

} // namespace
