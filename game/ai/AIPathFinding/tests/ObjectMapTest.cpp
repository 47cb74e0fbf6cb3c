/*
 * Checks how an object's image is sized from its mesh, drawn as outlines cut at given heights, and
 * written to and read from files. The image is a flat grid of width x depth cells into which all
 * the cuts are drawn. The two ways of failing differ: a refused mesh leaves the map empty, while a
 * refused file leaves the size and cells it had.
 */
#include <cstdint>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "PathFixtures.h"
#include "engine/GeomCollision/SimpleCollisionMesh.h"
#include "engine/world/tests/BoxGeometry.h"
#include "game/ai/AIPathFinding/ObjectMap.h"

namespace {

using pathtest::le32;
using namespace vorn;
using namespace vorn::qz::ai;

class ObjectMapTest : public ::testing::Test {
protected:
    pathtest::GridScope grid{8, 8};
    pathtest::FileScope files;
};

TEST_F(ObjectMapTest, SizesComeFromTheBoundingBox)
{
    auto* mesh = new mox2::geom::SimpleCollisionMesh();
    mesh->beginCreation();
    mesh->addVertex(Vec3(1.0f, 0.0f, -2.0f));
    mesh->addVertex(Vec3(4.2f, 2.0f, 3.9f));
    mesh->addVertex(Vec3(2.0f, 1.0f, 0.0f));
    mesh->addFace(0, 1, 2, 1);
    mesh->endCreation();
    ObjectMap map("o");
    ASSERT_TRUE(map.initMap(mesh));
    // Each side is the whole part of the extent plus one: 3.2 gives 4, 2 gives 3 and 5.9 gives 6.
    EXPECT_EQ(map.getWidth(), 4);
    EXPECT_EQ(map.getHeight(), 3);
    EXPECT_EQ(map.getDepth(), 6);
    EXPECT_FLOAT_EQ(map.getMinimum().z, -2.0f);
    mesh->release();

    auto* empty = new mox2::geom::SimpleCollisionMesh();
    empty->beginCreation();
    empty->endCreation();
    EXPECT_FALSE(map.initMap(empty));
    EXPECT_EQ(map.getWidth(), 0);
    EXPECT_FALSE(map.hasImage());
    empty->release();

    // A file's vertices far apart, or not finite (a first vertex the box
    // starts from), size no image: no side overflows an int and nothing of
    // the box's size is allocated.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // At 1e8 each side still fits an int but the number of cells does not. A NaN compares false
    // with every number, so a check for too large a side would not catch it by itself.
    for (const Vec3& far : {Vec3(1e30f, 0.0f, 1.0f), Vec3(1.0f, 0.0f, 3.4e38f), Vec3(1e8f, 1e8f, 1e8f),
                            Vec3(nan, 0.0f, 0.0f)}) {
        SCOPED_TRACE(far.x);
        auto* wide = new mox2::geom::SimpleCollisionMesh();
        wide->beginCreation();
        wide->addVertex(far);
        wide->addVertex(Vec3(-1.0f, 0.0f, -1.0f));
        wide->addVertex(Vec3(0.0f, 1.0f, 0.0f));
        wide->addFace(0, 1, 2, 1);
        wide->endCreation();
        EXPECT_FALSE(map.initMap(wide));
        EXPECT_EQ(map.getWidth(), 0);
        EXPECT_EQ(map.getDepth(), 0);
        EXPECT_FALSE(map.hasImage());
        wide->release();
    }
}

TEST_F(ObjectMapTest, CutsDrawTheOutlineAtEachHeight)
{
    worldtest::BoxGeometry box(1.0f);
    ObjectMap map("o");
    const float heights[] = {0.5f};
    map.createAndRender(&box, heights, 1);
    ASSERT_EQ(map.getWidth(), 3);
    ASSERT_EQ(map.getDepth(), 3);
    // The cut meets only the walls: the ring of eight cells is drawn and the middle one stays 0.
    for (int z = 0; z < 3; ++z)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(map.cell(x, z), x == 1 && z == 1 ? 0 : ObjectMap::kOutline) << x << "," << z;

    ObjectMap above("p");
    // A cut above the box meets nothing, yet the image is there and all zero.
    const float high[] = {5.0f};
    above.createAndRender(&box, high, 1);
    for (unsigned char c : above.image())
        EXPECT_EQ(c, 0);
}

TEST_F(ObjectMapTest, FilesRoundTripAndPadToAPowerOfTwo)
{
    worldtest::BoxGeometry box(2.0f);
    ObjectMap map("o");
    const float heights[] = {0.5f, 1.5f};
    map.createAndRender(&box, heights, 2);
    ASSERT_TRUE(map.saveRawFile(""));
    ObjectMap loaded("o");
    ASSERT_TRUE(loaded.loadRawFile(""));
    EXPECT_EQ(loaded.getWidth(), map.getWidth());
    EXPECT_EQ(loaded.getHeight(), map.getHeight());
    EXPECT_EQ(loaded.getDepth(), map.getDepth());
    EXPECT_FLOAT_EQ(loaded.getScaledMinimum().x, -2.0f);
    EXPECT_EQ(loaded.image(), map.image());

    ObjectMap five("f");
    five.loadRawFile(""); // nothing there yet
    // Three sizes, twelve bytes for the minimum, then width x depth cells: 5 x 3 = 15, the height
    // not counting.
    TempDir::put("f.raw", le32(5) + le32(1) + le32(3) + std::string(12, '\0') + std::string(15, '\x07'));
    ASSERT_TRUE(five.loadRawFile(""));
    const std::string other = "g";
    ASSERT_TRUE(five.save8BitPow2RawFile("", &other));
    const std::string pow2 = TempDir::get("g8bitpow2.raw");
    // The longer side, 5, goes up to 8 and both sides take it; 3 alone would stop at 4.
    ASSERT_EQ(pow2.size(), 64u);
    for (int z = 0; z < 8; ++z)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(pow2[z * 8 + x], x < 5 && z < 3 ? '\x07' : '\0') << x << "," << z;

    ASSERT_TRUE(five.save8BitRawFile(""));
    EXPECT_EQ(TempDir::get("f8bit.raw"), std::string(15, '\x07'));
    TempDir::put("f8bit.raw", std::string(15, '\x01'));
    // This file is bare cells without a header, so it must match the size the map already has: 15
    // bytes load, 14 do not.
    ASSERT_TRUE(five.load8BitRawFile(""));
    EXPECT_EQ(five.cell(4, 2), 1);
    TempDir::put("f8bit.raw", std::string(14, '\x02'));
    EXPECT_FALSE(five.load8BitRawFile(""));
    EXPECT_EQ(five.cell(4, 2), 1);
    // A map that was not sized yet has nothing to measure such a file against.
    ObjectMap none("f");
    EXPECT_FALSE(none.load8BitRawFile(""));
}

TEST_F(ObjectMapTest, RefusesSizesTheFileCannotHold)
{
    const std::string floats(12, '\0');
    // As signed numbers the first width is -1 and the second case's depth is negative. 257 is one
    // past the 256-unit grid, although the file holds all its cells. The last two are cut short:
    // 15 of 16 cells, and a header that ends before the depth.
    const std::string cases[] = {
        le32(0xFFFFFFFFu) + le32(1) + le32(3) + floats + std::string(64, '\0'),
        le32(3) + le32(1) + le32(0x80000000u) + floats,
        le32(257) + le32(1) + le32(1) + floats + std::string(257, '\0'),
        le32(4) + le32(1) + le32(4) + floats + std::string(15, '\0'),
        le32(4) + le32(1),
    };
    for (const std::string& file : cases) {
        ObjectMap map("o");
        TempDir::put("o.raw", le32(2) + le32(1) + le32(1) + floats + "ab");
        // A good 2 x 1 image goes in first, so that the checks after the refusal have something to
        // find unchanged.
        ASSERT_TRUE(map.loadRawFile(""));
        TempDir::put("o.raw", file);
        EXPECT_FALSE(map.loadRawFile(""));
        EXPECT_EQ(map.getWidth(), 2);
        EXPECT_EQ(map.cell(1, 0), 'b');
    }
}

} // namespace
