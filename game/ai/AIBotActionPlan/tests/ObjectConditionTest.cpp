// Object and position conditions over a resolved, a forgotten and a
// slot-reused handle, with the checkpoint each one leaves; distance and
// facing bounds; the moved latch; the bot's own place; occupancy of real
// vehicles of both sides.
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "ArmedFixture.h"
#include "PlanFixture.h"
#include "game/ai/AIBase/geometry/AILandingZone.h"
#include "game/ai/AIBase/CodeCheckpoints.h"
#include "game/ai/AIBase/InformationType.h"
#include "game/ai/AIBase/tests/PathfindingStub.h"
#include "game/ai/AIBot/tests/SenseWorld.h"
#include "game/ai/AIBotActionPlan/conditions/BAPObjectConditions.h"
#include "game/ai/AIBotActionPlan/conditions/BAPPrecisionConditions.h"
#include "game/ai/AIBotActionPlan/conditions/BAPWeaponConditions.h"
#include "game/ai/AIKnowledge/tests/ScoutCars.h"
#include "game/ai/AIKnowledge/tests/ViewStubs.h"

namespace plantest {
namespace {

using vorn::mox2::Mat4;
using vorn::mox2::Pos2;
using vorn::mox2::Vec3;

// Physical view whose answers are plain public fields, so a test can change them between two
// evaluations. The default health of 0.5 is exactly the threshold used in the table of conditions,
// which makes that row also a check of the bound.
class HealthView : public test::PhysicalViewStub {
public:
    using PhysicalViewStub::PhysicalViewStub;
    float getHealth() const override { return health; }
    // Leaves its output vector unwritten; only the returned flag carries information.
    bool isTouchingLand(Vec3&) override { return touching; }
    float health = 0.5f;
    bool touching = true;
};

// Builds the rotation row by row: right, up, forward, then the position. The right row is the
// forward vector turned a quarter in the ground plane, so forward (0, 0, 1) gives right (1, 0, 0)
// and (0, 0, -1) gives (-1, 0, 0). Nothing is normalised here, so forward has to be horizontal and
// of length 1.
Mat4 facing(const Vec3& position, const Vec3& forward)
{
    Mat4 m;
    m.setRow(0, Vec3(forward.z, 0, -forward.x));
    m.setRow(1, Vec3(0, 1, 0));
    m.setRow(2, forward);
    m.setPosition(position);
    return m;
}

// Writes the position and the matrix together, because the vehicle double keeps them as separate
// fields. Tests that later write only ai.position leave the matrix at the old place.
void place(bottest::Vehicle& v, const Vec3& position, const Vec3& forward)
{
    v.ai.position = position;
    v.ai.transformation = facing(position, forward);
}

// Looks up the name of the checkpoint passed last. The index is global, so it has to be read right
// after the evaluation it is meant to describe.
std::string lastCheckpoint() { return codeCheckpointsStr[currentCheckpoint]; }

// The bot's vehicle at (100, 0, 100) facing +z; the target, an enemy of
// side 2, 10 m ahead, facing the bot, moving at 0.5 with health 0.5.
class ObjectConditions : public PlanTest {
protected:
    // The base fixture is built first, so world.pool and bot already exist when the vehicles take
    // their handles from the pool.
    ObjectConditions()
        : own(world.pool, 1u << ITUnit, 0, 1), target(world.pool, 1u << ITUnit | 1u << ITGround, 0, 2)
    {
        place(own, Vec3(100, 0, 100), Vec3(0, 0, 1));
        place(target, Vec3(100, 0, 110), Vec3(0, 0, -1));
        target.record.addPlugIn(new HealthView());
        auto* mobile = new MovingView(&target.record);
        mobile->speed = Vec3(0.5f, 0, 0);
        target.record.addPlugIn(mobile);
        bot->setCurrentEquipment(own.handle);
        // Puts the target on the bot's spotted list, which the visibility condition depends on.
        bot->event_SpottedEnemyObject(target.handle, Vec3(), 0, &target.record);
        IAIPathfinding::instance = &pathfinding;
    }
    // The stub is a member of this fixture, so the global pointer is cleared here, before the
    // members are destroyed.
    ~ObjectConditions() override { IAIPathfinding::instance = nullptr; }

    // Frees the handle; with reuse, fills the same slot with a record of
    // another object, near the bot, until the pool hands that slot out.
    void forget(AIHandle handle, bool reuse)
    {
        // From here on the handle is stale, while the record and the vehicle double behind it stay
        // alive in the test.
        world.pool.pool().freeHandle(handle);
        if (!reuse)
            return;
        // Keeps allocating until the wanted slot comes round; the handles taken on the way stay
        // allocated to the stranger. An exhausted pool ends the loop through the assertion on 0,
        // which leaves only this helper and not the calling test.
        for (;;) {
            const AIHandle next = world.pool.pool().allocateHandle(&stranger.record);
            ASSERT_NE(next, 0u);
            // The low 16 bits name the slot and the rest tells its uses apart. A freed 0x10005
            // would be matched by 0x20005: same slot, yet a different handle, as the next
            // assertion demands.
            if ((next & 0xffffu) == (handle & 0xffffu)) {
                ASSERT_NE(next, handle);
                return;
            }
        }
    }

    bottest::Vehicle own, target;
    // Declared after own and target, so it is constructed after them and takes a later allocation
    // from the same pool.
    bottest::Vehicle stranger{world.pool, 1u << ITUnit, 0, 1};
    test::PathfindingStub pathfinding;
};

using Make = std::function<BAPCondition*(AIHandle)>;

// One condition and its expected answers. It holds a factory instead of a finished condition
// because each variant has its own handle, and some conditions keep state or read the object while
// being constructed.
struct Row {
    const char* name;
    Make make;
    bool resolved, forgotten; // the slot-reused handle answers as forgotten
    bool checkpoint;          // records "AIBotActionPlan/<name>"
};

// Runs each row against a live handle (variant 0), a freed one (1) and one whose slot now belongs
// to the stranger (2). The last two share one expected answer, so a condition that looked only at
// the slot would be caught by variant 2.
TEST_F(ObjectConditions, EveryConditionResolvesItsHandleAnew)
{
    Vec3 none;
    // Ten to the side of a target ten ahead is 45 degrees, about 0.785 radians, well over the
    // limit of 0.1 in the second BAPConPointAt row. Both vectors are captured by reference and so
    // have to outlive the rows.
    Vec3 sideways(10, 0, 0);
    // The live answers follow from the subject's place at (100, 0, 110), facing the bot: the bot
    // is not behind it, 10 m is more than 5, and the origin is about 149 m away. Health 0.5 meets
    // its limit of 0.5, and speed 0.5 is below 1.
    const Row rows[] = {
        {"BAPConObjectBehind", [](AIHandle h) { return new BAPConObjectBehind(h, 0.0f, false); }, false, true, true},
        {"BAPConObjectDistance", [](AIHandle h) { return new BAPConObjectDistance(h, 5.0f, false, false); }, false,
         true, true},
        {"BAPConObjectDistanceToPoint",
         [](AIHandle h) { return new BAPConObjectDistanceToPoint(Vec3(0, 0, 0), h, 5.0f, false, true); }, false,
         true, true},
        {"BAPConObjectEnemyOccupied", [](AIHandle h) { return new BAPConObjectEnemyOccupied(h); }, false, false,
         true},
        {"BAPConObjectExists", [](AIHandle h) { return new BAPConObjectExists(h); }, true, false, true},
        {"BAPConObjectHealth", [](AIHandle h) { return new BAPConObjectHealth(h, 0.5f); }, true, false, true},
        {"BAPConObjectInFront", [](AIHandle h) { return new BAPConObjectInFront(h, 0.0f); }, true, false, true},
        {"BAPConObjectInLandingZone", [](AIHandle h) { return new BAPConObjectInLandingZone(h); }, true, false,
         false},
        {"BAPConObjectMoved", [](AIHandle h) { return new BAPConObjectMoved(h, 1.0f); }, true, false, false},
        {"BAPConObjectOccupied", [](AIHandle h) { return new BAPConObjectOccupied(h); }, false, false, true},
        {"BAPConObjectSpeed", [](AIHandle h) { return new BAPConObjectSpeed(h, 1.0f); }, true, false, true},
        {"BAPConObjectTouchingLand", [](AIHandle h) { return new BAPConObjectTouchingLand(h); }, true, false, false},
        {"BAPConObjectValidPosition", [](AIHandle h) { return new BAPConObjectValidPosition(h, 0); }, false, true,
         false},
        {"BAPConObjectInsideFrustum",
         [](AIHandle h) { return new BAPConObjectInsideFrustum(h, BAPConObjectInsideFrustum::TTPlayerCamera); },
         false, false, true},
        // The spotted list alone decides.
        {"BAPConObjectVisible", [](AIHandle h) { return new BAPConObjectVisible(h); }, true, true, true},
        // Measured from the bot's vehicle, not from the world origin.
        {"BAPConPointAt", [&none](AIHandle h) { return new BAPConPointAt(h, none, 0.1f); }, true, true, true},
        {"BAPConPointAt", [&sideways](AIHandle h) { return new BAPConPointAt(h, sideways, 0.1f); }, false, true,
         true},
    };
    // The rectangle spans x 90 to 110 and z 105 to 115, so it holds the subject at (100, 110) but
    // not the bot at (100, 100). The bot gets a bare pointer; the zone stays owned here.
    auto zone = std::make_unique<AILandingZone>("beach", 1, Pos2(90, 105), Pos2(110, 115), LZXMin);
    bot->setLandingZone(zone.get());

    for (int variant = 0; variant < 3; ++variant) {
        // Each variant starts from a fresh target record in a fresh slot.
        bottest::Vehicle subject(world.pool, 1u << ITUnit | 1u << ITGround, 0, 2);
        place(subject, target.ai.position, Vec3(0, 0, -1));
        subject.record.addPlugIn(new HealthView());
        auto* mobile = new MovingView(&subject.record);
        mobile->speed = Vec3(0.5f, 0, 0);
        subject.record.addPlugIn(mobile);
        bot->event_SpottedEnemyObject(subject.handle, Vec3(), 0, &subject.record);
        if (variant > 0) {
            // The stranger stands on the bot's own place, so following the reused slot would show.
            // It is about 141 m from the origin, for example, which would turn the expected true
            // of BAPConObjectDistanceToPoint into false.
            place(stranger, own.ai.position, Vec3(0, 0, 1));
            forget(subject.handle, variant == 2);
        }
        for (const Row& row : rows) {
            // Made after the handle was forgotten, so the constructor meets the stale handle too,
            // not just evaluate.
            std::unique_ptr<BAPCondition> condition(row.make(subject.handle));
            // Overwrites the global checkpoint first. A condition that records nothing then leaves
            // "marker", and the name left by the previous row cannot pass for its own.
            checkpointPassed("marker");
            const bool answer = condition->evaluate(bot.get());
            const bool expected = variant == 0 ? row.resolved : row.forgotten;
            EXPECT_EQ(answer, expected) << row.name << " variant " << variant;
            EXPECT_EQ(lastCheckpoint(), row.checkpoint ? std::string("AIBotActionPlan/") + row.name : "marker")
                << row.name;
        }
    }
    // The bot outlives the zone, which dies at the end of this test, so the pointer has to be
    // withdrawn first.
    bot->setLandingZone(nullptr);
}

// Pins the number each class reports. The conditions are only constructed and asked for their
// type, never evaluated, so the handle 1 need not belong to any object. The numbers have gaps, so
// a new row cannot simply continue the count.
TEST_F(ObjectConditions, ConditionTypes)
{
    Vec3 offset;
    const std::pair<std::unique_ptr<BAPCondition>, int> types[] = {
        {std::make_unique<BAPConObjectBehind>(1, 0.0f, false), 13},
        {std::make_unique<BAPConObjectDistance>(1, 1.0f, false, false), 14},
        {std::make_unique<BAPConObjectDistanceToPoint>(Vec3(), 1, 1.0f, false, false), 15},
        {std::make_unique<BAPConObjectEnemyOccupied>(1), 16},
        {std::make_unique<BAPConObjectExists>(1), 17},
        {std::make_unique<BAPConObjectHealth>(1, 1.0f), 18},
        {std::make_unique<BAPConObjectInFront>(1, 1.0f), 19},
        {std::make_unique<BAPConObjectInLandingZone>(1), 20},
        {std::make_unique<BAPConObjectInsideFrustum>(1, BAPConObjectInsideFrustum::TTPlayerCamera), 21},
        {std::make_unique<BAPConObjectMoved>(1, 1.0f), 23},
        {std::make_unique<BAPConObjectOccupied>(1), 24},
        {std::make_unique<BAPConObjectSpeed>(1, 1.0f), 25},
        {std::make_unique<BAPConObjectTouchingLand>(1), 26},
        {std::make_unique<BAPConObjectValidPosition>(1, 0), 28},
        {std::make_unique<BAPConObjectVisible>(1), 29},
        {std::make_unique<BAPConEndOfPath>(), 5},
        {std::make_unique<BAPConInsideBattleZone>(0.0f), 9},
        {std::make_unique<BAPConPointAt>(1, offset, 0.0f), 31},
        {std::make_unique<BAPConPosition>(Vec3(), 1.0f), 32},
    };
    for (const auto& [condition, type] : types)
        EXPECT_EQ(condition->getConditionType(), type);
}

TEST_F(ObjectConditions, DistanceBoundsAndTheHorizontalForm)
{
    // The target is 10 m away; 30 m up it is still 10 m away horizontally.
    struct Case {
        // min is ignored when oneDistance is set, since that constructor takes a maximum only.
        float min, max;
        bool oneDistance, horizontal;
        float height;
        bool expected;
    };
    // Both bounds are inclusive. Raised by 30 m, the target is sqrt(100 + 900), about 31.6 m, away
    // in space, which fails the maximum of 10, while the horizontal form still measures 10.
    const Case cases[] = {
        {0, 10, true, false, 0, true},    // the maximum itself
        {0, 9.99f, true, false, 0, false},
        {10, 20, false, false, 0, true},  // the minimum itself
        {10.01f, 20, false, false, 0, false},
        {0, 10, true, true, 30, true},
        {0, 10, true, false, 30, false},
    };
    for (const Case& c : cases) {
        // Every case writes the height, so none inherits it from the case before.
        target.ai.position.y = c.height;
        BAPConObjectDistance condition =
            c.oneDistance ? BAPConObjectDistance(target.handle, c.max, false, c.horizontal)
                          : BAPConObjectDistance(target.handle, c.min, c.max, false, c.horizontal);
        EXPECT_EQ(condition.evaluate(bot.get()), c.expected) << c.min << ".." << c.max << " h " << c.height;
    }
    // The form with one distance keeps a lower bound far below any squared distance, so even a
    // distance of 0 passes it.
    EXPECT_FLOAT_EQ(BAPConObjectDistance(1, 3.0f, false, false).m_minDistanceSquared, -1e20f);

    // Right on top of the bot counts as near.
    place(target, own.ai.position, Vec3(0, 0, 1));
    EXPECT_TRUE(BAPConObjectDistance(target.handle, 1.0f, false, false).evaluate(bot.get()));
}

TEST_F(ObjectConditions, BehindHalfPlanesAndInFrontPlane)
{
    // The target faces +z from (100, 0, 110); the bot moves around it.
    place(target, Vec3(100, 0, 110), Vec3(0, 0, 1));
    struct Case {
        Vec3 bot;
        float limit;
        bool expected;
    };
    // The limit acts as a cosine between the target's facing and the direction from it to the bot.
    // From (110, 0, 109) that is -1/sqrt(101), about -0.1, which passes limit 0; from z 111 it is
    // +0.1 and fails. From (101, 0, 100) it is about -0.995, still above -1.
    const Case cases[] = {
        {{100, 0, 100}, 0.0f, true},   // straight behind
        {{110, 0, 109}, 0.0f, true},   // just behind the facing line
        {{110, 0, 111}, 0.0f, false},  // just ahead of it
        {{100, 0, 120}, 1.0f, true},   // limit 1: anywhere
        {{100, 0, 100}, -1.0f, true},  // limit -1: straight behind only
        {{101, 0, 100}, -1.0f, false},
    };
    for (const Case& c : cases) {
        // The bot faces +z in every case, so only its place relative to the target can change the
        // answer.
        place(own, c.bot, Vec3(0, 0, 1));
        EXPECT_EQ(BAPConObjectBehind(target.handle, c.limit, false).evaluate(bot.get()), c.expected)
            << c.bot.x << "," << c.bot.z << " limit " << c.limit;
    }

    // In front, distance 0: the plane through the bot across its facing.
    place(own, Vec3(100, 0, 100), Vec3(0, 0, 1));
    // The 30 m to the side do not count, only the distance along the bot's facing: 0.5 passes,
    // while exactly 0 fails, so the comparison is strict.
    for (const auto& [z, expected] : {std::pair{100.5f, true}, {100.0f, false}, {99.0f, false}}) {
        place(target, Vec3(130, 0, z), Vec3(0, 0, 1));
        EXPECT_EQ(BAPConObjectInFront(target.handle, 0.0f).evaluate(bot.get()), expected) << z;
    }
    // Four metres ahead is not beyond 5 but is beyond 3, so the argument is how far past the bot
    // the plane lies.
    place(target, Vec3(100, 0, 104), Vec3(0, 0, 1));
    EXPECT_FALSE(BAPConObjectInFront(target.handle, 5.0f).evaluate(bot.get()));
    EXPECT_TRUE(BAPConObjectInFront(target.handle, 3.0f).evaluate(bot.get()));
}

TEST_F(ObjectConditions, HealthAndSpeedBounds)
{
    // The casts are unchecked and rely on the fixture having installed exactly these view classes.
    // Neither pointer is used again once its plug-in has been removed.
    auto* health = static_cast<HealthView*>(target.record.getPlugIn(IPTPhysical));
    auto* mobile = static_cast<MovingView*>(target.record.getPlugIn(IPTMobile));
    health->health = 0.5f;
    EXPECT_TRUE(BAPConObjectHealth(target.handle, 0.5f).evaluate(bot.get())) << "the threshold itself";
    EXPECT_FALSE(BAPConObjectHealth(target.handle, 0.49f).evaluate(bot.get()));
    mobile->speed = Vec3(0, 0, 2);
    EXPECT_FALSE(BAPConObjectSpeed(target.handle, 2.0f).evaluate(bot.get())) << "strictly below";
    EXPECT_TRUE(BAPConObjectSpeed(target.handle, 2.01f).evaluate(bot.get()));
    // Without the mobile view nothing moves.
    target.record.removePlugIn(IPTMobile);
    // A speed of 0 would fail a strict comparison with 0, so this true comes from the missing view
    // itself and not from a speed taken as 0.
    EXPECT_TRUE(BAPConObjectSpeed(target.handle, 0.0f).evaluate(bot.get()));
    // Without the physical view there is no health to compare.
    target.record.removePlugIn(IPTPhysical);
    // The limit of 1 would accept the 0.5 set above, so the false is due to the missing view.
    EXPECT_FALSE(BAPConObjectHealth(target.handle, 1.0f).evaluate(bot.get()));
}

// Real scout cars of the bot's side and of side 2, as the bot's side knows
// them. Occupied asks the position named; enemy-occupied asks the whole
// vehicle, and only of the other side.
TEST_F(ObjectConditions, OccupiedAndEnemyOccupiedScoutCars)
{
    knowledgetest::ScoutCars ownCars(1, 1);
    knowledgetest::ScoutCars enemyCars(2, 1);
    struct Case {
        const char* name;
        knowledgetest::ScoutCars* fleet;
        bool driver, passenger;
        bool occupied, seatOccupied, enemyOccupied;
    };
    // With only a passenger aboard, the car's own handle reports not occupied while the seat's
    // handle does. Enemy-occupied gives the same answer through either handle, and stays false for
    // the bot's own side whoever is aboard.
    const Case cases[] = {
        {"own, empty", &ownCars, false, false, false, false, false},
        {"own, driven", &ownCars, true, false, true, false, false},
        {"own, a passenger", &ownCars, false, true, false, true, false},
        {"enemy, empty", &enemyCars, false, false, false, false, false},
        {"enemy, driven", &enemyCars, true, false, true, false, true},
        {"enemy, a passenger", &enemyCars, false, true, false, true, true},
    };
    for (const Case& c : cases) {
        // A new car for each case, so nobody seated by an earlier row is still aboard.
        knowledgetest::ScoutCar car = c.fleet->build(1);
        if (c.driver)
            c.fleet->occupy(car.driver);
        if (c.passenger)
            c.fleet->occupy(car.passengers[0]);
        // This handle belongs to the seat that passengers[0] takes, whereas car.handle() answers
        // for the driver's position.
        const AIHandle seat = car.seatHandles[0];
        EXPECT_EQ(BAPConObjectOccupied(car.handle()).evaluate(bot.get()), c.occupied) << c.name;
        EXPECT_EQ(BAPConObjectOccupied(seat).evaluate(bot.get()), c.seatOccupied) << c.name;
        EXPECT_EQ(BAPConObjectEnemyOccupied(car.handle()).evaluate(bot.get()), c.enemyOccupied) << c.name;
        EXPECT_EQ(BAPConObjectEnemyOccupied(seat).evaluate(bot.get()), c.enemyOccupied) << c.name;
    }
}

TEST_F(ObjectConditions, MovedReportsEachStepBeyondTheDistance)
{
    // One instance serves all steps, because the recorded place lives inside the condition.
    BAPConObjectMoved moved(target.handle, 2.0f);
    // A true answer also moves the record. At 112.5 the target is 2.5 from 110, so 112.5 becomes
    // the new record; 113 is then only 0.5 away, and 110 is 2.5 away again. With the record left
    // at 110, the last two answers would be reversed.
    const std::pair<float, bool> steps[] = {
        {110, true},  // the first evaluation records where it is
        {111, false}, {112, false}, // 2 from the record: not beyond
        {112.5f, true}, {113, false}, {110, true},
    };
    for (const auto& [z, expected] : steps) {
        target.ai.position.z = z;
        EXPECT_EQ(moved.evaluate(bot.get()), expected) << z;
    }
}

TEST_F(ObjectConditions, ValidPositionReadsTheObjectsKindOnce)
{
    // No mobile part in the AI template: kind -1; a forgotten handle also.
    EXPECT_EQ(BAPConObjectValidPosition(target.handle).m_vehicleKind, -1);
    const AIHandle stale = target.handle;
    world.pool.pool().freeHandle(stale);
    BAPConObjectValidPosition unknown(stale);
    EXPECT_EQ(unknown.m_vehicleKind, -1);
    EXPECT_TRUE(unknown.evaluate(bot.get()));
}

TEST_F(ObjectConditions, PositionArrivalAndThePlaneForm)
{
    // The offsets 3 and 4 make the horizontal distance exactly 5, which tests the inclusive radius
    // without rounding. Measured from (0, 0, 0) in space it is about 40.3, so only the plane form
    // accepts that point.
    place(own, Vec3(3, 40, 4), Vec3(0, 0, 1));
    EXPECT_TRUE(BAPConPosition(Vec3(0, 40, 0), 5.0f).evaluate(bot.get())) << "on the radius";
    EXPECT_FALSE(BAPConPosition(Vec3(0, 40, 0), 4.99f).evaluate(bot.get()));
    EXPECT_TRUE(BAPConPosition(Vec3(3, 40, 4), 0.0f).evaluate(bot.get())) << "radius 0, exact hit";
    EXPECT_FALSE(BAPConPosition(Vec3(0, 0, 0), 5.0f).evaluate(bot.get())) << "40 m below";
    EXPECT_TRUE(BAPConPosition(Pos2(0, 0), 5.0f).evaluate(bot.get())) << "the plane form ignores height";
    EXPECT_FALSE(BAPConPosition(Pos2(0, 0), 4.99f).evaluate(bot.get()));
}

TEST_F(ObjectConditions, PointAtAngles)
{
    Vec3 none;
    // 45 degrees is about 0.7854 radians, so the limits 0.78 and 0.79 enclose it closely. A limit
    // of pi admits every direction.
    place(target, Vec3(110, 0, 110), Vec3(0, 0, 1)); // 45 degrees to the right
    EXPECT_FALSE(BAPConPointAt(target.handle, none, 0.0f).evaluate(bot.get()));
    EXPECT_FALSE(BAPConPointAt(target.handle, none, 0.78f).evaluate(bot.get()));
    EXPECT_TRUE(BAPConPointAt(target.handle, none, 0.79f).evaluate(bot.get()));
    EXPECT_TRUE(BAPConPointAt(target.handle, none, float(M_PI)).evaluate(bot.get()));
    // 5000 is clamped to 1000 radians.
    EXPECT_FLOAT_EQ(BAPConPointAt(target.handle, none, 5000.0f).m_cosLimit, std::cos(1000.0f));
    place(target, Vec3(100, 0, 120), Vec3(0, 0, 1));
    // A limit of 0 asks for a cosine of 1, which a target straight ahead reaches exactly, so the
    // bound has to be inclusive.
    EXPECT_TRUE(BAPConPointAt(target.handle, none, 0.0f).evaluate(bot.get())) << "exact alignment";
}

// Without a vehicle the bot is where it wanted to be, points wherever it
// should and is nowhere inside the battle zone.
TEST_F(ObjectConditions, UnknownVehicle)
{
    Vec3 none;
    for (const bool reuse : {false, true}) {
        bottest::Vehicle vehicle(world.pool, 1u << ITUnit, 0, 1);
        place(vehicle, Vec3(50, 0, 50), Vec3(0, 0, 1));
        // Replaces the fixture's own vehicle, so the handle that goes stale is the one the bot
        // uses to find itself.
        bot->setCurrentEquipment(vehicle.handle);
        place(stranger, Vec3(50, 0, 50), Vec3(0, 0, 1));
        forget(vehicle.handle, reuse);
        // A vehicle still found at (50, 0, 50) would reverse this answer, being about 71 m from
        // the origin. The same holds for the pointing, in-front, behind and distance checks below:
        // the target would be 60 m ahead, off to the side, facing the vehicle and about 78 m away.
        EXPECT_TRUE(BAPConPosition(Vec3(0, 0, 0), 1.0f).evaluate(bot.get()));
        EXPECT_TRUE(BAPConPointAt(target.handle, none, 0.0f).evaluate(bot.get()));
        EXPECT_FALSE(BAPConInsideBattleZone(0.0f).evaluate(bot.get()));
        EXPECT_FALSE(BAPConObjectInFront(target.handle, 0.0f).evaluate(bot.get()));
        EXPECT_TRUE(BAPConObjectBehind(target.handle, -1.0f, false).evaluate(bot.get()));
        EXPECT_TRUE(BAPConObjectDistance(target.handle, 0.1f, false, false).evaluate(bot.get()));
    }
}

// The two sides differ in length so that mixing up the axes would show: an x of 1014 is on the
// map, a z of 512 is not.
class MapSettings : public bottest::SettingsDouble {
public:
    float getWorldMapSizeX() override { return 1024.0f; }
    float getWorldMapSizeZ() override { return 512.0f; }
};

TEST_F(ObjectConditions, InsideBattleZoneEdges)
{
    // Remembered before the double exists and put back after the inner block has destroyed it, so
    // later code sees the same settings as before.
    IAISettings* saved = IAISettings::instance;
    {
        MapSettings map;
        struct Case {
            float margin, x, z;
            bool expected;
        };
        // The zone is half open: 0 is inside and 1024 outside. A margin moves both edges inwards,
        // so with 10 the x range runs from 10 inclusive to 1014 exclusive, and z stays below 502.
        const Case cases[] = {
            {0, 0, 0, true},        {0, 1024, 10, false}, {0, 1023.9f, 511.9f, true},
            {0, 10, 512, false},    {10, 10, 10, true},   {10, 9.9f, 10, false},
            {10, 1014, 10, false},  {10, 10, 501.9f, true}, {0, -0.1f, 10, false},
        };
        for (const Case& c : cases) {
            place(own, Vec3(c.x, 0, c.z), Vec3(0, 0, 1));
            EXPECT_EQ(BAPConInsideBattleZone(c.margin).evaluate(bot.get()), c.expected)
                << c.margin << " " << c.x << "," << c.z;
        }
    }
    IAISettings::instance = saved;
}

// The player's camera at the bot, looking north, seeing 100 m; a target 20 m
// away 50 degrees to the east lies inside the wide view (60 degrees either
// way) and outside the narrow one (45) of a vehicle with the narrow kind.
TEST_F(ObjectConditions, InsideFrustumChoosesItsViewOnceAndFollowsTheCamera)
{
    sensetest::CameraDouble camera;
    vorn::mox2::rend::RenderView view;
    view.setViewDistance(100.0f);
    world.player.setCamera(&camera);
    world.player.setRenderView(&view);
    camera.object->setAbsoluteTransformation(sensetest::lookFrom(own.ai.position, 0.0f));
    // 50 degrees in radians; the target ends up about 15.3 m east and 12.9 m north of the bot.
    const float a = 50.0f * float(M_PI) / 180.0f;
    place(target, own.ai.position + Vec3(20 * std::sin(a), 0, 20 * std::cos(a)), Vec3(0, 0, 1));

    BAPConObjectInsideFrustum wide(target.handle, BAPConObjectInsideFrustum::TTPlayerCamera);
    // The view is picked at the first evaluation, as the constructor is not given the bot. This
    // one therefore has to run before the vehicle's type bits are changed.
    EXPECT_TRUE(wide.evaluate(bot.get()));
    own.record.m_types |= 0x40000;
    BAPConObjectInsideFrustum narrow(target.handle, BAPConObjectInsideFrustum::TTPlayerCamera);
    EXPECT_FALSE(narrow.evaluate(bot.get()));
    EXPECT_TRUE(wide.evaluate(bot.get())) << "the view chosen first is kept";
    // With the bit cleared, a fresh choice would be the wide view and give true. The false that
    // follows shows that the narrow view is kept as well.
    own.record.m_types &= ~0x40000u;
    EXPECT_FALSE(narrow.evaluate(bot.get()));

    // Placed anew at every evaluation: turned towards the target.
    camera.object->setAbsoluteTransformation(sensetest::lookFrom(own.ai.position, 50.0f));
    EXPECT_TRUE(narrow.evaluate(bot.get()));
    // Beyond the view distance.
    place(target, own.ai.position + Vec3(0, 0, 120), Vec3(0, 0, 1));
    camera.object->setAbsoluteTransformation(sensetest::lookFrom(own.ai.position, 0.0f));
    EXPECT_FALSE(wide.evaluate(bot.get()));
    EXPECT_FALSE(BAPConObjectInsideFrustum(target.handle, BAPConObjectInsideFrustum::TransformType(1))
                     .evaluate(bot.get()));

    // The camera and the view are locals while the player belongs to the fixture, so both pointers
    // are withdrawn before they go out of scope.
    world.player.setCamera(nullptr);
    world.player.setRenderView(nullptr);
}

TEST(ConditionPools, EveryConditionClassHasItsOwnNamedPool)
{
    struct PoolCase {
        const vorn::mox2::MemoryPool& pool;
        const char* name;
        int blocks;
        std::size_t size;
    };
// Takes the expected name from the class name itself and the block size from sizeof. Added fields
// are thus followed automatically, while a renamed pool or a changed block count fails.
#define POOL(Class, blocks) {Class::memoryPool(), #Class, blocks, sizeof(Class)}
    const PoolCase cases[] = {
        POOL(BAPConObjectBehind, 5),          POOL(BAPConObjectDistance, 128),
        POOL(BAPConObjectDistanceToPoint, 10), POOL(BAPConObjectEnemyOccupied, 10),
        POOL(BAPConObjectExists, 10),         POOL(BAPConObjectHealth, 10),
        POOL(BAPConObjectInFront, 5),         POOL(BAPConObjectInLandingZone, 10),
        POOL(BAPConObjectInsideFrustum, 10),  POOL(BAPConObjectMoved, 128),
        POOL(BAPConObjectOccupied, 10),       POOL(BAPConObjectSpeed, 10),
        POOL(BAPConObjectTouchingLand, 10),   POOL(BAPConObjectValidPosition, 10),
        POOL(BAPConObjectVisible, 10),        POOL(BAPConEndOfPath, 10),
        POOL(BAPConInsideBattleZone, 5),      POOL(BAPConPointAt, 5),
        POOL(BAPConPosition, 10),             POOL(BAPCConPrecision, 10),
        POOL(BAPCConPrecision3d, 10),         POOL(BAPCConBombPrecision3d, 5),
        POOL(BAPCConLookDeviation, 10),       POOL(BAPConWeaponHeat, 10),
        POOL(BAPConWeaponMagAmmo, 10),        POOL(BAPConWeaponReadyToFire, 10),
        POOL(BAPConWeaponTargetReachable, 10), POOL(BAPConObjectValidAiming, 10),
        POOL(BAPConObjectValidPitchAiming, 10), POOL(BAPConObjectValidYawAiming, 10),
        POOL(BAPConObjectLineOfFire, 10),     POOL(BAPConLineOfFire, 10),
    };
#undef POOL
    for (const PoolCase& c : cases) {
        EXPECT_STREQ(c.pool.getName(), c.name);
        EXPECT_EQ(c.pool.getBlocksPerChunk(), c.blocks) << c.name;
        // A chunk is exactly its blocks with nothing added: ten blocks of a 40-byte class would
        // make 400.
        EXPECT_EQ(c.pool.getChunkSize(), static_cast<int>(c.blocks * c.size)) << c.name;
    }
}

} // namespace
} // namespace plantest
