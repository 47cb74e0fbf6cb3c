#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "BlockFixtures.h"
#include "engine/GeomCollision/GridCollisionMesh.h"

using namespace vorn::mox2;
using namespace vorn::mox2::geom;

namespace {

struct Hit {
    bool hit = false;
    Vec3 normal{-7, -7, -7};
    Vec3 point{-7, -7, -7};
    float normalDot = 123.0f;
    float endDistance = 123.0f;
    float hitDistance = 123.0f;
    int material = -1;
};

Hit sweep(const IVectorCollider& mesh, const Vec3& from, const Vec3& to, const Mat4& transform = Mat4(),
          bool doubleSided = false)
{
    Hit h;
    h.hit = mesh.getDistanceToGeometry(doubleSided, transform, from, to - from, h.normal, h.point, h.normalDot,
                                       h.endDistance, h.hitDistance, &h.material);
    return h;
}

void expectNear(const Vec3& a, const Vec3& b)
{
    EXPECT_NEAR(a.x, b.x, 1e-5f);
    EXPECT_NEAR(a.y, b.y, 1e-5f);
    EXPECT_NEAR(a.z, b.z, 1e-5f);
}

using Cells = std::vector<std::pair<int, int>>;

Cells walk(int x0, int z0, int x1, int z1)
{
    Cells cells;
    walkCells(x0, z0, x1, z1, [&](int x, int z) {
        cells.emplace_back(x, z);
        return false;
    });
    return cells;
}

// The 4 x 4 rectangle from the origin with two upward floors: y 0
// (material 3, listed first in every cell) and y 1 (material 4).
class GridMeshTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (fixtures::folder().empty())
            GTEST_SKIP() << "fixture writer not available";
        fixtures::Stream in(fixtures::bytes("grid_floors.bin"));
        ASSERT_TRUE(mesh->load(in));
    }
    void TearDown() override { mesh->release(); }

    GridCollisionMesh* mesh = new GridCollisionMesh();
};

} // namespace

TEST(GridWalk, VisitsEveryCellTheLineTouches)
{
    EXPECT_EQ(walk(0, 0, 2, 1), (Cells{{0, 0}, {1, 0}, {1, 1}, {2, 1}}));
    EXPECT_EQ(walk(0, 0, 1, 1), (Cells{{0, 0}, {0, 1}, {1, 0}, {1, 1}}));
    EXPECT_EQ(walk(3, 3, 3, 3), (Cells{{3, 3}}));
    EXPECT_EQ(walk(2, 0, 0, 0), (Cells{{2, 0}, {1, 0}, {0, 0}}));
    int visits = 0;
    EXPECT_TRUE(walkCells(0, 0, 5, 0, [&](int, int) { return ++visits == 2; }));
    EXPECT_EQ(visits, 2);
}

TEST_F(GridMeshTest, ReportsTheFirstListedTriangleNotTheNearest)
{
    const Hit h = sweep(*mesh, Vec3(1.5f, 2, 2.5f), Vec3(1.5f, -1, 2.5f));
    ASSERT_TRUE(h.hit);
    EXPECT_EQ(h.material, 3);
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

TEST_F(GridMeshTest, IsPlacedByTranslationOnly)
{
    Mat4 moved;
    moved.setPosition(Vec3(10, 0, 10));
    Mat4 turned = moved;
    turned.setRow(0, Vec3(0, 0, 1));
    turned.setRow(2, Vec3(-1, 0, 0));
    for (const Mat4& transform : {moved, turned}) {
        const Hit h = sweep(*mesh, Vec3(11.5f, 2, 12.5f), Vec3(11.5f, -1, 12.5f), transform);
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
    };
    for (bool doubleSided : {false, true})
        for (const auto& [from, to] : misses) {
            const Hit h = sweep(*mesh, from, to, Mat4(), doubleSided);
            EXPECT_FALSE(h.hit);
            EXPECT_EQ(h.hitDistance, 123.0f);
            EXPECT_EQ(h.normalDot, 123.0f);
            EXPECT_EQ(h.material, -1);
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
