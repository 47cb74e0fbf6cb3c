/*
 * Checks BinTreeCuller and QuadTreeCuller through their public calls and through the nodes they
 * expose. A fixture makes objects with hand-set cull spheres. Their addresses serve as entry ids,
 * so an answer can be turned back into the object it names. The tests enter, move and remove such
 * entries, then compare sphere, segment and frustum queries with worked numbers, with a plain walk
 * written in the test, or with distances computed apart from the culler. Quad tree tests must call
 * initQuadTree() before entering anything, and must carry on with the handle an update returns.
 * The last tests save a BinTreeCuller to a file and compare what a separate Python reader prints
 * with the tree in memory.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>

#include "WorldTestEnvironment.h"
#include "core/tests/TempDir.h"
#include "engine/world/culling/BinTreeCuller.h"
#include "engine/world/objects/ObjectPredicator.h"
#include "engine/world/culling/QuadTreeCuller.h"
#include "io/files/FileManager.h"
#include "io/module/IoSingletons.h"
#include "io/files/UnixFileSystem.h"

namespace worldtest {
namespace {

// Objects whose cull spheres the cullers read.
class CullerTest : public WorldTest {
protected:
    // Writes the sphere straight into the object instead of letting it follow from the object's
    // shape. The caller still has to enter the object in a culler, normally with the same centre
    // and radius.
    RecordingObject* sphere(const std::string& label, const Vec3& centre, float radius)
    {
        RecordingObject* object = makeObject(label);
        object->m_cullCenter = centre;
        object->m_cullRadius = radius;
        // The sphere was set by hand, so it is marked as current; a set stale bit would say that
        // these values are still to be worked out.
        object->m_flags &= ~OF_CULL_PARAMS_STALE;
        return object;
    }
    // The id is the object's address. Tests cast ids back to IObject*, so an object has to outlive
    // its entry.
    static CullerEntryId idOf(IObject* object) { return reinterpret_cast<CullerEntryId>(object); }
};

// Counts its calls; accepts objects with every bit of its flags.
class CountingPredicator : public ObjectPredicator {
public:
    // A mask of 0 accepts every object, because (flags & 0) == 0 holds for any flags; only
    // `refused` can then be turned down.
    explicit CountingPredicator(std::uint32_t flags) : m_flags(flags) {}
    // The call is counted before the decision, so refused objects count too. Tests compare `calls`
    // with the number of entries a query should have asked about.
    bool predicate(IObject* object) override
    {
        ++calls;
        return (object->m_flags & m_flags) == m_flags && object != refused;
    }
    // Tells a culler which flag bits matter. With OF_VISIBLE the cullers here decide from the bit
    // itself, and the tests then expect `calls` to stay 0.
    unsigned int getFlags() const override { return m_flags; }
    bool performCulling(IObject*) override { return true; }

    int calls = 0;
    // One object to turn down whatever its flags are; null refuses nobody.
    IObject* refused = nullptr;

private:
    std::uint32_t m_flags;
};

using Node = BinTreeCuller::Node;

// A sphere lies inside another when the distance of the centres plus the inner radius is no more
// than the outer radius. For a root at x 5.5 with radius 6.5 and a leaf at x 0 with radius 1 that
// is 5.5 + 1 = 6.5, an exact touch, so a small relative and a small absolute slack absorb float
// rounding.
bool encloses(const Node* outer, const Node* inner)
{
    return (inner->centre - outer->centre).length() + inner->radius <= outer->radius * 1.0001f + 1e-4f;
}

// Every inner node has two children that point back and lie inside it.
void expectSoundTree(const Node* node, const Node* parent = nullptr)
{
    // A failed ASSERT leaves only this call of the helper; the callers further up go on with their
    // other subtree.
    ASSERT_NE(node, nullptr);
    // The default parent of null means that a call on the root also checks that nothing is left
    // above it.
    EXPECT_EQ(node->parent, parent);
    if (node->isLeaf())
        return;
    // Checked before the right child is dereferenced by encloses() and by the recursion.
    ASSERT_NE(node->right, nullptr);
    EXPECT_TRUE(encloses(node, node->left));
    EXPECT_TRUE(encloses(node, node->right));
    expectSoundTree(node->left, node);
    expectSoundTree(node->right, node);
}

// Follows one small tree through its whole life: a lone leaf as root, a pair under a new inner
// node, refits after updates, and back to a lone leaf when one of the pair goes.
TEST_F(CullerTest, BinTreeInsertsRefitsAndRemoves)
{
    BinTreeCuller culler;
    RecordingObject* a = sphere("a", Vec3(0, 5, 0), 1);
    RecordingObject* b = sphere("b", Vec3(10, 5, 0), 2);
    const CullerHandle ha = culler.createObject(a->m_cullCenter, 1, idOf(a));
    // A handle of this culler is the address of the entry's leaf node, and a single entry is
    // itself the root.
    ASSERT_EQ(reinterpret_cast<const Node*>(ha), culler.getRoot());
    EXPECT_TRUE(culler.getRoot()->isLeaf());

    const CullerHandle hb = culler.createObject(b->m_cullCenter, 2, idOf(b));
    const Node* root = culler.getRoot();
    ASSERT_FALSE(root->isLeaf());
    // The second entry puts a new inner node above the old root: the old leaf becomes its left
    // child, the new leaf its right one, and the first handle stays valid.
    EXPECT_EQ(root->left, reinterpret_cast<const Node*>(ha));
    EXPECT_EQ(root->right, reinterpret_cast<const Node*>(hb));
    EXPECT_NEAR(root->radius, 6.5f, 1e-5f); // (10 + 1 + 2) / 2
    // Along x the two spheres span -1 to 12, whose middle is 5.5.
    EXPECT_NEAR(root->centre.x, 5.5f, 1e-5f);
    expectSoundTree(root);

    // An update changes the leaf in place, so the handle comes back unchanged, and the spheres
    // above it are refitted at once.
    EXPECT_EQ(culler.updateObject(hb, Vec3(0, 5, 0), 3), hb);
    // Same centre: that centre and the larger radius; here also contained.
    EXPECT_EQ(culler.getRoot()->centre.x, 0.0f);
    EXPECT_EQ(culler.getRoot()->radius, 3.0f);
    // The moved sphere spans x 0.25 to 0.75, wholly inside the other one's -1 to 1, so the root
    // takes over the larger sphere as it is. That is why exact comparison is possible here.
    EXPECT_EQ(culler.updateObject(hb, Vec3(0.5f, 5, 0), 0.25f), hb);
    EXPECT_EQ(culler.getRoot()->centre.x, 0.0f); // the inner sphere holds the outer one's place
    EXPECT_EQ(culler.getRoot()->radius, 1.0f);

    // Destroying the null handle is allowed and leaves the tree as it was.
    culler.destroyObject(CULLER_NO_HANDLE);
    // Removing one leaf of a pair also removes the inner node above it. The sibling takes that
    // node's place, here as the root, so its parent pointer has to be cleared.
    culler.destroyObject(ha);
    EXPECT_EQ(culler.getRoot(), reinterpret_cast<const Node*>(hb));
    EXPECT_EQ(culler.getRoot()->parent, nullptr);
    std::vector<CullerEntryId> all;
    culler.getAllObjects(all);
    EXPECT_EQ(all, std::vector<CullerEntryId>{idOf(b)});
    culler.clear();
    EXPECT_EQ(culler.getRoot(), nullptr);
}

// Works out the borders of the sphere and segment queries by hand: what counts as touching, which
// objects a segment leaves out, and which number comes with a hit.
TEST_F(CullerTest, BinTreeSphereAndSegmentQueries)
{
    BinTreeCuller culler;
    std::vector<CullerEntryId> ids;
    culler.getObjects(Vec3(), 100, ids, nullptr); // empty tree
    EXPECT_TRUE(ids.empty());

    RecordingObject* near = sphere("near", Vec3(10, 5, 0), 2);
    RecordingObject* far = sphere("far", Vec3(40, 5, 0), 2);
    RecordingObject* behind = sphere("behind", Vec3(-10, 5, 0), 2);
    for (RecordingObject* o : {near, far, behind})
        culler.createObject(o->m_cullCenter, o->m_cullRadius, idOf(o));

    // Touching spheres count as inside.
    culler.getObjects(Vec3(0, 5, 0), 8.0f, ids, nullptr);
    // The centre is 10 away and 8 + 2 = 10, an exact touch. The object behind is just as far off;
    // only the nearer one is counted here.
    EXPECT_EQ(std::count(ids.begin(), ids.end(), idOf(near)), 1);
    ids.clear();
    // 7.99 + 2 falls short of the distance of 10, so both of the closest spheres drop out.
    culler.getObjects(Vec3(0, 5, 0), 7.99f, ids, nullptr);
    EXPECT_TRUE(ids.empty());
    // With a mask of 0 no flag can reject anything, so the one missing answer below is due to
    // predicate() alone.
    CountingPredicator refuseNear(0);
    refuseNear.refused = near;
    culler.appendGetObjects(Vec3(0, 5, 0), 50.0f, ids, &refuseNear);
    // All three spheres lie within reach of 50; the refused one is missing.
    EXPECT_EQ(ids.size(), 2u);

    std::vector<std::pair<float, IObject*>> hits;
    culler.getObjects(Vec3(0, 5, 0), Vec3(0.0019f, 0, 0), hits); // shorter than 0.002
    EXPECT_TRUE(hits.empty());
    // The segment runs from x 0 to x 50, through the centres at 10 and 40.
    culler.getObjects(Vec3(0, 5, 0), Vec3(50, 0, 0), hits);
    ASSERT_EQ(hits.size(), 2u); // not the one behind the start
    // Sorted by distance first, so the checks below do not depend on the order in which the tree
    // hands out its leaves.
    std::sort(hits.begin(), hits.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    EXPECT_EQ(hits[0].second, near);
    // The number with a hit is the distance along the segment to the point level with the sphere's
    // centre. It is not the entry into the sphere, which would be 8, nor a fraction of the length,
    // which would be 0.2.
    EXPECT_NEAR(hits[0].first, 10.0f, 1e-4f);
    EXPECT_EQ(hits[1].second, far);
    EXPECT_NEAR(hits[1].first, 40.0f, 1e-4f);
}

// The frustum query sorts what it finds into two lists, one for spheres wholly inside and one for
// spheres that cross a plane. Spheres outside appear in neither.
TEST_F(CullerTest, BinTreeFrustumQuerySplitsInsideAndPartial)
{
    BinTreeCuller culler;
    RecordingObject* inside = sphere("inside", Vec3(0, 0, 50), 1);
    RecordingObject* edge = sphere("edge", Vec3(0, 0, 100), 5); // straddles the far plane
    // The root's sphere has to span z -501 to 105, which puts its centre near z -198, behind the
    // viewer, so the query must go down into the tree to find the other two.
    RecordingObject* out = sphere("out", Vec3(0, 0, -500), 1); // keeps the root's centre outside
    for (RecordingObject* o : {inside, edge, out})
        culler.createObject(o->m_cullCenter, o->m_cullRadius, idOf(o));
    Frustum frustum;
    // The far plane lies at 100, so the sphere at z 100 with radius 5 reaches from 95 to 105 and
    // is only partly inside.
    frustum.setupFrustum(1.0f, 1.0f, 1.0f, 100.0f);
    frustum.transform(Mat4());
    std::vector<CullerEntryId> in, partial;
    culler.getObjects(frustum, in, partial, nullptr);
    // Comparing whole vectors also shows that the third object is in neither list.
    EXPECT_EQ(in, std::vector<CullerEntryId>{idOf(inside)});
    EXPECT_EQ(partial, std::vector<CullerEntryId>{idOf(edge)});

    // A visible-flag predicator is not asked unless it forces itself.
    CountingPredicator visible(OF_VISIBLE);
    // The lists are emptied before the next query so that the sum below counts its answers alone.
    in.clear();
    partial.clear();
    culler.getObjects(frustum, in, partial, &visible);
    EXPECT_EQ(visible.calls, 0);
    // Both objects still come out although predicate() was not called once.
    EXPECT_EQ(in.size() + partial.size(), 2u);
}

// Entries along x: L1, L2 near 0 and R1..R4 near 100 make a root whose left
// subtree holds 2 leaves and its right 4.
TEST_F(CullerTest, BinTreeRebalancesByBitLength)
{
    // Both sizes put 2 leaves on the left. On the right, 4 is 100 in binary and needs three bits
    // against two for 2, while 3 is 11 and needs two as well. So the first tree is rebuilt and the
    // second is left alone.
    for (int rightCount : {4, 3}) {
        BinTreeCuller culler;
        // The first two positions, 0 and 100, fix the two sides of the root. Each later entry
        // joins the side it lies near: 1 goes left, the others right. With three on the right the
        // last position, 99, is not used.
        const float xs[] = {0, 100, 1, 101, 102, 99};
        for (int i = 0; i < 2 + rightCount; ++i) {
            RecordingObject* o = sphere("e" + std::to_string(i), Vec3(xs[i], 5, 0), 0.5f);
            culler.createObject(o->m_cullCenter, 0.5f, idOf(o));
        }
        const Node* root = culler.getRoot();
        // Both subtrees are remembered before optimize(), so a subtree that has moved can be
        // recognised by its address afterwards.
        const Node* left = root->left;
        const Node* right = root->right;
        culler.optimize();
        if (rightCount == 4) {
            // 4 has a higher bit than 2: the left subtree moves into the right one.
            EXPECT_NE(left->parent, culler.getRoot());
            EXPECT_NE(right->parent, nullptr);
        } else {
            // Equal bit lengths leave the tree untouched even though the sides hold 2 and 3
            // leaves: the same root node with the same left child.
            EXPECT_EQ(culler.getRoot(), root);
            EXPECT_EQ(culler.getRoot()->left, left);
        }
        // Whether or not nodes moved, the parent links and enclosing spheres must still hold, and
        // the count below shows that no leaf was lost.
        expectSoundTree(culler.getRoot());
        std::vector<CullerEntryId> all;
        culler.getAllObjects(all);
        EXPECT_EQ(all.size(), static_cast<std::size_t>(2 + rightCount));
    }
}

// The quad tree is built in full by initQuadTree(), before there are entries. Nodes therefore
// exist while empty, and the later tests can name them by their place.
TEST_F(CullerTest, QuadTreeIsBuiltCompleteDownToTheMinimumRadius)
{
    QuadTreeCuller culler;
    std::vector<CullerEntryId> ids;
    // Before initQuadTree() a query finds nothing, and createObject() enters nothing and answers
    // with the null handle.
    culler.getObjects(Vec3(), 10, ids, nullptr); // no tree yet
    EXPECT_EQ(culler.createObject(Vec3(1, 1, 1), 1, 1), CULLER_NO_HANDLE);

    culler.initQuadTree(Vec3(0, 0, 0), 25.0f, 32.0f, 100.0f);
    const auto* root = culler.getRoot();
    ASSERT_NE(root, nullptr);
    // The radius halves at each level, 102, 51, 25.5, and the dividing ends there, below the
    // minimum of 32 passed in.
    EXPECT_FLOAT_EQ(root->radius, 102.0f);
    // A circle of radius 102 holds a square with half side 102 / sqrt(2) = 72.12. Each child's
    // centre is half of that, 36.06, from the middle on both axes, and its circle of radius 51
    // just holds its quarter of the square, since 36.06 * sqrt(2) = 51.
    const float offset = std::sqrt(102.0f * 102.0f * 0.5f) * 0.5f;
    EXPECT_NEAR(offset, 36.06f, 0.01f);
    // The children's order is fixed: (-x, -z), (+x, -z), (+x, +z), (-x, +z). Later tests rely on
    // it when they take children[2] as the (+x, +z) quadrant.
    const float signs[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int i = 0; i < 4; ++i) {
        const auto* child = root->children[i];
        ASSERT_NE(child, nullptr);
        EXPECT_FLOAT_EQ(child->radius, 51.0f);
        EXPECT_FLOAT_EQ(child->centre.x, signs[i][0] * offset);
        EXPECT_FLOAT_EQ(child->centre.z, signs[i][1] * offset);
        for (const auto* leaf : child->children) {
            ASSERT_NE(leaf, nullptr);
            EXPECT_FLOAT_EQ(leaf->radius, 25.5f);
            // A leaf has no first child. The tree is built complete, so later helpers test
            // children[0] alone to recognise a leaf.
            EXPECT_EQ(leaf->children[0], nullptr);
        }
    }
    // Both calls have to cope with a tree that holds no entries.
    culler.optimize();
    culler.clear();
    culler.getAllObjects(ids);
    EXPECT_TRUE(ids.empty());
}

// An entry is registered in each node where its sphere ends up, so the node counts tally
// registrations, not objects. Queries still have to name the object once.
TEST_F(CullerTest, QuadTreeRegistersOverlapsOnceAndReportsOnce)
{
    QuadTreeCuller culler;
    culler.initQuadTree(Vec3(0, 0, 0), 25.0f, 32.0f, 100.0f);
    // Height exactly 0: not placed yet.
    RecordingObject* unplaced = sphere("unplaced", Vec3(10, 0, 10), 0.5f);
    EXPECT_EQ(culler.createObject(unplaced->m_cullCenter, 0.5f, idOf(unplaced)), CULLER_NO_HANDLE);
    // A height of 0.001 is enough to be entered, so only the exact 0 above is held back.
    RecordingObject* low = sphere("low", Vec3(10, 0.001f, 10), 0.5f);
    EXPECT_NE(culler.createObject(low->m_cullCenter, 0.5f, idOf(low)), CULLER_NO_HANDLE);
    RecordingObject* outside = sphere("outside", Vec3(500, 1, 500), 0.5f);
    // About 707 from the middle on the ground, against a root radius of 102: no node is touched,
    // so there is no handle.
    EXPECT_EQ(culler.createObject(outside->m_cullCenter, 0.5f, idOf(outside)), CULLER_NO_HANDLE);

    // Between the leaves at x 18.03 and 54.09 of the (+x, +z) quadrant.
    const float offset = std::sqrt(102.0f * 102.0f * 0.5f) * 0.5f;
    RecordingObject* small = sphere("small", Vec3(offset, 1, offset / 2), 0.5f);
    // Counted before the entry because "low" is already registered; the checks below look at the
    // difference only.
    const int rootBefore = culler.getRoot()->count;
    const int quadrantBefore = culler.getRoot()->children[2]->count;
    const CullerHandle h = culler.createObject(small->m_cullCenter, 0.5f, idOf(small));
    // A handle of this culler is the address of its QuadTreeObject, which lists the nodes the
    // entry is registered in.
    auto* entry = reinterpret_cast<QuadTreeCuller::QuadTreeObject*>(h);
    // With x 36.06 and z 18.03 the sphere is 18.03 from two leaf centres, within 25.5 + 0.5 = 26.
    // The next nearest leaf centres are about 40.3 away.
    ASSERT_EQ(entry->registrations.size(), 2u);
    // One object in two leaves adds 2 to the count of each node above both of them.
    EXPECT_EQ(culler.getRoot()->count, rootBefore + 2);
    EXPECT_EQ(culler.getRoot()->children[2]->count, quadrantBefore + 2);

    std::vector<CullerEntryId> ids;
    // The circle of 30 reaches both leaves that hold the object, yet a single query reports it
    // once.
    culler.getObjects(small->m_cullCenter, 30.0f, ids, nullptr);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), idOf(small)), 1);
    // A second query reports it again; a series after clearGetObjects once.
    culler.getObjects(small->m_cullCenter, 30.0f, ids, nullptr);
    // The vector was not emptied, so this is one answer from each of the two queries: getObjects()
    // adds to what is there and starts a fresh series of its own.
    EXPECT_EQ(std::count(ids.begin(), ids.end(), idOf(small)), 2);
    ids.clear();
    culler.clearGetObjects();
    culler.appendGetObjects(small->m_cullCenter, 30.0f, ids, nullptr);
    // The second call of the series reaches the object again but leaves it out, because the first
    // one has already reported it.
    culler.appendGetObjects(small->m_cullCenter, 5.0f, ids, nullptr);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), idOf(small)), 1);

    // Larger than a quadrant: it stays in the quadrants.
    RecordingObject* big = sphere("big", Vec3(0, 1, 0), 52.0f);
    auto* bigEntry = reinterpret_cast<QuadTreeCuller::QuadTreeObject*>(
        culler.createObject(big->m_cullCenter, 52.0f, idOf(big)));
    // The centre is 51 from each quadrant's centre, well within 51 + 52, so all four quadrants
    // take it. Its radius of 52 is more than their 51, which keeps it from going further down into
    // the leaves.
    ASSERT_EQ(bigEntry->registrations.size(), 4u);
    for (const auto& registration : bigEntry->registrations)
        EXPECT_FLOAT_EQ(registration.node->radius, 51.0f);

    culler.destroyObject(h);
    // The quadrant held two registrations of the small object and one of the big one; destroying
    // the small one takes both of its own away.
    EXPECT_EQ(culler.getRoot()->children[2]->count, quadrantBefore + 1); // the big one remains
}

// Small moves are put off: the entry keeps its registrations until the object has gone a whole
// unit from where it was last entered.
TEST_F(CullerTest, QuadTreeMovesOnlyAfterOneUnit)
{
    QuadTreeCuller culler;
    culler.initQuadTree(Vec3(0, 0, 0), 25.0f, 32.0f, 100.0f);
    RecordingObject* o = sphere("o", Vec3(10, 1, 10), 0.5f);
    const CullerHandle h = culler.createObject(o->m_cullCenter, 0.5f, idOf(o));
    o->m_cullCenter = Vec3(10.9f, 1, 10);
    // 0.9 of a unit: the entry stays as it is, and this answer tells the caller to go on using the
    // handle it has.
    EXPECT_EQ(culler.updateObject(h, o->m_cullCenter, -1.0f), CULLER_KEEP_HANDLE);
    // Only 0.1 beyond the last update, but one unit from the entered position of 10. The distance
    // is taken from the entered position, so small steps add up until one of them triggers the
    // move.
    o->m_cullCenter = Vec3(11.0f, 1, 10);
    const CullerHandle moved = culler.updateObject(h, o->m_cullCenter, -1.0f);
    // A real move enters the object again and returns the handle to use from then on.
    ASSERT_NE(moved, CULLER_KEEP_HANDLE);
    ASSERT_NE(moved, CULLER_NO_HANDLE);
    EXPECT_EQ(reinterpret_cast<QuadTreeCuller::QuadTreeObject*>(moved)->position.x, 11.0f);
    // Moved out of the tree: no longer entered.
    o->m_cullCenter = Vec3(500, 1, 500);
    EXPECT_EQ(culler.updateObject(moved, o->m_cullCenter, -1.0f), CULLER_NO_HANDLE);
    // The registrations at the old place are gone as well, so an object that leaves the tree is
    // not left behind in a count.
    EXPECT_EQ(culler.getRoot()->count, 0);
}

// Checks how the frustum query uses the visible bit, and what the segment query does with vertical
// and very short segments.
TEST_F(CullerTest, QuadTreeFrustumAndSegmentQueries)
{
    QuadTreeCuller culler;
    culler.initQuadTree(Vec3(0, 0, 0), 25.0f, 32.0f, 100.0f);
    RecordingObject* seen = sphere("seen", Vec3(0, 5, 40), 1);
    RecordingObject* hidden = sphere("hidden", Vec3(5, 5, 40), 1);
    // The two objects differ in this bit and otherwise lie side by side, so a difference in the
    // frustum's answers comes from the bit.
    seen->m_flags |= OF_VISIBLE;
    hidden->m_flags &= ~OF_VISIBLE;
    for (RecordingObject* o : {seen, hidden})
        culler.createObject(o->m_cullCenter, 1, idOf(o));

    Frustum frustum;
    frustum.setupFrustum(1.0f, 1.0f, 1.0f, 90.0f);
    Mat4 view;
    // The frustum is raised to the spheres' height and looks along +z, with both spheres well
    // before the far plane at 90.
    view.setPosition(Vec3(0, 5, 0));
    frustum.transform(view);
    CountingPredicator visibleOnly(OF_VISIBLE);
    std::vector<CullerEntryId> in, partial;
    culler.getObjects(frustum, in, partial, &visibleOnly);
    EXPECT_EQ(visibleOnly.calls, 0); // the visible bit decides, the predicate is never asked
    // Whether a sphere is wholly or partly inside does not matter here, so the two lists are
    // joined before comparing.
    std::vector<CullerEntryId> both = in;
    both.insert(both.end(), partial.begin(), partial.end());
    EXPECT_EQ(both, std::vector<CullerEntryId>{idOf(seen)});

    // A mask of 0 asks for no flag, so the object without the visible bit comes out too.
    CountingPredicator any(0);
    in.clear();
    partial.clear();
    culler.getObjects(frustum, in, partial, &any);
    EXPECT_EQ(in.size() + partial.size(), 2u);

    // A vertical segment reaches the objects of every node with objects.
    std::vector<std::pair<float, IObject*>> hits;
    culler.getObjects(Vec3(5, 20, 40), Vec3(0, -20, 0), hits);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].second, hidden);
    // The segment starts at height 20 and the centre is at 5, which gives 15 along it. The other
    // sphere is 5 to the side with a radius of 1 and is missed.
    EXPECT_NEAR(hits[0].first, 15.0f, 1e-4f);
    hits.clear();
    // A segment this short finds nothing even where there is something to find; a later test still
    // queries with a length of 0.001.
    culler.getObjects(Vec3(0, 5, 0), Vec3(0, 0, 0.0009f), hits);
    EXPECT_TRUE(hits.empty());
}

// Objects sharing the quad tree's nodes come out of every query newest
// first, and keep that order when one of them leaves or moves.
TEST_F(CullerTest, QuadTreeReportsTheNewestFirst)
{
    QuadTreeCuller culler;
    culler.initQuadTree(Vec3(0, 0, 0), 25.0f, 32.0f, 100.0f);
    RecordingObject* a = sphere("a", Vec3(30, 5, 30), 1);
    RecordingObject* b = sphere("b", Vec3(31, 5, 30), 1);
    RecordingObject* c = sphere("c", Vec3(32, 5, 30), 1);
    RecordingObject* d = sphere("d", Vec3(33, 5, 30), 1);
    std::vector<CullerHandle> handles;
    for (RecordingObject* o : {a, b, c, d}) {
        o->m_flags |= OF_VISIBLE;
        handles.push_back(culler.createObject(o->m_cullCenter, 1, idOf(o)));
    }
    // Asks the same tree in three ways, by sphere, by segment and by frustum, and returns the
    // three answers side by side so that each can be held against one expected order.
    const auto query = [&] {
        std::vector<std::vector<CullerEntryId>> answers(3);
        culler.getObjects(Vec3(30, 5, 30), 10.0f, answers[0], nullptr);
        std::vector<std::pair<float, IObject*>> hits;
        // The segment meets the objects from a towards d, the reverse of the expected order, so
        // hits sorted by distance would fail the comparison.
        culler.getObjects(Vec3(20, 5, 30), Vec3(20, 0, 0), hits);
        for (const auto& hit : hits)
            answers[1].push_back(idOf(hit.second));
        Frustum frustum;
        frustum.setupFrustum(1.0f, 1.0f, 1.0f, 90.0f);
        Mat4 view;
        view.setPosition(Vec3(31, 5, 0));
        frustum.transform(view);
        std::vector<CullerEntryId> partial;
        CountingPredicator visible(OF_VISIBLE);
        culler.getObjects(frustum, answers[2], partial, &visible);
        answers[2].insert(answers[2].end(), partial.begin(), partial.end());
        return answers;
    };
    enum Change { None, RemoveB, MoveC };
    struct Step {
        Change change;
        std::vector<CullerEntryId> expected;
    };
    // The steps build on each other: the tree of the last one no longer holds b.
    const Step steps[] = {
        {None, {idOf(d), idOf(c), idOf(b), idOf(a)}},
        {RemoveB, {idOf(d), idOf(c), idOf(a)}},
        {MoveC, {idOf(c), idOf(d), idOf(a)}}, // entered again: the newest
    };
    for (const Step& step : steps) {
        if (step.change == RemoveB)
            culler.destroyObject(handles[1]);
        if (step.change == MoveC) {
            // From 32 to 34 is more than the one unit that makes updateObject() enter an object
            // again; a shorter move would leave the order as it was.
            c->m_cullCenter = Vec3(34, 5, 30);
            // The new handle is not kept because no later step needs it.
            ASSERT_NE(culler.updateObject(handles[2], c->m_cullCenter, -1.0f), CULLER_NO_HANDLE);
        }
        const auto answers = query();
        for (const auto& answer : answers)
            EXPECT_EQ(answer, step.expected) << "step " << step.change;
    }
}

// A segment query reports in the tree's order, whatever way the segment
// runs: a node's own entries before those below it, the quadrants in turn
// from (-x, -z) round to (-x, +z), each object once, at its first node.
TEST_F(CullerTest, QuadTreeSegmentsReportInTheTreesOrder)
{
    QuadTreeCuller culler;
    culler.initQuadTree(Vec3(0, 0, 0), 25.0f, 12.0f, 100.0f); // four levels
    RecordingObject* farEnd = sphere("farEnd", Vec3(-30, 5, -30), 1);  // (-x, -z)
    RecordingObject* nearEnd = sphere("nearEnd", Vec3(30, 5, 30), 1);  // (+x, +z)
    RecordingObject* middle = sphere("middle", Vec3(-10, 5, -10), 1);  // (-x, -z)
    RecordingObject* wide = sphere("wide", Vec3(0, 5, 0), 60);         // in every quadrant
    RecordingObject* across = sphere("across", Vec3(-9, 5, -9), 1.5f); // on leaves' edges
    RecordingObject* aside = sphere("aside", Vec3(30, 5, -30), 1);     // (+x, -z), off the segment
    RecordingObject* crossing = sphere("crossing", Vec3(-40, 5, 40), 1); // (-x, +z)
    RecordingObject* top = sphere("top", Vec3(30, 5, 40), 1);            // (+x, +z)
    std::map<std::string, QuadTreeCuller::QuadTreeObject*> entries;
    for (RecordingObject* o : {farEnd, nearEnd, middle, wide, across, aside, crossing, top}) {
        const CullerHandle h = culler.createObject(o->m_cullCenter, o->m_cullRadius, idOf(o));
        ASSERT_NE(h, CULLER_NO_HANDLE);
        entries[o->label()] = reinterpret_cast<QuadTreeCuller::QuadTreeObject*>(h);
    }
    // The once-only rule is tested only if this object really is registered in several nodes, so
    // that is made sure of first.
    ASSERT_GT(entries["across"]->registrations.size(), 1u);

    // Turns the hits into labels and drops the distances, since only the order matters.
    const auto order = [&](const Vec3& start, const Vec3& end) {
        std::vector<std::pair<float, IObject*>> hits;
        culler.getObjects(start, end - start, hits);
        std::vector<std::string> names;
        for (const auto& [t, object] : hits)
            names.push_back(static_cast<RecordingObject*>(object)->label());
        return names;
    };
    // Nearer the far end, farEnd lies in the first of its level's nodes.
    const std::vector<std::string> diagonal = {"wide", "farEnd", "across", "middle", "nearEnd"};
    // Both directions give the same list, so the order comes from the tree and not from the
    // distance along the segment.
    EXPECT_EQ(order(Vec3(40, 5, 40), Vec3(-40, 5, -40)), diagonal);
    EXPECT_EQ(order(Vec3(-40, 5, -40), Vec3(40, 5, 40)), diagonal);
    // "crossing" lies at the very start of this segment, yet "top" is named first because the (+x,
    // +z) quadrant is visited before (-x, +z).
    EXPECT_EQ(order(Vec3(-40, 5, 40), Vec3(40, 5, 40)), (std::vector<std::string>{"wide", "top", "crossing"}));
}

// The visitor form of the segment query is told the same objects in the
// same order, and a visitor that answers true ends the walk there; the
// next query of either form finds everything again.
TEST_F(CullerTest, QuadTreeSegmentVisitorsSeeTheQuerysOrderAndCanEndIt)
{
    QuadTreeCuller culler;
    culler.initQuadTree(Vec3(0, 0, 0), 25.0f, 12.0f, 100.0f); // four levels
    const std::vector<std::pair<Vec3, float>> spheres = {
        {Vec3(-30, 5, -30), 1}, {Vec3(30, 5, 30), 1},  {Vec3(-10, 5, -10), 1}, {Vec3(0, 5, 0), 60},
        {Vec3(-9, 5, -9), 1.5f}, {Vec3(30, 5, -30), 1}, {Vec3(-40, 5, 40), 1},  {Vec3(30, 5, 40), 1},
        {Vec3(12, 5, 11), 2},   {Vec3(-25, 5, -24), 3}};
    for (std::size_t i = 0; i < spheres.size(); ++i) {
        RecordingObject* o = sphere("s" + std::to_string(i), spheres[i].first, spheres[i].second);
        ASSERT_NE(culler.createObject(o->m_cullCenter, o->m_cullRadius, idOf(o)), CULLER_NO_HANDLE);
    }
    // Records what it is told and answers true at hit number stopAt. The default of -1 matches no
    // count, so such a visitor lets the walk run to its end.
    struct Visitor final : QuadTreeCuller::SegmentVisitor {
        bool visit(float along, IObject* object) override
        {
            seen.push_back({along, object});
            return static_cast<int>(seen.size()) == stopAt;
        }
        std::vector<std::pair<float, IObject*>> seen;
        int stopAt = -1;
    };
    const std::vector<std::pair<Vec3, Vec3>> segments = {
        {Vec3(40, 5, 40), Vec3(-80, 0, -80)}, {Vec3(-40, 5, -40), Vec3(80, 0, 80)},
        {Vec3(-40, 5, 40), Vec3(80, 0, 0)},   {Vec3(-30, 40, -30), Vec3(0, -50, 0)}, // vertical
        {Vec3(-45, 5, -20), Vec3(90, 0, 25)}};
    for (const auto& [start, delta] : segments) {
        std::vector<std::pair<float, IObject*>> hits;
        culler.getObjects(start, delta, hits);
        // At least two hits are needed so that stopping after the first really cuts something off.
        // The vertical segment just meets this, with the sphere it goes through and the one of
        // radius 60.
        ASSERT_GE(hits.size(), 2u) << start.x << " " << start.z;
        Visitor all;
        // false means that the walk ran out by itself, true that the visitor ended it.
        EXPECT_FALSE(culler.visitSegment(start, delta, all));
        EXPECT_EQ(all.seen, hits);
        // Stops after each possible number of hits. Stopping at the last one must answer true as
        // well, although nothing was left to report.
        for (int stopAt = 1; stopAt <= static_cast<int>(hits.size()); ++stopAt) {
            Visitor first;
            first.stopAt = stopAt;
            EXPECT_TRUE(culler.visitSegment(start, delta, first));
            const std::vector<std::pair<float, IObject*>> firstHits(hits.begin(), hits.begin() + stopAt);
            EXPECT_EQ(first.seen, firstHits);
        }
        std::vector<std::pair<float, IObject*>> again;
        // A walk that was cut short must not leave objects marked as reported, or this query would
        // miss some of them.
        culler.getObjects(start, delta, again);
        EXPECT_EQ(again, hits);
    }
    Visitor none;
    EXPECT_FALSE(culler.visitSegment(Vec3(0, 5, 0), Vec3(0, 0, 0.0009f), none)); // too short
    EXPECT_TRUE(none.seen.empty());
    // A culler without a tree answers false and calls no visitor.
    QuadTreeCuller unbuilt;
    EXPECT_FALSE(unbuilt.visitSegment(Vec3(0, 5, 0), Vec3(10, 0, 0), none));
    EXPECT_TRUE(none.seen.empty());
}

// The walk tests a node's four children together: for every inner node of
// a tree, segments of all kinds (random ones near the level and far out,
// ones ending just inside or outside a child's circle, ones passing it at
// its radius, tiny ones, ones whose ground line is nearly a point) get the
// same answer for each child as the one-node test gives it.
TEST_F(CullerTest, QuadTreeChildrenTestedTogetherAnswerAsOneByOne)
{
    QuadTreeCuller culler;
    culler.initQuadTree(Vec3(0, 0, 0), 25.0f, 12.0f, 100.0f); // four levels
    std::vector<const QuadTreeCuller::Node*> inner;
    // Gathers the nodes that have children. It is a std::function because a plain lambda cannot
    // call itself by name.
    const std::function<void(const QuadTreeCuller::Node*)> gather = [&](const QuadTreeCuller::Node* node) {
        if (!node->children[0])
            return;
        inner.push_back(node);
        for (const QuadTreeCuller::Node* child : node->children)
            gather(child);
    };
    gather(culler.getRoot());
    ASSERT_GT(inner.size(), 20u);

    std::vector<std::pair<Vec3, Vec3>> segments;
    // A fixed seed repeats the same segments on each run, so a failure can be looked into again.
    std::mt19937 random(11);
    std::uniform_real_distribution<float> near(-90.0f, 90.0f);
    std::uniform_real_distribution<float> far(-3000.0f, 3000.0f);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    for (int i = 0; i < 300; ++i) {
        segments.push_back({Vec3(near(random), 5, near(random)), Vec3(near(random), unit(random), near(random))});
        segments.push_back({Vec3(far(random), 5, far(random)), Vec3(far(random), 0, far(random))});
        // Tiny segments, no more than about 0.014 long.
        segments.push_back({Vec3(near(random), 5, near(random)), Vec3(unit(random), 0, unit(random)) * 0.01f});
        // Three units of height over at most 0.0001 on the ground: nearly vertical, so the ground
        // line almost shrinks to a point.
        segments.push_back({Vec3(near(random), 5, near(random)), Vec3(unit(random) * 1e-4f, 3, 0)});
    }
    // Against each child circle: ending at its edge, a little short of it
    // and past it, and passing beside it at its radius.
    for (const QuadTreeCuller::Node* node : inner) {
        for (const QuadTreeCuller::Node* child : node->children) {
            const Vec3 c = child->centre;
            const float r = child->radius;
            // For a child of radius 51 these factors give 50.949, 51 and 51.051: just inside, on
            // the edge and just outside.
            for (const float k : {0.999f, 1.0f, 1.001f}) {
                // Starts 20 further out and ends at r * k from the centre, so only its end can
                // reach the circle.
                segments.push_back({c + Vec3(r * k + 20, 5, 0), Vec3(-20, 0, 0)});
                segments.push_back({c + Vec3(0, 5, -r * k - 7), Vec3(0, 0, 7)});
                // Passes the circle at a distance of r * k, nearest at the middle of the segment.
                segments.push_back({c + Vec3(-30, 5, r * k), Vec3(60, 0, 0)});
                // The same on a diagonal: the middle lies at 45 degrees, r * k from the centre,
                // and the segment runs square to that direction. This covers lines that follow
                // neither axis.
                segments.push_back({c + Vec3(r * k * 0.7071f - 9, 5, r * k * 0.7071f + 9), Vec3(18, 0, -18)});
            }
        }
    }
    int reached = 0, missed = 0;
    for (const auto& [start, delta] : segments) {
        for (const QuadTreeCuller::Node* node : inner) {
            // Bit i stands for children[i], the layout in which segmentReachesChildren() answers.
            unsigned oneByOne = 0;
            for (int i = 0; i < 4; ++i)
                if (QuadTreeCuller::segmentReaches(start, delta, *node->children[i]))
                    oneByOne |= 1u << i;
            // The masks must be equal even for segments on the very edge, so both tests have to
            // come to the same decision there; no tolerance is allowed.
            ASSERT_EQ(QuadTreeCuller::segmentReachesChildren(start, delta, *node), oneByOne)
                << start.x << " " << start.z << " " << delta.x << " " << delta.y << " " << delta.z;
            reached += __builtin_popcount(oneByOne);
            missed += 4 - __builtin_popcount(oneByOne);
        }
    }
    // Each pair of segment and node adds 4 to the two sums together. Both have to be large,
    // otherwise the two tests could agree simply by giving one answer throughout.
    EXPECT_GT(reached, 1000);
    EXPECT_GT(missed, 1000);
    // A vertical segment has no ground line; a leaf has no children.
    EXPECT_EQ(QuadTreeCuller::segmentReachesChildren(Vec3(0, 5, 0), Vec3(0, -3, 0), *culler.getRoot()), 0u);
    const QuadTreeCuller::Node* leaf = culler.getRoot();
    while (leaf->children[0])
        leaf = leaf->children[0];
    EXPECT_EQ(QuadTreeCuller::segmentReachesChildren(leaf->centre, Vec3(5, 0, 5), *leaf), 0u);
}

// The sphere query finds what a walk testing each node as it comes to it
// finds, in the same order, whether the filter is asked by flags alone, by
// a call an entry, or not at all; the called filter hears every entry of
// every node the query reaches, once.
TEST_F(CullerTest, QuadTreeSphereQueriesMatchANodeByNodeWalk)
{
    using QNode = QuadTreeCuller::Node;
    QuadTreeCuller culler;
    culler.initQuadTree(Vec3(0, 0, 0), 25.0f, 12.0f, 100.0f); // four levels
    std::mt19937 random(17);
    std::uniform_real_distribution<float> place(-95.0f, 95.0f);
    std::uniform_real_distribution<float> size(0.2f, 9.0f);
    // The filter used throughout: 40 of the 60 objects carry this bit, and every third one,
    // starting with the first, lacks it.
    const std::uint32_t mask = OF_HAS_COLLISION;
    for (int i = 0; i < 60; ++i) {
        RecordingObject* o = sphere("o" + std::to_string(i), Vec3(place(random), 5, place(random)), size(random));
        if (i % 3 == 0)
            o->m_flags &= ~mask;
        else
            o->m_flags |= mask;
        // The handle is not checked: places near the corners are up to 134 from the middle, beyond
        // the root's 102. The reference walk reads the tree itself, so objects that were not
        // entered are missing on both sides alike.
        culler.createObject(o->m_cullCenter, o->m_cullRadius, idOf(o));
    }
    struct Walked {
        std::vector<CullerEntryId> ids;
        int entries = 0; // new entries of the reached nodes
    };
    // The plain version to compare with: recursive, one node at a time, and with a set of its own
    // for entries already met instead of the culler's marks.
    const auto reference = [&](const Vec3& c, float r, bool filtered) {
        Walked out;
        std::set<const QuadTreeCuller::QuadTreeObject*> seen;
        const std::function<void(const QNode*)> walk = [&](const QNode* node) {
            // Nodes are tested on the ground only: height plays no part until the sphere test
            // further down. A circle that just touches the node still goes in.
            const float reach = r + node->radius;
            const float dx = c.x - node->centre.x;
            const float dz = c.z - node->centre.z;
            if (dx * dx + dz * dz > reach * reach)
                return;
            for (const QuadTreeCuller::QuadTreeObject* entry : node->objects) {
                // An entry registered in several nodes counts at the first one reached, which also
                // settles its place in the order.
                if (!seen.insert(entry).second)
                    continue;
                // Counted before the flags and before the sphere test, because the called filter
                // is expected to hear of each entry in a reached node, even one too far away to be
                // reported.
                ++out.entries;
                IObject* o = reinterpret_cast<IObject*>(entry->id);
                if (filtered && (o->m_flags & mask) != mask)
                    continue;
                const float touch = r + o->m_cullRadius;
                // Spheres are compared in all three dimensions and strictly: one that exactly
                // touches the query is left out, whereas BinTreeCuller takes it in.
                if ((o->m_cullCenter - c).lengthSquared() < touch * touch)
                    out.ids.push_back(entry->id);
            }
            for (int i = 0; i < 4; ++i)
                if (node->children[i] && ((node->liveChildren >> i) & 1))
                    walk(node->children[i]);
        };
        walk(culler.getRoot());
        return out;
    };
    std::vector<std::pair<Vec3, float>> queries;
    // Centres go out to 123.5 on each axis, past the edge of the tree, with radii from 0.8 to 36.
    for (int i = 0; i < 300; ++i)
        queries.push_back({Vec3(place(random) * 1.3f, 5, place(random) * 1.3f), size(random) * 4.0f});
    // Circles that just reach a node, fall a little short of it or pass it.
    const std::function<void(const QNode*)> edges = [&](const QNode* node) {
        for (const float k : {0.999f, 1.0f, 1.001f}) {
            // The radius steps through 0.5 to 6.5 as the list grows, so the edge cases do not all
            // use one size.
            const float r = 0.5f + static_cast<float>(queries.size() % 7);
            queries.push_back({node->centre + Vec3((r + node->radius) * k, 5, 0), r});
            queries.push_back({node->centre + Vec3(0, 5, -(r + node->radius) * k), r});
        }
        for (const QNode* child : node->children)
            if (child)
                edges(child);
    };
    edges(culler.getRoot());
    int found = 0;
    for (const auto& [centre, radius] : queries) {
        const Walked all = reference(centre, radius, false);
        const Walked flagged = reference(centre, radius, true);
        std::vector<CullerEntryId> ids;
        culler.getObjects(centre, radius, ids, nullptr);
        ASSERT_EQ(ids, all.ids) << centre.x << " " << centre.z << " " << radius;
        ObjectFlagPredicator byFlags(mask);
        // Makes sure that this filter takes the path by flags alone; the next one has the same
        // mask but has to be called for each entry.
        ASSERT_TRUE(byFlags.acceptsByFlagsAlone());
        ids.clear();
        culler.getObjects(centre, radius, ids, &byFlags);
        ASSERT_EQ(ids, flagged.ids) << centre.x << " " << centre.z << " " << radius;
        CountingPredicator called(mask);
        ids.clear();
        culler.getObjects(centre, radius, ids, &called);
        ASSERT_EQ(ids, flagged.ids) << centre.x << " " << centre.z << " " << radius;
        // Neither more nor fewer calls than there are distinct entries in the reached nodes.
        ASSERT_EQ(called.calls, all.entries) << centre.x << " " << centre.z << " " << radius;
        found += static_cast<int>(all.ids.size());
    }
    // Keeps the comparisons from passing on answers that are nearly all empty.
    EXPECT_GT(found, 300);
}

// The walks pass over a node whose subtree has emptied and come back to it
// once something enters it again: after every step of a run of entries,
// moves and removals, each node's marks of its non-empty children agree
// with the children's counts, and the whole-level queries find exactly the
// entries that are live.
TEST_F(CullerTest, QuadTreeWalksFollowSubtreesAsTheyEmptyAndFill)
{
    QuadTreeCuller culler;
    culler.initQuadTree(Vec3(0, 0, 0), 25.0f, 12.0f, 100.0f); // four levels
    const std::function<void(const QuadTreeCuller::Node*)> expectMarks = [&](const QuadTreeCuller::Node* node) {
        for (int i = 0; i < 4; ++i) {
            const QuadTreeCuller::Node* child = node->children[i];
            if (!child)
                continue;
            // Bit i of liveChildren has to be set exactly when children[i] has a count other than
            // 0. A bit left clear would make the walks pass over live entries.
            EXPECT_EQ((node->liveChildren >> i) & 1, child->count != 0 ? 1 : 0);
            expectMarks(child);
        }
    };
    std::vector<RecordingObject*> objects;
    std::vector<CullerHandle> handles;
    std::mt19937 random(3);
    std::uniform_real_distribution<float> place(-60.0f, 60.0f);
    // The test's own record of what is in the tree: the objects whose stored handle is not the
    // null one.
    const auto live = [&] {
        std::set<IObject*> out;
        for (std::size_t i = 0; i < objects.size(); ++i)
            if (handles[i] != CULLER_NO_HANDLE)
                out.insert(objects[i]);
        return out;
    };
    for (int step = 0; step < 120; ++step) {
        // The pick chooses among 12 slots. One beyond the objects made so far makes a new object,
        // so the set grows to 12 at most while older ones are moved, removed and entered again.
        const std::size_t pick = random() % 12;
        if (pick >= objects.size()) {
            objects.push_back(sphere("o" + std::to_string(objects.size()), Vec3(place(random), 5, place(random)),
                                     0.5f + static_cast<float>(random() % 4)));
            handles.push_back(culler.createObject(objects.back()->m_cullCenter, objects.back()->m_cullRadius,
                                                  idOf(objects.back())));
        } else if (handles[pick] == CULLER_NO_HANDLE) {
            RecordingObject* o = objects[pick];
            // Places stay within 60 on each axis, no more than 84.9 from the middle, so the
            // objects lie inside the root's circle of 102.
            o->m_cullCenter = Vec3(place(random), 5, place(random));
            handles[pick] = culler.createObject(o->m_cullCenter, o->m_cullRadius, idOf(o));
        } else if (step % 3 == 0) {
            culler.destroyObject(handles[pick]);
            handles[pick] = CULLER_NO_HANDLE;
        } else {
            RecordingObject* o = objects[pick];
            o->m_cullCenter = Vec3(place(random), 5, place(random));
            const CullerHandle moved = culler.updateObject(handles[pick], o->m_cullCenter, -1.0f);
            // When the entry was kept, the old handle is still the right one; storing the answer
            // itself would lose it.
            if (moved != CULLER_KEEP_HANDLE)
                handles[pick] = moved;
        }
        expectMarks(culler.getRoot());
        std::vector<CullerEntryId> ids;
        // A radius of 200 covers the whole level, so the answer has to be the complete set of live
        // entries.
        culler.getObjects(Vec3(0, 5, 0), 200.0f, ids, nullptr);
        std::set<IObject*> found;
        for (CullerEntryId id : ids)
            found.insert(reinterpret_cast<IObject*>(id));
        EXPECT_EQ(found, live()) << step;
        // A vertical segment through everything reaches every entry's node.
        std::vector<std::pair<float, IObject*>> hits;
        // Vertical, so no node is ruled out by its place on the ground, and just long enough to be
        // accepted. Only spheres around the middle can be hit, which the set of touching ones
        // works out directly.
        culler.getObjects(Vec3(0, 5, 0), Vec3(0, -0.001f, 0), hits);
        std::set<IObject*> walked;
        for (auto& [t, object] : hits)
            walked.insert(object);
        std::set<IObject*> touching;
        for (IObject* object : live())
            if (std::hypot(object->m_cullCenter.x, object->m_cullCenter.z) < object->m_cullRadius)
                touching.insert(object);
        EXPECT_EQ(walked, touching) << step;
        // Stops at the first bad step, as the steps after it would fail from the same damage.
        if (HasFailure())
            return;
    }
    EXPECT_FALSE(live().empty());
}

// A few small spheres in a deep tree leave most reached nodes with one live
// child: segments every way through them find exactly the spheres they
// pass through, each once, and none they clearly miss.
TEST_F(CullerTest, QuadTreeSegmentsThroughASparseTreeFindWhatTheyCross)
{
    QuadTreeCuller culler;
    culler.initQuadTree(Vec3(0, 0, 0), 25.0f, 6.0f, 400.0f); // six levels
    std::mt19937 random(11);
    std::uniform_real_distribution<float> place(-190.0f, 190.0f);
    std::vector<RecordingObject*> objects;
    for (int i = 0; i < 9; ++i) {
        // The radii go round 1, 2 and 3.
        objects.push_back(sphere("s" + std::to_string(i), Vec3(place(random), 5, place(random)),
                                 1.0f + static_cast<float>(i % 3)));
        ASSERT_NE(culler.createObject(objects.back()->m_cullCenter, objects.back()->m_cullRadius,
                                      idOf(objects.back())),
                  CULLER_NO_HANDLE);
    }
    // The segment's distance from a centre, in doubles.
    const auto distance = [](const Vec3& a, const Vec3& b, const Vec3& c) {
        const double dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
        // Finds the nearest point of the segment, held between its two ends. The division needs a
        // segment with some length, which the loop below sees to by skipping those under 0.01.
        const double t = std::clamp(((c.x - a.x) * dx + (c.y - a.y) * dy + (c.z - a.z) * dz) /
                                        (dx * dx + dy * dy + dz * dz),
                                    0.0, 1.0);
        return std::hypot(a.x + t * dx - c.x, a.y + t * dy - c.y, a.z + t * dz - c.z);
    };
    int crossed = 0;
    for (int k = 0; k < 400; ++k) {
        // Most from one sphere to another, as the line tests run; some anywhere.
        RecordingObject* from = objects[random() % objects.size()];
        RecordingObject* to = objects[random() % objects.size()];
        // Every fourth segment starts at a random place and every fifth ends at one, so some have
        // neither end at a sphere. The others start a little beside a centre, not exactly on it.
        const Vec3 a = k % 4 == 0 ? Vec3(place(random), 6, place(random)) : from->m_cullCenter + Vec3(0.3f, 1, 0);
        const Vec3 b = k % 5 == 0 ? Vec3(place(random), 4, place(random)) : to->m_cullCenter;
        if ((b - a).length() < 0.01f)
            continue;
        std::vector<std::pair<float, IObject*>> hits;
        culler.getObjects(a, b - a, hits);
        // A multiset, so that an object reported twice shows up as a count of 2 instead of
        // vanishing in the set.
        std::multiset<IObject*> found;
        for (const auto& hit : hits)
            found.insert(hit.second);
        for (RecordingObject* o : objects) {
            const double gap = distance(a, b, o->m_cullCenter) - o->m_cullRadius;
            // A negative gap means that the segment enters the sphere. Gaps within 0.001 of zero
            // are not judged, since rounding may decide them either way.
            if (gap < -1e-3) {
                EXPECT_EQ(found.count(o), 1u) << k << " " << o->label();
                ++crossed;
            } else if (gap > 1e-3) {
                EXPECT_EQ(found.count(o), 0u) << k << " " << o->label();
            }
        }
        if (HasFailure())
            return;
    }
    // More than one crossing a segment on average, so the check on found spheres has real work to
    // do.
    EXPECT_GT(crossed, 400);
}

// Spheres that reach the segment by a hair are reported and those that fall
// short by a little are not, far from the origin as near it, for level,
// slanted and vertical segments, and beside the segment as at its ends.
TEST_F(CullerTest, QuadTreeSegmentsFindSpheresThatJustReachThem)
{
    QuadTreeCuller culler;
    culler.initQuadTree(Vec3(0, 0, 0), 25.0f, 200.0f, 4000.0f);
    struct Case {
        Vec3 start, move;
        Vec3 side; // from the segment's point at half its length, a unit away
        float along; // that point, in parts of the segment
    };
    const float s = std::sqrt(0.5f);
    // Level far out, slanted far out, slanted near the middle, and vertical. The divisors are
    // about the ground lengths of the moves, such as 47.17 for 40 and 25; the exact length of
    // `side` does not matter, as it is normalised below.
    const Case cases[] = {
        {{2500, 12, -2000}, {-40, 0, 25}, {s * 25 / 47.17f, 0, s * 40 / 47.17f}, 0.5f},
        {{2500, 12, -2000}, {-40, 3, 25}, {0, 1, 0}, 0.3f},
        {{10, 5, 10}, {30, -2, -15}, {15 / 33.6f, 0, 30 / 33.6f}, 0.9f},
        {{-1200, 40, 800}, {0, -30, 0}, {1, 0, 0}, 0.5f},
    };
    int made = 0;
    for (const Case& c : cases) {
        Vec3 side = c.side;
        side.normalize();
        // Square to the segment.
        Vec3 unit = c.move;
        unit.normalize();
        // Takes away the part of `side` that runs along the segment. In the second case (0, 1, 0)
        // is not square to a move that climbs by 3, and without this step the sphere's distance
        // would be less than its radius.
        side = side - unit * side.dot(unit);
        side.normalize();
        for (const float radius : {0.5f, 2.0f, 400.0f}) {
            const Vec3 centre = c.start + c.move * c.along + side * radius;
            // The centre is `radius` away, so this sphere reaches over by 0.0002 of it: 0.08 for
            // radius 400 but only 0.0001 for 0.5. Near 2500 neighbouring floats are about 0.00024
            // apart, so there rounding can outweigh the margin.
            RecordingObject* touching = sphere("touching" + std::to_string(made++), centre, radius * 1.0002f);
            // Short by 0.005 of the radius: 2 units for 400, 0.0025 for 0.5.
            RecordingObject* shortOf = sphere("short" + std::to_string(made++), centre, radius * 0.995f);
            // Past the far end, by as much again.
            const Vec3 beyond = c.start + c.move + unit * radius;
            RecordingObject* atEnd = sphere("atEnd" + std::to_string(made++), beyond, radius * 1.0002f);
            for (RecordingObject* o : {touching, shortOf, atEnd})
                ASSERT_NE(culler.createObject(o->m_cullCenter, o->m_cullRadius, idOf(o)), CULLER_NO_HANDLE);
            std::vector<std::pair<float, IObject*>> hits;
            culler.getObjects(c.start, c.move, hits);
            // Spheres from earlier rounds are still in the culler and may be hit too, so only the
            // three of this round are looked up.
            std::set<IObject*> found;
            for (const auto& hit : hits)
                found.insert(hit.second);
            EXPECT_TRUE(found.count(touching)) << c.start.x << " " << radius;
            EXPECT_FALSE(found.count(shortOf)) << c.start.x << " " << radius;
            EXPECT_TRUE(found.count(atEnd)) << c.start.x << " " << radius;
        }
    }
}

#ifndef NDEBUG
// A predicator that starts a query on the culler that is asking it.
class ReenteringPredicator : public ObjectPredicator {
public:
    explicit ReenteringPredicator(ICuller* culler) : m_culler(culler) {}
    bool predicate(IObject*) override
    {
        std::vector<CullerEntryId> ids;
        // The answer is thrown away; what matters is that this call comes while the outer query is
        // still running.
        m_culler->getObjects(Vec3(), 1000.0f, ids, nullptr);
        return true;
    }
    // No flags, so the culler cannot decide from a bit and has to call predicate().
    unsigned int getFlags() const override { return 0; }
    bool performCulling(IObject*) override { return true; }

private:
    ICuller* m_culler;
};

TEST_F(CullerTest, DebugBuildsStopAQueryStartedByItsOwnPredicator)
{
    // In this style the child process runs the test program anew up to the statement, instead of
    // carrying on from a bare fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    RecordingObject* o = sphere("o", Vec3(1, 1, 1), 1);
    // The block runs in a child process that has to die with a message containing the given words.
    // The object is about 1.7 from the query's centre, so it is reached and the predicator is
    // asked.
    EXPECT_DEATH(
        {
            BinTreeCuller culler;
            culler.createObject(o->m_cullCenter, 1, idOf(o));
            ReenteringPredicator reenter(&culler);
            std::vector<CullerEntryId> ids;
            culler.getObjects(Vec3(), 10.0f, ids, &reenter);
        },
        "same culler");
}
#endif

// The tree file, read back by an independent reader.
class TreeFileTest : public CullerTest {
protected:
    void SetUp() override
    {
        CullerTest::SetUp();
        // save() needs a file manager, so the global one is set up for each test and taken down
        // again afterwards.
        io::fileManager = static_cast<io::IFileManager*>(io::FileManager::create(io::IID_IFileManager, nullptr));
        auto* unix =
            static_cast<io::IFileSystem*>(io::UnixFileSystem::create(io::IID_IFileSystem, nullptr));
        io::fileManager->setBaseSystem(unix);
        // Gives back the reference that create() returned, and only after the file system has been
        // handed to the manager.
        unix->release();
    }
    void TearDown() override
    {
        io::fileManager->release();
        // Cleared at once, so that nothing in the base class's teardown can follow a pointer to
        // the released manager.
        io::fileManager = nullptr;
        CullerTest::TearDown();
    }

    // The reader's text, or "" when it cannot run.
    static std::string readBack(const std::string& file)
    {
        // Runs the reader script from the source tree and returns what it prints. Callers take an
        // empty text as the sign to skip their comparison.
        const char* source = std::getenv("GAMEHOST_SOURCE_DIR");
        if (!source)
            return "";
        const std::string command =
            "python3 '" + std::string(source) + "/engine/world/tests/read_culler_tree.py' '" + file + "'";
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe)
            return "";
        std::string text;
        char buffer[256];
        // Reads in pieces of up to 256 bytes until fread() returns 0, so the length of the output
        // does not matter.
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            text.append(buffer, n);
        pclose(pipe);
        return text;
    }

    static std::string sphereText(const Node* node)
    {
        char text[128];
        // Three decimals: the strings are compared as text, so this has to match the way the
        // reader prints its numbers.
        std::snprintf(text, sizeof text, "%.3f %.3f %.3f %.3f", node->centre.x, node->centre.y, node->centre.z,
                      node->radius);
        return text;
    }

    // The records the file must hold, in pre-order.
    static void expectedRecords(const Node* node, const std::vector<CullerEntryId>& order, std::ostream& out)
    {
        // Covers the empty tree, whose root is null: no records at all.
        if (!node)
            return;
        if (node->isLeaf()) {
            // A leaf is written as its position in the order getAllObjects() gives, not as its id,
            // because addresses differ from run to run.
            const auto number = std::find(order.begin(), order.end(), node->id) - order.begin();
            out << "leaf " << number << " " << sphereText(node) << "\n";
            return;
        }
        // The inner node comes before its two subtrees, left before right; with that order alone
        // the shape of the tree can be read back.
        out << "inner " << sphereText(node) << "\n";
        expectedRecords(node->left, order, out);
        expectedRecords(node->right, order, out);
    }
};

TEST_F(TreeFileTest, EmptyTreeWritesTheFrameOnly)
{
    // The tree is saved under a bare name and read back from dir.path(), so the directory has to
    // be there before save() and stay until the reader is done.
    TempDir dir;
    BinTreeCuller culler;
    ASSERT_TRUE(culler.save("empty.tree"));
    const std::string text = readBack((dir.path() / "empty.tree").string());
    if (text.empty())
        GTEST_SKIP() << "python3 or GAMEHOST_SOURCE_DIR not available";
    EXPECT_EQ(text, "Ver 0.7\ncount 0\nEND OF FILE\n");
    // load() answers true even for a made-up path, so true does not show that a tree was read.
    EXPECT_TRUE(culler.load("whatever/at/all"));
}

TEST_F(TreeFileTest, GroupsRootObjectsByTemplateAndWritesEveryNode)
{
    TempDir dir;
    IObjectTemplate* crate = templates().createTemplate("SimpleObject", "crate");
    IObjectTemplate* tower = templates().createTemplate("Bundle", "tower");
    BinTreeCuller culler;
    std::vector<IObject*> objects;
    for (int i = 0; i < 5; ++i) {
        // Even numbers use the crate template and odd ones the tower, which gives groups of three
        // and two root objects.
        IObject* o = (i % 2 ? tower : crate)->createObject();
        o->init();
        objects.push_back(o);
    }
    makeChild(objects[4], "child");
    IObject* child = objects[4]->m_firstChild;
    objects.push_back(child); // in the tree, but no root: in no group
    IObject* bare = makeObject("bare"); // no template: in no group
    objects.push_back(bare);
    // All seven objects become leaves, the child and the bare one included; being in no group does
    // not keep them out of the node records.
    for (std::size_t i = 0; i < objects.size(); ++i)
        culler.createObject(Vec3(10.0f * static_cast<float>(i), 5, static_cast<float>(i % 3)), 1.5f,
                            idOf(objects[i]));
    ASSERT_TRUE(culler.save("scene.tree"));
    const std::string text = readBack((dir.path() / "scene.tree").string());
    crate->release();
    tower->release();
    if (text.empty())
        GTEST_SKIP() << "python3 or GAMEHOST_SOURCE_DIR not available";

    std::vector<CullerEntryId> order;
    // The file numbers its leaves in this order, so both the groups and the node records are
    // worked out from it.
    culler.getAllObjects(order);
    std::vector<std::string> groups;
    for (IObjectTemplate* t : {crate, tower}) {
        std::string line = "group " + t->getName();
        for (std::size_t n = 0; n < order.size(); ++n) {
            IObject* o = reinterpret_cast<IObject*>(order[n]);
            // Only objects with this very template and the root flag belong in the line, so the
            // child and the bare object drop out here.
            if (o->m_template == t && (o->m_flags & OF_ROOT))
                line += " " + std::to_string(n);
        }
        groups.push_back(line);
    }
    std::ostringstream expected;
    expected << "Ver 0.7\ncount 5\n";
    std::istringstream lines(text);
    std::string line;
    std::vector<std::string> written;
    while (std::getline(lines, line))
        if (line.rfind("group ", 0) == 0)
            written.push_back(line);
    std::sort(written.begin(), written.end());
    std::sort(groups.begin(), groups.end());
    EXPECT_EQ(written, groups); // group order is the writer's choice
    std::ostringstream records;
    expectedRecords(culler.getRoot(), order, records);
    // The node records have to begin right after the end mark, in the pre-order worked out above.
    EXPECT_NE(text.find("END OF FILE\n" + records.str()), std::string::npos) << text;
    // The count is 5, the root objects that have a template, not the 7 leaves in the tree.
    EXPECT_EQ(text.rfind("Ver 0.7\ncount 5\n", 0), 0u);
}

} // namespace
} // namespace worldtest
