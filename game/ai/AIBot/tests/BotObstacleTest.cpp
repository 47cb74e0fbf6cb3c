/*
 * Checks how a bot remembers obstacles, forgets them and plans around them. The obstacle tests
 * place a PathBot and some bodies on a walled map, report handles through addPotentialObstacle,
 * and read back the handles, the circles derived from them and the state of the paths. A new
 * obstacle marks paths for replanning; the next position request or the avoidance check takes that
 * up with a new start or a detour. Two further tests cover the obstruction count and the lookup of
 * objects below the bot.
 */
#include "game/ai/AIBot/BotPath.h"

#include <algorithm>
#include <deque>
#include <list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PathWorld.h"
#include "game/ai/AIBase/CodeCheckpoints.h"
#include "game/ai/AIBot/WaypointList.h"

namespace bottest {
namespace {

using Path = BotMain::Path;

// The ring of checkpoints, oldest first.
std::vector<std::string> checkpoints()
{
    std::vector<std::string> out;
    // Starting one past currentCheckpoint and wrapping puts the slot at currentCheckpoint last,
    // which is why the tests look at back(). With 4 slots and currentCheckpoint at 2 the order is
    // 3, 0, 1, 2.
    for (int i = 1; i <= kCodeCheckpoints; ++i) {
        const char* label = codeCheckpointsStr[(currentCheckpoint + i) % kCodeCheckpoints];
        out.emplace_back(label ? label : "");
    }
    return out;
}

class BotObstacleTest : public ::testing::Test {
protected:
    BotObstacleTest() : world(1), map(wallWithGap) { world.timer.step = 1e-6; }

    // A vehicle with two ground sub-spheres of radius 1.5, 2 units apart.
    std::unique_ptr<Body> vehicle(const Vec3& at, bool mobile = true)
    {
        auto body = std::make_unique<Body>(world.pool, kVehicle, at, mobile);
        body->physical->radius = 3.0f;
        // The offsets are relative to the body, so a vehicle at (80, 50) gives circles around (80,
        // 50) and (82, 50). Those use subSphereRadius; the escape points use the overall radius.
        body->physical->subSpheres = {Pos2(0.0f, 0.0f), Pos2(2.0f, 0.0f)};
        body->physical->subSphereRadius = 1.5f;
        return body;
    }

    BotWorld world;
    MapWorld map;
};

// The order b, a, b covers a first entry, a second one and a repeat. The repeat still answers true
// but adds nothing: two vehicles with two sub-spheres each give 4 circles, not 6.
TEST_F(BotObstacleTest, EachObstacleIsRememberedOnceWithItsCircles)
{
    PathBot walker(world, Vec3(50.0f, 0.0f, 50.0f));
    BotMain& bot = *walker.bot;
    auto a = vehicle(Vec3(80.0f, 0.0f, 50.0f));
    auto b = vehicle(Vec3(80.0f, 0.0f, 70.0f));
    EXPECT_TRUE(bot.addPotentialObstacle(b->handle));
    EXPECT_EQ(checkpoints().back(), "<-addPotentialObstacle");
    EXPECT_TRUE(bot.addPotentialObstacle(a->handle));
    EXPECT_TRUE(bot.addPotentialObstacle(b->handle));
    ASSERT_EQ(bot.getObstacleCircles().size(), 4u);
    // Index 1 is the second sub-sphere of b, which was added first: 80 + 2 = 82, with b's z of 70
    // as the circle's y. The radius includes the bot's own 0.5, so the bot can be treated as a
    // point against it.
    const auto& circle = bot.getObstacleCircles()[1];
    EXPECT_EQ(circle.first.x, 82.0f);
    EXPECT_EQ(circle.first.y, 70.0f);
    EXPECT_EQ(circle.second, 0.5f + 1.5f);
    EXPECT_TRUE(bot.getObstaclesChanged());
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ((bot.getPath(i)->m_flags & Path::Replan) != 0, i < 3) << "path " << i;

    // The 7 shows that the call keeps what the list held and puts its own handles in front,
    // highest first, whatever order they were added in.
    Bot::Handles out{7};
    bot.getPotentialObstacles(out);
    const AIHandle high = std::max(a->handle, b->handle);
    const AIHandle low = std::min(a->handle, b->handle);
    EXPECT_EQ(out, (Bot::Handles{high, low, 7}));
    EXPECT_EQ(checkpoints().back(), "<-getPotentialObstacles");
}

TEST_F(BotObstacleTest, ObstaclesThatCannotStandInTheWayAreRefused)
{
    struct Case {
        const char* name;
        int kind;
    };
    const Case cases[] = {
        {"a stale handle", 0},         {"held by the spawner the bot drives", 1},
        {"without a physical view", 2}, {"the change target", 3},
        {"the bot itself", 4},          {"a bot without a physical view", 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PathBot walker(world, Vec3(50.0f, 0.0f, 50.0f), kSoldier, c.kind != 5);
        BotMain& bot = *walker.bot;
        auto target = std::make_unique<Body>(world.pool, kVehicle, Vec3(60.0f, 0.0f, 50.0f), true, c.kind != 2);
        AIHandle handle = target->handle;
        switch (c.kind) {
        case 0:
            // Keeps the lower 16 bits and adds one to the upper 16, wrapping after 0xFFFF, so
            // 0x00020005 becomes 0x00030005 and no longer names the living body.
            handle = (handle & 0xFFFFu) | ((((handle >> 16) + 1u) & 0xFFFFu) << 16);
            break;
        case 1:
            target->ai.spawner = &walker.body.ai;
            break;
        case 3:
            bot.setChangeTarget(handle);
            break;
        case 4:
            handle = walker.body.handle;
            break;
        default:
            break;
        }
        EXPECT_FALSE(bot.addPotentialObstacle(handle));
        Bot::Handles out;
        bot.getPotentialObstacles(out);
        EXPECT_TRUE(out.empty());
        EXPECT_TRUE(bot.getObstacleCircles().empty());
    }
}

// Speed and age are judged separately. Above 12 an obstacle goes at once, but age needs distance
// as well: older than 30 and beyond 5 x 4 + 0.5 = 20.5. At age 31 a distance of 20 is kept and 21
// dropped. The spawner holding the bot is exempt from both rules.
TEST_F(BotObstacleTest, FastObstaclesAndOldOnesOutOfReachAreDropped)
{
    // Maximum speed 10 (dropped above 12), maximum age 30; the bot's reach
    // is 5 x its template's 4 + its radius 0.5.
    struct Case {
        const char* name;
        float speed, age, distance;
        bool holdsTheBot;
        bool kept;
    };
    const Case cases[] = {
        {"young and slow", 0.0f, 1.0f, 10.0f, false, true},
        {"just slow enough", 11.9f, 1.0f, 10.0f, false, true},
        {"too fast, however young", 12.1f, 0.0f, 10.0f, false, false},
        {"old within reach", 0.0f, 31.0f, 20.0f, false, true},
        {"old beyond reach", 0.0f, 31.0f, 21.0f, false, false},
        {"young beyond reach", 0.0f, 29.0f, 60.0f, false, true},
        {"the spawner holding the bot, fast and old", 50.0f, 31.0f, 60.0f, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set back for each case because the previous one moved the clock on; the age added below
        // counts from the moment the obstacle is remembered.
        world.timer.gameTime = 100.0f;
        PathBot walker(world, Vec3(50.0f, 0.0f, 50.0f));
        BotMain& bot = *walker.bot;
        auto obstacle = vehicle(Vec3(50.0f + c.distance, 0.0f, 50.0f));
        obstacle->mobile->speed = Vec3(0.0f, 0.0f, c.speed);
        if (c.holdsTheBot)
            walker.body.ai.spawner = &obstacle->ai;
        // Starting a path remembers the holding spawner by itself.
        ASSERT_TRUE(bot.initPathfinding(Vec3(40.0f, 0.0f, 40.0f), 0, 1.0f));
        if (!c.holdsTheBot) {
            ASSERT_TRUE(bot.addPotentialObstacle(obstacle->handle));
        }
        Bot::Handles out;
        bot.getPotentialObstacles(out);
        ASSERT_EQ(out, Bot::Handles{obstacle->handle});
        world.timer.gameTime += c.age;
        bot.updatePotentialObstacles();
        EXPECT_EQ(checkpoints().back(), "<-updatePotentialObstacles");
        out.clear();
        bot.getPotentialObstacles(out);
        EXPECT_EQ(out.size(), c.kept ? 1u : 0u);
        EXPECT_EQ(bot.getObstacleCircles().size(), c.kept ? 2u : 0u);
    }
}

// The goal's x and z are tested, and the edge of a circle counts as outside. (81, 51.5) is about
// 1.8 from (80, 50), so inside; (80, 52) is exactly 2 from it and about 2.8 from (82, 50), so
// free.
TEST_F(BotObstacleTest, AWaypointWhoseGoalLiesInACircleIsInError)
{
    struct Case {
        const char* name;
        Vec3 goal;
        std::uint32_t types;
        bool error;
    };
    // The circles: centres (80, 50) and (82, 50), radius 2.
    const Case cases[] = {
        {"inside", {81.0f, 0.0f, 51.5f}, kSoldier, true},
        {"outside in z", {80.0f, 0.0f, 52.0f}, kSoldier, false},
        {"far off", {120.0f, 0.0f, 50.0f}, kSoldier, false},
        {"inside, but the bot flies", {81.0f, 0.0f, 51.5f}, 1u << ITAir, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PathBot walker(world, Vec3(50.0f, 0.0f, 50.0f), c.types);
        BotMain& bot = *walker.bot;
        bot.setWaypoints(new WPEmpty(c.goal));
        auto obstacle = vehicle(Vec3(80.0f, 0.0f, 50.0f));
        ASSERT_TRUE(bot.addPotentialObstacle(obstacle->handle));
        // Preset to true so that the cases expecting false prove the update clears the flag rather
        // than leaving it untouched.
        bot.getWaypoints()->setWayPointError(true);
        bot.updatePotentialObstacles();
        EXPECT_EQ(bot.getWaypoints()->getWayPointError(), c.error);
    }
}

TEST_F(BotObstacleTest, ASoldierInsideAVehicleStartsBesideIt)
{
    struct Case {
        const char* name;
        std::uint32_t botTypes;
        Vec3 bot, vehicleAt;
        // The bot's own position comes first, then the escape point: 50 + 4.5 = 54.5 on the right,
        // 50 - 4.5 = 45.5 on the left, z kept. In the walled case 157 + 4.5 = 161.5 would be in
        // the wall, so z becomes 30 + 4.5 = 34.5 and x is kept.
        std::vector<Vec3> points;
    };
    // Vehicle radius 3 and the bot's 0.5: escape points 4.5 from the centre.
    const Case cases[] = {
        {"on its right", kSoldier, {51.0f, 0.0f, 50.5f}, {50.0f, 0.0f, 50.0f}, {{51.0f, 0.0f, 50.5f}, {54.5f, 0.0f, 50.5f}}},
        {"on its left", kSoldier, {49.0f, 0.0f, 50.5f}, {50.0f, 0.0f, 50.0f}, {{49.0f, 0.0f, 50.5f}, {45.5f, 0.0f, 50.5f}}},
        {"the side walled: ahead", kSoldier, {158.5f, 0.0f, 30.5f}, {157.0f, 0.0f, 30.0f},
         {{158.5f, 0.0f, 30.5f}, {158.5f, 0.0f, 34.5f}}},
        {"not a soldier", kVehicle, {51.0f, 0.0f, 50.5f}, {50.0f, 0.0f, 50.0f}, {{51.0f, 0.0f, 50.5f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PathBot walker(world, c.bot, c.botTypes);
        BotMain& bot = *walker.bot;
        auto obstacle = vehicle(c.vehicleAt);
        ASSERT_TRUE(bot.addPotentialObstacle(obstacle->handle));
        std::vector<Vec3> points;
        EXPECT_TRUE(bot.resolveAvoidStartingPoint(points));
        ASSERT_EQ(points.size(), c.points.size());
        for (std::size_t i = 0; i < points.size(); ++i) {
            EXPECT_FLOAT_EQ(points[i].x, c.points[i].x) << i;
            EXPECT_FLOAT_EQ(points[i].y, c.points[i].y) << i;
            EXPECT_FLOAT_EQ(points[i].z, c.points[i].z) << i;
        }
        // A new path starts from them.
        ASSERT_TRUE(bot.initPathfinding(Vec3(100.0f, 0.0f, 60.0f), 0, 1.0f));
        EXPECT_EQ(bot.getLocalPathLength(), static_cast<int>(c.points.size()));
    }
}

// The new obstacle marks the finished path. The next position request sees the mark, discards the
// planned cells and restarts the local stage where the bot stands now, (103, 11), not at the old
// start (100, 10). A further search then fills the path again.
TEST_F(BotObstacleTest, ANewObstacleReplansTheStartOfThePath)
{
    PathBot walker(world, Vec3(100.0f, 0.0f, 10.0f));
    BotMain& bot = *walker.bot;
    ASSERT_TRUE(bot.initPathfinding(Vec3(120.0f, 0.0f, 10.0f), 0, 1.0f));
    ASSERT_GT(walker.search(), 0);
    ASSERT_GT(bot.getLocalPathLength(), 2);
    walker.body.moveTo(Vec3(103.0f, 0.0f, 11.0f));

    // Out of the bot's way: the new start is where it stands.
    auto parked = vehicle(Vec3(110.0f, 0.0f, 30.0f));
    ASSERT_TRUE(bot.addPotentialObstacle(parked->handle));
    bool reachedEnd = true;
    MapPos pos;
    ASSERT_TRUE(bot.getNewIntermediatePathPos(reachedEnd, pos));
    Path& path = *bot.getActivePath();
    EXPECT_EQ(path.m_state, Path::Local);
    EXPECT_EQ(bot.getLocalPathLength(), 1);
    EXPECT_EQ(pos.x, 103);
    EXPECT_EQ(pos.z, 11);
    EXPECT_EQ(path.m_flags & Path::Replan, 0u);
    EXPECT_FALSE(bot.getObstaclesChanged());
    EXPECT_GT(walker.search(), 0);
    EXPECT_GT(bot.getLocalPathLength(), 1);

    // Inside an obstacle without a facing there is no way out: no path.
    auto wreck = vehicle(Vec3(104.0f, 0.0f, 11.0f));
    wreck->ai.transformation.setRow(2, Vec3());
    ASSERT_TRUE(bot.addPotentialObstacle(wreck->handle));
    EXPECT_FALSE(bot.getNewIntermediatePathPos(reachedEnd, pos));
    EXPECT_EQ(path.m_state, Path::None);
}

TEST_F(BotObstacleTest, ADetourLeadsAroundAnObstacleBackToThePath)
{
    PathBot walker(world, Vec3(100.0f, 0.0f, 10.0f));
    BotMain& bot = *walker.bot;
    ASSERT_TRUE(bot.initPathfinding(Vec3(130.0f, 0.0f, 10.0f), 0, 1.0f));
    ASSERT_GT(walker.search(), 0);
    const std::deque<MapPos> planned = bot.getActivePath()->m_localPath;
    auto truck = vehicle(Vec3(101.0f, 0.0f, 10.0f));
    ASSERT_TRUE(bot.addPotentialObstacle(truck->handle));
    bot.checkAndInitAvoidPathfinding();
    EXPECT_FALSE(bot.getObstaclesChanged());
    // Cache 4 goes with path index 3, a path of its own for detours, so the main path in cache 0
    // survives to be resumed.
    ASSERT_EQ(bot.getCurrentPathCacheUsed(), 4);
    Path& detour = *bot.getActivePath();
    ASSERT_EQ(&detour, bot.getPath(3));
    EXPECT_EQ(detour.m_state, Path::Strategic);
    EXPECT_EQ(detour.m_goalRadius, 0.0f);
    // Back to the first planned position beyond the truck's reach, from a
    // point behind the bot, away from the truck.
    const auto rejoin = std::find_if(planned.begin() + 1, planned.end(), [](const MapPos& p) {
        // The limit is the truck's radius squared. On z 10, x 103 gives 4 and is too close, while
        // x 104 gives 9 and qualifies. The test on x rules out positions on the bot's side of the
        // truck.
        const float dx = static_cast<float>(p.x) - 101.0f;
        const float dz = static_cast<float>(p.z) - 10.0f;
        return dx * dx + dz * dz >= 9.0f && p.x > 101;
    });
    ASSERT_NE(rejoin, planned.end());
    EXPECT_EQ(detour.m_goal.x, rejoin->x);
    EXPECT_EQ(detour.m_goal.z, rejoin->z);
    ASSERT_EQ(bot.getLocalPathLength(), 1);
    EXPECT_LT(bot.getLocalPathCoord(0).x, 98);

    // Once planned and reached, the bot is back on its path.
    ASSERT_GT(walker.search(), 0);
    walker.body.moveTo(Vec3(static_cast<float>(detour.m_localPath.back().x), 0.0f,
                            static_cast<float>(detour.m_localPath.back().z)));
    bool reachedEnd = false;
    MapPos pos;
    // Arrival shows as the cache switching from 4 back to 0 during a step. The bound of 100 keeps
    // a detour that doesn't end from hanging the test.
    for (int i = 0; i < 100 && bot.getCurrentPathCacheUsed() == 4; ++i)
        ASSERT_TRUE(walker.step(reachedEnd, pos));
    EXPECT_EQ(bot.getCurrentPathCacheUsed(), 0);
}

TEST_F(BotObstacleTest, ObstructedFromTheCount3001)
{
    PathBot walker(world, Vec3(50.0f, 0.0f, 50.0f));
    BotMain& bot = *walker.bot;
    for (unsigned total : {0u, 3000u, 3001u}) {
        bot.getObstruction().m_totalCount = total;
        // Starts at a value none of the totals has, so the check below proves the count is written
        // even when it is 0. The limit is exclusive: 3000 still counts as unobstructed.
        unsigned count = 1;
        EXPECT_EQ(bot.isObstructed(count), total > 3000) << total;
        EXPECT_EQ(count, total);
    }
}

// The result joins the four answers, first index 1 before 0 and, within each, second index 1
// before 0. The truck is filtered out, the fixed objects stay, and duplicates are kept, so house
// and bridge appear twice.
TEST_F(BotObstacleTest, TheObjectsBelowTheBotComeFromFourGridsInOrder)
{
    PathBot walker(world, Vec3(50.0f, 0.0f, 60.0f));
    BotMain& bot = *walker.bot;
    walker.body.physical->radius = 2.5f;
    Body bridge(world.pool, 1u << ITFixed, Vec3(50.0f, 0.0f, 60.0f), false);
    Body house(world.pool, 1u << ITFixed, Vec3(51.0f, 0.0f, 60.0f), false);
    auto truck = vehicle(Vec3(50.0f, 0.0f, 61.0f));
    GridDouble ownUnits, ownOthers, neutralUnits, neutralOthers;
    ownUnits.handles = {truck->handle, house.handle};
    ownOthers.handles = {bridge.handle};
    neutralUnits.handles = {};
    neutralOthers.handles = {house.handle, bridge.handle};
    world.environment.grids[1][1] = &ownUnits;
    world.environment.grids[1][0] = &ownOthers;
    world.environment.grids[0][1] = &neutralUnits;
    world.environment.grids[0][0] = &neutralOthers;
    world.timer.gameTime = 12.0f;
    EXPECT_EQ(bot.getObjectsPotentiallyBelowBot(), (Bot::Handles{house.handle, bridge.handle, house.handle, bridge.handle}));
    EXPECT_EQ(bot.getObjectsBelowTime(), 12.0f);
    for (GridDouble* grid : {&ownUnits, &ownOthers, &neutralUnits, &neutralOthers}) {
        ASSERT_EQ(grid->circles.size(), 1u);
        EXPECT_EQ(grid->circles[0].first.x, 50.0f);
        EXPECT_EQ(grid->circles[0].first.y, 60.0f);
        EXPECT_EQ(grid->circles[0].second, 2.5f);
    }
    // Without its record the bot has nothing below it.
    bot.setCurrentEquipment(kNoHandle);
    EXPECT_TRUE(bot.getObjectsPotentiallyBelowBot().empty());
    // The grids are locals of this test, while world belongs to the fixture and outlives them, so
    // its pointers are cleared before they would dangle.
    for (auto& side : world.environment.grids)
        side[0] = side[1] = nullptr;
}

} // namespace
} // namespace bottest
