/*
 * Sends segments through portal meshes and checks which portal is reported, at which point and how
 * deep. The meshes come either from fixture blocks, which are loaded, queried and saved again, or
 * from polygons added in memory. Building runs from beginCreation through vertices and polygons to
 * endCreation, and the tests look at the resulting portals only after that last call.
 */
#include <gtest/gtest.h>

#include <cfloat>

#include "BlockFixtures.h"
#include "engine/GeomCollision/PortalMesh.h"

using namespace vorn::mox2;
using namespace vorn::mox2::geom;

namespace {

// The start values are ones no crossing in these tests produces, so a check can tell an output
// that was left alone from one that was written.
struct Crossing {
    bool hit = false;
    unsigned portal = 99;
    Vec3 normal{-7, -7, -7};
    Vec3 point{-7, -7, -7};
    float depth = 123.0f;
};

// Returns the outputs after a miss as well, since the tests also check what a failed query leaves
// in them.
Crossing cross(const IPortalCollider& mesh, const Vec3& from, const Vec3& to, bool forward,
               const Mat4& transform = Mat4())
{
    Crossing c;
    c.hit = mesh.getFirstPortalIntersection(c.portal, c.normal, c.point, c.depth, transform, from, to, forward);
    return c;
}

void expectNear(const Vec3& a, const Vec3& b)
{
    EXPECT_NEAR(a.x, b.x, 1e-5f);
    EXPECT_NEAR(a.y, b.y, 1e-5f);
    EXPECT_NEAR(a.z, b.z, 1e-5f);
}

} // namespace

// Two unit doors facing -z in the planes z = 0 and z = 2, and a portal of
// two points that has no triangles; every version of the block.
TEST(PortalMeshLoad, FindsTheFirstDoorInEveryVersion)
{
    REQUIRE_FIXTURES();
    for (const char* name : {"portal_v0.bin", "portal_v1.bin", "portal_v2.bin", "portal_v3.bin", "portal_v4.bin",
                             "portal_v4_split.bin"}) {
        SCOPED_TRACE(name);
        fixtures::Stream in(fixtures::bytes(name));
        PortalMesh* mesh = new PortalMesh();
        ASSERT_TRUE(mesh->load(in));
        // The reader must consume the whole block in every version, neither stopping early nor
        // leaving a tail.
        EXPECT_EQ(in.get()->getAvailableBytes(), 0u);
        ASSERT_EQ(mesh->getPortalCount(), 3u);
        EXPECT_EQ(mesh->getPortalVertexCount(2), 2u);
        expectNear(mesh->getPortalVertex(1, 2), Vec3(1, 1, 2));

        // At x 0.3 and y 0.4 the line passes inside both unit doors, and z from -1 to 3 crosses
        // both planes.
        const Vec3 near(0.3f, 0.4f, -1), far(0.3f, 0.4f, 3);
        Crossing c = cross(*mesh, near, far, true);
        ASSERT_TRUE(c.hit);
        EXPECT_EQ(c.portal, 0u); // its plane lies deepest behind the end
        // The end at z = 3 measured from the plane z = 0 along the normal -z: (3 - 0) * -1 = -3.
        // The door at z = 2 would give -1.
        EXPECT_FLOAT_EQ(c.depth, -3.0f);
        expectNear(c.point, Vec3(0.3f, 0.4f, 0));
        expectNear(c.normal, Vec3(0, 0, -1));

        c = cross(*mesh, far, near, false); // the reversed segment, least deep wins
        ASSERT_TRUE(c.hit);
        EXPECT_EQ(c.portal, 1u);
        // With forward false the depth belongs to the segment's start, again z = 3: -1 for the
        // door at z = 2 against -3 for the one at z = 0. Either way the door met first wins.
        EXPECT_FLOAT_EQ(c.depth, -1.0f);

        c = cross(*mesh, far, near, true); // back to front: no crossing
        EXPECT_FALSE(c.hit);
        // This segment passes the box test, so the depth has been reset to FLT_MAX even though no
        // portal is found; the portal index stays untouched.
        EXPECT_EQ(c.depth, FLT_MAX);
        EXPECT_EQ(c.portal, 99u);

        c = cross(*mesh, Vec3(10, 0, -1), Vec3(10, 0, 3), true); // beside the box: nothing written
        EXPECT_FALSE(c.hit);
        EXPECT_EQ(c.depth, 123.0f);

        Mat4 moved;
        moved.setPosition(Vec3(0, 0, 5));
        c = cross(*mesh, near + Vec3(0, 0, 5), far + Vec3(0, 0, 5), true, moved);
        ASSERT_TRUE(c.hit);
        expectNear(c.point, Vec3(0.3f, 0.4f, 5));
        mesh->release();
    }
}

TEST(PortalMeshLoad, SavesTheBlockItRead)
{
    REQUIRE_FIXTURES();
    for (const char* name : {"portal_v4.bin", "portal_v4_split.bin"}) {
        fixtures::Stream in(fixtures::bytes(name));
        PortalMesh mesh;
        ASSERT_TRUE(mesh.load(in));
        fixtures::Stream out;
        ASSERT_TRUE(mesh.save(out));
        // Byte equality means load has to keep everything that save needs to rebuild the block.
        EXPECT_EQ(out.contents(), fixtures::bytes(name)) << name;
    }
}

TEST(PortalMeshLoad, RefusesDamagedBlocks)
{
    REQUIRE_FIXTURES();
    const std::vector<std::string> names = fixtures::named("bad_portal_");
    // Guards against the loop passing merely because few or no files matched the prefix.
    EXPECT_GE(names.size(), 7u);
    for (const std::string& name : names) {
        fixtures::Stream in(fixtures::bytes(name));
        PortalMesh mesh;
        EXPECT_FALSE(mesh.load(in)) << name;
        EXPECT_EQ(mesh.getPortalCount(), 0u) << name;
        EXPECT_FALSE(cross(mesh, Vec3(0.3f, 0.4f, -1), Vec3(0.3f, 0.4f, 3), true).hit) << name;
    }
}

TEST(PortalMeshCreation, MergesPolygonsThatShareAnEdge)
{
    PortalMesh mesh;
    mesh.beginCreation();
    // Two triangles of the floor y = 0 sharing the edge 0-2, and one
    // touching them only at vertex 2.
    for (const Vec3& v : {Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(1, 0, 1), Vec3(0, 0, 1), Vec3(3, 0, 1), Vec3(2, 0, 2)})
        mesh.addVertex(v);
    // The returned numbers count polygons as they are added, including the two-cornered one, and
    // are not portal indexes: four polygons end as two portals. The first two run along their
    // shared edge in opposite directions, 0 to 2 and 2 to 0, so they face the same way.
    EXPECT_EQ(mesh.addPolygon({0, 2, 1}), 0u);
    EXPECT_EQ(mesh.addPolygon({0, 3, 2}), 1u);
    EXPECT_EQ(mesh.addPolygon({2, 5, 4}), 2u);
    EXPECT_EQ(mesh.addPolygon({0, 1}), 3u); // too few corners: joins nothing
    mesh.endCreation();

    ASSERT_EQ(mesh.getPortalCount(), 2u);
    std::vector<Vec3> square;
    mesh.getPortal(0, square);
    ASSERT_EQ(square.size(), 4u); // the hull of the two triangles
    for (const Vec3& corner : {Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(1, 0, 1), Vec3(0, 0, 1)}) {
        bool found = false;
        // Searches all corners, so the test does not depend on where the hull starts or which way
        // it runs.
        for (const Vec3& v : square)
            found |= (v - corner).length() < 1e-5f;
        EXPECT_TRUE(found) << corner.x << " " << corner.z;
    }
    EXPECT_EQ(mesh.getPortalVertexCount(1), 3u);
    // No single vertex lies here: x comes from vertex 4 at (3, 0, 1) and z from vertex 5 at (2, 0,
    // 2).
    expectNear(mesh.getBoundingBox().max, Vec3(3, 0, 2));

    // The square's triangles face one way: exactly one of a fall and a
    // rise through it crosses portal 0.
    const Crossing down = cross(mesh, Vec3(0.5f, 1, 0.5f), Vec3(0.5f, -1, 0.5f), true);
    const Crossing up = cross(mesh, Vec3(0.5f, -1, 0.5f), Vec3(0.5f, 1, 0.5f), true);
    // Had the merged triangles faced opposite ways, both directions would hit.
    ASSERT_NE(down.hit, up.hit);
    EXPECT_EQ((down.hit ? down : up).portal, 0u);
}

TEST(PortalMeshCreation, CollinearPointsMakeNoPortal)
{
    PortalMesh mesh;
    mesh.beginCreation();
    // Four corners are enough in number, but all lie on the x axis and span no area, so they
    // define no plane.
    for (int i = 0; i < 4; ++i)
        mesh.addVertex(Vec3(static_cast<float>(i), 0, 0));
    mesh.addPolygon({0, 1, 2, 3});
    mesh.endCreation();
    EXPECT_EQ(mesh.getPortalCount(), 0u);
    EXPECT_FALSE(cross(mesh, Vec3(0.5f, 1, 0), Vec3(0.5f, -1, 0), true).hit);
}
