/*
 * Checks how a map's levels are created, rebuilt from finer to coarser and carried through files.
 * Positions are in grid units at each level, and a pixel of level n covers 2^n units a side. The
 * tests fill a level, set one pixel and count the result, so a lost pixel shows as well as a
 * surplus one. Where a rebuild must replace old content, the level is filled with ones first.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PathFixtures.h"
#include "game/ai/AIPathFinding/LocalMap.h"

namespace {

using namespace vorn::qz::ai;

// Levels 0..2 need a grid of at least 64 x 2^2 units.
constexpr int kBits = 8;
constexpr int kSize = 1 << kBits;

// Steps by the pixel's side, so each pixel is written once: at level 2 the step is 4 and 64 x 64
// pixels are set.
void fill(CellMap& map, unsigned value)
{
    map.unPack(MapPos{}, MapPos{});
    const int step = 1 << map.getLevel();
    for (int z = 0; z < kSize; z += step)
        for (int x = 0; x < kSize; x += step)
            map.setPixel(MapPos{x, 0, z}, value);
}

int countSet(const CellMap& map) { return pathtest::countSet(map, kSize); }

TEST(LocalMapTest, LevelsExistFromTheMinimumAndAreNamedAfterTheMap)
{
    pathtest::GridScope grid(kBits, kBits);
    // The map takes 9 bits of its own on an 8-bit grid: the widths below follow the map's 512
    // units, 256 pixels at level 1 and 64 at level 3.
    LocalMap map("Tank", nullptr, false, 0.5f, 30.0f, 1, 3, kBits + 1, kBits + 1);
    EXPECT_EQ(map.getLevelMap(0), nullptr);
    EXPECT_EQ(map.getLevelMap(4), nullptr);
    EXPECT_EQ(map.getLevelMap(-1), nullptr);
    for (int i = 1; i <= 3; ++i) {
        const CellMap* level = map.getLevelMap(i);
        ASSERT_NE(level, nullptr) << i;
        EXPECT_EQ(level->getName(), "TankLevel" + std::to_string(i) + "Map");
        EXPECT_EQ(level->getLevel(), i);
        EXPECT_EQ(level->getDepth(), 0u);
        // Tiles of 64 x 64 pixels whatever the level.
        EXPECT_EQ(level->getTileWords(), 64 * 64 / 32);
        EXPECT_EQ(level->imageWidth(), (kSize * 2) >> i);
    }
    EXPECT_EQ(map.getMinLevelMap(), map.getLevelMap(1));
    EXPECT_EQ(map.getMinLevelPixelSize(), 2);
    EXPECT_EQ(LocalMap::getLevelPixelSize(3), 8);
    EXPECT_FALSE(map.isBusy());
    EXPECT_EQ(map.getFlags(), 7u);
    EXPECT_EQ(countSet(*map.getLevelMap(2)), 0) << "levels start clear";
}

TEST(LocalMapTest, OneBlockedChildPixelLiftsItsParent)
{
    pathtest::GridScope grid(kBits, kBits);
    // Each of the four level-0 pixels under level-1 pixel (4, 6), alone.
    const MapPos children[] = {{4, 0, 6}, {5, 0, 6}, {4, 0, 7}, {5, 0, 7}};
    for (const MapPos& child : children) {
        // A new map for each child, so no earlier child can be what set the parent.
        LocalMap map("M", nullptr, false, 0, 30, 0, 2, kBits, kBits);
        fill(*map.getLevelMap(0), 0);
        map.getLevelMap(0)->setPixel(child, 1);
        fill(*map.getLevelMap(1), 1); // rebuilt, not merged
        // Level 2 is built from level 1, so the order matters: the other way round it would take
        // up the ones level 1 was filled with.
        ASSERT_TRUE(map.createLODAIMap(1));
        ASSERT_TRUE(map.createLODAIMap(2));
        EXPECT_EQ(map.getLevelMap(1)->getPixel(MapPos{4, 0, 6}), 1u) << child.x << "," << child.z;
        EXPECT_EQ(countSet(*map.getLevelMap(1)), 1);
        // Level-1 pixel (4, 6) lies in the level-2 pixel covering 4..7 on both axes, which starts
        // at (4, 4).
        EXPECT_EQ(map.getLevelMap(2)->getPixel(MapPos{4, 0, 4}), 1u);
        EXPECT_EQ(countSet(*map.getLevelMap(2)), 1);
    }
    LocalMap coarse("M", nullptr, false, 0, 30, 1, 2, kBits, kBits);
    EXPECT_FALSE(coarse.createLODAIMap(1)) << "no level 0 to build from";
    EXPECT_TRUE(coarse.createLODAIMap(2));
    EXPECT_FALSE(coarse.createLODAIMap(3));
}

class LocalMapFileTest : public ::testing::Test {
protected:
    pathtest::GridScope grid{kBits, kBits};
    pathtest::FileScope files;
};

TEST_F(LocalMapFileTest, LevelFilesRoundTripFromTheMinimumLevel)
{
    LocalMap saved("Jeep", nullptr, false, 0, 30, 1, 2, kBits, kBits);
    fill(*saved.getLevelMap(1), 0);
    saved.getLevelMap(1)->setPixel(MapPos{10, 0, 12}, 1);
    fill(*saved.getLevelMap(2), 1);
    ASSERT_TRUE(saved.saveRawFile(""));
    ASSERT_TRUE(saved.save8BitRawFile(""));

    LocalMap raw("Jeep", nullptr, false, 0, 30, 1, 2, kBits, kBits);
    ASSERT_TRUE(raw.loadRawFile(""));
    LocalMap image("Jeep", nullptr, false, 0, 30, 1, 2, kBits, kBits);
    ASSERT_TRUE(image.load8BitRawFile(""));
    for (const LocalMap* map : {&raw, &image}) {
        EXPECT_EQ(map->getLevelMap(1)->getPixel(MapPos{10, 0, 12}), 1u);
        EXPECT_EQ(countSet(*map->getLevelMap(1)), 1);
        EXPECT_EQ(countSet(*map->getLevelMap(2)), (kSize / 4) * (kSize / 4));
    }

    // A level whose file is missing stops the walk.
    LocalMap wider("Jeep", nullptr, false, 0, 30, 0, 2, kBits, kBits);
    // Level 0 was not saved and the walk starts there, so the files of levels 1 and 2 do not help.
    EXPECT_FALSE(wider.loadRawFile(""));
    EXPECT_FALSE(wider.load8BitRawFile(""));
}

TEST_F(LocalMapFileTest, EditedLevelZeroImageRebuildsTheCoarserLevels)
{
    LocalMap edited("Boat", nullptr, true, 0, 30, 0, 2, kBits, kBits);
    fill(*edited.getLevelMap(0), 0);
    edited.getLevelMap(0)->setPixel(MapPos{9, 0, 3}, 1);
    // Only level 0 goes to disk, so what levels 1 and 2 hold below comes from the rebuild.
    ASSERT_TRUE(edited.getLevelMap(0)->save8BitRawFile(""));

    LocalMap map("Boat", nullptr, true, 0, 30, 0, 2, kBits, kBits);
    fill(*map.getLevelMap(2), 1);
    ASSERT_TRUE(map.loadEdited8BitRawFiles(""));
    EXPECT_EQ(map.getLevelMap(0)->getPixel(MapPos{9, 0, 3}), 1u);
    // Rounded down to the pixel's corner, (9, 3) falls in (8, 2) at level 1 and in (8, 0) at level
    // 2.
    EXPECT_EQ(map.getLevelMap(1)->getPixel(MapPos{8, 0, 2}), 1u);
    EXPECT_EQ(countSet(*map.getLevelMap(1)), 1);
    EXPECT_EQ(map.getLevelMap(2)->getPixel(MapPos{8, 0, 0}), 1u);
    EXPECT_EQ(countSet(*map.getLevelMap(2)), 1);

    LocalMap noImage("Other", nullptr, true, 0, 30, 0, 2, kBits, kBits);
    EXPECT_FALSE(noImage.loadEdited8BitRawFiles(""));
    // The image exists, but a map starting at level 1 has no level 0 to load it into.
    LocalMap noLevelZero("Boat", nullptr, true, 0, 30, 1, 2, kBits, kBits);
    EXPECT_FALSE(noLevelZero.loadEdited8BitRawFiles(""));
}

} // namespace
