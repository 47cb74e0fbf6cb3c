#include <gtest/gtest.h>

#include <vector>

#include "core/classes/ClassManager.h"
#include "WorldTestEnvironment.h"

namespace worldtest {
namespace {

using ObjectFlagsTest = WorldTest;

TEST_F(ObjectFlagsTest, FreshObjectState)
{
    RecordingObject* o = makeObject("o");
    EXPECT_EQ(o->m_flags, 0x3C428210u);
    EXPECT_EQ(o->getInputId(), -1);
    EXPECT_EQ(o->getChildId(), -1);
    EXPECT_EQ(o->getLayerId(), -1);
    EXPECT_EQ(o->getName(), "");
    EXPECT_EQ(o->getRelativePosition(), Vec3(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(o->m_id, 1u);
    EXPECT_EQ(manager().getAllRegisteredObjects().at(1), o);
}

TEST_F(ObjectFlagsTest, InitTakesFlagsFromTheTemplate)
{
    struct Case {
        std::uint32_t templateFlags;
        std::uint32_t expectedBits; // of 0x2, 0x400, 0x20
    };
    const Case cases[] = {
        {0x0, 0x422}, {0x4, 0x420}, {0x2, 0x22}, {0x8, 0x402}, {0xE, 0x0},
    };
    for (const Case& c : cases) {
        TestTemplate t;
        t.updateFlags(c.templateFlags, 0);
        IObject* o = t.createObject();
        o->init();
        EXPECT_EQ(o->m_flags & 0x422u, c.expectedBits) << std::hex << c.templateFlags;
        EXPECT_TRUE(t.getFlags() & TF_TEMPLATE_HAS_BEEN_USED);
        EXPECT_EQ(manager().getObjectFromNoCollisionGrid(o->m_id) != nullptr, (c.expectedBits & 0x400) != 0);
        o->immediateDestroy();
    }
}

// Each single bit requested on a root object without children: which bits
// the word has afterwards. Bits outside the direct masks take the second
// stage; a root drops the derived-transformation and relative-matrix rules.
TEST_F(ObjectFlagsTest, SingleBitRequestsOnARoot)
{
    struct Case {
        std::uint32_t set, clear;
        std::uint32_t start, expected;
    };
    const Case cases[] = {
        {0x1, 0, 0x00400000, 0x00400001},          // direct
        {0x4, 0, 0x00400000, 0x00400004},          // second stage
        {0x10, 0, 0x00400000, 0x00400010},         // second stage
        {0x40000, 0, 0x00400000, 0x00400000},      // dropped without a parent
        {0x100000, 0, 0x00400000, 0x00500000},     // second stage, asks for a grid refresh
        {0x80000000, 0, 0x00400000, 0x80400000},   // direct, no effect
        {0, 0x8000, 0x00408000, 0x00408000},       // a root keeps its absolute matrix authoritative
        {0, 0x4, 0x00400004, 0x00400000},          // second stage
        {0, 0x8, 0x00400008, 0x00400000},          // second stage
        {0, 0x20000, 0x00420000, 0x00400000},      // direct clear
        {0, 0x80000000, 0x80400000, 0x00400000},   // direct clear
    };
    for (const Case& c : cases) {
        RecordingObject* o = makeObject("o");
        o->m_flags = c.start;
        o->updateFlags(c.set, c.clear);
        EXPECT_EQ(o->m_flags, c.expected) << std::hex << "set " << c.set << " clear " << c.clear;
        o->m_flags = 0x00400000;
        o->immediateDestroy();
    }
}

// Every bit of the word, requested alone on a root object: the masks decide
// which bits change at once; the rest change in the second stage, where a
// root drops only the derived-transformation mark (set) and the
// authoritative-matrix bit (clear).
TEST_F(ObjectFlagsTest, EveryBitFollowsTheMasks)
{
    for (int i = 0; i < 32; ++i) {
        const std::uint32_t bit = 1u << i;
        RecordingObject* o = makeObject("o");
        o->m_flags = 0x00400000;
        o->updateFlags(bit, 0);
        EXPECT_EQ((o->m_flags & bit) != 0, bit != 0x40000u) << std::hex << "set " << bit;
        o->updateFlags(0, OF_IN_NAME_HASH | OF_IN_GRID);
        // Out of the grid, so that no grid entry outlives the object.
        o->m_flags = (0xFFFFFFFFu & ~OF_IN_GRID) | (bit & OF_IN_GRID);
        o->updateFlags(0, bit);
        EXPECT_EQ((o->m_flags & bit) != 0, bit == 0x8000u) << std::hex << "clear " << bit;
        o->m_flags = 0x00400000;
        o->immediateDestroy();
    }
}

TEST_F(ObjectFlagsTest, DynamicBitReachesChildrenAndGoesAgain)
{
    RecordingObject* root = makeObject("root");
    RecordingObject* a = makeChild(root, "a");
    RecordingObject* b = makeChild(root, "b");
    RecordingObject* grandchild = makeChild(b, "g");

    root->updateFlags(OF_DYNAMIC, 0);
    EXPECT_TRUE(a->m_flags & OF_PARENT_DYNAMIC);
    EXPECT_TRUE(b->m_flags & OF_PARENT_DYNAMIC);
    EXPECT_TRUE(grandchild->m_flags & OF_PARENT_DYNAMIC);

    b->updateFlags(OF_DYNAMIC, 0);
    root->updateFlags(0, OF_DYNAMIC);
    EXPECT_FALSE(a->m_flags & OF_PARENT_DYNAMIC);
    EXPECT_FALSE(b->m_flags & OF_PARENT_DYNAMIC);
    // b is dynamic itself, so its own children keep the mark.
    EXPECT_TRUE(grandchild->m_flags & OF_PARENT_DYNAMIC);
}

TEST_F(ObjectFlagsTest, ChangeMarksClimbToTheRoot)
{
    RecordingObject* root = makeObject("root");
    RecordingObject* child = makeChild(root, "c");
    RecordingObject* grandchild = makeChild(child, "g");
    for (IObject* o : {static_cast<IObject*>(root), static_cast<IObject*>(child), static_cast<IObject*>(grandchild)})
        o->m_flags &= ~(OF_CULL_PARAMS_STALE | OF_BOUNDING_RADIUS_CHANGED);

    grandchild->updateFlags(OF_BOUNDING_RADIUS_CHANGED, 0);
    for (IObject* o : {static_cast<IObject*>(root), static_cast<IObject*>(child)}) {
        EXPECT_TRUE(o->m_flags & OF_CULL_PARAMS_STALE);
        EXPECT_TRUE(o->m_flags & OF_BOUNDING_RADIUS_CHANGED);
    }
}

// A request whose bits an object holds already still passes its marks on:
// the cull marks go down past a marked child, the change marks up past a
// marked grandchild.
TEST_F(ObjectFlagsTest, HeldBitsStillPassTheirMarksOn)
{
    struct Case {
        int asked;                  // 0 root, 1 child, 2 grandchild
        std::uint32_t request;
        std::uint32_t clearedAt[3]; // cleared before the request, per object
        std::uint32_t expected[3];  // held afterwards, per object
    };
    const std::uint32_t cull = OF_CULL_PARAMS_STALE;
    const std::uint32_t changed = OF_BOUNDING_RADIUS_CHANGED;
    const std::uint32_t both = cull | changed;
    const Case cases[] = {
        {0, cull, {0, 0, cull}, {both, both, both}},
        {1, cull, {cull, 0, cull}, {changed, both, both}},
        {2, changed, {both, both, 0}, {both, both, both}},
        {2, changed, {both, 0, 0}, {both, both, both}},
    };
    for (const Case& c : cases) {
        RecordingObject* root = makeObject("root");
        RecordingObject* child = makeChild(root, "c");
        RecordingObject* grandchild = makeChild(child, "g");
        IObject* tree[3] = {root, child, grandchild};
        for (int i = 0; i < 3; ++i) {
            tree[i]->m_flags |= both;
            tree[i]->m_flags &= ~c.clearedAt[i];
        }
        tree[c.asked]->updateFlags(c.request, 0);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(tree[i]->m_flags & both, c.expected[i])
                << std::hex << "asked " << c.asked << " for " << c.request << ", object " << i;
        root->immediateDestroy();
    }
}

TEST_F(ObjectFlagsTest, SmallMovesDoNotPropagate)
{
    RecordingObject* o = makeObject("o");
    const std::uint32_t marks = 0x1C000000;
    o->m_flags &= ~marks;
    o->setAbsolutePosition(Vec3(0.049f, 0.0f, 0.0f));
    EXPECT_EQ(o->m_flags & marks, 0u);
    o->setAbsolutePosition(Vec3(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(o->m_flags & marks, 0u); // still measured from the last accepted position
    o->setAbsolutePosition(Vec3(0.06f, 0.0f, 0.0f));
    EXPECT_EQ(o->m_flags & marks, marks);
}

// A move of each object of a small tree, from words with every mark a move
// sets cleared: the words of the whole tree afterwards and the collision
// cache marks the move left. Roots and children take their own masks; a
// move of 0.05 units or less starts no upward marks and no cull marks below.
TEST_F(ObjectFlagsTest, MovesMarkTheWholeTree)
{
    struct Case {
        int moved; // 0 root, 1 child, 2 grandchild
        float distance;
        std::uint32_t expected[4]; // root, child, grandchild, second child
        bool marks[4];
    };
    const Case cases[] = {
        {0, 1.0f, {0x3C708210, 0x24340210, 0x24140210, 0x24140210}, {true, true, true, true}},
        {0, 0.04f, {0x20708210, 0x20340210, 0x20140210, 0x20140210}, {true, true, true, true}},
        {1, 1.0f, {0x1C628200, 0x3C3E0210, 0x24140210, 0x00000200}, {false, true, true, false}},
        {1, 0.04f, {0x00608200, 0x24340210, 0x24140210, 0x00000200}, {false, true, true, false}},
        {2, 1.0f, {0x1C628200, 0x1C220200, 0x3C1E0210, 0x00000200}, {false, false, true, false}},
        {2, 0.04f, {0x00608200, 0x00200200, 0x24140210, 0x00000200}, {false, false, true, false}},
    };
    const std::uint32_t moveMarks = OF_TRANSFORMATION_CHANGED | OF_BOUNDING_RADIUS_STALE |
                                    OF_DERIVED_TRANSFORMATION_STALE | OF_CHILD_MOVED | OF_GRID_POSITION_STALE |
                                    OF_CULL_PARAMS_STALE | OF_CULL_SPHERE_CHANGED | OF_BOUNDING_RADIUS_CHANGED |
                                    OF_COLLISION_CACHE_DIRTY;
    for (const Case& c : cases) {
        RecordingObject* root = makeObject("root");
        RecordingObject* child = makeChild(root, "child");
        RecordingObject* grandchild = makeChild(child, "grandchild");
        RecordingObject* second = makeChild(root, "second");
        IObject* tree[4] = {root, child, grandchild, second};
        for (IObject* o : tree) {
            o->getAbsolutePosition(); // derived matrices up to date
            o->m_flags &= ~moveMarks;
            o->doesCollisionCacheNeedUpdate(0);
            o->doesCollisionCacheNeedUpdate(1);
        }
        const Vec3 to(c.distance, 0.0f, 0.0f);
        if (c.moved == 0)
            root->setAbsolutePosition(to);
        else
            tree[c.moved]->setRelativePosition(to);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(tree[i]->m_flags, c.expected[i]) << std::hex << "moved " << c.moved << " by " << c.distance
                                                        << ", object " << i << ": " << tree[i]->m_flags;
            EXPECT_EQ(tree[i]->doesCollisionCacheNeedUpdate(0), c.marks[i]) << "moved " << c.moved << ", object " << i;
        }
        root->immediateDestroy();
    }
}

// An object whose own flag requests and walk are noted: a move's walk must
// still reach it through its overrides, and each request of its child must
// still be told to it, even where the request only sets and passes marks on.
class WatchedObject : public RecordingObject {
public:
    using RecordingObject::RecordingObject;
    void updateFlags(unsigned int set, unsigned int clear) override
    {
        heard.push_back({'u', set, clear});
        RecordingObject::updateFlags(set, clear);
    }
    void updateFlagsRecursive(unsigned int set, unsigned int clear) override
    {
        heard.push_back({'w', set, clear});
        RecordingObject::updateFlagsRecursive(set, clear);
    }
    struct Heard {
        char kind;
        unsigned int set, clear;
        bool operator==(const Heard&) const = default;
    };
    std::vector<Heard> heard;
};

TEST_F(ObjectFlagsTest, WalkMarksPassThroughEachObjectsOverrides)
{
    RecordingObject* root = makeObject("root");
    auto* middle = new WatchedObject(nullptr, "middle");
    middle->init();
    root->addChild(middle);
    RecordingObject* leaf = makeChild(middle, "leaf");
    for (IObject* o : {static_cast<IObject*>(root), static_cast<IObject*>(middle), static_cast<IObject*>(leaf)}) {
        o->getAbsolutePosition();
        o->m_flags &= ~0x3C1E0010u; // every mark a move sets
        o->doesCollisionCacheNeedUpdate(0);
        o->doesCollisionCacheNeedUpdate(1);
    }
    middle->heard.clear();

    root->setAbsolutePosition(Vec3(1.0f, 0.0f, 0.0f));

    using H = WatchedObject::Heard;
    const std::vector<H> expected = {
        {'u', 0x20140010, 0}, {'w', 0x20140010, 0}, {'u', 0, 0}, // the changed frame's marks, the leaf's word back
        {'u', 0x04000000, 0}, {'w', 0x04000000, 0}, {'u', 0, 0}, // the cull mark
    };
    EXPECT_EQ(middle->heard, expected);
    EXPECT_EQ(middle->m_flags & 0x3C1E0010u, 0x24140010u);
    EXPECT_EQ(leaf->m_flags & 0x3C1E0010u, 0x24140010u);
    EXPECT_TRUE(leaf->doesCollisionCacheNeedUpdate(0));
    EXPECT_TRUE(leaf->doesCollisionCacheNeedUpdate(1));

    // Held marks go no further: the frame's mark stops at the middle, the
    // collision cache's mark (cleared up the chain by the leaf's reads above)
    // goes on, and the cull mark still goes all the way down.
    middle->heard.clear();
    leaf->m_flags &= ~OF_CULL_PARAMS_STALE;
    root->setAbsolutePosition(Vec3(2.0f, 0.0f, 0.0f));
    const std::vector<H> again = {{'u', 0x20040000, 0}, {'w', 0x20000000, 0}, {'u', 0, 0},
                                  {'u', 0x04000000, 0}, {'w', 0x04000000, 0}, {'u', 0, 0}};
    EXPECT_EQ(middle->heard, again);
    EXPECT_TRUE(leaf->m_flags & OF_CULL_PARAMS_STALE);
    root->immediateDestroy();
}

TEST_F(ObjectFlagsTest, CollisionCacheMarks)
{
    RecordingObject* root = makeObject("root");
    RecordingObject* child = makeChild(root, "c");
    child->updateFlags(OF_COLLISION_CACHE_DIRTY, 0);
    EXPECT_TRUE(child->doesCollisionCacheNeedUpdate(0));
    EXPECT_FALSE(child->m_flags & OF_COLLISION_CACHE_DIRTY);
    EXPECT_FALSE(root->m_flags & OF_COLLISION_CACHE_DIRTY);
    EXPECT_FALSE(child->doesCollisionCacheNeedUpdate(0));
    EXPECT_TRUE(child->doesCollisionCacheNeedUpdate(1));
}

using ObjectTreeTest = WorldTest;

Mat4 placed(float x, float y, float z, float yawQuarterTurns = 0.0f)
{
    Mat4 m;
    if (yawQuarterTurns != 0.0f) {
        // A quarter turn about y: x axis to -z, z axis to x.
        m.setRow(0, Vec3(0.0f, 0.0f, -1.0f));
        m.setRow(2, Vec3(1.0f, 0.0f, 0.0f));
    }
    m.setPosition(Vec3(x, y, z));
    return m;
}

void expectNear(const Vec3& a, const Vec3& b)
{
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST_F(ObjectTreeTest, AttachAndDetach)
{
    RecordingResponseManager responses;
    responsePhysicsManager = &responses;

    RecordingObject* parent = makeObject("p");
    parent->setAbsoluteTransformation(placed(5.0f, 1.0f, 2.0f, 1.0f));
    RecordingObject* child = makeObject("c");
    child->updateFlags(OF_IN_GRID, 0);
    child->setAbsolutePosition(Vec3(100.0f, 0.0f, 0.0f));
    ASSERT_NE(manager().getObjectFromNoCollisionGrid(child->m_id), nullptr);

    parent->addChild(child);
    EXPECT_EQ(manager().getObjectFromNoCollisionGrid(child->m_id), nullptr);
    EXPECT_FALSE(child->m_flags & (OF_ROOT | OF_ABSOLUTE_AUTHORITATIVE));
    EXPECT_TRUE(parent->m_flags & OF_HAS_CHILDREN);
    expectNear(child->getAbsolutePosition(), Vec3(5.0f, 1.0f, 2.0f));
    ASSERT_EQ(responses.removed.size(), 1u);

    // Children follow their parent through the relative matrix.
    child->setRelativePosition(Vec3(1.0f, 0.0f, 0.0f));
    expectNear(child->getAbsolutePosition(), Vec3(5.0f, 1.0f, 1.0f));
    parent->setAbsolutePosition(Vec3(0.0f, 0.0f, 0.0f));
    expectNear(child->getAbsolutePosition(), Vec3(0.0f, 0.0f, -1.0f));
    // Setting the child's world position goes through the parent's frame.
    child->setAbsolutePosition(Vec3(0.0f, 3.0f, 0.0f));
    expectNear(child->getRelativePosition(), Vec3(0.0f, 3.0f, 0.0f));
    expectNear(child->getAbsolutePosition(), Vec3(0.0f, 3.0f, 0.0f));

    parent->removeChild(child);
    EXPECT_TRUE(child->m_flags & OF_ROOT);
    EXPECT_TRUE(child->m_flags & OF_ABSOLUTE_AUTHORITATIVE);
    EXPECT_FALSE(parent->m_flags & OF_HAS_CHILDREN);
    EXPECT_EQ(parent->getChild(), nullptr);
    expectNear(child->getAbsolutePosition(), Vec3(0.0f, 3.0f, 0.0f));
    EXPECT_NE(manager().getObjectFromNoCollisionGrid(child->m_id), nullptr);
    ASSERT_EQ(responses.added.size(), 1u);
    responsePhysicsManager = nullptr;
}

// A position read first refreshes a stale derived frame down the chain as
// reading the frame does: after each move of a three-level chain, whichever
// is read first, the leaf's position and frame are the products of the
// relative frames to the bit, and the marks are cleared.
TEST_F(ObjectTreeTest, PositionsFollowEveryMoveOfTheChainWhicheverIsReadFirst)
{
    RecordingObject* root = makeObject("root");
    RecordingObject* middle = makeChild(root, "middle");
    RecordingObject* leaf = makeChild(middle, "leaf");
    root->setAbsoluteTransformation(placed(3.25f, 1.5f, -7.0f, 1.0f));
    middle->setRelativeTransformation(placed(0.3f, 2.0f, 0.7f, 1.0f));
    leaf->setRelativePosition(Vec3(0.1f, -0.4f, 1.9f));
    struct Move {
        IObject* moved;
        Mat4 to;
    };
    const Move moves[] = {{root, placed(-11.0f, 4.0f, 0.125f, 1.0f)},
                          {middle, placed(1.0f, 0.0f, -2.5f)},
                          {leaf, placed(0.7f, 0.3f, 0.2f, 1.0f)},
                          {root, placed(0.01f, 0.0f, 9.0f)}};
    for (const bool positionFirst : {true, false}) {
        for (const Move& move : moves) {
            if (move.moved == root)
                root->setAbsoluteTransformation(move.to);
            else
                move.moved->setRelativeTransformation(move.to);
            ASSERT_TRUE(leaf->m_flags & OF_DERIVED_TRANSFORMATION_STALE);
            Mat4 middleFrame, leafFrame;
            middleFrame.mult(middle->getRelativeTransformation(), root->getAbsoluteTransformation());
            leafFrame.mult(leaf->getRelativeTransformation(), middleFrame);
            const Vec3 position = positionFirst ? leaf->getAbsolutePosition() : leaf->getAbsoluteTransformation().getPosition();
            EXPECT_EQ(position, leafFrame.getPosition()) << positionFirst;
            EXPECT_EQ(leaf->getAbsolutePosition(), leafFrame.getPosition());
            for (int r = 0; r < 4; ++r)
                EXPECT_EQ(leaf->getAbsoluteTransformation().getRow(r), leafFrame.getRow(r)) << r;
            EXPECT_EQ(middle->getAbsolutePosition(), middleFrame.getPosition());
            EXPECT_FALSE(leaf->m_flags & OF_DERIVED_TRANSFORMATION_STALE);
            EXPECT_FALSE(middle->m_flags & OF_DERIVED_TRANSFORMATION_STALE);
        }
    }
    root->immediateDestroy();
}

TEST_F(ObjectTreeTest, RootIgnoresRelativeSettersAndRemovesMiddleSibling)
{
    RecordingObject* root = makeObject("r");
    root->setRelativePosition(Vec3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(root->getAbsolutePosition(), Vec3(0.0f, 0.0f, 0.0f));

    RecordingObject* a = makeChild(root, "a");
    RecordingObject* b = makeChild(root, "b");
    RecordingObject* c = makeChild(root, "c");
    b->removeChild(nullptr);
    a->removeChild(b); // passed on to b's parent
    EXPECT_EQ(root->getChild(), a);
    EXPECT_EQ(a->m_nextSibling, c);
    EXPECT_TRUE(b->m_flags & OF_ROOT);
}

TEST_F(ObjectTreeTest, SphereMerge)
{
    struct Case {
        Vec3 c1;
        float r1;
        Vec3 c2;
        float r2;
        Vec3 centre;
        float radius;
    };
    const Case cases[] = {
        {Vec3(0, 0, 0), 1, Vec3(3, 0, 0), 1, Vec3(1.5f, 0, 0), 2.5f},
        {Vec3(0, 0, 0), 5, Vec3(1, 0, 0), 1, Vec3(0, 0, 0), 5},
        {Vec3(1, 0, 0), 1, Vec3(0, 0, 0), 5, Vec3(0, 0, 0), 5},
        {Vec3(2, 2, 2), 1, Vec3(2, 2, 2), 3, Vec3(2, 2, 2), 3},
    };
    RecordingObject* o = makeObject("o");
    for (const Case& c : cases) {
        Vec3 centre;
        float radius = 0.0f;
        o->updateCullParams(c.c1, c.r1, c.c2, c.r2, centre, radius);
        expectNear(centre, c.centre);
        EXPECT_FLOAT_EQ(radius, c.radius);
    }
}

TEST_F(ObjectTreeTest, GeometryDrivesRadiusAndCullSphere)
{
    RecordingObject* root = makeObject("r");
    auto* geometry = new FakeGeometry();
    geometry->radius = 2.0f;
    geometry->box.expand(Vec3(-1.0f, -1.0f, -1.0f));
    geometry->box.expand(Vec3(1.0f, 1.0f, 1.0f));
    root->setComponent(geom::IID_IGeometry, geometry);
    EXPECT_EQ(geometry->refCount(), 2);
    EXPECT_EQ(root->queryComponent(geom::IID_IGeometry, geom::IID_IRenderable), geometry);
    EXPECT_FLOAT_EQ(root->getBoundingRadius(), 2.0f);

    RecordingObject* child = makeChild(root, "c");
    auto* childGeometry = new FakeGeometry();
    childGeometry->box.expand(Vec3(-1.0f, -1.0f, -1.0f));
    childGeometry->box.expand(Vec3(1.0f, 1.0f, 1.0f));
    child->setComponent(geom::IID_IGeometry, childGeometry);
    childGeometry->release();
    child->setRelativePosition(Vec3(10.0f, 0.0f, 0.0f));

    // The child reaches sqrt(3) beyond its position, 10 units away.
    EXPECT_NEAR(root->getBoundingRadius(), 10.0f + std::sqrt(3.0f), 1e-4f);
    root->updateCullParams();
    EXPECT_NEAR(root->m_cullRadius, 0.5f * (10.0f + 2.0f * std::sqrt(3.0f)), 1e-4f);
    expectNear(root->m_cullCenter, Vec3(5.0f, 0.0f, 0.0f));

    root->updateFlags(OF_DISABLED, 0);
    EXPECT_FLOAT_EQ(root->getBoundingRadius(), 0.0f);

    root->updateFlags(OF_TRANSFORMATION_CHANGED, 0);
    root->updateComponents();
    EXPECT_EQ(geometry->transformations, 1);
    EXPECT_FALSE(root->m_flags & OF_TRANSFORMATION_CHANGED);

    root->setComponent(geom::IID_IGeometry, nullptr);
    EXPECT_EQ(geometry->refCount(), 1);
    geometry->release();
}

TEST_F(ObjectTreeTest, ComponentTableKeepsTheFirstAndForgetsOnNull)
{
    RecordingObject* o = makeObject("o");
    auto* first = new FakeGeometry();
    auto* second = new FakeGeometry();
    const unsigned int otherId = 777;
    o->setComponent(otherId, first);
    o->setComponent(otherId, second);
    EXPECT_EQ(o->queryComponent(otherId, geom::IID_IGeometry), first);
    EXPECT_EQ(second->refCount(), 1);
    o->setComponent(otherId, nullptr);
    EXPECT_EQ(o->queryComponent(otherId, geom::IID_IGeometry), nullptr);
    EXPECT_EQ(first->refCount(), 1);
    EXPECT_EQ(o->queryComponent(12345, IID_IBase), nullptr);
    first->release();
    second->release();
}

// Several ids, entered out of order: each finds its own, one leaving takes
// none of the others, and the object lets go of what it still holds.
TEST_F(ObjectTreeTest, ComponentTableKeepsEachIdApart)
{
    RecordingObject* o = makeObject("o");
    o->addRef();
    const unsigned int ids[] = {900, 300, 600, 100};
    std::vector<FakeGeometry*> held;
    for (unsigned int id : ids) {
        held.push_back(new FakeGeometry());
        o->setComponent(id, held.back());
    }
    for (std::size_t i = 0; i < held.size(); ++i)
        EXPECT_EQ(o->queryComponent(ids[i], geom::IID_IGeometry), held[i]) << ids[i];
    for (unsigned int missing : {50u, 200u, 700u, 1000u})
        EXPECT_EQ(o->queryComponent(missing, geom::IID_IGeometry), nullptr) << missing;
    o->setComponent(600, nullptr);
    EXPECT_EQ(held[2]->refCount(), 1);
    EXPECT_EQ(o->queryComponent(600, geom::IID_IGeometry), nullptr);
    EXPECT_EQ(o->queryComponent(900, geom::IID_IGeometry), held[0]);
    EXPECT_EQ(o->queryComponent(100, geom::IID_IGeometry), held[3]);
    EXPECT_EQ(held[0]->refCount(), 2);
    o->immediateDestroy();
    o->release(); // the last reference: the object goes
    for (FakeGeometry* g : held) {
        EXPECT_EQ(g->refCount(), 1);
        g->release();
    }
}

TEST_F(ObjectTreeTest, RenamingKeepsTheNameHashInStep)
{
    RecordingObject* o = makeObject("o");
    o->setName("Tank");
    EXPECT_EQ(manager().getObjectFromNameHash("TANK"), o);
    o->setName("");
    EXPECT_EQ(manager().getObjectFromNameHash("Tank"), nullptr);
    EXPECT_EQ(manager().getObjectFromNameHash(""), o);
}

TEST_F(ObjectTreeTest, DestroyTwiceIsHandedOverOnce)
{
    RecordingObject* o = makeObject("o");
    o->destroy();
    o->destroy();
    EXPECT_TRUE(o->isObjectDestroyed());
    EXPECT_TRUE(o->m_flags & OF_DISABLED);
    manager().destroyObjects();
    EXPECT_EQ(callLog().calls, (std::vector<std::string>{"o.immediateDestroy", "o.deleted"}));
}

TEST_F(ObjectTreeTest, CreatedByClassName)
{
    IBase* made = classManager->createInstance(CLASSNAME_Object, IID_IObject, nullptr);
    ASSERT_NE(made, nullptr);
    auto* o = static_cast<IObject*>(made);
    o->init();
    EXPECT_EQ(manager().getAllRegisteredObjects().at(o->m_id), o);
    EXPECT_EQ(o->m_flags & 0x422u, 0u);
    EXPECT_EQ(static_cast<Object*>(o)->getClassID(), CID_Object);

    IBase* asBase = classManager->createInstance(CID_Object, IID_IBase, nullptr);
    ASSERT_NE(asBase, nullptr);
    asBase->release();
    EXPECT_EQ(classManager->createInstance(CID_Object, geom::IID_IGeometry, nullptr), nullptr);
    EXPECT_EQ(Object::create(IID_IObject, made), nullptr);
}

} // namespace
} // namespace worldtest
