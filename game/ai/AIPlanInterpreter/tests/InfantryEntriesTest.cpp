/*
 * Runs the infantry entries directly on a real bot and a soldier, and checks the answer together
 * with the inputs left behind. The fixture presets each input to 7, so a released input (0) can be
 * told from an untouched one. The statements are small subclasses whose points, heading and
 * conditions the test sets. An entry reads these, writes the bot's input and may drop reached
 * points from the statement. Pose, top speed, path state and input live in the fixture and carry
 * over between steps of one test, so the order of steps matters.
 */
#include "game/ai/AIPlanInterpreter/InfantryEntries.h"

#include <cmath>

#include <gtest/gtest.h>

#include "InterpreterFixture.h"
#include "SoldierFixture.h"
#include "game/ai/AIBase/tests/PathfindingStub.h"
#include "game/ai/AIBotActionPlan/actions/BAPBasicActions.h"
#include "game/ai/AIBot/BotPath.h"
#include "game/ai/AIBotActionPlan/actions/BAPGroundMoves.h"

namespace {

using namespace soldiertest;
using interpretertest::Answer;
using vorn::mox2::Pos2;

class ObjectBase : public BAPAMoveToObject {
public:
    // Starts without an object, so a test can run the entry before and after follow() gives it
    // one.
    ObjectBase() : BAPAMoveToObject(kNoHandle, 2.0f, 4.0f, 1.0f, nullptr, 0, 1) {}
    void follow(AIHandle object) { m_object = object; }
};

// A directed move whose points sit in a deque the test fills. Both conditions read the test's
// flags through pointers, so the flags must outlive the walk.
class DirectionWalk : public BAPAMoveToDirection {
public:
    DirectionWalk(bool* broken, bool* inPlace)
    {
        m_breakCondition = new Switch(broken);
        m_headingCondition = new Switch(inPlace);
    }
    bool execute(Bot*, bool& success, bool& finished) override
    {
        // Answers failure with a false result. The tests here expect a true result from the entry,
        // so an entry that ran the statement's own step would show up.
        success = false;
        finished = true;
        return false;
    }
    // Needs at least one point, since indexing an empty deque is undefined. Dropping the front
    // later invalidates a pointer to that point but not pointers to the points behind it.
    Pos2* getFirstPoint() override { return &points[0]; }
    Pos2* getFirstPointAndBox(Pos2&, Pos2&, Bot*) override { return &points[0]; }
    Pos2* getSecondPoint(bool& valid) override
    {
        valid = points.size() > 1;
        return valid ? &points[1] : nullptr;
    }
    // Drops the reached point and reports whether two are still left: from three points it gives
    // true, from one or two false.
    void getNewPoints(Bot*, bool& out) override
    {
        ++advances;
        points.pop_front();
        out = points.size() > 1;
    }
    void setHeading(const Vec3& heading) { m_heading = heading; }

    std::deque<Pos2> points;
    int advances = 0;
};

// Path levels the test sets; the soldier's vehicle starts at level 2.
class LevelPaths : public test::PathfindingStub {
public:
    // The level ignores the position, so a case picks its map level just by setting the field. Its
    // distance above the minimum of 2 is what selects the reach radius and look-ahead.
    int getLevel(int, const Vec3&) override { return level; }
    int getVehicleMinLevel(int) override { return 2; }
    int level = 2;
};

class InfantryEntries : public interpretertest::InterpreterTest {
protected:
    InfantryEntries()
    {
        // The soldier is a member built from the base fixture's pool, so its handle already exists
        // when this body runs.
        bot->setCurrentEquipment(soldier.handle);
        for (int i = 0; i < io::kPlayerInputCount; ++i)
            bot->getInput().setEnabled(i, true);
        mark();
    }
    void mark()
    {
        // 7 lies outside the values expected of an entry here: throttle stays within 1 and the
        // look within 5.
        for (float& v : bot->getInput().m_values)
            v = 7.0f;
    }
    float in(io::PlayerInputMap i) { return bot->getInput().m_values[i]; }
    Answer run(BAPEntry& entry, BotScript* statement)
    {
        // Same presets as step(), but the entry is called without the interpreter. A success of
        // true may therefore be just the preset left alone.
        Answer a{true, false, false};
        a.result = entry.execute(statement, bot.get(), a.success, a.finished);
        return a;
    }
    // The bot's path is complete, down to its last point.
    void atEndOfPath()
    {
        bot->getActivePath()->m_state = BotMain::Path::Complete;
        bot->getActivePath()->m_localPath.assign(1, MapPos());
    }

    Soldier soldier{world.pool};
    bool broken = false;
};

// The object move has no object and neither it nor the directed move has points. Without the break
// being checked first, the object move would answer failure, as the test for missing parts shows.
TEST_F(InfantryEntries, ABrokenMoveEndsWellBeforeAnyInputIsWritten)
{
    broken = true;
    PointWalk<BAPAMoveTo> walk(&broken);
    walk.points = {Pos2(0, 20)};
    PointWalk<ObjectBase> follow(&broken);
    bool inPlace = true;
    DirectionWalk direction(&broken, &inPlace);
    EntryInfanteryMoveTo moveTo;
    EntryInfanteryMoveToObject moveToObject;
    EntryInfanteryMoveToDirection moveToDirection;
    for (auto [entry, statement] : {std::pair<BAPEntry*, BotScript*>{&moveTo, &walk},
                                    {&moveToObject, &follow},
                                    {&moveToDirection, &direction}}) {
        EXPECT_EQ(run(*entry, statement), (Answer{true, true, true}));
        for (int i = 0; i < io::kPlayerInputCount; ++i)
            ASSERT_EQ(bot->getInput().m_values[i], 7.0f) << i;
    }
    // The path is not advanced either once the move is broken.
    EXPECT_EQ(walk.updates, 0);
}

TEST_F(InfantryEntries, AWalkTurnsInPlaceBeyondTheConeThenWalksAtTopSpeed)
{
    // Facing +z; the point 60 degrees to the right, 40 m away.
    PointWalk<BAPAMoveTo> walk(&broken);
    holdPose(walk, SPCrouching);
    // 60 degrees gives the point (34.6, 20), well outside the walking cone, so he turns with
    // status 1 and no throttle.
    walk.points = {Pos2(40.0f * std::sin(1.0471976f), 40.0f * std::cos(1.0471976f))};
    EntryInfanteryMoveTo entry;
    EXPECT_EQ(run(entry, &walk), (Answer{true, false, true}));
    EXPECT_EQ(walk.updates, 1);
    EXPECT_EQ(walk.getStatus(), 1);
    EXPECT_EQ(in(io::PIThrottle), 0.0f);
    EXPECT_GT(in(io::PIMouseLookX), 0.0f); // swinging right
    EXPECT_EQ(bot->getRequestedSoldierPose(), SPCrouching);

    // Within the cone: status back to 0, throttle top speed / sensitivity.
    soldier.mobileTemplate->m_maxSpeed = 2.0f;
    // atan(10 / 40) is about 14 degrees, inside the cone. The throttle is then 2 / 4 = 0.5, while
    // a top speed of 9 would give 2.25 and is cut to 1.
    walk.points = {Pos2(10.0f, 40.0f)};
    EXPECT_EQ(run(entry, &walk), (Answer{true, false, true}));
    EXPECT_EQ(walk.getStatus(), 0);
    EXPECT_FLOAT_EQ(in(io::PIThrottle), 0.5f);
    soldier.mobileTemplate->m_maxSpeed = 9.0f;
    run(entry, &walk);
    EXPECT_FLOAT_EQ(in(io::PIThrottle), 1.0f);
}

TEST_F(InfantryEntries, ArrivingReleasesTheMovementAndEndsOnlyAtThePathsEnd)
{
    struct Case {
        bool object;
        bool endOfPath;
        Answer answer;
    };
    // Nothing undoes atEndOfPath(), so the case short of the end has to come first. Following an
    // object stays unfinished even at the end of the path.
    for (const Case c : {Case{false, false, {true, false, true}}, Case{false, true, {true, true, true}},
                         Case{true, true, {true, false, true}}}) {
        if (c.endOfPath)
            atEndOfPath();
        mark();
        PointWalk<BAPAMoveTo> walk(&broken);
        PointWalk<ObjectBase> follow(&broken);
        follow.follow(soldier.handle); // any record that resolves
        // About 1.1 m away, which counts as arrived.
        walk.points = {Pos2(1.0f, 0.5f)};
        follow.points = {Pos2(1.0f, 0.5f)};
        EntryInfanteryMoveTo moveTo;
        EntryInfanteryMoveToObject moveToObject;
        const Answer answer = c.object ? run(moveToObject, &follow) : run(moveTo, &walk);
        EXPECT_EQ(answer, c.answer) << c.object << c.endOfPath;
        EXPECT_EQ(in(io::PIThrottle), 0.0f);
        EXPECT_EQ(in(io::PIMouseLookX), 0.0f);
        EXPECT_EQ(in(io::PIFire), 7.0f); // actions are not movement
    }
}

TEST_F(InfantryEntries, MissingSoldierPointOrObjectEndsUnsuccessfully)
{
    EntryInfanteryMoveTo moveTo;
    EntryInfanteryMoveToObject moveToObject;
    PointWalk<BAPAMoveTo> empty(&broken);
    EXPECT_EQ(run(moveTo, &empty), (Answer{false, true, true}));

    PointWalk<ObjectBase> follow(&broken);
    follow.points = {Pos2(0, 20)};
    EXPECT_EQ(run(moveToObject, &follow), (Answer{false, true, true})); // no object
    follow.follow(soldier.handle);
    EXPECT_EQ(run(moveToObject, &follow), (Answer{true, false, true}));

    PointWalk<BAPAMoveTo> walk(&broken);
    walk.points = {Pos2(0, 20)};
    // The soldier is looked up before the path is updated, hence no updates on the walk.
    bot->setCurrentEquipment(kNoHandle);
    EXPECT_EQ(run(moveTo, &walk), (Answer{false, true, true}));
    EXPECT_EQ(walk.updates, 0);

    // A move of another family under the same type is not misread.
    bot->setCurrentEquipment(soldier.handle);
    // It has the move's type id but is not a BAPAMoveTo. Its own step would answer success, so the
    // failure shows that the entry turned it down.
    interpretertest::TypedStatement other(BAPSTMoveTo, 'o', &log);
    EXPECT_EQ(run(moveTo, &other), (Answer{false, true, true}));
}

TEST_F(InfantryEntries, TurningInPlaceToAHeadingBesideTheSoldierSwingsAtFive)
{
    bool inPlace = true;
    DirectionWalk direction(&broken, &inPlace);
    holdPose(direction, SPStanding);
    EntryInfanteryMoveToDirection entry;
    struct Case {
        Vec3 heading;
        float look;
    };
    // The look is the angle over 0.17453292 (10 degrees), limited to 5 either way: 0.1 rad gives
    // 0.573, while 90 degrees would give 9 and comes out as 5. No points are set, as the heading
    // alone decides.
    for (const Case c : {Case{Vec3(1, 0, 0), 5.0f}, Case{Vec3(-1, 0, 0), -5.0f}, Case{Vec3(-0.6f, 0, -0.8f), -5.0f},
                         Case{Vec3(0, 0, -1), 5.0f}, // straight behind: round to the right
                         Case{Vec3(std::sin(0.1f), 0, std::cos(0.1f)), 0.1f / 0.17453292f}}) {
        direction.setHeading(c.heading);
        EXPECT_EQ(run(entry, &direction), (Answer{true, false, true}));
        EXPECT_NEAR(in(io::PIMouseLookX), c.look, 1e-4f) << c.heading.x;
        EXPECT_EQ(in(io::PIThrottle), 0.0f);
    }
}

TEST_F(InfantryEntries, DirectedWalkReachesPointsByMapLevelAndLooksAhead)
{
    LevelPaths paths;
    bool inPlace = false;
    soldier.mobile->speed = Vec3(0, 0, 4); // v = 4 along the facing
    struct Case {
        int level;
        float firstAhead;  // m straight ahead
        bool advanced;     // the first point counted as reached
        bool looksRight;   // the second point, to the right, pulls the aim
    };
    // With v = 4, level 3 looks ahead 10 m, so a point at 5.1 m lets the second one pull the aim
    // and one at 12 m does not. Level 4 has a radius of 10 m and looks ahead 18 m.
    const Case cases[] = {
        {2, 3.9f, true, false},   {2, 4.1f, false, false}, // lowest level: radius 4, no look-ahead
        {3, 4.9f, true, true},    {3, 5.1f, false, true},  // one up: radius 5, look-ahead 2.5 v = 10
        {3, 12.0f, false, false},                          // beyond the look-ahead
        {4, 9.9f, true, true},    {4, 10.1f, false, true}, // higher: radius 2.5 v, look-ahead 4.5 v
        {4, 19.0f, false, false},
    };
    for (const Case& c : cases) {
        DirectionWalk direction(&broken, &inPlace);
        holdPose(direction, SPStanding);
        paths.level = c.level;
        // Three points, so that two remain after an advance and the walk goes on rather than
        // running out.
        direction.points = {Pos2(0, c.firstAhead), Pos2(20, 20), Pos2(40, 20)};
        EntryInfanteryMoveToDirection entry;
        EXPECT_EQ(run(entry, &direction), (Answer{true, false, true})) << c.level << " " << c.firstAhead;
        EXPECT_EQ(direction.advances, c.advanced ? 1 : 0) << c.level << " " << c.firstAhead;
        // After an advance the next point is itself to the right, so the look would say nothing
        // about look-ahead. The looksRight column is ignored for those rows.
        if (!c.advanced) {
            EXPECT_EQ(in(io::PIMouseLookX) > 0.0f, c.looksRight) << c.level << " " << c.firstAhead;
        }
    }
}

TEST_F(InfantryEntries, DirectedThrottleAndPose)
{
    LevelPaths paths;
    bool inPlace = false;
    struct Case {
        float maxSpeed;
        int pose;
        float throttle;
        bool success;
    };
    // The throttle is top speed / 6.829, cut to 1: 3.4145 gives 0.5 and 10 gives 1. Without a
    // current pose no toggle can be chosen, so success turns false, yet the throttle is still
    // written and the move stays unfinished.
    for (const Case c : {Case{6.829f, SPStanding, 1.0f, true}, Case{10.0f, SPStanding, 1.0f, true},
                         Case{3.4145f, SPLying, 0.5f, true}, Case{2.0f, SPNone, 2.0f / 6.829f, false}}) {
        soldier.mobileTemplate->m_maxSpeed = c.maxSpeed;
        soldier.ai.pose = c.pose;
        DirectionWalk direction(&broken, &inPlace);
        holdPose(direction, SPCrouching);
        direction.points = {Pos2(0, 30), Pos2(0, 60)};
        EntryInfanteryMoveToDirection entry;
        mark();
        EXPECT_EQ(run(entry, &direction), (Answer{c.success, false, true}));
        EXPECT_FLOAT_EQ(in(io::PIThrottle), c.throttle);
        EXPECT_EQ(in(io::PIMouseLookX), 0.0f);
        // Crouch is the toggle to press from standing as well as from lying.
        EXPECT_EQ(in(io::PICrouch), c.pose == SPNone ? 7.0f : 1.0f);
    }
    // A point straight behind turns him round, to the right.
    {
        DirectionWalk direction(&broken, &inPlace);
        holdPose(direction, SPStanding);
        // The loop left the pose at SPNone, which would make this step unsuccessful.
        soldier.ai.pose = SPStanding;
        direction.points = {Pos2(0, -30), Pos2(0, -60)};
        EntryInfanteryMoveToDirection entry;
        mark();
        EXPECT_EQ(run(entry, &direction), (Answer{true, false, true}));
        EXPECT_EQ(in(io::PIMouseLookX), 5.0f);
    }
    // The points run out: finished without success.
    DirectionWalk direction(&broken, &inPlace);
    // 1 m is within the 4 m radius of the lowest level, so the only point is dropped and none is
    // left to walk to.
    direction.points = {Pos2(0, 1)};
    EntryInfanteryMoveToDirection entry;
    EXPECT_EQ(run(entry, &direction), (Answer{false, true, true}));
}

// The inputs are not marked again between the steps, so each 7 checked later also shows that the
// earlier resets left that input alone.
TEST_F(InfantryEntries, ResetReleasesTheSingleInputOrTheGroups)
{
    EntryInfanteryResetControls entry;
    // PINone names no input: nothing is released and the step still succeeds.
    BAPAResetControls none(io::PINone, 1);
    EXPECT_EQ(run(entry, &none), (Answer{true, true, true}));
    for (int i = 0; i < io::kPlayerInputCount; ++i)
        EXPECT_EQ(bot->getInput().m_values[i], 7.0f) << i;

    BAPAResetControls fire(io::PIFire, 1);
    EXPECT_EQ(run(entry, &fire), (Answer{true, true, true}));
    EXPECT_EQ(in(io::PIFire), 0.0f);
    EXPECT_EQ(in(io::PIAltFire), 7.0f);

    // The flags are movement, aiming and actions, in that order. Aiming alone releases the look
    // but leaves the throttle.
    BAPAResetControls aiming(false, true, false, 1);
    EXPECT_EQ(run(entry, &aiming), (Answer{true, true, true}));
    EXPECT_EQ(in(io::PIMouseLookY), 0.0f);
    EXPECT_EQ(in(io::PIThrottle), 7.0f);
}

} // namespace
