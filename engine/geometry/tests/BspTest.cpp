/*
 * Checks the collision tree from building through splitting, querying, saving and loading.
 * Triangles collected in a Soup go into a Bsp with addFaces, and repeated autoAddSplitPlane calls
 * then deepen the tree before the queries run. Materials serve as labels that tell which triangles
 * a query returned. Queries also touch shared state, a static count of checked faces and a global
 * check counter, so the tests compare differences or the latest value.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "engine/geometry/math/Bsp.h"
#include "io/streams/MemStream.h"

using namespace vorn::mox2;
using namespace vorn::mox2::geom;

namespace {

using Faces = std::vector<const Bsp::Face*>;

// Upward unit triangles (under the rule (C - A) x (B - A)) spaced 2 apart
// along x, each at its own height.
struct Soup {
    std::vector<CollisionVertex> vertices;
    std::vector<Bsp::Face> faces;

    // Corners are never shared: each triangle appends three new vertices, so n triangles use the
    // indices 0 to 3n - 1. The save test relies on this for its vertex bound.
    void add(const Vec3& a, const Vec3& b, const Vec3& c, std::uint32_t material = 0)
    {
        Bsp::Face face;
        const Vec3 corners[3] = {a, b, c};
        for (int k = 0; k < 3; ++k) {
            face.vertex[k] = static_cast<std::uint32_t>(vertices.size());
            CollisionVertex v;
            v.position = corners[k];
            vertices.push_back(v);
        }
        face.material = material;
        faces.push_back(face);
    }
    // Triangle i covers x from 2i to 2i + 1, leaving a gap of 1 before the next. For i = 0, C - A
    // = (1, 0, 1) and B - A = (1, 0, 0), whose cross product (0, 1, 0) points up.
    void row(int count)
    {
        for (int i = 0; i < count; ++i) {
            const float x = 2.0f * i;
            add(Vec3(x, 0, 0), Vec3(x + 1, 0, 0), Vec3(x + 1, 0, 1), i);
        }
    }
};

// One pass splits a leaf at most once, as the counts in the first test show, so deeper trees need
// several passes. The box reaches x = 40 to enclose the longest soup used here.
void split(Bsp& bsp, const Soup& soup, int passes)
{
    const Vec3 min(0, -1, 0), max(40, 1, 2);
    for (int i = 0; i < passes; ++i)
        bsp.autoAddSplitPlane(soup.vertices, min, max, Vec3(1, 0, 0));
}

std::vector<std::uint32_t> materials(const Faces& faces)
{
    std::vector<std::uint32_t> out;
    for (const Bsp::Face* f : faces)
        out.push_back(f->material);
    return out;
}

} // namespace

TEST(Bsp, LeavesOfNineStayAndLeavesOfTenSplit)
{
    for (int count : {9, 10}) {
        Soup soup;
        soup.row(count);
        Bsp bsp;
        bsp.addFaces(soup.vertices, soup.faces);
        split(bsp, soup, 1);
        // The root is not counted as a node. After a split its two children hold the faces and its
        // own face count drops to 0.
        EXPECT_EQ(bsp.getNodeCount(), count == 9 ? 0u : 2u) << count;
        EXPECT_EQ(bsp.getRoot().m_faceCount, count == 9 ? 9u : 0u);
        EXPECT_EQ(bsp.getFaces()[0].normal, Vec3(0, 1, 0));
        EXPECT_EQ(bsp.getFaces()[0].lastCheck, 0u);
    }
}

TEST(Bsp, QueriesReturnFacesAgainstTheMotionOncePerQuery)
{
    Soup soup;
    soup.row(20);
    // One long triangle across every candidate plane, and a degenerate one.
    soup.add(Vec3(0, 0.5f, 0), Vec3(40, 0.5f, 0), Vec3(40, 0.5f, 1), 77);
    soup.add(Vec3(3, 0, 0), Vec3(3, 0, 0), Vec3(3, 0, 0), 88);
    Bsp bsp;
    bsp.addFaces(soup.vertices, soup.faces);
    split(bsp, soup, 3);
    ASSERT_GT(bsp.getNodeCount(), 2u);
    // A degenerate triangle keeps a zero normal instead of the NaN that normalizing a zero vector
    // could give.
    EXPECT_EQ(bsp.getFaces()[21].normal, Vec3(0, 0, 0));

    Faces out{nullptr};
    // The counter is static and keeps running across trees and tests, so only its growth is
    // meaningful.
    const std::int32_t before = Bsp::m_totalCheckedFaces;
    bsp.getCollidingFaces(out, Vec3(0.5f, 1, 0.2f), Vec3(39.5f, -1, 0.2f)); // crosses every leaf
    ASSERT_EQ(out.size(), 22u);
    EXPECT_EQ(out[0], nullptr); // appended, earlier contents kept
    // The count covers faces examined, not returned: 20 in the row, the long one and the
    // degenerate one, each once. The list also has 22 entries, but there one is the initial null
    // and the degenerate face is absent.
    EXPECT_EQ(Bsp::m_totalCheckedFaces - before, 22);
    // Skips the leading null, which materials would dereference.
    std::vector<std::uint32_t> found = materials(Faces(out.begin() + 1, out.end()));
    EXPECT_EQ(std::count(found.begin(), found.end(), 77u), 1); // once, though in many leaves
    EXPECT_EQ(std::count(found.begin(), found.end(), 88u), 0); // no normal: never
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found.front(), 0u);

    // Moving with the normals: nothing.
    out.clear();
    bsp.getCollidingFaces(out, Vec3(0.5f, -1, 0.2f), Vec3(39.5f, 1, 0.2f));
    EXPECT_TRUE(out.empty());
    // Only the leaves the end points reach.
    out.clear();
    bsp.getCollidingFaces(out, Vec3(0.5f, 1, 0.2f), Vec3(0.6f, -1, 0.2f));
    EXPECT_LT(out.size(), 6u);
    found = materials(out);
    EXPECT_NE(std::find(found.begin(), found.end(), 0u), found.end());
    EXPECT_NE(std::find(found.begin(), found.end(), 77u), found.end());
}

TEST(Bsp, SavedTreesLoadAndAnswerAlike)
{
    Soup soup;
    soup.row(15);
    soup.add(Vec3(0, 0.5f, 0), Vec3(24, 0.5f, 0), Vec3(24, 0.5f, 1), 77);
    Bsp built;
    built.addFaces(soup.vertices, soup.faces);
    split(built, soup, 4);

    io::IMemStream* stream = new io::MemStream();
    ASSERT_TRUE(built.save(stream));
    const unsigned size = stream->getSize();
    // Saving leaves the position at the end, so the stream has to be rewound before it can be
    // loaded.
    stream->seek(io::SOBegin, 0);
    Bsp loaded;
    ASSERT_TRUE(loaded.load(stream));
    EXPECT_TRUE(loaded.isLoaded());
    EXPECT_EQ(stream->getAvailableBytes(), 0u);
    EXPECT_EQ(loaded.getNodeCount(), built.getNodeCount());
    EXPECT_EQ(loaded.getFaceRefTotal(), built.getFaceRefTotal());
    // Sixteen triangles use 48 vertices, so the highest index is 47: a limit of 48 passes and 47
    // does not.
    EXPECT_TRUE(loaded.verticesBelow(soup.vertices.size()));
    EXPECT_FALSE(loaded.verticesBelow(soup.vertices.size() - 1));
    // The records, lastCheck included, go back out as they came in.
    io::IMemStream* again = new io::MemStream();
    // This has to come before the queries below, since they stamp lastCheck and would change the
    // saved bytes.
    ASSERT_TRUE(loaded.save(again));
    ASSERT_EQ(again->getSize(), size);
    EXPECT_EQ(std::memcmp(again->getPtr(), stream->getPtr(), size), 0);

    for (float x : {0.5f, 7.5f, 16.5f, 28.5f}) {
        Faces a, b;
        built.getCollidingFaces(a, Vec3(x, 1, 0.2f), Vec3(x + 0.2f, -1, 0.2f));
        loaded.getCollidingFaces(b, Vec3(x, 1, 0.2f), Vec3(x + 0.2f, -1, 0.2f));
        EXPECT_EQ(materials(a), materials(b)) << x;
        ASSERT_FALSE(b.empty());
        // The loaded tree was queried last, so the global counter still holds the stamp of that
        // query.
        EXPECT_EQ(b[0]->lastCheck, globalCheckCounter);
    }
    EXPECT_EQ(built.findFaceIndex(&built.getFaces()[3]), 3u);
    // A pointer into another tree's array gives 0, which is also the index of the first face, so 0
    // alone does not prove a match.
    EXPECT_EQ(built.findFaceIndex(loaded.getFaces()), 0u);

    // A loaded tree is not split further, nor refilled.
    const std::uint32_t nodes = loaded.getNodeCount();
    loaded.autoAddSplitPlane(soup.vertices, Vec3(0, -1, 0), Vec3(40, 1, 2), Vec3(1, 0, 0));
    loaded.addFaces(soup.vertices, soup.faces);
    EXPECT_EQ(loaded.getNodeCount(), nodes);
    EXPECT_EQ(loaded.getFaceCount(), 16u);

    // An empty block: one empty root that answers nothing.
    io::IMemStream* empty = new io::MemStream();
    Bsp none;
    ASSERT_TRUE(none.save(empty));
    empty->seek(io::SOBegin, 0);
    // Loading replaces the earlier tree, even with an empty one.
    ASSERT_TRUE(loaded.load(empty));
    Faces c;
    loaded.getCollidingFaces(c, Vec3(0, 1, 0), Vec3(0, -1, 0));
    EXPECT_TRUE(c.empty());
    for (io::IMemStream* s : {stream, again, empty})
        s->release();
}

// Identical triangles piled up never separate: splitting them would copy
// the leaf one level deeper on every pass.
TEST(Bsp, LeavesThatNoPlaneSeparatesStay)
{
    Soup soup;
    // Twelve exceeds the nine that a leaf may keep, so it is the lack of a separating plane that
    // stops the split.
    for (int i = 0; i < 12; ++i)
        soup.add(Vec3(1, 0, 0), Vec3(2, 0, 0), Vec3(2, 0, 1), i);
    Bsp bsp;
    bsp.addFaces(soup.vertices, soup.faces);
    split(bsp, soup, 5);
    EXPECT_EQ(bsp.getNodeCount(), 0u);
    Faces out;
    bsp.getCollidingFaces(out, Vec3(1.8f, 1, 0.2f), Vec3(1.8f, -1, 0.2f));
    // Duplicates are dropped by face record, not by shape, so all twelve coincident triangles are
    // returned.
    EXPECT_EQ(out.size(), 12u);
}
