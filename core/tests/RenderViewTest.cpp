/*
 * Checks the render view, the index and vertex blocks in memory, the vertex stride table and the
 * lists that the render modules register. Setters of a view only mark the view matrix, projection
 * or frustum as outdated, and the matching getter recomputes the item and clears its mark. Tests
 * therefore call refresh() first and then look at which marks a setter leaves. Views, blocks from
 * create functions and modules are reference counted and end with release(). The renderView slot
 * is shared by the process, so the test that fills it empties it again.
 */
#include "MathTestHelpers.h"

#include "core/math/MathUtils.h"
#include "core/memory/MemBlocks.h"
#include "core/module/RenderModule.h"
#include "core/math/RenderView.h"

#include <cstdint>
#include <limits>
#include <memory>

using namespace vorn::mox2;
using namespace vorn::mox2::rend;
using mathtest::matNear;
using mathtest::vecNear;

namespace {

// Lets unique_ptr give up its reference through release() instead of deleting the object, so the
// count decides when the view is destroyed.
struct Releaser {
    void operator()(IBase* p) const { p->release(); }
};
using ViewPtr = std::unique_ptr<RenderView, Releaser>;

ViewPtr newView() { return ViewPtr(new RenderView()); }

// Reads every lazy item so that all outdated flags are cleared.
void refresh(const RenderView& v)
{
    // The results are dropped on purpose: the calls are made for their side effect, which works on
    // a const view too.
    v.getViewMatrix();
    v.getProjectionMatrix();
    v.getFrustum();
}

Mat4 cameraFrame()
{
    // Combines a turn with a shift along all three axes, so an inverse that lost either part would
    // fail the comparisons.
    Mat4 m;
    setRotateAboutLine(m, 30.0f, Vec3(0, 1, 0));
    m.setPosition(Vec3(10, 2, -4));
    return m;
}

} // namespace

TEST(RenderView, Defaults)
{
    const ViewPtr v = newView();
    // Angles are in radians; this is 60 degrees.
    EXPECT_FLOAT_EQ(v->getFieldOfView(), 1.0471976f);
    EXPECT_FLOAT_EQ(v->getNearPlane(), 0.1f);
    EXPECT_FLOAT_EQ(v->getViewDistance(), 1000.0f);
    EXPECT_FLOAT_EQ(v->getAspect(), 0.75f);
    EXPECT_EQ(v->getOrthoWidth(), 1.0f);
    EXPECT_EQ(v->getOrthoHeight(), 1.0f);
    EXPECT_EQ(v->getProjectionType(), PROJECTION_PERSPECTIVE);
    EXPECT_EQ(v->getFieldOfViewModifier(), 1.0f);
    EXPECT_EQ(v->getInverseFieldOfViewModifier(), 1.0f);
    EXPECT_TRUE(matNear(v->getTransformation(), Mat4(), 0.0f));
    // These marks must be read before any matrix or frustum getter runs, since the getters clear
    // them.
    EXPECT_TRUE(v->isViewMatrixOutdated());
    EXPECT_TRUE(v->isProjectionOutdated());
    EXPECT_TRUE(v->isFrustumOutdated());

    // Far plane at near + view distance = 1000.1.
    const Frustum& f = v->getFrustum();
    EXPECT_FALSE(v->isFrustumOutdated());
    // Outcode 0 means inside. The two points lie just before and just behind the far plane, and
    // the second sets only the far plane's bit, 32.
    EXPECT_EQ(f.getOutcode(Vec3(0, 0, 1000.05f)), 0u);
    EXPECT_EQ(f.getOutcode(Vec3(0, 0, 1000.2f)), 32u);
    EXPECT_FLOAT_EQ(f.getFarDist(), 1000.1f);
}

// The only test that sets a field of view: the start value is shared by
// every view of the process and taken from the first call.
TEST(RenderView, FieldOfViewModifiers)
{
    const ViewPtr v = newView();
    // The first call also records the start value, so the ratio to it is 1.
    v->setFieldOfView(1.0f);
    EXPECT_EQ(v->getStartFieldOfView(), 1.0f);
    EXPECT_FLOAT_EQ(v->getFieldOfViewModifier(), 1.0f);
    EXPECT_FLOAT_EQ(v->getInverseFieldOfViewModifier(), 1.0f);

    v->setFieldOfView(0.5f);
    // The modifier is the ratio of the cotangents of the half angles: 3.916 / 1.830 = 2.14.
    // Halving the angle thus slightly more than doubles it.
    const float expected = (1 / std::tan(0.25f)) / (1 / std::tan(0.5f));
    EXPECT_NEAR(v->getFieldOfViewModifier(), expected, 1e-5f);
    EXPECT_NEAR(v->getFieldOfViewModifier(), 2.14f, 0.01f);
    EXPECT_NEAR(v->getInverseFieldOfViewModifier(), 0.467f, 0.001f);

    // Clears the marks, so those seen below can only come from the repeated call.
    refresh(*v);
    v->setFieldOfView(0.5f); // unchanged: modifiers kept, projection still outdated
    EXPECT_NEAR(v->getFieldOfViewModifier(), expected, 1e-5f);
    EXPECT_TRUE(v->isProjectionOutdated());
    EXPECT_TRUE(v->isFrustumOutdated());
    EXPECT_FALSE(v->isViewMatrixOutdated());

    // A second view shares the start field of view.
    const ViewPtr other = newView();
    EXPECT_EQ(other->getStartFieldOfView(), 1.0f);
}

TEST(RenderView, SettersMarkWhatTheyChange)
{
    const ViewPtr v = newView();
    refresh(*v);
    // These three setters compare first, and a value equal to the current one marks nothing. The
    // setters for aspect, near plane and field of view mark even when the value stays the same.
    v->setOrthoWidth(1.0f);
    v->setOrthoHeight(1.0f);
    v->setProjectionType(PROJECTION_PERSPECTIVE);
    EXPECT_FALSE(v->isProjectionOutdated());
    EXPECT_FALSE(v->isFrustumOutdated());

    v->setAspect(0.75f); // same value, still marks
    EXPECT_TRUE(v->isProjectionOutdated());
    EXPECT_TRUE(v->isFrustumOutdated());
    EXPECT_FALSE(v->isViewMatrixOutdated());

    refresh(*v);
    v->setOrthoWidth(std::numeric_limits<float>::quiet_NaN());
    EXPECT_TRUE(v->isProjectionOutdated());
    refresh(*v);
    v->setOrthoWidth(std::numeric_limits<float>::quiet_NaN()); // NaN always differs
    EXPECT_TRUE(v->isProjectionOutdated());

    refresh(*v);
    // The projection does not depend on where the camera stands, so only the view matrix and the
    // frustum become outdated.
    v->setTransformation(cameraFrame());
    EXPECT_TRUE(v->isViewMatrixOutdated());
    EXPECT_TRUE(v->isFrustumOutdated());
    EXPECT_FALSE(v->isProjectionOutdated());

    refresh(*v);
    v->setNearPlane(0.1f);
    EXPECT_TRUE(v->isProjectionOutdated());
    refresh(*v);
    v->setViewDistance(500.0f);
    EXPECT_TRUE(v->isFrustumOutdated());
    // The far plane is derived, not stored by the setter: near 0.1 plus distance 500.
    EXPECT_EQ(v->getFrustum().getFarDist(), 500.1f);
}

TEST(RenderView, ViewMatrixIsInverseOfTransformation)
{
    const ViewPtr v = newView();
    Mat4 dirty = mathtest::matrixWithDirtyColumn3();
    v->setTransformation(dirty); // stored as an affine matrix
    EXPECT_EQ(v->getTransformation().m[0][3], 0.0f);
    EXPECT_EQ(v->getTransformation().m[3][3], 1.0f);

    v->setTransformation(cameraFrame());
    Mat4 inv;
    inv.setInverse(cameraFrame());
    EXPECT_TRUE(matNear(v->getViewMatrix(), inv));
    EXPECT_FALSE(v->isViewMatrixOutdated());

    // The frustum follows the camera: a point ahead of it is inside.
    const Vec3 ahead = cameraFrame().transformPoint(Vec3(0, 0, 50));
    const Vec3 behind = cameraFrame().transformPoint(Vec3(0, 0, -50));
    EXPECT_EQ(v->getFrustum().getOutcode(ahead), 0u);
    EXPECT_NE(v->getFrustum().getOutcode(behind), 0u);
}

TEST(RenderView, PerspectiveProjection)
{
    const ViewPtr v = newView();
    v->setNearPlane(1.0f);
    // The distance is measured from the near plane, so 1 + 99 puts the far plane at 100.
    v->setViewDistance(99.0f);
    v->setAspect(0.5f);
    const float c = 1 / std::tan(1.0471976f / 2);
    const float n = 1, f = 100, vd = 99;
    const Mat4& p = v->getProjectionMatrix();
    // Points are row vectors here, so the depth offset stands in the last row, and the 1 in the
    // third row copies the view-space z into w. The aspect scales x only: c is about 1.732, which
    // gives 0.866 for x.
    const float expected[4][4] = {{c * 0.5f, 0, 0, 0}, {0, c, 0, 0}, {0, 0, f / vd, 1}, {0, 0, -n * f / vd, 0}};
    for (int r = 0; r < 4; ++r)
        for (int col = 0; col < 4; ++col)
            EXPECT_NEAR(p.m[r][col], expected[r][col], 1e-5f) << r << "," << col;
    const Mat4& t = v->getProjectionMatrixTranspose();
    for (int r = 0; r < 4; ++r)
        for (int col = 0; col < 4; ++col)
            EXPECT_EQ(t.m[r][col], p.m[col][r]);
    EXPECT_FALSE(v->isProjectionOutdated());

    // A point on the near plane maps to depth 0, one on the far plane to w.
    auto depth = [&](float z) { return (f / vd) * (z - n) / z; };
    EXPECT_NEAR(depth(1.0f), 0.0f, 1e-6f);
    EXPECT_NEAR(depth(100.0f), 1.0f, 1e-6f);
    // The two checks above test the formula alone; this one reads the matrix. For z = 100 it gives
    // 101.01 - 1.01 = 100, which equals w, so the depth after the division is 1.
    EXPECT_NEAR(p.m[2][2] * 100.0f + p.m[3][2], 100.0f, 1e-3f);
}

TEST(RenderView, OrthographicKeepsProjectionAndUsesOrthoFrustum)
{
    const ViewPtr v = newView();
    // Has to be read while the view is still in perspective. After the switch the getters keep
    // returning this matrix and its transpose bit for bit, even though the new aspect would change
    // a perspective projection.
    const Mat4 persp(v->getProjectionMatrix());
    v->setProjectionType(PROJECTION_ORTHOGRAPHIC);
    v->setOrthoWidth(4.0f);
    v->setOrthoHeight(2.0f);
    v->setAspect(2.0f);
    EXPECT_TRUE(mathtest::sameBits(&v->getProjectionMatrix(), &persp, sizeof persp));
    Mat4 t;
    t.setTranspose(persp);
    EXPECT_TRUE(mathtest::sameBits(&v->getProjectionMatrixTranspose(), &t, sizeof t));

    const Frustum& f = v->getFrustum();
    // Width 4 and height 2 reach 2 and 1 to each side of the axis, and the aspect of 2 does not
    // scale them. So x = 1.9 is inside and x = 2.1 sets bit 2.
    EXPECT_EQ(f.getOutcode(Vec3(1.9f, 0.9f, 10)), 0u);
    EXPECT_EQ(f.getOutcode(Vec3(2.1f, 0, 10)), 2u);
    EXPECT_EQ(f.getOutcode(Vec3(0, 0, -0.05f)), 0u); // ortho near face at z = -near
}

TEST(RenderView, CloneCopiesEverything)
{
    const ViewPtr v = newView();
    v->setViewPort(Vec4(1, 2, 3, 4));
    v->setNearPlane(0.5f);
    v->setTransformation(cameraFrame());
    refresh(*v);
    v->setAspect(1.0f); // leave the projection outdated in the original

    IRenderView* c = v->clone();
    auto* copy = static_cast<RenderView*>(c);
    EXPECT_EQ(copy->getViewPort().w, 4.0f);
    EXPECT_EQ(copy->getNearPlane(), 0.5f);
    EXPECT_EQ(copy->getAspect(), 1.0f);
    EXPECT_TRUE(matNear(copy->getTransformation(), cameraFrame(), 0.0f));
    // The marks are copied along with the values, so the copy recomputes its projection itself
    // when it is asked for.
    EXPECT_TRUE(copy->isProjectionOutdated());
    EXPECT_FALSE(copy->isViewMatrixOutdated());
    // The projection matrices were copied in full, fourth column included.
    v->getProjectionMatrix();
    // Cloned again now that the original's projection is up to date, so the getters return the
    // copied numbers instead of computing new ones. A copy that treated the matrix as affine would
    // show 0 and 1 in the fourth column instead of 1 and 0.
    IRenderView* c2 = v->clone();
    EXPECT_EQ(c2->getProjectionMatrix().m[2][3], 1.0f);
    EXPECT_EQ(c2->getProjectionMatrix().m[3][3], 0.0f);
    EXPECT_EQ(c2->getProjectionMatrixTranspose().m[3][2], 1.0f);
    EXPECT_EQ(c->release(), 0);
    EXPECT_EQ(c2->release(), 0);
}

TEST(RenderView, CreateFunctionsFollowThePattern)
{
    struct Case {
        CreateFunc create;
        unsigned int goodIid;
    };
    // The block classes also have a member function called create, so the casts pick the overload
    // with the factory signature. Each block class is listed with its own interface and with the
    // more general one.
    const Case cases[] = {
        {&RenderView::create, IID_IRenderView},
        {static_cast<CreateFunc>(&MemIndexBlock::create), IID_IMemIndexBlock},
        {static_cast<CreateFunc>(&MemIndexBlock::create), IID_IIndexBlock},
        {static_cast<CreateFunc>(&MemVertexBlock::create), IID_IMemVertexBlock},
        {static_cast<CreateFunc>(&MemVertexBlock::create), IID_IVertexBlock},
    };
    for (const Case& c : cases) {
        IBase* obj = c.create(c.goodIid, nullptr);
        ASSERT_NE(obj, nullptr) << c.goodIid;
        EXPECT_EQ(obj->queryInterface(IID_IBase), obj);
        EXPECT_EQ(c.create(c.goodIid, obj), nullptr); // outer given
        EXPECT_EQ(c.create(IID_IModule, nullptr), nullptr); // object destroyed again
        // A count of 2 shows that the object started with one reference and that the
        // queryInterface call above added none.
        EXPECT_EQ(obj->addRef(), 2);
        EXPECT_EQ(obj->release(), 1);
        EXPECT_EQ(obj->release(), 0);
    }
}

TEST(RenderView, TransformUtilDoesNothing)
{
    const ViewPtr v = newView();
    // Unusual start values, so a write to the output would be noticed.
    Vec3 screen(7, 8, 9);
    EXPECT_FALSE(TransformUtil::convertWorldPosToScreenPos(Vec3(1, 2, 3), screen, v.get()));
    EXPECT_TRUE(vecNear(screen, Vec3(7, 8, 9), 0.0f));
    EXPECT_FALSE(useNullDeviceRenderer);
}

TEST(RenderModules, RegistrationLists)
{
    auto* module = new Module();
    auto* misc = new MiscModule();
    for (IModule* m : {static_cast<IModule*>(module), static_cast<IModule*>(misc)}) {
        for (unsigned int iid : {IID_IBase, IID_IModule, IID_IClassServer})
            EXPECT_EQ(m->queryInterface(iid), static_cast<IBase*>(m));
        EXPECT_EQ(m->queryInterface(IID_IRenderView), nullptr);
        EXPECT_TRUE(m->init());
        EXPECT_TRUE(m->close());
    }

    std::vector<ClassRegInfo> classes;
    std::vector<SingletonRegInfo> singletons;
    module->getClassList(classes);
    EXPECT_TRUE(classes.empty());
    module->getSingletonList(singletons);
    ASSERT_EQ(singletons.size(), 1u);
    EXPECT_EQ(singletons[0].name, "RenderView");
    // The slot has a type of its own, so only the addresses are compared.
    EXPECT_EQ(static_cast<void*>(singletons[0].slot), static_cast<void*>(&renderView));
    EXPECT_EQ(singletons[0].interfaceId, 500030u);
    // This id belongs to the view class that the other module lists, checked below. The singleton
    // can only be made when both modules are registered.
    EXPECT_EQ(singletons[0].defaultClassId, 184730624u);

    singletons.clear();
    misc->getSingletonList(singletons);
    EXPECT_TRUE(singletons.empty());
    misc->getClassList(classes);
    ASSERT_EQ(classes.size(), 3u);
    EXPECT_EQ(classes[0].classId, 184730624u);
    EXPECT_EQ(classes[0].className, "vorn.mox2.rend.RenderView.Standard");
    EXPECT_EQ(classes[1].classId, 648317435u);
    EXPECT_EQ(classes[1].className, "vorn.mox2.rend.IndexBlock.Memory");
    EXPECT_EQ(classes[2].classId, 0xbfc82d9du);
    EXPECT_EQ(classes[2].className, "vorn.mox2.rend.VertexBlock.Memory");

    // What the class manager does with the records: create the singleton
    // from the default class and store it in the slot.
    ASSERT_EQ(renderView, nullptr);
    IBase* created = classes[0].create(IID_IRenderView, nullptr);
    ASSERT_NE(created, nullptr);
    std::vector<SingletonRegInfo> single;
    module->getSingletonList(single);
    ASSERT_NE(single[0].access, nullptr);
    EXPECT_EQ(single[0].access->load(single[0].slot), nullptr);
    // The caller holds a plain IBase pointer; the access object from the record stores it so that
    // renderView can be used through its own type.
    single[0].access->store(single[0].slot, created);
    ASSERT_NE(renderView, nullptr);
    EXPECT_FLOAT_EQ(renderView->getViewDistance(), 1000.0f);
    renderView->release();
    // release() does not touch the global pointer, so it is reset by hand and does not stay behind
    // pointing at a destroyed view.
    renderView = nullptr;

    EXPECT_EQ(module->release(), 0);
    EXPECT_EQ(misc->release(), 0);
}

TEST(VertexStride, FlagTable)
{
    struct Case {
        std::uint32_t format;
        unsigned int stride;
    };
    // A stride is the sum of the sizes of the flags set. 0x1 takes 12 bytes and 0x200 takes 4,
    // which leaves 16 for 0x10 and 0x40 in the second row.
    const Case cases[] = {
        {0, 0},
        {0x1 | 0x10 | 0x40 | 0x200, 32},
        {0x400 | 0x800, 8}, // first bit of a group wins
        {0x2000000 | 0x200, 4},
        {0x4, 16},
        {0x100 | 0x200000 | 0x400000 | 0x800000, 28},
        {0x1000000 | 0x20000000, 32},
        {0x1000 | 0x8000 | 0x40000, 12},
        {0x4000000 | 0x8000000 | 0x10000000 | 0x2000000, 64},
        {0x2 | 0x8 | 0x20 | 0x80, 0}, // bits without a size
    };
    for (const Case& c : cases)
        EXPECT_EQ(getStride(c.format), c.stride) << std::hex << c.format;
}

TEST(MemIndexBlock, StaticBlock)
{
    MemIndexBlock b;
    EXPECT_EQ(b.getData(), nullptr);
    ASSERT_TRUE(b.create(0, INDEX_FORMAT_16, 10));
    EXPECT_EQ(b.getIndexStride(), 2u);
    EXPECT_EQ(b.getSizeBytes(), 20u);
    EXPECT_EQ(b.getNumIndices(), 10u);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(b.getData()) % 16, 0u);

    // Each index equals its position, so a value read back tells where it was stored.
    const std::uint16_t src[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    EXPECT_TRUE(b.update(src, 0, 0)); // 0 = the whole block
    void* p = nullptr;
    // Offset and length are in bytes: offset 4 at 2 bytes per index is index 2.
    EXPECT_TRUE(b.lock(p, 4, 2));
    EXPECT_EQ(*static_cast<std::uint16_t*>(p), 2);
    EXPECT_TRUE(b.unlock());

    // Out of range: refused, nothing written.
    EXPECT_FALSE(b.update(src, 2, 20));
    EXPECT_FALSE(b.lock(p, 20, 1));
    EXPECT_EQ(p, nullptr);
    // In 32 bits this offset plus 2 wraps round to 1, so a plain check of the sum would let it
    // through.
    EXPECT_FALSE(b.update(src, 0xffffffffu, 2));

    // Creating again on a block in use replaces its format and size: 3 indices of 4 bytes.
    ASSERT_TRUE(b.create(0, INDEX_FORMAT_32, 3));
    EXPECT_EQ(b.getIndexStride(), 4u);
    EXPECT_EQ(b.getSizeBytes(), 12u);
    EXPECT_EQ(b.getIndexFormat(), INDEX_FORMAT_32);
}

TEST(MemIndexBlock, DynamicBlockGrowsOnDemand)
{
    MemIndexBlock b;
    ASSERT_TRUE(b.create(BLOCK_FORMAT_DYNAMIC, INDEX_FORMAT_16, 0));
    EXPECT_EQ(b.getData(), nullptr);
    std::uint8_t src[200];
    for (int i = 0; i < 200; ++i)
        src[i] = static_cast<std::uint8_t>(i);
    // The first update decides the size: 64 bytes at 2 per index make 32 indices.
    EXPECT_TRUE(b.update(src, 0, 64));
    EXPECT_EQ(b.getNumIndices(), 32u);
    EXPECT_EQ(b.getSizeBytes(), 64u);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(b.getData()) % 16, 0u);
    EXPECT_EQ(static_cast<std::uint8_t*>(b.getData())[63], 63);

    // A smaller update does not shrink the block.
    EXPECT_TRUE(b.update(src, 0, 10));
    EXPECT_EQ(b.getNumIndices(), 32u);

    // Growth covers the offset too, and sizes that are no multiple of the stride.
    EXPECT_TRUE(b.update(src, 64, 65));
    EXPECT_EQ(b.getNumIndices(), 65u);
    EXPECT_EQ(static_cast<std::uint8_t*>(b.getData())[64 + 64], 64);
    void* p = nullptr;
    // A lock grows the block as an update does: 200 + 100 bytes make 150 indices. The pointer is
    // compared with getData() read after the lock, so it must lie in the grown storage.
    EXPECT_TRUE(b.lock(p, 200, 100));
    EXPECT_EQ(b.getNumIndices(), 150u);
    EXPECT_EQ(p, static_cast<std::uint8_t*>(b.getData()) + 200);

    // A dynamic block created with a count has no storage until first use.
    MemIndexBlock d;
    ASSERT_TRUE(d.create(BLOCK_FORMAT_DYNAMIC, INDEX_FORMAT_32, 8));
    // 16 bytes fit into the 8 indices asked for, 32 bytes, so the count stays at 8 and the storage
    // appears.
    EXPECT_TRUE(d.update(src, 0, 16));
    EXPECT_EQ(d.getNumIndices(), 8u);
    EXPECT_NE(d.getData(), nullptr);
    // Length 0 again means the whole block, so 32 bytes are read from the source.
    EXPECT_TRUE(d.update(src, 0, 0));
}

TEST(MemVertexBlock, CreateUpdateLock)
{
    MemVertexBlock b;
    ASSERT_TRUE(b.create(7, 0x1 | 0x200, 4)); // position + one float: 16 bytes
    EXPECT_EQ(b.getVertexStride(), 16u);
    EXPECT_EQ(b.getSizeBytes(), 64u);
    EXPECT_EQ(b.getNumVertices(), 4u);
    EXPECT_EQ(b.getVertexFormat(), 0x1u | 0x200u);
    EXPECT_EQ(b.getBlockFormat(), 7u);

    // 16 floats are 64 bytes, exactly the block; the update with length 0 reads that many from the
    // source.
    float src[16];
    for (int i = 0; i < 16; ++i)
        src[i] = float(i);
    EXPECT_TRUE(b.update(src, 0, 0));
    void* p = nullptr;
    EXPECT_TRUE(b.lock(p, 16, 16));
    // Byte 16 is the start of the second vertex, which is the fifth float.
    EXPECT_EQ(static_cast<float*>(p)[0], 4.0f);
    EXPECT_TRUE(b.unlock(false));

    // Both ranges start inside the block but run past its 64 bytes: 16 + 64 = 80 and 60 + 8 = 68.
    EXPECT_FALSE(b.update(src, 16, 64));
    EXPECT_FALSE(b.lock(p, 60, 8));
    EXPECT_EQ(p, nullptr);

    MemVertexBlock empty;
    // A block that was never created has no room, so even 4 bytes are refused.
    EXPECT_FALSE(empty.update(src, 0, 4));
    // Stride times count does not fit into 32 bits. The call must fail rather than go on with a
    // wrapped, smaller size, and it leaves the block empty.
    EXPECT_FALSE(empty.create(0, 0xffffffffu, 0xffffffffu)); // size beyond 32 bits
    EXPECT_EQ(empty.getSizeBytes(), 0u);
}
