// A round in one process: the real server game with real soldiers, kits,
// hand fire arms, projectiles, armour, a vehicle spawner and a neutral
// control point made in code. Players of both teams spawn with their kits,
// one shoots the other dead, the vehicle comes at round start, the use key
// enters and leaves it, and a lone soldier captures the point.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>

#include <unistd.h>

#include "DriverTestSupport.h"
#include "FiringSupport.h"
#include "GameServerWorldDoubles.h"
#include "engine/world/cameras/FreeCamera.h"
#include "engine/world/faces/IObjectManager.h"
#include "engine/world/objects/SimpleObject.h"
#include "engine/world/objects/ObjectManager.h"
#include "engine/world/objects/ObjectServices.h"
#include "io/module/IoModule.h"
#include "net/events/PlayerEvents.h"
#include "net/replication/NetworkManager.h"
#include "game/QZMainNewRend/server/EventLogger.h"
#include "game/objects/items/Kit.h"
#include "game/objects/rounds/ControlPoint.h"
#include "game/objects/rounds/Flag.h"
#include "game/objects/rounds/ObjectSpawner.h"
#include "game/objects/services/IEventLog.h"
#include "game/objects/soldier/QZSoldier.h"
#include "game/objects/soldier/QZSoldierTemplate.h"
#include "game/objects/vehicles/PlayerControlObject.h"
#include "game/objects/weapons/HandFireArms.h"

using namespace vorn;
using namespace vorn::mox2::world;
using mox2::Vec3;
using gametest::namedTemplate;

namespace {

// A file that can't be opened yields an empty string rather than an error, so a missing log shows
// up as searches that find nothing.
std::string readAll(const std::string& path)
{
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The real server game; only the score messages it sends are noted.
class RoundServer : public gametest::TestGameServer {
public:
    using vorn::qz::GameServer::m_eventLogger;
    // Notes the two event types the tests check, then passes each event on to the real server, so
    // the override watches the traffic without changing it. The derived type is found by
    // dynamic_cast; other events are only forwarded.
    void sendGameEventToAll(const vorn::qz::StreamableEvent& event, bool all) override
    {
        if (auto* score = dynamic_cast<const vorn::qz::ScoreMsgEvent*>(&event))
            scores.push_back({score->m_kind, score->m_playerId});
        if (auto* holder = dynamic_cast<const vorn::qz::FlagHolderEvent*>(&event))
            flagHolders.push_back({holder->m_holdsFlag, holder->m_playerId});
        vorn::qz::GameServer::sendGameEventToAll(event, all);
    }
    // Sets the server's clock directly, so a test can choose the time between two key presses
    // without running server frames.
    void setWorldTime(float seconds) { m_worldTime = seconds; }
    // Pairs of message kind and player id, in the order sent. The tests look for kind 7 at a
    // spawn, 3 for the killer and 0 at a capture, and clear the list before a phase to see that
    // phase's messages alone.
    std::vector<std::pair<int, int>> scores;
    std::vector<std::pair<bool, int>> flagHolders; // what every client is told of flag carriers
};

// A flag base that only keeps the at-home state.
struct FieldBase : IFlagHome {
    bool isFlagAtHome() const override { return atHome; }
    void setFlagAtHome(bool home) override { atHome = home; }
    // Coming home is just this bool turning true. A test that sets it false first can therefore
    // tell when the flag's timer has sent it back.
    void reSpawnFlag() override { atHome = true; }
    bool atHome = true;
};

// Builds a fresh input for one press: the key is both marked as enabled and given the value 1, and
// no state carries over from an earlier press.
mox2::io::PlayerInput useKey()
{
    mox2::io::PlayerInput use;
    use.setEnabled(mox2::io::PIUse, true);
    use.setInput(mox2::io::PIUse, 1.0f);
    return use;
}

// Swaps the test's own server, network manager and event log into the engine's globals for the
// length of one test. TearDown puts the old pointers back before the members they pointed to are
// destroyed.
class RoundEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        drivertest::startEngineOnce();
        previousGame = qz::game;
        // Fire arms pool their projectiles as networked objects.
        previousNetwork = mox2::io::networkManager;
        mox2::io::networkManager = &network;
        // The server is initialised with the test's network manager already in place, and becomes
        // the global game only afterwards.
        server.init();
        qz::game = &server;
        // The grid covers -1024 to 1024 on both axes, which holds every position used here; the
        // farthest spawn point lies at x = 200.
        objectManager->initGrid(mox2::Vec2(-1024.0f, -1024.0f), mox2::Vec2(1024.0f, 1024.0f), 0, Vec3());
        // Each test of the fixture runs in a process of its own, often at once.
        path = ::testing::TempDir() + "round-end-to-end-" + std::to_string(::getpid()) + ".xml";
        std::remove(path.c_str());
        // A fatal failure here skips the test body, but gtest still runs TearDown, so the swapped
        // globals are restored either way.
        ASSERT_TRUE(log.openFile(path));
        server.m_eventLogger = &log;
        qz::setEventLog(&log);
    }
    // The order matters: the log is detached from both places that point to it before it closes,
    // and the objects are destroyed while the server and the network manager are still installed.
    // The globals go back last.
    void TearDown() override
    {
        qz::setEventLog(nullptr);
        server.m_eventLogger = nullptr;
        log.closeFile();
        std::remove(path.c_str());
        for (IObject* o : made)
            o->immediateDestroy();
        server.close();
        network.clear();
        mox2::io::networkManager = previousNetwork;
        qz::game = previousGame;
    }
    // Creates, initialises and places an object, then lists it in made, so that frames() updates
    // it and TearDown destroys it. The cast to O is unchecked: the caller must name a class that
    // the template really creates.
    template <class O>
    O* make(const IObjectTemplate* t, const Vec3& position)
    {
        IObject* o = t->createObject();
        o->init();
        o->setAbsolutePosition(position);
        made.push_back(o);
        return static_cast<O*>(o);
    }
    // Closes the log before reading it, so call this after the last event the test wants to see.
    // TearDown's later closeFile() is then the second one on the same log.
    std::string logged()
    {
        log.closeFile();
        std::string text = readAll(path);
        return text;
    }
    // Steps the objects from make() at 30 frames a second; 0.5 s is about 15 steps, give or take
    // one from float rounding. Objects created any other way, such as the control point or the
    // soldiers, are not updated here, and neither is the server's own game logic.
    void frames(float seconds)
    {
        const float dt = 1.0f / 30.0f;
        for (float t = 0.0f; t < seconds; t += dt) {
            for (IObject* o : made)
                o->handleUpdate(dt, 0);
            objectManager->updateObjectsInGrid(); // as every frame does
        }
    }

    qz::IGame* previousGame = nullptr;
    gametest::Materials materials; // every hit does 1 point
    mox2::io::NetworkManager network;
    mox2::io::NetworkManager* previousNetwork = nullptr;
    RoundServer server;
    gametest::Players players;
    gametest::SpawnGroups groups;
    qz::EventLogger log{false};
    std::string path;
    std::vector<IObject*> made;
};

// The phases build on each other: player 1's soldier shoots player 2, is then moved into the
// point, and last to the jeep. The log is read once at the end and covers them all.
TEST_F(RoundEndToEnd, PlayersSpawnKillDriveAndCaptureTheNeutralPoint)
{
    // Soldiers and kits of both teams.
    auto* soldierT = namedTemplate<QZSoldierTemplate>("E2ESoldier");
    soldierT->setItemContainerType(2);
    // Without armour the target would have no IArmor component to query and set hit points on
    // further down.
    soldierT->setHasArmor(true);
    // The info is created only if the manager doesn't know the name yet, so repeating the test in
    // one process doesn't create it twice.
    if (!mox2::io::networkableInfoManager->getInfo("E2EShellInfo"))
        mox2::io::networkableInfoManager->createNewInfo("E2EShellInfo");
    firingtest::makeShellTemplate("E2EShell", "E2EShellInfo", 3.0f);
    auto* rifleT = namedTemplate<HandFireArmsTemplate>("E2ERifle");
    // The same index is used later to fetch the rifle from the soldier with getItem(3) and to
    // select it with enableItem(3).
    rifleT->setItemIndex(3);
    rifleT->projectileTemplate = "E2EShell";
    rifleT->velocity = 100.0f;
    rifleT->createObject()->release(); // the template's first object pre-caches it
    auto* kitT = namedTemplate<KitTemplate>("E2EKit");
    // The guard keeps a kit template that already has its rifle from getting a second one; the
    // jeep and its door below are handled alike.
    if (kitT->getNoTemplates() == 0)
        kitT->addTemplate(rifleT->getName());
    for (int team : {1, 2}) {
        server.setTeamSkin(team, 1, soldierT->getName());
        server.setKit(team, 0, kitT->getName());
        // Team 1 spawns at x = 100 and team 2 at x = 200, both far from the point at the origin,
        // so nobody stands in it until the test moves a soldier there.
        groups.addPoint(team, Vec3(100.0f * static_cast<float>(team), 1.0f, 0.0f));
        groups.group(team).m_team = team;
    }

    // A jeep spawner and a neutral point at the centre.
    auto* door = namedTemplate<EntryPointTemplate>("E2EDoor");
    auto* jeepT = namedTemplate<PlayerControlObjectTemplate>("E2EJeep");
    if (jeepT->getNoTemplates() == 0)
        jeepT->addTemplate(door->getName());
    jeepT->setHasCollisionPhysics(true); // the spawner finds its vehicle in the grid
    jeepT->setSoldierExitLocation(Vec3(0.0f, 0.0f, 3.0f), Vec3(0.0f, 0.0f, 0.0f));
    auto* spawnerT = namedTemplate<ObjectSpawnerTemplate>("E2EJeepSpawner");
    spawnerT->setObjectTemplate(1, jeepT->getName());
    // With no delay at the start, the half second of frames after the restart is enough for the
    // jeep to appear.
    spawnerT->setSpawnDelayAtStart(0.0f);
    auto* spawner = make<ObjectSpawner>(spawnerT, Vec3(0.0f, 1.0f, 2.0f));
    spawner->setStartTeam(1);

    // Built by hand instead of through make(), so frames() leaves it alone and its meter is still
    // untouched when the capture is timed. The test must therefore register, unregister and
    // release it itself.
    auto* pointT = new ControlPointTemplate();
    pointT->setTeam(0);
    pointT->setAreaValueTeam1(200);
    auto* point = new ControlPoint(pointT);
    point->setAbsolutePosition(Vec3(0.0f, 1.0f, 0.0f));
    objectManager->addControlPoint(point);

    // Round start.
    server.restartMap();
    server.setGameStatus(static_cast<qz::GameStatus>(qz::kStatusPlaying));
    // Runs the spawner, the one object in made, so that the jeep exists before the players come
    // in.
    frames(0.5f);

    qz::QZPlayer* one = players.add(1);
    qz::QZPlayer* two = players.add(2);
    // Each player's id doubles as his team and spawn group: player 1 spawns for team 1 at group 1,
    // player 2 for team 2 at group 2.
    for (qz::QZPlayer* p : {one, two}) {
        p->setName("p" + std::to_string(p->getId()));
        p->setTeam(p->getId());
        p->setSpawnGroup(p->getId());
        // Cleared for each player, so that front() below is the first message of his own spawn and
        // not one left from the player before.
        server.scores.clear();
        const bool kit = server.spawnPlayer(p);
        ASSERT_TRUE(p->isAlive()) << p->getId() << " group " << p->getSpawnGroup() << " tickets " << server.getNumberOfTickets(p->getTeam()) << " mode " << int(server.getGamePlayMode());
        ASSERT_TRUE(kit) << p->getId();
        EXPECT_TRUE(p->isAlive());
        EXPECT_NE(dynamic_cast<QZSoldier*>(p->getVehicle()), nullptr);
        EXPECT_EQ(server.scores.front(), (std::pair<int, int>{7, p->getId()}));
    }

    auto* soldier = static_cast<QZSoldier*>(one->getVehicle());
    auto* target = static_cast<QZSoldier*>(two->getVehicle());

    // Player 1 fires until player 2 dies.
    auto* rifle = dynamic_cast<FireArms*>(soldier->getItem(3));
    ASSERT_NE(rifle, nullptr) << "from the kit";
    IArmor* targetArmor = static_cast<IArmor*>(target->queryComponent(IID_IArmor, IID_IArmor));
    ASSERT_NE(targetArmor, nullptr);
    // At the fixture's 1 point a hit, 5 hit points make the kill take more than one shot and still
    // fit well within the loop's limit of 20.
    targetArmor->setMaxHitPoints(5.0f);
    targetArmor->setHitPoints(5.0f);
    soldier->enableItem(3);
    rifle->handleMessage(static_cast<TemplateMessage>(23), one); // drawn: ready to fire
    server.scores.clear();
    int shots = 0;
    // The limit turns a target that won't die into a failed check instead of an endless loop.
    for (; shots < 20 && two->isAlive(); ++shots) {
        rifle->setAbsolutePosition(target->getAbsolutePosition() + Vec3(0.0f, 0.0f, -2.0f));
        rifle->handleMessage(static_cast<TemplateMessage>(6), one);
        // An index of -1 gives 0 here and fails, so the cast to an unsigned type below never sees
        // a negative index.
        ASSERT_GT(rifle->lastPoolIndex() + 1, 0);
        ASSERT_LT(static_cast<std::size_t>(rifle->lastPoolIndex()), rifle->projectilePool().size());
        IObject* shot = rifle->projectilePool()[static_cast<std::size_t>(rifle->lastPoolIndex())];
        ASSERT_TRUE(firingtest::shotState(shot).active) << shots;
        // The hit is handed to the server directly instead of letting the projectile fly, so the
        // outcome doesn't depend on flight or collision detection.
        server.handleCollisionForProjectile(shot, target, Vec3(0.0f, 0.0f, 100.0f), Vec3(0.0f, 0.0f, -1.0f),
                                            Vec3(), 8, 3);
        rifle->handleUpdate(0.5f, 0); // past the fire interval
    }
    EXPECT_FALSE(two->isAlive());
    EXPECT_GT(shots, 1) << "the armour took several hits";
    // The kill message names the killer, player 1, not the victim. The list was cleared before the
    // first shot, so it can't come from the spawns.
    EXPECT_NE(std::find(server.scores.begin(), server.scores.end(), std::pair<int, int>{3, 1}), server.scores.end());

    // Player 1 alone in the point: the meter crosses 4 after 4 s.
    soldier->setAbsolutePosition(Vec3(3.0f, 1.0f, 0.0f));
    server.scores.clear();
    const float dt = 1.0f / 30.0f;
    int frame = 0;
    // Only the point is updated, one step per count, so frame is the number of updates the capture
    // took. 4 s is about 120 of them; the limit of 200, some 6.7 s, ends the loop if the point is
    // never taken.
    for (; frame < 200 && point->getTeam() != 1; ++frame)
        point->handleUpdate(dt, 0);
    EXPECT_EQ(point->getTeam(), 1);
    EXPECT_NEAR(static_cast<float>(frame) * dt, 4.0f, 2.0f * dt);
    EXPECT_TRUE(point->isHeld());
    EXPECT_EQ(point->getAreaValueTeam1(), 200);
    // The whole list is compared, so a second capture message or any other score sent during these
    // frames would fail as well.
    EXPECT_EQ(server.scores, (std::vector<std::pair<int, int>>{{0, 1}})) << "capture told to all";

    // The jeep came at round start; the use key enters it and leaves it 1 s later.
    ASSERT_NE(spawner->getLastSpawned(), -1);
    // The grid is refreshed before the jeep is looked up in it by id, and again below once its
    // entry point is linked.
    objectManager->updateObjectsInGrid();
    auto* jeep = dynamic_cast<PlayerControlObject*>(objectManager->getObjectFromGrid(
        static_cast<unsigned int>(spawner->getLastSpawned())));
    ASSERT_NE(jeep, nullptr);
    jeep->getChild()->updateFlags(0x200, 0);
    jeep->getChild()->handleUpdate(0.0f, 3); // links the entry point
    objectManager->updateObjectsInGrid();
    soldier->setAbsolutePosition(jeep->getAbsolutePosition() + Vec3(1.0f, 0.0f, 0.0f));
    // No server frame runs here, so the clock is moved by hand. The same key does both jobs,
    // depending on where the player sits: at 10 s he goes from soldier to jeep, at 11 s from jeep
    // back to soldier.
    server.setWorldTime(10.0f);
    server.checkPlayerTriggers(one, useKey());
    EXPECT_EQ(one->getVehicle(), jeep);
    server.setWorldTime(11.0f);
    server.checkPlayerTriggers(one, useKey());
    EXPECT_EQ(one->getVehicle(), soldier);

    // The point is taken off the manager's list before its release, so the list keeps no pointer
    // to it. Its template is released later, after the point.
    objectManager->removeControlPoint(point);
    point->release();
    // The next round's start clears what the server made.
    server.restartMap();
    objectManager->destroyObjects();
    // The soldiers were part of the world just cleared, so the players must let go of their
    // vehicle pointers.
    for (qz::QZPlayer* p : {one, two})
        p->setVehicle(nullptr, -1);
    pointT->release();
    const std::string text = logged();
    for (const char* event : {"spawnEvent", "pickupKit", "createVehicle", "enterVehicle", "exitVehicle"})
        EXPECT_TRUE(std::regex_search(text, std::regex(event))) << event << "\n" << text;
    // The pattern ties the kill to its victim: the victim_id parameter must follow the score type
    // directly, with only white space between, and hold 2.
    EXPECT_TRUE(std::regex_search(
        text, std::regex("score_type\">Kill</qz:param>\\s*<qz:param type=\"int\" name=\"victim_id\">2<")))
        << text;
    EXPECT_TRUE(std::regex_search(text, std::regex("score_type\">FlagCapture<"))) << text;
}

TEST_F(RoundEndToEnd, ACarrierWhoDiesDropsTheFlagWhereHeDies)
{
    auto* soldierT = namedTemplate<QZSoldierTemplate>("E2EFlagSoldier");
    soldierT->setItemContainerType(2);
    soldierT->setHasArmor(true);
    auto* kitT = namedTemplate<KitTemplate>("E2EFlagKit");
    // Only team 2 gets a skin, a kit and a spawn point, as the carrier is the one player in this
    // test.
    server.setTeamSkin(2, 1, soldierT->getName());
    server.setKit(2, 0, kitT->getName());
    groups.addPoint(2, Vec3(10.0f, 1.0f, 0.0f));
    groups.group(2).m_team = 2;
    server.restartMap();
    server.setGameStatus(static_cast<qz::GameStatus>(qz::kStatusPlaying));

    qz::QZPlayer* carrier = players.add(2);
    carrier->setTeam(2);
    carrier->setSpawnGroup(2);
    ASSERT_TRUE(server.spawnPlayer(carrier));
    auto* soldier = dynamic_cast<QZSoldier*>(carrier->getVehicle());
    ASSERT_NE(soldier, nullptr);

    // Team 1's flag lies in the field beside him: he takes it up.
    auto* flagT = new FlagTemplate();
    flagT->setTeam(1);
    flagT->setRadius(3.0f);
    flagT->setTimeToReSpawn(30.0f);
    auto* flag = static_cast<Flag*>(flagT->createObject());
    flag->init();
    // The base lives on the stack and the flag points to it, so the flag is released before the
    // test returns.
    FieldBase base;
    base.atHome = false;
    flag->setFlagBase(&base);
    // One unit away is well inside the pick-up radius of 3, so a single update of the flag is
    // enough for him to take it.
    flag->setAbsolutePosition(soldier->getAbsolutePosition() + Vec3(1.0f, 0.0f, 0.0f));
    flag->handleUpdate(1.0f / 30.0f, 3);
    ASSERT_EQ(soldier->getItem(kFlagSlot), flag);
    ASSERT_TRUE(carrier->getHasFlag());

    // He runs off with it and is killed there.
    const Vec3 diedAt(40.0f, 1.0f, 25.0f);
    soldier->setAbsolutePosition(diedAt);
    // Taking up the flag may have been announced already; clearing here leaves only what the death
    // sends.
    server.flagHolders.clear();
    server.scores.clear();
    ASSERT_TRUE(server.killPlayer(carrier, false));

    EXPECT_EQ(flag->getOwnerId(), -1);
    EXPECT_FALSE(carrier->getHasFlag());
    EXPECT_EQ(soldier->getItem(kFlagSlot), nullptr);
    EXPECT_EQ(flag->m_parent, nullptr) << "not packed into the dropped kit";
    const Vec3 at = flag->getAbsolutePosition();
    // Only the ground position is compared; the height at which the flag comes to rest is left
    // open.
    EXPECT_NEAR(at.x, diedAt.x, 0.01f);
    EXPECT_NEAR(at.z, diedAt.z, 0.01f);
    EXPECT_EQ(server.flagHolders, (std::vector<std::pair<bool, int>>{{false, carrier->getId()}}))
        << "every client is told he dropped it";
    // Kind 0 is the message the capture of a control point sends in the test above.
    EXPECT_EQ(std::count(server.scores.begin(), server.scores.end(), std::pair<int, int>{0, carrier->getId()}), 0)
        << "a dead carrier scores no capture";

    // It lies in the field: its timer runs from the full time, and it goes home when that is out.
    flag->handleUpdate(1.0f, 3);
    // 30 s less the one second just run gives 29. The next update of 30 s is longer than what is
    // left, so it runs the timer out.
    EXPECT_NEAR(flag->getReSpawnTimer(), 29.0f, 0.05f);
    EXPECT_FALSE(base.atHome);
    flag->handleUpdate(30.0f, 3);
    EXPECT_TRUE(base.atHome);

    flag->release();
    flagT->release();
    objectManager->destroyObjects();
    carrier->setVehicle(nullptr, -1);
}

TEST_F(RoundEndToEnd, ARestartKeepsThePlayersFreeCamerasThoughTheirTemplateIsRemovedAtRestart)
{
    // A world of its own: cameras that other tests left in the shared one
    // are of the same template.
    struct OwnWorld {
        // The initialisers save both global pointers before the constructor body replaces them.
        // The two must change together, since objects reach the manager through
        // Object::mObjectManagerImpl and the rest through objectManager.
        ObjectManager* manager = new ObjectManager();
        IObjectManager* previous = objectManager;
        IObjectManagerForImpl* previousImpl = Object::mObjectManagerImpl;
        OwnWorld()
        {
            objectManager = manager;
            Object::mObjectManagerImpl = manager;
            // The fixture's SetUp laid out the grid of the shared manager; this new one needs its
            // own.
            manager->initGrid(mox2::Vec2(-1024.0f, -1024.0f), mox2::Vec2(1024.0f, 1024.0f), 0, Vec3());
        }
        ~OwnWorld()
        {
            // The globals point to the shared manager again before this one is released, so
            // nothing reaches it through them afterwards, TearDown included.
            objectManager = previous;
            Object::mObjectManagerImpl = previousImpl;
            manager->release();
        }
    } world;
    // What a mod's "ObjectTemplate.removeAtRestart 1" on the cameras' template does.
    IObjectTemplate* cameraT = objectTemplateManager->getTemplate("MultiPlayerFreeCamera");
    if (!cameraT) {
        cameraT = objectTemplateManager->createTemplate(CID_FreeCameraTemplate, "MultiPlayerFreeCamera");
        ASSERT_NE(cameraT, nullptr);
        cameraT->release(); // the template manager holds it
    }
    // The template is shared and outlives this test, so its earlier state is remembered. The guard
    // below clears the flag on leaving, even after a failed assertion, unless it was set
    // beforehand.
    const bool wasMarked = (cameraT->getFlags() & 0x200) != 0;
    cameraT->updateFlags(0x200, 0);
    struct Unmark {
        IObjectTemplate* t;
        bool keep;
        ~Unmark()
        {
            if (!keep)
                t->updateFlags(0, 0x200);
        }
    } unmark{cameraT, wasMarked};
    // A marked object nobody holds still goes.
    auto* crateT = namedTemplate<SimpleObjectTemplate>("E2ERestartCrate");
    crateT->updateFlags(0x200, 0);
    auto* soldierT = namedTemplate<QZSoldierTemplate>("E2ERestartSoldier");
    soldierT->setItemContainerType(2);
    soldierT->setHasArmor(true);
    auto* kitT = namedTemplate<KitTemplate>("E2ERestartKit");
    for (int team : {1, 2}) {
        server.setTeamSkin(team, 1, soldierT->getName());
        server.setKit(team, 0, kitT->getName());
        groups.addPoint(team, Vec3(30.0f * static_cast<float>(team), 1.0f, 0.0f));
        groups.group(team).m_team = team;
    }
    server.restartMap();
    server.setGameStatus(static_cast<qz::GameStatus>(qz::kStatusPlaying));

    // Two players joined, each in his free camera and then spawned.
    std::vector<qz::QZPlayer*> joined;
    std::vector<IObject*> cameras;
    for (int id : {1, 2}) {
        qz::QZPlayer* p = server.createPlayer("p" + std::to_string(id), id, 1, id, Vec3(), Vec3(), false);
        ASSERT_NE(p, nullptr) << id;
        ASSERT_NE(p->getFreeCamera(), nullptr) << id;
        joined.push_back(p);
        cameras.push_back(p->getFreeCamera());
    }
    // Compares pointers without following them, so it can also be asked about an object that has
    // already been freed, as the crate is after each restart.
    const auto registered = [](IObject* o) {
        for (const auto& [id, object] : objectManager->getAllRegisteredObjects())
            if (object == o)
                return true;
        return false;
    };
    // The second round starts from the state the first restart left, with both players sitting in
    // their cameras, which shows that they can spawn and be sent back again.
    for (int round = 1; round <= 2; ++round) {
        // A new crate each round, as the restart destroys the last one. It shows that the restart
        // really removes marked objects, so the cameras' survival means something.
        IObject* crate = crateT->createObject();
        crate->init();
        ASSERT_TRUE(registered(crate));
        for (qz::QZPlayer* p : joined) {
            p->setSpawnGroup(p->getTeam()); // a spawn uses the group up
            ASSERT_TRUE(server.spawnPlayer(p)) << round;
            ASSERT_NE(dynamic_cast<QZSoldier*>(p->getVehicle()), nullptr) << round;
            EXPECT_EQ(p->getSoldierVehicle(), p->getVehicle()) << round;
        }
        // The restart kills, clears the world and frees what it destroyed.
        server.restartMap();
        objectManager->destroyObjects();
        EXPECT_FALSE(registered(crate)) << round;
        for (std::size_t i = 0; i < joined.size(); ++i) {
            qz::QZPlayer* p = joined[i];
            ASSERT_EQ(p->getFreeCamera(), cameras[i]) << round;
            // Must stay ahead of the next check, which calls into the camera: a camera that had
            // been freed stops the test here.
            ASSERT_TRUE(registered(cameras[i])) << round << " the camera he sits in is kept";
            EXPECT_FALSE(cameras[i]->isObjectDestroyed()) << round;
            EXPECT_EQ(p->getVehicle(), cameras[i]) << round;
            EXPECT_EQ(p->getDefaultVehicle(), cameras[i]) << round;
            EXPECT_EQ(p->getSoldierVehicle(), nullptr) << round << " his soldier went";
            EXPECT_FALSE(p->isAlive()) << round;
        }
        server.setGameStatus(static_cast<qz::GameStatus>(qz::kStatusPlaying));
    }

    // They leave as a closed connection does: camera first, then the player.
    for (IObject* camera : cameras)
        server.destroyObject(camera);
    // The cameras are freed first; each player then drops his vehicle pointer, which still named
    // one, before he is destroyed himself.
    objectManager->destroyObjects();
    for (qz::QZPlayer* p : joined) {
        p->setVehicle(nullptr, -1);
        server.destroyPlayer(p);
    }
}

} // namespace
