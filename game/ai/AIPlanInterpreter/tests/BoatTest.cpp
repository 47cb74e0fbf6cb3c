// The boat's driver and its four entries on a real bot whose boat lies at
// (50, 50) facing +z: braking when aligned, steering by the sign of the
// forward speed, the speed limit by map level, the release from the
// spawner, and the entries that wait for the boat to stop.

#include <cmath>
#include <memory>
#include <utility>

#include <gtest/gtest.h>

#include "game/ai/AIBase/tests/AIMainStub.h"
#include "game/ai/AIBot/tests/BotWorld.h"
#include "game/ai/AIBotActionPlan/actions/BAPBasicActions.h"
#include "game/ai/AIPlanInterpreter/BoatControl.h"
#include "game/ai/AIPlanInterpreter/BoatEntries.h"
#include "game/ai/AIPlanInterpreter/EntryCatalogue.h"
#include "game/ai/AIPlanInterpreter/tests/GroundWorld.h"

namespace {

using namespace groundtest;

// Checks the steering and braking code of a boat by setting a velocity, running one step and
// reading back the yaw and throttle it left in the bot's inputs. The fixture seats a bot in the
// boat, and its helpers either call the regulator directly or execute an entry on a movement. No
// physics runs between steps, so a speed stays as set until a test changes it. The movement and
// the input values do carry over from one row to the next, which is why several loops set them
// again before each step.
constexpr float kDeg = 3.14159265f / 180.0f;

class BoatTest : public ::testing::Test {
protected:
    BoatTest()
    {
        world.player.setIsAlive(true);
        world.timer.increase = 1.0f / 30.0f;
        bot->setCurrentEquipment(boat.handle);
        for (int n = 0; n < io::PlayerInput::kCount; ++n)
            input().setEnabled(n, true);
    }
    io::PlayerInput& input() { return bot->getInput(); }
    float in(io::PlayerInputMap n) { return input().value(n); }
    // A velocity along +z counts as forward speed because the boat faces +z; a negative value
    // means drifting backwards.
    void forwardSpeed(float s) { boat.motion->velocity = Vec3(0.0f, 0.0f, s); }
    // (yaw, throttle) of one regulator step toward direction.
    std::pair<float, float> drive(const Vec2& direction, float driveDirection, float steering, float travel)
    {
        BoatControl::speedControl(&boat.record, direction, driveDirection, steering, &move, 1e9f, &input(), travel);
        return {in(io::PIYaw), in(io::PIThrottle)};
    }
    // Starts from (true, false), so an entry that writes neither flag reads as "going well, not
    // finished". The entry's own return value is a separate matter: it must be true even for a
    // movement that fails.
    std::pair<bool, bool> run(BAPEntry& entry, BotScript* statement)
    {
        bool success = true, finished = false;
        EXPECT_TRUE(entry.execute(statement, bot.get(), success, finished));
        return {success, finished};
    }

    test::AIMainStub aiMain;
    // Must stay ahead of the boat, the target and the bot: members are initialised in declaration
    // order, and all three are built from this world.
    bottest::BotWorld world{1};
    MapDouble map;
    Car boat{world.pool, Vec3(50.0f, 0.0f, 50.0f)};
    Thing target{world.pool, Vec3(50.0f, 0.0f, 80.0f), 1.0f};
    std::unique_ptr<PathBot> bot = world.makeBot<PathBot>(3);
    PointMove move{Pos2(50, 80), 1.0f};
};

TEST_F(BoatTest, CatalogueRowsMakeTheBoatEntries)
{
    for (const char* name : {"BoatMoveTo", "BoatMoveToObject", "BoatMoveToDirection", "BoatResetControls"}) {
        const EntryCatalogueRow* row = findCatalogueRow(name);
        ASSERT_TRUE(row && row->make) << name;
        // The row's maker hands over a raw pointer, which the test owns from here. The entry made
        // must report the same id as the row it came from.
        std::unique_ptr<BAPEntry> entry(row->make());
        EXPECT_EQ(entry->getTargetId(), row->type) << name;
    }
}

TEST_F(BoatTest, AlignedWithoutDriveBrakesByCounterThrottle)
{
    // Between the limits the throttle is log10(9 x speed + 1) against the motion: 0.5 gives
    // log10(5.5), about 0.74. At 5 the formula gives log10(46), about 1.66, which is held at 1. At
    // 0.02 it would still give about 0.07, but so slow a boat counts as stopped and gets 0.
    struct Case {
        float forward, throttle;
    } cases[] = {
        {5.0f, -1.0f}, {-5.0f, 1.0f}, {0.5f, -std::log10(5.5f)}, {-0.5f, std::log10(5.5f)}, {0.02f, 0.0f},
    };
    const Vec2 ahead(std::sin(4.0f * kDeg), std::cos(4.0f * kDeg)); // within 5.1 degrees
    for (const Case& c : cases) {
        forwardSpeed(c.forward);
        // A yaw left over from earlier steering, so that the 0 expected below has to be written by
        // the step.
        input().setInput(io::PIYaw, 9.0f);
        const auto [yaw, throttle] = drive(ahead, 0.0f, 0.0f, 1.0f);
        EXPECT_EQ(yaw, 0.0f) << c.forward;
        EXPECT_NEAR(throttle, c.throttle, 1e-6f) << c.forward;
    }
    EXPECT_EQ(boat.ai.releases, 5); // every step lets the spawner go
}

TEST_F(BoatTest, TurningSteersBySignOfForwardSpeedAndKeepsFullThrottle)
{
    // The throttle from before the step matters: at speed -2 a throttle of 0.3 becomes -1, while a
    // full 1 stays 1. At speed 5 even full throttle gives way to -1.
    struct Case {
        const char* what;
        float forward, throttleBefore;
        float yaw, throttle;
    } cases[] = {
        {"creeping forwards", 2.0f, 0.3f, 1.0f, 1.0f},
        {"drifting backwards steers the other way", -2.0f, 0.3f, -1.0f, -1.0f},
        {"fast: counter-throttle", 5.0f, 1.0f, 1.0f, -1.0f},
        {"full throttle kept while slow", -2.0f, 1.0f, -1.0f, 1.0f},
        {"full reverse kept while slow", 2.0f, -1.0f, 1.0f, -1.0f},
        {"at rest: nothing", 0.0f, 0.3f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        forwardSpeed(c.forward);
        input().setInput(io::PIThrottle, c.throttleBefore);
        // The direction lies to the right, at 90 degrees: not aligned.
        EXPECT_EQ(drive(Vec2(1.0f, 0.0f), 0.0f, 0.0f, 1.0f), std::pair(c.yaw, c.throttle)) << c.what;
    }
    // A wide angle in the ordinary state turns the same way, regulated or not.
    forwardSpeed(2.0f);
    EXPECT_EQ(drive(Vec2(-1.0f, 0.0f), 1.0f, 40.0f * kDeg, 1.0f).first, -1.0f);
}

TEST_F(BoatTest, RegulatedSpeedFollowsTheMapLevel)
{
    // Lives on the stack while the map belongs to the fixture, so the pointer is taken back at the
    // end of the test, before this object is gone.
    Vehicle kind(nullptr, 0, 2);
    map.vehicle = &kind;
    // The throttle is the limit times this maximum, less the previous speed. With 1 and 0 for
    // those two, a limit of 0.6 reads directly as throttle 0.6, below the clamp at 1.
    boat.mobile->m_maxSpeed = 1.0f; // the throttle shows the speed limit from rest
    struct Case {
        const char* what;
        int level;
        bool valid;
        float steering, throttle;
    } cases[] = {
        {"narrow water, 20 degrees", 2, true, 20.0f, 0.6f},
        {"narrow water, straight", 2, true, 1.0f, 0.9f},
        {"narrow water, 40 degrees in a manoeuvre", 2, true, 40.0f, 0.2f},
        {"one level up, 20 degrees", 3, true, 20.0f, 0.6f},
        {"one level up, straight", 3, true, 1.0f, 1.0f},
        {"open water, 20 degrees", 5, true, 20.0f, 1.0f},
        {"open water, 40 degrees", 5, true, 40.0f, 0.8f},
        {"an invalid position counts as narrow", 5, false, 20.0f, 0.6f},
    };
    for (const Case& c : cases) {
        map.level = c.level;
        map.valid = c.valid;
        // The 40 degree rows run in a manoeuvre state, the others in the ordinary state 0.
        move.setStatus(c.steering > 30.0f ? 2 : 0);
        // Each step stores its speed here for the next one; clearing it keeps the rows independent
        // of their order.
        move.m_interpreterValue = 0.0f;
        EXPECT_NEAR(drive(Vec2(0, 1), 1.0f, c.steering * kDeg, 1.0f).second, c.throttle, 1e-6f) << c.what;
    }
    map.vehicle = nullptr;
}

TEST_F(BoatTest, RegulatedStepsKeepThePreviousSpeedAndShapeTheSteering)
{
    forwardSpeed(3.0f);
    boat.motion->rotation = Vec3(0.0f, 0.5f, 0.0f);
    // The sine of the steering angle less a tenth of the turn rate: 0.342 - 0.05 = 0.292, which
    // gives a yaw of log10(3.63), about 0.56. When reversing, the turn rate counts the other way,
    // so 0.1 is added back to make 0.392 and the yaw becomes about -0.66.
    const float q = std::sin(20.0f * kDeg) - 0.05f;
    // Without maps every level is the lowest: narrow water, limit 0.6 x 10.
    auto [yaw, throttle] = drive(Vec2(0, 1), 1.0f, 20.0f * kDeg, 1.0f);
    EXPECT_NEAR(yaw, std::log10(9.0f * q + 1.0f), 1e-6f);
    EXPECT_EQ(throttle, 1.0f);
    EXPECT_EQ(move.m_interpreterValue, 3.0f);
    move.m_interpreterValue = 5.5f; // the previous speed, not the current one, is regulated
    // 6 - 5.5 leaves a throttle of 0.5. Regulating the current speed of 3 would leave 3, clamped
    // to 1, so the two cannot be confused.
    EXPECT_NEAR(drive(Vec2(0, 1), 1.0f, 20.0f * kDeg, 1.0f).second, 0.6f * 10.0f - 5.5f, 1e-5f);
    // Reversing against the travel turns the steering over.
    EXPECT_NEAR(drive(Vec2(0, 1), -1.0f, 20.0f * kDeg, 1.0f).first, -std::log10(9.0f * (q + 0.1f) + 1.0f), 1e-6f);
}

TEST_F(BoatTest, ResetCounterThrottlesUntilSlowAndClearsSixMenuSelects)
{
    // Uses the same logarithm as the regulator but without its clamp at 1: speed -3 gives
    // log10(28), about 1.45. A speed of exactly 1 already counts as stopped and gets no throttle.
    struct Case {
        float forward, throttle;
        bool stopped;
    } cases[] = {{10.0f, -std::log10(91.0f), false}, {-3.0f, std::log10(28.0f), false}, {1.0f, 0.0f, true},
                 {-0.5f, 0.0f, true}};
    for (const Case& c : cases) {
        forwardSpeed(c.forward);
        // Starts as the opposite of the expected answer, so the call has to set it in each row.
        bool stopped = !c.stopped;
        EXPECT_TRUE(BoatControl::resetControls(bot.get(), true, false, false, stopped));
        EXPECT_NEAR(in(io::PIThrottle), c.throttle, 1e-6f) << c.forward;
        EXPECT_EQ(stopped, c.stopped) << c.forward;
    }
    EXPECT_NEAR(-std::log10(91.0f), -1.959f, 1e-3f);
    // Three inputs that the call must clear and one, the mouse look, that it must leave alone.
    for (io::PlayerInputMap n : {io::PIMenuSelect4, io::PIMenuSelect6, io::PIReload, io::PIMouseLookX})
        input().setInput(n, 1.0f);
    bool stopped = false;
    BoatControl::resetControls(bot.get(), false, false, true, stopped);
    EXPECT_TRUE(stopped);
    EXPECT_EQ(in(io::PIMenuSelect4) + in(io::PIMenuSelect6) + in(io::PIReload), 0.0f);
    EXPECT_EQ(in(io::PIMouseLookX), 1.0f);
}

TEST_F(BoatTest, MoveToFinishesOnlyWhenStoppedAtTheEndOfThePath)
{
    EntryBoatMoveTo entry;
    // Half a unit from the boat and within the radius of 1, so the outcome depends on speed and
    // path alone.
    PointMove here(Pos2(50.5f, 50.0f), 1.0f);
    struct Case {
        const char* what;
        float forward;
        bool endOfPath, finished;
    } cases[] = {
        {"still at 5: brakes on", 5.0f, true, false},
        {"slow at the end", 0.8f, true, true},
        {"slow at an intermediate point", 0.8f, false, false},
    };
    for (const Case& c : cases) {
        forwardSpeed(c.forward);
        bot->endOfPath = c.endOfPath;
        EXPECT_EQ(run(entry, &here), std::pair(true, c.finished)) << c.what;
        EXPECT_EQ(in(io::PIYaw), 0.0f) << c.what;
    }
    // Far off: the regulator drives, the spawner is let go.
    forwardSpeed(0.0f);
    // Counted as a difference, since the steps above may have released the spawner too.
    const int released = boat.ai.releases;
    EXPECT_EQ(run(entry, &move), std::pair(true, false));
    EXPECT_EQ(in(io::PIThrottle), 1.0f);
    EXPECT_EQ(boat.ai.releases, released + 1);
    // A movement that is no longer valid ends at once as a failure, although the boat is within
    // reach of the point.
    here.valid = false;
    EXPECT_EQ(run(entry, &here), std::pair(false, true));
}

TEST_F(BoatTest, MoveToObjectEndsWellWhenTheObjectHasGoneAndNeverOnArrival)
{
    EntryBoatMoveToObject entry;
    // An object that no longer exists ends the movement as a success, not as a failure.
    ObjectMove gone(kNoHandle, 1.0f);
    EXPECT_EQ(run(entry, &gone), std::pair(true, true));
    target.at(Vec3(50.5f, 0.0f, 50.0f));
    ObjectMove near(target.handle, 1.0f);
    // Moving or at rest, half a unit from the object, the entry keeps running; a point move at the
    // end of its path would finish here once slow.
    for (float forward : {5.0f, 0.0f}) {
        forwardSpeed(forward);
        EXPECT_EQ(run(entry, &near), std::pair(true, false)) << forward;
    }
}

TEST_F(BoatTest, ResetEntryLastsWhileTheBoatMoves)
{
    EntryBoatResetControls entry;
    BAPAResetControls movement(true, false, false, 1);
    forwardSpeed(0.0f);
    EXPECT_EQ(run(entry, &movement), std::pair(true, true));
    forwardSpeed(4.0f);
    EXPECT_EQ(run(entry, &movement), std::pair(true, false));
    input().setEnabled(io::PIFire, false);
    // Resetting a single input does not wait for the boat: it finishes although the speed is still
    // 4.
    BAPAResetControls one(io::PIFire, 1);
    EXPECT_EQ(run(entry, &one), std::pair(true, true));
}

TEST_F(BoatTest, MoveInDirectionClosesOnTheFinalCircleInTwoPhases)
{
    EntryBoatMoveToDirection entry;
    // Puts the centre of the boat's right-hand circle at (60, 50), 10 to the right of its
    // position.
    boat.mobile->m_turnRadius = 10.0f;
    // The goal straight ahead, leaving along +z: both circles lie to the
    // right, C2 30 ahead of C1, so the way to it is within 10.5 degrees.
    Vec3 goal(50.0f, 0.0f, 80.0f), heading(0.0f, 0.0f, 1.0f);
    BAPAMoveToDirectionDirect ahead(bot.get(), goal, heading, 5, 0, nullptr, nullptr, 0, 1);
    EXPECT_EQ(run(entry, &ahead), std::pair(true, false));
    EXPECT_EQ(ahead.getApproachPhase(), 1);
    EXPECT_GT(in(io::PIThrottle), 0.0f);
    // Wide of the way: the phase stays, the boat turns hard.
    Vec3 wide(90.0f, 0.0f, 50.0f), back(0.0f, 0.0f, -1.0f);
    BAPAMoveToDirectionDirect aside(bot.get(), wide, back, 5, 0, nullptr, nullptr, 0, 1);
    run(entry, &aside);
    EXPECT_EQ(aside.getApproachPhase(), 0);
    // On the final circle already.
    Vec3 onCircle(60.0f, 0.0f, 60.0f), right(1.0f, 0.0f, 0.0f);
    BAPAMoveToDirectionDirect final(bot.get(), onCircle, right, 5, 0, nullptr, nullptr, 0, 1);
    run(entry, &final);
    EXPECT_EQ(final.getApproachPhase(), 2);
}

} // namespace
