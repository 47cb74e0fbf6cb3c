#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "BlockFixtures.h"
#include "engine/GeomCollision/GridCollisionMesh.h"
#include "engine/geometry/math/CollisionMath.h"

using namespace vorn::mox2;
using namespace vorn::mox2::geom;
using fixtures::expectNear;
using fixtures::Hit;
using fixtures::sweep;

namespace {

using Cells = std::vector<std::pair<int, int>>;

// The cells a segment between two points in cell units touches on a grid
// of 8 x 8 cells.
Cells walk(double ax, double az, double bx, double bz)
{
    Cells cells;
    walkSegmentCells(ax, az, bx, bz, 8, 8, 8, [&](int x, int z) {
        cells.emplace_back(x, z);
        return false;
    });
    return cells;
}

// From the centre of one cell to the centre of another.
Cells walkCentres(int x0, int z0, int x1, int z1)
{
    return walk(x0 + 0.5, z0 + 0.5, x1 + 0.5, z1 + 0.5);
}

// One triangle of the soup the hills fixture is made of.
struct Triangle {
    Vec3 corners[3];
    Vec3 normal;
};

std::vector<Triangle> readSoup(const std::string& data)
{
    auto floatAt = [&](std::size_t offset) {
        float f = 0;
        std::memcpy(&f, data.data() + offset, 4);
        return f;
    };
    std::vector<Triangle> soup;
    std::uint32_t count = 0;
    if (data.size() < 4)
        return soup;
    std::memcpy(&count, data.data(), 4);
    if (data.size() != 4 + static_cast<std::size_t>(count) * 48)
        return soup;
    for (std::size_t t = 0; t < count; ++t) {
        Vec3 v[4];
        for (int k = 0; k < 4; ++k) {
            const std::size_t at = 4 + t * 48 + k * 12;
            v[k] = Vec3(floatAt(at), floatAt(at + 4), floatAt(at + 8));
        }
        soup.push_back({{v[0], v[1], v[2]}, v[3]});
    }
    return soup;
}

// The nearest hit over every triangle.
Hit everyTriangle(const std::vector<Triangle>& soup, const Vec3& from, const Vec3& to)
{
    Hit best;
    for (const Triangle& t : soup) {
        Hit h;
        if (checkFaceAndEdgeCollision(t.corners[0], t.corners[1], t.corners[2], t.normal, from, to, h.point,
                                      h.endDistance, h.hitDistance, false) &&
            (!best.hit || h.hitDistance < best.hitDistance)) {
            best = h;
            best.hit = true;
        }
    }
    return best;
}

// The 4 x 4 rectangle from the origin with two upward floors: y 0
// (material 3, listed first in every cell) and y 1 (material 4).
class GridMeshTest : public fixtures::MeshFixture<GridCollisionMesh> {
protected:
    GridMeshTest() : MeshFixture("grid_floors.bin") {}
};

} // namespace

TEST(GridWalk, VisitsEveryCellTheLineTouchesInOrder)
{
    // Between cell centres: the side cell of a diagonal step, both cells
    // beside a corner the line passes through.
    EXPECT_EQ(walkCentres(0, 0, 2, 1), (Cells{{0, 0}, {1, 0}, {1, 1}, {2, 1}}));
    EXPECT_EQ(walkCentres(0, 0, 1, 1), (Cells{{0, 0}, {0, 1}, {1, 0}, {1, 1}}));
    EXPECT_EQ(walkCentres(3, 3, 3, 3), (Cells{{3, 3}}));
    EXPECT_EQ(walkCentres(2, 0, 0, 0), (Cells{{2, 0}, {1, 0}, {0, 0}}));
    // A long shallow line leaves its first row near the start, where a walk
    // between the cells of its end points would stay in that row.
    EXPECT_EQ(walk(0.5, 0.95, 5.5, 1.95), (Cells{{0, 0}, {0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}}));
    EXPECT_EQ(walk(5.5, 1.95, 0.5, 0.95), (Cells{{5, 1}, {4, 1}, {3, 1}, {2, 1}, {1, 1}, {0, 1}, {0, 0}}));
    EXPECT_EQ(walk(0.5, 4.5, 0.9, 0.2), (Cells{{0, 4}, {0, 3}, {0, 2}, {0, 1}, {0, 0}}));
    // Only the part inside the grid is walked; nothing for lines outside it
    // or coordinates that are not numbers.
    EXPECT_EQ(walk(-3.5, 2.5, 1.5, 2.5), (Cells{{0, 2}, {1, 2}}));
    EXPECT_EQ(walk(-3, -1, 20, -1), Cells{});
    EXPECT_EQ(walk(NAN, 1, 2, 2), Cells{});
    // Far beyond the grid the walk stays short and within -1..8.
    for (const auto& [x, z] : walk(1e300, 1, -1e300, 1e300)) {
        EXPECT_TRUE(x >= -1 && x <= 8 && z >= -1 && z <= 8);
    }
    EXPECT_LE(walk(1e300, 1, -1e300, 1e300).size(), 17u);
    int visits = 0;
    EXPECT_TRUE(walkSegmentCells(0.5, 0.5, 5.5, 0.5, 8, 8, 8, [&](int, int) { return ++visits == 2; }));
    EXPECT_EQ(visits, 2);
}

TEST_F(GridMeshTest, ReportsTheFirstListedTriangleNotTheNearest)
{
    int material = -1;
    const Hit h = sweep(*mesh, Vec3(1.5f, 2, 2.5f), Vec3(1.5f, -1, 2.5f), &material);
    ASSERT_TRUE(h.hit);
    EXPECT_EQ(material, 3);
    expectNear(h.point, Vec3(1.5f, 0, 2.5f));
    expectNear(h.normal, Vec3(0, 1, 0));
    EXPECT_FLOAT_EQ(h.normalDot, -3.0f);
    EXPECT_FLOAT_EQ(h.endDistance, -1.0f);
    EXPECT_FLOAT_EQ(h.hitDistance, -1.0f);

    // A long shallow segment walks the cells to where it crosses y = 0.
    const Hit shallow = sweep(*mesh, Vec3(-1, 0.5f, 1), Vec3(5, -0.5f, 3));
    ASSERT_TRUE(shallow.hit);
    expectNear(shallow.point, Vec3(2, 0, 2));
}

// Rolling ground of 32 x 32 squares under 4 x 4 top cells of 8 x 8 leaf
// cells. Long shallow segments in every direction, many of them skimming
// the ground for several cells, must find what testing every triangle
// finds: the same hit or none.
TEST(GridMeshWalk, FindsWhatTestingEveryTriangleFinds)
{
    REQUIRE_FIXTURES();
    fixtures::Stream in(fixtures::bytes("grid_hills.bin"));
    GridCollisionMesh mesh;
    ASSERT_TRUE(mesh.load(in));
    const std::vector<Triangle> soup = readSoup(fixtures::bytes("grid_hills_triangles.bin"));
    ASSERT_EQ(soup.size(), 2048u);

    std::uint32_t state = 20240611u;
    auto uniform = [&](float lo, float hi) {
        state = state * 1664525u + 1013904223u;
        return lo + (hi - lo) * static_cast<float>(state >> 8) / 16777216.0f;
    };
    // Through cell corners first (on lines no triangle edge lies along),
    // then at random.
    const std::vector<std::pair<Vec3, Vec3>> fixed = {
        {Vec3(0, 6, 0), Vec3(32, -6, 64)},   {Vec3(68, 6, 0), Vec3(-4, -6, 72)},
        {Vec3(0, 4, 64), Vec3(64, -4, 0)},   {Vec3(-10, 5.5f, 10), Vec3(74, 4.5f, 13)},
        {Vec3(40, 3, 63.9f), Vec3(2, 2, 0.1f)},
    };
    int hits = 0, misses = 0;
    for (std::size_t i = 0; i < fixed.size() + 400; ++i) {
        Vec3 from, to;
        if (i < fixed.size()) {
            std::tie(from, to) = fixed[i];
        } else {
            from = Vec3(uniform(-10, 74), uniform(3, 8), uniform(-10, 74));
            const float angle = uniform(0, 6.2831853f), length = uniform(20, 100);
            to = from + Vec3(length * std::cos(angle), -uniform(2, 12), length * std::sin(angle));
        }
        const Hit expected = everyTriangle(soup, from, to);
        const Hit found = sweep(mesh, from, to);
        ASSERT_EQ(found.hit, expected.hit) << "segment " << i;
        if (!expected.hit) {
            ++misses;
            continue;
        }
        ++hits;
        EXPECT_NEAR(found.hitDistance, expected.hitDistance, 1e-3f) << "segment " << i;
        EXPECT_NEAR(found.point.x, expected.point.x, 1e-3f) << "segment " << i;
        EXPECT_NEAR(found.point.z, expected.point.z, 1e-3f) << "segment " << i;
    }
    // Both outcomes are well represented.
    EXPECT_GT(hits, 100);
    EXPECT_GT(misses, 50);
}

TEST_F(GridMeshTest, IsPlacedByTranslationOnly)
{
    Mat4 moved;
    moved.setPosition(Vec3(10, 0, 10));
    Mat4 turned = moved;
    turned.setRow(0, Vec3(0, 0, 1));
    turned.setRow(2, Vec3(-1, 0, 0));
    for (const Mat4& transform : {moved, turned}) {
        const Hit h = sweep(*mesh, Vec3(11.5f, 2, 12.5f), Vec3(11.5f, -1, 12.5f), nullptr, transform);
        ASSERT_TRUE(h.hit);
        expectNear(h.point, Vec3(11.5f, 0, 12.5f));
    }
}

TEST_F(GridMeshTest, MissesLeaveTheResultsAlone)
{
    const std::vector<std::pair<Vec3, Vec3>> misses = {
        {Vec3(6, 2, 1), Vec3(9, -1, 3)},          // wholly outside the rectangle
        {Vec3(4, 2, 1), Vec3(4, -1, 1)},          // short, on the far border: outside
        {Vec3(1, -1, 1), Vec3(1, 2, 1)},          // from behind
        {Vec3(-3, 2, -3), Vec3(-1, -1, -1)},      // short of the rectangle
        // Cell coordinates far beyond any integer, or not numbers at all.
        {Vec3(1e30f, 2, 1), Vec3(1e30f, -1, 1)},
        {Vec3(-1e30f, 2, -1e30f), Vec3(-1e30f, -1, -1e30f)},
        {Vec3(NAN, 2, 1), Vec3(NAN, -1, 1)},
    };
    for (bool doubleSided : {false, true})
        for (const auto& [from, to] : misses) {
            int material = -1;
            const Hit h = sweep(*mesh, from, to, &material, Mat4(), doubleSided);
            EXPECT_FALSE(h.hit);
            EXPECT_EQ(h.hitDistance, 123.0f);
            EXPECT_EQ(h.normalDot, 123.0f);
            EXPECT_EQ(material, -1);
        }
}

TEST(GridMeshLoad, InterpolatesCornerNormalsOnlyWhenAsked)
{
    REQUIRE_FIXTURES();
    fixtures::Stream in(fixtures::bytes("grid_tilted_normals.bin"));
    GridCollisionMesh mesh;
    ASSERT_TRUE(mesh.load(in));
    EXPECT_FALSE(mesh.getUsePhongInterpolation());
    expectNear(sweep(mesh, Vec3(1.5f, 2, 2.5f), Vec3(1.5f, -1, 2.5f)).normal, Vec3(0, 1, 0));
    mesh.setUsePhongInterpolation(true);
    const Hit h = sweep(mesh, Vec3(1.5f, 2, 2.5f), Vec3(1.5f, -1, 2.5f));
    expectNear(h.normal, Vec3(0.6f, 0.8f, 0));
    EXPECT_FLOAT_EQ(h.normalDot, -2.4f);
}

TEST(GridMeshLoad, SavesTheBlockItRead)
{
    REQUIRE_FIXTURES();
    for (const char* name : {"grid_floors.bin", "grid_floors32.bin", "grid_tilted_normals.bin"}) {
        fixtures::Stream in(fixtures::bytes(name));
        GridCollisionMesh mesh;
        ASSERT_TRUE(mesh.load(in)) << name;
        EXPECT_TRUE(sweep(mesh, Vec3(1.5f, 2, 2.5f), Vec3(1.5f, -1, 2.5f)).hit) << name;
        fixtures::Stream out;
        ASSERT_TRUE(mesh.save(out));
        EXPECT_EQ(out.contents(), fixtures::bytes(name)) << name;
    }
}

// Offsets past their lists, lists without end markers, leaf, triangle,
// vertex and normal indexes out of range, counts that do not fit, a
// rectangle without width or depth, cut streams: refused, mesh left empty.
TEST(GridMeshLoad, RefusesDamagedBlocks)
{
    REQUIRE_FIXTURES();
    const std::vector<std::string> names = fixtures::named("bad_grid_");
    EXPECT_GE(names.size(), 14u);
    for (const std::string& name : names) {
        fixtures::Stream in(fixtures::bytes(name));
        GridCollisionMesh mesh;
        EXPECT_FALSE(mesh.load(in)) << name;
        EXPECT_FALSE(sweep(mesh, Vec3(1.5f, 2, 2.5f), Vec3(1.5f, -1, 2.5f)).hit) << name;
        EXPECT_FALSE(sweep(mesh, Vec3(-1, 0.5f, 1), Vec3(5, -0.5f, 3)).hit) << name;
    }
    fixtures::Stream in(fixtures::bytes("grid_version1.bin"));
    GridCollisionMesh mesh;
    EXPECT_FALSE(mesh.load(in));
    EXPECT_EQ(in.get()->getPosition(), 4u);
}

TEST(GridMeshLoad, AnswersItsFacesOnly)
{
    GridCollisionMesh* mesh = new GridCollisionMesh();
    EXPECT_EQ(mesh->queryInterface(IID_IVectorCollider), static_cast<IGridCollisionMesh*>(mesh));
    EXPECT_EQ(mesh->queryInterface(IID_IBase), static_cast<IGridCollisionMesh*>(mesh));
    EXPECT_EQ(mesh->queryInterface(io::IID_IStreamPersist), static_cast<io::IStreamPersist*>(mesh));
    EXPECT_EQ(mesh->queryInterface(IID_IPersist), nullptr);
    EXPECT_EQ(mesh->queryInterface(IID_ICollisionMesh), nullptr);
    EXPECT_EQ(mesh->release(), 0);
}
