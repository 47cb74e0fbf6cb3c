#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/ai/AIPathFinding/AStar.h"
#include "game/ai/AIPathFinding/AStarStrategicSearch.h"
#include "game/ai/AIPathFinding/tests/SearchFixtures.h"
#include "io/files/File.h"
#include "io/streams/Streams.h"

namespace {

using namespace vorn;
using namespace vorn::qz::ai;
using pathtest::FileScope;
using pathtest::Pyramid;

// Five areas in block (0, 0) between walls at x = 20, 36, 48 and 55: 20,
// 15, 11, 6 and 8 cells wide; the 6-wide one is the fifth largest.
void fiveAreas(Pyramid& p)
{
    for (int x : {20, 36, 48, 55})
        p.fill(x, 0, x + 1, 64);
    p.build();
}

TEST(StrategicMap, AreaOfAPosition)
{
    Pyramid p;
    fiveAreas(p);
    p.fill(64, 64, 128, 128); // block (1, 1) has no free cell
    p.build();
    StrategicMap& s = p.makeStrategic();
    s.update(MapPos{}, MapPos{});
    const StrategicMap::StrategicCell& five = s.cell(MapPos{0, 0, 0});
    EXPECT_TRUE(five.hasMoreThanFourAreas());
    EXPECT_EQ(five.bytes[12], 0xF0);
    EXPECT_EQ(s.cell(MapPos{64, 0, 64}).bytes[12], 0x00);
    EXPECT_EQ(s.cell(MapPos{64, 0, 64}).northLinks() | s.cell(MapPos{64, 0, 64}).eastLinks(), 0);
    EXPECT_EQ(s.cell(MapPos{64, 0, 0}).northLinks(), 0);
    struct Case {
        int x, z, area;
    } cases[] = {
        {5, 5, 0},     // 20 wide
        {30, 40, 1},   // 15 wide
        {40, 10, 2},   // 11 wide
        {60, 60, 3},   // 8 wide: info pixel 3, the flood reaches area 3's point
        {50, 30, -1},  // the fifth area: pixel 3, area 3's point out of reach
        {20, 30, -1},  // a wall
        {100, 20, 0},  // block (1, 0): one area
        {100, 100, -1}, // no free cell
        {-1, 0, -1},   // off the map
    };
    for (const Case& c : cases)
        EXPECT_EQ(s.getStrategicCellInfoNo(MapPos{c.x, 0, c.z}), c.area) << c.x << " " << c.z;
    // The search form agrees on every free position of the map.
    for (const Case& c : cases)
        if (c.area >= 0 || c.x == 50 || c.x == -1) {
            EXPECT_EQ(s.getStrategicCellInfoNoSearch(MapPos{c.x, 0, c.z}), c.area) << c.x << " " << c.z;
        }
    // The representative point of each kept area lies in that area.
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(s.getStrategicCellInfoNo(s.getPosition(MapPos{}, k)), k);
    EXPECT_EQ(s.getPosition(MapPos{70, 0, 5}, 2).y, 2);
}

TEST(StrategicMap, TheRepresentativePointIsTheMostOpenCellNearestTheBlocksMiddle)
{
    Pyramid p;
    // Block (1, 0): its middle walled; a free square about a cell comes
    // nearest the middle 10 cells to its +x.
    p.fill(86, 20, 104, 42);
    // Block (0, 1): one blocked cell beside the middle spoils the middle's coarse squares.
    p.fill(33, 97, 34, 98);
    p.build();
    StrategicMap& s = p.makeStrategic();
    s.update(MapPos{}, MapPos{});
    // A free block's point is its middle, which a block turned half round
    // about the map's middle has too, one cell over.
    for (MapPos corner : {MapPos{0, 0, 0}, MapPos{192, 0, 192}, MapPos{128, 0, 64}}) {
        const MapPos q = s.getPosition(corner, 0);
        EXPECT_EQ(q.x, corner.x + 32);
        EXPECT_EQ(q.z, corner.z + 32);
    }
    const MapPos walled = s.getPosition(MapPos{64, 0, 0}, 0);
    EXPECT_EQ(walled.x, 106);
    EXPECT_EQ(walled.z, 32);
    const MapPos spoilt = s.getPosition(MapPos{0, 0, 64}, 0);
    EXPECT_LE((spoilt.x - 32) * (spoilt.x - 32) + (spoilt.z - 96) * (spoilt.z - 96), 2);
    EXPECT_FALSE(spoilt.x == 32 && spoilt.z == 96);
    for (int z = spoilt.z - 2; z < spoilt.z + 2; ++z)
        for (int x = spoilt.x - 2; x < spoilt.x + 2; ++x)
            EXPECT_FALSE(x == 33 && z == 97) << "a free 4-cell square about the point";
}

TEST(StrategicMap, RadiusWalkFollowsLinksAndClearsItsMarks)
{
    Pyramid p;
    StrategicMap& s = p.makeStrategic();
    s.update(MapPos{}, MapPos{});
    std::vector<MapPos> out;
    s.getStrategicPositionWithInRadius(MapPos{10, 0, 10}, out, 0.0f);
    EXPECT_TRUE(out.empty());
    s.getStrategicPositionWithInRadius(MapPos{10, 0, 10}, out, 100.0f);
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.front().x, s.getPosition(MapPos{}, 0).x);
    for (const MapPos& q : out) {
        const MapPos own = s.getPosition(q, 0);
        EXPECT_EQ(q.x, own.x);
        EXPECT_EQ(q.z, own.z);
        // The walk goes on only from points within the radius: nothing
        // lies more than one block beyond the points near enough.
        EXPECT_LT(q.x + q.z, 3 * 64 + 64);
    }
    for (int z = 0; z < 256; z += 64)
        for (int x = 0; x < 256; x += 64)
            EXPECT_EQ(s.cell(MapPos{x, 0, z}).bytes[12] & 0x0F, 0) << x << " " << z;
    // A second walk sees the same points.
    std::vector<MapPos> again;
    s.getStrategicPositionWithInRadius(MapPos{10, 0, 10}, again, 100.0f);
    EXPECT_EQ(again.size(), out.size());
}

std::string slurp(const std::string& path)
{
    mox2::io::File file;
    if (!file.open(path, mox2::io::FMOpen, mox2::io::FARead, 0))
        return {};
    std::string data(file.getStream()->getSize(), '\0');
    file.getStream()->read(data.data(), static_cast<unsigned>(data.size()));
    return data;
}

void spill(const std::string& path, const std::string& data)
{
    mox2::io::File file;
    ASSERT_TRUE(file.open(path, mox2::io::FMCreate, mox2::io::FAReadWrite, 0));
    file.getStream()->write(data.data(), static_cast<unsigned>(data.size()));
}

TEST(StrategicMap, FileRoundTripAndRefusals)
{
    FileScope files;
    const std::string dir; // the temporary folder is the working one
    Pyramid p;
    fiveAreas(p);
    StrategicMap& built = p.makeStrategic("Jeep");
    built.update(MapPos{}, MapPos{});
    ASSERT_TRUE(built.save(dir));
    const std::string data = slurp(dir + "Jeep.raw");
    ASSERT_EQ(data.size(), 8u + 16u * 16u);
    EXPECT_EQ(data.substr(0, 8), pathtest::le32(4) + pathtest::le32(4));
    EXPECT_FALSE(slurp(dir + "JeepInfo.raw").empty());

    StrategicMap loaded("Jeep", &p.vehicle, 8, 8);
    ASSERT_TRUE(loaded.load(dir));
    for (int z = 0; z < 256; z += 64)
        for (int x = 0; x < 256; x += 64)
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(loaded.cell(MapPos{x, 0, z}).bytes), 16),
                      data.substr(8 + 16 * static_cast<std::size_t>((z / 64) * 4 + x / 64), 16));
    p.vehicle.setStrategicMap(&loaded);
    EXPECT_EQ(loaded.getStrategicCellInfoNo(MapPos{60, 0, 60}), 3);

    // Walk marks stored in a file are cleared.
    std::string marked = data;
    marked[8 + 12] = static_cast<char>(marked[8 + 12] | 0x0F);
    spill(dir + "Jeep.raw", marked);
    ASSERT_TRUE(loaded.load(dir));
    EXPECT_EQ(loaded.cell(MapPos{}).bytes[12], 0xF0);

    // Refused, the map as it was: a short file, other counts, no file.
    const std::string before(reinterpret_cast<const char*>(loaded.cell(MapPos{}).bytes), 16);
    for (const std::string& bad : {data.substr(0, data.size() - 1), pathtest::le32(8) + data.substr(4),
                                   data.substr(0, 4) + pathtest::le32(2) + data.substr(8)}) {
        spill(dir + "Jeep.raw", bad);
        EXPECT_FALSE(loaded.load(dir));
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(loaded.cell(MapPos{}).bytes), 16), before);
    }
    StrategicMap missing("Nothing", &p.vehicle, 8, 8);
    EXPECT_FALSE(missing.load(dir));

    // A map of another level size refuses this file.
    spill(dir + "Jeep.raw", data);
    Pyramid wide(9);
    StrategicMap other("Jeep", &wide.vehicle, 9, 9);
    EXPECT_FALSE(other.load(dir));
    EXPECT_EQ(other.cell(MapPos{}).bytes[12], 0);
}

std::vector<std::pair<int, int>> strategicPath(AStar& engine)
{
    std::vector<MapPos> out(64);
    out.resize(static_cast<std::size_t>(engine.makePath(out.data(), 64, nullptr)));
    std::vector<std::pair<int, int>> blocks;
    for (const MapPos& q : out)
        blocks.emplace_back(q.x >> 6, q.z >> 6);
    return blocks;
}

TEST(StrategicSearch, AreasAndLinksBothWays)
{
    Pyramid p;
    p.fill(64, 128, 128, 192); // block (1, 2) has no area
    p.build();
    StrategicMap& s = p.makeStrategic();
    s.update(MapPos{}, MapPos{});
    AStar engine;
    struct Case {
        MapPos start, goal, boxMin, boxMax;
        float tolerance;
        int length; // -1: not found
    } cases[] = {
        {{10, 0, 10}, {200, 0, 200}, {}, {}, 0.0f, 7},
        {{200, 0, 200}, {10, 0, 10}, {}, {}, 0.0f, 7}, // south and west read the neighbour's links
        {{10, 0, 10}, {20, 0, 30}, {}, {}, 0.0f, 1},    // same area: the start is the goal
        {{10, 0, 10}, {200, 0, 10}, {0, 0, 0}, {128, 0, 0}, 0.0f, -1}, // x limited, z not
        {{10, 0, 10}, {100, 0, 200}, {0, 0, 0}, {128, 0, 256}, 0.0f, 5},
        {{10, 0, 10}, {100, 0, 200}, {0, 0, 0}, {0, 0, 0}, 0.0f, 5}, // the zero box
    };
    for (const Case& c : cases) {
        AStarStrategicSearch type;
        type.init(&p.vehicle, c.start, c.goal, c.tolerance, c.boxMin, c.boxMax);
        EXPECT_EQ(type.mMaxExpansions, 16892);
        const bool found = engine.search(&type);
        EXPECT_EQ(found, c.length >= 0) << c.goal.x << " " << c.goal.z;
        if (found) {
            const auto blocks = strategicPath(engine);
            EXPECT_EQ(static_cast<int>(blocks.size()), c.length);
            EXPECT_EQ(blocks.front(), std::make_pair(c.start.x >> 6, c.start.z >> 6));
            EXPECT_EQ(blocks.back(), std::make_pair(c.goal.x >> 6, c.goal.z >> 6));
            for (const auto& b : blocks)
                EXPECT_NE(b, std::make_pair(1, 2));
        }
    }
    AStarStrategicSearch wide;
    wide.init(&p.vehicle, MapPos{}, MapPos{}, 1.5f, MapPos{}, MapPos{});
    EXPECT_EQ(wide.mTolerance, 7);
}

} // namespace
