#include "game/ai/AIBotBehaviour/behaviours/BBChange.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <list>
#include <set>
#include <string>

#include "ChangeWorld.h"
#include "OrderedArea.h"
#include "engine/world/tests/PlayerFakes.h"
#include "game/ai/AIBot/BotSenses.h"
#include "game/ai/AIKnowledge/AIObjectPlugIns.h"
#include "game/ai/AIKnowledge/tests/ScoutCars.h"
#include "game/objects/soldier/QZSoldier.h"
#include "game/objects/soldier/QZSoldierTemplate.h"
#include "game/ai/AIBase/geometry/AILandingZoneManager.h"
#include "game/ai/AIBase/curves/ShapingCurves.h"
#include "game/ai/AIBotActionPlan/BAPStatement.h"
#include "game/ai/AIBotActionPlan/BAPWrappers.h"
#include "game/ai/AIBotActionPlan/PrettyPrinter.h"
#include "game/ai/AIBotBehaviour/patterns/BBPChange.h"
#include "game/ai/AIBotBehaviour/behaviours/VehicleUrgency.h"

namespace changetest {
namespace {

const float kNone[2] = {0.0f, 0.0f};

// ------------------------------------------------------------- the rating

class Rating : public ::testing::Test {
protected:
    float rate(Record& candidate, const float* strengths, const float* types, float fire, float move)
    {
        return calculateVehicleUrgency(&world.bot, &candidate.info, strengths, types, true, nullptr, fire, move, 1);
    }
    ChangeWorld world;
};

TEST_F(Rating, FireMoveHealthAndTemperatureOnOneScale)
{
    const float present[2] = {1.0f, 0.0f};
    const float threat[2] = {2.0f, 0.0f};
    struct Case {
        const char* name;
        std::vector<float> strengths;
        const float* types;
        float fire, move, health, maxSpeed, basicTemp, expected;
    } cases[] = {
        // Half the best square without a present enemy type; a fire share
        // of 0 still counts with 0.15.
        {"no enemy type", {3, 4}, kNone, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.5f * 16 * 0.15f},
        {"present type less its threat", {3, 4}, present, 0.5f, 0.0f, 1.0f, 0.0f, 0.0f, (9 - 2) * 0.65f},
        {"top speed", {0, 0}, kNone, 0.0f, 1.0f, 1.0f, 10.0f, 0.0f, 40.0f},
        {"wrecked: basic temperature only", {3, 4}, kNone, 1.0f, 1.0f, 0.0f, 10.0f, 2.0f, 2.0f},
    };
    for (const Case& c : cases) {
        Record& r = world.add(typeBit(ITGround), Vec3(), c.maxSpeed);
        r.strengths(c.strengths);
        r.physical->health = c.health;
        r.info.m_basicTemp = c.basicTemp;
        EXPECT_FLOAT_EQ(rate(r, threat, c.types, c.fire, c.move), c.expected) << c.name;
    }
}

TEST_F(Rating, FreeStationaryPositionBeatsEverythingButTheRequestRules)
{
    Record& gun = world.add(0, Vec3());
    gun.arm().freePos = true;
    gun.physical->health = 0.0f;
    EXPECT_FLOAT_EQ(rate(gun, kNone, kNone, 0.5f, 0.5f), 100.0f);
}

TEST_F(Rating, PlayerRequestBlanksTheCandidateForFiveSeconds)
{
    Record& car = world.add(typeBit(ITGround), Vec3(), 10.0f);
    world.bot.requested = car.handle;
    world.bot.requestTime = 96.0f; // 4 s ago
    EXPECT_EQ(rate(car, kNone, kNone, 0.0f, 1.0f), 0.0f);
    world.bot.requestTime = 95.0f; // 5 s ago: the request is dropped
    EXPECT_FLOAT_EQ(rate(car, kNone, kNone, 0.0f, 1.0f), 40.0f);
    EXPECT_EQ(world.bot.requested, kNoHandle);
}

// Real scout cars: a car that somebody of the bot's side drives (its team
// lock is the side) is taken, as is one a player left less than 5 s ago.
TEST_F(Rating, OccupiedOwnAndJustLeftVehiclesScoreNothing)
{
    knowledgetest::ScoutCars fleet;
    knowledgetest::ScoutCar taken = fleet.build(1);
    knowledgetest::ScoutCar left = fleet.build(1);
    knowledgetest::ScoutCar free = fleet.build(1);
    fleet.occupy(taken.driver);
    auto basic = [&](knowledgetest::ScoutCar& car) {
        car.record->m_basicTemp = 3.0f;
        return calculateVehicleUrgency(&world.bot, car.record, kNone, kNone, true, nullptr, 0.5f, 0.5f, 1);
    };
    static_cast<AIObjectUnit*>(left.ai->getPlugIn(AIOUnit))->setPlayerExitedTime(97.0f);
    EXPECT_EQ(basic(taken), 0.0f);
    EXPECT_EQ(basic(left), 0.0f);
    EXPECT_FLOAT_EQ(basic(free), 3.0f); // no health view: the temperature alone
}

// A gun (strengths 3 and 4: 8 with no enemy type present, 5.2 after the
// fire share) whose camera turns 0.5 rad either way around +z.
class StaticGun : public Rating {
protected:
    StaticGun() : gun(world.add(0, Vec3()))
    {
        gun.strengths({3, 4});
        gun.camera(0.5f);
    }
    float rateGun() { return rate(gun, kNone, kNone, 0.5f, 0.5f); }
    Record& gun;
};

// Each spotted enemy turns the gun's blocked state anew: the last examined
// decides.
TEST_F(StaticGun, SpottedEnemiesOutsideTheArcBlockIt)
{
    Record& ahead = world.add(typeBit(ITGround), Vec3(0, 0, 30));
    Record& aside = world.add(typeBit(ITGround), Vec3(30, 0, 0));
    Record& onTop = world.add(typeBit(ITGround), Vec3());
    struct Case {
        const char* name;
        std::vector<Record*> spotted;
        bool camera;
        float expected;
    } cases[] = {
        {"ahead", {&ahead}, true, 5.2f},
        {"aside", {&aside}, true, 0.0f},
        {"ahead, then aside", {&ahead, &aside}, true, 0.0f},
        {"aside, then ahead", {&aside, &ahead}, true, 5.2f},
        {"at the gun itself", {&onTop}, true, 0.0f},
        {"no camera to turn", {&ahead}, false, 0.0f},
    };
    for (const Case& c : cases) {
        std::vector<Bot::SpottedObject> records(c.spotted.size());
        auto& list = world.bot.getSpottedEnemyObjects();
        list.clear();
        for (std::size_t k = 0; k < records.size(); ++k) {
            records[k].handle = c.spotted[k]->handle;
            list.push_back(&records[k]);
        }
        gun.ai.plugIns[AIOControlInfo] = c.camera ? gun.control.get() : nullptr;
        EXPECT_NEAR(rateGun(), c.expected, 1e-5f) << c.name;
        list.clear();
    }
}

// With nothing spotted and nothing in range, a gun that covers the way to a
// neighbour of the bot's ordered area is worth 5 (3.25 after the share);
// otherwise it rates as usual.
TEST_F(StaticGun, CoveringANeighbouringAreaIsWorthFive)
{
    gun.arm();
    EXPECT_NEAR(rateGun(), 5.2f, 1e-5f) << "no strategic AI";
    test::OrderingMain main;
    test::OneObjectManager areas;
    using mox2::Vec2;
    struct Case {
        const char* name;
        std::vector<Vec2> offsets;
        std::int32_t orderedPos;
        float expected;
    } cases[] = {
        {"neighbour ahead", {Vec2(0, 30)}, 0, 3.25f},
        {"neighbour aside", {Vec2(30, 0)}, 0, 5.2f},
        {"one of two ahead", {Vec2(30, 0), Vec2(5, 40)}, 0, 3.25f},
        {"no direction to it", {Vec2(0, 0)}, 0, 5.2f},
        {"not ordered there", {Vec2(0, 30)}, -1, 5.2f},
    };
    for (const Case& c : cases) {
        areas.object.offsets = c.offsets;
        main.sai.orderedPos = c.orderedPos;
        EXPECT_NEAR(rateGun(), c.expected, 1e-5f) << c.name;
    }
    areas.object.offsets = {Vec2(0, 30)};
    main.sai.orderedPos = 0;
    gun.ai.plugIns[AIOControlInfo] = nullptr;
    EXPECT_NEAR(rateGun(), 5.2f, 1e-5f) << "no camera to turn";
}

TEST(EngineHeat, FullUpToNinetyFivePercentThenFallingToNothing)
{
    const std::pair<float, float> cases[] = {{0.0f, 1.0f}, {0.95f, 1.0f}, {0.975f, 0.5f}, {1.0f, 0.0f}};
    for (auto [heat, factor] : cases)
        EXPECT_NEAR(engineHeatFactor(heat), factor, 1e-5f) << heat;
}

// ---------------------------------------------------------- the patterns

struct Listing {
    std::list<std::string> lines;
    std::list<int> depths;
};

Listing print(BotScript* root, Bot* bot)
{
    PrettyPrinter printer(static_cast<BAPStatement*>(root), bot);
    Listing out;
    printer.getLineStrings(out.lines);
    printer.getLineDepths(out.depths);
    // Info wrappers print as their inner statement; trigger lines carry their
// state after the name.
    for (std::string& line : out.lines)
        line = line.substr(0, line.find(' '));
    return out;
}

class Patterns : public ::testing::Test {
protected:
    Patterns() { world.soldier(Vec3()); }
    ChangeWorld world;
};

TEST_F(Patterns, SoldierWalksOnlyWhenBeyondReach)
{
    BBPChange pattern(3);
    const std::list<std::string> walk = {"BAPSTParallel",  "BAPSTICChangeVehicle",
                                         "BAPSTSerial",      "BAPSTParallel",  "BAPSTMoveToObject",
                                         "BAPSTTrigger",     "BAPSTUpdateVehicle"};
    std::list<std::string> near = walk;
    near.remove("BAPSTMoveToObject");
    const std::pair<float, std::list<std::string>> cases[] = {{20.0f, walk}, {10.0f, near}};
    for (const auto& [distance, expected] : cases) {
        Record& car = world.add(typeBit(ITGround), Vec3(distance, 0.0f, 0.0f), 10.0f);
        pattern.init(car.handle, false, &world.bot);
        BotScript* plan = pattern.createPlan(&world.bot);
        ASSERT_NE(plan, nullptr) << distance;
        EXPECT_EQ(plan->parent, &pattern);
        EXPECT_EQ(print(plan, &world.bot).lines, expected) << distance;
        world.bot.setPlan(plan);
    }
    EXPECT_EQ(print(world.bot.getPlan(), &world.bot).depths, (std::list<int>{0, 1, 1, 2, 3, 2}));
}

TEST_F(Patterns, SameTargetKeepsThePlanAndAnotherRebuildsIt)
{
    BBPChange pattern(3);
    Record& a = world.add(typeBit(ITGround), Vec3(5, 0, 0), 10.0f);
    Record& b = world.add(typeBit(ITGround), Vec3(0, 0, 5), 10.0f);
    pattern.init(a.handle, false, &world.bot);
    BotScript* first = pattern.createPlan(&world.bot);
    world.bot.setPlan(first);
    EXPECT_EQ(pattern.createPlan(&world.bot), first);
    pattern.init(b.handle, false, &world.bot);
    BotScript* second = pattern.createPlan(&world.bot); // the first one is deleted
    ASSERT_NE(second, nullptr);
    world.bot.setPlan(second);
    EXPECT_EQ(static_cast<BAPIWChange*>(second)->m_vehicle, b.handle);
    // A target that is gone: no plan, and the old one is dropped.
    pattern.init(12345, false, &world.bot);
    EXPECT_EQ(pattern.createPlan(&world.bot), nullptr);
    EXPECT_EQ(world.bot.getPlan(), nullptr);
}

TEST_F(Patterns, VehiclesDriveUpOrPressInPlace)
{
    Record& car = world.add(typeBit(ITGround), Vec3(), 10.0f);
    Record& gun = world.add(0, Vec3());
    Record& target = world.add(typeBit(ITGround), Vec3(30, 0, 0), 10.0f);
    BBPChange pattern(3);
    struct Case {
        Record* own;
        std::list<std::string> lines;
    } cases[] = {
        {&car,
         {"BAPSTParallel", "BAPSTICChangeVehicle", "BAPSTSerial", "BAPSTMoveToObject",
          "BAPSTICTurnLock", "BAPSTTrigger", "BAPSTUpdateVehicle", "BAPSTICTurnLock"}},
        {&gun, {"BAPSTParallel", "BAPSTICChangeVehicle", "BAPSTTrigger"}},
    };
    for (Case& c : cases) {
        world.bot.equipment = c.own->handle;
        pattern.init(target.handle, false, &world.bot);
        BotScript* plan = pattern.createPlan(&world.bot);
        ASSERT_NE(plan, nullptr);
        EXPECT_EQ(print(plan, &world.bot).lines, c.lines);
        delete plan;
    }
}

TEST_F(Patterns, LandingCraftAndTeleportPressOrWait)
{
    Record& boat = world.add(typeBit(ITNaval), Vec3(), 5.0f);
    world.bot.equipment = boat.handle;
    const std::list<std::string> press = {"BAPSTParallel", "BAPSTICChangeVehicle",
                                          "BAPSTTrigger"};
    BBPChangeLandingCraft craft(4);
    craft.init(boat.handle, false, &world.bot);
    BotScript* plan = craft.createPlan(&world.bot);
    ASSERT_NE(plan, nullptr);
    EXPECT_EQ(print(plan, &world.bot).lines, press);
    delete plan;
    // The select key of a target that is gone cannot be read.
    craft.init(12345, true, &world.bot);
    EXPECT_EQ(craft.createPlan(&world.bot), nullptr);

    BBPChangeTeleport teleport(5);
    teleport.init(boat.handle, false, &world.bot);
    plan = teleport.createPlan(&world.bot);
    ASSERT_NE(plan, nullptr);
    EXPECT_EQ(print(plan, &world.bot).lines,
              (std::list<std::string>{"BAPSTParallel", "BAPSTICChangeVehicle", "BAPSTWait"}));
    delete plan;
}

TEST_F(Patterns, BailOutKeepsAForeignPlanUntilInitiated)
{
    BBPBailOut pattern(6);
    BBPChange other(3);
    Record& car = world.add(typeBit(ITGround), Vec3(5, 0, 0), 10.0f);
    other.init(car.handle, false, &world.bot);
    BotScript* foreign = other.createPlan(&world.bot);
    world.bot.setPlan(foreign);
    EXPECT_EQ(pattern.createPlan(&world.bot), nullptr);
    EXPECT_EQ(world.bot.getPlan(), foreign);

    pattern.init(&world.bot);
    BotScript* plan = pattern.createPlan(&world.bot);
    ASSERT_NE(plan, nullptr);
    world.bot.setPlan(plan);
    EXPECT_EQ(print(plan, &world.bot).lines,
              (std::list<std::string>{"BAPSTSerial", "BAPSTTrigger", "BAPSTUpdateVehicle"}));
    EXPECT_EQ(pattern.createPlan(&world.bot), plan);
}

// -------------------------------------------------------- the behaviours

class Behaviours : public ::testing::Test {
protected:
    Behaviours() : soldier(world.soldier(Vec3())) {}
    float full(BotBehaviour& b, float x = 1.0f) { return b.calculateUrgency(&world.bot, true, x); }
    // A free car 5 m from the soldier, the only hardware around him.
    Record& carBeside()
    {
        Record& car = world.add(typeBit(ITGround), Vec3(3, 0, 4), 10.0f);
        car.strengths({3, 4});
        world.environment.hardware = {car.handle};
        return car;
    }

    ChangeWorld world;
    Record& soldier;
    float weights[8] = {};
};

// A free car 5 m away rates 25.2 against the soldier's 5: the greatest
// urgency, 4 × x.
TEST_F(Behaviours, ChangeTakesTheBetterVehicleUnlessHeld)
{
    Record& car = carBeside();
    BBPChange pattern(2);
    BBChange change(2, 0, &pattern, nullptr, weights);

    EXPECT_FLOAT_EQ(full(change), 4.0f);
    EXPECT_EQ(change.targets[0], static_cast<std::int32_t>(car.handle));
    EXPECT_TRUE(pattern.isInitiated(&world.bot));

    world.radio.strengths[menu::RMLocalHoldPosition] = 1.0f;
    EXPECT_EQ(full(change), 0.0f);
    EXPECT_FALSE(pattern.isInitiated(&world.bot));
}

TEST_F(Behaviours, ChangeSkipsUpsideDownAndBlockedRunways)
{
    BBPChange pattern(2);
    BBChange change(2, 0, &pattern, nullptr, weights);
    Record& car = world.add(typeBit(ITGround), Vec3(3, 0, 4), 10.0f);
    car.ai.transformation.setRow(1, Vec3(0, -1, 0));
    world.environment.hardware = {car.handle};
    EXPECT_EQ(full(change), 0.0f);

    Record& plane = world.add(typeBit(ITAir), Vec3(3, 0, 4), 10.0f);
    Record& truck = world.add(typeBit(ITMobile) | typeBit(ITGround), Vec3(3, 0, 30), 10.0f);
    world.environment.hardware = {plane.handle};
    world.environment.inFrustum = {plane.handle, soldier.handle, truck.handle};
    EXPECT_EQ(full(change), 0.0f);
    world.environment.inFrustum = {plane.handle, soldier.handle};
    EXPECT_FLOAT_EQ(full(change), 4.0f);
}

// Manning a free position takes a soldier whose active weapon can; one
// without an active weapon leaves it alone.
TEST_F(Behaviours, ChangeLeavesFreePositionsToArmedSoldiers)
{
    Record& gun = world.add(0, Vec3(3, 0, 4));
    gun.arm().freePos = true;
    world.environment.hardware = {gun.handle};
    soldier.arm();
    BBPChange pattern(2);
    BBChange change(2, 0, &pattern, nullptr, weights);
    EXPECT_EQ(full(change), 0.0f);
    EXPECT_FALSE(pattern.isInitiated(&world.bot));
}

TEST_F(Behaviours, BailOutOrderIsObeyedOnceAndDoubled)
{
    Record& car = world.add(typeBit(ITGround), Vec3(), 10.0f);
    car.strengths({3, 4});
    world.bot.equipment = car.handle;
    BBPChange pattern(2);
    BBChange change(2, 0, &pattern, nullptr, weights);
    // Without an order a driver may not get out of a mobile vehicle.
    EXPECT_EQ(full(change), 0.0f);
    world.radio.strengths[menu::RMLocalBailOut] = 1.0f;
    EXPECT_FLOAT_EQ(full(change), 8.0f);
    EXPECT_EQ(world.radio.strengths[menu::RMLocalBailOut], 0.0f);
    EXPECT_EQ(change.targets[0], static_cast<std::int32_t>(soldier.handle));
}

// A driver who may get out (the car is reached without a path) stays in
// his car while it is worth more than his feet, and gets out of it at the
// greatest urgency once it lies on its roof.
TEST_F(Behaviours, ADriverGetsOutOfAnOverturnedCarAtOnce)
{
    Record& car = world.add(typeBit(ITGround), Vec3(), 10.0f);
    car.strengths({3, 4});
    auto* unit = new AITemplateUnit();
    unit->m_useNoPathfindingToGetToObject = true;
    car.aiTemplate.addPlugIn(unit);
    world.bot.equipment = car.handle;
    BBPChange pattern(2);
    BBChange change(2, 0, &pattern, nullptr, weights);
    EXPECT_EQ(full(change), 0.0f);
    car.ai.transformation.setRow(1, Vec3(0, -1, 0));
    EXPECT_FLOAT_EQ(full(change), 8.0f);
    EXPECT_EQ(change.targets[0], static_cast<std::int32_t>(soldier.handle));
}

TEST_F(Behaviours, FreshlyChangedBotRampsUpOverTenSeconds)
{
    carBeside();
    world.bot.botType = 0;
    BBPChange pattern(2);
    BBChange change(2, 0, &pattern, nullptr, weights);
    const std::pair<float, float> steps[] = {{100.0f, 0.0f}, {105.0f, 2.0f}, {110.0f, 4.0f}, {130.0f, 4.0f}};
    for (auto [time, urgency] : steps) {
        world.timer.gameTime = time;
        EXPECT_FLOAT_EQ(full(change), urgency) << time;
    }
}

// A soldier who stands 10 s within 1 m on his way to a car (the seat will
// not take him) gives it up for 30 s; walking on keeps it.
TEST_F(Behaviours, ASoldierStandingOnHisWayToAVehicleGivesItUpForAWhile)
{
    carBeside();
    BBPChange pattern(2);
    BBChange change(2, 0, &pattern, nullptr, weights);
    // The change is what he does, its plan ending at once each step: a new
    // one is due, so the last choice reads as none.
    world.bot.memory.chosen = 2;
    world.bot.memory.behaviour = -1;
    struct Step {
        float time;
        float x; // the soldier's
        float urgency;
    };
    const Step steps[] = {
        {100.0f, 0.0f, 4.0f},  // the car is chosen
        {101.0f, 0.0f, 4.0f},  // the watch begins
        {110.9f, 0.9f, 4.0f},  // drifting within 1 m
        {111.0f, 0.9f, 0.0f},  // 10 s: refused
        {140.9f, 0.9f, 0.0f},  // for 30 s
        {141.1f, 0.9f, 4.0f},  // chosen again, a new watch
        {146.0f, 2.0f, 4.0f},  // walking on
        {151.0f, 3.1f, 4.0f},
        {156.0f, 4.2f, 4.0f},
    };
    for (const Step& step : steps) {
        world.timer.gameTime = step.time;
        soldier.ai.position = Vec3(step.x, 0.0f, 0.0f);
        EXPECT_FLOAT_EQ(full(change), step.urgency) << step.time;
        EXPECT_EQ(pattern.isInitiated(&world.bot), step.urgency > 0.0f) << step.time;
    }
    // Doing something else, he is not watched.
    world.bot.memory.chosen = 0;
    for (float t : {170.0f, 185.0f})
        EXPECT_FLOAT_EQ((world.timer.gameTime = t, full(change)), 4.0f) << t;
}

// A bot back on foot from a vehicle warms to the next change afresh, though
// the soldier's change behaviour never saw the vehicle: the bot's behaviours
// set up again for its soldier restart the ramp, and for the first 3.5 s
// he boards nothing, so that a bot just out of a vehicle does not board it
// again at once.
TEST_F(Behaviours, BotBackOnFootRampsUpAgain)
{
    carBeside();
    world.bot.botType = 0;
    BBPChange pattern(2);
    BBChange change(2, 0, &pattern, nullptr, weights);
    world.timer.gameTime = 100.0f;
    full(change);
    world.timer.gameTime = 130.0f;
    EXPECT_FLOAT_EQ(full(change), 4.0f);
    // In the car and out again, as the bot's vehicle changes set its
    // behaviours up.
    world.timer.gameTime = 131.0f;
    change.reset(&world.bot);
    for (float held : {131.0f, 133.0f, 134.4f}) {
        world.timer.gameTime = held;
        EXPECT_EQ(full(change), 0.0f) << held;
        EXPECT_FALSE(pattern.isInitiated(&world.bot)) << held;
    }
    const std::pair<float, float> steps[] = {{135.0f, 1.6f}, {136.0f, 2.0f}, {141.0f, 4.0f}};
    for (auto [time, urgency] : steps) {
        world.timer.gameTime = time;
        EXPECT_FLOAT_EQ(full(change), urgency) << time;
    }
    EXPECT_TRUE(pattern.isInitiated(&world.bot));
}

// A car within 12 m is reached on foot whatever the soldier's map says,
// one farther only where that map is open; the car's own map must hold
// it either way, whether it is of the soldier's kind or another.
TEST_F(Behaviours, ChangeAsksTheSoldiersMapAndTheCarsOwn)
{
    struct Case {
        float z;
        int carKind;
        std::set<int> closed;
        bool taken;
    };
    const Case cases[] = {
        {4, 1, {}, true},   {4, 1, {1}, false},  {4, 2, {}, true},   {4, 2, {2}, false},
        {4, 2, {1}, true},  {20, 1, {}, true},   {20, 1, {1}, false}, {20, 2, {}, true},
        {20, 2, {2}, false}, {20, 2, {1}, false}, {20, 2, {1, 2}, false},
    };
    for (const Case& c : cases) {
        Record& car = world.add(typeBit(ITGround), Vec3(3, 0, c.z), 10.0f);
        car.strengths({3, 4});
        static_cast<AITemplateMobile*>(car.aiTemplate.getPlugIn(AIOMobile))->m_vehicleNumber = c.carKind;
        world.environment.hardware = {car.handle};
        world.paths.closed = c.closed;
        BBPChange pattern(2);
        BBChange change(2, 0, &pattern, nullptr, weights);
        const float u = full(change);
        EXPECT_EQ(u > 0.0f, c.taken) << c.z << " m, kind " << c.carKind << ", " << c.closed.size() << " closed";
        EXPECT_EQ(pattern.isInitiated(&world.bot), c.taken) << c.z << " m, kind " << c.carKind;
        if (c.taken) {
            EXPECT_EQ(change.targets[0], static_cast<std::int32_t>(car.handle));
        }
    }
}

// A car of the other side is a candidate while empty, never while somebody
// of that side sits anywhere in it.
TEST_F(Behaviours, ChangeSkipsVehiclesMannedByTheEnemy)
{
    knowledgetest::ScoutCars enemies(2, 1);
    knowledgetest::ScoutCar car = enemies.build(1, Vec3(3, 0, 4));
    car.record->m_basicTemp = 30.0f;
    world.environment.hardware = {car.handle()};
    BBPChange pattern(2);
    BBChange change(2, 0, &pattern, nullptr, weights);
    EXPECT_FLOAT_EQ(full(change), 4.0f);
    EXPECT_EQ(change.targets[0], static_cast<std::int32_t>(car.handle()));
    enemies.occupy(car.passengers[0]);
    EXPECT_EQ(full(change), 0.0f);
    EXPECT_FALSE(pattern.isInitiated(&world.bot));
}

// "Follow me" from a player in a vehicle: a bot on foot heads for its first
// free seat before any vehicle around, and drops the order when no seat is
// free; a bot in a seat moves to its own vehicle's driving position, a
// driver stays.
class FollowMe : public Behaviours {
protected:
    FollowMe()
    {
        world.radio.strengths[menu::RMLocalFollowMe] = 1.0f;
        nearby.strengths({3, 4});
        world.environment.hardware = {nearby.handle};
    }
    ~FollowMe() override
    {
        for (worldtest::FakePlayer* p : leaders)
            fleet.players.removePlayer(p);
    }
    void follow(worldtest::FakePlayer& leader)
    {
        fleet.players.addPlayer(&leader);
        leaders.push_back(&leader);
        world.radio.sender = leader.id;
    }
    worldtest::FakePlayer& drive(knowledgetest::ScoutCar& car)
    {
        fleet.occupy(car.driver);
        return *fleet.sitters.back();
    }

    // Outlives the soldiers among the fleet's roots.
    std::unique_ptr<mox2::world::QZSoldierTemplate, void (*)(mox2::world::QZSoldierTemplate*)> soldierTemplate{
        new mox2::world::QZSoldierTemplate(), [](mox2::world::QZSoldierTemplate* t) { t->release(); }};
    knowledgetest::ScoutCars fleet; // and the player manager
    worldtest::FakePlayer walker{"walker", 7, 1};
    std::vector<worldtest::FakePlayer*> leaders;
    Record& nearby = world.add(typeBit(ITGround), Vec3(3, 0, 4), 10.0f);
    BBPChange pattern{2};
    BBChange change{2, 0, &pattern, nullptr, weights};
};

TEST_F(FollowMe, OnFootIntoTheLeadersFreeSeat)
{
    knowledgetest::ScoutCar lead = fleet.build(2, Vec3(300, 0, 0));
    follow(drive(lead));
    EXPECT_FLOAT_EQ(full(change), 4.0f);
    EXPECT_EQ(change.targets[0], static_cast<std::int32_t>(lead.seatHandles[0]));
    fleet.occupy(lead.passengers[0]);
    EXPECT_FLOAT_EQ(full(change), 4.0f);
    EXPECT_EQ(change.targets[0], static_cast<std::int32_t>(lead.seatHandles[1]));

    fleet.occupy(lead.passengers[1]);
    EXPECT_FLOAT_EQ(full(change), 4.0f);
    EXPECT_EQ(change.targets[0], static_cast<std::int32_t>(nearby.handle)) << "the car around, as without orders";
    EXPECT_EQ(world.radio.strengths[menu::RMLocalFollowMe], 0.0f);
}

TEST_F(FollowMe, FromASeatToTheDrivingPosition)
{
    knowledgetest::ScoutCar lead = fleet.build(1, Vec3(300, 0, 0));
    knowledgetest::ScoutCar ride = fleet.build(1);
    follow(drive(lead));
    world.bot.equipment = ride.seatHandles[0];
    EXPECT_FLOAT_EQ(full(change), 4.0f);
    EXPECT_EQ(change.targets[0], static_cast<std::int32_t>(ride.handle()));
    world.bot.equipment = ride.handle();
    EXPECT_EQ(full(change), 0.0f) << "the driver is where the order wants it";
}

// "Follow me" from a soldier: a bot on foot stays on foot (radio factor 0,
// the car around is worth nothing); a driver gets out as on a bail-out
// order.
TEST_F(FollowMe, ASoldierKeepsWalkersOnFootAndGetsDriversOut)
{
    auto* body = new mox2::world::QZSoldier(soldierTemplate.get());
    fleet.roots.push_back(body);
    walker.vehicle = body;
    follow(walker);
    EXPECT_EQ(full(change), 0.0f);
    EXPECT_FALSE(pattern.isInitiated(&world.bot));

    world.environment.hardware.clear();
    world.bot.equipment = nearby.handle;
    EXPECT_FLOAT_EQ(full(change), 8.0f);
    EXPECT_EQ(change.targets[0], static_cast<std::int32_t>(soldier.handle));
}

// Teleport: a bot at the only place of its boat leaves it when a player
// asks for that place (22) or, at a reduced level of detail, when it has no
// wish to fire (2); otherwise it stays.
TEST_F(Behaviours, TeleportLeavesForARequestOrAnIdleDistantBot)
{
    Record& boat = world.add(typeBit(ITNaval), Vec3(), 5.0f);
    boat.strengths({3, 4});
    world.bot.equipment = boat.handle;
    BBPChangeTeleport pattern(5);
    BBChangeTeleport teleport(5, 0, &pattern, nullptr, weights);
    struct Case {
        const char* name;
        bool requested;
        float fire;
        BotLodLevel lod;
        float expected;
    } cases[] = {
        {"nothing asks", false, 1.0f, BLLMedium, 0.0f},
        {"a player's request", true, 1.0f, BLLFull, 22.0f},
        {"no wish to fire, reduced detail", false, 0.0f, BLLMedium, 2.0f},
        {"no wish to fire, full detail", false, 0.0f, BLLFull, 0.0f},
        {"a fire share of 1/11, reduced detail", false, 0.1f, BLLMedium, 0.0f},
    };
    world.bot.moveInclination = 1.0f;
    for (const Case& c : cases) {
        world.bot.requested = c.requested ? boat.handle : kNoHandle;
        world.bot.requestTime = 99.0f;
        world.bot.fireInclination = c.fire;
        world.bot.lod = c.lod;
        teleport.targets[0] = 77;
        EXPECT_FLOAT_EQ(teleport.calculateUrgency(&world.bot, true, 3.0f), c.expected) << c.name;
        EXPECT_EQ(teleport.targets[0], -1) << c.name;
        EXPECT_EQ(pattern.isInitiated(&world.bot), c.expected > 0.0f) << c.name;
    }
}

TEST_F(Behaviours, LandingCraftLeavesOnceLandedAndSlow)
{
    Record& boat = world.add(typeBit(ITNaval), Vec3(), 5.0f);
    world.bot.equipment = boat.handle;
    AILandingZoneManager zones;
    BBPChangeLandingCraft pattern(4);
    BBChangeLandingCraft craft(4, 0, &pattern, nullptr, weights);
    EXPECT_EQ(full(craft), 0.0f); // no landing zone
    zones.createLandingZone("beach", mox2::Pos2(-10, -10), mox2::Pos2(10, 10), LandingZoneDirection{});
    EXPECT_FLOAT_EQ(full(craft), 4.0f);
    EXPECT_TRUE(pattern.isInitiated(&world.bot));
}

TEST_F(Behaviours, BailOutGrowsWithDamage)
{
    Record& car = world.add(typeBit(ITGround), Vec3(), 10.0f);
    world.bot.equipment = car.handle;
    BBPBailOut pattern(6);
    BBBailOut bail(6, 0, &pattern, nullptr, weights);
    EXPECT_EQ(full(bail, 2.0f), 0.0f);
    car.physical->health = 0.5f;
    EXPECT_FLOAT_EQ(full(bail, 2.0f), 2.0f * (1.0f + SCurve::calculate(0.5f)));
    EXPECT_TRUE(pattern.isInitiated(&world.bot));
    EXPECT_EQ(BBAirLift(7, 0, nullptr, nullptr, weights).calculateUrgency(&world.bot, true, 1.0f), 0.0f);
}

} // namespace
} // namespace changetest

namespace changetest {
namespace {

// Fixed situations for the change behaviour's full step, scored twice: the
// urgency (to the bit), the chosen record and the change flag stay exactly
// as they are. Strengths are small so that urgencies stay below the curve's
// ceiling.
TEST_F(Behaviours, PinnedChoicesOverFixedSituations)
{
    struct Car {
        Vec3 at;
        float maxSpeed;
        std::vector<float> strengths;
        std::uint32_t types;
        bool upsideDown;
    };
    struct Row {
        std::vector<Car> cars;
        int inCar;   // the bot's equipment: -1 the soldier, else that car
        int message; // a radio order held at strength 1, or -1
    };
    const std::uint32_t ground = typeBit(ITGround);
    const std::uint32_t mobile = typeBit(ITMobile) | typeBit(ITGround);
    const Row rows[] = {
        {{{Vec3(3, 0, 4), 2.30f, {0.1f, 0.2f}, ground, false}}, -1, -1},
        {{{Vec3(3, 0, 4), 2.20f, {0.1f, 0.2f}, ground, false}, {Vec3(20, 0, 10), 2.50f, {0.3f, 0.1f}, ground, false}}, -1, -1,
         },
        {{{Vec3(3, 0, 4), 2.40f, {0.1f, 0.2f}, ground, true}, {Vec3(40, 0, 0), 2.00f, {0.05f, 0.05f}, ground, false}}, -1, -1,
         },
        {{{Vec3(0, 0, 0), 2.10f, {0.2f, 0.3f}, ground, false}}, 0, -1},
        {{{Vec3(0, 0, 0), 2.10f, {0.2f, 0.3f}, ground, false}}, 0, menu::RMLocalBailOut},
        {{{Vec3(3, 0, 4), 2.60f, {0.1f, 0.2f}, ground, false}}, -1, menu::RMLocalHoldPosition},
        {{{Vec3(0, 0, 0), 2.20f, {0.1f, 0.1f}, mobile, false}, {Vec3(6, 0, 8), 2.90f, {0.4f, 0.4f}, mobile, false}}, 0, -1,
         },
        {{{Vec3(10, 0, 0), 2.25f, {0.02f, 0.01f}, mobile, false}, {Vec3(0, 0, 25), 2.35f, {0.03f, 0.0f}, ground, false},
          {Vec3(-15, 0, -15), 2.45f, {0.01f, 0.04f}, mobile, false}},
         -1, -1},
    };
    // Each row at three speed scales, two calls each, in that order.
    const char* const expected[] = {
        "0x0p+0 -1 0",
        "0x0p+0 -1 0",
        "0x1.d04356p+1 0 1",
        "0x1.d04356p+1 0 0",
        "0x1.dbf6aep+1 0 1",
        "0x1.dbf6aep+1 0 0",
        "0x1.cab936p+1 1 1",
        "0x1.cab936p+1 1 0",
        "0x1.d8a27p+1 1 1",
        "0x1.d8a27p+1 1 0",
        "0x1.e358e4p+1 1 1",
        "0x1.e358e4p+1 1 0",
        "0x0p+0 -1 0",
        "0x0p+0 -1 0",
        "0x0p+0 -1 0",
        "0x0p+0 -1 0",
        "0x0p+0 -1 0",
        "0x0p+0 -1 0",
        "0x0p+0 -1 0",
        "0x0p+0 -1 0",
        "0x0p+0 -1 0",
        "0x0p+0 -1 0",
        "0x0p+0 -1 0",
        "0x0p+0 -1 0",
        "0x1p+3 99 1",
        "0x0p+0 99 1",
        "0x1p+3 99 1",
        "0x0p+0 99 1",
        "0x1p+3 99 1",
        "0x0p+0 99 1",
        "0x0p+0 -1 0",
        "0x0p+0 -1 0",
        "0x0p+0 -1 0",
        "0x0p+0 -1 0",
        "0x0p+0 -1 0",
        "0x0p+0 -1 0",
        "0x0p+0 -1 0",
        "0x0p+0 -1 0",
        "0x0p+0 -1 0",
        "0x0p+0 -1 0",
        "0x0p+0 -1 0",
        "0x0p+0 -1 0",
        "0x0p+0 -1 0",
        "0x0p+0 -1 0",
        "0x1.d640fep+1 2 1",
        "0x1.d640fep+1 2 0",
        "0x1.e14a48p+1 2 1",
        "0x1.e14a48p+1 2 0",
    };
    const float scales[] = {1.0f, 1.15f, 1.3f};
    std::string all;
    std::size_t n = 0;
    int r = 0;
    for (const Row& row : rows)
        for (const float scale : scales) {
            BBPChange pattern(2);
            BBChange change(2, 0, &pattern, nullptr, weights);
            std::vector<Record*> cars;
            world.environment.hardware.clear();
            for (const Car& c : row.cars) {
                Record& car = world.add(c.types, c.at, scale * c.maxSpeed);
                car.strengths(c.strengths);
                if (c.upsideDown)
                    car.ai.transformation.setRow(1, Vec3(0, -1, 0));
                cars.push_back(&car);
                world.environment.hardware.push_back(car.handle);
            }
            world.bot.equipment = row.inCar < 0 ? soldier.handle : cars[static_cast<std::size_t>(row.inCar)]->handle;
            world.radio.strengths.clear();
            if (row.message >= 0)
                world.radio.strengths[static_cast<menu::RadioMessage>(row.message)] = 1.0f;
            for (int call = 0; call < 2; ++call) {
                const float urgency = full(change);
                int chosen = change.targets[0] == static_cast<std::int32_t>(soldier.handle) ? 99 : -1;
                for (std::size_t k = 0; k < cars.size(); ++k)
                    if (change.targets[0] == static_cast<std::int32_t>(cars[k]->handle))
                        chosen = static_cast<int>(k);
                char hex[32];
                std::snprintf(hex, sizeof hex, "%a", static_cast<double>(urgency));
                const std::string got =
                    std::string(hex) + " " + std::to_string(chosen) + " " + std::to_string(change.targetChanged[0]);
                all += "        \"" + got + "\",\n";
                EXPECT_EQ(got, n < std::size(expected) ? expected[n] : "") << "row " << r << " call " << call;
                ++n;
                world.timer.gameTime += 3.0f;
            }
            ++r;
        }
    EXPECT_EQ(n, std::size(expected));
    if (::testing::Test::HasFailure())
        std::printf("%s", all.c_str());
}

} // namespace
} // namespace changetest
