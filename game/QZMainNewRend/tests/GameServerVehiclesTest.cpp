// Spawning and its refusals, entering and leaving vehicles, the player
// triggers (use, seats, menu selects, cameras) and the view mode toggle.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <regex>
#include <set>

#include "DriverTestSupport.h"
#include "GameServerWorldDoubles.h"
#include "core/math/RenderView.h"
#include "engine/geometry/faces/ITerrain.h"
#include "engine/geometry/module/GeometryModule.h"
#include "engine/world/faces/IObjectManager.h"
#include "engine/world/module/WorldPref.h"
#include "engine/world/objects/ObjectManager.h"
#include "engine/world/physics/PointPhysicsNode.h"
#include "game/QZMainNewRend/server/EventLogger.h"
#include "game/QZMainNewRend/server/GameServerWalks.h"
#include "game/ai/AIBase/tests/BotStub.h"
#include "game/ai/AIBase/tests/NullBotManager.h"
#include "game/ai/AIPlanInterpreter/heli/HeliAnalysis.h"
#include "game/objects/soldier/QZSoldier.h"
#include "game/objects/soldier/QZSoldierTemplate.h"
#include "net/replication/NetworkManager.h"

using namespace vorn;
using gametest::Players;
using gametest::RecordingServer;
using gametest::sharedTemplate;
using gametest::Thing;
using mox2::Vec3;

namespace {

// Registered below both as skin 1 of the two teams and as a template of the same name, so the name
// the server looks up for a team leads to a template that exists.
constexpr const char* kSoldierTemplate = "SpawnTestSoldier";
constexpr const char* kKitTemplate = "SpawnTestKit";

// Gives each listed input both its enabled flag and a full value of 1.0, so code that tests the
// flag and code that reads the value both see it as pressed. Inputs not listed keep the state of a
// default-constructed input.
mox2::io::PlayerInput pressed(std::initializer_list<int> inputs)
{
    mox2::io::PlayerInput input;
    for (int each : inputs) {
        input.setEnabled(each, true);
        input.setInput(static_cast<mox2::io::PlayerInputMap>(each), 1.0f);
    }
    return input;
}

class Spawning : public ::testing::Test {
protected:
    void SetUp() override
    {
        drivertest::startEngineOnce();
        // No ground below the points, whatever terrain an earlier test left
        // installed (the null terrain's ground would lift them).
        previousTerrain = mox2::geom::terrainBase;
        mox2::geom::terrainBase = nullptr;
        server.init();
        server.setStatus(1);
        // Both teams share one skin and, below, one kit, so a test can move the player to team 2
        // without further setup.
        server.setTeamSkin(1, 1, kSoldierTemplate);
        server.setTeamSkin(2, 1, kSoldierTemplate);
        sharedTemplate(mox2::world::CID_QZSoldierTemplate, kSoldierTemplate);
        sharedTemplate(qz::CID_KitTemplate, kKitTemplate);
        server.setKit(1, 0, kKitTemplate);
        server.setKit(2, 0, kKitTemplate);
        point = groups.addPoint(4, Vec3(10.0f, 20.0f, 30.0f));
        // The group must belong to the player's team, or be open to both, for the spawn to get
        // past the group check.
        groups.group(4).m_team = 1;
        player = players.add(1);
        player->setTeam(1);
        player->setSpawnGroup(4);
        player->setDefaultCamera(&freeCamera);
    }

    void TearDown() override
    {
        // A terrain that a test installed itself is left in place; the saved one returns only if
        // the pointer is still null.
        if (!mox2::geom::terrainBase)
            mox2::geom::terrainBase = previousTerrain;
    }

    mox2::geom::ITerrain* previousTerrain = nullptr;
    RecordingServer server;
    gametest::SpawnGroups groups;
    qz::QZSpawnPoint* point = nullptr;
    // Declared before players because members are destroyed in reverse order: the camera handed to
    // the player as its default is still there when players goes.
    Thing freeCamera{"camera", nullptr, true};
    Players players;
    qz::QZPlayer* player = nullptr;
};

TEST_F(Spawning, RefusalsAndWhetherTheChosenGroupIsKept)
{
    // Each row spoils one condition of an otherwise valid spawn. groupKept records how far the
    // server got: a refusal over the round or the player's missing team leaves group 4 chosen,
    // while one over the group, its point or the soldier resets the choice to 0.
    struct Case {
        const char* what;
        int status;
        bool ai;
        int team;
        int groupTeam; // 0: open to both teams
        bool active;
        bool hasPoint;
        bool groupKept;
    };
    const Case cases[] = {
        {"human before the round", 3, false, 1, 1, true, true, true},
        {"no team", 1, false, 0, 1, true, true, true},
        {"foreign group", 1, false, 1, 2, true, true, false},
        {"open group, spectator team", 1, false, 3, 0, true, true, false},
        {"inactive group", 1, false, 1, 1, false, true, false},
        {"no spawn point", 1, false, 1, 1, true, false, false},
        {"no soldier made", 1, false, 1, 1, true, true, false},
    };
    // Player and group are set afresh in each pass, because a refusal can reset the chosen group
    // to 0 and the next row would then fail for the wrong reason.
    for (const Case& c : cases) {
        server.setStatus(c.status);
        player->setIsAIPlayer(c.ai);
        player->setTeam(c.team);
        player->setSpawnGroup(4);
        groups.group(4).m_team = c.groupTeam;
        groups.group(4).m_anyTeam = c.groupTeam == 0;
        groups.group(4).m_active = c.active;
        // A null point leaves the group without a place to spawn. The last row passes this and the
        // other checks and fails at creation, since toCreate is still empty.
        groups.only(4, c.hasPoint ? point : nullptr);
        EXPECT_FALSE(server.spawnPlayer(player)) << c.what;
        EXPECT_EQ(player->getSpawnGroup(), c.groupKept ? 4 : 0) << c.what;
        EXPECT_FALSE(player->isAlive()) << c.what;
    }

    // A player at the team-kill limit is kicked instead.
    groups.group(4) = qz::QZSpawnGroup();
    // The new group object carries nothing over from the table, so its team and its point have to
    // be given again.
    groups.group(4).m_team = 1;
    groups.only(4, point);
    player->setTeam(1);
    player->setSpawnGroup(4);
    // Drops what the table rows asked for, so that the empty list below shows the kick comes
    // before an attempt to create a soldier.
    server.created.clear();
    player->setTeamKillCount(5); // the default limit
    EXPECT_FALSE(server.spawnPlayer(player));
    // The list of calls was not cleared since the fixture began, so this also shows that none of
    // the refusals above kicked the player.
    EXPECT_EQ(server.calls, (std::vector<std::string>{"kickPlayer"}));
    EXPECT_TRUE(server.created.empty());
}

TEST_F(Spawning, ASoldierStartsAboveThePointWithTheCarriersSpeed)
{
    for (int team : {1, 2}) {
        Thing carrier("ship");
        // The point hangs on a carrier moving at 4 along x. The soldier's own node starts without
        // that speed, so finding 4 on it later means it was taken from the carrier.
        auto* carrierNode = new mox2::world::PointPhysicsNode();
        carrierNode->setPositionalSpeed(Vec3(4.0f, 0.0f, 0.0f));
        carrier.m_physicsNode = carrierNode;
        groups.addPoint(4, Vec3(1.0f, 2.0f, 3.0f), &carrier);
        // Lets the second pass spawn a player of team 2 although the group itself belongs to team
        // 1.
        groups.group(4).m_anyTeam = true;

        Thing soldier("soldier", sharedTemplate(mox2::world::CID_QZSoldierTemplate, kSoldierTemplate), true);
        soldier.m_physicsNode = new mox2::world::PointPhysicsNode();
        Thing kit("kit");
        gametest::Armor armor(&soldier);
        soldier.armor = &armor;
        // Objects are handed out in the order the server asks for them, soldier first and kit
        // second, which the list of created names confirms.
        server.toCreate = {&soldier, &kit};
        server.events.clear();
        player->setTeam(team);
        player->setSpawnGroup(4);
        // The first pass leaves the player alive, so the second has to begin by putting that back.
        player->setIsAlive(false);

        EXPECT_TRUE(server.spawnPlayer(player)) << team;
        EXPECT_EQ(server.created, (std::vector<std::string>{kSoldierTemplate, kKitTemplate}));
        server.created.clear();
        EXPECT_EQ(player->getVehicle(), &soldier);
        EXPECT_EQ(player->getDefaultVehicle(), &soldier);
        EXPECT_TRUE(player->isAlive());
        EXPECT_EQ(soldier.getName(), player->getName() + kSoldierTemplate);
        // The point lies at height 2 and the soldier starts at 3, one unit above it. The armor is
        // told 2, the height of the point and not that of the soldier.
        EXPECT_EQ(soldier.position.y, 3.0f);
        EXPECT_EQ(soldier.m_physicsNode->getPositionalSpeed().x, 4.0f);
        EXPECT_EQ(armor.lastHeight, 2.0f);
        // A finished spawn uses up the choice of group, so a player has to choose again before the
        // next one. The delay and the entry time go to -9999, far below the world times used here.
        EXPECT_EQ(player->getSpawnGroup(), 0);
        EXPECT_EQ(player->getSpawnDelay(), -9999.0f);
        EXPECT_EQ(player->getLastEntryToggleTime(), -9999.0f);
        EXPECT_EQ(server.events, (std::vector<std::string>{"score7"}));
        soldier.m_physicsNode = nullptr;
        // The soldier ends with this pass while the player lives on in the fixture, so the player
        // must let go of it first.
        player->setVehicle(nullptr, -1);
    }
    // The points added in the loop hung on carriers that no longer exist, so the group goes back
    // to the fixture's own point.
    groups.only(4, point);
}

TEST_F(Spawning, PlayersSpawningTogetherTakeDistinctPointsOfTheGroup)
{
    // Two points with a prevention delay, and a draw that always names the
    // first: in one instant the second soldier goes to the other point, a
    // third still spawns though both are taken.
    groups.settings->m_spawnPreventionDelay = 2.0f;
    // The two points differ in x alone, 10 against 20, so the x of a soldier tells which point it
    // was given.
    qz::QZSpawnPoint* first = groups.addPoint(4, Vec3(10.0f, 20.0f, 30.0f));
    qz::QZSpawnPoint* second = groups.addPoint(4, Vec3(20.0f, 20.0f, 30.0f));
    groups.only(4, first);
    groups.group(4).addSpawnPoint(second);
    groups.manager->setRandomSource([] { return 0; });

    // Soldiers and kits are kept to the end of the test. Leaving a soldier clears the player's
    // current vehicle, but the default vehicle set by the spawn still points to it.
    std::vector<std::unique_ptr<Thing>> soldiers;
    std::vector<std::unique_ptr<Thing>> kits;
    std::map<int, qz::QZPlayer*> made;
    // Spawns the player with this id, making it on first use, and returns the x of the soldier.
    // Afterwards the player is out of the soldier and dead, so the same id can spawn again in the
    // next round.
    auto spawn = [&](int id) {
        // A reference into the map: the first lookup inserts a null entry, and assigning through
        // the reference stores the new player for later calls.
        qz::QZPlayer*& each = made[id];
        if (!each)
            each = players.add(id);
        each->setTeam(1);
        // Chosen on each call, because the spawn before has reset it to 0.
        each->setSpawnGroup(4);
        soldiers.push_back(std::make_unique<Thing>(
            "soldier", sharedTemplate(mox2::world::CID_QZSoldierTemplate, kSoldierTemplate), true));
        kits.push_back(std::make_unique<Thing>("kit"));
        server.toCreate = {soldiers.back().get(), kits.back().get()};
        EXPECT_TRUE(server.spawnPlayer(each)) << id;
        each->setVehicle(nullptr, -1);
        each->setIsAlive(false);
        return soldiers.back()->position.x;
    };
    // Early in a round the first point takes a soldier; the next round's
    // clock starts again, and that spawn, though as early, takes nothing.
    mox2::WorldPref::mWorldTime = 0.5;
    EXPECT_EQ(spawn(2), 10.0f);
    server.restartMap();
    server.setStatus(1);
    // Just 0.1 after the spawn of the round before, well inside the delay of 2. If the mark on the
    // first point outlived the restart, player 2 would be sent to x = 20 here.
    mox2::WorldPref::mWorldTime = 0.6;
    std::vector<float> xs;
    for (int id = 2; id <= 4; ++id)
        xs.push_back(spawn(id));
    // Player 2 takes the drawn point at 10. Player 3 draws it too, finds it taken and goes to 20.
    // Player 4 finds both taken, and the draw stands: 10 again.
    EXPECT_EQ(xs, (std::vector<float>{10.0f, 20.0f, 10.0f}));
    // World time is a global, so it is set back for the tests that follow.
    mox2::WorldPref::mWorldTime = 0.0;
}

// The group's draw alone places the soldier: a living enemy standing by
// the point drawn does not move him to the group's other point.
TEST_F(Spawning, TheDrawnPointServesThoughAnEnemyStandsBy)
{
    // The points lie 100 apart and the enemy stands 2 from the first, so if enemies had a say in
    // the choice, the soldier would end at x = 110.
    qz::QZSpawnPoint* near = groups.addPoint(4, Vec3(10.0f, 20.0f, 30.0f));
    qz::QZSpawnPoint* far = groups.addPoint(4, Vec3(110.0f, 20.0f, 30.0f));
    groups.only(4, near);
    groups.group(4).addSpawnPoint(far);
    groups.manager->setRandomSource([] { return 0; });
    Thing body{"other soldier", nullptr, true};
    body.position = Vec3(12.0f, 20.0f, 30.0f);
    qz::QZPlayer* other = players.add(7);
    // Body, team and life together make him a living enemy with a position. Without one of them
    // the test would pass for the wrong reason.
    other->setDefaultVehicle(&body);
    other->setTeam(2);
    other->setIsAlive(true);
    Thing soldier("soldier", sharedTemplate(mox2::world::CID_QZSoldierTemplate, kSoldierTemplate), true);
    Thing kit("kit");
    server.toCreate = {&soldier, &kit};
    player->setSpawnGroup(4);
    ASSERT_TRUE(server.spawnPlayer(player));
    EXPECT_EQ(soldier.position.x, 10.0f);
    player->setVehicle(nullptr, -1);
}

TEST_F(Spawning, ParatroopersFallAndAMissingKitStillFinishesTheSpawn)
{
    groups.settings->m_spawnAsParaTroper = true;
    Thing soldier("soldier", sharedTemplate(mox2::world::CID_QZSoldierTemplate, kSoldierTemplate), true);
    soldier.m_physicsNode = new mox2::world::PointPhysicsNode();
    // A soldier but no kit: the player's kit number 3 was never set for the team, so there is
    // nothing to create for it.
    server.toCreate = {&soldier};
    player->setKit(3); // no such kit
    // Set to something other than the reset value, so the check below proves that the spawn clears
    // the delay even when it returns false.
    player->setSpawnDelay(5.0f);

    // False here means an incomplete spawn, not a refused one: the player is alive, in play and
    // has used up the choice of group. Callers cannot read the result as "nothing happened".
    EXPECT_FALSE(server.spawnPlayer(player));
    EXPECT_TRUE(player->isAlive());
    EXPECT_TRUE(soldier.parachuting);
    EXPECT_EQ(soldier.m_physicsNode->getPositionalSpeed().y, -3.0f);
    EXPECT_EQ(player->getSpawnGroup(), 0);
    EXPECT_EQ(player->getSpawnDelay(), -9999.0f);
    EXPECT_EQ(std::count(server.calls.begin(), server.calls.end(), "handlePickup"), 0);
    player->setVehicle(nullptr, -1);
}

TEST_F(Spawning, ABotsSpawnOnAnAiLevelIsToldToTheBotManager)
{
    qz::ai::test::NoticeBotManager bots;
    Thing soldier("soldier", sharedTemplate(mox2::world::CID_QZSoldierTemplate, kSoldierTemplate), true);
    soldier.m_physicsNode = new mox2::world::PointPhysicsNode();
    Thing kit("kit");
    server.toCreate = {&soldier, &kit};
    server.setIsAiLevel(true);
    player->setIsAIPlayer(true);
    player->setIsAlive(false);
    EXPECT_TRUE(server.spawnPlayer(player));
    // The comparison is exact, so entering the soldier during the spawn must not bring a notice of
    // its own.
    EXPECT_EQ(bots.notices, std::vector<std::string>{"alive 1"});
    player->setVehicle(nullptr, -1);
}

// Each event of a log file as "name key=value ...", without locations.
std::vector<std::string> loggedEvents(const std::string& path)
{
    // A file that cannot be opened gives empty text and so an empty list, which makes the
    // comparison in the caller fail rather than crash.
    std::ifstream in(path);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> events;
    // Two alternatives in one pattern: group 1 is set for the start of an event, groups 2 and 3
    // hold a parameter's name and value. Matches come in file order, so a parameter belongs to the
    // event last seen.
    const std::regex line(R"re(<qz:event name="([^"]*)"|<qz:param type="[a-z0-9]*" name="([^"]*)">([^<]*)</qz:param>)re");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), line); it != std::sregex_iterator(); ++it) {
        if ((*it)[1].matched)
            events.push_back((*it)[1]);
        else if (!events.empty() && (*it)[2] != "player_location")
            events.back() += " " + (*it)[2].str() + "=" + (*it)[3].str();
    }
    return events;
}

TEST_F(Spawning, SpawnsAndVehicleMovesOfLivingPlayersAreLogged)
{
    // The process id keeps test processes running side by side from writing to the same file.
    const std::string path = ::testing::TempDir() + std::to_string(getpid()) + "-vehicle-events.xml";
    // A file left by an earlier run could add events that this test did not cause.
    std::remove(path.c_str());
    qz::EventLogger log(false);
    ASSERT_TRUE(log.openFile(path));
    server.m_eventLogger = &log;

    Thing soldier("soldier", sharedTemplate(mox2::world::CID_QZSoldierTemplate, kSoldierTemplate), true);
    Thing kit("kit");
    Thing seat("seat", sharedTemplate(mox2::world::CID_PlayerControlObjectTemplate, "LogJeep"), true);
    // This number must come back as pco_id in the logged entry.
    seat.pcoId = 2;
    server.toCreate = {&soldier, &kit};
    player->setTeam(2);
    player->setSpawnGroup(4);
    groups.group(4).m_team = 2;
    EXPECT_TRUE(server.spawnPlayer(player)); // entering the soldier comes before it lives
    server.enterVehicle(player, &seat, false, false);
    server.exitVehicle(player, false);
    // The spawn used up the choice, and the respawn needs a group to place the player.
    player->setSpawnGroup(4);
    EXPECT_TRUE(server.reSpawnPlayer(player));
    player->setIsAlive(false); // the dead enter unlogged
    server.enterVehicle(player, &seat, false, false);
    log.closeFile();
    server.enterVehicle(player, &soldier, true, false); // a closed log takes nothing
    // The log is a local object and the server outlives it, so the pointer is cleared before the
    // test ends.
    server.m_eventLogger = nullptr;

    // Six calls give four events. The entry while dead and the entry after closing leave no line,
    // and leaving the seat logs the exit without an entry for the soldier the player returns to.
    EXPECT_EQ(loggedEvents(path), (std::vector<std::string>{
                                      "spawnEvent player_id=1 team=2",
                                      "enterVehicle player_id=1 vehicle=LogJeep pco_id=2 is_default=0",
                                      "exitVehicle player_id=1 vehicle=LogJeep",
                                      "reSpawnEvent player_id=1 team=2",
                                  }));
    std::remove(path.c_str());
    player->setVehicle(nullptr, -1);
}

TEST_F(Spawning, ARealSoldierIsCreatedEnteredAndTakesThePlayersAutoReload)
{
    const std::string path = ::testing::TempDir() + std::to_string(getpid()) + "-soldier-spawn-events.xml";
    std::remove(path.c_str());
    qz::EventLogger log(false);
    ASSERT_TRUE(log.openFile(path));
    server.m_eventLogger = &log;

    auto* made = new mox2::world::QZSoldierTemplate();
    made->setName("SpawnTestRealSoldier");
    made->release(); // the template manager holds it
    server.setTeamSkin(1, 2, "SpawnTestRealSoldier");
    player->setSkin(2);
    auto* soldier = dynamic_cast<mox2::world::QZSoldier*>(made->createObject());
    ASSERT_NE(soldier, nullptr);
    soldier->init();
    // The real soldier is made beforehand and handed out when the server asks for one. With
    // nothing left for the second request, the kit is asked for by name and not received.
    server.toCreate = {soldier};
    server.events.clear();
    // Set on the player before the spawn; the check on the soldier below shows that entering
    // carries it over.
    player->setAutoReload(true);
    groups.group(4).m_team = 1;

    // No kit object is made here: the spawn says so but the soldier is in play.
    EXPECT_FALSE(server.spawnPlayer(player));
    EXPECT_EQ(server.created, (std::vector<std::string>{"SpawnTestRealSoldier", kKitTemplate}));
    EXPECT_EQ(player->getVehicle(), soldier);
    EXPECT_EQ(player->getDefaultVehicle(), soldier);
    EXPECT_EQ(player->getSoldierVehicle(), soldier);
    EXPECT_TRUE(soldier->isOccupied());
    EXPECT_EQ(soldier->getOccupingPlayer(), player);
    EXPECT_EQ(soldier->getTeam(), 1);
    EXPECT_TRUE(soldier->getAutoReload());
    EXPECT_FALSE(soldier->isFirstPerson()); // the server's players are remote
    EXPECT_EQ(server.events, (std::vector<std::string>{"score7"}));
    log.closeFile();
    server.m_eventLogger = nullptr;
    EXPECT_EQ(loggedEvents(path), (std::vector<std::string>{"spawnEvent player_id=1 team=1"}));
    std::remove(path.c_str());

    // The soldier leaves play before it is destroyed: first the player gets out, then both of the
    // player's pointers to it are cleared. Destroying it earlier would leave the player pointing
    // at a dead object.
    soldier->exit(false);
    player->setVehicle(nullptr, -1);
    player->setDefaultVehicle(nullptr);
    player->setSkin(1);
    soldier->destroy();
    mox2::world::objectManager->destroyObjects();
}

TEST_F(Spawning, SoldiersFaceTheWayTheirSpawnPointIsTurned)
{
    // The template's own spawn rotation turns what a point spawns by
    // itself; a player's soldier takes the point's turn on the level, here a
    // quarter about the up axis, so forward is +x.
    groups.settings->m_spawnRotation = Vec3(10.0f, 20.0f, 30.0f);
    // The three angles above are distinct and none is 90, so if the template's rotation leaked
    // into the result, the comparison would show it.
    point = groups.addPoint(4, Vec3(10.0f, 20.0f, 30.0f));
    mox2::Mat4 turned;
    turned.setIdentity();
    turned.setRow(0, Vec3(0.0f, 0.0f, -1.0f));
    turned.setRow(2, Vec3(1.0f, 0.0f, 0.0f));
    // The whole transformation is replaced on the next line, so the point's position has to be put
    // into the matrix or the point would move to the origin.
    turned.setPosition(point->getAbsolutePosition());
    point->setAbsoluteTransformation(turned);

    Thing soldier("soldier", sharedTemplate(mox2::world::CID_QZSoldierTemplate, kSoldierTemplate), true);
    Thing kit("kit");
    server.toCreate = {&soldier, &kit};
    EXPECT_TRUE(server.spawnPlayer(player));
    // One rotation for the soldier and one for the kit. Forward along +x is a heading of 90
    // degrees, carried in x, with no tilt in y or z.
    ASSERT_EQ(server.rotations.size(), 2u);
    for (const Vec3& rotation : server.rotations) {
        EXPECT_NEAR(rotation.x, 90.0f, 1e-3f);
        EXPECT_NEAR(rotation.y, 0.0f, 1e-3f);
        EXPECT_NEAR(rotation.z, 0.0f, 1e-3f);
    }
    player->setVehicle(nullptr, -1);

    // A living player moved to the point is turned the same way.
    auto* made = new mox2::world::QZSoldierTemplate();
    made->setName("SpawnTestTurnedSoldier");
    made->release(); // the template manager holds it
    auto* real = dynamic_cast<mox2::world::QZSoldier*>(made->createObject());
    ASSERT_NE(real, nullptr);
    real->init();
    // From here a living player sits in a real soldier, so the respawn moves that soldier and its
    // actual transformation can be read, not just the angles passed at creation.
    real->enter(player, false);
    player->setDefaultVehicle(real);
    player->setIsAlive(true);
    player->setSpawnGroup(4);
    EXPECT_TRUE(server.reSpawnPlayer(player));
    const mox2::Mat4& facing = real->getAbsoluteTransformation();
    EXPECT_NEAR(facing.getRow(2).x, 1.0f, 1e-5f);
    EXPECT_NEAR(facing.getRow(2).z, 0.0f, 1e-5f);
    EXPECT_NEAR(facing.getRow(1).y, 1.0f, 1e-5f);
    // The respawn puts the soldier exactly on the point, unlike a first spawn, which starts one
    // unit above it.
    EXPECT_EQ(real->getAbsolutePosition(), point->getAbsolutePosition());

    real->exit(false);
    player->setVehicle(nullptr, -1);
    player->setDefaultVehicle(nullptr);
    real->destroy();
    mox2::world::objectManager->destroyObjects();
}

// A camera that is also a world object, as a local player's free camera.
class CameraThing : public Thing, public playertest::FakeCamera {
public:
    CameraThing() : Thing("camera") {}
    // A fixed count, since the camera lives on the test's stack and must not be freed when a
    // reference is released.
    int addRef() override { return 1; }
    int release() override { return 1; }
    mox2::IBase* queryInterface(unsigned int iid) const override { return Thing::queryInterface(iid); }
    const mox2::Mat4& getAbsoluteTransformation() const override { return transformation; }
    void setExternCameraTrans(mox2::Mat4 m) override { extern_ = m; }
    mox2::Mat4 transformation;
    mox2::Mat4 extern_;
};

TEST_F(Spawning, AtTheCameraASoldierTakesTheCamerasPlaceAndHeading)
{
    CameraThing camera;
    camera.position = Vec3(5.0f, 6.0f, 7.0f);
    // Turned a quarter about the up axis: forward is +x.
    camera.transformation.setRow(0, Vec3(0.0f, 0.0f, -1.0f));
    camera.transformation.setRow(1, Vec3(0.0f, 1.0f, 0.0f));
    camera.transformation.setRow(2, Vec3(1.0f, 0.0f, 0.0f));
    camera.transformation.setPosition(camera.position);
    Thing holder("holder", nullptr, true);
    holder.cameras = {&camera};
    qz::QZPlayer* local = players.add(5);
    // Entering the holder is what gives this player the camera, as the next check confirms.
    holder.enter(local, false);
    ASSERT_EQ(local->getCamera(), &camera);
    // The camera used is that of the local player 5, though the one who spawns is player 1.
    mox2::world::playerManager->setLocalHumanPlayer(local);
    groups.settings->m_spawnRotation = Vec3(10.0f, 20.0f, 30.0f);
    // The point and the template's rotation are decoys: the soldier must end at the camera's x of
    // 5, not the point's 10, and turned 90 degrees as the camera is.
    point = groups.addPoint(4, Vec3(10.0f, 20.0f, 30.0f));
    server.setSpawnAtCameraPosition(true);

    Thing soldier("soldier", sharedTemplate(mox2::world::CID_QZSoldierTemplate, kSoldierTemplate), true);
    Thing kit("kit");
    server.toCreate = {&soldier, &kit};
    EXPECT_TRUE(server.spawnPlayer(player));
    ASSERT_EQ(server.rotations.size(), 2u);
    for (const Vec3& rotation : server.rotations) {
        EXPECT_NEAR(rotation.x, 90.0f, 1e-3f);
        EXPECT_NEAR(rotation.y, 0.0f, 1e-3f);
        EXPECT_NEAR(rotation.z, 0.0f, 1e-3f);
    }
    EXPECT_EQ(soldier.position.x, 5.0f);

    // The local player is a global setting, so it is cleared before later tests can see it.
    mox2::world::playerManager->setLocalHumanPlayer(nullptr);
    local->setVehicle(nullptr, -1);
    player->setVehicle(nullptr, -1);
}

// Puts the player on foot in a soldier, next to a jeep with two seats that are objects of their
// own. Tests drive the server through pressed inputs or direct entry and read the result from the
// player's vehicle and the recorded messages.
class Triggers : public ::testing::Test {
protected:
    void SetUp() override
    {
        drivertest::startEngineOnce();
        server.init();
        server.setStatus(1);
        player = players.add(2);
        player->setTeam(1);
        player->setDefaultCamera(&freeCamera);
        // On foot in its soldier.
        soldier.enter(player, false);
        player->setDefaultVehicle(&soldier);
        player->setIsAlive(true);
        // Drops whatever entering the soldier sent, so tests see the messages they cause
        // themselves.
        soldier.messages.clear();
        vehicle.adopt(driver);
        vehicle.adopt(gunner);
        // Seats count from 0, the menu selects from 1: select 2 asks for seat 1, the gunner.
        vehicle.seats = {{0, &driver}, {1, &gunner}};
        driver.pcoId = 0;
        gunner.pcoId = 1;
    }

    RecordingServer server;
    Players players;
    qz::QZPlayer* player = nullptr;
    Thing freeCamera{"camera", nullptr, true};
    Thing soldier{"soldier", sharedTemplate(mox2::world::CID_QZSoldierTemplate, "TriggerSoldier"), true};
    Thing vehicle{"jeep", sharedTemplate(mox2::world::CID_PlayerControlObjectTemplate, "TriggerJeep"), true};
    Thing driver{"driver", sharedTemplate(mox2::world::CID_PlayerControlObjectTemplate, "TriggerJeep"), true};
    Thing gunner{"gunner", sharedTemplate(mox2::world::CID_PlayerControlObjectTemplate, "TriggerJeep"), true};
};

TEST_F(Triggers, UseEntersAndLeavesAtMostOncePerSecond)
{
    gametest::EntryPoints entries;
    entries.found = &driver;
    driver.attachNetworkable(); // only an entry into a replicated seat counts
    server.setWorldTime(10.0f);
    server.checkPlayerTriggers(player, pressed({mox2::io::PIUse}));
    EXPECT_EQ(player->getVehicle(), &driver);
    EXPECT_EQ(entries.radii, (std::vector<float>{3.0f}));
    EXPECT_EQ(server.events, (std::vector<std::string>{"setVehicle"}));

    // 0.9 after the entry the press is ignored. At 11.0, exactly one second after it, the press
    // counts again, so the limit includes its own boundary.
    server.setWorldTime(10.9f);
    server.checkPlayerTriggers(player, pressed({mox2::io::PIUse}));
    EXPECT_EQ(player->getVehicle(), &driver);

    server.setWorldTime(11.0f);
    server.checkPlayerTriggers(player, pressed({mox2::io::PIUse}));
    // Leaving a vehicle puts the player back into the default vehicle, the soldier.
    EXPECT_EQ(player->getVehicle(), &soldier);
    EXPECT_EQ(server.events, (std::vector<std::string>{"setVehicle", "exit"}));

    // A vehicle of the other team stays shut.
    vehicle.team = 2;
    // Two seconds after the last change the time limit no longer applies, so the team is what
    // refuses. It was set on the jeep, not on the seat that is found, so the check must look at
    // the vehicle the seat belongs to.
    server.setWorldTime(13.0f);
    server.checkPlayerTriggers(player, pressed({mox2::io::PIUse}));
    EXPECT_EQ(player->getVehicle(), &soldier);
}

// Notes the seats asked of bots besides the notices.
struct SeatRequests : qz::ai::test::NoticeBotManager {
    void playerRequestPlayerControlObject(mox2::world::IPlayer* requester, mox2::world::IPlayer* bot) override
    {
        notices.push_back("request " + std::to_string(requester->getId()) + " of " + std::to_string(bot->getId()));
    }
};

TEST_F(Triggers, OnAnAiLevelABotsVehicleChangesAndAHumansSeatRequestsReachTheBotManager)
{
    SeatRequests bots;
    driver.attachNetworkable();
    gunner.attachNetworkable();
    server.setIsAiLevel(true);
    player->setIsAIPlayer(true);
    server.setWorldTime(10.0f);
    EXPECT_TRUE(server.enterVehicle(player, &driver, false, false));
    EXPECT_TRUE(server.exitVehicle(player, false));
    // Entering, leaving the seat, the seat's notice, the vehicle left (no AI
    // object here).
    EXPECT_EQ(bots.notices,
              (std::vector<std::string>{"vehicle 2 none", "vehicle 2 none", "vehicle 2 none", "vehicle 2 none"}));

    // A human asks for the seat the bot holds.
    bots.notices.clear();
    EXPECT_TRUE(server.enterVehicle(player, &gunner, false, false));
    // A second player on the same team, so the jeep lets him in beside the bot.
    qz::QZPlayer* human = players.add(5);
    human->setTeam(1);
    human->setDefaultVehicle(&soldier);
    human->setIsAlive(true);
    EXPECT_TRUE(server.enterVehicle(human, &driver, false, false));
    // The entry above may have been noticed too; clearing leaves just what the seat request
    // causes.
    bots.notices.clear();
    server.checkPlayerTriggers(human, pressed({mox2::io::PIMenuSelect2}));
    EXPECT_EQ(bots.notices, std::vector<std::string>{"request 5 of 2"});
    // The seat stays with the bot: the request is passed on and the human remains where he sat.
    EXPECT_EQ(human->getVehicle(), &driver);
}

// The manager knows the bot of player 2.
struct KnownBot : qz::ai::test::NoticeBotManager {
    qz::ai::Bot* getBotFromPlayerId(int id) const override
    {
        // Player 2 is the one the fixture makes. The cast is needed because this method is const
        // yet must hand out a bot that can be changed.
        return id == 2 ? const_cast<qz::ai::test::BotStub*>(&bot) : nullptr;
    }
    qz::ai::test::BotStub bot;
};

TEST_F(Triggers, ABotLeavingItsVehicleDropsItsHelicopterAnalysers)
{
    KnownBot bots;
    driver.attachNetworkable();
    server.setIsAiLevel(true);
    player->setIsAIPlayer(true);
    server.setWorldTime(10.0f);
    ASSERT_TRUE(server.enterVehicle(player, &driver, false, false));
    // These two calls leave one analyser of each kind for the bot. They sit in a global object
    // under the bot's address, so entries that survived the exit would outlive the bot itself.
    qz::ai::g_heli_Analysis.targetAnalyser(&bots.bot)->forcedDescent = true;
    qz::ai::g_heli_Analysis.motionAnalyser(&bots.bot);
    EXPECT_TRUE(server.exitVehicle(player, false));
    EXPECT_EQ(qz::ai::g_heli_Analysis.findTargetAnalyser(&bots.bot), nullptr);
    EXPECT_FALSE(qz::ai::g_heli_Analysis.hasMotionAnalyser(&bots.bot));
}

TEST_F(Triggers, MenuSelectsSwitchSeatsInAVehicleAndSendMessagesOnFoot)
{
    server.checkPlayerTriggers(player, pressed({mox2::io::PIMenuSelect2, mox2::io::PIFire}));
    // Message 6 comes from fire and 11 from the second menu select. Fire is sent first although it
    // was listed last, so the order follows the server and not the input.
    EXPECT_EQ(soldier.messages, (std::vector<int>{6, 11}));
    EXPECT_TRUE(player->getFireHeld());

    // Entry into a seat that is not replicated need not report success, so being in the seat is
    // accepted as well.
    ASSERT_TRUE(server.enterVehicle(player, &driver, false, false) || player->getVehicle() == &driver);
    struct Case {
        std::vector<int> allowed;
        mox2::world::IPlayer* gunnerOccupant;
        bool moves;
    };
    // Allowed seats are numbered from 0, and an empty list allows the move. Select 2 means seat 1:
    // it is in {1, 2}, so the player moves, but not in {2}, so he stays. In the last row the seat
    // is merely occupied, which also stops him.
    const Case cases[] = {{{}, nullptr, true}, {{1, 2}, nullptr, true}, {{2}, nullptr, false}, {{}, player, false}};
    for (const Case& c : cases) {
        server.enterVehicle(player, &driver, false, false);
        driver.allowedSeats = c.allowed;
        // Set after the player is back in the driver's seat, since leaving the gunner's seat could
        // otherwise change the occupant this row wants.
        gunner.occupant = c.gunnerOccupant;
        server.checkPlayerTriggers(player, pressed({mox2::io::PIMenuSelect2}));
        EXPECT_EQ(player->getVehicle(), c.moves ? &gunner : &driver) << c.allowed.size();
        gunner.occupant = nullptr;
    }

    // With the seventh menu select held a vehicle gets the message instead.
    server.enterVehicle(player, &driver, false, false);
    driver.allowedSeats.clear();
    driver.messages.clear();
    server.checkPlayerTriggers(player, pressed({mox2::io::PIMenuSelect2, mox2::io::PIUnnamed20}));
    EXPECT_EQ(player->getVehicle(), &driver);
    EXPECT_EQ(driver.messages, (std::vector<int>{11}));
}

// A camera that accepts only some view modes and records what it is asked.
class PickyCamera : public playertest::FakeCamera {
public:
    bool setViewMode(mox2::world::CameraViewMode mode, mox2::world::IObject* target, bool hud) override
    {
        // Noted before the mode is judged, so refused attempts count too. The number of tries is
        // then the number of steps the toggle took.
        tried.push_back(mode);
        if (!accepted.count(mode))
            return false;
        return FakeCamera::setViewMode(mode, target, hud);
    }
    std::set<int> accepted;
    std::vector<int> tried;
};

TEST(ViewModes, ToggleWrapsAndGivesUpAfterTwentySteps)
{
    struct Case {
        int from;
        bool forward;
        std::set<int> accepted;
        int to;
        std::size_t tries;
    };
    // Going back does not mirror going forward: from 0 the first try is 18, and from 3 it is 17,
    // then 16. When no mode is accepted, twenty tries are made and the camera keeps the mode it
    // had.
    const Case cases[] = {
        {18, true, {19}, 19, 1},   {19, true, {0}, 0, 1},        {0, false, {18}, 18, 1},
        {3, false, {17}, 17, 1},   {3, false, {16}, 16, 2},      {12, true, {14}, 14, 2},
        {5, true, {}, 5, 20},      {1, false, {}, 1, 20},
    };
    for (const Case& c : cases) {
        PickyCamera camera;
        camera.viewMode = c.from;
        camera.accepted = c.accepted;
        mox2::world::toggleViewMode(&camera, c.forward);
        EXPECT_EQ(camera.viewMode, c.to) << c.from << (c.forward ? " forward" : " back");
        EXPECT_EQ(camera.tried.size(), c.tries) << c.from;
    }
}

TEST_F(Triggers, CameraInputsNeedExternalViews)
{
    PickyCamera camera;
    camera.accepted = {3, 4, 12, 13, 14};
    soldier.cameras = {&camera};
    // The camera is handed over on entry, and the fixture entered the soldier before it had one,
    // so the player gets out and in again.
    player->setVehicle(nullptr, -1);
    soldier.enter(player, false);
    ASSERT_EQ(player->getCamera(), &camera);

    server.checkPlayerTriggers(player, pressed({mox2::io::PICameraMode3}));
    EXPECT_EQ(camera.viewMode, 13);
    server.checkPlayerTriggers(player, pressed({mox2::io::PICameraMode1}));
    EXPECT_EQ(camera.viewMode, 3);
    // The toggle steps on from the mode just chosen: 3 forward is 4, which the camera accepts at
    // once.
    server.checkPlayerTriggers(player, pressed({mox2::io::PIToggleCameraMode}));
    EXPECT_EQ(camera.viewMode, 4);

    server.setExternalViews(false);
    // With external views off the press must change nothing, so the mode is still the 4 left by
    // the toggle.
    server.checkPlayerTriggers(player, pressed({mox2::io::PICameraMode2}));
    EXPECT_EQ(camera.viewMode, 4);
}

// A camera that remembers the outside transformation it is given.
class ScoutViewCamera : public PickyCamera {
public:
    void setExternCameraTrans(mox2::Mat4 m) override { outside = m; }
    mox2::Mat4 outside;
};

// Networked objects by id, standing in for the network manager.
class NetworkedObjects : public mox2::io::NetworkManager {
public:
    NetworkedObjects() : m_saved(mox2::io::networkManager) { mox2::io::networkManager = this; }
    ~NetworkedObjects() override { mox2::io::networkManager = m_saved; }
    mox2::world::IObject* getObject(std::uint16_t id) override
    {
        // Found without inserting, so an unknown id gives null and stays unknown.
        const auto found = objects.find(id);
        return found == objects.end() ? nullptr : found->second;
    }
    std::map<std::uint16_t, mox2::world::IObject*> objects;

private:
    mox2::io::NetworkManager* m_saved;
};

// Objects of the grid by id, standing in for the object manager.
class GridObjects : public mox2::world::ObjectManager {
public:
    // While this is in place, the global leads to a manager of its own, so objects known to the
    // former one are not found through it.
    GridObjects() : m_saved(mox2::world::objectManager) { mox2::world::objectManager = this; }
    ~GridObjects() override { mox2::world::objectManager = m_saved; }
    mox2::world::IObject* getObjectFromGrid(unsigned int id) override
    {
        const auto found = objects.find(id);
        return found == objects.end() ? nullptr : found->second;
    }
    std::map<unsigned int, mox2::world::IObject*> objects;

private:
    mox2::world::IObjectManager* m_saved;
};

class ScoutCameras : public Triggers {
protected:
    void SetUp() override
    {
        Triggers::SetUp();
        // Mode 3 is the ordinary view the player starts with and 17 the one the scout camera
        // shows. Any other mode the server tried would be refused and leave its trace in tried.
        camera.accepted = {3, 17};
        camera.viewMode = 3;
        gun.cameras = {&camera};
        // The player moves from the soldier to the gun, because the gun is what carries the camera
        // and the artillery position.
        player->setVehicle(nullptr, -1);
        gun.enter(player, false);
        view.setFieldOfView(1.2f);
        player->setRenderView(&view);
        // The scout has two ids: 4321 in the grid and 7 on the network. The two ways of opening
        // its view use one each.
        scout.m_id = 4321;
        mox2::Mat4 placed;
        placed.setPosition(Vec3(100.0f, 50.0f, -20.0f));
        scout.transform = placed;
        network.objects[7] = &scout;
    }
    void TearDown() override
    {
        // The view and the gun belong to this fixture and are destroyed before the players of the
        // base, so the player lets go of them here.
        player->setRenderView(nullptr);
        player->setVehicle(nullptr, -1);
    }

    class Scout : public Thing {
    public:
        Scout() : Thing("scout") {}
        const mox2::Mat4& getAbsoluteTransformation() const override { return transform; }
        mox2::Mat4 transform;
    };

    ScoutViewCamera camera;
    Thing gun{"gun", sharedTemplate(mox2::world::CID_PlayerControlObjectTemplate, "ScoutGun"), true};
    Scout scout;
    NetworkedObjects network;
    mox2::rend::RenderView view;
};

TEST_F(ScoutCameras, APlayerInAnArtilleryPositionLooksThroughTheNetworkedCamera)
{
    // Not an artillery position, an unknown player, an unknown object: nothing.
    server.toggleScoutCamera(std::uint16_t{7}, std::uint8_t{2});
    // The call before had a known object and player and failed just for want of an artillery
    // position. With that given, the next two calls each get one id wrong.
    gun.artPos = 1;
    server.toggleScoutCamera(std::uint16_t{7}, std::uint8_t{3});
    server.toggleScoutCamera(std::uint16_t{8}, std::uint8_t{2});
    // A refused request does not even ask the camera for a mode.
    EXPECT_TRUE(camera.tried.empty());
    EXPECT_EQ(camera.viewMode, 3);

    server.toggleScoutCamera(std::uint16_t{7}, std::uint8_t{2});
    EXPECT_EQ(camera.viewMode, 17);
    EXPECT_EQ(camera.outside.getPosition(), Vec3(100.0f, 50.0f, -20.0f));
    // Asked again while it shows, the saved view is kept.
    server.toggleScoutCamera(std::uint16_t{7}, std::uint8_t{2});
    EXPECT_EQ(camera.viewMode, 17);
}

TEST_F(ScoutCameras, TheLocalPlayersCameraIsRestoredWhenTheScoutGoes)
{
    gun.artPos = 1;
    mox2::world::playerManager->setLocalHumanPlayer(player);
    GridObjects grid;
    grid.objects[4321] = &scout;
    // The call goes through the interface, with one argument: a grid id, acting on the local
    // player's camera instead of a named player's.
    qz::IGame& game = server;
    game.toggleScoutCamera(4321);
    EXPECT_EQ(camera.viewMode, 17);
    EXPECT_EQ(camera.outside.getPosition(), Vec3(100.0f, 50.0f, -20.0f));
    view.setFieldOfView(0.4f); // zoomed through the scout camera

    // The client's scout camera went away: mode, field of view and the
    // outside transformation come back.
    server.toggleScoutCamera(std::uint16_t{9}, std::uint8_t{2});
    // Nothing is networked under 9. With no scout view open such an id does nothing, but here it
    // closes the one opened through the grid, so both ways in share the saved view.
    EXPECT_EQ(camera.viewMode, 3);
    EXPECT_FLOAT_EQ(view.getFieldOfView(), 1.2f);
    EXPECT_EQ(camera.outside.getPosition(), Vec3());
    // Closed once: a second close leaves the view alone.
    camera.viewMode = 4;
    // The mode was moved to 4 by hand, and -1 names no object. Had the saved view not been dropped
    // at the first close, this would put the mode back to 3.
    game.toggleScoutCamera(-1);
    EXPECT_EQ(camera.viewMode, 4);

    mox2::world::playerManager->setLocalHumanPlayer(nullptr);
}

// A spawner with a use button.
class Spawner : public Thing, public qz::IGameObjectSpawner {
public:
    Spawner(std::uint32_t id, Vec3 at, float radius) : Thing("spawner"), m_radius(radius)
    {
        // Id and position are members of the base, so they are assigned here and cannot stand in
        // the initializer list.
        m_id = id;
        position = at;
    }
    float getUseButtonRadius() override { return m_radius; }
    void setUseRequested(bool on) override { used = on; }
    bool used = false;

private:
    float m_radius;
};

TEST(ObjectSpawners, UseReachesSpawnersWhoseRadiusExceedsTheSquaredDistance)
{
    drivertest::startEngineOnce();
    RecordingServer server;
    // At 3 m the squared distance is 9: a radius of 10 reaches, 9 and 5 do not.
    Spawner near(9101, Vec3(3.0f, 0.0f, 0.0f), 10.0f);
    Spawner edge(9102, Vec3(0.0f, 3.0f, 0.0f), 9.0f);
    Spawner far(9103, Vec3(0.0f, 0.0f, 3.0f), 5.0f);
    // The server has to pass over an object that offers no spawner interface without stopping at
    // it.
    Thing plain("plain"); // in the map without a use button
    plain.m_id = 9104;
    for (mox2::world::IObject* each : std::initializer_list<mox2::world::IObject*>{&near, &edge, &far, &plain})
        mox2::world::objectManager->addObjectSpawner(each);
    server.useObjectSpawner(Vec3());
    EXPECT_TRUE(near.used);
    EXPECT_FALSE(edge.used);
    EXPECT_FALSE(far.used);
    // The object manager outlives these local objects, so each is taken out again before it goes
    // out of scope.
    for (mox2::world::IObject* each : std::initializer_list<mox2::world::IObject*>{&near, &edge, &far, &plain})
        mox2::world::objectManager->removeObjectSpawner(each);
}

} // namespace
