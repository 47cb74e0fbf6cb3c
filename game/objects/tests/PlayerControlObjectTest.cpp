// Vehicle positions built as object trees: pco ids, what each position
// collects (cameras, weapons, input parts, spawn points), the team claim,
// cameras, the preferred position, messages, collisions, look-ups of
// seats, winches and hooks, and the networkable a position gets.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "BundleTestSupport.h"
#include "NullGame.h"
#include "engine/world/cameras/Camera.h"
#include "engine/world/cameras/CameraSupport.h"
#include "engine/world/objects/ObjectManager.h"
#include "engine/world/objects/SpawnPoint.h"
#include "engine/world/tests/AIObjectDouble.h"
#include "engine/world/tests/ArmorDouble.h"
#include "engine/WorldObjTemplTarvish/Winch.h"
#include "engine/WorldObjTemplVehicle/PhysicsVehicleParts.h"
#include "engine/WorldObjTemplVehicle/VehicleParts.h"
#include "game/objects/services/SpawnPointManagerFace.h"
#include "engine/world/objects/ObjectServices.h"
#include "engine/world/module/WorldPref.h"
#include "engine/world/tests/PlayerFakes.h"
#include "engine/world/tests/TerrainFake.h"
#include "game/objects/services/QZPlayer.h"
#include "game/objects/soldier/QZSoldier.h"
#include "game/objects/soldier/QZSoldierTemplate.h"
#include "game/objects/vehicles/EntryPointSearch.h"
#include "game/objects/vehicles/PlayerControlObject.h"
#include "game/objects/vehicles/SeatObject.h"
#include "game/objects/weapons/FireArms.h"
#include "game/objects/weapons/FireArmsBundle.h"
#include "io/module/IoModule.h"
#include "net/networkables/ObjTemplNetworkModule.h"
#include "net/networkables/PlayerControlObjectNetworkable.h"
#include "net/networkables/QZSoldierNetworkable.h"
#include "net/networkables/tests/GameObjectDoubles.h"
#include "net/networkables/SimpleObjectNetworkable.h"
#include "net/replication/NetworkManager.h"
#include "net/replication/NetworkableInfo.h"

namespace bundletest {
namespace {

// Class id the tests give a part so that a position collects it as a spawn point.
constexpr std::uint32_t kQZSpawnPointClassForTest = 38045;

// A bundle part of a chosen class (engine, hook, spawn point...).
class PartTemplate : public BundleTemplate {
public:
    explicit PartTemplate(std::uint32_t classId) : m_classId(classId) {}
    // Reporting another id is enough for a position to treat a plain bundle as that kind of part:
    // with 38006 it is collected as an input part, with 38074 getWinch finds it.
    std::uint32_t getClassID() const override { return m_classId; }

private:
    std::uint32_t m_classId;
};

// A part that records the messages it is sent.
class RecordingPart : public Bundle {
public:
    using Bundle::Bundle;
    // The message is noted before the base class handles it, and the base call keeps the normal
    // handling of a bundle intact.
    void handleMessage(TemplateMessage kind, IPlayer* player) override
    {
        messages.push_back(static_cast<int>(kind));
        Bundle::handleMessage(kind, player);
    }
    std::vector<int> messages;
};

class RecordingPartTemplate : public PartTemplate {
public:
    using PartTemplate::PartTemplate;
    // Objects built through a parent's child templates come from here, so the trees contain
    // recording parts without further set-up. The class id still comes from the constructor
    // argument, which lets two recording parts differ in kind alone.
    IObject* createObject() const override { return new RecordingPart(this); }
};

// The server game as positions reach it.
class RecordingServer : public gametest::NullGameServer {
public:
    // The server is a plain member of RecordingGame, so reference counting must not end its life;
    // both calls answer a fixed 1.
    int addRef() override { return 1; }
    int release() override { return 1; }
    IBase* queryInterface(unsigned int) const override { return nullptr; }
    // The list of victims grows with each call, while the last... fields keep the values of the
    // latest call alone.
    bool giveDamage(IObject* object, float damage, int attackerId, int, int, Vec3, int, bool, bool canTeamKill) override
    {
        damaged.push_back(object);
        lastDamage = damage;
        lastAttacker = attackerId;
        lastCanTeamKill = canTeamKill;
        return true;
    }
    std::vector<IObject*> damaged;
    float lastDamage = 0.0f;
    int lastAttacker = 0;
    bool lastCanTeamKill = false;
};

class RecordingGame : public gametest::NullGame {
public:
    int addRef() override { return 1; }
    int release() override { return 1; }
    // Clearing isServer makes the query for the server interface answer null, which is how a test
    // puts the code on a client. The const_cast is needed because the query is const while the
    // interface it hands out is not.
    IBase* queryInterface(unsigned int iid) const override
    {
        if (iid == vorn::qz::IID_IGameServer && isServer)
            return static_cast<vorn::qz::IGameServer*>(const_cast<RecordingServer*>(&server));
        return nullptr;
    }
    // Kills and exits share one log with the player id in the text, for example "kill 6", so one
    // comparison shows which call was made, for whom, and that no other came with it.
    bool killPlayer(int playerId) override
    {
        log.push_back("kill " + std::to_string(playerId));
        return true;
    }
    bool exitVehicle(IPlayer* player, bool) override
    {
        log.push_back("exit " + std::to_string(player->getId()));
        return true;
    }
    // The object is noted but not destroyed. It stays alive, so the test can still inspect it and
    // has to release it itself.
    bool destroyObject(IObject* object) override
    {
        destroyed.push_back(object);
        return true;
    }
    bool isServer = true;
    RecordingServer server;
    std::vector<std::string> log;
    std::vector<IObject*> destroyed;
};

// Fixture for tests that build positions from named templates. It installs the recording game,
// offers helpers that register templates under a per-case suffix, and builds trees the way the
// tests need them initialised.
class PcoTest : public BundleTest {
protected:
    void SetUp() override
    {
        BundleTest::SetUp();
        vorn::qz::game = &game;
    }
    void TearDown() override
    {
        // The object manager takes the built trees down with it.
        vorn::qz::game = nullptr;
        // The game pointer is already cleared here, so the trees are taken down without a game to
        // call. The game member itself lives until the fixture is destroyed.
        BundleTest::TearDown();
    }

    // Children are given by their short names and the suffix is added here, so a child must have
    // been registered under the same m_suffix. A pcoId of -1 means that the position has no
    // explicit id and is given one later.
    PlayerControlObjectTemplate* position(const std::string& name, std::initializer_list<std::string> children = {},
                                          int pcoId = -1)
    {
        auto* t = makeTemplate<PlayerControlObjectTemplate>(name + m_suffix);
        t->setPcoId(pcoId);
        for (const std::string& child : children)
            t->addTemplate(child + m_suffix);
        return t;
    }
    template <class T = PartTemplate>
    T* part(const std::string& name, std::uint32_t classId, std::initializer_list<std::string> children = {})
    {
        auto* t = new T(classId);
        t->setName(name + m_suffix);
        // The creation reference is given up only after the name is set. The pointer is still used
        // below, which relies on the named template being held elsewhere.
        t->release();
        for (const std::string& child : children)
            t->addTemplate(child + m_suffix);
        return t;
    }
    CameraTemplate* camera(const std::string& name, int cameraId)
    {
        auto* t = makeTemplate<CameraTemplate>(name + m_suffix);
        t->setCameraId(cameraId);
        return t;
    }
    // Built and initialised as the object manager does: children while the
    // parent is made, the root last.
    PlayerControlObject* vehicle(const std::string& rootTemplate)
    {
        // The cast is unchecked, so the name must belong to a position template, and m_suffix must
        // still be the one it was registered with.
        auto* root = static_cast<PlayerControlObject*>(
            objectTemplateManager->getTemplate(rootTemplate + m_suffix)->createObject());
        root->init();
        m_roots.push_back(root);
        return root;
    }

    RecordingGame game;
    // Built roots in order of creation. The fixture does not release them from here; the terrain
    // test uses the list to get back to its last one.
    std::vector<IObject*> m_roots;
    // Template names are unique per registry: each case of a table has its own.
    std::string m_suffix;
};

// Every object of the tree by template name, breadth first.
std::multimap<std::string, IObject*> byName(IObject* root)
{
    // A multimap keeps equal keys in insertion order, so equal_range gives objects of the same
    // name breadth first. The spawn point comparison relies on that.
    std::multimap<std::string, IObject*> out;
    std::vector<IObject*> work{root};
    // The vector grows inside the loop, so it is walked by index; push_back could invalidate
    // iterators.
    for (std::size_t i = 0; i < work.size(); ++i) {
        const std::string& full = work[i]->m_template->getName();
        // The case suffix is cut off, so "gunner#none set" is filed under "gunner". Without a '#',
        // find gives npos and the whole name is kept.
        out.emplace(full.substr(0, full.find('#')), work[i]);
        for (IObject* c = work[i]->getChild(); c; c = c->m_nextSibling)
            work.push_back(c);
    }
    return out;
}

// Answers null both when the name is absent and when the object found is no position. It is meant
// for names that occur once in the tree, since a multimap's find need not give the first of
// several.
PlayerControlObject* pcoNamed(IObject* root, const std::string& name)
{
    auto all = byName(root);
    auto it = all.find(name);
    return it == all.end() ? nullptr : dynamic_cast<PlayerControlObject*>(it->second);
}

TEST_F(PcoTest, PcoIdsAreHandedOutBreadthFirstAroundExplicitOnes)
{
    struct Case {
        const char* name;
        std::map<std::string, int> explicitIds;
        // Ids after init. Positions without an explicit id take the lowest number that no position
        // of the tree claims, even one met later in the walk. With the gunner fixed at 1, the root
        // gets 0, the driver skips 1 and gets 2, and the loader gets 3. With the loader fixed at
        // 0, the root already starts at 1.
        std::map<std::string, int> expected;
    };
    // root { frame { gunner { loader } }, driver }: walk order root, driver,
    // gunner, loader (the frame is no position).
    const Case cases[] = {
        {"none set", {}, {{"root", 0}, {"driver", 1}, {"gunner", 2}, {"loader", 3}}},
        {"driver set to 1", {{"driver", 1}}, {{"root", 0}, {"driver", 1}, {"gunner", 2}, {"loader", 3}}},
        {"gunner set to 1", {{"gunner", 1}}, {{"root", 0}, {"driver", 2}, {"gunner", 1}, {"loader", 3}}},
        {"root set to 2", {{"root", 2}}, {{"root", 2}, {"driver", 0}, {"gunner", 1}, {"loader", 3}}},
        {"loader set to 0", {{"loader", 0}}, {{"root", 1}, {"driver", 2}, {"gunner", 3}, {"loader", 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_suffix = std::string("#") + c.name;
        // Names missing from the case's map yield -1, the mark for an id that is to be handed out.
        auto id = [&c](const char* n) { return c.explicitIds.count(n) ? c.explicitIds.at(n) : -1; };
        position("loader", {}, id("loader"));
        position("gunner", {"loader"}, id("gunner"));
        part("frame", CID_BundleTemplate, {"gunner"});
        position("driver", {}, id("driver"));
        // The frame stands before the driver among the children, yet the driver gets its id before
        // the gunner inside the frame. A depth-first walk would number them the other way round.
        position("root", {"frame", "driver"}, id("root"));
        PlayerControlObject* root = vehicle("root");
        for (const auto& [name, expected] : c.expected)
            EXPECT_EQ(pcoNamed(root, name)->getPcoId(), expected) << name;

        // The root maps every position by id; other positions map none.
        ASSERT_EQ(root->getPcos().size(), 4u);
        // The size check above rules out extra entries, and at() throws if an expected id is
        // missing. The map holds interface pointers, so the object is cast to that interface
        // before the comparison.
        for (const auto& [name, expected] : c.expected)
            EXPECT_EQ(root->getPcos().at(expected), static_cast<IPlayerControlObject*>(pcoNamed(root, name)));
        EXPECT_TRUE(pcoNamed(root, "gunner")->getPcos().empty());

        // An id once given stays.
        root->setPcoId(7);
        EXPECT_EQ(root->getPcoId(), c.expected.at("root"));
    }
}

TEST_F(PcoTest, EachPositionCollectsItsOwnPartsAndTheRootTheSpawnPoints)
{
    makeTemplate<FireArmsTemplate>("gun");
    makeTemplate<FireArmsBundleTemplate>("pod")->addTemplate("gun");
    part("hatch", kQZSpawnPointClassForTest);
    part("engine", 38006);
    part("winch", 38074, {"gun"}); // an input part is walked further
    camera("driverView", 2);
    camera("driverZoom", 1);
    camera("gunnerView", 0);
    position("gunner", {"gun", "gunnerView", "hatch"});
    // The turret is a plain bundle, so its pod and gun count for the tank. The gunner inside it is
    // a position of its own, and what hangs below it is the gunner's.
    part("turret", CID_BundleTemplate, {"pod", "gunner", "gun"});
    position("tank", {"turret", "engine", "driverView", "winch", "driverZoom", "hatch"});
    PlayerControlObject* tank = vehicle("tank");
    PlayerControlObject* gunner = pcoNamed(tank, "gunner");
    ASSERT_NE(gunner, nullptr);
    auto all = byName(tank);
    // Gives all objects of one short name in breadth-first order, read from the map taken once
    // after the tank was built.
    auto objects = [&all](const std::string& name) {
        std::vector<IObject*> out;
        for (auto [it, end] = all.equal_range(name); it != end; ++it)
            out.push_back(it->second);
        return out;
    };

    // Weapons: the pod counts once, the gunner's gun is the gunner's, and
    // the gun under the winch is found in child order after the turret's.
    const std::vector<IObject*> guns = objects("gun");
    ASSERT_EQ(guns.size(), 4u); // in the pod, the gunner's, the turret's, the winch's
    const std::vector<IObject*> pod = objects("pod");
    // The gun is the first child template of the gunner, so getChild is that gun.
    IObject* gunnerGun = gunner->getChild();
    IObject* turretGun = nullptr;
    // The other three guns hang under the pod, the gunner and the winch, so sharing the pod's
    // parent singles out the one directly in the turret.
    for (IObject* g : guns)
        if (g->m_parent == pod.front()->m_parent)
            turretGun = g;
    IObject* winchGun = objects("winch").front()->getChild();
    EXPECT_EQ(tank->getWeapons(), (WeaponVector{pod.front(), turretGun, winchGun}));
    EXPECT_EQ(gunner->getWeapons(), (WeaponVector{gunnerGun}));
    EXPECT_EQ(tank->getWeapon(2), winchGun);
    // Three weapons make 0 to 2 the valid indices. A negative index, the first one past the end
    // and a far one must all answer null rather than read outside the vector.
    for (int outside : {-1, 3, 1000})
        EXPECT_EQ(tank->getWeapon(outside), nullptr) << outside;

    // Input parts: the nested position's camera belongs to the gunner.
    const std::vector<IObject*> cams{objects("driverView").front(), objects("driverZoom").front()};
    // The parts come in child order. The winch itself is listed, while the gun below it shows up
    // among the weapons instead.
    EXPECT_EQ(tank->getPlayerInputObjects(),
              (std::vector<IObject*>{objects("engine").front(), cams[0], objects("winch").front(), cams[1]}));
    std::vector<unsigned int> ids;
    for (IObject* o : tank->getPlayerInputObjects())
        ids.push_back(o->m_id);
    // The id list runs parallel to the object list, with the same length and order.
    EXPECT_EQ(tank->getPlayerInputObjectIds(), ids);
    EXPECT_EQ(gunner->getPlayerInputObjects(), (std::vector<IObject*>{objects("gunnerView").front()}));

    // Cameras by camera id, per position.
    ASSERT_EQ(tank->getCameras().size(), 2u);
    // driverView comes first among the children but has camera id 2, and driverZoom has 1. The
    // list is ordered by camera id, so driverZoom is at the front.
    EXPECT_EQ(tank->getCameras().front(), dynamic_cast<ICameraObject*>(cams[1]));
    EXPECT_EQ(tank->getCameras().back(), dynamic_cast<ICameraObject*>(cams[0]));
    ASSERT_EQ(gunner->getCameras().size(), 1u);

    // Spawn points of the whole tree, breadth first; only the root keeps them.
    const std::vector<IObject*> hatches = objects("hatch");
    // The tank's own hatch lies one level down and the gunner's three levels down, so the tank's
    // comes first even though the turret is the earlier child.
    EXPECT_EQ(tank->getSpawnPoints(), hatches);
    EXPECT_EQ(hatches.size(), 2u);
    EXPECT_TRUE(gunner->getSpawnPoints().empty());

    // The input-object list takes an object once and gives up one at a time.
    IObject* extra = turretGun;
    // The turret gun is a weapon and not yet an input part, so the list goes from 4 to 5 entries.
    // The second add changes nothing, which is why a single remove brings it back to 4, and the id
    // list follows.
    tank->addPlayerInputObject(extra);
    tank->addPlayerInputObject(extra);
    EXPECT_EQ(tank->getPlayerInputObjects().size(), 5u);
    tank->removePlayerInputObject(extra);
    EXPECT_EQ(tank->getPlayerInputObjects().size(), 4u);
    EXPECT_EQ(tank->getPlayerInputObjectIds().size(), 4u);
}

TEST_F(PcoTest, TheTeamStaysUntilTheLastClaimIsGivenBack)
{
    struct Case {
        const char* name;
        bool dontClearTeamOnExit;
        std::vector<int> steps; // team > 0: setTeam; 0: clearTeam(false); -1: clearTeam(true)
        std::vector<int> teams;  // after each step
    };
    // Each setTeam adds a claim and each clearTeam gives one back; the team falls to 0 with the
    // last. Claims 2, 2 need two releases. Either the template's setting or the argument true
    // keeps the team at that point. In the last row the early release finds no claim and must not
    // count below zero, or the later claim and release would not end at 0.
    const Case cases[] = {
        {"two claims", false, {2, 2, 0, 0}, {2, 2, 2, 0}},
        {"kept by the template", true, {1, 0}, {1, 1}},
        {"kept by the caller", false, {1, -1}, {1, 1}},
        {"a release without a claim", false, {0, 2, 0}, {0, 2, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_suffix = std::string("#") + c.name;
        position("jeep")->setDontClearTeamOnExit(c.dontClearTeamOnExit);
        PlayerControlObject* jeep = vehicle("jeep");
        // steps and teams run in parallel, and the jeep keeps its state from one step to the next,
        // so a row reads as one history.
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            if (c.steps[i] > 0)
                jeep->setTeam(c.steps[i]);
            else
                jeep->clearTeam(c.steps[i] < 0);
            EXPECT_EQ(jeep->getTeam(), c.teams[i]) << "step " << i;
        }
    }
}

TEST_F(PcoTest, CamerasWrapAndFollowTheOccupant)
{
    camera("c0", 0);
    camera("c1", 1);
    camera("c2", 2);
    // The children are listed out of order on purpose: the cameras are sorted by id, so cams[0] is
    // c0 although c2 is the first child.
    position("three", {"c2", "c0", "c1"});
    position("one", {"c0"});
    position("none");
    PlayerControlObject* three = vehicle("three");
    PlayerControlObject* one = vehicle("one");
    PlayerControlObject* none = vehicle("none");

    worldtest::FakePlayer player("p", 4);
    three->enter(&player, false);
    std::vector<ICameraObject*> cams(three->getCameras().begin(), three->getCameras().end());
    ASSERT_EQ(cams.size(), 3u);
    EXPECT_EQ(three->getActiveCamera(), cams[0]);
    // Starting from index 0, three cameras give 1, 2, then back to 0. The occupant's own camera
    // has to change with each step, not just the position's index.
    for (int expected : {1, 2, 0, 1}) {
        three->nextCamera();
        EXPECT_EQ(three->getCurrentCameraIndex(), expected);
        EXPECT_EQ(three->getActiveCamera(), cams[static_cast<std::size_t>(expected)]);
        EXPECT_EQ(player.camera, cams[static_cast<std::size_t>(expected)]);
    }
    // The index is stored as given. With three cameras 5 names none, so the active camera is null
    // until nextCamera brings the index back to 0.
    three->setCurrentCamera(5);
    EXPECT_EQ(three->getActiveCamera(), nullptr);
    three->nextCamera();
    EXPECT_EQ(three->getCurrentCameraIndex(), 0);

    // One camera is the active one whatever the index.
    worldtest::FakePlayer other("q", 5);
    // This position has a single camera, so setting index 3 below still leaves that camera active
    // and with the player.
    one->enter(&other, false);
    one->setCurrentCamera(3);
    EXPECT_EQ(one->getActiveCamera(), one->getCameras().front());
    EXPECT_EQ(other.camera, one->getCameras().front());

    // With no cameras there is nothing to step to: the index stays 0 and no camera is active.
    // Nobody has entered this position either, so the call must cope without an occupant.
    none->nextCamera();
    EXPECT_EQ(none->getActiveCamera(), nullptr);
    EXPECT_EQ(none->getCurrentCameraIndex(), 0);
}

TEST_F(PcoTest, TanksOfferTheFreeDriverPlace)
{
    struct Case {
        int vehicleType;
        bool driverTaken;
        bool offersDriver;
    };
    // The gunner offers the driver's place for types 0, 1, 17 and 18, and only while that place is
    // free. The row with type 0 and a taken driver's place shows the second condition alone.
    const Case cases[] = {
        {0, false, true}, {1, false, true}, {17, false, true}, {18, false, true},
        {0, true, false}, {2, false, false}, {21, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.vehicleType << (c.driverTaken ? ", driver taken" : ""));
        // Type 0 appears twice, so the taken state is part of the suffix: "#0f" and "#0t" keep the
        // template names apart.
        m_suffix = "#" + std::to_string(c.vehicleType) + (c.driverTaken ? "t" : "f");
        // The type is set on the nested position's template; the tank above it keeps the default
        // of 21. It is therefore the asking position's own type that decides.
        position("gunner")->setVehicleType(c.vehicleType);
        position("tank", {"gunner"});
        PlayerControlObject* tank = vehicle("tank");
        PlayerControlObject* gunner = pcoNamed(tank, "gunner");
        worldtest::FakePlayer driver("d", 1);
        if (c.driverTaken)
            tank->enter(&driver, false);
        // Both branches are cast to the interface so that the conditional has one type and the
        // pointers compare through the same base.
        EXPECT_EQ(gunner->getPreferredPco(),
                  c.offersDriver ? static_cast<IPlayerControlObject*>(tank) : static_cast<IPlayerControlObject*>(gunner));
        // The driver place itself is always its own answer.
        EXPECT_EQ(tank->getPreferredPco(), static_cast<IPlayerControlObject*>(tank));
    }
}

TEST_F(PcoTest, AKilledVehicleTakesItsOccupantsAlong)
{
    struct Case {
        const char* name;
        bool returnVehicleIsThis;
        bool hasReturnVehicle;
        bool server;
        // The one call expected on the game, or null when neither a kill nor an exit may be
        // logged.
        const char* gameCall;
        bool occupantDestroyed;
    };
    const Case cases[] = {
        {"own vehicle", true, true, true, "kill 6", true},
        {"another vehicle", false, true, true, "exit 6", true},
        {"no vehicle to return to", false, false, true, nullptr, true},
        {"not the server game", true, true, false, "kill 6", false},
    };
    auto* soldierTemplate = makeTemplate<QZSoldierTemplate>("soldier");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One game object serves all rows, so its records are emptied and its server role is set
        // again for each.
        game.log.clear();
        game.destroyed.clear();
        game.isServer = c.server;
        m_suffix = std::string("#") + c.name;
        position("jeep");
        PlayerControlObject* jeep = vehicle("jeep");
        IObject* soldier = build<QZSoldier>(soldierTemplate);
        auto* record = new vorn::qz::QZPlayer();
        record->setId(6);
        // The record must already have the soldier as its vehicle: entering puts the player's
        // current vehicle inside the jeep, as the parent check below shows.
        record->setVehicle(soldier, 0);
        jeep->enter(record, false);
        ASSERT_TRUE(jeep->isOccupied());
        EXPECT_EQ(soldier->m_parent, jeep);
        // The return vehicle is kept as an object id. The jeep's own id plus one serves simply as
        // an id that is not the jeep's.
        if (c.hasReturnVehicle)
            record->setReturnVehicle(c.returnVehicleIsThis ? static_cast<int>(jeep->m_id) : static_cast<int>(jeep->m_id) + 1);

        // Message 21 is the kill. A player whose return vehicle is this jeep is killed, one with
        // another return vehicle is made to exit, and one with none causes neither call. On the
        // server the soldier is destroyed in all three cases; off the server the kill is still
        // requested but nothing is destroyed.
        jeep->handleMessage(TemplateMessage(21), nullptr);
        EXPECT_EQ(game.log, c.gameCall ? std::vector<std::string>{c.gameCall} : std::vector<std::string>{});
        EXPECT_EQ(game.destroyed, c.occupantDestroyed ? std::vector<IObject*>{soldier} : std::vector<IObject*>{});
        // When the occupant is destroyed, the jeep has already let go of it and remembers player 6
        // as the last one. Otherwise the soldier is still inside and the test has to take it out
        // before releasing it.
        if (c.occupantDestroyed) {
            EXPECT_EQ(jeep->getOccupingObject(), nullptr);
            EXPECT_EQ(soldier->m_parent, nullptr);
            EXPECT_EQ(jeep->getLastOccupidePlayer(), 6);
        } else {
            jeep->exit(false);
        }
        // The record drops its vehicle before both are released. The soldier is still alive here
        // because the recording game only noted its destruction.
        record->setVehicle(nullptr, -1);
        record->release();
        soldier->release();
    }
}

TEST_F(PcoTest, MessagesSwitchRegulationAndReachOnlyTheirPosition)
{
    part<RecordingPartTemplate>("part", CID_BundleTemplate);
    position("gunner", {"part"});
    position("tank", {"part", "gunner"});
    PlayerControlObject* tank = vehicle("tank");
    PlayerControlObject* gunner = pcoNamed(tank, "gunner");
    // The unchecked casts hold because the part is the first child template in both positions and
    // is made by RecordingPartTemplate.
    auto* tankPart = static_cast<RecordingPart*>(tank->getChild());
    auto* gunnerPart = static_cast<RecordingPart*>(gunner->getChild());

    struct Step {
        int kind;
        int inputId; // -1: no player
        bool regulation;
        bool reachesTank;
    };
    // Message 2 turns regulation on, 3, 20 and 21 turn it off, and 4 leaves it alone. The switch
    // happens even when the message goes no further: in the fourth row the sender's input 1 is not
    // the tank's id 0, so the tank's part hears nothing, yet regulation is on again.
    const Step steps[] = {
        {2, 0, true, true},    // taken as the vehicle
        {4, 1, true, false},   // a gunner's message stops at the driver's place
        {3, -1, false, true},  // the player leaves
        {2, 1, true, false},
        {20, 1, false, false},
        {2, -1, true, true},
        {21, 1, false, true},  // a kill passes whoever sent it
    };
    // The rows run on one tank, so the regulation expected in a row can be left over from the row
    // before. Changing their order changes the expectations.
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << "kind " << s.kind << " from input " << s.inputId);
        worldtest::FakePlayer sender("s", 9);
        sender.inputId = s.inputId;
        // The tank part's record is emptied before each row, but the gunner part's is left to grow
        // for the check at the end.
        tankPart->messages.clear();
        tank->handleMessage(TemplateMessage(s.kind), s.inputId < 0 ? nullptr : &sender);
        EXPECT_EQ(tank->getInputRegulationOn(), s.regulation);
        EXPECT_EQ(tankPart->messages, s.reachesTank ? std::vector<int>{s.kind} : std::vector<int>{});
    }
    worldtest::FakePlayer gunnerPlayer("g", 3);
    gunnerPlayer.inputId = gunner->getPcoId();
    gunner->handleMessage(TemplateMessage(6), &gunnerPlayer);
    // Passed down from the driver's place: what no player sent, and the kill.
    EXPECT_EQ(gunnerPart->messages, (std::vector<int>{3, 2, 21, 6}));
}

TEST_F(PcoTest, CollisionsWithTheKillMaterialAndWithObstacles)
{
    // Obstacle and rock are the same recording class and differ only in the class id they report,
    // which is what the collision code can tell them apart by.
    part<RecordingPartTemplate>("obstacle", CID_ObstacleTemplate);
    part<RecordingPartTemplate>("rock", CID_BundleTemplate);
    position("boat");
    PlayerControlObject* boat = vehicle("boat");
    IObject* obstacle = objectTemplateManager->getTemplate("obstacle")->createObject();
    IObject* rock = objectTemplateManager->getTemplate("rock")->createObject();
    const Vec3 zero(0.0f, 0.0f, 0.0f);

    // With 99 as the last argument the boat itself is damaged by 1e10, with no attacker (-1) and
    // with team kills allowed. The call answers true, so the collision counts as handled.
    EXPECT_TRUE(boat->handleCollision(rock, zero, zero, zero, 1, 99));
    ASSERT_EQ(game.server.damaged, std::vector<IObject*>{boat});
    EXPECT_FLOAT_EQ(game.server.lastDamage, 1e10f);
    EXPECT_EQ(game.server.lastAttacker, -1);
    EXPECT_TRUE(game.server.lastCanTeamKill);

    game.isServer = false;
    EXPECT_TRUE(boat->handleCollision(rock, zero, zero, zero, 1, 99));
    // Off the server the collision is still reported as handled, but the number of damaged objects
    // stays at 1, so no second damage was dealt.
    EXPECT_EQ(game.server.damaged.size(), 1u);

    // With another last argument the collision is not handled, answering false, but an obstacle is
    // told about it with message 0. The rock's record stays empty after both of its hits.
    EXPECT_FALSE(boat->handleCollision(obstacle, zero, zero, zero, 1, 3));
    EXPECT_EQ(static_cast<RecordingPart*>(obstacle)->messages, std::vector<int>{0});
    EXPECT_TRUE(static_cast<RecordingPart*>(rock)->messages.empty());

    // These two were created outside the tree and never attached to it, so the test gives back
    // their references itself.
    obstacle->release();
    rock->release();
}

TEST_F(PcoTest, BelowTheTerrainTheTreeIsMarkedAndNoArtilleryPosition)
{
    worldtest::FakeTerrain terrain(10.0f);
    part("hull", CID_BundleTemplate);
    position("gun", {"hull"})->setArtPos(true);
    for (float y : {5.0f, 15.0f}) {
        SCOPED_TRACE(y);
        // vehicle() is not used here because the height has to be set between creation and init,
        // and init is where the mark against the terrain is made.
        auto* gun = static_cast<PlayerControlObject*>(objectTemplateManager->getTemplate("gun")->createObject());
        ASSERT_NE(gun, nullptr);
        m_roots.push_back(gun);
        gun->setAbsolutePosition(Vec3(0.0f, y, 0.0f));
        gun->init();
        const bool below = y < 10.0f;
        // The terrain lies at 10, so the gun at 5 is marked and the one at 15 is not. The child
        // carries the same mark as its root.
        EXPECT_EQ((gun->m_flags & 0x1000000) != 0, below);
        EXPECT_EQ((gun->getChild()->m_flags & 0x1000000) != 0, below);
        // The template allows the artillery position in both rounds; being below the terrain
        // overrules it.
        EXPECT_EQ(gun->getArtPos(), !below);
    }
    // Out of the world counts as well.
    PlayerControlObject* above = static_cast<PlayerControlObject*>(m_roots.back());
    // The last gun built is the one at 15, which just counted as an artillery position. Setting
    // the other flag on it is therefore what turns the answer to false.
    above->updateFlags(0x2000000, 0);
    EXPECT_FALSE(above->getArtPos());
}

TEST_F(PcoTest, SeatsAndWinchesStopAtNestedPositionsHooksAndMusicDoNot)
{
    makeTemplate<SeatObjectTemplate>("seat");
    part("winch", 38074);
    part("hook", 38075);
    part("radio", 38077);
    position("rear", {"seat", "winch", "hook", "radio"});
    part("frame", CID_BundleTemplate, {"rear"});
    position("truck", {"frame"});
    position("crane", {"frame", "winch", "seat"});
    PlayerControlObject* truck = vehicle("truck");
    PlayerControlObject* crane = vehicle("crane");
    PlayerControlObject* rear = pcoNamed(truck, "rear");
    // The result of find is dereferenced unchecked, so the name must exist in the tree that is
    // asked.
    auto named = [](IObject* root, const char* n) { return byName(root).find(n)->second; };

    // The truck's only seat and winch belong to the rear position, so the truck itself has none.
    // Its hook and radio lie in the same place, and those look-ups do go into nested positions.
    EXPECT_EQ(truck->getSeat(), nullptr);
    EXPECT_EQ(truck->getWinch(), nullptr);
    EXPECT_EQ(truck->getHook(), static_cast<IBase*>(named(truck, "hook")));
    EXPECT_EQ(truck->getMusicPlayer(), static_cast<IBase*>(named(truck, "radio")));
    EXPECT_EQ(rear->getSeat(), static_cast<IBase*>(named(rear, "seat")));
    EXPECT_EQ(rear->getWinch(), static_cast<IBase*>(named(rear, "winch")));
    // The crane's own winch and seat come after the nested position.
    EXPECT_NE(crane->getWinch(), nullptr);
    // The frame with the rear position is the crane's first child, so a search that entered it
    // would answer with the rear's winch. The parent check proves that the crane's own was found.
    EXPECT_EQ(static_cast<IObject*>(static_cast<IObject*>(crane->getWinch()))->m_parent, crane);
    EXPECT_EQ(static_cast<IObject*>(crane->getSeat())->m_parent, crane);
}

TEST_F(PcoTest, TheSoldierNetworkableReadsTheRealSeatItSitsOn)
{
    struct Case {
        int seatFlags;
        unsigned lookBits; // sent every frame while seated
    };
    // Flag 0x40 decides: with it, alone or together with 0x01, bits 0x18 are reported. Flag 0x01
    // alone reports neither.
    const Case cases[] = {{0x41, 0x18}, {0x01, 0}, {0x40, 0x18}};
    NetworkableBase::initMemory();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seatFlags);
        m_suffix = "#" + std::to_string(c.seatFlags);
        makeTemplate<SeatObjectTemplate>("seat" + m_suffix)->setSeatFlags(c.seatFlags);
        position("gunner", {"seat"});
        PlayerControlObject* gunner = vehicle("gunner");

        nettest::SoldierDouble soldier;
        NetworkableInfo info;
        auto* networkable = static_cast<QZSoldierNetworkable*>(
            static_cast<NetworkableBase*>(QZSoldierNetworkable::create(io::IID_INetworkable, nullptr)));
        // The networkable points to an info on this iteration's stack, so it has to be released
        // before the iteration ends, as the last line of the loop does.
        networkable->m_networkableInfo = &info;
        ASSERT_TRUE(networkable->init(&soldier));
        // The mask starts at zero for each call, so a sample shows only what that single update
        // asks to send.
        auto sample = [networkable] {
            unsigned mask = 0;
            networkable->updateStateMask(&mask);
            return mask;
        };
        // One sample is taken on foot and thrown away, so that whatever the first update reports
        // does not mix with the effect of the seat.
        sample();

        worldtest::FakePlayer player("p", 2);
        player.vehicle = &soldier;
        gunner->enter(&player, false);
        ASSERT_TRUE(gunner->isOccupied());
        EXPECT_EQ(player.inputId, gunner->getPcoId());
        // With a seat in the position the soldier hangs below the seat. In a position without one,
        // such as the jeep in the other tests, it hangs directly below the position.
        ASSERT_EQ(soldier.m_parent, gunner->getSeat());
        EXPECT_EQ(sample() & 0x18u, c.lookBits);
        EXPECT_EQ(sample() & 0x18u, c.lookBits) << "every frame, the look unchanged";

        // The soldier is a local object while the gunner's tree lives until TearDown, so it must
        // be detached before the iteration ends.
        gunner->exit(false);
        EXPECT_FALSE(gunner->isOccupied());
        EXPECT_EQ(soldier.m_parent, nullptr);
        EXPECT_EQ(sample() & 0x18u, 0u);
        static_cast<NetworkableBase*>(networkable)->release();
    }
}

TEST_F(PcoTest, OnlyPositionsBelowARootGetThePositionNetworkable)
{
    // A function-local static runs the lambda once per process, so the module is registered a
    // single time even if the test is repeated. It is left in place afterwards.
    static ObjTemplNetworkModule* module = [] {
        auto* m = new ObjTemplNetworkModule();
        classManager->registerServer(m);
        m->init();
        return m;
    }();
    (void)module;
    io::NetworkManager registry;
    io::networkManager = &registry;
    io::networkableInfoManager = static_cast<io::INetworkableInfoManager*>(
        NetworkableInfoManager::create(io::IID_INetworkableInfoManager, nullptr));
    io::INetworkableInfo* info = io::networkableInfoManager->createNewInfo("VehicleInfo");

    position("gunner")->setNetworkableInfo("VehicleInfo");
    position("quiet");
    position("tank", {"gunner", "quiet"})->setNetworkableInfo("VehicleInfo");
    PlayerControlObject* tank = vehicle("tank");
    PlayerControlObject* gunner = pcoNamed(tank, "gunner");
    PlayerControlObject* quiet = pcoNamed(tank, "quiet");
    // The three positions cover the three outcomes: the gunner, below a root and with an info,
    // gets the position networkable; the tank has the same info but is a root and gets the simple
    // one; quiet names no info and gets none.
    for (PlayerControlObject* p : {tank, gunner, quiet})
        p->initNetworkableComp();
    EXPECT_NE(dynamic_cast<PlayerControlObjectNetworkable*>(gunner->m_networkable), nullptr);
    EXPECT_NE(dynamic_cast<SimpleObjectNetworkable*>(tank->m_networkable), nullptr);
    EXPECT_EQ(quiet->m_networkable, nullptr);

    // The components are removed while the registry and the info manager still exist. The trees
    // themselves are torn down later, after these globals have been reset.
    for (PlayerControlObject* p : {tank, gunner})
        p->setComponent(io::IID_INetworkable, nullptr);
    io::networkableInfoManager->release();
    io::networkableInfoManager = nullptr;
    info->release();
    io::networkManager = nullptr;
}

TEST(PlayerControlObjectTemplate, TheTemplateFaceReachesEverySetting)
{
    // Allocated on the heap because the reference counting is part of the test; the last release
    // at the end gives it up.
    auto* t = new PlayerControlObjectTemplate();
    auto* face = static_cast<IPlayerControlObjectTemplate*>(t->queryInterface(IID_IPlayerControlObjectTemplate));
    ASSERT_EQ(face, static_cast<IPlayerControlObjectTemplate*>(t));
    face->setSubPos(true);
    face->setSonarPos(true);
    EXPECT_TRUE(t->getSubPos());
    EXPECT_TRUE(face->getSonarPos());
    EXPECT_EQ(face->setPcoFlags(1), 1);
    EXPECT_EQ(face->setPcoFlags(4), 5);
    EXPECT_TRUE(face->getShowPCOCockpit());
    // One reference from creation and one from this call leave 1 after the release. The interface
    // thus shares the template's count, and queryInterface above took no reference of its own.
    face->addRef();
    EXPECT_EQ(t->release(), 1);

    // A fresh position takes its id and alternative exit from the template.
    t->setPcoId(3);
    t->setAltSoldierExitPosition(Vec3(1.0f, 2.0f, 3.0f));
    t->submarineData(0.1f, 0.2f, 0.3f, 4.0f, 5.0f, 60.0f, 7.0f);
    t->addPcoPosId(2);
    // init is not called, so the values checked below are in place from construction. The cast is
    // valid because this template creates positions.
    auto* p = static_cast<PlayerControlObject*>(t->createObject());
    EXPECT_EQ(p->getPcoId(), 3);
    EXPECT_EQ(p->getAltExitOffset(), Vec3(1.0f, 2.0f, 3.0f));
    EXPECT_NE(p->m_flags & 0x800, 0u);
    EXPECT_EQ(p->getLastOccupideTime(), -1.0);
    EXPECT_EQ(p->getLastOccupidePlayer(), -1);
    EXPECT_EQ(p->getPcoPosId(), std::vector<int>{2});
    float periscope = 0.0f, oxygen = 0.0f;
    // Both results come back through the reference arguments: the periscope depth is the fourth
    // value of submarineData, 4, and the oxygen value the fifth, 5. The maximum depth below is the
    // sixth, 60.
    p->getSubmarinePeriscopeDepth(periscope, oxygen);
    EXPECT_FLOAT_EQ(periscope, 4.0f);
    EXPECT_FLOAT_EQ(oxygen, 5.0f);
    EXPECT_FLOAT_EQ(p->getSubmarineMaxDepth(), 60.0f);
    EXPECT_FLOAT_EQ(p->getSubmarineCurrentDepth(), 0.0f);
    EXPECT_FLOAT_EQ(p->getSubmarineCurrentOxygenLevel(), 1.0f);
    // The position reaches IBase along more than one base, so each expected pointer is cast
    // through the interface that was asked for. A cast along the other path could give a different
    // address.
    EXPECT_EQ(p->queryInterface(IID_IPlayerControlObject), static_cast<IBase*>(static_cast<IPlayerControlObject*>(p)));
    EXPECT_EQ(p->queryInterface(IID_IObject), static_cast<IBase*>(static_cast<IObject*>(p)));
    EXPECT_EQ(p->queryInterface(12345), nullptr);

    // The track object only while the template allows one.
    IObject* target = p;
    // The flag is read from the template the position was made from: the same call has no effect
    // now and works once t allows it, without any change to p itself.
    p->setParentCameraToTrackObject(target);
    EXPECT_EQ(p->getParentCameraToTrackObject(), nullptr);
    t->setUseParentCameraToTrackObject(true);
    p->setParentCameraToTrackObject(target);
    EXPECT_EQ(p->getParentCameraToTrackObject(), target);
    t->setUseParentCameraToTrackObject(false);
    // The position goes first, because it still refers to its template.
    p->release();
    t->release();
}

// The object manager with the grid and the line tests answered from a scan
// of every registered object and a wall the test draws.
class SceneManager : public ObjectManager {
public:
    using ObjectManager::getObjectsFromGrid;
    void getObjectsFromGrid(const Vec3& centre, float radius, ObjectVector& out, ObjectPredicator* filter) override
    {
        out.clear();
        // Squared distances are compared, with the limit included, so an object exactly at the
        // radius is reported. A null filter lets every object through.
        for (const auto& [id, object] : getAllRegisteredObjects())
            if ((!filter || filter->predicate(object)) &&
                (object->getAbsolutePosition() - centre).lengthSquared() <= radius * radius)
                out.push_back(object);
    }
    bool intersectLine(IObject*& hit, Vec3&, Vec3&, int&, const Vec3& start, const Vec3& delta,
                       ObjectPredicator* filter, bool, bool) override
    {
        // The line is noted before it is judged, so a test can check which lines were drawn even
        // when nothing blocks them.
        lines.emplace_back(start, start + delta);
        if (!wallObject || !blocks || !blocks(start, start + delta))
            return false;
        // The filter has its say over the wall, as it would over a real object: a wall without the
        // collision flag would not stop an exit line. The hit is written only when the answer is
        // true.
        if (filter && !filter->predicate(wallObject))
            return false;
        hit = wallObject;
        return true;
    }
    // Start and end point of each line, not start and delta.
    std::vector<std::pair<Vec3, Vec3>> lines;
    std::function<bool(const Vec3&, const Vec3&)> blocks;
    // Borrowed pointer; the test that sets it keeps the reference. Without a wall or a blocks
    // function all lines are free.
    IObject* wallObject = nullptr;
};

// A player whose record may refuse the vehicle it is handed.
class PickyPlayer : public worldtest::FakePlayer {
public:
    using FakePlayer::FakePlayer;
    bool setVehicle(IObject* object, int input) override
    {
        // The player's own soldier is accepted even while refusing. Otherwise a failed entry could
        // not put the player back on foot.
        if (refuse && object != soldier)
            return false;
        return FakePlayer::setVehicle(object, input);
    }
    bool refuse = false;
};

// Equal to within a thousandth of a unit, since 0.001 squared is 1e-6.
bool near(const Vec3& a, const Vec3& b)
{
    return (a - b).lengthSquared() < 1e-6f;
}

// Fixture for entering and leaving. It swaps in the scene manager and offers players on foot,
// whose soldiers it owns and releases before the trees go.
class VehicleEntryTest : public PcoTest {
protected:
    void SetUp() override
    {
        PcoTest::SetUp();
        // The manager made by the base fixture is replaced before the test builds any object, so
        // that the scan in SceneManager sees the objects built from here on.
        objectManager->release();
        scene = new SceneManager();
        objectManager = scene;
        soldierTemplate = makeTemplate<QZSoldierTemplate>("soldier");
    }
    void TearDown() override
    {
        // Loose objects are released first, while the managers still exist. A soldier still inside
        // a vehicle at this point would remain a child of the tree, so the tests take it out
        // beforehand.
        for (IObject* o : m_loose)
            o->release();
        PcoTest::TearDown();
    }
    QZSoldier* soldier()
    {
        auto* s = build<QZSoldier>(soldierTemplate);
        m_loose.push_back(s);
        return s;
    }
    // A player on foot, its soldier at the origin.
    std::unique_ptr<PickyPlayer> onFoot(int id, int team)
    {
        auto player = std::make_unique<PickyPlayer>("p", id, team);
        player->soldier = soldier();
        // On foot means that the player's vehicle is its own soldier. The soldier belongs to the
        // fixture, not to the returned player, and so outlives it.
        player->setVehicle(player->soldier, 0);
        return player;
    }
    worldtest::BasicArmor* armour(IObject* object)
    {
        auto* a = new worldtest::BasicArmor();
        object->setComponent(IID_IArmor, a);
        // The object holds the component from here on, so the returned pointer is good as long as
        // the object keeps it.
        a->release();
        return a;
    }

    SceneManager* scene = nullptr;
    QZSoldierTemplate* soldierTemplate = nullptr;
    std::vector<IObject*> m_loose;
};

TEST_F(VehicleEntryTest, EnteringSeatsTheSoldierAndLeavingPutsItAtTheExit)
{
    auto* t = position("jeep");
    t->setSoldierExitLocation(Vec3(2.0f, 0.0f, 0.0f), Vec3(0.0f, 0.0f, 0.0f));
    PlayerControlObject* jeep = vehicle("jeep");
    // Turned a quarter about up: the position's right is the world's -z or +z.
    Mat4 place;
    place.setIdentity();
    turnRows(place, 90.0f, Vec3(0.0f, 1.0f, 0.0f));
    place.setPosition(Vec3(10.0f, 1.0f, 20.0f));
    jeep->setAbsoluteTransformation(place);
    auto player = onFoot(4, 2);
    IObject* body = player->soldier;

    ASSERT_TRUE(jeep->tryEnter(player.get(), false));
    EXPECT_TRUE(jeep->isOccupied());
    EXPECT_EQ(body->m_parent, jeep);
    EXPECT_TRUE(body->m_flags & 1) << "hidden inside";
    EXPECT_EQ(player->vehicle, jeep);
    EXPECT_EQ(player->inputId, jeep->getPcoId());
    EXPECT_EQ(jeep->getTeam(), 2);
    // The second player is a temporary that dies with this statement. That is fine because the
    // refused entry must not keep it.
    EXPECT_FALSE(jeep->tryEnter(onFoot(5, 2).get(), false)) << "taken";

    EXPECT_TRUE(jeep->isAllowedToExit());
    jeep->exit(false);
    EXPECT_FALSE(jeep->isOccupied());
    EXPECT_EQ(jeep->getOccupingPlayer(), nullptr);
    EXPECT_EQ(body->m_parent, nullptr);
    EXPECT_FALSE(body->m_flags & 1);
    EXPECT_EQ(player->vehicle, body);
    EXPECT_EQ(jeep->getLastOccupidePlayer(), 4);
    // Entering made the single claim on the team, and leaving gives it back, so the jeep is
    // neutral again.
    EXPECT_EQ(jeep->getTeam(), 0);
    EXPECT_EQ(static_cast<QZSoldier*>(body)->getExitedVehicle(), jeep);
    // 2 m along the position's own right, without the test's lift.
    const Vec3 expected = place.transformPoint(Vec3(2.0f, 0.0f, 0.0f));
    // The quarter turn carries the 2 m from x over to z, so the soldier lands at x 10, height 1
    // and z 18 or 22. An exit that ignored the rotation would put it at x 12.
    EXPECT_TRUE(near(body->getAbsolutePosition(), expected))
        << body->getAbsolutePosition().x << " " << body->getAbsolutePosition().z;
}

TEST_F(VehicleEntryTest, ARefusedEntryLeavesNothingBehind)
{
    struct Case {
        const char* name;
        int seatFlags; // -1: no seat
        bool ai;
        bool playerRefuses;
        bool entered;
    };
    // The rows refuse at two different points: the seat turns away a human, or the player's record
    // declines the vehicle, with and without a seat. The bot row shows that the AI-only flag does
    // not close the seat as such.
    const Case cases[] = {
        {"AI-only seat, human", ISeatObjectTemplate::OnlyAI, false, false, false},
        {"AI-only seat, bot", ISeatObjectTemplate::OnlyAI, true, false, true},
        {"the player refuses, seat", 0, false, true, false},
        {"the player refuses, no seat", -1, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_suffix = std::string("#") + c.name;
        if (c.seatFlags >= 0) {
            makeTemplate<SeatObjectTemplate>("seat" + m_suffix)->setSeatFlags(c.seatFlags);
            position("gun", {"seat"});
        } else {
            position("gun");
        }
        PlayerControlObject* gun = vehicle("gun");
        auto player = onFoot(3, 1);
        player->bot = c.ai;
        player->refuse = c.playerRefuses;
        IObject* body = player->soldier;

        EXPECT_EQ(gun->tryEnter(player.get(), false), c.entered);
        EXPECT_EQ(gun->isOccupied(), c.entered);
        // The bot that got in has to leave again, so that its soldier is out of the tree when the
        // fixture releases it.
        if (c.entered) {
            gun->exit(false);
            continue;
        }
        // A refusal must undo the whole entry: no occupant on the position, the soldier detached
        // and visible, the player back in its own soldier, and no claim left on the team. A
        // leftover claim would keep the gun on team 1 with nobody in it.
        EXPECT_EQ(gun->getOccupingPlayer(), nullptr);
        EXPECT_EQ(gun->getOccupingObject(), nullptr);
        EXPECT_EQ(body->m_parent, nullptr);
        EXPECT_FALSE(body->m_flags & 1) << "shown again";
        EXPECT_EQ(player->vehicle, body);
        EXPECT_EQ(gun->getTeam(), 0);
    }
}

TEST_F(VehicleEntryTest, KeepingThePlayerAndDestroyingOnExit)
{
    position("gun")->setDestroyOnExit(true);
    PlayerControlObject* gun = vehicle("gun");
    auto player = onFoot(7, 1);
    ASSERT_TRUE(gun->tryEnter(player.get(), false));
    // Passing true leaves the player in place, so the position stays occupied and on its team. The
    // template's destroy-on-exit still applies and deals 1e10 damage to the gun through the
    // server.
    gun->exit(true);
    EXPECT_TRUE(gun->isOccupied());
    EXPECT_EQ(gun->getOccupingPlayer(), player.get());
    EXPECT_EQ(gun->getTeam(), 1) << "keep passed to clearTeam";
    EXPECT_EQ(game.server.damaged, std::vector<IObject*>{gun});
    EXPECT_EQ(game.server.lastDamage, 1e10f);
}

TEST_F(VehicleEntryTest, LeavingASubmarinePositionSurfacesItsOwnFloats)
{
    struct Case {
        const char* name;
        bool subPos;
        bool server;
        bool thrownOut; // exitPlayer rather than exit
        bool reset;
    };
    const Case cases[] = {
        {"exit", true, true, false, true},
        {"thrown out", true, true, true, true},
        {"no submarine position", false, true, false, false},
        {"a client's copy", true, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_suffix = std::string("#") + c.name;
        makeTemplate<FloatingBundleTemplate>("float" + m_suffix);
        part("frame", CID_BundleTemplate, {"float"});
        // One float is a direct child and the other sits inside the frame, which makes the reach
        // of the reset visible.
        position("sub", {"float", "frame"})->setSubPos(c.subPos);
        PlayerControlObject* sub = vehicle("sub");
        std::vector<FloatingBundle*> floats;
        for (const auto& [name, object] : byName(sub))
            if (name == "float")
                floats.push_back(dynamic_cast<FloatingBundle*>(object));
        ASSERT_EQ(floats.size(), 2u);
        // The two floats share a name, so the parent tells them apart.
        FloatingBundle* own = floats[0]->m_parent == sub ? floats[0] : floats[1];
        FloatingBundle* deeper = own == floats[0] ? floats[1] : floats[0];
        ASSERT_NE(own->floatNode(), nullptr);
        // The same offset is written to the object and to its physics node, because the reset has
        // to reach both. Starting from 3 makes a reset to 0 visible.
        for (FloatingBundle* f : floats) {
            f->m_diveOffset = 3.0f;
            f->floatNode()->m_diveOffset = 3.0f;
        }
        game.isServer = c.server;
        auto player = onFoot(3, 1);
        ASSERT_TRUE(sub->tryEnter(player.get(), false));
        if (c.thrownOut)
            sub->exitPlayer();
        else
            sub->exit(false);
        const float expected = c.reset ? 0.0f : 3.0f;
        EXPECT_EQ(own->m_diveOffset, expected);
        EXPECT_EQ(own->floatNode()->m_diveOffset, expected);
        EXPECT_EQ(deeper->m_diveOffset, 3.0f) << "only the position's own children";
        EXPECT_EQ(deeper->floatNode()->m_diveOffset, 3.0f);
        // Restored so that the next row builds its tree as the server again.
        game.isServer = true;
        // Thrown out, the soldier stays inside; it is the test's to release.
        if (player->soldier->m_parent == sub)
            sub->removeChild(player->soldier);
    }
}

TEST_F(VehicleEntryTest, TheExitTestMirrorsABlockedExitAndKeepsTheMirror)
{
    struct Case {
        const char* name;
        bool restricted;
        const char* blockedSide; // "", "right", "both"
        // A zero vector means that no alternative is configured, and the exit test then mirrors
        // the normal exit.
        Vec3 configuredAlt;
        bool ai;
        bool allowed;
        bool usesAlt;
        Vec3 exitAt; // where exit then puts the soldier, relative to the position
    };
    const Vec3 none(0.0f, 0.0f, 0.0f);
    const Vec3 aiOffset(0.0f, 0.0f, 1.0f);
    // The exit at (2, 0, 0) is tested half a metre up, at (2, 0.5, 0). When that is blocked, the
    // tested point is mirrored to (-2, 0.5, 0) and the lift stays in it. A configured alternative
    // is used as it is. With both sides blocked the test answers false, but exit does not ask it
    // and puts the soldier at the normal place.
    const Case cases[] = {
        {"free exit", true, "", none, false, true, false, Vec3(2.0f, 0.0f, 0.0f)},
        {"unrestricted ignores walls", false, "both", none, false, true, false, Vec3(2.0f, 0.0f, 0.0f)},
        {"right blocked: the mirror with its lift", true, "right", none, false, true, true,
         Vec3(-2.0f, 0.5f, 0.0f)},
        {"right blocked: the configured alternative", true, "right", Vec3(-3.0f, 0.0f, 0.0f), false, true, true,
         Vec3(-3.0f, 0.0f, 0.0f)},
        {"both blocked", true, "both", none, false, false, false, Vec3(2.0f, 0.0f, 0.0f)},
        {"bot: the AI offset in the test and the exit", true, "", none, true, true, false,
         Vec3(2.0f, 0.0f, 1.0f)},
    };
    auto* wall = build<Bundle>(part("wall", CID_BundleTemplate));
    m_loose.push_back(wall);
    // The exit lines pass over objects without the collision flag, so the wall would block nothing
    // if it were missing.
    wall->updateFlags(OF_HAS_COLLISION, 0);
    scene->wallObject = wall;
    const Vec3 at(50.0f, 0.0f, 0.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_suffix = std::string("#") + c.name;
        auto* t = position("hatch");
        t->setSoldierExitLocation(Vec3(2.0f, 0.0f, 0.0f), none);
        t->setAIExitOffset(aiOffset);
        t->setHasRestrictedExit(c.restricted);
        t->setAltSoldierExitPosition(c.configuredAlt);
        PlayerControlObject* hatch = vehicle("hatch");
        hatch->setAbsolutePosition(at);
        const std::string side = c.blockedSide;
        // The outward line starts at the position and the downward line at the exit point, so the
        // end away from the position tells the side. With the position at 50, an exit at 52 gives
        // 2, the right, and one at 48 gives -2, which stays free. The lambda refers to this row's
        // side, so it is set anew for each row.
        scene->blocks = [&](const Vec3& from, const Vec3& to) {
            const float x = (from == at ? to.x : from.x) - at.x;
            return side == "both" || (side == "right" && x > 0.0f);
        };
        // Emptied for each row, so that lines[0] is the first line of this row's exit test.
        scene->lines.clear();
        auto player = onFoot(1, 1);
        player->bot = c.ai;
        ASSERT_TRUE(hatch->tryEnter(player.get(), false));

        EXPECT_EQ(hatch->isAllowedToExit(), c.allowed);
        EXPECT_EQ(hatch->getUseAltExit(), c.usesAlt);
        if (c.restricted) {
            ASSERT_GE(scene->lines.size(), 1u);
            // The first test runs to the exit 0.5 m up, and then 0.9 m down from there.
            const Vec3 tested = at + Vec3(2.0f, 0.5f, 0.0f) + (c.ai ? aiOffset : none);
            // For a bot the AI offset is already part of the tested point: (2, 0.5, 1) instead of
            // (2, 0.5, 0), relative to the position.
            EXPECT_TRUE(near(scene->lines[0].second, tested));
            if (side.empty()) {
                ASSERT_EQ(scene->lines.size(), 2u);
                EXPECT_TRUE(near(scene->lines[1].second - scene->lines[1].first, Vec3(0.0f, -0.9f, 0.0f)));
            }
        } else {
            // Without the restriction no line is drawn at all, which is why the row with both
            // sides blocked can still leave.
            EXPECT_TRUE(scene->lines.empty());
        }
        if (c.usesAlt && c.configuredAlt == none) {
            EXPECT_TRUE(near(hatch->getAltExitOffset(), Vec3(-2.0f, 0.5f, 0.0f))) << "kept for good";
        }
        IObject* body = player->soldier;
        hatch->exit(false);
        EXPECT_TRUE(near(body->getAbsolutePosition(), at + c.exitAt))
            << body->getAbsolutePosition().x << " " << body->getAbsolutePosition().y;
        // The choice of the alternative lasts for one exit, whereas the mirrored offset checked
        // above stays stored.
        EXPECT_FALSE(hatch->getUseAltExit()) << "used once";
    }
}

TEST_F(VehicleEntryTest, ASubmarineCannotBeLeftBelowTheWater)
{
    // The ground is put far below, so that the water level alone decides.
    worldtest::FakeTerrain terrain(-100.0f);
    position("sub")->setSubPos(true);
    PlayerControlObject* sub = vehicle("sub");
    sub->setAbsolutePosition(Vec3(0.0f, 5.0f, 0.0f));
    // The position is at 5, so the exit point is at 5.5: water at 5.4 leaves it free and water at
    // 5.6 covers it.
    for (float water : {5.4f, 5.6f}) {
        terrain.water = water;
        // The exit point lies 0.5 m above the position.
        EXPECT_EQ(sub->isAllowedToExit(), water < 5.5f) << water;
    }
}

TEST_F(VehicleEntryTest, ExitLinesIgnoreTheOwnVehicleAndSoldiers)
{
    part("hull", CID_BundleTemplate);
    position("tank", {"hull"});
    PlayerControlObject* tank = vehicle("tank");
    auto* rock = build<Bundle>(part("rock", CID_BundleTemplate));
    m_loose.push_back(rock);
    IObject* body = soldier();
    // All three carry the collision flag, so the hull and the soldier can be turned down only for
    // what they are: part of the own vehicle, and a soldier.
    for (IObject* o : std::vector<IObject*>{tank->getChild(), rock, body})
        o->updateFlags(OF_HAS_COLLISION, 0);
    auto* bare = build<Bundle>(part("bare", CID_BundleTemplate));
    m_loose.push_back(bare);
    // The flag is cleared explicitly so that the result does not depend on what a new bundle
    // starts with.
    bare->updateFlags(0, OF_HAS_COLLISION);

    PCOPredicator filter(tank, OF_HAS_COLLISION);
    EXPECT_FALSE(filter.predicate(tank->getChild()));
    EXPECT_FALSE(filter.predicate(body));
    EXPECT_TRUE(filter.predicate(rock));
    EXPECT_FALSE(filter.predicate(bare));
    // The filter keeps the mask it was constructed with.
    EXPECT_EQ(filter.getFlags(), 0x100u);
}

class EntryPointSearchTest : public VehicleEntryTest {
protected:
    // A vehicle of team with one entry point at x on the x axis.
    PlayerControlObject* car(const std::string& name, float x, int team = 0, float entryRadius = 3.0f)
    {
        m_suffix = "#" + name;
        makeTemplate<EntryPointTemplate>("door" + m_suffix)->setEntryRadius(entryRadius);
        position("car", {"door"});
        PlayerControlObject* car = vehicle("car");
        car->setAbsolutePosition(Vec3(x, 0.0f, 0.0f));
        IObject* door = car->getChild();
        door->updateFlags(0x200, 0);
        door->handleUpdate(0.0f, 0);
        // Armour is needed for a position to be accepted; the validation test shows that one
        // without it is turned down.
        armour(car);
        // Team 0 makes no claim, so the car stays open to either side.
        if (team)
            car->setTeam(team);
        return car;
    }
};

TEST_F(EntryPointSearchTest, TheNearestFreePositionInCentimetres)
{
    struct Case {
        const char* name;
        bool firstKeepsTies;
        int winner; // 0 or 1
    };
    for (const Case& c : {Case{"the later wins a tie", false, 1}, Case{"the flag keeps the earlier", true, 0}}) {
        SCOPED_TRACE(c.name);
        // Seen from x 100 the cars are 2.004 and 2.001 away. In whole centimetres both are 200, so
        // this is a tie even though the second is 3 mm nearer.
        PlayerControlObject* cars[2] = {car(std::string("a") + c.name, 102.004f), car(std::string("b") + c.name, 102.001f)};
        // The flag sits on the template of the earlier car. The object holds its template as
        // const, hence the cast.
        if (c.firstKeepsTies)
            const_cast<IObjectTemplate*>(cars[0]->m_template)->updateFlags(1, 0);
        EXPECT_EQ(QZfindEntryPoint(Vec3(100.0f, 0.0f, 0.0f), 3.0f, 1, true, nullptr, false),
                  static_cast<IPlayerControlObject*>(cars[c.winner]));
        // The cars stay alive until TearDown, so they are moved far out of the search radius of
        // the next round.
        for (PlayerControlObject* p : cars)
            p->setAbsolutePosition(Vec3(-1000.0f, 0.0f, 0.0f));
    }
}

TEST_F(EntryPointSearchTest, RangeTeamAndStateDecide)
{
    struct Case {
        const char* name;
        float distance;
        float searchRadius;
        bool useEntryRadius;
        int vehicleTeam;
        bool destroyed;
        bool found;
    };
    const Case cases[] = {
        {"within the entry radius", 2.5f, 3.0f, true, 0, false, true},
        {"at the entry radius", 3.0f, 3.0f, true, 0, false, false},
        {"within the search radius", 4.0f, 5.0f, false, 0, false, true},
        {"below one metre the square rules", 0.4f, 0.5f, false, 0, false, false},
        {"own team", 1.0f, 3.0f, true, 1, false, true},
        {"other team", 1.0f, 3.0f, true, 2, false, false},
        {"destroyed", 1.0f, 3.0f, true, 0, true, false},
    };
    float x = 0.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Earlier cars stay in the scene, and a step of 1000 keeps them out of reach of the next
        // search.
        x += 1000.0f;
        PlayerControlObject* found = car(c.name, x, c.vehicleTeam);
        static_cast<worldtest::BasicArmor*>(found->queryComponent(IID_IArmor, IID_IArmor))->destroyed = c.destroyed;
        // The search is made for team 1, so a car of team 1 or of no team can be found and one of
        // team 2 cannot.
        EXPECT_EQ(QZfindEntryPoint(Vec3(x - c.distance, 0.0f, 0.0f), c.searchRadius, 1, c.useEntryRadius, nullptr,
                                   false) != nullptr,
                  c.found);
    }
}

TEST_F(EntryPointSearchTest, OccupiedPositionsAreReportedButNeverAnswered)
{
    PlayerControlObject* taken = car("taken", 1.0f);
    PlayerControlObject* farTaken = car("far taken", 1.5f);
    PlayerControlObject* free = car("free", 2.0f);
    auto a = onFoot(1, 1);
    auto b = onFoot(2, 1);
    ASSERT_TRUE(taken->tryEnter(a.get(), false));
    ASSERT_TRUE(farTaken->tryEnter(b.get(), false));
    // Started with the free car so that the check below proves it was overwritten. Of the two
    // taken cars the one at 1.0 is reported rather than the one at 1.5, while the answer is the
    // free car at 2.0.
    IPlayerControlObject* occupied = free;
    EXPECT_EQ(QZfindEntryPoint(Vec3(0.0f, 0.0f, 0.0f), 3.0f, 1, true, &occupied, false),
              static_cast<IPlayerControlObject*>(free));
    EXPECT_EQ(occupied, static_cast<IPlayerControlObject*>(taken));
    // Through the server game's slot the answer is the position's object.
    EXPECT_EQ(entryPointSearch().findEntryPoint(Vec3(0.0f, 0.0f, 0.0f), 3.0f, 1, true, nullptr, false),
              static_cast<IObject*>(free));
    // Both are left before the end because the fixture releases the soldiers ahead of the trees.
    taken->exit(false);
    farTaken->exit(false);
}

TEST_F(EntryPointSearchTest, ValidatingMeasuresFromTheObjectGiven)
{
    PlayerControlObject* tank = car("tank", 100.0f, 0, 3.0f);
    IObject* door = getEntryPoint(tank);
    ASSERT_EQ(door, tank->getChild());
    EXPECT_FALSE(hasSeatObject(tank));
    // From the tank at x = 100, not from its door.
    EXPECT_EQ(validateQZEntryPoint(tank, Vec3(114.0f, 0.0f, 0.0f), 15.0f, false), static_cast<IPlayerControlObject*>(tank));
    // The last argument chooses the limit. With false it is the radius passed in, so 14 away
    // passes 15 and 16 does not. With true it is the entry point's own radius of 3, so 2 away
    // passes and 4 does not, although 4 is well within 15.
    EXPECT_EQ(validateQZEntryPoint(tank, Vec3(116.0f, 0.0f, 0.0f), 15.0f, false), nullptr);
    EXPECT_EQ(validateQZEntryPoint(tank, Vec3(102.0f, 0.0f, 0.0f), 15.0f, true), static_cast<IPlayerControlObject*>(tank));
    EXPECT_EQ(validateQZEntryPoint(tank, Vec3(104.0f, 0.0f, 0.0f), 15.0f, true), nullptr);

    // Built by hand because car() would add armour. The distance is zero, so range cannot be the
    // reason for the refusal.
    m_suffix = "#bare";
    makeTemplate<EntryPointTemplate>("door" + m_suffix);
    position("bare", {"door"});
    PlayerControlObject* bare = vehicle("bare");
    EXPECT_EQ(validateQZEntryPoint(bare, Vec3(0.0f, 0.0f, 0.0f), 15.0f, false), nullptr) << "no armour";
}

TEST_F(EntryPointSearchTest, ThePositionsOwnEntryPointNotANestedOne)
{
    m_suffix = "#nested";
    makeTemplate<EntryPointTemplate>("door" + m_suffix);
    position("turret", {"door"});
    part("hull", CID_BundleTemplate, {"door"});
    // The turret comes first, so its door is the first one met in child order. The tank must still
    // answer with the door in the hull, which belongs to no nested position.
    position("tank", {"turret", "hull"});
    PlayerControlObject* tank = vehicle("tank");
    PlayerControlObject* turret = pcoNamed(tank, "turret");
    IObject* hullDoor = nullptr;
    // The hull is the tank's only other child, and the door is the hull's only child.
    for (IObject* c = tank->getChild(); c; c = c->m_nextSibling)
        if (c != turret)
            hullDoor = c->getChild();
    EXPECT_EQ(getEntryPoint(tank), hullDoor);
    EXPECT_EQ(getEntryPoint(turret), turret->getChild());
}

TEST_F(VehicleEntryTest, OnlyALocalPlayerTakesTheWinchRopeOver)
{
    makeTemplate<WinchTemplate>("winch");
    position("crane", {"winch"});
    PlayerControlObject* crane = vehicle("crane");
    auto* winch = dynamic_cast<Winch*>(static_cast<IObject*>(crane->getWinch()));
    ASSERT_NE(winch, nullptr);
    auto* linkTemplate = makeTemplate<WireLinkTemplate>("link");
    std::vector<WireLink*> links;
    for (int i = 0; i < 2; ++i) {
        links.push_back(static_cast<WireLink*>(linkTemplate->createObject()));
        links.back()->active = true;
        // The link is put into the winch's list directly, without a further reference, so the test
        // stays the owner.
        winch->m_links.push_back(links.back());
    }
    // The remote round must come first: it leaves the links active, whereas the local round
    // switches them off, and nothing here switches them on again for a later check.
    for (bool remote : {true, false}) {
        SCOPED_TRACE(remote ? "remote" : "local");
        auto player = onFoot(2, 1);
        player->remote = remote;
        ASSERT_TRUE(crane->tryEnter(player.get(), false));
        for (WireLink* link : links) {
            EXPECT_EQ(link->isInLocalPCO(), !remote);
            EXPECT_EQ(link->active, remote) << "the local rope is switched off";
        }
        crane->exit(false);
        for (WireLink* link : links)
            EXPECT_FALSE(link->isInLocalPCO());
    }
    // The list is emptied before the links are released; otherwise the winch would keep pointers
    // to them until it is torn down.
    winch->m_links.clear();
    for (WireLink* link : links)
        link->release();
}

// The spawn points carried by a vehicle close while someone is in it.
class SpawnPointSwitches : public vorn::qz::ISpawnPointManagerFace {
public:
    vorn::qz::QZSpawnGroup* getSpawnGroup(std::int32_t) override { return nullptr; }
    std::int32_t getSpawnGroupTeam(const vorn::qz::QZSpawnGroup*) const override { return 0; }
    void setSpawnGroupTeam(vorn::qz::QZSpawnGroup*, std::int32_t) override {}
    bool getSpawnGroupEnableToChangeTeam(const vorn::qz::QZSpawnGroup*) const override { return false; }
    ObjectSpawnerList* getObjectSpawner(std::uint32_t) override { return nullptr; }
    void addObjectSpawner(std::uint32_t, ObjectSpawner*) override {}
    void removeObjectSpawner(ObjectSpawner*) override {}
    // A point that was never switched counts as enabled, so the test can tell a closed point from
    // an untouched one.
    bool getSpawnPointEnabled(const ISpawnPoint* point) const override
    {
        auto it = enabled.find(point);
        return it == enabled.end() || it->second;
    }
    void setSpawnPointEnabled(ISpawnPoint* point, bool on) override { enabled[point] = on; }
    std::map<const ISpawnPoint*, bool> enabled;
};

class SpawnPointObject : public RecordingPart, public ISpawnPoint {
public:
    using RecordingPart::RecordingPart;
    // Both bases declare the counting and query methods. Sending them all to RecordingPart gives
    // the object one reference count, whichever base it is reached through.
    int addRef() override { return RecordingPart::addRef(); }
    int release() override { return RecordingPart::release(); }
    IBase* queryInterface(unsigned int iid) const override { return RecordingPart::queryInterface(iid); }
    int getSpawnId() const override { return 0; }
    bool spawn(IObject*, float) override { return false; }
    bool isOccupied(float) const override { return false; }
    void setAIMovingSpawn(bool) override {}
    bool getAIMovingSpawn() const override { return false; }
    void setAISpawnIfVehicles(bool) override {}
    bool getAISpawnIfVehicles() const override { return false; }
};

TEST_F(VehicleEntryTest, SpawnPointsCloseWhileTheVehicleIsTakenWhenAsked)
{
    SpawnPointSwitches switches;
    // The switches live on this function's stack, so the global pointer is cleared again at the
    // end of the test.
    vorn::qz::setSpawnPointManagerFace(&switches);
    for (bool disable : {true, false}) {
        SCOPED_TRACE(disable);
        m_suffix = disable ? "#closing" : "#open";
        class PointTemplate : public PartTemplate {
        public:
            using PartTemplate::PartTemplate;
            IObject* createObject() const override { return new SpawnPointObject(this); }
        };
        part<PointTemplate>("point", kQZSpawnPointClassForTest);
        position("truck", {"point"})->setDisableSpawnPointsOnEnter(disable);
        PlayerControlObject* truck = vehicle("truck");
        ASSERT_EQ(truck->getSpawnPoints().size(), 1u);
        // The list holds objects, so the spawn point interface is reached by a cast across the
        // class. It is the same pointer that serves as the key in the switches' map.
        auto* point = dynamic_cast<ISpawnPoint*>(truck->getSpawnPoints().front());
        ASSERT_NE(point, nullptr);
        auto player = onFoot(1, 1);
        ASSERT_TRUE(truck->tryEnter(player.get(), false));
        // With the setting on, the point is closed while the truck is occupied and opened again on
        // exit. With it off, the point stays enabled throughout.
        EXPECT_EQ(switches.getSpawnPointEnabled(point), !disable);
        truck->exit(false);
        EXPECT_TRUE(switches.getSpawnPointEnabled(point));
    }
    vorn::qz::setSpawnPointManagerFace(nullptr);
}


// An AI component that notes what the seat asks of it.
class RecordingAI : public worldtest::AIObjectDouble {
public:
    explicit RecordingAI(std::vector<std::string>* log, const char* name) : m_log(log), m_name(name) {}
    // The count is kept but never deletes the object, because the test creates it on its stack.
    int addRef() override { return ++m_refs; }
    int release() override { return --m_refs; }
    IBase* queryInterface(unsigned int iid) const override
    {
        // Answers for the AI interface alone; other ids get null.
        return iid == vorn::qz::ai::IID_IAIObject ? const_cast<RecordingAI*>(this) : nullptr;
    }
    void setObject(IObject*) override {}
    IObject* getObject() const override { return nullptr; }
    void setSide(int side) override { note("setSide " + std::to_string(side)); }
    void init() override {}
    void removeFromGrid() override { note("removeFromGrid"); }
    void reInsertInGrid() override { note("reInsertInGrid"); }

private:
    void note(const std::string& what) { m_log->push_back(m_name + " " + what); }
    std::vector<std::string>* m_log;
    std::string m_name;
    int m_refs = 1;
};

TEST_F(VehicleEntryTest, EnteringAndLeavingReachTheAIObjects)
{
    position("jeep");
    PlayerControlObject* jeep = vehicle("jeep");
    auto player = onFoot(4, 2);
    std::vector<std::string> log;
    // Both components write to one log, so the order of calls across vehicle and soldier can be
    // compared, not just the calls of each.
    RecordingAI vehicleAI(&log, "jeep"), soldierAI(&log, "soldier");
    jeep->setComponent(vorn::qz::ai::IID_IAIObject, &vehicleAI);
    player->soldier->setComponent(vorn::qz::ai::IID_IAIObject, &soldierAI);

    ASSERT_TRUE(jeep->tryEnter(player.get(), false));
    // The vehicle takes the player's team first, and then the soldier leaves the grid.
    EXPECT_EQ(log, (std::vector<std::string>{"jeep setSide 2", "soldier removeFromGrid"}));
    log.clear();
    jeep->exit(false);
    // Back on foot the soldier rejoins the grid and takes its team again.
    EXPECT_EQ(log, (std::vector<std::string>{"soldier reInsertInGrid", "soldier setSide 2"}));

    // The components are locals, while the jeep and the soldier live until TearDown, so they are
    // taken off before the function returns.
    jeep->setComponent(vorn::qz::ai::IID_IAIObject, nullptr);
    player->soldier->setComponent(vorn::qz::ai::IID_IAIObject, nullptr);
}
} // namespace
} // namespace bundletest
