/*
 * Checks the pieces around the path search: the height levels, wall lines and raw files of a
 * second layer map, the projection, clipping and crossing of map rectangles, and the module's
 * entry and tool functions. Each test builds its own objects. Tests that save or load first open a
 * file scope, and the tool test also sets the grid, because both are global state that the scopes
 * put back at the end.
 */
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "PathFixtures.h"
#include "game/ai/AIPathFinding/MapPlane.h"
#include "game/ai/AIPathFinding/PathFindingModule.h"
#include "game/ai/AIPathFinding/SecondLayerMap.h"

namespace {

using namespace vorn::qz::ai;

TEST(SecondLayerMapTest, LevelsFollowTheThresholds)
{
    SecondLayerMap layer("bridge", nullptr, 1.0f, 2.0f, 3.0f, 7, 7);
    EXPECT_EQ(layer.getName(), "bridgeSecondLevel");
    EXPECT_EQ(layer.map().getName(), "bridgeSecondLevel");
    EXPECT_EQ(layer.map().getDepth(), 2u);
    struct Case {
        float height;
        int level;
    } cases[] = {{0.5f, 50}, {1.0f, 100}, {1.5f, 100}, {2.0f, 150}, {3.0f, 200}, {9.0f, 200}};
    // A height equal to a threshold counts as having reached it: 1.0 gives 100, not 50. Past the
    // last threshold the level stays at 200.
    for (const Case& c : cases)
        EXPECT_EQ(layer.level(c.height, false), c.level) << c.height;
    EXPECT_EQ(layer.level(9.0f, true), 0);
}

TEST(SecondLayerMapTest, WallLinesMarkTheBuffer)
{
    SecondLayerMap::MapBuffer buffer(8, 8);
    SecondLayerMap::renderLine(0, 0, 4, 2, &buffer);
    EXPECT_TRUE(buffer.isSet(2, 1));
    EXPECT_FALSE(buffer.isSet(2, 0));
    SecondLayerMap::renderLine(6, 6, 12, 6, &buffer); // clipped at the edge
    EXPECT_TRUE(buffer.isSet(7, 6));
}

TEST(SecondLayerMapTest, LoadsItsCellMapFile)
{
    pathtest::FileScope files;
    SecondLayerMap saved("deck", nullptr, 1, 2, 3, 7, 7);
    saved.map().unPack(MapPos{}, MapPos{});
    saved.map().setPixel(MapPos{9, 0, 9}, 3);
    ASSERT_TRUE(saved.saveRawFile(""));
    SecondLayerMap layer("deck", nullptr, 1, 2, 3, 7, 7);
    ASSERT_TRUE(layer.loadRawFile(""));
    EXPECT_EQ(layer.map().getPixel(MapPos{9, 0, 9}), 3u);
    SecondLayerMap other("ship", nullptr, 1, 2, 3, 7, 7);
    EXPECT_FALSE(other.loadRawFile(""));
}

TEST(MapPlaneTest, ProjectsAndClipsToTheRectangle)
{
    MapPlane plane(Vec3(1, 0, 0), Vec3(2, 0, 0), Vec3(0, 0, 3));
    EXPECT_FLOAT_EQ(plane.extentU(), 2.0f);
    EXPECT_FLOAT_EQ(plane.normal().y, -1.0f);
    Vec2 p, d;
    // Relative to the centre (1, 0, 0) the point is (1, 5, 1); the 5 along the normal drops out
    // and leaves (1, 1) on the rectangle.
    plane.projectLine(Vec3(2, 5, 1), Vec3(0, 0, 1), p, d);
    EXPECT_FLOAT_EQ(p.x, 1.0f);
    EXPECT_FLOAT_EQ(p.y, 1.0f);
    EXPECT_FLOAT_EQ(d.y, 1.0f);
    Vec2 a, b;
    // The diagonal leaves the half extents 2 and 3 through the shorter one first, so both ends
    // stop at 2 from the centre.
    plane.getEndpoints(Vec2(0, 0), Vec2(1, 1), a, b);
    EXPECT_FLOAT_EQ(a.x, -2.0f);
    EXPECT_FLOAT_EQ(b.x, 2.0f);
    EXPECT_FLOAT_EQ(b.y, 2.0f);
    float lo = -10, hi = 10;
    MapPlane::shrink(lo, hi, 3, -1);
    EXPECT_FLOAT_EQ(lo, -1.0f);
    EXPECT_FLOAT_EQ(hi, 3.0f);
}

TEST(MapPlaneTest, IntersectionsOfRectangles)
{
    const MapPlane floor(Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(0, 0, 1));
    const MapPlane wall(Vec3(0, 0.5f, 0), Vec3(1, 0, 0), Vec3(0, 1, 0));
    const MapPlane high(Vec3(0, 3, 0), Vec3(1, 0, 0), Vec3(0, 1, 0));
    const MapPlane aside(Vec3(5, 0, 0), Vec3(1, 0, 0), Vec3(0, 0, 1));
    EXPECT_TRUE(floor.intersects(wall));
    EXPECT_FALSE(floor.intersects(high));
    EXPECT_FALSE(floor.intersects(aside));
    Vec3 point, direction;
    floor.getIntersectionEdge(wall, point, direction);
    EXPECT_NEAR(std::fabs(direction.x), 1.0f, 1e-6f);
    EXPECT_NEAR(point.y, 0.0f, 1e-6f);
    EXPECT_NEAR(point.z, 0.0f, 1e-6f);
    // These two rectangles lie in one plane and have no single crossing line; the point is then
    // midway between the centres, (0 + 5) / 2 = 2.5.
    floor.getIntersectionEdge(aside, point, direction);
    EXPECT_FLOAT_EQ(point.x, 2.5f);
    EXPECT_FLOAT_EQ(direction.x, 1.0f);
}

TEST(PathFindingModuleTest, EntriesAnswerTrue)
{
    EXPECT_TRUE(initModule());
    EXPECT_TRUE(closeModule());
}

TEST(PathFindingModuleTest, ObjectMapToolSavesTheCellMapWithoutObjects)
{
    pathtest::GridScope grid(7, 7);
    pathtest::FileScope files;
    ASSERT_TRUE(createObjectMap("", "tool", 1));
    // Seven bits make 128 cells a side, and level 1 halves that to 64, one byte for each pixel.
    EXPECT_EQ(TempDir::get("tool8bit.raw"), std::string(64 * 64, '\0'));
    EXPECT_EQ(TempDir::get("tool.raw").size(), 24u + 8u + 4u * 4u);
}

} // namespace
