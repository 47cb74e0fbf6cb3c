// Areas A - B - C collecting side 1's bots over their routes and ordering
// them: the weighted route search and its cache, the merge of vehicle
// groups, collecting for a wanted strength or a number, giving back a
// surplus, and the waypoint lists of aircraft, ground vehicles and fixed
// weapons.

#include <gtest/gtest.h>

#include <vector>

#include "SideWorld.h"

namespace vorn::qz::ai {
namespace {

using Route = StrategicArea::Route;

// Gives each test a fresh world. Bots are brought in through available(), the area under test is
// then told to collect, order, release or retain, and the outcome is read from the area's sets,
// the side's bot records and the lists the bots kept.
class AreaOrders : public ::testing::Test {
protected:
    // A registered bot standing in the area, available there.
    int available(StrategicArea* at, bool attacker, float attack, float defence, std::uint32_t types,
                  bool mobile = true)
    {
        const mox2::Pos2& p = at->getPosition(1);
        const int id = world.bots.add(1, mox2::Vec3(p.x, 0.0f, p.y), types, attack, defence, mobile);
        // The order matters: addBot leaves the bot pending, prepare registers it, and then its
        // record can be fetched and assigned. The assignment makes it available, as attacker or
        // defender, in the area it stands in.
        world.sai.addBot(&world.bots[id]);
        world.prepare();
        world.sai.getBotInfo(id)->assign(attacker, world.sai);
        return id;
    }
    int soldier(StrategicArea* at, float attack = 2.0f) { return available(at, true, attack, 1.0f, 1u << ITSoldier); }
    // The ground positions of the bot's list, in order.
    std::vector<mox2::Vec3> points(int id)
    {
        std::list<mox2::Vec3> out;
        // A bot without a list, or with a list of another type, fails both casts and yields no
        // points.
        WaypointList* list = world.bots[id].waypoints;
        if (auto* move = dynamic_cast<WPMoveTo*>(list))
            move->getCoords(out);
        else if (auto* air = dynamic_cast<WPAltitudeMoveTo*>(list))
            air->getCoords(out);
        std::vector<mox2::Vec3> v(out.begin(), out.end());
        // WPMoveTo hands its points over last first, so they are turned round into travel order.
        // The altitude list is left as it comes.
        if (dynamic_cast<WPMoveTo*>(list))
            std::reverse(v.begin(), v.end());
        return v;
    }
    static std::vector<std::string> names(const Route* route)
    {
        std::vector<std::string> out;
        // A missing route becomes an empty one, so it compares as no names. The cast holds because
        // the routes here consist of areas.
        for (StrategicObject* o : route ? *route : Route())
            out.push_back(static_cast<StrategicArea*>(o)->getName());
        return out;
    }

    test::SideWorld world;
};

TEST_F(AreaOrders, RoutesWeighTheEdgeIntoEachObjectByItsStatus)
{
    for (StrategicArea* a : {world.A, world.B, world.C})
        a->setStatus(Status::Owned, 1);
    struct Case {
        Status b;
        float a, bDistance;
    };
    // The search starts at C and pays for each step by the status of the object stepped into. With
    // B Hostile the 100 units into B cost 500, and the 100 into Owned A bring A to 600; with B
    // Neutral the sums are 110 and 210.
    for (const Case& c : {Case{Status::Owned, 200.0f, 100.0f}, Case{Status::Hostile, 600.0f, 500.0f},
                          Case{Status::Neutral, 210.0f, 110.0f}}) {
        world.B->setStatus(c.b, 1);
        // A search is repeated only for a dirty area, so the new status of B has to be followed by
        // this before distances are validated.
        world.C->setAsDirty(1);
        world.C->validateDistances(1);
        std::vector<std::pair<std::string, float>> got;
        for (const AreaDistanceInfo& u : world.C->getUnitDistances(1))
            got.emplace_back(static_cast<StrategicArea*>(u.area)->getName(), u.distance);
        EXPECT_EQ(got, (std::vector<std::pair<std::string, float>>{{"C", 0.0f}, {"B", c.bDistance}, {"A", c.a}}));
        // The route reads from the start to the goal, the reverse of the order in which the search
        // found the objects.
        EXPECT_EQ(names(world.C->getRoute(1, 0, world.A)), (std::vector<std::string>{"A", "B", "C"}));
        EXPECT_EQ(names(world.C->getRoute(1, 0, world.C)), (std::vector<std::string>{"C"}));
    }

    // A shorter way round replaces the longer one: D next to A and C.
    world.B->setStatus(Status::Hostile, 1);
    StrategicArea* D = world.area("D", 100.0f);
    D->setPosition(mox2::Pos2(100.0f, 50.0f));
    D->setStatus(Status::Owned, 1);
    // The search steps from C to its neighbours, so C must know D and D must know A. D sits at
    // (100, 50), which makes each step sqrt(100² + 50²), about 111.8, at the Owned rate.
    D->addNeighbour(world.A);
    world.C->addNeighbour(D);
    world.C->setAsDirty(1);
    world.C->validateDistances(1);
    EXPECT_EQ(names(world.C->getRoute(1, 0, world.A)), (std::vector<std::string>{"A", "D", "C"}))
        << "through Hostile B 600, through D about 224";
}

TEST_F(AreaOrders, TheSearchIsCachedAndGroupsMergeAtEqualDistances)
{
    world.settings.groups = 2;
    world.C->addAllowedVehicleGroup(0);
    world.C->addAllowedVehicleGroup(1);
    world.C->validateDistances(1);
    EXPECT_FALSE(world.C->isGroupDirty(1, 0));
    EXPECT_FALSE(world.C->isGroupDirty(1, 1));
    // This refers to the area's own list, so later validations and cleanings show through it
    // without another call.
    const std::list<AreaDistanceInfo>& merged = world.C->getUnitDistances(1);
    ASSERT_EQ(merged.size(), 3u);
    // The flags hold one bit per vehicle group: 1 for group 0, 2 for group 1, 3 for both.
    for (const AreaDistanceInfo& u : merged)
        EXPECT_EQ(u.flags, 3) << "both groups reach " << static_cast<StrategicArea*>(u.area)->getName();

    // B lets only group 0 through: group 1 reaches C alone.
    world.B->addAllowedVehicleGroup(0);
    world.C->validateDistances(1);
    EXPECT_EQ(merged.size(), 3u) << "cached: nothing changes until dirty";
    world.C->setAsDirty(1);
    world.C->validateDistances(1);
    std::vector<int> flags;
    for (const AreaDistanceInfo& u : merged)
        flags.push_back(u.flags);
    EXPECT_EQ(flags, (std::vector<int>{3, 1, 1}));
    // Taking out group 0 clears bit 1 in the entries and drops those left without a bit: of {3, 1,
    // 1} only C remains, with flag 2.
    world.C->cleanUnitDistances(1, 0);
    EXPECT_EQ(merged.size(), 1u);
    EXPECT_EQ(merged.front().flags, 2);

    // A list changed by hand, or a new number of groups, is merged again
    // from the clean searches.
    const auto mergedFlags = [&] {
        std::vector<int> out;
        for (const AreaDistanceInfo& u : merged)
            out.push_back(u.flags);
        return out;
    };
    world.C->validateDistances(1);
    EXPECT_EQ(mergedFlags(), (std::vector<int>{3, 1, 1}));
    world.C->validateDistances(1);
    EXPECT_EQ(mergedFlags(), (std::vector<int>{3, 1, 1})) << "merged once, not twice";
    // With one group left, the second search no longer takes part in the merge, and C loses its
    // bit 2.
    world.settings.groups = 1;
    world.C->validateDistances(1);
    EXPECT_EQ(mergedFlags(), (std::vector<int>{1, 1, 1}));
}

TEST_F(AreaOrders, CollectingTakesTheNearestUntilTheWantedStrength)
{
    // The farthest bot is created first and is the strongest, so neither creation order nor
    // strength could give the expected choice. C's own 1 and B's 2 reach the wanted 3, and A's bot
    // stays free.
    const int far = soldier(world.A, 3.0f);
    const int near = soldier(world.B, 2.0f);
    const int here = soldier(world.C, 1.0f);
    world.C->setWantedStrength(3, 1);
    EXPECT_TRUE(world.C->collectResources(1));
    EXPECT_EQ(world.C->getAssignedStrength(1), 3);
    EXPECT_EQ(world.C->getAssignedUnits(1), (StrategicObject::BotSet{near, here})) << "nearest first";
    EXPECT_EQ(world.sai.getBotOrderedPos(near), world.C->getId());
    EXPECT_EQ(world.sai.getBotOrderedPos(far), -1);
    EXPECT_EQ(world.bots[near].orders, 1);

    // Met already: true, and the caches are not touched.
    world.A->setWantedStrength(0, 1);
    EXPECT_TRUE(world.A->collectResources(1));
    // Still dirty: nothing is wanted, so the answer comes before any route search is made.
    EXPECT_TRUE(world.A->isGroupDirty(1, 0));

    // Not enough: false once the candidates run out.
    world.A->setWantedStrength(10, 1);
    EXPECT_FALSE(world.A->collectResources(1));
    EXPECT_EQ(world.A->getAssignedStrength(1), 3);
}

TEST_F(AreaOrders, AnAlreadyOrderedBotIsOrderedAgainOnlyByANumber)
{
    const int id = soldier(world.B);
    // Marks the bot as already sent to C. Collecting for strength still assigns it, but gives it
    // no new waypoint list.
    world.sai.getBotInfo(id)->setLastOrderedSquare(world.C->getId());
    world.C->setWantedStrength(1, 1);
    EXPECT_TRUE(world.C->collectResources(1));
    EXPECT_EQ(world.bots[id].orders, 0) << "already sent here";

    const int other = soldier(world.B);
    world.sai.getBotInfo(other)->setLastOrderedSquare(world.C->getId());
    // The first bot is assigned by now, so the second is the one candidate. Collecting by number
    // returns how many were taken and orders them whatever their last order was.
    EXPECT_EQ(world.C->collectAdditionalResources(0, 1), 1) << "a count of 0 still takes one";
    EXPECT_EQ(world.bots[other].orders, 1);
    EXPECT_EQ(world.C->collectAdditionalResources(5, 1), 0) << "no candidate left";
}

TEST_F(AreaOrders, AHelicopterDoesNotDefendAndTheWalkMovesOn)
{
    const std::uint32_t heli = (1u << ITAir) | (1u << ITAirHeli);
    const int copter = available(world.B, false, 1.0f, 5.0f, heli);
    const int tank = available(world.B, false, 1.0f, 2.0f, 1u << ITGround);
    // With attack off the area draws on available defenders and counts their defence. The
    // helicopter's 5 would be enough but is passed over, and the tank's 2 meets the wanted 2
    // exactly.
    world.C->setAttack(false, 1);
    world.C->setWantedStrength(2, 1);
    EXPECT_TRUE(world.C->collectResources(1));
    EXPECT_EQ(world.C->getAssignedUnits(1), (StrategicObject::BotSet{tank}));
    // Passing over the helicopter must leave it available where it stands.
    EXPECT_TRUE(world.B->getAvailableDefenders(1).count(copter));
}

TEST_F(AreaOrders, ASurplusIsGivenBackOneWeakUnitAtATime)
{
    std::vector<int> ids;
    // The weakest bot is in the middle, so taking the first or the last would be noticed.
    for (float s : {5.0f, 2.0f, 3.0f})
        ids.push_back(soldier(world.C, s));
    struct Case {
        int assigned, after;
        bool released;
    };
    // With 4 wanted, the weakest unit goes only while more than 4 would remain: 10 - 2 = 8 and 7 -
    // 2 = 5 pass, 6 - 2 = 4 does not. From 10 a second unit could be spared, yet one call lets go
    // of one.
    for (const Case& c : {Case{10, 8, true}, Case{7, 5, true}, Case{6, 6, false}}) {
        for (int id : ids) {
            // A bot released by the previous case is free again, so it is made available and
            // reassigned; bots still assigned are not found among the available ones and are left
            // alone.
            if (world.sai.isBotFree(id))
                world.sai.getBotInfo(id)->assign(true, world.sai);
            auto it = world.C->getAvailableAttackers(1).find(id);
            if (it != world.C->getAvailableAttackers(1).end())
                world.sai.assignBot(it, world.C->getId(), id, true);
        }
        ASSERT_EQ(world.C->getNumberOfAssignedUnits(1), 3);
        world.C->setWantedStrength(4, 1);
        world.C->setAssignedStrength(c.assigned, 1);
        // True means that the wanted strength is met, whether or not a unit was let go.
        EXPECT_TRUE(world.C->releaseSurplus(1)) << c.assigned;
        EXPECT_EQ(world.C->getAssignedStrength(1), c.after) << c.assigned;
        EXPECT_EQ(world.sai.isBotFree(ids[1]), c.released) << "the weakest, strength 2";
        EXPECT_EQ(world.C->getNumberOfAssignedUnits(1), c.released ? 2 : 3);
    }
    world.C->setAssignedStrength(3, 1);
    EXPECT_FALSE(world.C->releaseSurplus(1)) << "less than wanted";
}

TEST_F(AreaOrders, AircraftFlyAboveTheirRouteAndGroundVehiclesDriveIt)
{
    world.environment.height = 10.0f;
    const int plane = available(world.A, true, 1.0f, 1.0f, 1u << ITAir);
    const int heli = available(world.A, true, 1.0f, 1.0f, (1u << ITAir) | (1u << ITAirHeli));
    for (int id : {plane, heli}) {
        // The route holds B alone while C gives the order, which shows that the point is taken
        // from the route and not from the ordering area.
        world.C->orderBot(1, Route{world.B}, id);
        auto* list = dynamic_cast<WPAltitudeMoveTo*>(world.bots[id].waypoints);
        ASSERT_NE(list, nullptr) << id;
        const std::vector<mox2::Vec3> p = points(id);
        ASSERT_EQ(p.size(), 1u);
        // Above a ground height of 10 the helicopter flies at 11.5 and the plane at 85.
        EXPECT_EQ(p[0].y, 10.0f + (id == heli ? 1.5f : 75.0f));
        EXPECT_TRUE(world.B->isInside(p[0])) << "a point of the route's only object";
        EXPECT_LE(list->getWayPointRadius(), 40.0f);
        EXPECT_EQ(list->getHeightTolerance(), id == heli ? 50.0f : 120.0f);
    }

    // A ground vehicle from A drives through B to C; each point is the
    // object's, 25 above the ground, the list ends in C.
    const int tank = available(world.A, true, 1.0f, 1.0f, 1u << ITGround);
    world.C->orderBot(1, Route{world.A, world.B, world.C}, tank);
    ASSERT_NE(dynamic_cast<WPMoveTo*>(world.bots[tank].waypoints), nullptr);
    const std::vector<mox2::Vec3> p = points(tank);
    // The route has three objects but the tank stands in the first, so the list starts with B.
    ASSERT_EQ(p.size(), 2u);
    EXPECT_TRUE(world.B->isInside(p[0]));
    EXPECT_TRUE(world.C->isInside(p[1]));
    EXPECT_EQ(p[1].y, 35.0f);
    mox2::Vec3 goal;
    ASSERT_TRUE(world.bots[tank].waypoints->getGoalPoint(goal));

    // One that follows a pickup order keeps its list.
    WaypointList* kept = world.bots[tank].waypoints;
    // A positive pickup strength makes orderBot leave the bot's current list in place; the same
    // pointer shows that no new one was handed over.
    world.radio.pickups.insert(tank);
    world.C->orderBot(1, Route{world.A, world.B, world.C}, tank);
    EXPECT_EQ(world.bots[tank].waypoints, kept);

    // A fixed weapon's crew goes to the order positions.
    const int gun = available(world.A, true, 1.0f, 1.0f, 0, false);
    world.C->setOrderPos(1, mox2::Pos2(205.0f, 3.0f));
    world.C->orderBot(1, Route{world.A, world.B, world.C}, gun);
    const std::vector<mox2::Vec3> g = points(gun);
    ASSERT_EQ(g.size(), 2u);
    // The exact order position, not a point drawn at random within C.
    EXPECT_EQ(g[1].x, 205.0f);
    EXPECT_EQ(g[1].z, 3.0f);
    // C's radius is sqrt(10² + 10²), about 14.1; a quarter of it is 3.5, so the lower limit of 5
    // applies.
    EXPECT_EQ(world.bots[gun].waypoints->getWayPointRadius(), std::max(0.25f * world.C->getRadius(1), 5.0f));
}

TEST_F(AreaOrders, RejectedPointsFallBackToTheOrderPosition)
{
    // A's points all lie at x < 0 for a tight area there: the path finder
    // takes none of them.
    StrategicArea* W = world.area("W", -500.0f);
    // Set for map 1 only. The tank's vehicle has no map, so the fallback below does not use this
    // position.
    W->setOrderPos(1, mox2::Pos2(7.0f, 8.0f));
    const int tank = available(world.A, true, 1.0f, 1.0f, 1u << ITGround);
    const std::int32_t before = mox2::Rand.mState;
    W->orderBot(1, Route(), tank);
    const std::vector<mox2::Vec3> p = points(tank);
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(p[0].x, W->getOrderPos(-1, 1).x) << "the bot's vehicle has no map: the position";
    // Replays the generator from the state before the order. Equal states at the end prove the
    // number of draws, so another draw anywhere in orderBot would break this check.
    mox2::Random r;
    r.mState = before;
    for (int i = 0; i < 40; ++i)
        r.getRaw();
    EXPECT_EQ(mox2::Rand.mState, r.mState) << "20 points of two draws each";
}

TEST_F(AreaOrders, KeepingABotOrdersItWithinTheArea)
{
    const int tank = available(world.B, true, 1.0f, 1.0f, 1u << ITGround);
    const std::int32_t before = mox2::Rand.mState;
    EXPECT_TRUE(world.B->retainBot(1, tank));
    const std::vector<mox2::Vec3> p = points(tank);
    ASSERT_EQ(p.size(), 1u);
    EXPECT_TRUE(world.B->isInside(p[0]));

    // He stands in the area: his point is the one point drawn, checked once.
    mox2::Rand.mState = before;
    // Drawing again from the restored state must give the same point, with the second component as
    // the height map's z.
    mox2::Vec2 drawn;
    world.B->randomizePos(1, 0.8f, drawn);
    EXPECT_EQ(p[0].x, drawn.x);
    EXPECT_EQ(p[0].z, drawn.y);
    const int gun = available(world.B, true, 1.0f, 1.0f, 0, false);
    // Refused without an order: a bot that cannot move and an id that has no bot.
    EXPECT_FALSE(world.B->retainBot(1, gun)) << "no mobile view";
    EXPECT_FALSE(world.B->retainBot(1, 99));

    // Whether his side can take the area by presence alone does not matter:
    // he is ordered within it all the same.
    world.B->setTakeable(false, 1);
    const int orders = world.bots[tank].orders;
    EXPECT_TRUE(world.B->retainBot(1, tank));
    EXPECT_EQ(world.bots[tank].orders, orders + 1);
    ASSERT_EQ(points(tank).size(), 1u);
    EXPECT_TRUE(world.B->isInside(points(tank)[0]));
}

} // namespace
} // namespace vorn::qz::ai
