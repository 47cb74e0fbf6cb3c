// The car and tank entries on a real bot whose vehicle is a ground vehicle
// at (50, 50) facing +z: when they end a statement, what they write, and
// the statement memory of the tank's move-in-direction entry.

#include <cmath>
#include <memory>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "game/ai/AIBase/tests/AIMainStub.h"
#include "game/ai/AIBot/tests/BotWorld.h"
#include "game/ai/AIBotActionPlan/actions/BAPBasicActions.h"
#include "game/ai/AIBotActionPlan/actions/BAPGroundMoves.h"
#include "game/ai/AIBotActionPlan/actions/BAPLookActions.h"
#include "game/ai/AIPlanInterpreter/CarEntries.h"
#include "game/ai/AIPlanInterpreter/EntryCatalogue.h"
#include "game/ai/AIPlanInterpreter/TankEntries.h"
#include "game/ai/AIPlanInterpreter/tests/GroundWorld.h"

namespace {

using namespace groundtest;

constexpr float kPi = 3.14159265f;
constexpr float kDeg = kPi / 180.0f;

// Unit direction on the ground plane, turned from the vehicle's nose (+z) toward +x, its right.
// The result's y holds world z: off(0) is (0, 1), dead ahead, off(90) is about (1, 0), and
// negative angles lie to the left.
Vec2 off(float degrees) { return Vec2(std::sin(degrees * kDeg), std::cos(degrees * kDeg)); }

// GoogleTest builds a new fixture for each test, so views removed from the car, a moved target or
// a changed velocity do not carry over to the next test. Within one test they do, and several
// tests rely on that order.
class GroundEntriesTest : public ::testing::Test {
protected:
    GroundEntriesTest()
    {
        world.player.setIsAlive(true);
        world.timer.increase = 1.0f / 30.0f;
        // The entries look for their vehicle through the bot's current equipment; setting it to
        // kNoHandle is how a test takes the vehicle away.
        bot->setCurrentEquipment(car.handle);
        // Every input starts enabled, because a disabled one keeps its old value and would look as
        // if the entry had not written it.
        for (int n = 0; n < io::PlayerInput::kCount; ++n)
            bot->getInput().setEnabled(n, true);
    }
    // Every input set to 9, to see which ones a step writes.
    void mark()
    {
        for (int n = 0; n < io::PlayerInput::kCount; ++n)
            bot->getInput().setInput(static_cast<io::PlayerInputMap>(n), 9.0f);
    }
    // True only if all inputs still hold the 9 from mark(), so mark() has to run first.
    bool untouched()
    {
        for (int n = 0; n < io::PlayerInput::kCount; ++n)
            if (bot->getInput().value(n) != 9.0f)
                return false;
        return true;
    }
    float in(io::PlayerInputMap n) { return bot->getInput().value(n); }
    // One step of an entry, returned as (success, finished). The flags start as (true, false), so
    // a result equal to that pair does not prove that the entry wrote them. execute itself must
    // return true even when the statement fails.
    std::pair<bool, bool> run(BAPEntry& entry, BotScript* statement)
    {
        bool success = true, finished = false;
        EXPECT_TRUE(entry.execute(statement, bot.get(), success, finished));
        return {success, finished};
    }

    test::AIMainStub aiMain;
    // Members are built in this order and destroyed in reverse: car and target take their handles
    // from world.pool, and the bot comes from world, so world has to stand before all three.
    bottest::BotWorld world{1};
    MapDouble map;
    Car car{world.pool, Vec3(50.0f, 0.0f, 50.0f)};
    Thing target{world.pool, Vec3(50.0f, 0.0f, 80.0f), 1.0f};
    std::unique_ptr<PathBot> bot = world.makeBot<PathBot>(3);
    EntryCarMoveTo carMoveTo;
    EntryCarMoveToObject carMoveToObject;
    EntryCarMoveToDirection carMoveToDirection;
    EntryCarResetControls carReset;
    EntryTankMoveTo tankMoveTo;
    EntryTankMoveToObject tankMoveToObject;
    EntryTankMoveToDirection tankMoveToDirection;
    EntryTankResetControls tankReset;
    EntryTankTurnTo tankTurnTo;
};

TEST_F(GroundEntriesTest, CatalogueRowsMakeTheEntriesOfTheirStatementTypes)
{
    for (const char* name : {"TankMoveTo", "TankMoveToObject", "TankMoveToDirection", "TankResetControls",
                             "TankTurnTo", "CarMoveTo", "CarMoveToDirection", "CarMoveToObject", "CarResetControls"}) {
        const EntryCatalogueRow* row = findCatalogueRow(name);
        // Stops the test here, since the lines below go through row and call make.
        ASSERT_TRUE(row && row->make) << name;
        std::unique_ptr<BAPEntry> entry(row->make());
        EXPECT_EQ(entry->getTargetId(), row->type) << name;
    }
}

TEST_F(GroundEntriesTest, BreakMissingVehicleOrViewEndTheStatement)
{
    // The car's move-in-direction entry is not in this list, because it never touches the flags;
    // it has its own test below.
    BAPEntry* entries[] = {&carMoveTo, &carMoveToObject, &tankMoveTo, &tankMoveToObject, &tankMoveToDirection,
                           &tankTurnTo};
    // Builds the statement that fits the entry's target type, so car and tank entries of one type
    // get the same kind. A break condition must come from new: PointMove, for one, deletes it in
    // its destructor.
    auto statementFor = [&](BAPEntry* e, BAPCondition* breakCondition) -> std::unique_ptr<BotScript> {
        Vec3 goal(50, 0, 80), heading(0, 0, 1);
        switch (e->getTargetId()) {
        case BAPSTMoveTo: {
            auto move = std::make_unique<PointMove>(Pos2(50, 80), 1.0f);
            move->setBreak(breakCondition);
            return move;
        }
        case BAPSTMoveToObject:
            return std::make_unique<ObjectMove>(target.handle, 1.0f, breakCondition);
        case BAPSTMoveToDirection:
            return std::unique_ptr<BotScript>(
                new BAPAMoveToDirectionDirect(bot.get(), goal, heading, 5, 0, nullptr, breakCondition, 0, 1));
        default:
            return std::unique_ptr<BotScript>(new BAPATurnTowardsDirection(heading, 0.1f, breakCondition, 0, 1));
        }
    };
    for (BAPEntry* entry : entries) {
        SCOPED_TRACE(entry->getTargetId());
        mark();
        auto broken = statementFor(entry, new BAPConTrue());
        // A true break condition ends the statement as a success and before any input is written,
        // whereas a missing vehicle ends it as a failure.
        EXPECT_EQ(run(*entry, broken.get()), std::pair(true, true));
        EXPECT_TRUE(untouched());

        auto plain = statementFor(entry, nullptr);
        bot->setCurrentEquipment(kNoHandle);
        EXPECT_EQ(run(*entry, plain.get()), std::pair(false, true)) << "no vehicle";
        // Put back for the next entry in the loop, whose break case runs with the vehicle present.
        bot->setCurrentEquipment(car.handle);
    }
    // Move-in-direction needs the mobile view only; the others all three.
    car.record.removePlugIn(IPTControlInfo);
    for (BAPEntry* entry : {static_cast<BAPEntry*>(&carMoveTo), static_cast<BAPEntry*>(&tankTurnTo)}) {
        auto plain = statementFor(entry, nullptr);
        EXPECT_EQ(run(*entry, plain.get()), std::pair(false, true)) << entry->getTargetId();
    }
    // Removals add up: from here on the record has neither the control view nor the mobile view.
    car.record.removePlugIn(IPTMobile);
    auto direction = statementFor(&tankMoveToDirection, nullptr);
    EXPECT_EQ(run(tankMoveToDirection, direction.get()), std::pair(false, true));
}

TEST_F(GroundEntriesTest, ReachingAPointReleasesAndFinishesOnlyAtThePathEnd)
{
    // Half a unit from the car with a removal distance of 1, so the point counts as reached on the
    // first step.
    PointMove near(Pos2(50.5f, 50.0f), 1.0f);
    for (bool end : {false, true}) {
        bot->endOfPath = end;
        for (BAPEntry* entry : {static_cast<BAPEntry*>(&carMoveTo), static_cast<BAPEntry*>(&tankMoveTo)}) {
            mark();
            // Reaching the point is a success each time, but finished follows the bot's endOfPath:
            // false in the first pass, true in the second.
            EXPECT_EQ(run(*entry, &near), std::pair(true, end));
            EXPECT_EQ(in(io::PIYaw) + in(io::PIRoll) + in(io::PIPitch) + in(io::PIThrottle), 0.0f);
            EXPECT_EQ(in(io::PIFire), 9.0f) << "movement only";
        }
        // The object is never finished by reaching it.
        target.at(Vec3(50.5f, 0.0f, 50.0f));
        // Also half a unit away. Finished stays false here even in the pass where endOfPath is
        // true.
        ObjectMove toObject(target.handle, 1.0f);
        for (BAPEntry* entry : {static_cast<BAPEntry*>(&carMoveToObject), static_cast<BAPEntry*>(&tankMoveToObject)})
            EXPECT_EQ(run(*entry, &toObject), std::pair(true, false));
    }
    PointMove nowhere(Pos2(90, 90), 1.0f);
    // getSecondPoint hands this flag out as its validity. The point is about 57 units off, so the
    // failure cannot be mistaken for an arrival.
    nowhere.valid = false;
    EXPECT_EQ(run(carMoveTo, &nowhere), std::pair(false, true));
    ObjectMove forgotten(kNoHandle, 1.0f);
    EXPECT_EQ(run(carMoveToObject, &forgotten), std::pair(false, true));
}

TEST_F(GroundEntriesTest, DrivingTowardAPointAndTheTanksEmergencyWindow)
{
    // 45 degrees ahead right, 30 units off, rolling slowly forwards: the
    // car creeps at full lock, the tank's emergency move regulates.
    car.motion->velocity = Vec3(0, 0, 1);
    // Gives a point near (71.2, 71.2). 45 degrees lies outside the car's 30 degree window, hence
    // full lock; at speed 1 the creep still gives full throttle, while at 2.5 it would let go.
    const Vec2 d = off(45);
    PointMove move(Pos2(50 + 30 * d.x, 50 + 30 * d.y), 1.0f);
    mark();
    EXPECT_EQ(run(carMoveTo, &move), std::pair(true, false));
    EXPECT_EQ(std::pair(in(io::PIYaw), in(io::PIThrottle)), std::pair(1.0f, 1.0f));
    // Checked before the tank runs, because both entries share this statement and its update
    // counter.
    EXPECT_EQ(move.updates, 1);
    EXPECT_EQ(run(tankMoveTo, &move), std::pair(true, false));
    EXPECT_EQ(in(io::PIYaw), 1.0f);
    move.emergency = true;
    EXPECT_EQ(run(tankMoveTo, &move), std::pair(true, false));
    // Inside the wider emergency window the turn input is the angle itself in radians, 45 degrees
    // being about 0.785, instead of the full lock of 1 just before.
    EXPECT_NEAR(in(io::PIYaw), kPi / 4, 1e-5f);
    // Behind: the decision starts a manoeuvre and no drive.
    PointMove behind(Pos2(50, 20), 1.0f);
    EXPECT_EQ(run(carMoveTo, &behind), std::pair(true, false));
    // This 9 is the status the step leaves on the statement and has nothing to do with the 9 that
    // mark() writes.
    EXPECT_EQ(behind.getStatus(), 9);
}

TEST_F(GroundEntriesTest, CarMoveInDirectionLeavesTheFlagsAsTheyCame)
{
    Vec3 goal(50, 0, 80), heading(0, 0, 1);
    BAPAMoveToDirectionDirect move(bot.get(), goal, heading, 5, 0, nullptr, nullptr, 0, 1);
    mark();
    // Calls execute directly, because run() presets the flags. Each flag comes in once as true and
    // once as false, so an entry that wrote a constant to either would fail in one of the passes.
    for (auto flags : {std::pair(true, false), std::pair(false, true)}) {
        auto [success, finished] = flags;
        EXPECT_TRUE(carMoveToDirection.execute(&move, bot.get(), success, finished));
        EXPECT_EQ(std::pair(success, finished), flags);
    }
    EXPECT_TRUE(untouched());
}

TEST_F(GroundEntriesTest, ResetEntries)
{
    for (BAPEntry* entry : {static_cast<BAPEntry*>(&carReset), static_cast<BAPEntry*>(&tankReset)}) {
        BAPAResetControls one(io::PIFire, 1);
        mark();
        // Cleared only after mark(), so that the input holds 9 when the entry meets the disabled
        // bit. The statement still succeeds and finishes at once.
        bot->getInput().setEnabled(io::PIFire, false);
        EXPECT_EQ(run(*entry, &one), std::pair(true, true));
        bot->getInput().setEnabled(io::PIFire, true);
        EXPECT_TRUE(untouched()) << "a clear enable bit writes nothing";
        EXPECT_EQ(run(*entry, &one), std::pair(true, true));
        EXPECT_EQ(in(io::PIFire), 0.0f);

        // The three switches choose groups, and the second is the mouse look. Yaw belongs to the
        // movement group and so keeps its 9.
        BAPAResetControls look(false, true, false, 1);
        mark();
        EXPECT_EQ(run(*entry, &look), std::pair(true, true));
        EXPECT_EQ(in(io::PIMouseLookX) + in(io::PIMouseLookY), 0.0f);
        EXPECT_EQ(in(io::PIYaw), 9.0f);
    }
}

TEST_F(GroundEntriesTest, TankTurnTo)
{
    struct Case {
        const char* what;
        // Ground-plane direction whose y becomes world z when the statement is built.
        Vec2 direction;
        float tolerance;
        float turn, throttle;
    } cases[] = {
        {"straight behind: a = pi", Vec2(0, -1), 3.1f, -1, 1},
        {"100 degrees right is 170 beyond the tolerance", off(100), 2.0f, 1, 1},
        {"within the tolerance: let go", off(5), 0.1f, 0, 0},
        {"left ahead", off(-40), 0.1f, -1, 1},
    };
    for (const Case& c : cases) {
        BAPATurnTowardsDirection turn(Vec3(c.direction.x, 0, c.direction.y), c.tolerance, nullptr, 0, 1);
        mark();
        // Not finished in any row, not even within the tolerance: 5 degrees is about 0.087 rad,
        // under 0.1, which releases both inputs but leaves the statement running.
        EXPECT_EQ(run(tankTurnTo, &turn), std::pair(true, false)) << c.what;
        EXPECT_EQ(std::pair(in(io::PIYaw), in(io::PIThrottle)), std::pair(c.turn, c.throttle)) << c.what;
    }
}

TEST_F(GroundEntriesTest, TankMoveInDirectionTurnsOnTheSpotWithHysteresis)
{
    // A goal 30 units from the car, the given number of degrees to the right of its nose.
    auto goalAt = [](float degrees) {
        const Vec2 d = off(degrees);
        return Vec3(50 + 30 * d.x, 0, 50 + 30 * d.y);
    };
    Vec3 goal = goalAt(60), heading(0, 0, 1);
    BAPAMoveToDirectionDirect move(bot.get(), goal, heading, 20, 0, nullptr, nullptr, 0, 1);
    car.motion->velocity = Vec3(0, 0, 1.5f);
    EXPECT_FALSE(move.getTurnOnTheSpot());

    // 60 degrees off: past 50, the tank turns on the spot.
    mark();
    EXPECT_EQ(run(tankMoveToDirection, &move), std::pair(true, false));
    EXPECT_TRUE(move.getTurnOnTheSpot());
    // The step leaves the forward speed (1.5) and the nose direction, whose y is world z, in the
    // statement. This memory belongs to the statement and not to the entry, so the statements
    // below do not affect each other although they share one entry.
    EXPECT_EQ(move.m_interpreterValue, 1.5f);
    EXPECT_EQ(move.m_interpreterFacing.y, 1.0f);
    EXPECT_NE(in(io::PIYaw), 9.0f);
    EXPECT_NE(in(io::PIThrottle), 9.0f);

    // 30 degrees off: the flag holds until within 20 degrees.
    BAPAMoveToDirectionDirect at30(bot.get(), goal = goalAt(30), heading, 20, 0, nullptr, nullptr, 0, 1);
    // Set by hand to start from a tank that is already turning. Between 20 and 50 degrees the step
    // keeps whatever the flag was, so the starting value decides the result.
    at30.setTurnOnTheSpot(true);
    run(tankMoveToDirection, &at30);
    EXPECT_TRUE(at30.getTurnOnTheSpot());
    BAPAMoveToDirectionDirect at10(bot.get(), goal = goalAt(10), heading, 20, 0, nullptr, nullptr, 0, 1);
    at10.setTurnOnTheSpot(true);
    run(tankMoveToDirection, &at10);
    EXPECT_FALSE(at10.getTurnOnTheSpot());
    // Clear, 30 degrees stays clear; behind sets it.
    run(tankMoveToDirection, &at30);
    // The run above left the flag set. Clearing it and repeating the same 30 degrees gives the
    // opposite answer, which shows that the statement's memory decides and not the angle.
    at30.setTurnOnTheSpot(false);
    run(tankMoveToDirection, &at30);
    EXPECT_FALSE(at30.getTurnOnTheSpot());
    BAPAMoveToDirectionDirect back(bot.get(), goal = goalAt(170), heading, 20, 0, nullptr, nullptr, 0, 1);
    run(tankMoveToDirection, &back);
    EXPECT_TRUE(back.getTurnOnTheSpot());

    // The turn condition steers to the final direction and leaves the
    // flag alone.
    BAPAMoveToDirectionDirect toFinal(bot.get(), goal = goalAt(0), heading, 20, 0, new BAPConTrue(), nullptr, 0, 1);
    toFinal.setTurnOnTheSpot(true);
    EXPECT_EQ(run(tankMoveToDirection, &toFinal), std::pair(true, false));
    EXPECT_TRUE(toFinal.getTurnOnTheSpot());
}

} // namespace
