/*
 * These tests drive SimpleCollisionMesh through loading, sweeping, saving and building. Most read
 * a prepared block and send a segment through it with fixtures::sweep, then check the Hit it
 * returns. A Hit starts out with marker values (123 in the distances, -7 in point.x), so a test
 * can tell an output that was written from one left alone. The later tests build a mesh in code,
 * send it through a save and a load, and compare both copies with a plain loop over the triangles.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "BlockFixtures.h"
#include "engine/GeomCollision/SimpleCollisionMesh.h"
#include "engine/geometry/math/CollisionMath.h"

using namespace vorn::mox2;
using namespace vorn::mox2::geom;
using fixtures::expectNear;
using fixtures::Hit;
using fixtures::sweep;

namespace {

class SimpleMeshTest : public fixtures::MeshFixture<SimpleCollisionMesh> {
protected:
    SimpleMeshTest() : MeshFixture("simple_two_floors.bin") {}
};

} // namespace

// Two upward floors: y 0 (material 7) and y 1 (material 90, hidden from
// callers asking with material 0).
TEST_F(SimpleMeshTest, ReportsTheNearestFloorAndHidesMaterial90OnlyForMaterialZero)
{
    // The segment drops from y 2 to y -1, so it crosses the floor at y 1 first and the one at y 0
    // second. The material goes both ways: the value passed in decides whether material 90 is
    // hidden, and a hit overwrites it with the face's own material.
    const Vec3 from(0.2f, 2.0f, 0.3f), to(0.2f, -1.0f, 0.3f);
    int material = 5;
    Hit h = sweep(*mesh, from, to, &material);
    ASSERT_TRUE(h.hit);
    EXPECT_EQ(material, 90);
    expectNear(h.point, Vec3(0.2f, 1.0f, 0.3f));
    expectNear(h.normal, Vec3(0, 1, 0));
    // The distance is that of the segment's end from the face's plane, negative behind it: the end
    // at y -1 against the plane at y 1 gives -2, and against y 0 gives -1.
    EXPECT_FLOAT_EQ(h.hitDistance, -2.0f);
    EXPECT_FLOAT_EQ(h.endDistance, -2.0f);
    EXPECT_EQ(h.normalDot, 123.0f); // never written

    material = 0;
    h = sweep(*mesh, from, to, &material);
    ASSERT_TRUE(h.hit);
    EXPECT_EQ(material, 7);
    expectNear(h.point, Vec3(0.2f, 0.0f, 0.3f));
    EXPECT_FLOAT_EQ(h.hitDistance, -1.0f);
    EXPECT_FLOAT_EQ(h.endDistance, -1.0f);

    // A null material pointer does not act like material 0: the upper floor, material 90, is hit.
    h = sweep(*mesh, from, to, nullptr);
    ASSERT_TRUE(h.hit);
    expectNear(h.point, Vec3(0.2f, 1.0f, 0.3f));

    // Ending exactly on the upper floor still hits it.
    material = 1;
    // The end lies on the plane, so its distance is 1 - 1 = 0, and 0 still counts as reaching the
    // face.
    h = sweep(*mesh, from, Vec3(0.2f, 1.0f, 0.3f), &material);
    ASSERT_TRUE(h.hit);
    EXPECT_EQ(h.endDistance, 0.0f);
    EXPECT_EQ(h.hitDistance, 0.0f);
}

TEST_F(SimpleMeshTest, MissesWriteOnlyTheDistanceOnceTheBoxesPass)
{
    int material = 5;
    // From below, against the faces: the box tests pass, nothing is hit.
    Hit h = sweep(*mesh, Vec3(0.2f, -1.0f, 0.3f), Vec3(0.2f, 2.0f, 0.3f), &material);
    EXPECT_FALSE(h.hit);
    // 1e9 is written once the boxes pass, before any face is accepted. The end distance and the
    // material change on a hit alone, so they keep 123 and 5.
    EXPECT_EQ(h.hitDistance, 1e9f);
    EXPECT_EQ(h.endDistance, 123.0f);
    EXPECT_EQ(material, 5);
    // Along the floor's plane.
    h = sweep(*mesh, Vec3(-0.5f, 0.0f, 0.0f), Vec3(0.5f, 0.0f, 0.0f), &material);
    // Both ends are at distance 0 here, unlike the segment above that came down onto the floor,
    // and this does not count as a hit.
    EXPECT_FALSE(h.hit);
    // Beside the box: nothing written at all.
    for (const auto& [from, to] : {std::pair{Vec3(5, 2, 0), Vec3(5, -1, 0)}, std::pair{Vec3(0, 9, 0), Vec3(0, 8, 0)}}) {
        h = sweep(*mesh, from, to, &material);
        EXPECT_FALSE(h.hit);
        // The first segment passes at x 5, beside the floors, and the second stops at y 8, above
        // the box top at y 1. Finding 123 instead of 1e9 shows that the box test comes before the
        // first write.
        EXPECT_EQ(h.hitDistance, 123.0f);
        EXPECT_EQ(h.point.x, -7.0f);
    }
}

TEST_F(SimpleMeshTest, WorksInTheObjectsFrameAndScale)
{
    // Local y becomes world x; the mesh sits at (10, 0, 0).
    Mat4 transform;
    // The rows are the world directions of the local axes, so local (a, b, c) lands at (10 + b,
    // -a, c). The upper floor at local y 1 becomes the plane x 11, and the end at x 8 is local y
    // -2, which gives the distance -2 - 1 = -3.
    transform.setRow(0, Vec3(0, -1, 0));
    transform.setRow(1, Vec3(1, 0, 0));
    transform.setRow(2, Vec3(0, 0, 1));
    transform.setPosition(Vec3(10, 0, 0));
    Hit h = sweep(*mesh, Vec3(13, -0.2f, 0.3f), Vec3(8, -0.2f, 0.3f), nullptr, transform);
    ASSERT_TRUE(h.hit);
    expectNear(h.point, Vec3(11, -0.2f, 0.3f));
    expectNear(h.normal, Vec3(1, 0, 0));
    EXPECT_FLOAT_EQ(h.hitDistance, -3.0f);

    g_scaled = true;
    g_scale = Vec3(2, 2, 2);
    h = sweep(*mesh, Vec3(0.4f, 4.0f, 0.6f), Vec3(0.4f, -2.0f, 0.6f));
    // The scale is a global, so it is switched off before the ASSERT, which leaves the test on
    // failure and would otherwise leave later tests scaled.
    g_scaled = false;
    ASSERT_TRUE(h.hit);
    expectNear(h.point, Vec3(0.4f, 2.0f, 0.6f));
    // The normal is multiplied by the scale and not brought back to length 1, so callers under a
    // scale get length 2 here.
    EXPECT_FLOAT_EQ(h.normal.length(), 2.0f);
    EXPECT_FLOAT_EQ(h.hitDistance, -2.0f); // local: half the world distance
}

TEST_F(SimpleMeshTest, SavesTheBlockItRead)
{
    fixtures::Stream out;
    ASSERT_TRUE(mesh->save(out));
    EXPECT_EQ(out.contents(), fixtures::bytes("simple_two_floors.bin"));
    // The padding has to survive load and save unchanged, or the byte comparison above would fail.
    EXPECT_EQ(mesh->getVertices()[5].padding, 0xBEEF);
    EXPECT_EQ(mesh->getVertices()[5].material, 90);
    EXPECT_EQ(mesh->getCollisionBoundingBox()->min.y, 0.0f);
    EXPECT_EQ(mesh->getCollisionBoundingBox()->max.y, 1.0f);
}

TEST(SimpleMeshLoad, RefusesOtherVersionsAfterTheVersionWord)
{
    REQUIRE_FIXTURES();
    for (const char* name : {"simple_version4.bin", "simple_version6.bin"}) {
        fixtures::Stream in(fixtures::bytes(name));
        SimpleCollisionMesh mesh;
        EXPECT_FALSE(mesh.load(in)) << name;
        // Position 4 means that only the version word was consumed before the refusal.
        EXPECT_EQ(in.get()->getPosition(), 4u) << name;
    }
    // A block without geometry is valid: the load succeeds, the vertex pointer is null, and a
    // sweep has to report a miss.
    fixtures::Stream empty(fixtures::bytes("simple_empty.bin"));
    SimpleCollisionMesh mesh;
    ASSERT_TRUE(mesh.load(empty));
    EXPECT_EQ(mesh.getVertices(), nullptr);
    Hit h = sweep(mesh, Vec3(0, 1, 0), Vec3(0, -1, 0));
    EXPECT_FALSE(h.hit);
}

// A tree 60,000 nodes deep loads, answers, saves back and goes away
// without running down the stack.
TEST(SimpleMeshLoad, TakesTreesOfAnyDepth)
{
    REQUIRE_FIXTURES();
    const std::string block = fixtures::bytes("simple_deep_chain.bin");
    fixtures::Stream in(block);
    SimpleCollisionMesh mesh;
    ASSERT_TRUE(mesh.load(in));
    EXPECT_EQ(mesh.getBsp().getNodeCount(), 60000u);
    // Nothing checks what is printed; the call only has to return on a tree this deep.
    mesh.getBsp().printInfo();
    int material = 5;
    EXPECT_TRUE(sweep(mesh, Vec3(0.2f, 2, 0.3f), Vec3(0.2f, -1, 0.3f), &material).hit);
    EXPECT_EQ(material, 90);
    fixtures::Stream out;
    ASSERT_TRUE(mesh.save(out));
    EXPECT_EQ(out.contents().size(), block.size());
}

// Bad indexes, counts that do not fit and cut streams: refused, the mesh
// left empty and safe to test against.
TEST(SimpleMeshLoad, RefusesDamagedBlocks)
{
    REQUIRE_FIXTURES();
    const std::vector<std::string> names = fixtures::named("bad_simple_");
    // Without this lower bound, an empty list of names would let the loop below pass having tested
    // nothing.
    EXPECT_GE(names.size(), 10u);
    for (const std::string& name : names) {
        fixtures::Stream in(fixtures::bytes(name));
        SimpleCollisionMesh* mesh = new SimpleCollisionMesh();
        EXPECT_FALSE(mesh->load(in)) << name;
        EXPECT_EQ(mesh->getVertexCount(), 0u) << name;
        EXPECT_EQ(mesh->getFaceCount(), 0u) << name;
        EXPECT_FALSE(sweep(*mesh, Vec3(0.2f, 2, 0.3f), Vec3(0.2f, -1, 0.3f)).hit) << name;
        mesh->release();
    }
}

namespace {

// A terrace of upward quads, 2 units apart in x and z, stepping up in x.
void buildTerrace(SimpleCollisionMesh& mesh, int side)
{
    mesh.beginCreation();
    for (int x = 0; x < side; ++x)
        for (int z = 0; z < side; ++z) {
            const float y = 0.5f * x;
            // Read before the four addVertex calls, which raise the count, so that base to base +
            // 3 name this quad's corners.
            const unsigned base = mesh.getVertexCount();
            mesh.addVertex(Vec3(2.0f * x + 5, y, 2.0f * z));
            mesh.addVertex(Vec3(2.0f * x + 6.5f, y, 2.0f * z));
            mesh.addVertex(Vec3(2.0f * x + 6.5f, y, 2.0f * z + 1.5f));
            mesh.addVertex(Vec3(2.0f * x + 5, y, 2.0f * z + 1.5f));
            // The two triangles of a quad carry different materials, x and 100 + x, so a sweep's
            // material tells which half it hit.
            mesh.addFace(base, base + 1, base + 2, x);
            mesh.addFace(base, base + 2, base + 3, 100 + x);
        }
    mesh.endCreation();
}

} // namespace

TEST(SimpleMeshCreation, BuildsATreeThatFindsWhatEveryTriangleWould)
{
    SimpleCollisionMesh built;
    buildTerrace(built, 6);
    // 6 by 6 quads of two triangles make 72 faces.
    EXPECT_EQ(built.getFaceCount(), 72u);
    EXPECT_EQ(built.getCollisionBoundingBox()->min.x, 0.0f); // the origin is always inside
    EXPECT_GT(built.getBsp().getNodeCount(), 0u);
    EXPECT_EQ(built.getVertices()[1].material, 0); // the last face using vertex 1 is material 0
    // Vertex 2 is shared by both triangles of the first quad, and the later one, material 100,
    // wins.
    EXPECT_EQ(built.getVertices()[2].material, 100);

    fixtures::Stream saved;
    ASSERT_TRUE(built.save(saved));
    // Saving leaves the stream at its end, so it is wound back before the load.
    saved.get()->seek(io::SOBegin, 0);
    SimpleCollisionMesh loaded;
    ASSERT_TRUE(loaded.load(saved));

    for (int x = 0; x < 6; ++x)
        for (int z = 0; z < 6; ++z) {
            // The z offset grows with x, so the low steps are hit in their first triangle and the
            // high ones in their second.
            const Vec3 from(2.0f * x + 5.7f, 9.0f, 2.0f * z + 0.3f + 0.2f * x);
            const Vec3 to = from + Vec3(0.3f, -12.0f, 0.1f);
            // Brute force over every triangle, nearest first.
            float best = 1e9f;
            int bestMaterial = -1;
            for (unsigned f = 0; f < built.getFaceCount(); ++f) {
                const CollisionFace& face = built.getFaces()[f];
                const Vec3& a = built.getVertices()[face.vertex[0]].position;
                const Vec3& b = built.getVertices()[face.vertex[1]].position;
                const Vec3& c = built.getVertices()[face.vertex[2]].position;
                // This order of the factors makes the normal point up for the terrace's winding;
                // the reverse would turn each face away from the falling segments.
                Vec3 n = (c - a).cross(b - a);
                n.normalize();
                Vec3 p;
                float depth, distance;
                // Nearest means the smallest distance: the end lies deepest behind the plane that
                // was crossed first.
                if (checkFaceAndEdgeCollision(a, b, c, n, from, to, p, depth, distance, false) && distance < best) {
                    best = distance;
                    bestMaterial = face.material;
                }
            }
            for (SimpleCollisionMesh* mesh : {&built, &loaded}) {
                // 1 is not 0, so nothing is hidden, and the value has to stay 1 on a miss.
                int material = 1;
                const Hit h = sweep(*mesh, from, to, &material);
                ASSERT_EQ(h.hit, bestMaterial >= 0);
                EXPECT_EQ(material, bestMaterial >= 0 ? bestMaterial : 1);
                if (h.hit) {
                    EXPECT_FLOAT_EQ(h.hitDistance, best);
                }
            }
        }
    fixtures::Stream again;
    ASSERT_TRUE(loaded.save(again));
    EXPECT_EQ(again.get()->getSize(), saved.get()->getSize());
}

TEST(SimpleMeshCreation, IgnoresFacesNamingMissingVertices)
{
    SimpleCollisionMesh mesh;
    mesh.addVertex(Vec3(0, 0, 0));
    mesh.addVertex(Vec3(1, 0, 0));
    mesh.addVertex(Vec3(1, 0, 1));
    // Three vertices make 0 to 2 the valid indexes. 3 is one past the end and 70000 is more than
    // 16 bits hold; both faces are dropped and the valid one after them still counts.
    mesh.addFace(0, 1, 3, 1);
    mesh.addFace(0, 1, 70000, 1);
    mesh.addFace(0, 1, 2, 1);
    EXPECT_EQ(mesh.getFaceCount(), 1u);
}
