// A fixed table of searches on fixed maps: for each query the nodes
// expanded (count, and a digest of position, level, cost and key in
// expansion order), the path found (length and a digest of its positions
// and levels), the goal's cost and the shared generator's state afterwards
// (which counts the heap's coin flips). Any change to the engine or the
// search descriptions that changes which nodes are expanded, in which
// order, or which path comes out, shows here. A mismatch prints the row as
// it now is.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/math/Random.h"
#include "engine/world/tests/TerrainFake.h"
#include "game/ai/AIPathFinding/AStar.h"
#include "game/ai/AIPathFinding/AStarLocalSearch.h"
#include "game/ai/AIPathFinding/AStarStrategicSearch.h"
#include "game/ai/AIPathFinding/tests/SearchFixtures.h"

namespace {

using namespace vorn;
using namespace vorn::qz::ai;
using pathtest::Pyramid;

// A 64-bit FNV-1a hash. Each byte is mixed in before the multiplication, so the same values in
// another order give another digest, which is what makes the expansion order visible.
struct Digest {
    std::uint64_t value = 14695981039346656037ull;
    void add(int v)
    {
        // The bytes are taken by shifts from the lowest up, so the digest does not depend on the
        // machine's byte order. The cast to unsigned keeps negative values, such as a level or
        // cost of -1, well defined.
        for (int i = 0; i < 4; ++i) {
            value ^= static_cast<std::uint32_t>(v) >> (8 * i) & 0xffu;
            value *= 1099511628211ull;
        }
    }
};

struct Log {
    int expanded = 0;
    Digest order;
    // Stays -1 when no node passes the goal test.
    int goalCost = -1;
};

template <class Base>
class Logged : public Base {
public:
    // Shared and not a plain member, so that a clone writes into the same log as the object the
    // test holds. With a log of its own, what a clone counts would be lost to the test.
    std::shared_ptr<Log> log = std::make_shared<Log>();
    // Has to return the logging type: a clone made by the base class would search just as well but
    // record nothing.
    AStarType* clone() override { return new Logged(*this); }
    int newPositionsAndCosts(const SearchNode& node, SearchNode** out, float* costs) override
    {
        // Recorded before the base class works out the successors, so the digest holds the node as
        // it was when its expansion began.
        ++log->expanded;
        for (int v : {node.mPos.x, node.mPos.z, node.mLevel, node.mCost, node.total()})
            log->order.add(v);
        return Base::newPositionsAndCosts(node, out, costs);
    }
    bool isGoal(SearchNode& node) override
    {
        const bool goal = Base::isGoal(node);
        if (goal)
            log->goalCost = node.mCost;
        return goal;
    }
};

struct Row {
    const char* name;
    bool found;
    int expanded;
    std::uint64_t order;
    int pathNodes;
    std::uint64_t path;
    int goalCost;
    std::int32_t randAfter;
};

// Prints the row in the form of a table initialiser, digests padded to 16 hex digits, so that it
// can be set beside the expected rows as it stands.
std::string describe(const Row& r)
{
    char text[256];
    std::snprintf(text, sizeof text, "{\"%s\", %s, %d, 0x%016llxull, %d, 0x%016llxull, %d, %d},", r.name,
                  r.found ? "true" : "false", r.expanded, static_cast<unsigned long long>(r.order), r.pathNodes,
                  static_cast<unsigned long long>(r.path), r.goalCost, r.randAfter);
    return text;
}

// Untimed, or in calls of about fifty expansions each on a stepping clock.
template <class Type>
Row run(const char* name, AStar& engine, Logged<Type>& type, bool sliced)
{
    // The same search object is run twice, untimed and sliced, so each run needs an empty log.
    type.log = std::make_shared<Log>();
    // The generator is shared by the whole program. Setting it before each run makes a row
    // independent of the queries before it, and a final state of 4242 means that no random number
    // was drawn.
    mox2::Rand.mState = 4242;
    Row r{name, false, 0, 0, 0, 0, -1, 0};
    if (sliced) {
        pathtest::StepTimer timer;
        // The clock moves by 1 at every read, so a budget of 50.5 lasts for about fifty reads
        // before the search pauses.
        timer.step = 1.0;
        bool paused = false, resume = false;
        do {
            // The first call starts the search and the later ones resume it. The result that
            // counts is that of the last call, the one that no longer pauses.
            r.found = engine.performSearch(&type, resume, paused, 50.5);
            resume = true;
        } while (paused);
    } else {
        r.found = engine.search(&type);
    }
    r.randAfter = mox2::Rand.mState;
    r.expanded = type.log->expanded;
    r.order = type.log->order.value;
    r.goalCost = type.log->goalCost;
    // A failed search has no path to read, so its row keeps a length and digest of 0.
    if (r.found) {
        std::vector<MapPos> out(AStar::kMaxNodes);
        std::vector<int> levels(AStar::kMaxNodes);
        r.pathNodes = engine.makePath(out.data(), AStar::kMaxNodes, levels.data());
        Digest d;
        for (int i = 0; i < r.pathNodes; ++i)
            for (int v : {out[i].x, out[i].y, out[i].z, levels[i]})
                d.add(v);
        r.path = d.value;
    }
    // The engine serves the following queries too, so it is restored after each run, once the path
    // has been read out of it.
    engine.restore();
    return r;
}

template <class Type>
void runBoth(const char* name, AStar& engine, Logged<Type>& type, std::vector<Row>& rows, std::vector<Row>& sliced)
{
    // Both lists are later held against one table: cutting a search into slices must not change a
    // single expansion, path or coin flip.
    rows.push_back(run(name, engine, type, false));
    sliced.push_back(run(name, engine, type, true));
}

void expectRows(const std::vector<Row>& actual, const std::vector<Row>& expected)
{
    std::string all;
    for (const Row& a : actual)
        all += describe(a) + "\n";
    // The check has to stop the function here, as the loop below indexes both lists with the
    // length of the first. The message holds the whole table as it now is.
    ASSERT_EQ(actual.size(), expected.size()) << "now\n" << all;
    for (std::size_t i = 0; i < actual.size(); ++i) {
        const Row& a = actual[i];
        const Row& e = expected[i];
        // The name is left out of the comparison; it only labels the printed row.
        EXPECT_TRUE(a.found == e.found && a.expanded == e.expanded && a.order == e.order && a.pathNodes == e.pathNodes &&
                    a.path == e.path && a.goalCost == e.goalCost && a.randAfter == e.randAfter)
            << "now " << describe(a) << "\nwas " << describe(e);
    }
}

// Rectangles of 3 to 30 cells from a fixed seed until the share is
// blocked, then a closed ring around (cx, cz) so that searches into it
// exhaust everything reachable.
void scatter(Pyramid& p, unsigned seed, int share, int cx, int cz)
{
    const int side = 1 << MapPos::mSizeXInBits;
    // Marks the cells already covered, so that overlapping rectangles count a cell only once
    // towards the share.
    std::vector<unsigned char> blocked(static_cast<std::size_t>(side * side), 0);
    // The standard fixes this generator's sequence for a given seed. The remainders below keep the
    // map the same everywhere, which the library's distributions would not promise.
    std::mt19937 rng(seed);
    long long count = 0;
    // For a side of 512 and a share of 15 this is 262144 * 15 / 100 = 39321 cells. The last
    // rectangle may go past it.
    while (count < static_cast<long long>(side) * side * share / 100) {
        const int w = 3 + static_cast<int>(rng() % 28), h = 3 + static_cast<int>(rng() % 28);
        // The start is at most side - w - 1, so a rectangle stays on the map: with w = 30 and a
        // side of 512 it covers x 481 to 510 at the furthest.
        const int x0 = static_cast<int>(rng() % static_cast<unsigned>(side - w));
        const int z0 = static_cast<int>(rng() % static_cast<unsigned>(side - h));
        for (int z = z0; z < z0 + h; ++z)
            for (int x = x0; x < x0 + w; ++x)
                if (!blocked[static_cast<std::size_t>(z * side + x)]++)
                    ++count;
        p.fill(x0, z0, x0 + w, z0 + h);
    }
    // Each fill overwrites the one before, so the order matters. It leaves two walls one cell
    // thick, at distances 6 and 4 from the centre, with a free band between them and a free core
    // of 7 x 7 cells.
    p.fill(cx - 6, cz - 6, cx + 7, cz + 7);
    p.fill(cx - 5, cz - 5, cx + 6, cz + 6, 0);
    p.fill(cx - 4, cz - 4, cx + 5, cz + 5);
    p.fill(cx - 3, cz - 3, cx + 4, cz + 4, 0);
    // The coarser levels are made from level 0, so this has to follow the last fill.
    p.build();
}

struct Query {
    const char* name;
    MapPos start, goal;
    float radius;
};

// Free level-0 cells on a 512 x 512 map, flat ground, levels 0 to 2.
TEST(SearchTable, LocalSearchesOnAFlatMap)
{
    Pyramid p(9, 0, 2);
    scatter(p, 90210, 15, 300, 200);
    const std::vector<Query> queries = {
        {"same cell", {5, 0, 5}, {5, 0, 5}, 0.0f},
        {"short", {10, 0, 10}, {35, 0, 30}, 0.0f},
        {"blocked start", {40, 0, 40}, {100, 0, 300}, 0.0f},
        {"goal blocked nearby", {10, 0, 10}, {30, 0, 50}, 0.0f},
        {"across", {5, 0, 5}, {500, 0, 500}, 0.0f},
        {"diagonal back", {480, 0, 20}, {20, 0, 470}, 0.0f},
        {"medium", {100, 0, 300}, {260, 0, 380}, 0.0f},
        {"with radius", {200, 0, 100}, {250, 0, 160}, 3.0f},
        {"into the ring", {20, 0, 200}, {300, 0, 200}, 0.0f},
        {"out of the ring", {300, 0, 200}, {20, 0, 200}, 0.0f},
        {"blocked goal", {60, 0, 60}, {300, 0, 196}, 0.0f},
    };
    // Free starts and goals unless the name says otherwise.
    AStar engine;
    std::vector<Row> rows, sliced;
    for (const Query& q : queries) {
        Logged<AStarLocalSearch> type;
        type.initNormal(&p.vehicle, q.start, q.goal, q.radius, -1.0f);
        runBoth(q.name, engine, type, rows, sliced);
    }
    {
        Logged<AStarLocalSearch> type;
        MapPos start{150, 0, 150};
        // The first circle surrounds the start. The second reaches across the straight way to the
        // goal, which passes x = 200 at about z = 164, within 20 of its centre.
        const AStarLocalSearch::Circles circles = {{mox2::Pos2(150.0f, 150.0f), 6.0f},
                                                   {mox2::Pos2(200.0f, 170.0f), 20.0f}};
        ASSERT_TRUE(type.initRestrictedNormal(&p.vehicle, start, MapPos{260, 0, 180}, circles, 0.0f, -1.0f));
        runBoth("restricted", engine, type, rows, sliced);
    }
    {
        Logged<AStarLocalSearch> type;
        // The box is one block of 64 x 64 cells, with both start and goal inside it.
        type.initStrategic(&p.vehicle, MapPos{130, 0, 130}, MapPos{180, 0, 185}, MapPos{128, 0, 128},
                           MapPos{192, 0, 192});
        runBoth("in a box", engine, type, rows, sliced);
    }
    // In the "same cell" row nothing is expanded, so the order digest is still its starting value.
    // The "blocked goal" at z = 196 is 4 from the centre at 200, on the ring's inner wall.
    const std::vector<Row> expected = {
        {"same cell", true, 0, 0xcbf29ce484222325ull, 1, 0xd804ee0ee4add6e7ull, 0, 4242},
        {"short", true, 25, 0x07bdab261e23616bull, 12, 0x3e430e72d74ee62dull, 688, 615288105},
        {"blocked start", false, 1, 0xc12ebc967968ae6aull, 0, 0x0000000000000000ull, -1, 4242},
        {"goal blocked nearby", false, 16381, 0x9d61aa6190921827ull, 0, 0x0000000000000000ull, -1, 1148354071},
        {"across", true, 4055, 0x02d8b3ecb2c845baull, 249, 0x85f99a290f757355ull, 15664, 1879984821},
        {"diagonal back", true, 3200, 0xf1baf9c39a13dcccull, 228, 0xc50fddb9d9e3218dull, 14288, 2040157678},
        {"medium", true, 388, 0xe73eb5e9b4112b6full, 61, 0x43451f4be9465a31ull, 3792, 1215511308},
        {"with radius", true, 554, 0x01f00fd782edcd7full, 28, 0x6d67b6d9415fda4eull, 1712, 1358614174},
        {"into the ring", false, 16381, 0x7aaf05f5b2f4c123ull, 0, 0x0000000000000000ull, -1, 1599191532},
        {"out of the ring", false, 19, 0x605c06f79e26378eull, 0, 0x0000000000000000ull, -1, 1095563403},
        {"blocked goal", false, 16381, 0xba380b7580da3fb3ull, 0, 0x0000000000000000ull, -1, 1275426455},
        {"restricted", true, 338, 0x220fcd18ca9e0b9eull, 39, 0x9da0cf8a1c3d2c1dull, 2336, 435388945},
        {"in a box", true, 204, 0x2193bd7fc1c987b4ull, 28, 0x059845a3803a4bc5ull, 1712, 1812940217},
    };
    expectRows(rows, expected);
    expectRows(sliced, expected);
}

// A 256 x 256 map over sloping, stepped ground with a vehicle of levels 1
// to 3: heights enter costs and estimates.
TEST(SearchTable, LocalSearchesOverHeightsAtCoarseLevels)
{
    Pyramid p(8, 1, 3);
    worldtest::FakeTerrain terrain;
    // Heights run from 0 to 5.5 in steps of 0.25 and jump between neighbours: (20, 20) gives 200 %
    // 23 = 16, so 4.0, while (21, 20) gives 207 % 23 = 0.
    terrain.heightAt = [](float x, float z) {
        return static_cast<float>((static_cast<int>(x) * 7 + static_cast<int>(z) * 3) % 23) * 0.25f;
    };
    scatter(p, 4711, 20, 180, 60);
    const std::vector<Query> queries = {
        {"short", {20, 0, 20}, {44, 0, 30}, 0.0f},
        {"across", {4, 0, 250}, {250, 0, 4}, 0.0f},
        {"medium", {60, 0, 120}, {200, 0, 200}, 2.0f},
        {"into the ring", {20, 0, 60}, {180, 0, 60}, 0.0f},
    };
    AStar engine;
    std::vector<Row> rows, sliced;
    for (const Query& q : queries) {
        Logged<AStarLocalSearch> type;
        type.initNormal(&p.vehicle, q.start, q.goal, q.radius, -1.0f);
        runBoth(q.name, engine, type, rows, sliced);
    }
    const std::vector<Row> expected = {
        {"short", true, 9, 0x78c2a5de0f3eb6ebull, 5, 0x4fdd48680c45e6ddull, 956, 1855393687},
        {"across", true, 1607, 0x10bae2034afa823full, 69, 0x3585669bc8baaea2ull, 12372, 301947745},
        {"medium", false, 2063, 0x04ef14b7ad2ac06cull, 0, 0x0000000000000000ull, -1, 761592180},
        {"into the ring", false, 1945, 0x42d46d1b0ac13e2eull, 0, 0x0000000000000000ull, -1, 541979108},
    };
    expectRows(rows, expected);
    expectRows(sliced, expected);
}

// Maps that do not cover the grid: a vehicle whose finest level has no map
// (blocked everywhere) and a map of a quarter of the grid (free beyond
// it). The walk checks every square's level and place here.
TEST(SearchTable, LocalSearchesOnMapsThatDoNotCoverTheGrid)
{
    // There is no pyramid here to set the grid, so the test does it before it makes any map or
    // vehicle.
    pathtest::GridScope grid(9, 9);
    LocalMap coarse("Coarse", nullptr, false, 0.0f, 45.0f, 1, 2, 9, 9);
    CellMap* level1 = coarse.getLevelMap(1);
    level1->unPack(MapPos{}, MapPos{});
    std::mt19937 rng(333);
    for (int i = 0; i < 400; ++i) {
        const int x = static_cast<int>(rng() % 512), z = static_cast<int>(rng() % 512);
        // A pixel of level 1 covers 2 x 2 cells, so steps of 2 set each pixel of the 16 x 16
        // square once.
        for (int dz = 0; dz < 16; dz += 2)
            for (int dx = 0; dx < 16; dx += 2)
                level1->setPixel(MapPos{x + dx, 0, z + dz}, 1);
    }
    coarse.createLODAIMap(2);
    Vehicle finest(&coarse, 0, 0);
    // Eight bits against the grid's nine: the map is 256 cells a side and covers x and z below 256
    // only.
    LocalMap quarter("Quarter", nullptr, false, 0.0f, 45.0f, 0, 2, 8, 8);
    quarter.getLevelMap(0)->unPack(MapPos{}, MapPos{});
    // A wall 4 cells thick that leaves x 0 to 19 open. From x = 60 the search has to go round one
    // of its ends to reach z = 200.
    for (int x = 20; x < 250; ++x)
        for (int z = 100; z < 104; ++z)
            quarter.getLevelMap(0)->setPixel(MapPos{x, 0, z}, 1);
    quarter.createLODAIMap(1);
    quarter.createLODAIMap(2);
    Vehicle small(&quarter, 0, 0);
    const struct {
        const char* name;
        Vehicle* vehicle;
        MapPos start, goal;
    } queries[] = {
        {"finest level without a map", &finest, {10, 0, 10}, {300, 0, 420}},
        {"out of the map", &small, {30, 0, 30}, {400, 0, 300}},
        {"round the wall", &small, {60, 0, 60}, {60, 0, 200}},
    };
    AStar engine;
    std::vector<Row> rows, sliced;
    for (const auto& q : queries) {
        Logged<AStarLocalSearch> type;
        type.initNormal(q.vehicle, q.start, q.goal, 0.0f, -1.0f);
        runBoth(q.name, engine, type, rows, sliced);
    }
    const std::vector<Row> expected = {
        {"finest level without a map", true, 854, 0xcc2234bb635d4f88ull, 177, 0xb17efb047efb2d4dull, 10992, 463018763},
        {"out of the map", true, 9124, 0x8f33725c269c4afdull, 162, 0x7a099413df3f5723ull, 10288, 513361156},
        {"round the wall", true, 1549, 0xf80bb3667efac8d5ull, 58, 0x8c5699bfd6d93421ull, 3648, 1178059975},
    };
    expectRows(rows, expected);
    expectRows(sliced, expected);
}

// Strategic searches over the blocks of the flat map, after the strategic
// map was built (which runs its own searches on the engines).
TEST(SearchTable, StrategicSearches)
{
    // The same seed, share and ring as in the flat test above, so these searches see the same
    // ground.
    Pyramid p(9, 0, 2);
    scatter(p, 90210, 15, 300, 200);
    StrategicMap& strategic = p.makeStrategic();
    strategic.update(MapPos{}, MapPos{});
    const std::vector<std::pair<MapPos, MapPos>> pairs = {
        {{10, 0, 10}, {500, 0, 500}}, {{480, 0, 20}, {20, 0, 470}}, {{100, 0, 300}, {260, 0, 380}},
        {{20, 0, 200}, {300, 0, 200}}};
    AStar engine;
    std::vector<Row> rows, sliced;
    for (const auto& [from, to] : pairs) {
        MapPos a = from, b = to;
        // A strategic search expects the area number in y. The strategic map can give it only
        // after its update, so the pairs above leave y at 0.
        a.y = strategic.getStrategicCellInfoNo(a);
        b.y = strategic.getStrategicCellInfoNo(b);
        Logged<AStarStrategicSearch> type;
        type.init(&p.vehicle, a, b, 0.0f, MapPos{}, MapPos{});
        runBoth("strategic", engine, type, rows, sliced);
    }
    // The rows share one name and are told apart by their place, which follows the order of the
    // pairs. The last goal is the core of the ring, which cannot be reached.
    const std::vector<Row> expected = {
        {"strategic", true, 44, 0xa7d79ca075ffc39bull, 15, 0xaea34da5f462816full, 896, 1915293245},
        {"strategic", true, 98, 0xa4dffe16b54b1193ull, 15, 0xa6a74c8637576d10ull, 893, 2030911841},
        {"strategic", true, 4, 0x2745dadeddfc0d9full, 5, 0x7c7b5bf7df9cce20ull, 253, 1535741910},
        {"strategic", false, 68, 0x5dfa7a9ca6462cb0ull, 0, 0x0000000000000000ull, -1, 2018860803},
    };
    expectRows(rows, expected);
    expectRows(sliced, expected);
}

} // namespace
