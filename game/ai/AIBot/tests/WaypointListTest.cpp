/*
 * Drives the waypoint lists a bot walks by: moves, patrols, following a record, the altitude
 * variants, the empty list and the beach landings. A test builds a list, passes bot positions to
 * getUrgency, then reads the urgency, the goal point and the public flags. getUrgency is the step
 * that moves a list on: it drops or rotates waypoints, switches the goal and sets m_finished, so
 * the order of calls within a test matters. Stubs and fakes supply areas, radio strengths, records
 * and path answers, and a test steers the result by writing to them before the call.
 */
#include "game/ai/AIBot/WaypointList.h"

#include <memory>

#include <gtest/gtest.h>

#include "game/ai/AIBase/tests/BotStub.h"
#include "game/ai/AIKnowledge/tests/KnowledgeFakes.h"
#include "game/ai/AIBase/tests/PredicatePaths.h"
#include "WaypointDoubles.h"
#include "game/ai/AIBase/geometry/AILandingZone.h"
#include "game/ai/AIKnowledge/Information.h"

namespace vorn::qz::ai {
namespace {

using mox2::Vec3;
using test::AreaStub;
using test::AreasStub;
using test::BotStub;
using test::RadioStub;

// GoogleTest builds a new fixture for every test, so a status, radius or random point written to
// these members in one test is not carried into the next.
class WaypointListTest : public ::testing::Test {
protected:
    WaypointListTest()
    {
        bot.removalDistance = 1.0f;
        // The area spans 100 to 200 in x and z, which puts its centre at (150, 150), the waypoint
        // of the area cases below. A bot at (120, 120) is inside, one at (150, 95) is outside by
        // 5.
        area = &areas.add(100.0f, 100.0f, 200.0f, 200.0f); // id 0
    }

    // A record at position with identity frame; the pool keeps its handle.
    std::uint32_t addRecord(const Vec3& position, Information** made = nullptr)
    {
        // Held through a unique_ptr, the record keeps its address when the vector grows, so the
        // raw pointers given to the pool and to the caller stay good when more records are added.
        records.push_back(std::make_unique<InformationDummy>(position, mox2::Mat4(), 1, 0u));
        if (made)
            *made = records.back().get();
        return pools.pool().allocateHandle(records.back().get());
    }

    // The 3 given here is the number under which the tests set and read this bot's radio message
    // strengths.
    BotStub bot{3, 1};
    RadioStub radio;
    AreasStub areas;
    AreaStub* area;
    knowledgetest::PoolScope pools;
    // Declared after pools, so the records are destroyed first, while the pool that holds their
    // handles still exists.
    std::vector<std::unique_ptr<Information>> records;
};

// Covers a list with a single waypoint, which stays as the goal instead of being dropped. Urgency
// is the squared distance over four times the reach, 4 * 36 = 144, and stops at 1. The list
// already counts as finished within twice the reach, 72: a bot 8 away gives 64, so it is finished
// with urgency 64 / 144 left.
TEST_F(WaypointListTest, MoveToLastWaypoint)
{
    // reach = (ceil(5) + 1)^2 = 36
    struct Case {
        const char* name;
        Vec3 waypoint;
        int areaId;
        Status status;
        // In an owned area the squared radius is taken off the squared distance. From the origin
        // to (150, 150) that distance is 45000; radius 212 takes off 44944 and leaves 56, while
        // 213 takes off 45369, falls below zero and gives the floor of 0.1.
        float areaRadius;
        bool error;
        float urgency;
        bool finished;
    } cases[] = {
        {"reached", {3, 0, 0}, -1, Status::Owned, 0, false, 0.0f, true},
        {"far", {100, 0, 0}, -1, Status::Owned, 0, false, 1.0f, false},
        {"within twice reach", {0, 0, 8}, -1, Status::Owned, 0, false, 64.0f / 144.0f, true},
        {"just outside reach", {0, 0, 6.5f}, -1, Status::Owned, 0, false, 42.25f / 144.0f, true},
        {"error without area", {100, 0, 0}, -1, Status::Owned, 0, true, 0.0f, false},
        {"hostile area", {150, 0, 150}, 0, Status::Hostile, 0, false, 2.0f, false},
        {"owned area, outside", {150, 0, 150}, 0, Status::Owned, 212.0f, false, 56.0f / 144.0f, true},
        {"owned area, near its edge", {150, 0, 150}, 0, Status::Owned, 213.0f, false, 0.1f, true},
    };
    for (const Case& c : cases) {
        std::list<Vec3> positions{c.waypoint};
        WPMoveTo list(5.0f, 1, positions, c.areaId);
        list.m_wayPointError = c.error;
        area->status = c.status;
        area->radius = c.areaRadius;
        // The first weighing fixes whether the bot was ordered from outside the area, and that
        // changes how later calls treat it. This far-off call settles it before the position under
        // test is weighed; its own urgency does not matter.
        if (c.areaId >= 0)
            list.getUrgency(Vec3(-5000, 0, -5000), &bot); // ordered from afar
        EXPECT_FLOAT_EQ(list.getUrgency(Vec3(0, 0, 0), &bot), c.urgency) << c.name;
        EXPECT_EQ(list.m_finished, c.finished) << c.name;
    }
}

TEST_F(WaypointListTest, MoveToLastWaypointInsideOwnedAreaOrMovedIntoIt)
{
    // reach = (ceil(5) + 1)^2 = 36
    std::list<Vec3> positions{Vec3(150, 0, 150)};
    // The same waypoint and area are used for two bots here. One is first weighed outside and is
    // done as soon as it enters the area, though (120, 120) is still far from the point; the other
    // is first weighed inside and must walk to the point.
    WPMoveTo arrived(5.0f, 1, positions, 0);
    EXPECT_GT(arrived.getUrgency(Vec3(0, 0, 0), &bot), 0.0f); // outside when first weighed
    EXPECT_EQ(arrived.getUrgency(Vec3(120, 7, 120), &bot), 0.0f);
    EXPECT_TRUE(arrived.m_finished);

    // Ordered while he stands in the area he holds, the bot walks to the
    // point: a holder's renewed order would otherwise end where he stands.
    WPMoveTo holder(5.0f, 1, positions, 0);
    // The bot is 10 away in the plane, which gives 100 / 144; the height of 7 adds nothing. As 100
    // is above twice the reach, 72, the list is not finished, whereas at 8 away, with 64, it is.
    EXPECT_FLOAT_EQ(holder.getUrgency(Vec3(140, 7, 150), &bot), 100.0f / 144.0f);
    EXPECT_FALSE(holder.m_finished);
    EXPECT_FLOAT_EQ(holder.getUrgency(Vec3(142, 7, 150), &bot), 64.0f / 144.0f);
    EXPECT_TRUE(holder.m_finished); // within twice reach: may be ordered anew
    // At 4 away the squared distance of 16 is inside the reach of 36, so the urgency drops to zero
    // instead of to 16 / 144.
    EXPECT_EQ(holder.getUrgency(Vec3(146, 7, 150), &bot), 0.0f);
    EXPECT_TRUE(holder.m_finished);

    // One ordered while he stands by its edge, outside, has arrived, as one
    // from afar has.
    area->radius = 55.0f;
    // With radius 55 the bot at z = 95 stands exactly on the circle around (150, 150): 55 squared
    // less 55 squared is 0, so the floor of 0.1 applies. It is still outside the square, whose
    // edge is at z = 100, so the rule for standing inside does not come into play.
    for (bool fromAfar : {false, true}) {
        WPMoveTo byTheEdge(5.0f, 1, positions, 0);
        if (fromAfar)
            byTheEdge.getUrgency(Vec3(150, 7, -500), &bot);
        EXPECT_FLOAT_EQ(byTheEdge.getUrgency(Vec3(150, 7, 95), &bot), 0.1f) << fromAfar;
        EXPECT_TRUE(byTheEdge.m_finished) << fromAfar;
    }

    // A waypoint error on a list with an area is answered by taking a new point from that area,
    // asked for with a scale of 0.9. The error is cleared and the bot gets full urgency towards
    // the new point.
    WPMoveTo blocked(5.0f, 1, positions, 0);
    blocked.m_wayPointError = true;
    area->randomPoint = mox2::Vec2(170, 180);
    EXPECT_EQ(blocked.getUrgency(Vec3(0, 0, 0), &bot), 1.0f);
    EXPECT_FALSE(blocked.m_wayPointError);
    EXPECT_EQ(area->lastScale, 0.9f);
    Vec3 goal;
    ASSERT_TRUE(blocked.getGoalPoint(goal));
    EXPECT_EQ(goal.x, 170.0f);
    EXPECT_EQ(goal.y, 0.0f);
    EXPECT_EQ(goal.z, 180.0f);
}

// A holder holds: at his point, or where he entered the area his side
// holds, the list stays finished however long he stands there, and so does
// an attacker's at his point of an area the enemy holds.
TEST_F(WaypointListTest, AHolderHoldsWhereHeStands)
{
    // Game time is moved from 100 to 1000 while the bots stand still, to show that neither the
    // finished state nor the goal depends on how long they stay.
    knowledgetest::FakeAITimer timer;
    std::list<Vec3> positions{Vec3(150, 0, 150)};
    // Set apart from the waypoint so that a list which picked a new point in the area would show
    // it: its goal would read 170 and 180 instead of the 150 checked at the end.
    area->randomPoint = mox2::Vec2(170, 180);
    WPMoveTo atPoint(5.0f, 1, positions, 0);
    WPMoveTo fromAfar(5.0f, 1, positions, 0);
    EXPECT_GT(fromAfar.getUrgency(Vec3(0, 0, 0), &bot), 0.0f);
    WPMoveTo attacker(5.0f, 1, positions, 0);
    for (float t : {100.0f, 125.0f, 400.0f, 1000.0f}) {
        timer.gameTime = t;
        area->status = Status::Owned;
        EXPECT_EQ(atPoint.getUrgency(Vec3(150, 7, 150), &bot), 0.0f) << t;
        EXPECT_TRUE(atPoint.m_finished) << t;
        // At (110, 110) the bot is 40 off the point on both axes, 3200 squared, far outside the
        // reach. Being inside the owned area after coming from outside is what ends the walk.
        EXPECT_EQ(fromAfar.getUrgency(Vec3(110, 7, 110), &bot), 0.0f) << t;
        EXPECT_TRUE(fromAfar.m_finished) << t;
        area->status = Status::Hostile;
        // The hostile area gives no credit for being inside it. The attacker is done because it is
        // 2 from the point, 4 squared against a reach of 36.
        EXPECT_EQ(attacker.getUrgency(Vec3(152, 7, 150), &bot), 0.0f) << t;
        EXPECT_TRUE(attacker.m_finished) << t;
    }
    for (WPMoveTo* list : {&atPoint, &fromAfar, &attacker}) {
        Vec3 goal;
        ASSERT_TRUE(list->getGoalPoint(goal));
        EXPECT_EQ(goal.x, 150.0f);
        EXPECT_EQ(goal.z, 150.0f);
    }
}

TEST_F(WaypointListTest, MoveToRadiusCoordsAbortAndPickup)
{
    std::list<Vec3> positions{Vec3(1, 0, 0), Vec3(2, 0, 0), Vec3(3, 0, 0)};
    WPMoveTo list(2.0f, 1, positions, 0);
    // The radius of 2 asked for is raised to 5, the least this kind takes.
    EXPECT_EQ(list.getWayPointRadius(), 5.0f);
    EXPECT_EQ(list.getId(), 1);
    std::list<Vec3> out{Vec3(9, 9, 9)};
    // getCoords puts the points in front of what the list already holds, in reverse: 1, 2, 3
    // before an existing 9 come out as 3, 2, 1, 9.
    list.getCoords(out);
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out.front().x, 3.0f);
    EXPECT_EQ(out.back().x, 9.0f);

    // An abort is used up by the next weighing: it yields zero urgency and a finished list even
    // 500 away, and the flag is cleared.
    list.m_abort = true;
    EXPECT_EQ(list.getUrgency(Vec3(500, 0, 0), &bot), 0.0f);
    EXPECT_TRUE(list.m_finished);
    EXPECT_FALSE(list.m_abort);

    // The pick-up order ends with the trip.
    std::list<Vec3> one{Vec3(3, 0, 0)};
    WPMoveTo trip(5.0f, 1, one, -1);
    radio.setMessageStrength(menu::RMPickup, 3, 0.7f);
    // The squared distance is 9 + 49 = 58, between the reach of 36 and twice that, 72. The trip is
    // therefore finished without the point being reached, and that is enough to clear the pick-up
    // strength.
    trip.getUrgency(Vec3(0, 0, 7), &bot); // not reached, within twice reach
    EXPECT_TRUE(trip.m_finished);
    EXPECT_EQ(radio.getMessageStrength(menu::RMPickup, 3), 0.0f);

    std::list<Vec3> none;
    WPMoveTo empty(5.0f, 1, none, -1);
    Vec3 goal;
    // With no waypoints the list reports itself finished at once and has no goal, so a caller must
    // check the result of getGoalPoint.
    EXPECT_EQ(empty.getUrgency(Vec3(), &bot), 0.0f);
    EXPECT_TRUE(empty.m_finished);
    EXPECT_FALSE(empty.getGoalPoint(goal));
}

TEST_F(WaypointListTest, MoveToAdvancesOverTheFront)
{
    struct Case {
        const char* name;
        Vec3 bot;
        int frontArea;
        bool error;
        // The front waypoint is at x = 10, the second at 300, and the area's random point at 170,
        // so the goal's x alone tells whether the front was kept, dropped or moved.
        float goalX; // after the step
        bool errorAfter;
    } cases[] = {
        {"front reached", {10, 0, 0}, -1, false, 300.0f, false},
        {"front not reached", {40, 0, 0}, -1, false, 10.0f, false},
        {"inside the front's area", {120, 0, 120}, 0, false, 300.0f, false},
        {"error without area skips", {40, 0, 0}, -1, true, 300.0f, false},
        {"error with area moves it", {40, 0, 0}, 0, true, 170.0f, false},
    };
    area->randomPoint = mox2::Vec2(170, 170);
    for (const Case& c : cases) {
        WaypointAreaList positions{{Vec3(10, 0, 0), c.frontArea}, {Vec3(300, 0, 0), -1}};
        WPMoveTo list(5.0f, 1, positions);
        // Cleared by hand so that the later check sees what this step did. Dropping the front sets
        // the flag; moving the front to a random point of its area does not.
        list.m_changed = false;
        list.m_wayPointError = c.error;
        // While the list starts its step with a second waypoint behind the front, the urgency is a
        // full 1, even when the bot stands on the front one.
        EXPECT_EQ(list.getUrgency(c.bot, &bot), 1.0f) << c.name;
        Vec3 goal;
        ASSERT_TRUE(list.getGoalPoint(goal));
        EXPECT_EQ(goal.x, c.goalX) << c.name;
        EXPECT_EQ(list.m_changed, c.goalX == 300.0f) << c.name;
        EXPECT_EQ(list.m_wayPointError, c.errorAfter) << c.name;
        EXPECT_FALSE(list.m_finished);
    }
}

TEST_F(WaypointListTest, PatrolRotates)
{
    std::list<Vec3> positions{Vec3(0, 0, 0), Vec3(50, 0, 0), Vec3(100, 0, 0)};
    WPPatrol list(1.0f, 1, positions);
    EXPECT_EQ(list.getWayPointRadius(), 5.0f);
    list.m_changed = false;
    EXPECT_EQ(list.getUrgency(Vec3(20, 0, 0), &bot), 1.0f);
    EXPECT_FALSE(list.m_changed);
    // In the plane the bot is 9 + 9 = 18 squared from the front, inside 5 squared. The front then
    // goes to the back, so the order 0, 50, 100 becomes 50, 100, 0.
    EXPECT_EQ(list.getUrgency(Vec3(3, 40, 3), &bot), 1.0f); // height does not count
    EXPECT_TRUE(list.m_changed);
    std::list<Vec3> out;
    list.getCoords(out);
    std::vector<float> xs;
    for (const Vec3& v : out)
        xs.push_back(v.x);
    EXPECT_EQ(xs, (std::vector<float>{50, 100, 0}));

    // A patrol has no area to take another point from, so an error brings its urgency to zero.
    list.m_wayPointError = true;
    EXPECT_EQ(list.getUrgency(Vec3(50, 0, 0), &bot), 0.0f);

    std::list<Vec3> none;
    WPPatrol empty(5.0f, 1, none);
    Vec3 goal;
    EXPECT_EQ(empty.getUrgency(Vec3(), &bot), 0.0f);
    EXPECT_FALSE(empty.getGoalPoint(goal));
    // Unlike an empty move, an empty patrol is never marked finished by this weighing; it just has
    // no urgency and no goal.
    EXPECT_FALSE(empty.m_finished);
}

TEST_F(WaypointListTest, CloseToFollowsTheSphereCentre)
{
    Information* record = nullptr;
    const std::uint32_t handle = addRecord(Vec3(0, 0, 0), &record);
    // The sphere centre lies 2 above the record's own position, so the goal's height tells which
    // of the two is followed.
    record->addPlugIn(new test::PhysicalStub(Vec3(0, 2, 0), 4.0f));
    // The radius grows to twice the object's smallest radius.
    WPCloseTo follower(handle, 3.0f, 30.0f);
    EXPECT_EQ(follower.getWayPointRadius(), 8.0f);
    Vec3 goal;
    ASSERT_TRUE(follower.getGoalPoint(goal));
    EXPECT_EQ(goal.y, 2.0f);

    struct Case {
        const char* name;
        Vec3 bot;
        float order;
        float urgency;
        bool finished;
        bool cancelled;
    } cases[] = {
        {"within the radius", {5, 2, 0}, 0.0f, 0.0f, false, false},
        {"approaching", {10, 2, 0}, 0.0f, 100.0f / 256.0f, false, false},
        {"far away", {20, 2, 0}, 0.0f, 1.0f, false, false},
        {"beyond break-off", {31, 2, 0}, 0.0f, 0.0f, true, false},
        {"beyond break-off under order", {31, 2, 0}, 1.0f, 0.0f, true, true},
        {"leader far below under order", {10, 20, 0}, 1.0f, 0.0f, true, true},
        {"leader far below, no order", {10, 20, 0}, 0.0f, 1.0f, false, false},
    };
    // The radius is 8, so the urgency is the squared distance over 16 squared: 10 away gives 100 /
    // 256, and 20 away gives 400 / 256, held at 1. Past the break-off distance of 30 the list
    // ends, and a follow order in force is cancelled with it.
    for (const Case& c : cases) {
        // A new list is built for every case, as a finished one would carry its flag into the
        // next; the radio is shared, so its record of cleared messages is emptied too.
        WPCloseTo list(handle, 3.0f, 30.0f);
        radio.cleared.clear();
        radio.setMessageStrength(menu::RMLocalFollowMe, 3, c.order);
        EXPECT_FLOAT_EQ(list.getUrgency(c.bot, &bot), c.urgency) << c.name;
        EXPECT_EQ(list.m_finished, c.finished) << c.name;
        EXPECT_EQ(radio.cleared, c.cancelled ? std::vector<int>{42} : std::vector<int>{}) << c.name;
        if (c.cancelled) {
            EXPECT_EQ(radio.getMessageStrength(menu::RMLocalFollowMe, 3), 0.0f) << c.name;
        }
    }
}

TEST_F(WaypointListTest, CloseToLeadsAMovingTargetAndEndsWithIt)
{
    Information* record = nullptr;
    const std::uint32_t handle = addRecord(Vec3(0, 0, 0), &record);
    record->addPlugIn(new test::PhysicalStub(Vec3(), 1.0f));
    record->addPlugIn(new test::MobileStub(Vec3(10, 0, 0)));
    WPCloseTo list(handle, 5.0f, 100.0f);
    list.m_changed = false;
    EXPECT_GT(list.getUrgency(Vec3(0, 0, 20), &bot), 0.0f);
    EXPECT_TRUE(list.m_changed);
    Vec3 goal;
    ASSERT_TRUE(list.getGoalPoint(goal));
    // The goal runs ahead of the target by a twentieth of its mobile view's vector, 10 * 0.05 =
    // 0.5, and that shift also sets m_changed.
    EXPECT_FLOAT_EQ(goal.x, 0.5f);

    EXPECT_EQ(list.modifyMaxSpeed(30.0f), 30.0f);
    // modifyMaxSpeed works from the distance stored by the last getUrgency, so this call has to
    // come first. With the goal at x = 0.5 it stores 0.25 + 4 = 4.25, and the speed is then held
    // to the target's 10.
    list.getUrgency(Vec3(0, 0, 2), &bot); // last squared distance 4.25, inside 5
    EXPECT_EQ(list.modifyMaxSpeed(30.0f), 10.0f);

    // Emptying the handle stands for a target that is gone. The list finds this out when it looks
    // the handle up: it finishes, has no goal and no longer limits the speed.
    pools.pool().setObject(handle, nullptr);
    EXPECT_EQ(list.getUrgency(Vec3(), &bot), 0.0f);
    EXPECT_TRUE(list.m_finished);
    EXPECT_FALSE(list.getGoalPoint(goal));
    EXPECT_EQ(list.modifyMaxSpeed(30.0f), 30.0f);

    // A target without views is followed at its position; near it the bot stops.
    const std::uint32_t still = addRecord(Vec3(7, 0, 0));
    WPCloseTo toStill(still, 5.0f, 100.0f);
    toStill.getUrgency(Vec3(7, 0, 2), &bot);
    EXPECT_EQ(toStill.modifyMaxSpeed(30.0f), 0.0f);
    // The handle set here was emptied above, so the goal is lost at once, without a weighing in
    // between.
    toStill.setFollowHandle(handle);
    EXPECT_FALSE(toStill.getGoalPoint(goal));
}

TEST_F(WaypointListTest, AltitudeKinds)
{
    const std::uint32_t handle = addRecord(Vec3(0, 0, 0));
    struct Case {
        Vec3 aircraft;
        float urgency;
    } closeCases[] = {{{20, 0, 0}, 1.0f}, {{5, 60, 0}, 1.0f}, {{5, 10, 0}, 0.0f}};
    for (const Case& c : closeCases) {
        // Plane distance and height are judged apart, with limits of 10 and 50. Either one
        // exceeded gives full urgency: 20 aside fails the first, 60 up the second, while 5 aside
        // and 10 up passes both.
        WPAltitudeCloseTo list(handle, 10.0f, 50.0f, 0.0f);
        EXPECT_EQ(list.getUrgency(c.aircraft, &bot), c.urgency) << c.aircraft.x << " " << c.aircraft.y;
    }

    // The last waypoint stays and the urgency falls inside both tolerances.
    std::list<Vec3> one{Vec3(0, 100, 0)};
    WPAltitudeMoveTo last(10.0f, 10.0f, 0.0f, 1, one);
    EXPECT_EQ(last.getUrgency(Vec3(20, 100, 0), &bot), 1.0f);
    // The offset is 6 aside and 8 up, 36 + 64 = 100 squared, measured against both tolerances
    // squared and added, 100 + 100.
    EXPECT_FLOAT_EQ(last.getUrgency(Vec3(6, 108, 0), &bot), 100.0f / 200.0f);
    Vec3 goal;
    EXPECT_TRUE(last.getGoalPoint(goal));

    // With more waypoints the front goes once the aircraft moves away.
    std::list<Vec3> two{Vec3(0, 100, 0), Vec3(500, 100, 0)};
    WPAltitudeMoveTo route(10.0f, 10.0f, 0.0f, 1, two);
    // The three calls bring the distance to 100, 50 and then 60. The front is dropped when the
    // distance grows again, so an aircraft that passes a point without touching its radius still
    // moves on.
    EXPECT_EQ(route.getUrgency(Vec3(-100, 100, 0), &bot), 1.0f);
    EXPECT_EQ(route.getUrgency(Vec3(-50, 100, 0), &bot), 1.0f);
    ASSERT_TRUE(route.getGoalPoint(goal));
    EXPECT_EQ(goal.x, 0.0f);
    route.getUrgency(Vec3(-60, 100, 0), &bot); // farther again, outside the radius
    ASSERT_TRUE(route.getGoalPoint(goal));
    EXPECT_EQ(goal.x, 500.0f);

    std::list<Vec3> ring{Vec3(0, 100, 0), Vec3(50, 100, 0)};
    WPAltitudePatrol patrol(10.0f, 5.0f, 0.0f, 1, ring);
    // Straight above the point but 10 higher, against a height tolerance of 5, so the ring does
    // not turn; at 2 higher it does.
    patrol.getUrgency(Vec3(0, 110, 0), &bot); // too high to count
    ASSERT_TRUE(patrol.getGoalPoint(goal));
    EXPECT_EQ(goal.x, 0.0f);
    EXPECT_EQ(patrol.getUrgency(Vec3(0, 102, 0), &bot), 1.0f);
    ASSERT_TRUE(patrol.getGoalPoint(goal));
    EXPECT_EQ(goal.x, 50.0f);
    patrol.m_wayPointError = true;
    EXPECT_EQ(patrol.getUrgency(Vec3(), &bot), 0.0f);
}

TEST_F(WaypointListTest, EmptyFollowsTheBot)
{
    WPEmpty list(Vec3(1, 2, 3));
    EXPECT_EQ(list.getId(), 8);
    list.m_changed = false;
    // The list takes the bot's position as its goal, replacing the one it was built with, and so
    // never gives it a reason to move.
    EXPECT_EQ(list.getUrgency(Vec3(4, 5, 6), &bot), 0.0f);
    EXPECT_TRUE(list.m_changed);
    Vec3 goal;
    ASSERT_TRUE(list.getGoalPoint(goal));
    EXPECT_EQ(goal.z, 6.0f);
    EXPECT_EQ(list.getWayPointRadius(), 0.0f);
    EXPECT_FALSE(list.m_finished);
}

TEST_F(WaypointListTest, BeachKinds)
{
    WPBeachLanding landing(-1, 0.0f, 2, &bot);
    EXPECT_EQ(landing.getId(), 3);
    // A radius of 0 is raised to 10 for the landing; the trip below raises 2 to 5. With zone -1
    // both report being neither inside nor close, whatever distance is asked.
    EXPECT_EQ(landing.getWayPointRadius(), 10.0f);
    EXPECT_FALSE(landing.insideZone());
    EXPECT_FALSE(landing.closeToZone(1000.0f));

    WaypointAreaList positions{{Vec3(10, 0, 0), -1}, {Vec3(20, 0, 0), -1}};
    WPMoveToBeachLanding trip(-1, 2.0f, 2, 1, positions, &bot);
    EXPECT_EQ(trip.getId(), 4);
    EXPECT_EQ(trip.getWayPointRadius(), 5.0f);
    std::list<Vec3> out;
    trip.getCoords(out);
    EXPECT_EQ(out.front().x, 20.0f);
    EXPECT_EQ(trip.getUrgency(Vec3(10, 0, 0), &bot), 1.0f);
    Vec3 goal;
    ASSERT_TRUE(trip.getGoalPoint(goal));
    EXPECT_EQ(goal.x, 20.0f);
    // Reaching the last waypoint does not finish the trip, since the zone still follows.
    trip.getUrgency(Vec3(20, 0, 0), &bot); // the last waypoint reached: the zone is next
    EXPECT_FALSE(trip.insideZone());
    EXPECT_FALSE(trip.m_finished);
}

TEST_F(WaypointListTest, BeachKindsRunFromTheFarSideOfTheirZoneOntoTheBeach)
{
    // 100 wide, 50 deep, the beach at the maximum z: craft come from z = 0.
    AILandingZone zone("bay", 0, mox2::Pos2(0, 0), mox2::Pos2(100, 50), LZZMax);
    // Accepts every point and records the vehicle of each query, so the test can show that one
    // query was enough and that it carried the landing's vehicle number, 2.
    test::PredicatePaths paths([](const mox2::Vec2&) { return true; });
    Vec3 goal;

    WPBeachLanding landing(&zone, 0.0f, 2, &bot);
    EXPECT_EQ(landing.getUrgency(Vec3(50, 7, 60), &bot), 1.0f); // 10 beyond the beach
    EXPECT_FALSE(landing.insideZone());
    EXPECT_FALSE(landing.m_changed);
    EXPECT_TRUE(landing.closeToZone(10.0f));
    EXPECT_FALSE(landing.closeToZone(9.9f));
    ASSERT_TRUE(landing.getGoalPoint(goal));
    // The approach lies twice the waypoint radius inside the far side: 2 * 10 here, and 2 * 5 for
    // the trip further down. The x is checked just against the zone's width.
    EXPECT_EQ(goal.z, 20.0f); // the approach, 20 inside the far side
    EXPECT_EQ(goal.y, 0.0f);
    EXPECT_TRUE(goal.x > 0.0f && goal.x <= 100.0f);
    EXPECT_EQ(paths.vehicles, std::vector<int>{2});

    EXPECT_EQ(landing.getUrgency(Vec3(50, 0, 50), &bot), 1.0f); // on the border: inside
    EXPECT_TRUE(landing.insideZone());
    EXPECT_TRUE(landing.m_changed);
    EXPECT_TRUE(landing.closeToZone(0.0f));
    ASSERT_TRUE(landing.getGoalPoint(goal));
    EXPECT_EQ(goal.z, 50.0f); // on the beach
    landing.setWayPointError(true);
    EXPECT_EQ(landing.getUrgency(Vec3(50, 0, 50), &bot), 0.0f);

    // The trip counts as inside already within a squared distance below 10.
    WaypointAreaList positions{{Vec3(50, 0, 80), -1}};
    WPMoveToBeachLanding trip(&zone, 2.0f, 2, 1, positions, &bot);
    ASSERT_TRUE(trip.getGoalPoint(goal));
    EXPECT_EQ(goal.z, 80.0f);
    // The bot is 3 from the beach, close enough to count as inside, but the zone is not looked at
    // until the waypoint at z = 80 has been reached.
    EXPECT_EQ(trip.getUrgency(Vec3(50, 0, 53), &bot), 1.0f); // far from the waypoint
    EXPECT_FALSE(trip.insideZone());
    EXPECT_EQ(trip.getUrgency(Vec3(50, 0, 80), &bot), 1.0f); // reached; 30 beyond the beach
    EXPECT_FALSE(trip.insideZone());
    EXPECT_FALSE(trip.closeToZone(29.0f));
    ASSERT_TRUE(trip.getGoalPoint(goal));
    EXPECT_EQ(goal.z, 10.0f); // the approach, 10 inside the far side
    EXPECT_EQ(trip.getUrgency(Vec3(50, 0, 53), &bot), 1.0f); // 9 squared beyond the beach
    EXPECT_TRUE(trip.insideZone());
    EXPECT_TRUE(trip.m_changed);
    ASSERT_TRUE(trip.getGoalPoint(goal));
    EXPECT_EQ(goal.z, 50.0f);

    // A path finder that refuses every point leaves an unchecked approach.
    test::PredicatePaths refusing([](const mox2::Vec2&) { return false; });
    EXPECT_EQ(trip.getUrgency(Vec3(50, 0, 90), &bot), 1.0f);
    // The refused approach is still written to goal although the result is false. The search gives
    // up after 20 refused points.
    EXPECT_FALSE(trip.getGoalPoint(goal));
    EXPECT_EQ(goal.z, 10.0f);
    EXPECT_EQ(refusing.vehicles.size(), 20u);
}

TEST_F(WaypointListTest, AnUnknownZoneGivesNeitherUrgencyNorGoal)
{
    WPBeachLanding landing(-1, 0.0f, 2, &bot);
    EXPECT_EQ(landing.getUrgency(Vec3(0, 0, 0), &bot), 0.0f);
    Vec3 goal;
    EXPECT_FALSE(landing.getGoalPoint(goal));
    WaypointAreaList none;
    WPMoveToBeachLanding trip(-1, 2.0f, 2, 1, none, &bot);
    EXPECT_EQ(trip.getUrgency(Vec3(0, 0, 0), &bot), 0.0f);
    EXPECT_FALSE(trip.getGoalPoint(goal));
}

} // namespace
} // namespace vorn::qz::ai
