#include <cmath>
#include <cstdlib>
#include <memory>

#include <gtest/gtest.h>

#include "PathWorld.h"

namespace bottest {
namespace {

// The demo level's maps as make run builds them; the folder comes from
// training_grounds_paths.py, which builds them first.
class BotTrainingGroundsTest : public ::testing::Test {
protected:
    BotTrainingGroundsTest() : world(1) { world.timer.step = 1e-6; }
    void SetUp() override
    {
        const char* folder = std::getenv("GAMEHOST_TRAINING_MAPS");
        if (!folder)
            GTEST_SKIP() << "run through training_grounds_paths.py";
        map = std::make_unique<MapWorld>("QzTarvish/Levels/training_grounds/", folder, 9, 4);
        ASSERT_TRUE(map->loaded);
    }

    // Steps the walker until he reports the end of his path; false when a
    // step fails or 20000 steps do not get him there.
    static ::testing::AssertionResult walkToTheEnd(PathBot& walker)
    {
        bool reachedEnd = false;
        MapPos pos;
        for (int frames = 1; frames <= 20000 && !reachedEnd; ++frames)
            if (!walker.step(reachedEnd, pos))
                return ::testing::AssertionFailure() << "step failed at frame " << frames;
        return reachedEnd ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << "no end in 20000 frames";
    }

    BotWorld world;
    std::unique_ptr<MapWorld> map;
};

TEST_F(BotTrainingGroundsTest, ASoldierWalksFromTeamOnesSpawnToTheQuarry)
{
    EXPECT_EQ(map->pf.validateMaps(), "");

    PathBot walker(world, Vec3(30.0f, 0.0f, 148.0f));
    BotMain& bot = *walker.bot;
    EXPECT_FALSE(bot.initPathfinding(Vec3(500.0f, 0.0f, 500.0f), 0, 2.0f)); // the sea
    ASSERT_TRUE(bot.initPathfinding(Vec3(100.0f, 0.0f, 180.0f), 0, 2.0f));
    ASSERT_TRUE(walkToTheEnd(walker));
    EXPECT_TRUE(walker.paused);
    const Vec3& at = walker.body.ai.position;
    EXPECT_LE(std::hypot(at.x - 100.0f, at.z - 180.0f), 3.0f);
    EXPECT_EQ(bot.getAStarId(), -1);
}

// From each of the Crossroads' spawn points a soldier walks to the point
// and to the near point of either camp.
TEST_F(BotTrainingGroundsTest, ASoldierWalksFromTheCrossroadsSpawnPointsToThePoints)
{
    const Vec3 starts[] = {{170.0f, 0.0f, 205.0f}, {178.0f, 0.0f, 205.0f}, {150.0f, 0.0f, 115.0f},
                           {142.0f, 0.0f, 115.0f}};
    const Vec3 goals[] = {{146.0f, 0.0f, 152.0f}, {174.0f, 0.0f, 168.0f}, {115.0f, 0.0f, 182.0f},
                          {205.0f, 0.0f, 138.0f}};
    for (const Vec3& start : starts)
        EXPECT_TRUE(map->pf.isValidPosition(0, vorn::mox2::Vec2(start.x, start.z))) << start.x << "," << start.z;
    for (const Vec3& start : starts)
        for (const Vec3& goal : goals) {
            SCOPED_TRACE(testing::Message() << start.x << "," << start.z << " to " << goal.x << "," << goal.z);
            PathBot walker(world, start);
            BotMain& bot = *walker.bot;
            ASSERT_TRUE(bot.initPathfinding(goal, 0, 2.0f));
            ASSERT_TRUE(walkToTheEnd(walker));
            const Vec3& at = walker.body.ai.position;
            EXPECT_LE(std::hypot(at.x - goal.x, at.z - goal.z), 3.0f);
        }
}

// The same walk by a soldier of the game with its own AI object and views.
TEST_F(BotTrainingGroundsTest, ASoldierOfTheGameWalksFromTeamOnesSpawnToTheQuarry)
{
    // A slower budget than the others': what an earlier walk left of the
    // engines' work let the search fit in one frame's budget, so whether it
    // paused hung on the order of the tests.
    world.timer.step = 1e-5;
    SoldierBot walker(world, Vec3(30.0f, 0.0f, 148.0f));
    BotMain& bot = *walker.bot;
    EXPECT_FALSE(bot.initPathfinding(Vec3(500.0f, 0.0f, 500.0f), 0, 2.0f)); // the sea
    ASSERT_TRUE(bot.initPathfinding(Vec3(100.0f, 0.0f, 180.0f), 0, 2.0f));
    MapPos pos;
    ASSERT_TRUE(walker.walk(20000, pos));
    EXPECT_TRUE(walker.paused);
    const Vec3 at = walker.ai->getPosition();
    EXPECT_LE(std::hypot(at.x - 100.0f, at.z - 180.0f), 3.0f);
    EXPECT_EQ(bot.getAStarId(), -1);
}

} // namespace
} // namespace bottest
