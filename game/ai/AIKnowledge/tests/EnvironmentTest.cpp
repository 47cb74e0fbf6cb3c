/*
 * Exercises QZEnvironment's lookups over records, boxes and weapons that each test places itself.
 * Records go into the grids of a side, boxes into the object manager's grid, and the answers come
 * back as handles or objects in lists. Preset entries in those lists show whether a query appends,
 * clears or leaves the list alone. The record queries depend on a bot's side and on the record its
 * equipment handle names. The line and frustum tests must settle the boxes into the object grid
 * before asking. Doubles for the aimer and the collision mesh note how they were called, so that
 * the order of steps can be checked too.
 */
#include "EnvironmentScene.h"
#include "ScoutCars.h"

#include "game/ai/AIBase/interfaces/IAimer.h"
#include "game/ai/AIKnowledge/AITemplate.h"
#include "game/ai/AIKnowledge/EnvironmentPredicates.h"

#include "core/math/Random.h"
#include "engine/world/physics/BasicPhysicsSystem.h"
#include "game/ai/AIKnowledge/Weapon.h"
#include "engine/world/objects/SimpleObject.h"
#include "engine/world/tests/WorldFakes.h"
#include "game/objects/soldier/QZSoldierTemplate.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace knowledgetest;
using vorn::qz::ai::test::BotStub;
namespace geom = vorn::mox2::geom;

namespace {

// The bots are members here and the scene is a base, so the bots are destroyed before the
// environment and the record pool are taken down.
class Environment : public ::testing::Test, public EnvironmentScene {
protected:
    // A bot of the side whose own record stands at the bot's place.
    BotStub& bot(int side, std::vector<InformationType> types = {ITSoldier})
    {
        // The bot's number is the count before it is added, so the first is 0 and the next 1.
        bots.push_back(std::make_unique<BotStub>(static_cast<int>(bots.size()), side));
        // The record lies in the unit grid of the bot's own side, so the bot's queries around
        // botPlace meet it at distance 0.
        bots.back()->equipment = record(botPlace, side, types, {IPTUnit, IPTMobile}, true);
        return *bots.back();
    }
    std::size_t count(const std::vector<std::uint32_t>& out, std::uint32_t handle)
    {
        // Tells how often a handle is listed rather than whether it is, so a handle appended twice
        // shows up as 2.
        return static_cast<std::size_t>(std::count(out.begin(), out.end(), handle));
    }

    const Vec3 botPlace{1000, 0, 1000};
    std::vector<std::unique_ptr<BotStub>> bots;
};

TEST_F(Environment, GridsCoverSidesZeroToTheNumberOfSides)
{
    // Side 0 has grids of its own beside those of the two playing sides, hence the inclusive end.
    for (int side = 0; side <= 2; ++side) {
        EXPECT_NE(environment->getInformationGrid(side, false), nullptr);
        EXPECT_NE(environment->getInformationGrid(side, true), environment->getInformationGrid(side, false));
    }
    // One past the last side and one below the first are answered with null, so the index is
    // checked at both ends.
    EXPECT_EQ(environment->getInformationGrid(3, true), nullptr);
    EXPECT_EQ(environment->getInformationGrid(-1, false), nullptr);
    EXPECT_EQ(IAIEnvironment::instance, environment.get());
}

// Any side count is stored by the settings; the grids stop at side 2, so a
// hostile count makes no more of them.
TEST_F(Environment, ASideCountBeyondTwoMakesTheGridsOfSidesZeroToTwo)
{
    // 3 is the first count beyond the grids; 2147483647 is the largest int, where adding one for
    // side 0 would overflow.
    for (const int sides : {3, 2147483647}) {
        settings.sides = sides;
        // The scene built its environment before the count was changed, so each count gets a fresh
        // one. The new environment is constructed before the old one is destroyed by the
        // assignment.
        environment = std::make_unique<QZEnvironment>();
        EXPECT_NE(environment->getInformationGrid(2, false), nullptr) << sides;
        EXPECT_EQ(environment->getInformationGrid(3, false), nullptr) << sides;
    }
}

TEST_F(Environment, RadiusQueriesAskGridZeroThenTheSideAndAppend)
{
    // All three records lie 10 from the bot's place, well within 30, so only the grid they are in
    // decides whether they are found.
    const std::uint32_t shared = record(Vec3(1010, 0, 1000), 0, {}, {IPTUnit}, true);
    const std::uint32_t own = record(Vec3(1000, 0, 1010), 1, {}, {IPTUnit}, true);
    const std::uint32_t other = record(Vec3(1000, 0, 990), 2, {}, {IPTUnit}, true);
    std::vector<std::uint32_t> out{77};
    // Asked twice into the same list: the 77 stays in front and each handle found is listed twice,
    // since nothing is cleared or checked for duplicates.
    environment->getObjectsWithinRadius(out, botPlace, 30.0f, 1, true, nullptr);
    environment->getObjectsWithinRadius(out, botPlace, 30.0f, 1, true, nullptr);
    EXPECT_EQ(out.front(), 77u);
    EXPECT_EQ(count(out, shared), 2u);
    EXPECT_EQ(count(out, own), 2u);
    EXPECT_EQ(count(out, other), 0u);
    // The other list of grids holds none of them.
    std::vector<std::uint32_t> none;
    environment->getObjectsWithinRadius(none, botPlace, 30.0f, 1, false, nullptr);
    EXPECT_TRUE(none.empty());
}

// Friendly units within 40, hardware within 50 without the bot's own
// record, enemies within the radius asked or, for 0 or less, 250 in an
// aircraft and 75 otherwise.
TEST_F(Environment, NamedQueriesSearchTheirRadii)
{
    // Distances lie one unit to either side of each limit. A friend at 41 is past the 40 for
    // friendly units but inside the 50 for hardware. The last row shows that a radius asked for
    // replaces the 250 of an aircraft: 101 is outside 100. The enemies stand at 74 or more, so
    // their friendly and hardware columns follow from distance alone.
    const struct {
        const char* name;
        std::vector<InformationType> botTypes;
        int recordSide;
        float distance;
        float radius; // of the enemy search
        bool friendly, hardware, enemy;
    } cases[] = {
        {"friend at 39", {ITSoldier}, 1, 39, 0, true, true, false},
        {"friend at 41", {ITSoldier}, 1, 41, 0, false, true, false},
        {"friend at 51", {ITSoldier}, 1, 51, 0, false, false, false},
        {"enemy at 74 on foot, radius -1", {ITSoldier}, 2, 74, -1, false, false, true},
        {"enemy at 76 on foot, radius 0", {ITSoldier}, 2, 76, 0, false, false, false},
        {"enemy at 249 in the air, radius -1", {ITAir}, 2, 249, -1, false, false, true},
        {"enemy at 251 in the air, radius -1", {ITAir}, 2, 251, -1, false, false, false},
        {"enemy at 99, radius 100", {ITSoldier}, 2, 99, 100, false, false, true},
        {"enemy at 101, radius 100", {ITAir}, 2, 101, 100, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BotStub& b = bot(1, c.botTypes);
        // What side 1 knows of either side sits in its own grid; enemies are
        // manned vehicles.
        const Vec3 at = botPlace + Vec3(c.distance, 0, 0);
        // Made anew in each round, so the cars of one row are gone before the next row searches.
        ScoutCars enemyCars(2, 1);
        std::uint32_t h;
        if (c.recordSide == 2) {
            // Built without passenger seats: the driver taken in the next step is the only one who
            // can make it manned.
            ScoutCar car = enemyCars.build(0, at);
            enemyCars.occupy(car.driver);
            h = car.handle();
        } else {
            // The record goes into side 1's grid explicitly, as that is where the bot of side 1
            // looks.
            h = record(at, c.recordSide, {}, {IPTUnit}, true, 1);
        }
        std::vector<std::uint32_t> friends, hardware, enemies;
        environment->getFriendlyUnits(friends, botPlace, &b);
        environment->getHardware(hardware, botPlace, &b);
        environment->getEnemyObjects(enemies, &b, c.radius);
        EXPECT_EQ(count(friends, h), c.friendly ? 1u : 0u);
        EXPECT_EQ(count(hardware, h), c.hardware ? 1u : 0u);
        EXPECT_EQ(count(enemies, h), c.enemy ? 1u : 0u);
        // The bot's own record is left out of the hardware but stays among the friendly units,
        // although both searches start at its place.
        EXPECT_EQ(count(hardware, b.equipment), 0u);
        EXPECT_EQ(count(friends, b.equipment), 1u);
        // Only the record made by this test is taken out here; the car belongs to enemyCars, which
        // ends with the round.
        if (c.recordSide != 2)
            environment->getInformationGrid(1, true)->removeInfo(h);
        // Bots and their records live until the test ends, so the record leaves the grid here and
        // later rounds search without it.
        environment->getInformationGrid(1, true)->removeInfo(b.equipment);
    }
}

// An enemy is a unit somebody sits in: at its own position or at a seat.
// A record of no object is nobody.
TEST_F(Environment, EnemiesAreOccupiedVehicles)
{
    BotStub& b = bot(1);
    ScoutCars enemyCars(2, 1);
    // The cars stand at 10, 20 and 30, all within the 75 that a radius of 0 means for a bot on
    // foot, so only the seats decide.
    ScoutCar empty = enemyCars.build(2, botPlace + Vec3(10, 0, 0));
    ScoutCar driven = enemyCars.build(2, botPlace + Vec3(20, 0, 0));
    ScoutCar carrying = enemyCars.build(2, botPlace + Vec3(30, 0, 0));
    enemyCars.occupy(driven.driver);
    enemyCars.occupy(carrying.passengers[1]);
    // Nearer than the cars and in the grid that is searched, so its absence from the answer cannot
    // come from distance or grid.
    const std::uint32_t nobody = record(botPlace + Vec3(5, 0, 0), 2, {}, {IPTUnit}, true, 1);

    std::vector<std::uint32_t> enemies;
    environment->getEnemyObjects(enemies, &b, 0.0f);
    EXPECT_EQ(count(enemies, empty.handle()), 0u);
    EXPECT_EQ(count(enemies, driven.handle()), 1u);
    EXPECT_EQ(count(enemies, carrying.handle()), 1u);
    EXPECT_EQ(count(enemies, nobody), 0u);
    // Seats stay out of the grids: the vehicle is listed once.
    EXPECT_EQ(enemies.size(), 2u);

    // Getting in makes the empty one an enemy.
    enemyCars.occupy(empty.passengers[0]);
    // Cleared so that the count below speaks for the second search alone.
    enemies.clear();
    environment->getEnemyObjects(enemies, &b, 0.0f);
    EXPECT_EQ(count(enemies, empty.handle()), 1u);
}

TEST_F(Environment, AStaleBotGetsEmptyAnswers)
{
    // A unit of side 1 at the very place asked about: the empty answers below come from the bot,
    // not from an empty grid.
    record(botPlace, 1, {}, {IPTUnit}, true);
    record(botPlace, 2, {}, {IPTUnit}, true);
    // Built directly and not through bot(), so no record is assigned to its equipment.
    BotStub stale(0, 1);
    stale.strangeSounds = {5, 6};
    std::vector<std::uint32_t> out{9};
    // The friendly and hardware queries empty the list before they look at the bot, so the 9 is
    // gone even without a record.
    environment->getFriendlyUnits(out, botPlace, &stale);
    EXPECT_TRUE(out.empty());
    out = {9};
    environment->getHardware(out, botPlace, &stale);
    EXPECT_TRUE(out.empty());
    out = {9};
    // The enemy and radius queries return with the list untouched, so a caller's earlier entries
    // survive.
    environment->getEnemyObjects(out, &stale, -1.0f);
    EXPECT_EQ(out, std::vector<std::uint32_t>{9});
    environment->getObjectsWithinRadius(out, 100.0f, stale, true, nullptr);
    EXPECT_EQ(out, std::vector<std::uint32_t>{9});
    // The sounds come from the bot itself and need no record; they replace what the list held, as
    // the 9 is no longer there.
    environment->getNearbyStrangeSounds(out, botPlace, &stale);
    EXPECT_EQ(out, (std::vector<std::uint32_t>{5, 6}));
}

// Cover of a side: cover records with a cover view; structures always,
// else of the side or side 0 and neither aircraft nor ship.
TEST_F(Environment, CoverIsFoundWithinTheMobileTemplatesRadius)
{
    AITemplate aiTemplate("walker");
    auto* mobile = new AITemplateMobile();
    mobile->setCoverSearchRadius(30.0f);
    aiTemplate.addPlugIn(mobile);
    FakeAIObject self;
    self.setAITemplate(&aiTemplate);
    BotStub& b = bot(1);
    // The search radius is reached through the bot's equipment handle, its record, the record's
    // object and that object's template; without this link the 30 set above would not be found.
    resolve(b.equipment)->m_object = &self;

    // The refused rows spoil the first row in one respect each: side, an extra type, a missing
    // view or type, or 31 against the radius of 30. The neutral row shows that the unit grids are
    // searched as well.
    const struct {
        const char* name;
        int side;
        std::vector<InformationType> types;
        std::vector<int> views;
        bool unitGrid;
        float distance;
        bool found;
    } cases[] = {
        {"own cover", 1, {ITCover}, {IPTCover}, false, 10, true},
        {"neutral cover in the unit grid", 0, {ITCover}, {IPTCover}, true, 10, true},
        {"enemy cover", 2, {ITCover}, {IPTCover}, false, 10, false},
        {"enemy structure", 2, {ITCover, ITStructure}, {IPTCover}, false, 10, true},
        {"own ship", 1, {ITCover, ITNaval}, {IPTCover}, false, 10, false},
        {"own aircraft", 1, {ITCover, ITAir}, {IPTCover}, false, 10, false},
        {"no cover view", 1, {ITCover}, {}, false, 10, false},
        {"not of type cover", 1, {}, {IPTCover}, false, 10, false},
        {"beyond the radius", 1, {ITCover}, {IPTCover}, false, 31, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Enemy cover is put into side 1's grid too, so it is refused for its side and not because
        // it was never met.
        const std::uint32_t h =
            record(botPlace + Vec3(0, 0, c.distance), c.side, c.types, c.views, c.unitGrid, c.side == 0 ? 0 : 1);
        std::vector<std::uint32_t> out{1};
        environment->getCover(b, out);
        EXPECT_EQ(out.front(), 1u);
        EXPECT_EQ(count(out, h), c.found ? 1u : 0u);
        environment->getInformationGrid(c.side == 0 ? 0 : 1, c.unitGrid)->removeInfo(h);
    }
    // The record outlives self, a local of this test, so its pointer is cleared before self is
    // destroyed.
    resolve(b.equipment)->m_object = nullptr;
}

// Lines along x at box height; boxes of half size 1 stand on them.
class Lines : public Environment {
protected:
    // True when something stops the line. The two flags are the distance limit and the rule for
    // objects near the target; the default side of -1 matches no box here.
    bool blocked(const Vec3& from, const Vec3& to, bool limit, bool ignoreNear,
                 const std::vector<IAIObject*>& exclude = {}, int ignoreSide = -1)
    {
        return environment->collideLineWithWorld(from, to, exclude, false, 0.0f, false, false, ignoreSide, limit,
                                                 ignoreNear);
    }
};

TEST_F(Lines, TheDistanceLimitAndTheTargetsSurroundings)
{
    const Vec3 from(100, 1, 100);
    box(Vec3(350, 1, 100), 1.0f); // 250 from the start, 50 before the target
    // Boxes are looked up through the object grid, so it must be updated after placing them and
    // before a line is asked.
    settle();
    const Vec3 to(400, 1, 100);
    EXPECT_FALSE(blocked(from, to, true, false)) << "beyond 200 from the start";
    EXPECT_TRUE(blocked(from, to, false, false));
    // A box whose position lies within 1.5 of its bounding radius of the
    // target, standing on the line before it.
    const Vec3 nearTarget(351.5f, 1, 100);
    // The box's centre at 350 is 1.5 short of the target. Half the diagonal of a cube of half size
    // 1 is about 1.73, and 1.5 times that is 2.6, so the box counts as part of the target's
    // surroundings.
    EXPECT_FALSE(blocked(from, nearTarget, false, true));
    EXPECT_TRUE(blocked(from, nearTarget, false, false));
    EXPECT_FALSE(blocked(from, nearTarget, true, true)) << "the limit holds, the target rule not";
    // From here the box is only 50 away. With both flags set as in the check above, the changed
    // answer shows that the limit alone let the longer line pass.
    const Vec3 closeFrom(300, 1, 100);
    EXPECT_TRUE(blocked(closeFrom, nearTarget, true, true)) << "within the limit the near box blocks";
}

TEST_F(Lines, ExcludedAndIgnoredObjectsLetTheLinePass)
{
    FakeAIObject ai;
    ai.side = 2;
    box(Vec3(150, 1, 100), 1.0f, &ai);
    settle();
    const Vec3 from(100, 1, 100), to(200, 1, 100);
    EXPECT_TRUE(blocked(from, to, true, false));
    // The box can be passed over in two ways: by naming its AI object or by naming its side.
    // Naming side 1 does not help, since the box belongs to side 2.
    EXPECT_FALSE(blocked(from, to, true, false, {&ai}));
    EXPECT_FALSE(blocked(from, to, true, false, {}, 2));
    EXPECT_TRUE(blocked(from, to, true, false, {}, 1));
}

// An aimer that answers as told and notes what it was given.
class AimerDouble : public IAimer {
public:
    void setBallistics(float drag, float inverseDrag, float gravity, float exitVelocity) override
    {
        ballistics = {drag, inverseDrag, gravity, exitVelocity};
    }
    bool addTargetSample(const Vec3& position, const Vec3&, float time) override
    {
        samples.emplace_back(position, time);
        return true;
    }
    // The flag is noted as 1 or 0 to fit among the floats. A direction is written even when there
    // is no solution, so the caller has to go by the returned value.
    bool getFiringDirection(float time, float precision, bool indirect, Vec3& direction, Vec3&, float*) override
    {
        asked = {time, precision, indirect ? 1.0f : 0.0f};
        direction = Vec3(1, 1, 0);
        return solution;
    }
    float getVerticalExtreme() const override { return 1.0f; }

    // Has the form of the aimer factory, so an environment can create the double itself while the
    // test still reaches it through last. Each call overwrites last.
    static IAimer* make() { return last = new AimerDouble(); }
    static inline AimerDouble* last = nullptr;
    std::vector<float> ballistics;
    std::vector<std::pair<Vec3, float>> samples;
    std::vector<float> asked;
    bool solution = false;
};

TEST_F(Lines, ALobbedShotNeedsAnAimerAndAFiringSolution)
{
    WorldWeapons weapons;
    WeaponTemplate weaponTemplate;
    weaponTemplate.m_drag = 2.0f;
    weaponTemplate.m_gravityModifier = 0.5f;
    weaponTemplate.m_exitVelocity = 40.0f;
    world::IObject* gun = weapons.gun();
    gun->setAbsolutePosition(Vec3(100, 1, 100));
    Weapon* weapon = weaponTemplate.createWeapon(true, gun);
    ASSERT_NE(weapon, nullptr);
    vorn::mox2::world::BasicPhysicsSystem physics;
    physics.setGravity(-10.0f);
    // The global points to a local of this test, so it has to be reset before the test returns.
    vorn::mox2::world::basicPhysicsSystem = &physics;
    timer.gameTime = 5.0f;
    const Vec3 from(100, 1, 100), to(140, 1, 100);
    // The scene's environment was built while no aimer factory was set by this test.
    EXPECT_FALSE(environment->hasIndirectLineOfFire(weapon, from, to, {}, 1)) << "no aimer";

    // The factory is set only around the constructor: withAimer gets the double and environments
    // made later do not.
    IAimer::factory = &AimerDouble::make;
    QZEnvironment withAimer;
    IAimer::factory = nullptr;
    AimerDouble& aimer = *AimerDouble::last;
    // The post spans 109 to 111 along x and 0 to 2 in height, so a straight line from start to
    // target at height 1 would hit it.
    world::IObject* post = box(Vec3(110, 1, 100), 1.0f);
    settle();
    auto* postMesh = static_cast<worldtest::BoxGeometry*>(post->m_geometry)->collider;
    // Counting starts after the grid update, so a call noted below can only come from the query.
    postMesh->calls = 0;
    EXPECT_FALSE(withAimer.hasIndirectLineOfFire(weapon, from, to, {}, 1)) << "no firing solution";
    EXPECT_EQ(postMesh->calls, 0) << "no line is tested";
    // The inverse of drag 2 is 0.5, and gravity is -10 times the modifier 0.5 times 0.9, which is
    // -4.5. The vectors are compared exactly.
    EXPECT_EQ(aimer.ballistics, (std::vector<float>{2.0f, 0.5f, -10.0f * 0.5f * 0.9f, 40.0f}));
    ASSERT_EQ(aimer.samples.size(), 2u);
    // The target is handed over relative to the start: 140 - 100 = 40.
    EXPECT_EQ(aimer.samples[0].first.x, 40.0f);
    // The resting target is sampled twice, 0.1 apart with the later sample at the game time of 5,
    // so that both samples lie in time order.
    EXPECT_FLOAT_EQ(aimer.samples[0].second, 4.9f);
    EXPECT_FLOAT_EQ(aimer.samples[1].second, 5.0f);
    EXPECT_EQ(aimer.asked, (std::vector<float>{5.0f, 0.5f, 1.0f}));

    // A solution: the apex of (1, 1, 0) at 40 after one second lies at
    // (128.3, 24.3), above a wall of half size 3 between the ends.
    aimer.solution = true;
    // The direction is scaled to length 1, so 40 gives 28.3 along each axis: x is 100 + 28.3, and
    // height is 1 + 28.3 less half of 10 for one second's fall. The line up to that apex is about
    // 8 high at the post, well over its top at 2.
    EXPECT_TRUE(withAimer.hasIndirectLineOfFire(weapon, from, to, {}, 1));
    // This wall begins at x 117 and is 6 high; the line up is already about 15 high there.
    box(Vec3(120, 3, 100), 3.0f);
    settle();
    EXPECT_TRUE(withAimer.hasIndirectLineOfFire(weapon, from, to, {}, 1));
    // This wall reaches from 125 to 145 and is 20 high. The line up is at about 21.6 over its near
    // edge and clears it, but the line down to the target drops below 20 near x 130 and enters it.
    box(Vec3(135, 10, 100), 10.0f);
    settle();
    EXPECT_FALSE(withAimer.hasIndirectLineOfFire(weapon, from, to, {}, 1)) << "the way down is blocked";
    vorn::mox2::world::basicPhysicsSystem = nullptr;
    weapon->release();
}

// Secondaries stand for their whole vehicle in the exclude list.
class SeatAI : public FakeAIObject {
public:
    // The primary stays null unless a test sets it; here it links a seat to its vehicle.
    AIObject* getPrimaryObject() override { return primary; }
    AIObject* primary = nullptr;
};

TEST_F(Environment, TheSphereFilterLeavesOutVehiclesOfExcludedSeats)
{
    FakeAIObject vehicle;
    SeatAI seat;
    seat.primary = &vehicle;
    // The filter is handed these objects directly, without a search of the grid, so no settling is
    // needed.
    world::IObject* hull = box(Vec3(10, 1, 10), 1.0f, &vehicle);
    world::IObject* chair = box(Vec3(10, 1, 12), 1.0f, &seat);
    world::IObject* plain = box(Vec3(10, 1, 14), 1.0f);
    // The null entry checks that gaps in the list are passed over.
    const std::vector<IAIObject*> exclude{nullptr, &seat};
    SphereExcludeFilter filter(exclude, false);
    EXPECT_FALSE(filter.predicate(hull));
    // Only the primary of a listed object is left out; the seat's own object still passes the
    // filter.
    EXPECT_TRUE(filter.predicate(chair));
    EXPECT_TRUE(filter.predicate(plain));
    EXPECT_EQ(filter.getFlags(), 0x400000u);

    AITemplate glass("glass");
    auto* cover = new AITemplateCover();
    cover->m_transparency = 0.2f;
    glass.addPlugIn(cover);
    FakeAIObject pane;
    pane.setAITemplate(&glass);
    world::IObject* window = box(Vec3(10, 1, 16), 1.0f, &pane);
    // With the second argument set, a cover transparency above 0.1 takes the object out, as 0.2
    // does; without it the transparency is not considered.
    EXPECT_FALSE(SphereExcludeFilter({}, true).predicate(window));
    EXPECT_TRUE(SphereExcludeFilter({}, false).predicate(window));
    cover->m_transparency = 0.1f;
    EXPECT_TRUE(SphereExcludeFilter({}, true).predicate(window)) << "0.1 is not above 0.1";
}

// AI objects of a side.
class SidePredicate : public AIObjectPredicate {
public:
    explicit SidePredicate(int side) : m_side(side) {}
    // The cast relies on the objects handed in being AIObjects, which holds for the fakes in this
    // test.
    bool predicate(IAIObject* object) override { return static_cast<AIObject*>(object)->getSide() == m_side; }

private:
    int m_side;
};

TEST_F(Environment, WorldFrustumObjectsWithAIObjectsThePredicateTakes)
{
    FakeAIObject ours, theirs, behind;
    ours.side = 1;
    theirs.side = 2;
    behind.side = 1;
    box(Vec3(100, 1, 120), 1.0f, &ours);
    box(Vec3(102, 1, 130), 1.0f, &theirs);
    box(Vec3(98, 1, 125), 1.0f); // no AI object
    // Of side 1 like the first box, so the predicate would take it; only its place at z 2000 keeps
    // it out of a view that starts at z 90 and is 50 deep.
    box(Vec3(100, 1, 2000), 1.0f, &behind);
    settle();
    vorn::mox2::Frustum view;
    view.setupFrustum(1.5707964f, 1.0f, 1.0f, 50.0f);
    Mat4 at;
    // The translation sits in the last row: the view stands at (100, 1, 90), with the other boxes
    // 30 to 40 ahead along z.
    at.m[3][0] = 100.0f;
    at.m[3][1] = 1.0f;
    at.m[3][2] = 90.0f;
    view.transform(at);
    view.calculatePoints();
    // The preset entry shows that results are appended, and finding this object as well would list
    // it twice.
    std::vector<IAIObject*> out{&behind};
    SidePredicate side1(1);
    environment->getWorldFrustumObjects(out, view, &side1);
    EXPECT_EQ(out, (std::vector<IAIObject*>{&behind, &ours}));
    out.clear();
    // Without a predicate both sides are taken, but the box without an AI object is still left
    // out.
    environment->getWorldFrustumObjects(out, view, nullptr);
    EXPECT_EQ(out.size(), 2u);
}

// Soldiers' sense points come from their template.
TEST_F(Environment, SoldierSensePoints)
{
    auto* soldierTemplate = new world::QZSoldierTemplate();
    auto* soldier = new world::SimpleObject(soldierTemplate);
    Mat4 placed;
    placed.m[3][0] = 100.0f;
    soldier->setAbsoluteTransformation(placed);
    AITemplate aiTemplate("soldier");
    aiTemplate.addType(ITSoldier);
    FakeAIObject ai;
    ai.world = soldier;
    ai.setAITemplate(&aiTemplate);
    Vec3 world, local;
    // Starts at a value no pick can give here, so the 0 below must have been written by the call.
    unsigned index = 7;
    EXPECT_FALSE(environment->pickSoldierRandomSensePosition(world, local, &ai, index)) << "no points";

    soldierTemplate->m_sensePoints = {Vec3(0, 1.5f, 0)};
    // The pick is random, so it is repeated; with a single point each try has to give index 0.
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(environment->pickSoldierRandomSensePosition(world, local, &ai, index));
        EXPECT_EQ(index, 0u);
    }
    // The world position is the template's point moved by the soldier's transformation, 0 + 100
    // along x, while the local one stays as the template has it.
    EXPECT_FLOAT_EQ(world.x, 100.0f);
    EXPECT_FLOAT_EQ(world.y, 1.5f);
    EXPECT_FLOAT_EQ(local.y, 1.5f);
    // Index 1 is one past the end while there is a single point, and becomes valid once the second
    // is added.
    EXPECT_FALSE(environment->getSoldierSensePosition(world, local, &ai, 1));

    soldierTemplate->m_sensePoints.push_back(Vec3(0, 0.5f, 0));
    EXPECT_TRUE(environment->getSoldierSensePosition(world, local, &ai, 1));
    EXPECT_FLOAT_EQ(local.y, 0.5f);
    // The points are still there, so the refusal comes from the missing soldier type alone.
    aiTemplate.m_types = 0;
    EXPECT_FALSE(environment->getSoldierSensePosition(world, local, &ai, 1)) << "not a soldier";
    // The soldier was built on the template and is released before it.
    soldier->release();
    soldierTemplate->release();
}

// A geometry whose collision mesh holds the test's vertices and faces over
// a number of levels; notes the levels it was read at.
class PointsMesh : public vorn::mox2::RefCounted<geom::ICollisionMesh> {
public:
    // Hands out the mesh without raising its reference count; the cast is needed because the query
    // is const and the interface is not.
    vorn::mox2::IBase* queryInterface(unsigned int iid) const override
    {
        return iid == geom::IID_ICollisionMesh ? const_cast<PointsMesh*>(this) : nullptr;
    }
    void setCollisionLod(int lod) override
    {
        m_lod = lod;
        levels.push_back(lod);
    }
    int getCollisionLod() override { return m_lod; }
    // Three levels, numbered 0 to 2, so the coarsest is 2 and differs from the starting level 0.
    int getNumCollisionLods() override { return 3; }
    unsigned getVertexCount() const override { return static_cast<unsigned>(vertices.size()); }
    const geom::CollisionVertex* getVertices() const override { return vertices.empty() ? nullptr : vertices.data(); }
    unsigned getFaceCount() const override { return static_cast<unsigned>(faces.size()); }
    const geom::CollisionFace* getFaces() const override { return faces.empty() ? nullptr : faces.data(); }
    const vorn::mox2::LocalBoundingBox* getCollisionBoundingBox() const override { return nullptr; }

    std::vector<geom::CollisionVertex> vertices;
    std::vector<geom::CollisionFace> faces;
    std::vector<int> levels;

private:
    int m_lod = 0;
};

class MeshGeometry : public worldtest::FakeGeometry {
public:
    // Answers the mesh interface with the mesh held inside, which therefore lives only as long as
    // this geometry; other requests go to the base.
    vorn::mox2::IBase* queryInterface(unsigned int iid) const override
    {
        return iid == geom::IID_ICollisionMesh ? static_cast<vorn::mox2::IBase*>(&mesh)
                                               : worldtest::FakeGeometry::queryInterface(iid);
    }
    mutable PointsMesh mesh;
};

TEST_F(Environment, RandomSensePositionsOnMeshes)
{
    FakeAIObject ai;
    // Far from the object's own place at (50, 0, 50), so the two sources of a position can be told
    // apart.
    ai.position = Vec3(5, 6, 7);
    world::IObject* object = box(Vec3(50, 0, 50), 1.0f, &ai);
    // Replace the box with a mesh of vertices and no faces.
    auto* geometry = new MeshGeometry();
    geometry->mesh.vertices = {{Vec3(1, 0, 0)}, {Vec3(0, 2, 0)}, {Vec3(0, 0, 3)}};
    // The object takes its own reference and the test keeps one until the end, so it can go on
    // changing the mesh between picks.
    object->setComponent(geom::IID_IGeometry, geometry);
    Vec3 world, local;
    for (int i = 0; i < 10; ++i) {
        environment->pickRandomSensePosition(world, local, Vec3(), &ai);
        // The object is only moved, not turned, so subtracting its place gives the local point.
        const Vec3 offset = world - Vec3(50, 0, 50);
        const bool aVertex = std::any_of(geometry->mesh.vertices.begin(), geometry->mesh.vertices.end(),
                                         [&](const auto& v) { return (v.position - offset).length() < 1e-4f; });
        EXPECT_TRUE(aVertex);
        EXPECT_LT((local - offset).length(), 1e-4f);
    }
    // The coarsest level, then the one it had.
    ASSERT_GE(geometry->mesh.levels.size(), 2u);
    // The pick switches to level 2 to read the points and puts level 0 back, so other users of the
    // mesh keep the level they had.
    EXPECT_EQ(geometry->mesh.levels[0], 2);
    EXPECT_EQ(geometry->mesh.levels[1], 0);

    // A face: the point lies inside the triangle.
    geometry->mesh.faces = {{{0, 1, 2}, 0}};
    environment->pickRandomSensePosition(world, local, Vec3(), &ai);
    const Vec3 p = world - Vec3(50, 0, 50);
    // The plane through (1, 0, 0), (0, 2, 0) and (0, 0, 3) is x + y/2 + z/3 = 1; a point on it
    // with no negative coordinate lies inside the triangle. The tolerances allow for the rounding
    // of adding and subtracting 50.
    EXPECT_NEAR(p.x + p.y / 2 + p.z / 3, 1.0f, 1e-4f);
    EXPECT_GE(std::min({p.x, p.y, p.z}), -1e-5f);

    // Nothing to pick: the AI object's position.
    geometry->mesh.vertices.clear();
    geometry->mesh.faces.clear();
    environment->pickRandomSensePosition(world, local, Vec3(), &ai);
    // 5 is the AI object's x, not the 50 of the world object, and the local point is left at zero.
    EXPECT_EQ(world.x, 5.0f);
    EXPECT_EQ(local.length(), 0.0f);
    geometry->release();
}

} // namespace
