// The round rules of the server game: ticket arithmetic and bleed, victory
// margins, hit sectors and strength, friendly fire, kills and team kills,
// the score limit, the status machine from pre-game to the restart between
// maps, spawn pacing, the delayed blast damage, and blasts with their cover
// and push.

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <regex>
#include <sstream>

#include "DriverTestSupport.h"
#include "GameServerWorldDoubles.h"
#include "RoundsDoubles.h"
#include "engine/geometry/module/GeometryModule.h"
#include "engine/world/cameras/FreeCamera.h"
#include "engine/world/faces/IPlayerManager.h"
#include "engine/world/faces/IMaterialManager.h"
#include "engine/world/objects/SimpleObject.h"
#include "engine/world/tests/PhysicsFakes.h"
#include "game/QZMainNewRend/driver/Setup.h"
#include "game/QZMainNewRend/server/EventLogger.h"
#include "game/QZMainNewRend/server/GameEnums.h"
#include "game/QZMainNewRend/server/GameServerRounds.h"
#include "game/QZMainNewRend/server/MapList.h"
#include "game/QZMainNewRend/server/ServerSettings.h"
#include "game/QZMaterialSystem/MaterialManager.h"
#include "game/QZScoreSystem/IScoreManager.h"
#include "game/objects/items/Item.h"
#include "game/objects/rounds/Flag.h"
#include "game/objects/rounds/ControlPoint.h"
#include "game/objects/rounds/SupplyDepot.h"
#include "game/objects/services/IEventLog.h"
#include "game/objects/vehicles/PlayerControlObjectTemplate.h"
#include "game/modes/GameModeManager.h"
#include "game/ai/AIBase/tests/NullBotManager.h"
#include "game/objects/tests/CollisionHandlerStub.h"
#include "net/transport/NetServer.h"

using namespace vorn;
using namespace roundstest;
namespace rounds = vorn::qz::rounds;

namespace {

using ClientConnection = vorn::qz::ClientConnection;

// The server game over the test object manager and the process's player
// and score managers, hosting a multiplayer game.
class Rounds : public ::testing::Test {
protected:
    // Puts the test's object manager, event log slot and net server in place of the process-wide
    // ones. The old pointers are saved before anything is replaced, because TearDown restores
    // exactly what it finds in those members. The player manager is expected to exist already; the
    // score manager is created on first need and then stays for later tests.
    void SetUp() override
    {
        m_previousObjects = mox2::world::objectManager;
        m_previousImpl = mox2::world::Object::mObjectManagerImpl;
        // The server's init registers the driver's log for the objects; a
        // test's log lives on its stack and must not outlive the test there.
        m_previousEventLog = qz::eventLog();
        // The fixture owns the one reference this creation gives and drops it in TearDown. The
        // same object is installed under both global pointers below, so a test that adds a depot,
        // a control point or a blast target works on the manager the server sees.
        objects = new BlastObjectManager();
        mox2::world::objectManager = objects;
        // Objects made here register, take their ids and queue their
        // destruction with the test's manager, not with a world an earlier
        // test left running.
        mox2::world::Object::mObjectManagerImpl = objects;
        // A failed ASSERT here ends SetUp; gtest then skips the test body but still runs TearDown,
        // so the saved pointers above must already be valid by this point.
        ASSERT_NE(mox2::world::playerManager, nullptr);
        if (!mox2::world::scoreManager)
            mox2::world::setScoreManager(mox2::world::CID_ScoreManager);
        ASSERT_NE(mox2::world::scoreManager, nullptr);
        // The score manager is shared by the whole process, so tickets, captures or a winner left
        // by another test would otherwise be read as this round's state.
        mox2::world::scoreManager->reset();
        server.init();
        // Multiplayer server mode is the default for the fixture. A test that needs single-player
        // rules, such as the one for tickets lost per death, changes this field itself.
        driver.m_gameMode = qz::GMServer;
        driver.m_serverSettings.m_hitIndication = true;
        server.setGamePlayMode(static_cast<qz::GamePlayMode>(2));
        server.setMinNrOfPlayersUsed(true);
        server.setSpawnWaves(false);
        server.m_netServer = &net;
        net.addRef();
    }
    // Undoes SetUp, starting with what hangs on the server: connections, then the net server, then
    // players, and the global managers last. Soldiers are not freed here; they are members and die
    // with the fixture, after the managers have been restored.
    void TearDown() override
    {
        // The connections were made by makeConnection and the map holds plain pointers, so each
        // must be destroyed by hand before the map is cleared.
        for (auto& [id, connection] : server.m_clientConnections)
            destroyConnection(connection);
        server.m_clientConnections.clear();
        // The net double is declared after the server and is therefore destroyed before it;
        // clearing the pointer keeps the server from holding a dead object during its own
        // destruction.
        server.m_netServer = nullptr;
        for (qz::QZPlayer* player : m_players) {
            // The manager has to forget the player before the test drops the reference from its
            // creation, otherwise the process-wide list would still name it in the next test.
            mox2::world::playerManager->removePlayer(player);
            player->release();
        }
        mox2::world::objectManager = m_previousObjects;
        objects->release();
        mox2::world::Object::mObjectManagerImpl = m_previousImpl;
        qz::setEventLog(m_previousEventLog);
        // No winner, victory or tickets of this round for the next test.
        if (mox2::world::scoreManager)
            mox2::world::scoreManager->reset();
    }

    // Makes a remote human named after its id, such as p1, and enters it in the process's player
    // manager, where the server looks players up by id. Bots are made by setting the AI flag
    // afterwards, and a dead player by passing false for alive.
    qz::QZPlayer* addPlayer(int id, int team, bool alive = true)
    {
        auto* player = new qz::QZPlayer();
        player->setId(id);
        player->setName("p" + std::to_string(id));
        player->setTeam(team);
        player->setIsAlive(alive);
        player->setIsRemote(true);
        mox2::world::playerManager->addPlayer(player);
        m_players.push_back(player);
        return player;
    }
    // A soldier of the team with the player in its seat and as its default vehicle.
    RoundSoldier& soldierOf(qz::QZPlayer* player)
    {
        // The object id is 1000 plus the player id, which keeps soldiers apart from the small ids
        // the tests give to vehicles. The vector stores unique_ptrs, so the returned reference
        // stays valid when a later soldier makes the vector grow.
        auto& soldier = m_soldiers.emplace_back(std::make_unique<RoundSoldier>(
            &m_soldierTemplate, 1000 + static_cast<std::uint32_t>(player->getId()), player->getTeam()));
        // The link is set in both directions: damage on the soldier finds its player through the
        // occupant, and the player finds its body through the default vehicle.
        soldier->occupant = player;
        player->setDefaultVehicle(soldier.get());
        return *soldier;
    }
    // The killer destroys the living victim's soldier, team kills allowed, at
    // a limit of 3 team kills.
    void teamKill(qz::QZPlayer* killer, RoundSoldier& body)
    {
        // Damage counts only while the round is in status 1, so the helper forces that status
        // before each kill rather than relying on the caller.
        server.setGameStatus(static_cast<qz::GameStatus>(1));
        server.m_nrOfTKToKick = 3.0f;
        // The helper is called repeatedly on one victim. A dead player cannot be killed again, so
        // life and hit points are put back first; 500 damage against 100 hit points then destroys
        // the soldier at once.
        qz::getQZPlayer(body.occupant)->setIsAlive(true);
        body.ownArmor.hitPoints = 100.0f;
        server.giveDamage(&body, 500.0f, killer->getId(), killer->getTeam(), 5, body.getAbsolutePosition(), -1, false,
                          true);
    }
    // Registers a connection under the player's id, which is how a player and its client are
    // matched in these tests. Ready means the client takes game events; one that is not ready
    // stands for a client still joining. TearDown destroys the connection.
    ClientConnection* connect(int id, bool ready)
    {
        ClientConnection* connection = makeConnection(ready);
        server.m_clientConnections[static_cast<std::uint8_t>(id)] = connection;
        return connection;
    }
    mox2::world::TeamScore& team(int t) { return *mox2::world::scoreManager->getTeamScore(t); }
    // Runs whole server frames of a fixed length, a thirtieth of a second unless told otherwise,
    // so 30 frames make one second of game time. Tests that count seconds depend on this default.
    void frames(int count, float dt = 1.0f / 30.0f)
    {
        for (int i = 0; i < count; ++i)
            server.updateGameLogic(dt);
    }

    qz::Setup driver;
    RoundsServer server;
    RecordingNetServer net;
    BlastObjectManager* objects = nullptr;
    RoundTemplate m_soldierTemplate{mox2::world::CID_QZSoldierTemplate, "Soldier", 700};
    RoundTemplate m_vehicleTemplate{mox2::world::CID_SimpleObjectTemplate, "Jeep", 701};

private:
    mox2::world::IObjectManager* m_previousObjects = nullptr;
    mox2::world::IObjectManagerForImpl* m_previousImpl = nullptr;
    qz::IEventLog* m_previousEventLog = nullptr;
    std::vector<qz::QZPlayer*> m_players;
    std::vector<std::unique_ptr<RoundSoldier>> m_soldiers;
};

// Start tickets scale with the player limit over 16: 100 * 1.0 * 32 / 16 = 200, and 100 * 0.5 * 15
// / 16 = 46.875, which is cut to 46 and not rounded. A negative setting gives 0.
TEST(RoundRules, TicketArithmetic)
{
    EXPECT_EQ(rounds::startTickets(100, 1.0f, 32), 200);
    EXPECT_EQ(rounds::startTickets(100, 0.5f, 15), 46);
    EXPECT_EQ(rounds::startTickets(-5, 1.0f, 32), 0);

    float countdown = -45.0f;
    // A rate of 3 a minute is one ticket per 20 seconds. From -45 the countdown needs three steps
    // of 20 to become positive, so three tickets are due and -45 + 60 = 15 remains.
    EXPECT_EQ(rounds::ticketsDue(countdown, 3.0f), 3);
    EXPECT_FLOAT_EQ(countdown, 15.0f);
    countdown = -45.0f;
    EXPECT_EQ(rounds::ticketsDue(countdown, 0.0f), 0) << "a rate of 0 loses nothing";
    EXPECT_EQ(rounds::ticketsDue(countdown, -2.0f), 0);
    // Neither the zero nor the negative rate may touch the countdown, since a step length of 60 /
    // 0 has no meaning.
    EXPECT_EQ(countdown, -45.0f);

    // The share is measured against the scaled start: 100 tickets at 32 players start as 200, so
    // 100 left are 0.5. A zero player limit or a zero start would divide by zero and gives 0
    // instead.
    EXPECT_EQ(rounds::ticketShare(100, 32, 100, 1.0f), 0.5f);
    EXPECT_EQ(rounds::ticketShare(100, 32, 0, 1.0f), 0.0f) << "a start of 0 gives the ratio 0";
    EXPECT_EQ(rounds::ticketShare(100, 0, 100, 1.0f), 0.0f);
}

// Each row runs the bleed in steps of one second from a countdown of 20, and checks both the
// tickets lost and what remains on the countdown. The remainder catches errors in the speed of the
// countdown that a whole number of tickets would hide.
TEST(RoundRules, BleedAtPeriodTwentySeconds)
{
    struct Case {
        const char* what;
        rounds::BleedInput in;
        int seconds;
        int lost;
        float countdown;
    };
    // Fixes what the rows share: a normal rate of 3 a minute, one ticket per 20 seconds, and an
    // end rate of 60 a minute, one per second. The rows vary the enemy's area value, the spawn
    // groups and whether anybody lives.
    auto input = [](int area, int groups, bool allDead, bool noSpawn) {
        rounds::BleedInput in;
        in.dt = 1.0f;
        in.enemyArea = area;
        in.groups = groups;
        in.allDead = allDead;
        in.noSpawn = noSpawn;
        in.rate = 3.0f;
        in.endRate = 60.0f;
        return in;
    };
    // With all dead, 61 seconds take 20 to -41, and three steps of 20 give 19. With a living
    // member and area 150, each second takes 1.5, so 41 seconds take 61.5 and leave 18.5. Area 99
    // is below the threshold and leaves the countdown at 20. At the end rate the first ticket
    // falls at second 20 and one more in each of the next five, six in all.
    const Case cases[] = {
        {"enemy holds 150, both hold groups", input(150, 1, true, false), 61, 3, 19.0f},
        {"enemy holds 99", input(99, 1, true, false), 61, 0, 20.0f},
        {"a living member slows it by area", input(150, 1, false, false), 41, 3, 18.5f},
        {"no groups and all dead bleeds at the end rate", input(0, 0, true, false), 25, 6, 1.0f},
        {"no groups but a living member and a group to get", input(0, 0, false, false), 5, 0, 20.0f},
    };
    for (const Case& c : cases) {
        float countdown = 20.0f;
        int lost = 0;
        for (int s = 0; s < c.seconds; ++s)
            lost += rounds::bleed(countdown, c.in);
        EXPECT_EQ(lost, c.lost) << c.what;
        if (c.countdown != 0.0f) {
            EXPECT_NEAR(countdown, c.countdown, 1e-3f) << c.what;
        }
    }
}

// Guards the change between the normal rate and the end rate. Both work on the same countdown, so
// a value one rate had driven far below zero would be paid by the other as a burst; -45 at 3 a
// minute would cost three tickets in one frame.
TEST(RoundRules, ARecoveringTeamLosesOneStepAtMost)
{
    // Two minutes at one rate, then the first frame at the other: whatever
    // the first rate did with the countdown, the second costs one ticket.
    auto input = [](bool exhausted, float rate, float endRate) {
        rounds::BleedInput in;
        in.dt = 1.0f / 30.0f;
        in.enemyArea = 150;
        in.groups = exhausted ? 0 : 1;
        in.allDead = exhausted;
        in.rate = rate;
        in.endRate = endRate;
        return in;
    };
    const struct {
        const char* what;
        rounds::BleedInput before, after;
    } cases[] = {
        {"exhausted without an end rate, then a group back", input(true, 3.0f, 0.0f), input(false, 3.0f, 0.0f)},
        {"exhausted at 1000 a minute, then a group back", input(true, 3.0f, 1000.0f), input(false, 3.0f, 1000.0f)},
        {"held areas at a rate of 0, then exhausted", input(false, 0.0f, 60.0f), input(true, 0.0f, 60.0f)},
        {"held areas at a rate of 0, then a rate", input(false, 0.0f, 60.0f), input(false, 3.0f, 60.0f)},
    };
    for (const auto& c : cases) {
        float countdown = 20.0f;
        // 120 * 30 calls of a thirtieth of a second are the two minutes. They give a countdown
        // that is not held at zero ample time to run deep into the negative.
        for (int frame = 0; frame < 120 * 30; ++frame)
            rounds::bleed(countdown, c.before);
        // The countdown must already be non-negative after the first rate. The check on the loss
        // alone would miss a debt that happens to be smaller than one step of the second rate.
        EXPECT_GE(countdown, 0.0f) << c.what;
        EXPECT_LE(rounds::bleed(countdown, c.after), 1) << c.what;
    }
}

// The margins belong to the higher type: 0.39 is type 1, exactly 0.4 is already type 2, and
// exactly 0.8 is type 3. The test pins the side on which equality falls.
TEST(RoundRules, VictoryTypesAtTheMargins)
{
    EXPECT_EQ(rounds::victoryType(0.39f, 0.4f, 0.8f), 1);
    EXPECT_EQ(rounds::victoryType(0.4f, 0.4f, 0.8f), 2);
    EXPECT_EQ(rounds::victoryType(0.79f, 0.4f, 0.8f), 2);
    EXPECT_EQ(rounds::victoryType(0.8f, 0.4f, 0.8f), 3);
}

TEST(RoundRules, HitSectorsAndStrength)
{
    mox2::Mat4 frame;
    frame.setIdentity();
    frame.setPosition(mox2::Vec3(10.0f, 0.0f, 10.0f));
    // Eight sectors of 45 degrees counted from straight ahead: 0 is the object's third axis, 2 its
    // first axis, 4 behind and 6 the opposite side. A hit exactly at the object's position has no
    // direction and counts as sector 0.
    const struct {
        mox2::Vec3 direction;
        int sector;
    } sectors[] = {
        {{0, 0, 1}, 0}, {{1, 0, 1}, 1}, {{1, 0, 0}, 2}, {{1, 0, -1}, 3}, {{0, 0, -1}, 4},
        {{-1, 0, -1}, 5}, {{-1, 0, 0}, 6}, {{-1, 0, 1}, 7}, {{0, 0, 0}, 0},
    };
    for (const auto& s : sectors)
        EXPECT_EQ(rounds::hitSector(frame.getPosition() + s.direction, frame), s.sector)
            << s.direction.x << "," << s.direction.z;
    // Turned half round: ahead of the world is behind the object.
    frame.setRow(0, mox2::Vec3(-1, 0, 0));
    // Negating the first and third rows together is a half turn about the up axis. The position
    // stays, so the same world point now lies behind the object and moves from sector 0 to sector
    // 4.
    frame.setRow(2, mox2::Vec3(0, 0, -1));
    EXPECT_EQ(rounds::hitSector(frame.getPosition() + mox2::Vec3(0, 0, 1), frame), 4);

    // Strength is damage over maximum hit points on a byte scale: 100 / 200 * 255 = 127.5, cut to
    // 127. Damage of 300 against 200 would pass the byte range on that scale and is held at 191.
    EXPECT_EQ(rounds::hitStrength(300.0f, 200.0f), 191);
    EXPECT_EQ(rounds::hitStrength(100.0f, 200.0f), 127);
    EXPECT_EQ(rounds::hitStrength(-5.0f, 200.0f), 0);
    EXPECT_EQ(rounds::hitStrength(50.0f, 0.0f), 0) << "no maximum hit points";
    // Comparisons with NaN are false, so an ordinary clamp could let it through to an integer
    // conversion whose result is undefined; it has to come out as 0.
    EXPECT_EQ(rounds::hitStrength(NAN, 200.0f), 0);
}

// The password travels as text because a leading zero is part of it: 0472 must reach the command
// line with four characters.
TEST(RoundRules, RestartArgumentsAndReconnectPassword)
{
    EXPECT_EQ(rounds::restartArguments("0472", 12), "+reconnectPassword 0472 +reconnectSlots 12");
    for (int i = 0; i < 20; ++i) {
        std::string password, variant;
        // The codes are random, so the form and the link between a code and its variant are
        // checked over several draws and not against one fixed value.
        ASSERT_TRUE(rounds::makeReconnectPassword(password, variant));
        ASSERT_EQ(password.size(), 4u);
        for (char c : password)
            EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(c)));
        EXPECT_EQ(variant.substr(1), password.substr(1));
        // The variant lowers the first digit by one, wrapping at zero, and keeps the rest: 4
        // becomes 3, and 0 becomes (0 + 9) % 10 = 9. The two codes therefore always differ.
        EXPECT_EQ(variant[0] - '0', (password[0] - '0' + 9) % 10);
    }
    // The transport takes every code the game hands out, and its variant.
    for (int i = 0; i < 2000; ++i) {
        std::string password, variant;
        ASSERT_TRUE(rounds::makeReconnectPassword(password, variant));
        ASSERT_TRUE(mox2::io::NetServer::isReconnectCodeForm(password)) << password;
        ASSERT_TRUE(mox2::io::NetServer::isReconnectCodeForm(variant)) << variant;
    }
}

TEST_F(Rounds, TheServerWritesToTheDriversEventLog)
{
    // SetUp has already run init while the driver had no logger. The server's own logger is
    // cleared and init is run again, so the check shows that init takes it from the driver.
    qz::EventLogger log(false);
    driver.m_eventLogger = &log;
    server.setEventLogger(nullptr);
    server.init();
    EXPECT_EQ(server.getEventLogger(), &log);
    // The log is a local variable, so both the driver and the server must let go of it before the
    // test returns.
    driver.m_eventLogger = nullptr;
    server.setEventLogger(nullptr);
}

// Plays two rounds of one level with a real log file, then cuts the written text into its round
// elements and looks for one roundInit record in each. It covers both ways a round can begin, the
// level start and a map restart.
TEST_F(Rounds, EveryRoundOfTheLevelFromTheFirstBeginsWithOneRoundInitRecord)
{
    TempDir folder;
    qz::EventLogger log(false);
    // The log is opened after the temporary folder exists and is read back through it at the end,
    // so the test leaves no file in the working directory.
    ASSERT_TRUE(log.openFile("ev.xml"));
    log.beginLog("20260101_0000");
    driver.m_eventLogger = &log;
    server.setEventLogger(nullptr);
    server.init(); // the level start
    server.setNumberOfTickets(1, 80);
    server.setNumberOfTickets(2, 90);
    // A few frames carry the server out of pre-game into status 1, where the round has begun. The
    // asserts after both waits make sure that a missing record is not just a round that never
    // started.
    frames(3);
    ASSERT_EQ(static_cast<int>(server.getGameStatus()), 1);
    server.restartMap();
    frames(3);
    ASSERT_EQ(static_cast<int>(server.getGameStatus()), 1);
    // The log has to be ended before the text is read, so that the closing elements are in the
    // file; the splitting below needs an end tag for each round.
    log.endLog();
    driver.m_eventLogger = nullptr;
    server.setEventLogger(nullptr);

    const std::string text = TempDir::get("ev.xml");
    const std::string record = "<qz:event name=\"roundInit\"";
    // The expected text starts at the closing quote of the timestamp, since the time itself
    // differs from run to run. The ticket counts are the settings 80 and 90, one parameter per
    // team.
    const std::string tickets = "\">\n    <qz:param type=\"int\" name=\"tickets_team1\">80</qz:param>\n"
                                "    <qz:param type=\"int\" name=\"tickets_team2\">90</qz:param>\n</qz:event>\n";
    std::vector<std::string> rounds;
    // Walks through the round elements from start tag to end tag. Inside this test the name rounds
    // means this vector and hides the namespace alias used elsewhere.
    for (std::size_t at = text.find("<qz:round "); at != std::string::npos;) {
        const std::size_t end = text.find("</qz:round>", at);
        ASSERT_NE(end, std::string::npos);
        rounds.push_back(text.substr(at, end - at));
        at = text.find("<qz:round ", end);
    }
    ASSERT_EQ(rounds.size(), 2u);
    for (const std::string& round : rounds) {
        const std::size_t first = round.find(record);
        ASSERT_NE(first, std::string::npos) << round;
        EXPECT_EQ(round.find(record, first + 1), std::string::npos) << "one record a round";
        // Adding 11 skips the text timestamp=, which has 10 characters, and the opening quote. The
        // next quote found is the one that closes the value, where the fixed part of the record
        // begins.
        const std::size_t stamp = round.find('"', round.find("timestamp=", first) + 11);
        EXPECT_EQ(round.substr(stamp, tickets.size()), tickets);
    }
}

TEST_F(Rounds, FriendlyFireRatiosClampAndScale)
{
    // Ratios are held between 0 and 1, and NaN becomes 0. The soldier setter and the vehicle
    // splash setter are tried with the same values, so a clamp missing from one of the two shows
    // up.
    for (const auto& [given, stored] : {std::pair{1.7f, 1.0f}, {-0.2f, 0.0f}, {0.5f, 0.5f}, {NAN, 0.0f}}) {
        server.setSoldierFFRatio(given);
        server.setVehicleFFRatioOnSplash(given);
        EXPECT_EQ(server.getSoldierFFRatio(), stored) << given;
        EXPECT_EQ(server.getVehicleFFRatioOnSplash(), stored) << given;
    }
    // The kick-back settings are not ratios of this kind: values above 1 and below 0 are kept as
    // given.
    server.setKickBack(5.0f);
    server.setKickBackOnSplash(-1.0f);
    EXPECT_EQ(server.getKickBack(), 5.0f);
    EXPECT_EQ(server.getKickBackOnSplash(), -1.0f);

    server.setSoldierFFRatio(0.5f);
    server.setSoldierFFRatioOnSplash(0.25f);
    server.setVehicleFFRatio(0.8f);
    RoundObject soldier(&m_soldierTemplate, 1, 1);
    RoundObject jeep(&m_vehicleTemplate, 2, 1);
    // Both targets belong to team 1 and start from 100 damage. Only an attacker of team 1 is
    // scaled: 0.5 for a soldier, 0.25 for a soldier on splash and 0.8 for the vehicle. Attackers
    // with team numbers 0, 2 and 3 deal the full 100.
    const struct {
        RoundObject* target;
        int attackerTeam;
        bool splash;
        float damage;
    } cases[] = {
        {&soldier, 1, false, 50.0f}, {&soldier, 0, false, 100.0f}, {&soldier, 3, false, 100.0f},
        {&soldier, 2, false, 100.0f}, {&soldier, 1, true, 25.0f}, {&jeep, 1, false, 80.0f},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(server.calcDamage(c.target, 100.0f, c.attackerTeam, c.splash), c.damage)
            << c.target->getName() << c.attackerTeam << c.splash;
    server.setGodMode(true);
    EXPECT_FLOAT_EQ(server.calcDamage(&soldier, 100.0f, 2, false), 100.0f) << "god mode protects a local player only";
}

// A kill books several things together: the death, the spawn delay and the loss of a ticket. The
// second call finds the player dead and returns false, and the counts after it still show one
// death and 9 of 10 tickets.
TEST_F(Rounds, KillIsBookedOnceWithSpawnDelayAndTicket)
{
    server.setGameStatus(static_cast<qz::GameStatus>(1));
    server.setSpawnDelay(200.0f);
    team(1).setTickets(10);
    qz::QZPlayer* player = addPlayer(1, 1);
    EXPECT_TRUE(server.killPlayer(player, false));
    EXPECT_FALSE(server.killPlayer(player, false));
    EXPECT_FALSE(player->isAlive());
    // The configured 200 reaches the player as 127, the highest delay it is given.
    EXPECT_EQ(player->getSpawnDelay(), 127.0f);
    EXPECT_EQ(team(1).m_tickets, 9);
    EXPECT_EQ(player->getDeaths(), 1);

    // A single-player human loses the tickets per death, never below 0.
    driver.m_gameMode = qz::GMSingle;
    // In single-player mode the death costs the configured 5 instead of one ticket; 3 - 5 would be
    // negative, so the team ends at 0.
    server.setTicketLosePerDeath(5);
    team(2).setTickets(3);
    qz::QZPlayer* human = addPlayer(2, 2);
    server.killPlayer(human, false);
    EXPECT_EQ(team(2).m_tickets, 0);
    EXPECT_FALSE(server.killPlayer(77)) << "no such player";
}

TEST_F(Rounds, ABotsDeathOnAnAiLevelIsToldToTheBotManager)
{
    // The double is never handed to the server: it is found through the AI library's own
    // registration, which is why creating it before the kills is enough.
    vorn::qz::ai::test::NoticeBotManager bots;
    server.setGameStatus(static_cast<qz::GameStatus>(1));
    qz::QZPlayer* human = addPlayer(1, 1);
    qz::QZPlayer* bot = addPlayer(2, 2);
    bot->setIsAIPlayer(true);
    server.killPlayer(bot, false);
    EXPECT_TRUE(bots.notices.empty()) << "not an AI level";
    // Killing a dead player is refused, so without this line the second kill of the bot would
    // return early and no notice could appear. The human is killed on the AI level as well, to
    // show that the notice is for bots.
    bot->setIsAlive(true);
    server.setIsAiLevel(true);
    server.killPlayer(human, false);
    server.killPlayer(bot, false);
    EXPECT_EQ(bots.notices, std::vector<std::string>{"dead 2"});
}

// Three players on team 1 face one on team 2, and the dying player moves over only when balance is
// on, the round is playing and no clan tag holds the player in the team. The last part shows that
// equal teams cause no move.
TEST_F(Rounds, ADeathMovesThePlayerWhenTheTeamsDifferByTwo)
{
    qz::QZPlayer* dying = addPlayer(1, 1);
    addPlayer(2, 1);
    qz::QZPlayer* third = addPlayer(3, 1);
    addPlayer(4, 2);
    // The clan tag is a static setting shared by the whole process, so it is saved here and put
    // back on the last line of the test.
    const std::string previousTag = qz::ServerSettings::m_clanTagTeam1;
    qz::ServerSettings::m_clanTagTeam1 = "[A]";
    const struct {
        const char* what;
        bool autoBalance;
        int status;
        const char* name;
        int team;
    } cases[] = {
        {"three against one", true, 1, "p1", 2},
        {"auto balance off", false, 1, "p1", 1},
        {"during the end game", true, 2, "p1", 1},
        {"a clan tag keeps the team", true, 1, "[A]p1", 1},
    };
    for (const auto& c : cases) {
        server.setAutoBalanceTeam(c.autoBalance);
        server.setGameStatus(static_cast<qz::GameStatus>(c.status));
        // The first case leaves the player dead and on team 2, so team, life and name are set
        // again for each case; otherwise the later rows would not start from three against one.
        dying->setTeam(1);
        dying->setIsAlive(true);
        dying->setName(c.name);
        server.killPlayer(dying, false);
        EXPECT_EQ(dying->getTeam(), c.team) << c.what;
    }
    // Moving the third player makes both teams two strong. All other conditions for a move are
    // met, so the player can stay only because of the numbers.
    third->setTeam(2);
    dying->setTeam(1);
    dying->setIsAlive(true);
    dying->setName("p1");
    server.setAutoBalanceTeam(true);
    server.setGameStatus(static_cast<qz::GameStatus>(1));
    server.killPlayer(dying, false);
    EXPECT_EQ(dying->getTeam(), 1) << "two against two";
    qz::ServerSettings::m_clanTagTeam1 = previousTag;
}

TEST_F(Rounds, ClearingTheWorldPutsFreeCamerasAtTheTeamsPreSpawnPlace)
{
    mox2::world::FreeCameraTemplate cameraTemplate;
    // The first camera gets a single turn of 90 degrees, the second the same turn plus another 90
    // about its side axis. The pair shows the order in which the angles apply, which one combined
    // turn could not tell apart.
    driver.setBeforeSpawnCameraPosition(1, mox2::Vec3(10, 20, 30));
    driver.setBeforeSpawnCameraRotation(1, mox2::Vec3(90, 0, 0));
    driver.setBeforeSpawnCameraPosition(2, mox2::Vec3(-5, 50, 7));
    driver.setBeforeSpawnCameraRotation(2, mox2::Vec3(90, 90, 0));
    mox2::world::FreeCamera first(&cameraTemplate), second(&cameraTemplate);
    // The camera starts away from the configured place, so a clearWorld that left it alone would
    // fail the position check.
    first.setAbsolutePosition(mox2::Vec3(1, 1, 1));
    addPlayer(1, 1, false)->setDefaultCamera(&first);
    addPlayer(2, 2, false)->setDefaultCamera(&second);
    server.clearWorld();

    auto near = [](const mox2::Vec3& a, const mox2::Vec3& b) { return (a - b).length() < 1e-4f; };
    const mox2::Mat4& one = first.getAbsoluteTransformation();
    EXPECT_TRUE(near(one.getPosition(), mox2::Vec3(10, 20, 30)));
    EXPECT_TRUE(near(one.getRow(1), mox2::Vec3(0, 1, 0))) << "turned about the up axis only";
    // The sign depends on the sense of rotation and is left open by taking the absolute value; the
    // check is that the viewing axis lies along the world's first axis after the quarter turn.
    EXPECT_NEAR(std::fabs(one.getRow(2).x), 1.0f, 1e-4f) << "looking sideways";
    const mox2::Mat4& two = second.getAbsoluteTransformation();
    EXPECT_TRUE(near(two.getPosition(), mox2::Vec3(-5, 50, 7)));
    EXPECT_NEAR(std::fabs(two.getRow(1).x), 1.0f, 1e-4f)
        << "the second turn is about the camera's own side axis, which the first turned";
}

// With punish mode off a team kill counts against the killer at once, and the third one, the limit
// set by teamKill, kills the killer. Forgiving takes one kill back, and the marker on the victim
// decides whether there is still something to forgive.
TEST_F(Rounds, TeamKillsWithPunishModeOffKillTheKillerAtTheLimit)
{
    server.setSpawnWaves(true);
    qz::QZPlayer* killer = addPlayer(1, 1);
    qz::QZPlayer* victim = addPlayer(2, 1);
    RoundSoldier& body = soldierOf(victim);
    for (int kill = 1; kill <= 3; ++kill) {
        teamKill(killer, body);
        EXPECT_FALSE(victim->isAlive()) << kill;
        // The counter follows the loop directly: 1, 2, 3. The killer still lives after the first
        // two kills and is dead after the third.
        EXPECT_EQ(killer->getTeamKillCount(), kill);
        EXPECT_EQ(killer->isAlive(), kill < 3) << kill;
        // The killer's own death pays its penalty: the victim's marker keeps the low byte.
        EXPECT_EQ(victim->getPendingTeamKill(), kill < 3 ? killer->getId() + 256 : killer->getId()) << kill;
    }
    // Its own death has settled everything the killer owed, so no unpaid penalty is left over that
    // could be charged again.
    EXPECT_EQ(killer->getUnpaidTeamKillPenalties(), 0);
    server.TKForgive(victim->getId());
    // Forgiving lowers the count from 3 to 2 and sets the victim's marker to -1. That marker makes
    // the call one-time: the second forgive finds nothing pending and changes nothing.
    EXPECT_EQ(killer->getTeamKillCount(), 2);
    EXPECT_EQ(victim->getPendingTeamKill(), -1);
    server.TKForgive(victim->getId());
    EXPECT_EQ(killer->getTeamKillCount(), 2) << "a second forgive does nothing";
}

// With punish mode on, the kill only leaves a marker on the victim and the count moves when the
// victim punishes. At the limit of 3 the killer is kicked and not killed, so the final check finds
// it alive.
TEST_F(Rounds, TeamKillsWithPunishModeOnWaitForTheVictim)
{
    server.setTKPunishMode(true);
    qz::QZPlayer* killer = addPlayer(1, 2);
    qz::QZPlayer* victim = addPlayer(2, 2);
    RoundSoldier& body = soldierOf(victim);
    for (int kill = 1; kill <= 3; ++kill) {
        teamKill(killer, body);
        EXPECT_EQ(killer->getTeamKillCount(), kill - 1) << "nothing until the victim punishes";
        server.TKForgive(victim->getId());
        // The marker is the killer's id plus 256, here 257. It must survive the forgive call,
        // because TKPunish reads the killer from it on the next line.
        EXPECT_EQ(victim->getPendingTeamKill(), killer->getId() + 256) << "forgiving is for punish mode off";
        server.TKPunish(victim->getId());
        EXPECT_EQ(killer->getTeamKillCount(), kill);
        EXPECT_EQ(server.kicked.size(), kill == 3 ? 1u : 0u);
    }
    EXPECT_EQ(server.kicked, std::vector<int>{1});
    EXPECT_TRUE(killer->isAlive());
}

// Follows one enemy shooter against a crewed vehicle through the stages of giveDamage: a hit that
// only indicates, a hit without a weapon, the destroying hit that kills the occupant, and a hit
// outside the playing status.
TEST_F(Rounds, HitsOnOccupiedObjectsIndicateAndKillEnemies)
{
    server.setGameStatus(static_cast<qz::GameStatus>(1));
    qz::QZPlayer* shooter = addPlayer(1, 1);
    qz::QZPlayer* driverPlayer = addPlayer(2, 2);
    ClientConnection* shooterClient = connect(1, true);
    ClientConnection* driverClient = connect(2, true);
    RoundObject jeep(&m_vehicleTemplate, 50, 2);
    // The vehicle is an enemy because its team is 2 while the shooter's is 1, and the player in it
    // is the one who is told about the hit and who dies with it.
    jeep.occupant = driverPlayer;
    jeep.ownArmor.maxHitPoints = 200.0f;
    jeep.ownArmor.hitPoints = 200.0f;

    EXPECT_TRUE(server.giveDamage(&jeep, 30.0f, 1, 1, 9, mox2::Vec3(0, 0, 5), 3, true, true));
    EXPECT_EQ(queuedEvents(driverClient), 1) << "the occupant learns where the hit came from";
    // The hit is booked under the weapon number, here 9; the call below with weapon -1 has nothing
    // to book it under and returns false.
    EXPECT_EQ(shooter->getBulletsGivingDamage().at(9), 1);
    EXPECT_EQ(jeep.ownArmor.lastHitPlayer, 1);
    EXPECT_TRUE(driverPlayer->isAlive());

    EXPECT_FALSE(server.giveDamage(&jeep, 30.0f, 1, 1, -1, mox2::Vec3(0, 0, 5), 3, true, true))
        << "no weapon, no indication";
    jeep.ownArmor.hitPoints = 10.0f;
    const int before = queuedEvents(shooterClient);
    // The damage leaves 0.0005 hit points, which is below the 0.001 that counts as destroyed.
    // Without that margin a rounding remainder could keep a vehicle alive with practically nothing
    // left.
    server.giveDamage(&jeep, 10.0f - 0.0005f, 1, 1, 9, mox2::Vec3(0, 0, 5), 3, true, true);
    EXPECT_FALSE(driverPlayer->isAlive()) << "0.001 hit points or less destroys";
    EXPECT_EQ(shooter->getKills(), 1);
    EXPECT_GT(queuedEvents(shooterClient), before) << "the kill message reaches ready clients";

    server.setGameStatus(static_cast<qz::GameStatus>(3));
    EXPECT_FALSE(server.giveDamage(&jeep, 30.0f, 1, 1, 9, mox2::Vec3(), 3, true, true)) << "only while playing";
}

// The AI hears of the damage a player's weapon deals, scaled as dealt.
class AIDamageDouble : public gametest::CollisionHandlerStub {
public:
    void handleProjectileDamage(IObject* target, float damage, int shooter, unsigned int weapon, Vec3) override
    {
        // Keeps the arguments in order of arrival, so a test can check both how many reports came
        // and what each one said.
        heard.push_back({target, damage, shooter, weapon});
    }
    struct Heard {
        IObject* target;
        float damage;
        int shooter;
        unsigned weapon;
    };
    std::vector<Heard> heard;
};

TEST_F(Rounds, DamageFromAPlayersWeaponReachesTheAI)
{
    server.setGameStatus(static_cast<qz::GameStatus>(1));
    addPlayer(1, 1);
    qz::QZPlayer* driverPlayer = addPlayer(2, 2);
    RoundObject jeep(&m_vehicleTemplate, 50, 2);
    jeep.occupant = driverPlayer;
    jeep.ownArmor.maxHitPoints = 200.0f;
    jeep.ownArmor.hitPoints = 200.0f;
    // As with the bot manager double, creating the object is enough for the server to find it, so
    // it must exist before the first hit.
    AIDamageDouble ai;

    server.giveDamage(&jeep, 30.0f, 1, 1, 9, mox2::Vec3(0, 0, 5), 3, true, true);
    ASSERT_EQ(ai.heard.size(), 1u);
    EXPECT_EQ(ai.heard[0].target, &jeep);
    // The attacker is an enemy, so no friendly-fire ratio applies and the AI hears the full 30.
    EXPECT_FLOAT_EQ(ai.heard[0].damage, 30.0f);
    EXPECT_EQ(ai.heard[0].shooter, 1);
    EXPECT_EQ(ai.heard[0].weapon, 9u);
    // No weapon, or no attacker: nothing to learn from.
    server.giveDamage(&jeep, 30.0f, 1, 1, -1, mox2::Vec3(0, 0, 5), 3, true, true);
    // Player 77 does not exist. The report names a shooter, so without a player record it is left
    // out even though the weapon is valid.
    server.giveDamage(&jeep, 30.0f, 77, 1, 9, mox2::Vec3(0, 0, 5), 3, true, true);
    EXPECT_EQ(ai.heard.size(), 1u);
}

// A position whose template turns hit indicators off tells its occupant
// nothing of the hit.
TEST_F(Rounds, PositionTemplatesMaySilenceHitIndicators)
{
    server.setGameStatus(static_cast<qz::GameStatus>(1));
    addPlayer(1, 1);
    qz::QZPlayer* driverPlayer = addPlayer(2, 2);
    connect(1, true);
    ClientConnection* driverClient = connect(2, true);
    // Runs the same hit twice, with the template's switch off and then on, and compares the growth
    // of the driver's event queue: one event in the first pass, none in the second.
    for (const bool off : {false, true}) {
        SCOPED_TRACE(off);
        mox2::world::PlayerControlObjectTemplate position;
        position.setDisableHitIndicators(off);
        RoundObject tank(&position, 60, 2);
        tank.occupant = driverPlayer;
        tank.ownArmor.maxHitPoints = 200.0f;
        tank.ownArmor.hitPoints = 200.0f;
        const int before = queuedEvents(driverClient);
        server.giveDamage(&tank, 30.0f, 1, 1, 9, mox2::Vec3(0, 0, 5), 3, true, true);
        EXPECT_EQ(queuedEvents(driverClient) - before, off ? 0 : 1);
        // The switch silences only the message to the occupant; the armour still records who hit
        // it, so kill credit is not affected.
        EXPECT_EQ(tank.ownArmor.lastHitPlayer, 1);
    }
}

// A remote position lost with a camera delay leaves the camera of the
// position the player returns to looking from behind the lost object.
TEST_F(Rounds, LostRemotePositionsPlaceTheReturnCameraWithTheTemplateDelay)
{
    class DelayCamera : public playertest::FakeCamera {
    public:
        void setTemporaryTransformation(const mox2::Mat4& m, float s) override
        {
            // Keeps the last frame and time it was given. The time starts at -1, which no call in
            // this test passes, so that value afterwards means the camera was never touched.
            frame = m;
            seconds = s;
        }
        mox2::Mat4 frame;
        float seconds = -1.0f;
    };
    server.setGameStatus(static_cast<qz::GameStatus>(1));
    qz::QZPlayer* pilot = addPlayer(2, 2);
    connect(2, true);
    // The camera is placed only if both conditions hold: the template has a delay above 0 and the
    // vehicle to return to can be found. Each of the other two rows breaks one of them.
    const struct {
        float delay;
        bool returnsToJeep;
        bool placed;
    } cases[] = {{2.0f, true, true}, {0.0f, true, false}, {2.0f, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.delay);
        mox2::world::PlayerControlObjectTemplate remote;
        remote.setCameraDelayTime(c.delay);
        remote.setCameraDelayDistance(3.0f);
        RoundObject drone(&remote, 70, 2);
        drone.place(mox2::Vec3(10.0f, 20.0f, 30.0f));
        // The pilot sits in the vehicle but also counts as the occupant of the drone, which is how
        // a remote position is controlled here. Losing the drone must therefore affect the camera
        // of the vehicle.
        drone.occupant = pilot;
        drone.ownArmor.maxHitPoints = 10.0f;
        drone.ownArmor.hitPoints = 10.0f;
        RoundObject jeep(&m_vehicleTemplate, 71, 2);
        DelayCamera camera;
        jeep.cameras = {&camera};
        pilot->setIsAlive(true);
        pilot->setVehicle(&jeep, 0);
        // 71 is the id of the vehicle made above; 99 belongs to no object, so that lookup finds
        // nothing to return to.
        pilot->setReturnVehicle(c.returnsToJeep ? 71 : 99);
        // 50 damage against 10 hit points destroys the drone in one call. Attacker, team and
        // weapon are all -1, so no player gets credit and the case is purely about the loss.
        server.giveDamage(&drone, 50.0f, -1, -1, -1, mox2::Vec3(), -1, false, true);
        if (c.placed) {
            EXPECT_FLOAT_EQ(camera.seconds, 2.0f);
            // The drone is not rotated, so its third axis is the world's: 30 minus the distance of
            // 3 gives 27, and the other coordinates stay.
            EXPECT_EQ(camera.frame.getPosition(), mox2::Vec3(10.0f, 20.0f, 27.0f)) << "back along the third axis";
        } else {
            EXPECT_EQ(camera.seconds, -1.0f);
        }
        // The vehicle and its camera are local to this pass, so the pilot has to leave them before
        // they go out of scope.
        pilot->setVehicle(nullptr, -1);
    }
}

// The module's armour takes the hit record the damage rules give it; with
// no attacker named, the record's hitter is the one credited.
TEST_F(Rounds, ARealArmourKeepsTheHitRecord)
{
    // Replaces the test object's simple armour with one from the module's factory, to see that
    // giveDamage fills a real hit record and leaves it alone for an unknown attacker.
    server.setGameStatus(static_cast<qz::GameStatus>(1));
    addPlayer(1, 1);
    RoundObject jeep(&m_vehicleTemplate, 51, 2);
    jeep.place(mox2::Vec3(0, 0, 2));
    ASSERT_NE(mox2::world::armorFactory, nullptr);
    const mox2::world::DamageEffectMap noEffects;
    IArmor* armor = mox2::world::armorFactory->createArmor(noEffects);
    ASSERT_NE(armor, nullptr);
    armor->init(&jeep);
    armor->setMaxHitPoints(100.0f);
    armor->setHitPoints(100.0f);
    jeep.armor = armor;

    // The last argument says whether the hit may count as a team kill; passing false here is what
    // getLastHitCanTK reports back below.
    server.giveDamage(&jeep, 30.0f, 1, 1, 9, mox2::Vec3(0, 0, 5), 3, true, false);
    EXPECT_EQ(armor->getLastHitPlayer(), 1);
    EXPECT_EQ(armor->getLastHitDamageType(), 9);
    EXPECT_FALSE(armor->getLastHitCanTK());
    // The place is stored relative to the object: the hit at z = 5 on an object placed at z = 2 is
    // kept as 3, so it stays meaningful when the object moves.
    EXPECT_EQ(armor->getLastHitPlace()->z, 3.0f) << "relative to the root";
    server.giveDamage(&jeep, 30.0f, 7, 1, 4, mox2::Vec3(0, 0, 5), 3, true, true);
    EXPECT_EQ(armor->getLastHitPlayer(), 1) << "an attacker without a player record leaves the record";

    // The object's own armour goes back before the factory's is released, because the object is
    // destroyed later, at the end of the test, and must not point to freed memory then.
    jeep.armor = static_cast<IArmor*>(&jeep.ownArmor);
    armor->release();
}

TEST_F(Rounds, ScoreLimitEndsCaptureTheFlag)
{
    server.setGamePlayMode(static_cast<qz::GamePlayMode>(1));
    server.setGameStatus(static_cast<qz::GameStatus>(1));
    server.setScoreLimit(3);
    qz::QZPlayer* a = addPlayer(1, 1);
    qz::QZPlayer* b = addPlayer(2, 2);
    // The captures are set directly and already equal the limit of 3. Nothing happens until a
    // score is handled, since that is when the limit is checked.
    team(2).m_captures = 3;
    server.handleScore(a, mox2::world::SMKill, a, -1, -1);
    EXPECT_EQ(static_cast<int>(server.getGameStatus()), 1) << "a score on oneself never ends the round";
    server.handleScore(a, mox2::world::SMKill, b, -1, -1);
    EXPECT_EQ(static_cast<int>(server.getGameStatus()), 2);
    // The winner is the team that reached the limit, team 2, although the score that triggered the
    // check was made by a player of team 1.
    EXPECT_EQ(mox2::world::scoreManager->getWinner(), 2);
}

TEST_F(Rounds, AdministratorKillSaysWho)
{
    server.setGameStatus(static_cast<qz::GameStatus>(1));
    qz::QZPlayer* player = addPlayer(4, 1);
    player->setName("Ann");
    EXPECT_TRUE(server.admin_killPlayer(4));
    EXPECT_EQ(server.said, std::vector<std::string>{"Player \"Ann\" (id 4) was killed by an administrator"});
    // The first call has left the player dead, so the repeat is refused just like the unknown id
    // 9, and the recorded message stays a single one.
    EXPECT_FALSE(server.admin_killPlayer(4)) << "not alive";
    EXPECT_FALSE(server.admin_killPlayer(9));
}

// A recorder in the driver's slot: kills, deaths, a suicide and the round's
// end reach the players' records, which the log shows; bots count no round.
TEST_F(Rounds, StatisticsReportersWriteTheRecordedRound)
{
    TempDir folder;
    driver.m_customGame.id = "qztarvish";
    driver.m_currentGamePlayMode = static_cast<qz::GamePlayMode>(3);
    // The recorder is put into the driver's slot and must be recording before players are
    // registered and scores are handled. The driver owns it and drops it in closeWorld.
    driver.m_statsRecorder = std::make_unique<matchmaking::StatsRecorderImpl>();
    ASSERT_TRUE(driver.m_statsRecorder->beginRecording());
    // Code outside the server reaches the game through this global pointer; it is cleared after
    // the last frame because it points into the fixture.
    qz::game = static_cast<qz::IGame*>(&server);
    mox2::world::scoreManager->getScalars(0) = {600, 60, 1200, 120, 1800, 180, 2400, 240, 1e9f};
    server.setGameStatus(static_cast<qz::GameStatus>(1));
    qz::QZPlayer* a = addPlayer(1, 1);
    qz::QZPlayer* b = addPlayer(2, 2);
    qz::QZPlayer* bot = addPlayer(3, 1);
    bot->setIsAIPlayer(true);
    for (qz::QZPlayer* p : {a, b, bot})
        driver.m_statsRecorder->registerPlayer(p, "", "", false);
    // The kill writes entries for both sides, a kill for player 1 and a death for player 2. The
    // separate death score in the next call adds a second death for player 2, which is why that
    // pair stands twice in the expected list.
    server.handleScore(a, mox2::world::SMKill, b, -1, -1);
    server.handleScore(b, mox2::world::SMDeath, nullptr, -1, -1);
    server.suicide(1);
    server.resetTimers();
    // The end of the round books deaths for those still alive, players 2 and 3. Player 1 is
    // already dead by suicide and gets no second entry from it.
    server.setGameStatus(static_cast<qz::GameStatus>(2));
    frames(1);
    qz::game = nullptr;
    mox2::world::scoreManager->getScalars(0).clear();
    driver.closeWorld();
    EXPECT_EQ(driver.getStatsRecorder(), nullptr);

    std::vector<std::string> events;
    std::istringstream log(TempDir::get("globaldata/statsdebug.txt"));
    // Keeps the lines with operation 1 and cuts off what stands before the name, so the comparison
    // does not depend on any prefix. The order of the events is part of the expectation.
    for (std::string line; std::getline(log, line);)
        if (line.find("Op: 1") != std::string::npos)
            events.push_back(line.substr(line.find("Name: ")));
    // The kill, the death score, the suicide (its death score first), the
    // deaths of the round's end, then the rounds of the two humans.
    const std::vector<std::string> expected = {
        "Name: k94, Op: 1, Value: 1, index: 1",      "Name: killStreak, Op: 1, Value: 1, index: 1",
        "Name: d94, Op: 1, Value: 1, index: 2",      "Name: deathStreak, Op: 1, Value: 1, index: 2",
        "Name: d94, Op: 1, Value: 1, index: 2",      "Name: deathStreak, Op: 1, Value: 1, index: 2",
        "Name: d94, Op: 1, Value: 1, index: 1",      "Name: deathStreak, Op: 1, Value: 1, index: 1",
        "Name: suicides, Op: 1, Value: 1, index: 1", "Name: d94, Op: 1, Value: 1, index: 2",
        "Name: deathStreak, Op: 1, Value: 1, index: 2", "Name: d94, Op: 1, Value: 1, index: 3",
        "Name: deathStreak, Op: 1, Value: 1, index: 3", "Name: rplayed, Op: 1, Value: 1, index: 1",
        "Name: rplayed, Op: 1, Value: 1, index: 2"};
    EXPECT_EQ(events, expected);
}

// Covers a whole round: the first frame turns the settings into tickets and starts play, and a
// later frame finds both teams at 0. With both out of tickets at the same time the winner is 0,
// meaning neither team.
TEST_F(Rounds, RoundStartsWithTicketsAndEndsWhenBothRunOut)
{
    server.setMaxNrOfPlayers(32);
    server.setNumberOfTickets(1, 100);
    server.setNumberOfTickets(2, 100);
    // Team 3 has no tickets of its own in the game; the call must leave the counts of teams 1 and
    // 2 alone.
    server.setNumberOfTickets(3, 7);
    server.resetTimers();
    frames(1);
    // The setting of 100 is for 16 players, so a limit of 32 doubles it to 200.
    EXPECT_EQ(team(1).m_tickets, 200);
    EXPECT_EQ(team(2).m_tickets, 200);
    EXPECT_EQ(static_cast<int>(server.getGameStatus()), 1);

    team(1).setTickets(0);
    team(2).setTickets(0);
    frames(1);
    EXPECT_EQ(static_cast<int>(server.getGameStatus()), 2);
    EXPECT_EQ(mox2::world::scoreManager->getWinner(), 0);
}

TEST_F(Rounds, ATeamThatCannotSpawnBleedsAtTheEndRateAndLosesByTickets)
{
    // Team 2 has no spawn group and cannot get one, and nobody of it lives.
    gametest::SpawnGroups groups;
    // The only spawn point belongs to team 1 and may not change hands. Together with the dead
    // player this makes team 2 exhausted: nobody alive, no group, and none to win.
    groups.addPoint(1, mox2::Vec3());
    groups.group(1).m_team = 1;
    groups.group(1).m_enableToChangeTeam = false;
    addPlayer(1, 1);
    addPlayer(2, 2, false);
    server.setNumberOfTickets(1, 100);
    server.setNumberOfTickets(2, 100);
    // 6 a minute is one ticket per 10 seconds. That first countdown still has to run out before
    // the much faster end rate takes over.
    server.setTicketLostPerMin(2, 6.0f);
    server.resetTimers();
    frames(1);
    ASSERT_EQ(static_cast<int>(server.getGameStatus()), 1);
    ASSERT_EQ(team(2).m_tickets, 100);

    // The countdown of the team's own rate (10 s) runs out first; from then
    // on 1000 a minute, the rate the game starts with.
    frames(10 * 30 - 2);
    // One frame has run before and 298 here, which is just short of the 10 seconds, so no ticket
    // may be missing yet.
    EXPECT_EQ(team(2).m_tickets, 100);
    frames(3 * 30);
    // 1000 a minute over 3 seconds is 50 tickets. The tolerance of one allows for the step falling
    // a frame earlier or later.
    EXPECT_NEAR(team(2).m_tickets, 100 - 50, 1);
    EXPECT_EQ(team(1).m_tickets, 100) << "the other team holds a group and loses nothing";
    // About 50 tickets remain, roughly 3 seconds at this rate; the loop gives them up to 10
    // seconds and stops as soon as the round is over.
    for (int frame = 0; frame < 10 * 30 && static_cast<int>(server.getGameStatus()) == 1; ++frame)
        frames(1);
    EXPECT_EQ(static_cast<int>(server.getGameStatus()), 2);
    EXPECT_EQ(team(2).m_tickets, 0);
    EXPECT_EQ(mox2::world::scoreManager->getWinner(), 1);
}

// Reaching the time limit decides against the assault team whatever the tickets say. Team 1
// attacks and still has its 100, team 2 is set to 5, and team 2 wins.
TEST_F(Rounds, TimeLimitMakesTheAssaultTeamLose)
{
    server.setMaxNrOfPlayers(16);
    server.setNumberOfTickets(1, 100);
    server.setNumberOfTickets(2, 100);
    server.setAssultTeam(1);
    server.setTimeLimit(1);
    server.resetTimers();
    frames(1);
    team(2).setTickets(5);
    // The limit is in seconds: 40 frames are about 1.33 seconds, enough to pass a limit of 1.
    frames(40);
    EXPECT_EQ(static_cast<int>(server.getGameStatus()), 2);
    EXPECT_EQ(mox2::world::scoreManager->getWinner(), 2);
}

TEST_F(Rounds, WithoutScoreManagerOnlyTheTimeLimitEndsTheRound)
{
    mox2::world::IScoreManager* scores = mox2::world::scoreManager;
    // Takes the process's score manager away for the length of the test. The round must then
    // start, survive a kill and end by time without it. The pointer is kept in a local variable
    // and put back at the end, since the next test expects it.
    mox2::world::scoreManager = nullptr;
    server.setTimeLimit(1);
    server.resetTimers();
    qz::QZPlayer* player = addPlayer(1, 1);
    frames(20);
    EXPECT_EQ(static_cast<int>(server.getGameStatus()), 1) << "no tickets, no end by tickets";
    server.killPlayer(player, false);
    // The first 20 frames are about 0.67 seconds and stay under the limit of 1; these 20 take the
    // total to about 1.33 and pass it.
    frames(20);
    EXPECT_EQ(static_cast<int>(server.getGameStatus()), 2);
    mox2::world::scoreManager = scores;
}

TEST_F(Rounds, TicketLossRates)
{
    server.setMaxNrOfPlayers(16);
    server.setTicketLostPerMin(1, 3.0f);
    // The countdown starts at 60 / 3 = 20 seconds. A rate of 0 has no interval and leaves a
    // countdown of 0, which must not be read as a ticket being due.
    EXPECT_FLOAT_EQ(server.getTicketCountdown(1), 20.0f);
    server.setTicketLostPerMin(2, 0.0f);
    EXPECT_EQ(server.getTicketCountdown(2), 0.0f);
    server.setTicketLostPerMin(3, 9.0f);
    // The call for team 3 names no team that has a rate, so team 1 must still have its own value
    // after it.
    EXPECT_EQ(server.getTicketLostPerMin(1), 3.0f);

    server.setNumberOfTickets(1, 100);
    server.setNumberOfTickets(2, 100);
    server.resetTimers();
    frames(1);
    const int start = team(2).m_tickets;
    // 30 seconds are longer than the 20-second interval of team 1, so a rate of 0 that was
    // mistaken for a running countdown would have cost team 2 something by now.
    frames(30 * 30);
    EXPECT_EQ(team(2).m_tickets, start) << "a rate of 0 loses no tickets";
}

TEST_F(Rounds, TicketsPerPlayerAndThePlayerList)
{
    server.setMaxNrOfPlayers(15);
    server.setTeamRatio(2.0f, 1.0f);
    server.setNumberOfTicketPerPlayer(1, 10.0f);
    server.setNumberOfTicketPerPlayer(2, 10.0f);
    // Half the player limit is an integer division, 15 / 2 = 7. Team 1 gets 7 * (2 / 1) * 10 =
    // 140, and team 2 gets 7 * (1 / 2) * 10 = 35.
    EXPECT_EQ(server.getNumberOfTickets(1), 140) << "half of 15 is 7";
    EXPECT_EQ(server.getNumberOfTickets(2), 35);
    server.setTeamRatio(2.0f, 0.0f);
    server.setNumberOfTicketPerPlayer(1, 10.0f);
    EXPECT_EQ(server.getNumberOfTickets(1), 0) << "a team ratio of 0 gives the ratio 0";
    server.setMaxNrOfPlayers(100);
    // The limit is held at 64, and the transport is given the held value rather than the requested
    // 100, so the two never disagree on how many may connect.
    EXPECT_EQ(server.getMaxNrOfPlayers(), 64);
    EXPECT_EQ(net.maxConnections, 64u);

    driver.m_serverSettings.m_internet = false;
    qz::QZPlayer* remote = addPlayer(3, 1);
    remote->setName("Ann");
    qz::QZPlayer* bot = addPlayer(4, 2);
    bot->setName("Bot");
    bot->setIsRemote(false);
    bot->setIsAIPlayer(true);
    EXPECT_EQ(server.listPlayersText(),
              "Id:3 - Ann is remote ip: 10.0.0.3:14567 on team 1.\n"
              "Id:4 - Bot is local  is an AI bot  on team 2.\n");
}

TEST_F(Rounds, OutOfBoundsDamageAfterTheAllowedTime)
{
    physicstest::FakeTerrain ground;
    // The test needs terrain for the bounds of the world. The previous pointer is restored at the
    // end, since the fake is a local variable.
    ground.material = 0;
    mox2::geom::ITerrain* previous = mox2::geom::terrainBase;
    mox2::geom::terrainBase = &ground;
    server.setGameStatus(static_cast<qz::GameStatus>(1));
    server.setTimeAllowedOutSideWorld(1);
    server.setDamageForBeingOutSideWorld(30.0f);
    // Both teams get tickets so that the frames below cannot end the round by tickets, which would
    // stop the check of the bounds.
    team(1).setTickets(10);
    team(2).setTickets(10);
    qz::QZPlayer* player = addPlayer(5, 1);
    RoundSoldier& body = soldierOf(player);
    player->setVehicle(&body, 0);
    body.place(mox2::Vec3(-10.0f, 0.0f, 5.0f));
    frames(30, 0.05f);
    // 30 frames of 0.05 make 1.5 seconds, but the time outside stands at the allowed 1.0 and does
    // not run on.
    EXPECT_FLOAT_EQ(player->getTimeOutsideWorld(), 1.0f);
    // The hit is given at the world's origin and stored relative to the body: (0, 0, 0) - (-10, 0,
    // 5) = (10, 0, -5). A non-zero place shows that the damage was really dealt.
    EXPECT_EQ(body.ownArmor.lastHitPlace, mox2::Vec3(10.0f, 0.0f, -5.0f)) << "hit once the allowed second was over";
    body.place(mox2::Vec3(10.0f, 0.0f, 5.0f));
    frames(1);
    // Coming back inside clears the time, so a later trip outside begins with the full allowance
    // again.
    EXPECT_EQ(player->getTimeOutsideWorld(), 0.0f);
    mox2::geom::terrainBase = previous;
}

// Follows the end of the last round in its stages: admission closes, clients still joining are
// closed at once, ready clients get time to read the reconnect code, and when that time is over
// the process is restarted with the code and the number of places to keep.
TEST_F(Rounds, LastRoundRestartsTheProcessWithTheReconnectPassword)
{
    TempDir folder;
    // The clock is under the test's control, and the waiting for clients is measured by it and not
    // by frames. It is static so that the lambda can use it without a capture.
    static double now = 50.0;
    server.m_closeClock = [] { return now; };
    // Twelve clients, of which the six with even ids are ready and the six with odd ids are still
    // joining.
    for (int id = 0; id < 12; ++id)
        connect(id, id % 2 == 0);
    server.setNrOfRounds(1);
    server.setTimeBeforeRestartMap(1.0f);
    server.setGameStatus(static_cast<qz::GameStatus>(2));
    // The driver replaces the process at the first restart; here the frames would go on.
    for (int frame = 0; frame < 100 && server.m_closingConnections.empty(); ++frame)
        frames(1);
    EXPECT_EQ(net.closed.size(), 6u) << "the clients still joining are closed at once";
    // The value is the number of closes that had happened when admission was shut. It must be 0:
    // closing first would open a place that a newcomer could take in between.
    EXPECT_EQ(net.admissionClosedAfter, 0) << "nobody new is let in once the map end closes";
    EXPECT_EQ(server.m_closingConnections.size(), 6u) << "the ready ones are to read the digits first";
    // Clients that say nothing hold the restart up to the bound, all together.
    for (int frame = 0; frame < 10; ++frame) {
        server.updateClosingConnections();
        frames(1);
    }
    EXPECT_TRUE(server.restarts.empty());
    // One step of the clock by the whole bound releases all waiting clients in the same frame,
    // instead of one bound after another.
    now += qz::GameServer::kCloseDeliveryBound;
    frames(1);
    ASSERT_EQ(server.restarts.size(), 1u);
    const std::string password = server.getReconnectPassword();
    EXPECT_TRUE(std::regex_match(password, std::regex("[0-9]{4}")));
    // The number of places counts all twelve clients, those still joining as well as the ready
    // ones.
    EXPECT_EQ(server.restarts[0], "+reconnectPassword " + password + " +reconnectSlots 12");
    ASSERT_EQ(net.closed.size(), 12u);
    for (const auto& [id, reason] : net.closed)
        EXPECT_EQ(reason, 25);
    EXPECT_TRUE(server.m_closingConnections.empty());
}

TEST_F(Rounds, TheMapEndRestartsOnceEveryClientHasItsEvents)
{
    TempDir folder;
    static double now = 50.0;
    server.m_closeClock = [] { return now; };
    ClientConnection* first = connect(0, true);
    connect(1, true);
    server.setNrOfRounds(1);
    server.setTimeBeforeRestartMap(1.0f);
    // The status is set straight to the end of the round; with one round left, the wait before the
    // restart then leads to the end of the map.
    server.setGameStatus(static_cast<qz::GameStatus>(2));
    for (int frame = 0; frame < 100 && server.m_closingConnections.empty(); ++frame)
        frames(1);
    ASSERT_EQ(server.m_closingConnections.size(), 2u);
    EXPECT_EQ(server.m_closingConnections.at(0).client, first);
    EXPECT_TRUE(net.closed.empty());
    // This client connects while the others are already being closed. It is not on the waiting
    // list, so the restart must look at the connections again and close it as well.
    connect(2, false);
    // From here the net double reports that the clients have received their events. The clock is
    // not moved, so the bound cannot be what triggers the restart.
    net.arriving = true;
    for (int frame = 0; frame < 20 && server.restarts.empty(); ++frame) {
        server.updateClosingConnections();
        frames(1);
    }
    ASSERT_EQ(server.restarts.size(), 1u) << "long before the bound";
    EXPECT_EQ(net.closed, (std::vector<std::pair<int, int>>{{0, 25}, {1, 25}, {2, 25}}))
        << "one that joined meanwhile is told too";
}

TEST_F(Rounds, ReservedPlaceClientsGetTheVariantOfTheReconnectPassword)
{
    ClientConnection* plain = connect(0, true);
    ClientConnection* reserved = connect(1, true);
    ClientConnection* joining = connect(2, false);
    ClientConnection* gone = connect(3, true);
    // Client 2 is listed as reserved but not ready, and client 3 is ready but has no transport
    // connection. Each lacks one of the two conditions for being sent a code at all.
    net.reserved = {1, 2};
    net.gone = {3};
    server.setNrOfRounds(1);
    server.setTimeBeforeRestartMap(1.0f);
    server.setGameStatus(static_cast<qz::GameStatus>(2));
    // One frame sends the codes but is far shorter than the second to wait before the restart, so
    // the clients get them while the round end is still showing.
    frames(1);
    ASSERT_TRUE(server.restarts.empty()) << "the round end only";
    const std::string password = server.getReconnectPassword();
    ASSERT_EQ(password.size(), 4u);
    std::string variant = password;
    // Builds the variant the same way the rules do, lowering the first digit by one with a wrap
    // from 0 to 9, so that the reserved client's message can be compared exactly.
    variant[0] = static_cast<char>('0' + (password[0] - '0' + 9) % 10);
    EXPECT_EQ(reconnectPasswordsSent(plain), std::vector<std::string>{password});
    EXPECT_EQ(reconnectPasswordsSent(reserved), std::vector<std::string>{variant});
    EXPECT_TRUE(reconnectPasswordsSent(joining).empty()) << "its database was not sent";
    EXPECT_TRUE(reconnectPasswordsSent(gone).empty()) << "no transport connection";
}

// Covers what crosses from one round to the next when teams switch sides: players change team, and
// the left-over tickets and rounds won move with them. Team 1's 30 tickets and one victory become
// team 2's, and team 2's 50 and none become team 1's.
TEST_F(Rounds, NextRoundCarriesSwitchedTicketsAndVictories)
{
    driver.m_serverSettings.m_autoSwitchTeams = true;
    driver.m_serverSettings.m_ticketsCarryOver = true;
    server.setMaxNrOfPlayers(16);
    server.setNumberOfTickets(1, 100);
    server.setNumberOfTickets(2, 100);
    server.setNrOfRounds(2);
    server.setTimeBeforeRestartMap(1.0f);
    team(1).setTickets(30);
    team(2).setTickets(50);
    team(1).m_roundsWon = 1;
    team(2).m_roundsWon = 0;
    qz::QZPlayer* first = addPlayer(1, 1);
    qz::QZPlayer* second = addPlayer(2, 2, false);
    qz::QZPlayer* bot = addPlayer(3, 1, false);
    bot->setIsAIPlayer(true);
    server.setGameStatus(static_cast<qz::GameStatus>(2));
    // Waits for the number of rounds to drop from 2 to 1, which marks the change of round; the
    // frame limit only keeps a failure from looping for ever.
    for (int frame = 0; frame < 100 && server.getNrOfRounds() == 2; ++frame)
        frames(1);
    EXPECT_EQ(server.getNrOfRounds(), 1u);
    EXPECT_TRUE(server.restarts.empty());
    EXPECT_EQ(first->getTeam(), 2);
    // The second player is dead and still switches, so the change does not depend on being alive.
    EXPECT_EQ(second->getTeam(), 1);
    EXPECT_EQ(bot->getTeam(), 1) << "bots keep their team";
    EXPECT_EQ(team(1).m_carriedTickets, 50);
    EXPECT_EQ(team(2).m_carriedTickets, 30);
    EXPECT_EQ(team(1).m_roundsWon, 0);
    EXPECT_EQ(team(2).m_roundsWon, 1);
    frames(1);
    // With 16 players the setting stays 100, and the carried 50 comes on top. The carried amounts
    // are only added when the next round starts, hence the extra frame above.
    EXPECT_EQ(team(1).m_tickets, 100 + 50);
    EXPECT_EQ(team(2).m_tickets, 100 + 30);
}

TEST_F(Rounds, EvolutionCarriesTicketsVictoriesAndPlayersAcrossTheMap)
{
    qz::GameModeManager modes("GameModeSettings.wst", "DefaultGameModeSettings.wst", "Texture/insignia");
    // The global pointer refers to a local object and is cleared in the last line of the test; the
    // evolution is reached through it both when the round starts and when the map ends.
    qz::gameModeManager = &modes;
    qz::Evolution& evolution = *modes.getEvolution();
    auto scenario = std::make_unique<qz::Evolution::Scenario>();
    for (const char* name : {"alpha", "beta"}) {
        scenario->m_maps.push_back(std::make_unique<qz::GMEnableObject>());
        scenario->m_maps.back()->setName(name);
    }
    evolution.m_scenarios.push_back(std::move(scenario));
    evolution.m_ticketsLeftTeam1 = 20;
    evolution.m_ticketsLeftTeam2 = 5;
    evolution.m_victoriesTeam1 = 2;
    evolution.m_victoriesTeam2 = 1;
    // The level name differs from the scenario's entry in case only, so finding the following map
    // depends on a comparison that ignores case.
    driver.m_currentLevel = "ALPHA";
    server.setGamePlayMode(qz::GPM_EVOL);
    server.setMaxNrOfPlayers(16);
    server.setNumberOfTickets(1, 100);
    server.setNumberOfTickets(2, 100);
    server.setNrOfRounds(1);
    server.setTimeBeforeRestartMap(1.0f);
    qz::QZPlayer* anna = addPlayer(1, 2);
    // The identity is what ties a player's record to the person across maps. The other player gets
    // none and must therefore leave no record.
    anna->setIdentity("anna");
    anna->getRoundScores().m_kills = 4;
    addPlayer(2, 1);

    // The round starts with the tickets left and the victories so far.
    server.resetTimers();
    frames(1);
    EXPECT_EQ(team(1).m_tickets, 100 + 20);
    EXPECT_EQ(team(2).m_tickets, 100 + 5);
    EXPECT_EQ(team(1).m_roundsWon, 2);
    EXPECT_EQ(team(2).m_roundsWon, 1);

    // Won on a map that is not the scenario's last: the win counts for
    // nobody, the tickets and victories go back into the Evolution.
    team(2).setTickets(0);
    // Team 2 at 0 tickets ends the round. The map is the first of two in the scenario, so instead
    // of a winner the result is victory type 6 and the numbers to carry on: 120 and 0 tickets.
    frames(1);
    EXPECT_EQ(static_cast<int>(server.getGameStatus()), 2);
    EXPECT_EQ(mox2::world::scoreManager->getWinner(), 0);
    EXPECT_EQ(mox2::world::scoreManager->getVictoryType(), 6);
    EXPECT_EQ(evolution.getTicketsLeft(1), 120);
    EXPECT_EQ(evolution.getTicketsLeft(2), 0);
    // The victories stay at 2, because a win on a map before the last one is not credited to the
    // team.
    EXPECT_EQ(evolution.getVictories(1), 2);

    // The map ends: the players are stored, the next map is the scenario's.
    for (int frame = 0; frame < 100 && server.restarts.empty(); ++frame)
        frames(1);
    ASSERT_EQ(server.restarts.size(), 1u);
    ASSERT_EQ(evolution.m_playerStats.size(), 1u) << "only a player with an identity has a record";
    EXPECT_EQ(evolution.m_playerStats[0]->m_id, "anna");
    EXPECT_EQ(evolution.m_playerStats[0]->m_kills, 4);
    EXPECT_EQ(evolution.m_playerStats[0]->m_team, 2);
    // The map after alpha in the scenario is chosen, so the server restarts on beta with the
    // stored tickets, victories and players.
    EXPECT_EQ(evolution.m_nextMap, "beta");
    EXPECT_EQ(modes.getActiveGameMode(), &evolution) << "saved from the Evolution";

    // An ordered restart starts the evolution over.
    server.restartServer();
    // An ordered restart resets the next map, the player records and the victories together;
    // keeping any of them would mix the old evolution into the new one.
    EXPECT_EQ(evolution.m_nextMap, "next");
    EXPECT_TRUE(evolution.m_playerStats.empty());
    EXPECT_EQ(evolution.getVictories(1), 0);
    qz::gameModeManager = nullptr;
}

// Spawning is paced by frames so that many players do not appear at once. Four players are ready
// from the start with no delay left, so the pace alone decides when each one comes.
TEST_F(Rounds, SpawningEveryThirdFrameOnePlayerAtATime)
{
    std::vector<qz::QZPlayer*> dead;
    for (int id = 1; id <= 4; ++id) {
        dead.push_back(addPlayer(id, 1, false));
        dead.back()->setSpawnGroup(1);
        dead.back()->setSpawnDelay(0.0f);
    }
    server.setGameStatus(static_cast<qz::GameStatus>(1));
    std::vector<int> spawnFrames;
    // Twelve frames are just enough: the first spawn comes by frame 3 at the latest, and three
    // more at intervals of 3 end at frame 12.
    for (int frame = 1; frame <= 12; ++frame) {
        const std::size_t before = server.spawned.size();
        // Calls the playing step directly instead of a whole frame, so the restart in frame 5
        // cannot lead the test through pre-game and disturb the count.
        server.gameStatusPlaying(1.0f / 30.0f);
        if (server.spawned.size() != before) {
            EXPECT_EQ(server.spawned.size(), before + 1) << "one player per spawning frame";
            spawnFrames.push_back(frame);
        }
        // Frame 5 lies between two spawns. A restart that reset the frame counter would shift the
        // next spawn and break the interval of 3.
        if (frame == 5)
            server.restartMap();
    }
    ASSERT_EQ(spawnFrames.size(), 4u);
    EXPECT_LE(spawnFrames[0], 3);
    for (std::size_t i = 1; i < spawnFrames.size(); ++i)
        EXPECT_EQ(spawnFrames[i] - spawnFrames[i - 1], 3) << "a map restart keeps the pace";
}

TEST_F(Rounds, AMapRestartResetsEverySupplyDepot)
{
    auto* depotTemplate = new mox2::world::SupplyDepotTemplate();
    // At 3 units a second one unit takes a third of a second, so an update of 0.5 gives one unit
    // and leaves 1/3 - 1/2 = -1/6 on the timer.
    depotTemplate->addAmmoType(1, 10.0f, 3.0f, 0.0f);
    std::vector<mox2::world::SupplyDepot*> depots;
    // Two depots are used so that a restart which resets just the first one it finds would fail.
    for (std::uint32_t id : {901u, 902u}) {
        auto* depot = new mox2::world::SupplyDepot(depotTemplate);
        depot->m_id = id;
        objects->addSupplyDepot(depot);
        depot->update(0.5f); // one unit due, a sixth of a second owed
        ASSERT_NEAR(depot->giveTimers()[0], -1.0f / 6.0f, 1e-5f);
        depots.push_back(depot);
    }
    server.restartMap();
    for (mox2::world::SupplyDepot* depot : depots) {
        EXPECT_EQ(depot->giveTimers(), std::vector<float>{0.0f});
        EXPECT_EQ(depot->giveCounts(), std::vector<int>{1}) << "the give counts stay";
        // Drops the reference from the creation above; the template is released last, after both
        // depots that were made from it.
        depot->release();
    }
    EXPECT_TRUE(objects->getSupplyDepotMap().empty());
    depotTemplate->release();
}

TEST_F(Rounds, AMapRestartGivesEveryControlPointBackToItsStartingTeam)
{
    // The template holds the starting state: team 1, with an area value of 150 for it. The test
    // changes the live point in several ways and expects a restart to bring the template's state
    // back.
    auto* pointTemplate = new mox2::world::ControlPointTemplate();
    pointTemplate->setTeam(1);
    pointTemplate->setAreaValueTeam1(150);
    auto* point = new mox2::world::ControlPoint(pointTemplate);
    point->m_id = 903;
    objects->addControlPoint(point);
    point->setTeam(2); // taken by the other team and let go
    point->setCaptureMeter(2.5f);
    point->setUnderAttack(1);
    // While team 2 has the point, team 1's area value is 0. This is the value that feeds the other
    // side's bleed, so it has to return to 150 along with the team.
    ASSERT_EQ(point->getAreaValueTeam1(), 0);
    server.restartMap();
    EXPECT_EQ(point->getTeam(), 1);
    EXPECT_TRUE(point->isHeld());
    // The reset value of the capture meter is -4 and not 0, which would stand for a different
    // state than an untouched point.
    EXPECT_EQ(point->getCaptureMeter(), -4.0f);
    EXPECT_EQ(point->getUnderAttack(), 0);
    EXPECT_EQ(point->getAreaValueTeam1(), 150);
    // The manager's list must lose the point before the test gives up its reference, or it would
    // keep a pointer to a destroyed object.
    objects->removeControlPoint(point);
    point->release();
    pointTemplate->release();
}

// Blast damage is queued and applied in a later playing frame. The test follows one entry from the
// end of a round over the restart: it must be kept, must not act during pre-game, and must land
// once play has begun.
TEST_F(Rounds, BlastQueuedDuringTheEndGameLandsInTheNextRound)
{
    qz::QZPlayer* attacker = addPlayer(3, 2);
    RoundObject crate(&m_vehicleTemplate, 77, 0);
    crate.place(mox2::Vec3(1, 0, 0));
    objects->objects.push_back(&crate);
    server.setGameStatus(static_cast<qz::GameStatus>(2));
    server.handleExplosion(mox2::Vec3(0, 0, 0), 5.0f, 1, 50.0f, attacker->getId(), nullptr, 2, 4, 0.0f, nullptr, 1.0f,
                           true, false);
    // The queue has two sets that take turns. The test does not care which one holds the entry, so
    // it adds up both.
    EXPECT_EQ(server.getDelayedDamageCount(0) + server.getDelayedDamageCount(1), 1u);
    server.restartMap();
    EXPECT_EQ(server.getDelayedDamageCount(0) + server.getDelayedDamageCount(1), 1u) << "a restart keeps the queue";
    EXPECT_EQ(crate.ownArmor.lastHitPlayer, -1);
    frames(1);
    EXPECT_EQ(static_cast<int>(server.getGameStatus()), 1);
    EXPECT_EQ(crate.ownArmor.lastHitPlayer, -1) << "the pre-game frame applies nothing";
    // The first frame after the restart only moved the server to status 1; this second one is the
    // first playing frame and empties the queue.
    frames(1);
    EXPECT_EQ(crate.ownArmor.lastHitPlayer, attacker->getId());
    EXPECT_EQ(server.getDelayedDamageCount(0) + server.getDelayedDamageCount(1), 0u);
}

// Blasts over the test terrain with walls.
class Blasts : public Rounds {
protected:
    void SetUp() override
    {
        Rounds::SetUp();
        m_previousTerrain = mox2::geom::terrainBase;
        mox2::geom::terrainBase = &terrain;
        // The ground is put well below the places used in these tests, which lie around height 0
        // to 5, so that it does not hide targets unless a test brings its own terrain.
        terrain.ground = -10.0f;
        server.setGameStatus(static_cast<qz::GameStatus>(1));
    }
    void TearDown() override
    {
        // The terrain is a member of this fixture, so the old pointer must be back before the
        // fixture is destroyed.
        mox2::geom::terrainBase = m_previousTerrain;
        Rounds::TearDown();
    }
    RoundSoldier& soldierAt(const mox2::Vec3& position, int pose, int teamNumber = 2)
    {
        // The soldier stays owned here, while the manager's list gets a plain pointer that blasts
        // use to find it. Ids count up from 200, and the default team 2 is the enemy of the
        // blasts, which come from team 1 by default.
        auto& soldier = m_owned.emplace_back(
            std::make_unique<RoundSoldier>(&m_soldierTemplate, 200 + static_cast<std::uint32_t>(m_owned.size()), teamNumber));
        soldier->place(position);
        soldier->pose = pose;
        objects->objects.push_back(soldier.get());
        return *soldier;
    }
    // The damage the blast queued on the object, 0 when none.
    float blast(const mox2::Vec3& at, float radius, float damage, float force, mox2::world::IObject* object,
                int teamNumber = 1)
    {
        // New damage goes into the set that the parity selects. Its size before the call is the
        // index of the entry the blast would add, so an unchanged size afterwards means nothing
        // was queued.
        const int set = server.getDelayedDamageParity() ? 1 : 0;
        const std::size_t before = server.getDelayedDamageCount(set);
        // The rule takes both the radius and its inverse, so the two must agree. The attacker is
        // -1, and the return value, kept in lastHit, tells whether an enemy was hit, which is not
        // the same as damage being queued.
        lastHit = server.handleExplosionOnObject(object, at, 1.0f / radius, radius, 1, damage, -1, nullptr,
                                                 teamNumber, 4, force, nullptr, 1.0f);
        return server.getDelayedDamageCount(set) > before ? server.getDelayedDamage(set, before) : 0.0f;
    }

    physicstest::FakeTerrain terrain;
    bool lastHit = false;
    std::vector<std::unique_ptr<RoundSoldier>> m_owned;

private:
    mox2::geom::ITerrain* m_previousTerrain = nullptr;
};

// Records the ground test of the line of sight.
class RecordingTerrain : public physicstest::FakeTerrain {
public:
    bool getDistanceToGeometry(bool doubleSided, const mox2::Mat4& frame, const mox2::Vec3& start,
                               const mox2::Vec3& movement, mox2::Vec3& normal, mox2::Vec3& point, float& dot,
                               float& depth, float& distance, int* material) const override
    {
        // Notes where each ground test starts and how it moves, then lets the fake do the real
        // work, so the results stay the same as without the recording. The lists are mutable
        // because the overridden method is const.
        starts.push_back(start);
        movements.push_back(movement);
        return FakeTerrain::getDistanceToGeometry(doubleSided, frame, start, movement, normal, point, dot, depth,
                                                  distance, material);
    }
    mutable std::vector<mox2::Vec3> starts, movements;
};

TEST_F(Blasts, CoverOfSoldiersByPose)
{
    RoundObject wall(&m_vehicleTemplate, 90, 0);
    const mox2::Vec3 centre(0, 1, 0);
    RoundSoldier& standing = soldierAt(mox2::Vec3(3, 1, 0), 0);
    RoundSoldier& crouching = soldierAt(mox2::Vec3(-3, 1, 0), 1);
    RoundSoldier& lying = soldierAt(mox2::Vec3(0, 1, 3), 2);
    // A standing soldier counts half and a crouching or lying one fully. All three are 3 metres
    // from the centre at the same height, so the pose is the one difference between them.
    EXPECT_FLOAT_EQ(server.checkForHitOnSoldier(centre, 10.0f, &standing, nullptr), 0.5f);
    EXPECT_FLOAT_EQ(server.checkForHitOnSoldier(centre, 10.0f, &crouching, nullptr), 1.0f);
    EXPECT_FLOAT_EQ(server.checkForHitOnSoldier(centre, 10.0f, &lying, nullptr), 1.0f);
    const float standingDamage = blast(centre, 10.0f, 100.0f, 0.0f, &standing, 1);
    const float crouchingDamage = blast(centre, 10.0f, 100.0f, 0.0f, &crouching, 1);
    EXPECT_FLOAT_EQ(standingDamage * 2.0f, crouchingDamage) << "the same distance, half the share";

    // A wall between the blast and the lying soldier covers all three points.
    objects->walls.push_back({mox2::Vec3(-2, -5, 1.5f), mox2::Vec3(2, 5, 2.0f), &wall});
    lying.attachNode();
    EXPECT_EQ(server.checkForHitOnSoldier(centre, 10.0f, &lying, nullptr), 0.0f);
    // Cover of 0 removes everything at once: no damage is queued, no hit is reported, and even
    // with a force of 500 the node receives no push.
    EXPECT_EQ(blast(centre, 10.0f, 100.0f, 500.0f, &lying), 0.0f);
    EXPECT_FALSE(lastHit);
    EXPECT_TRUE(static_cast<RecordingNode*>(lying.m_physicsNode)->pushes.empty()) << "covered means not pushed";
    // A wall that belongs to the source's tree does not cover.
    EXPECT_FLOAT_EQ(server.checkForHitOnSoldier(centre, 10.0f, &lying, &wall), 1.0f);
}

TEST_F(Blasts, FallOffMaterialAndTeams)
{
    // The blast's material 1 attacks from group 3; the crate's armour
    // material 0 defends in group 4, material 9 in group 8 (no cell).
    auto* table = static_cast<mox2::world::IMaterialManager*>(
        mox2::world::MaterialManager::create(mox2::world::IID_IMaterialManager, nullptr));
    mox2::world::materialManager = table;
    // The table is edited through a current record: setMaterial selects it and getMaterialPtr then
    // gives access to it. The order of each pair of calls matters, and so does setAttGroup before
    // setCell below.
    table->setMaterial(1);
    table->getMaterialPtr()->m_attGroup = 3;
    table->setMaterial(0);
    table->getMaterialPtr()->m_defGroup = 4;
    table->setMaterial(9);
    table->getMaterialPtr()->m_defGroup = 8;
    table->setAttGroup(3);
    table->setCell(4, 2.0f);
    RoundObject crate(&m_vehicleTemplate, 91, 2);
    crate.place(mox2::Vec3(0, 0, 0));
    // At the centre there is no fall-off, so 30 times the cell's 2.0 gives 60. Two metres out of a
    // radius of 4 halves that to 30, and at exactly 4 nothing is left.
    EXPECT_FLOAT_EQ(blast(mox2::Vec3(0, 0, 0), 4.0f, 30.0f, 0.0f, &crate), 60.0f) << "full damage at the centre";
    EXPECT_TRUE(lastHit) << "another team's object";
    EXPECT_FLOAT_EQ(blast(mox2::Vec3(2, 0, 0), 4.0f, 30.0f, 0.0f, &crate), 30.0f);
    EXPECT_EQ(blast(mox2::Vec3(4, 0, 0), 4.0f, 30.0f, 0.0f, &crate), 0.0f) << "exactly at the radius";
    EXPECT_FALSE(lastHit);
    server.setVehicleFFRatioOnSplash(0.5f);
    // The blast now comes from the crate's own team: 30 * 2.0 * 0.5 = 30. The damage is dealt, but
    // a hit on one's own team is not reported as one.
    EXPECT_FLOAT_EQ(blast(mox2::Vec3(0, 0, 0), 4.0f, 30.0f, 0.0f, &crate, 2), 30.0f) << "own team on splash";
    EXPECT_FALSE(lastHit);
    crate.ownArmor.material = 9;
    EXPECT_EQ(blast(mox2::Vec3(0, 0, 0), 4.0f, 30.0f, 0.0f, &crate), 0.0f) << "an unconfigured pair";
    // The global pointer is cleared before the table is released, so later blasts cannot reach a
    // destroyed table.
    mox2::world::materialManager = nullptr;
    table->release();
}

TEST_F(Blasts, ARealObjectIsWeighedByItsOwnMaterial)
{
    // The object's template gives it material 30 (defence group 5); its
    // armour carries no material of its own (0, group 4, no cell).
    auto* table = static_cast<mox2::world::IMaterialManager*>(
        mox2::world::MaterialManager::create(mox2::world::IID_IMaterialManager, nullptr));
    mox2::world::materialManager = table;
    table->setMaterial(50);
    table->getMaterialPtr()->m_attGroup = 7;
    table->setMaterial(0);
    table->getMaterialPtr()->m_defGroup = 4;
    table->setMaterial(30);
    table->getMaterialPtr()->m_defGroup = 3;
    // The single filled cell joins attack group 7, that of the blast's material 50, with defence
    // group 3, that of the object's material 30. Material 0 leads to group 4 without a cell, so
    // using the armour's material would queue nothing.
    table->setAttGroup(7);
    table->setCell(3, 1.0f);
    auto* carTemplate = new mox2::world::SimpleObjectTemplate();
    carTemplate->setName("BlastCar");
    carTemplate->setHasArmor(true);
    carTemplate->setMaxHitPoints(300.0f);
    carTemplate->setHitPoints(300.0f);
    carTemplate->setMaterial(30);
    // Made through its real template instead of as a test double, since the question is where the
    // material of a real object is taken from.
    mox2::world::IObject* car = carTemplate->createObject();
    ASSERT_NE(car, nullptr);
    car->setAbsolutePosition(mox2::Vec3(0, 0, 0));
    const int set = server.getDelayedDamageParity() ? 1 : 0;
    const std::size_t before = server.getDelayedDamageCount(set);
    server.handleExplosionOnObject(car, mox2::Vec3(2, 0, 0), 1.0f / 4.0f, 4.0f, 50, 200.0f, -1, nullptr, 1, 4, 0.0f,
                                   nullptr, 1.0f);
    ASSERT_EQ(server.getDelayedDamageCount(set), before + 1) << "the blast reaches it";
    // The blast is 2 away with a radius of 4, so half of 200 arrives, and the cell's 1.0 leaves it
    // at 100.
    EXPECT_FLOAT_EQ(server.getDelayedDamage(set, before), 100.0f) << "half way out, at the full modifier";
    car->release();
    carTemplate->release();
    mox2::world::materialManager = nullptr;
    table->release();
}

TEST_F(Blasts, PushOfSoldiers)
{
    RoundSoldier& near = soldierAt(mox2::Vec3(1, 0, 0), 1);
    RecordingNode* nearNode = near.attachNode();
    // The huge force makes sure that the limit on the upward part is reached; it comes out as
    // exactly 700, while the sideways part still points away from the blast.
    blast(mox2::Vec3(0, 0, 0), 10.0f, 10.0f, 1e7f, &near);
    ASSERT_EQ(nearNode->pushes.size(), 1u);
    EXPECT_EQ(nearNode->pushes[0].y, 700.0f) << "the upward push is capped";
    EXPECT_GT(nearNode->pushes[0].x, 0.0f) << "away from the blast";
    EXPECT_EQ(near.falls, 1);

    RoundSoldier& far = soldierAt(mox2::Vec3(9, 0, 0), 1);
    RecordingNode* farNode = far.attachNode();
    // The cut limits pushes to half the radius, here 5 of 10. The soldier at 9 is beyond it but
    // still inside the blast, so damage and push are decided separately.
    server.setExpRadiusCutOnSoldier(0.5f);
    EXPECT_GT(blast(mox2::Vec3(0, 0, 0), 10.0f, 10.0f, 1e4f, &far), 0.0f) << "damage beyond the cut";
    // A push is still recorded, with a length of zero, so the test checks the length and not the
    // absence of an entry.
    ASSERT_EQ(farNode->pushes.size(), 1u);
    EXPECT_EQ(farNode->pushes[0].length(), 0.0f) << "but no push";

    // The cut goes back to the whole radius, otherwise the swimmer at 5 would sit right on its
    // edge.
    server.setExpRadiusCutOnSoldier(1.0f);
    RoundSoldier& swimmer = soldierAt(mox2::Vec3(5, 0, 0), 1);
    RecordingNode* wet = swimmer.attachNode();
    blast(mox2::Vec3(0, 0, 0), 10.0f, 10.0f, 100.0f, &swimmer);
    // The same blast is run twice, dry and then under water, so the first push is the measure for
    // the second.
    wet->underWater = 1.0f;
    blast(mox2::Vec3(0, 0, 0), 10.0f, 10.0f, 100.0f, &swimmer);
    ASSERT_EQ(wet->pushes.size(), 2u);
    EXPECT_NEAR(wet->pushes[1].length(), wet->pushes[0].length() * 0.1f, 1e-3f) << "under water a tenth";
    // The push acts where the sphere faces the blast: the soldier at x = 5 with a radius of 0.5 is
    // pushed at 4.5.
    EXPECT_NEAR(wet->points[0].x, 5.0f - 0.5f, 1e-5f) << "acts on the bounding sphere";
}

TEST_F(Blasts, ExplosionReachesOccupantsAndCountsOneHit)
{
    qz::QZPlayer* attacker = addPlayer(5, 1);
    RoundObject tank(&m_vehicleTemplate, 92, 2);
    RoundSoldier& gunner = soldierAt(mox2::Vec3(0, 1, 0), 1);
    tank.place(mox2::Vec3(0, 0, 0));
    tank.occupyingObject = &gunner;
    // The list is replaced so that the vehicle is the only object in it. The gunner can then be
    // reached just through the vehicle, and the second queued entry proves that occupants are
    // visited.
    objects->objects = {&tank};
    server.handleExplosion(mox2::Vec3(1, 0, 0), 6.0f, 1, 40.0f, 5, nullptr, 1, 8, 0.0f, nullptr, 1.0f, true, false);
    const int set = server.getDelayedDamageParity() ? 1 : 0;
    EXPECT_EQ(server.getDelayedDamageCount(set), 2u) << "the vehicle and its occupant";
    // Two objects were damaged, but the shot counts as one hit for the attacker's statistics.
    EXPECT_EQ(attacker->getBulletsGivingDamage().at(8), 1);
    server.handleExplosion(mox2::Vec3(1, 0, 0), 6.0f, 1, 40.0f, 5, nullptr, 1, 8, 0.0f, nullptr, 1.0f, true, true);
    server.handleExplosion(mox2::Vec3(1, 0, 0), 6.0f, 1, 40.0f, 5, nullptr, 1, 0, 0.0f, nullptr, 1.0f, true, false);
    EXPECT_EQ(attacker->getBulletsGivingDamage().at(8), 1) << "already indicated, or no weapon";
    server.handleExplosion(mox2::Vec3(1, 0, 0), 0.0f, 1, 40.0f, 5, nullptr, 1, 8, 0.0f, nullptr, 1.0f, true, false);
    // The first three explosions queue two entries each, which makes 6. The indication flag and
    // the missing weapon affect only the hit count, while the zero radius adds no damage at all.
    EXPECT_EQ(server.getDelayedDamageCount(set), 6u) << "a zero radius reaches nothing";
}

TEST_F(Blasts, DownwardSightLineTestsTheGroundFromAbove)
{
    RecordingTerrain ground;
    ground.ground = 0.0f;
    mox2::geom::terrainBase = &ground;
    RoundSoldier& soldier = soldierAt(mox2::Vec3(0, 1, 0), 0);
    EXPECT_TRUE(qz::checkIfRayHitsSoldier(mox2::Vec3(0, 5, 0), mox2::Vec3(1, -2, 0), &soldier, nullptr));
    ASSERT_EQ(ground.starts.size(), 1u);
    // For a downward vector the ground test is turned round: it starts at (0, 5, 0) - (1, -2, 0) =
    // (-1, 7, 0) and moves by the negated vector. An upward vector keeps the original start, as
    // the second call shows.
    EXPECT_EQ(ground.starts[0], mox2::Vec3(-1, 7, 0));
    EXPECT_EQ(ground.movements[0], mox2::Vec3(-1, 2, 0));
    EXPECT_TRUE(qz::checkIfRayHitsSoldier(mox2::Vec3(0, 5, 0), mox2::Vec3(1, 2, 0), &soldier, nullptr));
    EXPECT_EQ(ground.starts[1], mox2::Vec3(0, 5, 0));
    // A hill between the blast and the soldier hides it.
    ground.height = [](float x, float) { return x > 2.0f ? 10.0f : 0.5f; };
    EXPECT_FALSE(qz::checkIfRayHitsSoldier(mox2::Vec3(0, 1, 0), mox2::Vec3(3, 1, 0), &soldier, nullptr));
    // The recording terrain is local, so the fixture's own terrain takes its place before it goes
    // out of scope.
    mox2::geom::terrainBase = &terrain;
}

TEST_F(Blasts, NearestKitWithinTheSearchLimit)
{
    RoundTemplate kitTemplate(qz::CID_KitTemplate, "Kit", 702);
    RoundObject far(&kitTemplate, 93, 0), near(&kitTemplate, 94, 0), crate(&m_vehicleTemplate, 95, 0);
    RoundObject beyond(&kitTemplate, 96, 0);
    far.place(mox2::Vec3(5, 0, 0));
    near.place(mox2::Vec3(0, 0, 3));
    crate.place(mox2::Vec3(1, 0, 0));
    beyond.place(mox2::Vec3(400, 0, 0));
    // All four objects get the same flag, so what separates the crate from the kits is the class
    // of the template and nothing else.
    for (RoundObject* o : {&far, &near, &crate, &beyond})
        o->m_flags |= 0x200;
    // The nearest kit stands last and the crate is closest of all. Taking the first match, or the
    // closest object of any kind, would give a wrong answer here.
    objects->objects = {&far, &crate, &near};
    EXPECT_EQ(qz::findObject(qz::MatchTemplateCID<qz::CID_KitTemplate>(), mox2::Vec3(), 10.0f), &near);
    objects->objects = {&crate};
    EXPECT_EQ(qz::findObject(qz::MatchTemplateCID<qz::CID_KitTemplate>(), mox2::Vec3(), 10.0f), nullptr);
    objects->objects = {&beyond};
    // The kit at 400 is well inside the requested 1000, so it can be missed only because the
    // search has an upper limit of its own.
    EXPECT_EQ(qz::findObject(qz::MatchTemplateCID<qz::CID_KitTemplate>(), mox2::Vec3(), 1000.0f), nullptr)
        << "beyond the search limit";
}

// A container that takes every item it is given.
class ItemBox : public mox2::world::Object, public mox2::world::IItemContainerObject {
public:
    // Both base classes declare addRef and release. Forwarding them to Object gives the container
    // a single reference count, whichever interface it is used through.
    int addRef() override { return Object::addRef(); }
    int release() override { return Object::release(); }
    mox2::IBase* queryInterface(unsigned int iid) const override
    {
        // Lets the game find the container interface on what it otherwise knows as a plain object;
        // any other request goes on to the base class.
        if (iid == mox2::world::IID_IItemContainerObject)
            return static_cast<IItemContainerObject*>(const_cast<ItemBox*>(this));
        return Object::queryInterface(iid);
    }
    bool isAddItemOk(IObject*, int) override { return true; }
    bool addItem(IObject* item, int slot) override
    {
        // The slot is kept beside the item, so a test can see which slot the game asked for as
        // well as that the item arrived.
        items.emplace_back(item, slot);
        return true;
    }
    IObject* getItem(int) override { return nullptr; }
    IObject* removeItem(int) override { return nullptr; }
    IObject* removeItem(IObject* item) override
    {
        const auto it = std::find_if(items.begin(), items.end(), [item](const auto& e) { return e.first == item; });
        if (it == items.end())
            return nullptr;
        // Returning the removed item tells the caller that it was in the box; an item that was
        // never added gives null.
        items.erase(it);
        return item;
    }
    void setItemContainerType(int) override {}
    int getItemContainerType() const override { return -1; }

    std::vector<std::pair<IObject*, int>> items;
};

TEST_F(Blasts, TheGameHandsPickUpsAndDropsToTheItem)
{
    auto* itemTemplate = new mox2::world::ItemTemplate();
    // The item index is the slot the item asks for in a container, which is why the box is
    // expected to hold it with slot 2.
    itemTemplate->setItemIndex(2);
    auto* item = static_cast<mox2::world::Item*>(itemTemplate->createObject());
    qz::QZPlayer* holder = addPlayer(6, 1);
    ItemBox box;
    EXPECT_TRUE(server.handlePickup(item, holder, &box, false));
    EXPECT_EQ(box.items, (std::vector<std::pair<mox2::world::IObject*, int>>{{item, 2}}));
    EXPECT_EQ(item->getOwnerId(), holder->getId());
    server.handleDrop(item, holder, &box, false);
    EXPECT_TRUE(box.items.empty());
    // Dropping undoes both halves of the pick-up: the item leaves the box and its owner goes back
    // to -1, meaning nobody.
    EXPECT_EQ(item->getOwnerId(), -1);

    // Anything that is no item is neither taken nor dropped.
    RoundTemplate crateTemplate(38000, "Crate", 704);
    RoundObject crate(&crateTemplate, 98, 0);
    // The container would accept any item, so the refusal must come from the object itself not
    // being one.
    EXPECT_FALSE(server.handlePickup(&crate, holder, &box, false));
    EXPECT_TRUE(box.items.empty());
    item->release();
    itemTemplate->release();
}

TEST_F(Blasts, FlagPickUpAndDropTellReadyClients)
{
    RoundTemplate flagTemplate(qz::CID_FlagTemplate, "Flag", 703);
    RoundObject flag(&flagTemplate, 97, 0);
    qz::QZPlayer* holder = addPlayer(6, 1);
    ClientConnection* ready = connect(1, true);
    ClientConnection* joining = connect(2, false);
    // A flag is handled without a container. The pick-up and the drop each send one event, which
    // makes two for the ready client, while the one still joining gets neither.
    server.handlePickup(&flag, holder, nullptr, false);
    server.handleDrop(&flag, holder, nullptr, false);
    EXPECT_EQ(queuedEvents(ready), 2);
    EXPECT_EQ(queuedEvents(joining), 0);
}

// A flag base that only keeps the at-home state.
struct FieldBase : mox2::world::IFlagHome {
    bool isFlagAtHome() const override { return atHome; }
    void setFlagAtHome(bool home) override { atHome = home; }
    void reSpawnFlag() override { atHome = true; }
    bool atHome = false;
};

// Runs a real flag through its own update instead of calling the server directly, and follows the
// result through the player, the flag's owner and the event log. It joins the flag, the global
// game pointer, the server and the log.
TEST_F(Blasts, AnEnemyPicksUpAFieldFlagThroughTheServerGame)
{
    TempDir folder;
    qz::EventLogger log(false);
    ASSERT_TRUE(log.openFile("ev.xml"));
    log.beginLog("20260101_0000");
    driver.m_eventLogger = &log;
    server.setEventLogger(nullptr);
    server.init();
    // The flag finds the game through this pointer, so it must be set before the flag's update; it
    // is cleared below together with the logger.
    qz::game = static_cast<qz::IGame*>(&server);

    auto* flagTemplate = new mox2::world::FlagTemplate();
    flagTemplate->setTeam(1);
    flagTemplate->setRadius(4.0f);
    flagTemplate->setTimeToReSpawn(60.0f);
    auto* flag = static_cast<mox2::world::Flag*>(flagTemplate->createObject());
    FieldBase base;
    flag->setFlagBase(&base);
    qz::QZPlayer* enemy = addPlayer(6, 2);
    RoundSoldier& soldier = soldierOf(enemy);
    // 3 metres from the flag is inside its radius of 4, and the player is on team 2 while the flag
    // belongs to team 1, so one update is enough for the pick-up.
    soldier.place(mox2::Vec3(0.0f, 0.0f, 3.0f));
    // The player must actually sit in the soldier, as the distance to the flag is that of the
    // controlled object.
    ASSERT_TRUE(enemy->setVehicle(&soldier, 0));
    flag->handleUpdate(1.0f / 30.0f, 3);

    EXPECT_TRUE(enemy->getHasFlag());
    EXPECT_FALSE(base.atHome);
    EXPECT_EQ(flag->getOwnerId(), enemy->getId());
    // The log is ended before it is read, so that the pick-up record is complete in the file.
    log.endLog();
    EXPECT_NE(TempDir::get("ev.xml").find("pickupFlag"), std::string::npos);

    qz::game = nullptr;
    driver.m_eventLogger = nullptr;
    server.setEventLogger(nullptr);
    flag->release();
    flagTemplate->release();
}

} // namespace
