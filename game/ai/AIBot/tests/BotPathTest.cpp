/*
 * Drives a bot's path finding from the request for a goal to arrival, and through the ways it can
 * wait, fail or give up. A path starts in the strategic stage, which picks waypoints between
 * areas, goes on to local legs that fill the queue of positions, and ends complete. A frame runs
 * updatePathfinding, then updatePath to step off passed positions, then getNewIntermediatePathPos
 * for the next target. Bots on one map share its limited search engines, so many tests also check
 * that the engine id is back to -1 once a search is over.
 */
#include "game/ai/AIBot/BotPath.h"

#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "PathWorld.h"
#include "game/ai/AIBot/WaypointList.h"

namespace bottest {
namespace {

using Path = BotMain::Path;

// Turns a position into a tuple so that a single EXPECT_EQ compares the three coordinates
// together.
std::tuple<int, int, int> xyz(const MapPos& p) { return {p.x, p.y, p.z}; }

class BotPathTest : public ::testing::Test {
protected:
    BotPathTest() : world(1), map(wallWithGap) { world.timer.step = 1e-6; }

    BotWorld world;
    MapWorld map;
};

// Start and goal share z 10 on opposite sides of the wall, so the bot has to leave the straight
// line and go by the gap at z 100 to 119 to arrive.
TEST_F(BotPathTest, TheBotReachesTheEndOfItsPathThroughTheGap)
{
    PathBot walker(world, Vec3(100.0f, 0.0f, 10.0f));
    BotMain& bot = *walker.bot;
    ASSERT_TRUE(bot.initPathfinding(Vec3(180.0f, 0.0f, 10.0f), 0, 1.0f));
    EXPECT_EQ(bot.getActivePath()->m_state, Path::Strategic);
    EXPECT_EQ(bot.getLocalPathLength(), 1); // the start
    bool throughGap = false;
    bool reachedEnd = false;
    MapPos pos;
    int frames = 0;
    while (!reachedEnd && frames++ < 3000) {
        ASSERT_TRUE(walker.step(reachedEnd, pos)) << "frame " << frames;
        // Looks at the target handed out, not at the bot, and latches, because the gap is behind
        // the bot by the time the loop ends.
        throughGap = throughGap || (pos.x >= 156 && pos.x <= 165 && pos.z >= 100 && pos.z < 120);
    }
    ASSERT_TRUE(reachedEnd);
    EXPECT_TRUE(walker.paused); // searches ran over several frames
    EXPECT_TRUE(throughGap);
    EXPECT_EQ(xyz(pos), xyz(MapPos{180, 0, 10})); // the goal, world to map
    EXPECT_EQ(bot.getActivePath()->m_state, Path::Complete);
    // Passed positions are stepped off the front, but the last one stays, so a complete path has
    // length 1 rather than 0.
    EXPECT_EQ(bot.getLocalPathLength(), 1);
    EXPECT_EQ(bot.getAStarId(), -1);
    const Vec3& at = walker.body.ai.position;
    EXPECT_LE(std::hypot(at.x - 180.0f, at.z - 10.0f), 1.5f);
}

TEST_F(BotPathTest, ASimpleObjectWithAnAITemplateWalksThroughTheGap)
{
    // Its own AI object with physical and mobile plug-ins and their views.
    AITemplate aiTemplate("walker");
    addWalkerPlugIns(aiTemplate);
    auto* object = new vorn::mox2::world::SimpleObject(Vehicle::objectTemplate());
    object->setAbsolutePosition(Vec3(100.0f, 0.0f, 10.0f));
    AIObject* ai = aiTemplate.createObject(1, object);
    object->setComponent(IID_IAIObject, ai);
    // Gives up the creator's reference once the object has the component. The order matters: the
    // object has to hold the AI object first, since ai is still used below.
    ai->release();
    ai->init();
    auto bot = world.makeBot();
    bot->setCurrentEquipment(static_cast<AIHandle>(ai->getInformation(1)));
    ASSERT_TRUE(resolveInformation(bot->getCurrentEquipment()));

    ASSERT_TRUE(bot->initPathfinding(Vec3(180.0f, 0.0f, 10.0f), 0, 1.0f));
    bool reachedEnd = false;
    bool throughGap = false;
    MapPos pos;
    // Does by hand what the other tests leave to their walker. The object is put straight onto
    // each target, so the next updatePath finds that position passed; asking for a target before
    // updatePath would work on stale positions.
    for (int frame = 0; frame < 3000 && !reachedEnd; ++frame) {
        bool searching = false;
        bot->updatePathfinding(1e-4, searching, nullptr);
        bot->updatePath();
        ASSERT_TRUE(bot->getNewIntermediatePathPos(reachedEnd, pos)) << "frame " << frame;
        object->setAbsolutePosition(Vec3(static_cast<float>(pos.x), 0.0f, static_cast<float>(pos.z)));
        throughGap = throughGap || (pos.x >= 156 && pos.x <= 165 && pos.z >= 100 && pos.z < 120);
    }
    EXPECT_TRUE(reachedEnd);
    EXPECT_TRUE(throughGap);
    // The bot goes first because it refers to the AI object's record through its equipment handle;
    // then the component is detached, and last the object itself is released.
    bot.reset();
    object->setComponent(IID_IAIObject, nullptr);
    object->release();
}

TEST_F(BotPathTest, ASoldierBotWalksThroughTheGap)
{
    SoldierBot walker(world, Vec3(100.0f, 0.0f, 10.0f));
    BotMain& bot = *walker.bot;
    Information* record = resolveInformation(bot.getCurrentEquipment());
    ASSERT_TRUE(record);
    auto* physical = dynamic_cast<IPIPhysical*>(record->getPlugIn(IPTPhysical));
    auto* mobile = dynamic_cast<IPIMobile*>(record->getPlugIn(IPTMobile));
    ASSERT_TRUE(physical && mobile);
    EXPECT_EQ(physical->getSmallestRadius(), 0.0f); // no meshes here
    EXPECT_LE(bot.getMaxPathPosRemovalDistance(), 0.5f);
    ASSERT_TRUE(bot.initPathfinding(Vec3(180.0f, 0.0f, 10.0f), 0, 1.0f));
    MapPos pos;
    // The predicate plays the part of the latch in the earlier tests: it is given positions along
    // the walk, and walker.passed tells afterwards whether one of them lay in the gap.
    ASSERT_TRUE(walker.walk(3000, pos, [](const MapPos& p) {
        return p.x >= 156 && p.x <= 165 && p.z >= 100 && p.z < 120;
    }));
    EXPECT_TRUE(walker.passed);
    EXPECT_TRUE(walker.paused);
    EXPECT_EQ(xyz(pos), xyz(MapPos{180, 0, 10}));
    EXPECT_EQ(bot.getActivePath()->m_state, Path::Complete);
    EXPECT_EQ(bot.getAStarId(), -1);
    const Vec3 at = walker.ai->getPosition();
    EXPECT_LE(std::hypot(at.x - 180.0f, at.z - 10.0f), 1.5f);
}

// Runs the strategic stage alone, then a single update that opens the first local leg. With
// waypoints left, that leg aims at the next waypoint's representative position with a wide radius;
// without them it aims at the goal itself with the radius of 2 given to initPathfinding.
TEST_F(BotPathTest, TheStrategicStageShapesTheLegs)
{
    struct Case {
        const char* name;
        Vec3 goal;
        bool strategicSearch; // else the same area skips it
        bool waypointsLeft;
    };
    const Case cases[] = {
        {"same area", {40.0f, 0.0f, 40.0f}, false, false},
        {"next area: both waypoints dropped", {140.0f, 0.0f, 10.0f}, true, false},
        {"through the gap", {180.0f, 0.0f, 10.0f}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PathBot walker(world, Vec3(c.strategicSearch ? 100.0f : 20.0f, 0.0f, c.strategicSearch ? 10.0f : 20.0f));
        BotMain& bot = *walker.bot;
        ASSERT_TRUE(bot.initPathfinding(c.goal, 0, 2.0f));
        Path& path = *bot.getActivePath();
        bool searching = true;
        // Starts as true so that the check after the first update proves the flag is written, not
        // just left alone.
        bool waiting = true;
        int frames = 0;
        do {
            ASSERT_TRUE(bot.updatePathfinding(1e-4, searching, &waiting));
            EXPECT_FALSE(waiting);
            ++frames;
        } while (path.m_state == Path::Strategic && frames < 100);
        EXPECT_EQ(path.m_state, Path::Local);
        if (!c.strategicSearch) {
            // Start and goal in the same area need no strategic search, so the very first update
            // moves the path on to the local stage.
            EXPECT_EQ(frames, 1);
        }
        EXPECT_EQ(bot.getAStarId(), -1);
        EXPECT_EQ(path.m_strategicPath.empty(), !c.waypointsLeft);
        // The position is an index into the waypoints: 0 for the first one left, -1 when the list
        // is empty.
        EXPECT_EQ(bot.getStrategicPathPosition(), c.waypointsLeft ? 0 : -1);

        // The first local leg, toward the next waypoint's representative
        // position when there is one.
        MapPos representative;
        // Read before the update below, so the expected leg goal comes from the waypoint at the
        // front at this moment. The condition matters, since front() on an empty list is
        // undefined.
        if (c.waypointsLeft)
            map.pf.getStrategicPositionFromEncMapPos(0, path.m_strategicPath.front(), representative);
        ASSERT_TRUE(bot.updatePathfinding(1e-4, searching, &waiting));
        if (c.waypointsLeft) {
            EXPECT_GT(path.m_legRadius, 11.0f);
            EXPECT_LE(path.m_legRadius, 25.0f);
            EXPECT_EQ(xyz(path.m_legGoal), xyz(representative));
        } else {
            EXPECT_EQ(path.m_legRadius, 2.0f);
            EXPECT_EQ(xyz(path.m_legGoal), xyz(path.m_goal));
        }
        if (!c.waypointsLeft) {
            EXPECT_GT(walker.search(), 0);
            EXPECT_GT(bot.getLocalPathLength(), 1);
            EXPECT_EQ(bot.getAStarId(), -1);
        }
    }
}

TEST_F(BotPathTest, WithEveryEngineHeldOnlyAGoalOfTheSameAreaSkipsTheStrategicStage)
{
    // The open ground from the start reaches the next area's goal in a
    // straight line; it still waits for an engine of its own.
    struct Case {
        const char* name;
        Vec3 start, goal;
        bool sameArea;
    };
    const Case cases[] = {
        {"same area", {20.0f, 0.0f, 20.0f}, {40.0f, 0.0f, 40.0f}, true},
        {"next area over open ground", {100.0f, 0.0f, 10.0f}, {140.0f, 0.0f, 10.0f}, false},
    };
    std::vector<int> held;
    // Takes engines until the path finder refuses, keeping each id so that they can be handed back
    // at the end.
    for (int id = -1; map.pf.requireAStar(id);)
        held.push_back(id);
    ASSERT_FALSE(held.empty());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PathBot walker(world, c.start);
        BotMain& bot = *walker.bot;
        ASSERT_TRUE(bot.initPathfinding(c.goal, 0, 2.0f));
        bool searching = true;
        bool waiting = c.sameArea; // the opposite of what it must answer
        ASSERT_TRUE(bot.updatePathfinding(1e-4, searching, &waiting));
        // The same area moves on to the local stage without an engine. The other goal stays in the
        // strategic stage and reports waiting, yet the update still returns true: having to wait
        // isn't a failure, and the caller can try again in a later frame.
        EXPECT_EQ(bot.getActivePath()->m_state, c.sameArea ? Path::Local : Path::Strategic);
        EXPECT_EQ(waiting, !c.sameArea);
        EXPECT_FALSE(searching);
        EXPECT_EQ(bot.getAStarId(), -1);
    }
    for (int& id : held)
        map.pf.releaseAStar(id);
}

// The wreck stands far from the route, yet it widens the leg: the size of the largest remembered
// circle counts, not its nearness. The circle has radius 0.5 + 29 = 29.5 and the leg adds 1,
// giving 30.5, above the 25 that bounds a leg without obstacles in the stage test.
TEST_F(BotPathTest, ALegKeepsClearOfTheLargestCircle)
{
    PathBot walker(world, Vec3(100.0f, 0.0f, 10.0f));
    Body wreck(world.pool, kVehicle, Vec3(30.0f, 0.0f, 230.0f), false);
    wreck.physical->subSpheres = {Pos2(0.0f, 0.0f)};
    wreck.physical->subSphereRadius = 29.0f;
    BotMain& bot = *walker.bot;
    ASSERT_TRUE(bot.addPotentialObstacle(wreck.handle));
    ASSERT_TRUE(bot.initPathfinding(Vec3(180.0f, 0.0f, 10.0f), 0, 1.0f));
    Path& path = *bot.getActivePath();
    bool searching = false;
    while (path.m_state == Path::Strategic)
        ASSERT_TRUE(bot.updatePathfinding(1e-4, searching, nullptr));
    ASSERT_FALSE(path.m_strategicPath.empty());
    ASSERT_TRUE(bot.updatePathfinding(1e-4, searching, nullptr));
    EXPECT_FLOAT_EQ(path.m_legRadius, 0.5f + 29.0f + 1.0f);
    EXPECT_FALSE(bot.getObstaclesChanged());
}

// One bot runs through the cases in order, so each builds on the one before. Cache 3 ends up as
// cache 2 with path 2, while 4 and -1 are refused. A refusal changes nothing: even with a valid
// cache number, a goal on the wall or off the map leaves cache 2 active and its goal at x 41.
TEST_F(BotPathTest, CachesSelectTheirPathsAndBadGoalsAreRefused)
{
    PathBot walker(world, Vec3(20.0f, 0.0f, 20.0f));
    BotMain& bot = *walker.bot;
    struct Case {
        PathCache cache;
        Vec3 goal;
        bool result;
        PathCache active;
        int path;
    };
    const Case cases[] = {
        {1, {40.0f, 0.0f, 40.0f}, true, 1, 1},     {3, {40.0f, 0.0f, 40.0f}, true, 2, 2},
        {0, {40.0f, 0.0f, 40.0f}, true, 0, 0},     {2, {41.0f, 0.0f, 40.0f}, true, 2, 2},
        {4, {40.0f, 0.0f, 40.0f}, false, 2, 2},    {-1, {40.0f, 0.0f, 40.0f}, false, 2, 2},
        {0, {160.0f, 0.0f, 30.0f}, false, 2, 2},   // on the wall
        {1, {500.0f, 0.0f, 500.0f}, false, 2, 2},  // off the map
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cache);
        EXPECT_EQ(bot.initPathfinding(c.goal, c.cache, 1.0f), c.result);
        EXPECT_EQ(bot.getCurrentPathCacheUsed(), c.active);
        EXPECT_EQ(bot.getActivePath(), bot.getPath(c.path));
    }
    EXPECT_EQ(bot.getCurrDesiredGoalPos().x, 41.0f);
}

TEST_F(BotPathTest, CachedPathsAreReusedWhileTheyStillServe)
{
    // During the strategic stage any goal of the same area reuses the path,
    // and the engine it holds.
    {
        PathBot walker(world, Vec3(100.0f, 0.0f, 10.0f));
        BotMain& bot = *walker.bot;
        ASSERT_TRUE(bot.initPathfinding(Vec3(180.0f, 0.0f, 10.0f), 0, 1.0f));
        bool searching = false;
        // A time budget of 0.0 leaves the search unfinished, so the bot still holds its engine
        // when the second goal arrives.
        ASSERT_TRUE(bot.updatePathfinding(0.0, searching, nullptr));
        ASSERT_TRUE(searching);
        const int engine = bot.getAStarId();
        ASSERT_GE(engine, 0);
        ASSERT_TRUE(bot.initPathfinding(Vec3(182.0f, 0.0f, 12.0f), 0, 3.0f));
        // The same id shows that the running search is kept, while the goal and its radius are
        // replaced by the new ones.
        EXPECT_EQ(bot.getAStarId(), engine);
        EXPECT_EQ(bot.getActivePath()->m_goalRadius, 3.0f);
        EXPECT_EQ(xyz(bot.getActivePath()->m_goal), xyz(MapPos{182, 0, 12}));
        EXPECT_GT(walker.search(1e-4, 10), -1);
    }
    // A complete path: reused only when its first position is near and in
    // sight.
    struct Case {
        const char* name;
        // Distance is measured from the bot to the first position of the path: z 18 - 10 = 8 is
        // still near, 19 - 10 = 9 isn't. In the last case 163 - 158 = 5 would be near enough, but
        // the wall blocks the view.
        Vec3 start, goal, botAt;
        bool reused;
    };
    const Case cases[] = {
        {"at the start", {100.0f, 0.0f, 10.0f}, {104.0f, 0.0f, 10.0f}, {100.0f, 0.0f, 10.0f}, true},
        {"8 units away", {100.0f, 0.0f, 10.0f}, {104.0f, 0.0f, 10.0f}, {100.0f, 0.0f, 18.0f}, true},
        {"9 units away", {100.0f, 0.0f, 10.0f}, {104.0f, 0.0f, 10.0f}, {100.0f, 0.0f, 19.0f}, false},
        {"behind the wall", {158.0f, 0.0f, 30.0f}, {150.0f, 0.0f, 30.0f}, {163.0f, 0.0f, 30.0f}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PathBot walker(world, c.start);
        BotMain& bot = *walker.bot;
        ASSERT_TRUE(bot.initPathfinding(c.goal, 1, 1.0f));
        ASSERT_GT(walker.search(), 0);
        const int length = bot.getLocalPathLength();
        walker.body.moveTo(c.botAt);
        ASSERT_TRUE(bot.initPathfinding(c.goal, 1, 1.0f));
        // A reused path stays complete with its full length. Otherwise planning starts over, with
        // just the new start in the queue.
        EXPECT_EQ(bot.getActivePath()->m_state, c.reused ? Path::Complete : Path::Strategic);
        EXPECT_EQ(bot.getLocalPathLength(), c.reused ? length : 1);
    }
}

// With no path the indices are -1, coordinates come back as a default position even for an index
// out of range, and the flags preset to true must be cleared, so a caller can't mistake an old
// value for an arrival or a running search.
TEST_F(BotPathTest, AnEmptyPathAnswersAsNoPath)
{
    PathBot walker(world, Vec3(20.0f, 0.0f, 20.0f));
    BotMain& bot = *walker.bot;
    EXPECT_EQ(bot.getLocalPathPosition(), -1);
    EXPECT_EQ(bot.getStrategicPathPosition(), -1);
    EXPECT_EQ(bot.getLocalPathLength(), 0);
    EXPECT_EQ(xyz(bot.getLocalPathCoord(0)), xyz(MapPos{}));
    EXPECT_EQ(xyz(bot.getStrategicPathCoord(-1)), xyz(MapPos{}));
    bool reachedEnd = true;
    MapPos pos{7, 7, 7};
    EXPECT_FALSE(bot.getNewIntermediatePathPos(reachedEnd, pos));
    EXPECT_FALSE(reachedEnd);
    EXPECT_FALSE(bot.reachedEndOfPath());
    bool searching = true;
    EXPECT_FALSE(bot.updatePathfinding(1e-4, searching, nullptr));
    EXPECT_FALSE(searching);
    bool done = false;
    Pos2 heading;
    bool first = false;
    EXPECT_EQ(xyz(bot.getFirstHeading(Vec3(1.0f, 2.0f, 3.0f), done)), xyz(MapPos{}));
    EXPECT_EQ(xyz(bot.getSecondHeading(Vec3(), Pos2(4.0f, 5.0f), heading, first, done)), xyz(MapPos{}));

    // Started, then its queue emptied under it.
    ASSERT_TRUE(bot.initPathfinding(Vec3(40.0f, 0.0f, 40.0f), 0, 1.0f));
    // The path still counts as started, so its state alone doesn't show that there is nothing to
    // hand out; the request has to notice the empty queue itself.
    bot.getActivePath()->m_localPath.clear();
    EXPECT_FALSE(bot.getNewIntermediatePathPos(reachedEnd, pos));
    EXPECT_EQ(bot.getLocalPathPosition(), -1);

    // Without the bot's record nothing changes.
    PathBot bare(world, Vec3(20.0f, 0.0f, 20.0f), kSoldier, false);
    ASSERT_TRUE(bare.bot->initPathfinding(Vec3(40.0f, 0.0f, 40.0f), 0, 1.0f));
    EXPECT_FALSE(bare.bot->updatePath());
    EXPECT_EQ(bare.bot->getLocalPathLength(), 1);
}

// A start inside the wall isn't refused outright; the path's first position is moved to a free one
// if a source for it exists. Both blocks therefore fail once without that source, then supply it
// and succeed.
TEST_F(BotPathTest, AStartInTheWallMovesOntoTheMapOrFails)
{
    // Above the water: the mobile view's last valid position, or none.
    {
        PathBot walker(world, Vec3(160.5f, 5.0f, 30.0f));
        BotMain& bot = *walker.bot;
        EXPECT_FALSE(bot.initPathfinding(Vec3(150.0f, 0.0f, 30.0f), 0, 1.0f));
        walker.body.mobile->valid = Vec3(157.0f, 5.0f, 31.0f);
        walker.body.mobile->hasValid = true;
        ASSERT_TRUE(bot.initPathfinding(Vec3(150.0f, 0.0f, 30.0f), 0, 1.0f));
        EXPECT_EQ(xyz(bot.getLocalPathCoord(0)), xyz(MapPos{157, 5, 31}));
    }
    // A soldier on the water surface: the free cell on the way from the
    // waypoint's goal; without a goal point the start stays where it is.
    {
        PathBot walker(world, Vec3(160.5f, 0.0f, 30.0f));
        BotMain& bot = *walker.bot;
        EXPECT_FALSE(bot.initPathfinding(Vec3(150.0f, 0.0f, 30.0f), 0, 1.0f));
        bot.setWaypoints(new WPEmpty(Vec3(150.0f, 0.0f, 30.0f)));
        ASSERT_TRUE(bot.initPathfinding(Vec3(150.0f, 0.0f, 30.0f), 0, 1.0f));
        const MapPos start = bot.getLocalPathCoord(0);
        // The line from (150, 30) toward the bot at (160.5, 30) keeps z at 30 and meets the wall
        // at x 160, so the free cell found must lie short of that.
        EXPECT_TRUE(map.pf.isValidPosition(0, start));
        EXPECT_LT(start.x, 160);
        EXPECT_EQ(start.z, 30);
    }
}

TEST_F(BotPathTest, TheBotFollowsThePositionsItSees)
{
    PathBot walker(world, Vec3(100.0f, 0.0f, 10.0f));
    BotMain& bot = *walker.bot;
    ASSERT_TRUE(bot.initPathfinding(Vec3(130.0f, 0.0f, 10.0f), 0, 1.0f));
    ASSERT_GT(walker.search(), 0);
    // More than five positions are needed so that index 4, the farthest one looked at, isn't
    // already the end of the path.
    ASSERT_GT(bot.getLocalPathLength(), 5);
    bool reachedEnd = true;
    MapPos pos;
    ASSERT_TRUE(bot.getNewIntermediatePathPos(reachedEnd, pos));
    EXPECT_FALSE(reachedEnd);
    // On open ground the farthest of the five smoothing positions.
    EXPECT_EQ(bot.getLocalPathPosition(), 4);
    EXPECT_EQ(xyz(pos), xyz(bot.getLocalPathCoord(4)));
    EXPECT_FALSE(bot.getNewPathFlag());

    // Put on the target: the front is passed and stepped off, one a frame.
    const int length = bot.getLocalPathLength();
    walker.body.moveTo(Vec3(static_cast<float>(pos.x), 0.0f, static_cast<float>(pos.z)));
    EXPECT_TRUE(bot.updatePath());
    EXPECT_EQ(bot.getLocalPathLength(), length - 1);
    // Indices count from the front, so removing one position turns index 4 into 3 while the target
    // stays the same cell.
    EXPECT_EQ(bot.getLocalPathPosition(), 3);
    // Just under the bot's radius of 0.5.
    EXPECT_FLOAT_EQ(bot.getMaxPathPosRemovalDistance(), 0.495f);
}

// A request has three outcomes here: reachedEnd true is normal, reachedEnd false means stuck, and
// a false return means the path is given up. Lingering is tolerated for 150 requests and shows as
// stuck from the 151st; seeing no position shows at once. Both give up at request 401, when the
// recent count has passed 400. Below full detail, blindness isn't held against the bot.
TEST_F(BotPathTest, ABotThatLingersOrSeesNothingIsStuckAndThenGivesUp)
{
    struct Case {
        const char* name;
        Vec3 at;
        Vec3 speed, rotation;
        BotLodLevel lod;
        int stuckFrom; // 0: never
        int lostAt;    // 0: never within 450 requests
    };
    const Case cases[] = {
        {"lingering at the goal", {104.0f, 0.0f, 10.0f}, {}, {}, BLLFull, 151, 401},
        {"standing still away from the goal", {101.0f, 0.0f, 10.0f}, {}, {}, BLLFull, 0, 0},
        {"turning on the spot", {104.0f, 0.0f, 10.0f}, {2.0f, 0.0f, 0.0f}, {0.0f, 0.2f, 0.0f}, BLLFull, 0, 0},
        {"turning the other way", {104.0f, 0.0f, 10.0f}, {2.0f, 0.0f, 0.0f}, {0.0f, -0.2f, 0.0f}, BLLFull, 151, 401},
        {"blind behind the wall", {170.0f, 0.0f, 10.0f}, {}, {}, BLLFull, 1, 401},
        {"blind below full detail", {170.0f, 0.0f, 10.0f}, {}, {}, BLLMedium, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PathBot walker(world, Vec3(100.0f, 0.0f, 10.0f));
        BotMain& bot = *walker.bot;
        ASSERT_TRUE(bot.initPathfinding(Vec3(104.0f, 0.0f, 10.0f), 0, 0.0f));
        ASSERT_GT(walker.search(), 0);
        // Walk to the end of the path.
        bool reachedEnd = false;
        MapPos pos;
        for (int i = 0; i < 20 && !reachedEnd; ++i)
            ASSERT_TRUE(walker.step(reachedEnd, pos));
        ASSERT_TRUE(reachedEnd);
        // Walking here made requests of its own; clearing the counts makes request numbers and
        // m_recentCount start together, so both read 401 when the path is lost.
        bot.getObstruction() = {};
        walker.body.moveTo(c.at);
        walker.body.mobile->speed = c.speed;
        walker.body.mobile->rotation = c.rotation;
        bot.setLodLevel(c.lod);
        int stuckFrom = 0;
        int lostAt = 0;
        for (int request = 1; request <= 450 && !lostAt; ++request) {
            if (!bot.getNewIntermediatePathPos(reachedEnd, pos))
                lostAt = request;
            else if (!reachedEnd && !stuckFrom)
                stuckFrom = request;
        }
        EXPECT_EQ(stuckFrom, c.stuckFrom);
        EXPECT_EQ(lostAt, c.lostAt);
        if (c.lostAt) {
            EXPECT_EQ(bot.getActivePath()->m_state, Path::None);
            EXPECT_EQ(bot.getObstruction().m_recentCount, 401u);
        }
    }
}

TEST_F(BotPathTest, SearchesWaitForAFreeEngineAndGiveItBack)
{
    // With a single engine, whichever bot searches first blocks the other until it lets go.
    map.pf.setNAStarResources(1);
    PathBot first(world, Vec3(100.0f, 0.0f, 10.0f));
    PathBot second(world, Vec3(100.0f, 0.0f, 20.0f));
    ASSERT_TRUE(first.bot->initPathfinding(Vec3(180.0f, 0.0f, 10.0f), 0, 1.0f));
    ASSERT_TRUE(second.bot->initPathfinding(Vec3(180.0f, 0.0f, 20.0f), 0, 1.0f));
    bool searching = false;
    bool waiting = false;
    ASSERT_TRUE(first.bot->updatePathfinding(0.0, searching, &waiting));
    ASSERT_TRUE(searching);
    EXPECT_FALSE(waiting);
    ASSERT_TRUE(second.bot->updatePathfinding(0.0, searching, &waiting));
    // The second bot keeps its strategic state and holds no engine, so it can ask again with the
    // same call once one is free.
    EXPECT_TRUE(waiting);
    EXPECT_FALSE(searching);
    EXPECT_EQ(second.bot->getAStarId(), -1);
    EXPECT_EQ(second.bot->getActivePath()->m_state, Path::Strategic);

    // Switching caches gives the engine back.
    first.bot->setActiveCache(1);
    EXPECT_EQ(first.bot->getAStarId(), -1);
    // The same call that had to wait now gets the engine, which proves that it really went back to
    // the path finder and wasn't just forgotten by the first bot.
    ASSERT_TRUE(second.bot->updatePathfinding(0.0, searching, &waiting));
    EXPECT_FALSE(waiting);
    EXPECT_GE(second.bot->getAStarId(), 0);
    // Resetting does too.
    second.bot->reset();
    EXPECT_EQ(second.bot->getAStarId(), -1);
    EXPECT_EQ(second.bot->getActivePath()->m_state, Path::None);
}

// Follows the straight line from (100, 10) toward (180, 10) without a search. The wall begins at x
// 160, so 159 is the last free cell, and it is queued behind the start, giving length 2.
TEST_F(BotPathTest, TheGoalTraceAppendsTheLastFreeCell)
{
    PathBot walker(world, Vec3(100.0f, 0.0f, 10.0f));
    BotMain& bot = *walker.bot;
    ASSERT_TRUE(bot.initPathfinding(Vec3(180.0f, 0.0f, 10.0f), 0, 1.0f));
    bot.traceGoalPoint();
    ASSERT_EQ(bot.getLocalPathLength(), 2);
    EXPECT_EQ(xyz(bot.getLocalPathCoord(1)), xyz(MapPos{159, 0, 10}));
}

} // namespace
} // namespace bottest
