/*
 * Checks what `environment` tells a bot about the world: strategic values, tickets, control
 * points, spawn groups, ground height, geometry and air lift requests, plus the damage and respawn
 * calls it passes on to the game server. The `World` fixture supplies bots with their own
 * knowledge records, and `Spawns` adds spawn groups on top of it. Many tests ask first with no
 * manager or game present, to pin the default answer, then bring in a double and ask again. Some
 * doubles take effect just by being declared, so the position and scope of those declarations are
 * part of the test. Managers reached through a global pointer are assigned by hand and the pointer
 * is cleared again before the object goes away.
 */
#include "EnvironmentScene.h"

#include "game/ai/AIBase/interfaces/AIStrategicObjectManager.h"
#include "game/ai/AIBase/tests/PathfindingStub.h"
#include "game/ai/AIKnowledge/AIPlayer.h"

#include "engine/BoneAnimation/Skeleton.h"
#include "engine/world/objects/SimpleObject.h"
#include "engine/world/tests/TerrainFake.h"
#include "engine/world/tests/WorldFakes.h"
#include "game/QZScoreSystem/ScoreManager.h"
#include "game/QZSpawnSystem/QZSpawnPoint.h"
#include "game/QZSpawnSystem/QZSpawnPointManager.h"
#include "game/objects/rounds/ControlPoint.h"
#include "game/objects/services/QZPlayer.h"
#include "game/objects/tests/RoundDoubles.h"

#include <gtest/gtest.h>

using namespace knowledgetest;
using vorn::qz::ai::test::BotStub;
namespace geom = vorn::mox2::geom;
using vorn::qz::QZSpawnGroup;
using vorn::qz::QZSpawnPoint;
using vorn::qz::QZSpawnPointManager;
using vorn::qz::QZSpawnPointTemplate;

namespace {

// Combines the gtest fixture with the scene helpers, so test bodies can call `record`, `resolve`,
// `box` and `environment` directly.
class World : public ::testing::Test, public EnvironmentScene {
protected:
    // Makes a bot whose `equipment` is the handle of a fresh record of the given side, types and
    // place. The id is the count of bots before the insertion, so the first bot is 0, the second
    // 1. A `BotStub` built directly, without this helper, gets no such record; some tests use that
    // as their stale bot.
    BotStub& bot(int side, std::vector<InformationType> types = {ITSoldier}, const Vec3& at = Vec3(100, 5, 100))
    {
        bots.push_back(std::make_unique<BotStub>(static_cast<int>(bots.size()), side));
        bots.back()->equipment = record(at, side, types, {IPTPhysical, IPTUnit}, true);
        return *bots.back();
    }
    // Held by pointer so that the references `bot()` returns stay valid when the vector grows.
    std::vector<std::unique_ptr<BotStub>> bots;
};

// A strategic object with values per side, and a manager of them.
class StrategicObject : public AIStrategicArea {
public:
    void randomizePos(int, float, Vec2&) override {}
    // Each getter returns ten times the side plus its own digit, so a mixed-up side or a mixed-up
    // getter changes the result: temperature for side 2 is 21, control for side 2 is 23, security
    // for side 1 is 12.
    float getTemperature(int side) override { return 10.0f * side + 1; }
    float getSecurity(int side) override { return 10.0f * side + 2; }
    float getControl(int side) override { return 10.0f * side + 3; }
    float getFriendlyBattleStr(int side) override { return 10.0f * side + 4; }
    float getHostileBattleStr(int side) override { return 10.0f * side + 5; }
    Status getStatus(int) override { return Status::Owned; }
    float getRadius(int) override { return 0.0f; }
    bool isInside(const Vec3&) override { return true; }
    // Appends one vehicle for the side in `vehicleSide` and leaves the list as it was for the
    // other sides. Changing that field switches whether a side knows of an empty vehicle here.
    void getKnownEmptyVehicles(std::list<std::uint32_t>& out, int side) override
    {
        if (side == vehicleSide)
            out.push_back(7);
    }
    int vehicleSide = 1;
};

// Knows a single object under number 0; other numbers give null. The closest-object query ignores
// position and side, so it finds that object from anywhere.
class StrategicObjects : public AIStrategicObjectManager {
public:
    AIStrategicArea* getStrategicArea(int id) override { return id == 0 ? &object : nullptr; }
    AIStrategicObject* getStrategicObject(int id) override { return getStrategicArea(id); }
    AIStrategicObject* getClosestObject(const Vec3&, int) override { return &object; }
    void detachLandingZone(const AILandingZone*) override {}
    StrategicObject object;
};

TEST_F(World, StrategicValuesOfAnObjectOrTheirDefaults)
{
    // With no manager declared yet, security defaults to 1 while the other four values default to
    // 0.
    EXPECT_EQ(environment->getSecurity(0, 1), 1.0f);
    EXPECT_EQ(environment->getTemperature(0, 1), 0.0f);
    EXPECT_EQ(environment->getControl(0, 1), 0.0f);
    EXPECT_EQ(environment->getFriendlyBattleStr(0, 1), 0.0f);
    EXPECT_EQ(environment->getHostileBattleStr(0, 1), 0.0f);
    BotStub& b = bot(2);
    EXPECT_EQ(environment->getSecurity(&b), 1.0f) << "no strategic AI: no object";
    const float* strengths = environment->getEnemyStrengths(&b);
    // Stops the test here on null, because the next line indexes the array.
    ASSERT_NE(strengths, nullptr);
    EXPECT_EQ(strengths[CSTStructure], 0.0f);

    // Declaring the manager is the only step between the defaults above and the object's values
    // below, so the default checks have to stay ahead of this line.
    StrategicObjects objects;
    EXPECT_EQ(environment->getTemperature(0, 2), 21.0f);
    EXPECT_EQ(environment->getSecurity(0, 1), 12.0f);
    EXPECT_EQ(environment->getControl(0, 2), 23.0f);
    EXPECT_EQ(environment->getFriendlyBattleStr(0, 1), 14.0f);
    EXPECT_EQ(environment->getHostileBattleStr(0, 2), 25.0f);
    EXPECT_EQ(environment->getSecurity(1, 1), 1.0f) << "a number naming no object";
    // Negative numbers must fall back to the default as well, not only those past the last object.
    EXPECT_EQ(environment->getHostileBattleStr(-1, 1), 0.0f);
}

TEST_F(World, TicketsOfTeamsOneAndTwo)
{
    vorn::mox2::world::ScoreManager scores;
    // The global points at a local variable, so it has to be cleared before the test ends. The
    // clearing is also used for a last check: with no manager, team 1 has 0 tickets instead of 40.
    vorn::mox2::world::scoreManager = &scores;
    scores.getTeamScore(1)->setTickets(40);
    scores.getTeamScore(2)->setTickets(3);
    EXPECT_EQ(environment->getTickets(1), 40);
    EXPECT_EQ(environment->getTickets(2), 3);
    // Sides just outside 1 and 2 answer 0.
    EXPECT_EQ(environment->getTickets(0), 0);
    EXPECT_EQ(environment->getTickets(3), 0);
    vorn::mox2::world::scoreManager = nullptr;
    EXPECT_EQ(environment->getTickets(1), 0);
}

TEST_F(World, ControlPointsByIndexOwnerAndBox)
{
    // A function-local static runs its initialiser once per process, so the skeleton memory is not
    // set up again if this test is repeated. It is done before the first control point is created.
    static const bool skeletons = [] {
        vorn::anim::Skeleton::initMemory();
        return true;
    }();
    (void)skeletons;
    auto* pointTemplate = new world::ControlPointTemplate();
    pointTemplate->setRadius(25.0f);
    std::vector<world::ControlPoint*> points;
    const Vec3 places[] = {Vec3(100, 0, 100), Vec3(200, 0, 100), Vec3(300, 0, 300)};
    const int teams[] = {1, 2, 1};
    for (int i = 0; i < 3; ++i) {
        auto* point = static_cast<world::ControlPoint*>(pointTemplate->createObject());
        point->init();
        point->setAbsolutePosition(places[i]);
        point->setTeam(teams[i]);
        points.push_back(point);
    }
    EXPECT_EQ(environment->getNumberOfControlPoints(1), 2);
    EXPECT_EQ(environment->getNumberOfControlPoints(2), 1);
    EXPECT_EQ(environment->getNumberOfControlPoints(0), 0);
    // Indices count from 0 in creation order, so index 1 is the point at (200, 100) that belongs
    // to team 2.
    EXPECT_EQ(environment->getOwnerOfControlPoint(1), 2);
    Vec3 position;
    float radius = 0.0f;
    environment->getControlPointInfo(2, position, radius);
    EXPECT_EQ(position.x, 300.0f);
    EXPECT_EQ(radius, 25.0f);

    // A box is given by its lower corner and its centre, so the upper corner is twice the centre
    // minus the lower one: the first row spans (150, 50) to (250, 150). The second component of
    // `Vec2` is compared with the point's z. Edges count as inside. The last row spans (201, 101)
    // to (299, 199) and misses the second and third points by one unit, though the second has
    // radius 25: only the centre of a point is tested.
    const struct {
        Vec2 min, centre;
        int found;
    } boxes[] = {
        {Vec2(150, 50), Vec2(200, 100), 1},  // centred on the second
        {Vec2(200, 100), Vec2(250, 150), 1}, // its corner touches the second
        {Vec2(50, 50), Vec2(300, 300), 0},   // holds all three: the first in list order
        {Vec2(201, 101), Vec2(250, 150), -1},
    };
    for (const auto& b : boxes)
        EXPECT_EQ(environment->findControlPoint(b.min, b.centre), b.found) << b.min.x << "," << b.min.y;
    // The points go before the template they were created from.
    for (world::ControlPoint* point : points)
        point->release();
    pointTemplate->release();
}

// Paths that answer the first vehicle's map as told.
class PathsDouble : public vorn::qz::ai::test::PathfindingStub {
public:
    using PathfindingStub::isValidPosition;
    bool isVehicleUsed(unsigned vehicle) override { return vehicle == 1 && used; }
    bool isValidPosition(int, const Vec2&) override { return valid; }
    bool used = true;
    bool valid = false;
};

// The members are initialised before the constructor body runs, so the manager and the default
// template already exist when the global is set. The destructor releases the points first, clears
// the global before giving up the manager, and releases the templates last.
class Spawns : public World {
protected:
    Spawns()
    {
        vorn::mox2::world::spawnPointManager = manager;
        pointTemplate->m_enterOnSpawn = false;
    }
    ~Spawns() override
    {
        for (QZSpawnPoint* p : points)
            p->release();
        vorn::mox2::world::spawnPointManager = nullptr;
        manager->release();
        pointTemplate->release();
        for (QZSpawnPointTemplate* t : templates)
            t->release();
    }
    // A template that outlives the points made of it.
    QZSpawnPointTemplate* makeTemplate()
    {
        templates.push_back(new QZSpawnPointTemplate());
        return templates.back();
    }
    // Adds one point at `at` to group `n` and gives the group its team, using the shared template
    // unless another is passed. The number is set on the manager before the point is made and the
    // group is fetched; the fetched pointer is dereferenced unchecked, so that order matters. The
    // returned reference lets a test set further flags on the group.
    QZSpawnGroup& group(int n, int team, const Vec3& at, QZSpawnPointTemplate* t = nullptr)
    {
        manager->setGroup(static_cast<std::uint32_t>(n));
        auto* point = static_cast<QZSpawnPoint*>((t ? t : pointTemplate)->createObject());
        point->setAbsolutePosition(at);
        points.push_back(point);
        QZSpawnGroup& g = *manager->getSpawnGroup(n);
        g.addSpawnPoint(point);
        g.m_team = team;
        return g;
    }

    RecordingGame game; // a game server: groups test their points
    QZSpawnPointManager* manager = new QZSpawnPointManager();
    QZSpawnPointTemplate* pointTemplate = new QZSpawnPointTemplate();
    std::vector<QZSpawnPoint*> points;
    std::vector<QZSpawnPointTemplate*> templates;
};

TEST_F(Spawns, GroupsThatDoNotExistAnswerNone)
{
    group(1, 1, Vec3(10, 0, 10));
    // Group 1 is the only one made, so 0 and 9 lie on either side of what exists.
    for (int n : {0, 9}) {
        EXPECT_FALSE(environment->isEligibleSpawnpoint(1, n));
        EXPECT_FALSE(environment->isEnterOnSpawnSpawnpoint(n));
        EXPECT_EQ(environment->getEnterOnSpawnSpawnpointObject(n, 1), 0);
        EXPECT_EQ(environment->getSpawnPointPosition(n).x, 0.0f);
    }
    EXPECT_EQ(environment->getSpawnPointList(1), std::list<int>{1});
    EXPECT_TRUE(environment->getSpawnPointList(2).empty());
    // The group exists here, but its template has `m_enterOnSpawn` switched off by the fixture.
    EXPECT_FALSE(environment->isEnterOnSpawnSpawnpoint(1));
}

TEST_F(Spawns, NothingToEnterIsMinusOne)
{
    QZSpawnPointTemplate* entering = makeTemplate();
    entering->m_aiEnterOnSpawn = true;
    group(3, 1, Vec3(10, 0, 10), entering);
    // The group exists and its template asks for entering, yet there is no object to enter: that
    // is -1, whereas a group that does not exist gives 0.
    EXPECT_EQ(environment->getEnterOnSpawnSpawnpointObject(3, 1), -1);
}

TEST_F(Spawns, EligibilityByTeamFlagsMapAndVehicles)
{
    // Each row changes little from the plain own-team case. `anyTeam` opens a team 1 group to side
    // 2, but not to side 0.
    const struct {
        const char* name;
        int team, side;
        bool anyTeam, onlyForHuman;
        bool eligible;
    } cases[] = {
        {"own team", 1, 1, false, false, true},
        {"the other team", 2, 1, false, false, false},
        {"changed team, side 2", 1, 2, true, false, true},
        {"changed team, side 0", 1, 0, true, false, false},
        {"only for humans", 1, 1, false, true, false},
    };
    int n = 10;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every row gets a fresh group, numbered 11 to 15, so flags do not carry over and numbers
        // 20 and 21 stay free for the groups below.
        QZSpawnGroup& g = group(++n, c.team, Vec3(10, 0, 10));
        g.m_anyTeam = c.anyTeam;
        g.m_onlyForHuman = c.onlyForHuman;
        EXPECT_EQ(environment->isEligibleSpawnpoint(c.side, n), c.eligible);
    }

    // A moving spawn: the first vehicle's map decides while it is used.
    QZSpawnPointTemplate* moving = makeTemplate();
    moving->m_aiMovingSpawn = true;
    group(20, 1, Vec3(10, 0, 10), moving);
    EXPECT_TRUE(environment->isEligibleSpawnpoint(1, 20)) << "no path finding";
    {
        // The inner scope limits the path finding double to these checks. It starts as used and
        // invalid, which blocks the spawn. Either making the position valid or marking vehicle 1
        // unused is enough to open it again.
        PathsDouble paths;
        EXPECT_FALSE(environment->isEligibleSpawnpoint(1, 20)) << "blocked or off the map";
        paths.valid = true;
        EXPECT_TRUE(environment->isEligibleSpawnpoint(1, 20));
        paths.valid = false;
        paths.used = false;
        EXPECT_TRUE(environment->isEligibleSpawnpoint(1, 20)) << "vehicle 1 unused";
    }
    // Spawning only where vehicles wait: the closest area must know some.
    QZSpawnPointTemplate* ifVehicles = makeTemplate();
    ifVehicles->m_aiSpawnIfVehicles = true;
    group(21, 1, Vec3(10, 0, 10), ifVehicles);
    EXPECT_FALSE(environment->isEligibleSpawnpoint(1, 21)) << "no strategic objects";
    {
        StrategicObjects objects;
        EXPECT_TRUE(environment->isEligibleSpawnpoint(1, 21));
        // The object now reports its vehicle to side 2 only, so side 1 gets an empty list and
        // loses the spawn, although the area itself is still found.
        objects.object.vehicleSide = 2;
        EXPECT_FALSE(environment->isEligibleSpawnpoint(1, 21));
    }
}

TEST_F(World, DamageAndRespawnGoToTheGameServer)
{
    BotStub& attacker = bot(2);
    FakeAIObject ai;
    world::IObject* target = box(Vec3(50, 1, 50), 1.0f, &ai);
    const std::uint32_t h = record(Vec3(50, 1, 50), 1, {}, {IPTUnit}, true);
    resolve(h)->m_object = &ai;
    // Runs before `game` is declared, so it must pass quietly and leave nothing to count later.
    environment->giveDamage(resolve(h), &attacker, 12.5f); // no game
    RecordingGame game;
    environment->giveDamage(resolve(h), nullptr, 12.5f);
    environment->giveDamage(nullptr, &attacker, 12.5f);
    environment->giveDamage(resolve(h), &attacker, 12.5f);
    // Four calls were made, but one came before the game existed, one had no attacker and one had
    // no object; only the last is recorded. The assertion also protects `front()` from an empty
    // vector.
    ASSERT_EQ(game.damages.size(), 1u);
    const RecordingGame::Damage& d = game.damages.front();
    EXPECT_EQ(d.object, target);
    EXPECT_EQ(d.damage, 12.5f);
    EXPECT_EQ(d.attackerId, attacker.getPlayerId());
    EXPECT_EQ(d.attackerTeam, 2);
    EXPECT_EQ(d.weapon, -1);
    EXPECT_EQ(d.position.length(), 0.0f);
    EXPECT_EQ(d.material, -1);
    EXPECT_FALSE(d.kickBack);
    EXPECT_TRUE(d.teamKill);
    // `ai` is local to the test while the record belongs to the fixture, so the link is cut before
    // `ai` is destroyed.
    resolve(h)->m_object = nullptr;

    vorn::qz::QZPlayer player;
    player.setId(4);
    AIPlayer view(&player);
    environment->teleportBot(&view);
    // A null player adds no entry, which is why the list holds just the id 4.
    environment->teleportBot(nullptr);
    EXPECT_EQ(game.respawned, std::vector<int>{4});
}

// A mesh below the bot that the probe hits at a height with a material.
class ProbeCollider : public vorn::mox2::RefCounted<geom::IVectorCollider, geom::ICollisionMesh> {
public:
    // The class has two interface bases whose addresses can differ, so each id is cast to its own
    // base before the conversion to `IBase`. The method is const but returns a mutable pointer,
    // hence the `const_cast`. Unknown ids give null.
    vorn::mox2::IBase* queryInterface(unsigned int iid) const override
    {
        auto* self = const_cast<ProbeCollider*>(this);
        if (iid == geom::IID_IVectorCollider)
            return static_cast<geom::IVectorCollider*>(self);
        return iid == geom::IID_ICollisionMesh ? static_cast<geom::ICollisionMesh*>(self) : nullptr;
    }
    // Treats the mesh as an endless horizontal plane at `height` and ignores the transform. A
    // probe hits when it starts at or above the plane and ends at or below it: with height 4, a
    // start at y 5 and a movement of -10 ends at -5 and hits, while a start at 3 misses. On a miss
    // no output is written; on a hit the three unnamed floats stay untouched.
    bool getDistanceToGeometry(bool, const Mat4&, const Vec3& position, const Vec3& movement, Vec3& normal,
                               Vec3& point, float&, float&, float&, int* material) const override
    {
        if (position.y < height || position.y + movement.y > height)
            return false;
        point = Vec3(position.x, height, position.z);
        // Points along z rather than up, so the test can tell this normal from the terrain's,
        // where z is 0.
        normal = Vec3(0, 0, 1);
        if (material)
            *material = hitMaterial;
        return true;
    }
    void setCollisionLod(int) override {}
    int getCollisionLod() override { return 0; }
    int getNumCollisionLods() override { return 1; }
    unsigned getVertexCount() const override { return 0; }
    const geom::CollisionVertex* getVertices() const override { return nullptr; }
    unsigned getFaceCount() const override { return 0; }
    const geom::CollisionFace* getFaces() const override { return nullptr; }
    const vorn::mox2::LocalBoundingBox* getCollisionBoundingBox() const override { return nullptr; }

    float height = 0.0f;
    int hitMaterial = 0;
};

class ProbeGeometry : public worldtest::FakeGeometry {
public:
    // Answers the two collision interfaces from the embedded mesh and passes other ids to the
    // base. As the mesh is a member, a test can move the deck or change its material between
    // probes.
    vorn::mox2::IBase* queryInterface(unsigned int iid) const override
    {
        if (iid == geom::IID_ICollisionMesh || iid == geom::IID_IVectorCollider)
            return mesh.queryInterface(iid);
        return worldtest::FakeGeometry::queryInterface(iid);
    }
    mutable ProbeCollider mesh;
};

TEST_F(World, TheGroundUnderABot)
{
    worldtest::FakeTerrain terrain(2.0f);
    FakeAIObject ai;
    world::IObject* deck = box(Vec3(100, 4, 100), 1.0f, &ai);
    auto* geometry = new ProbeGeometry();
    deck->setComponent(geom::IID_IGeometry, geometry);
    // Drops the test's own reference. The pointer is still used in the loop below, which relies on
    // the deck keeping the geometry as its component.
    geometry->release();
    const std::uint32_t below = record(Vec3(100, 4, 100), 0, {}, {}, false);
    resolve(below)->m_object = &ai;

    // The terrain lies at height 2. The mesh wins only if it is higher than that and its material
    // suits the bot: material 110 holds the soldier at 4, but the vehicle falls through to 2. A
    // deck at 1.5 loses to the ground.
    const struct {
        const char* name;
        InformationType botType;
        float meshHeight;
        int material;
        bool onMesh;
        float height;
    } cases[] = {
        {"a soldier on a deck", ITSoldier, 4.0f, 0, true, 4.0f},
        {"a soldier on a soldiers' deck", ITSoldier, 4.0f, 110, true, 4.0f},
        {"a vehicle over a soldiers' deck", ITGround, 4.0f, 110, false, 2.0f},
        {"a vehicle on a deck", ITGround, 4.5f, 7, true, 4.5f},
        {"a deck below the ground", ITSoldier, 1.5f, 0, false, 2.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BotStub& b = bot(1, {c.botType}, Vec3(100, 5, 100));
        // The empty handle comes first, so the search has to step over it to reach the deck.
        b.objectsBelow = {kNoHandle, below};
        geometry->mesh.height = c.meshHeight;
        geometry->mesh.hitMaterial = c.material;
        // Starting at -1, a value not expected from any row, shows that both outputs were really
        // written.
        float height = -1.0f, radius = -1.0f;
        Vec3 normal;
        EXPECT_EQ(environment->getPathfindingHeightAndNormal(&b, 100, 100, height, normal, radius), c.onMesh);
        EXPECT_EQ(height, c.height);
        EXPECT_EQ(radius, 1.0f);
        EXPECT_EQ(normal.z, c.onMesh ? 1.0f : 0.0f);
    }
    // Built without an equipment record and with nothing below it, this bot still gets the terrain
    // height, but the call returns false.
    BotStub stale(9, 1);
    float height = -1.0f, radius = -1.0f;
    Vec3 normal;
    EXPECT_FALSE(environment->getPathfindingHeightAndNormal(&stale, 100, 100, height, normal, radius));
    EXPECT_EQ(height, 2.0f);
    resolve(below)->m_object = nullptr;
}

TEST_F(World, TheFirstGeometryStopsAtAStationWithoutOne)
{
    auto* plain = new world::SimpleObjectTemplate();
    // The class id of this template is what sets the station apart from the plain objects.
    auto* stationTemplate = new roundtest::BodyTemplate(world::CID_PlayerControlObjectTemplate);
    auto* root = new world::SimpleObject(plain);
    auto* station = new world::SimpleObject(stationTemplate);
    auto* barrel = new world::SimpleObject(plain);
    root->addChild(station);
    station->addChild(barrel);
    auto* barrelGeometry = new worldtest::FakeGeometry();
    barrel->setComponent(geom::IID_IGeometry, barrelGeometry);
    // The only geometry hangs below the station, and a search from the root does not go down into
    // it, so the result is null.
    EXPECT_EQ(environment->getFirstGeometry(root), nullptr);
    EXPECT_EQ(environment->getFirstGeometry(station), barrelGeometry) << "the station itself is searched";
    auto* hull = new world::SimpleObject(plain);
    root->addChild(hull);
    auto* hullGeometry = new worldtest::FakeGeometry();
    hull->setComponent(geom::IID_IGeometry, hullGeometry);
    // The hull is added after the station, so finding it shows that a station is skipped without
    // ending the search among its siblings.
    EXPECT_EQ(environment->getFirstGeometry(root), hullGeometry);
    barrelGeometry->release();
    hullGeometry->release();
    root->release();
    plain->release();
    stationTemplate->release();
}

TEST_F(World, AirLiftRequestsOfTheBotsSide)
{
    // The second argument counts sides from 0: requests filed under 0 are read back by a bot of
    // side 1. Bot 5 is cancelled again, leaving bot 6 and player 9.
    environment->botRequestAirLift(5, 0);
    environment->botRequestAirLift(6, 0);
    environment->playerRequestAirLift(9, 0);
    environment->CancelRequestAirLift(5, 0);
    // The vectors start with a marker entry. If it survives, the call left them alone; if it is
    // gone, the call replaced the contents rather than appending, giving {6} and not {1, 6}.
    std::vector<unsigned> bots{1};
    std::vector<int> players{1};
    BotStub& neutral = bot(0);
    environment->getAirLiftRequests(bots, players, &neutral);
    EXPECT_EQ(bots, std::vector<unsigned>{1}) << "side 0 has no lists";
    BotStub& one = bot(1);
    environment->getAirLiftRequests(bots, players, &one);
    EXPECT_EQ(bots, std::vector<unsigned>{6});
    EXPECT_EQ(players, std::vector<int>{9});
    // The side is valid here, but the bot has no equipment record, so the marker must stay.
    BotStub stale(7, 1);
    bots = {1};
    environment->getAirLiftRequests(bots, players, &stale);
    EXPECT_EQ(bots, std::vector<unsigned>{1});
}

} // namespace
