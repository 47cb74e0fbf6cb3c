// Mesh instances: scale and box, the transformation they keep, intensity,
// field of view, and the collision queries they forward to the template's
// slot; animated instances bind skeletons of one bone count only.

#include <cmath>

#include "FakeSkeleton.h"
#include "MeshFixtures.h"
#include "core/math/RenderView.h"
#include "engine/geometry/terrain/NullTerrain.h"
#include "engine/geometry/meshes/StandardMesh.h"

namespace {

using namespace meshfixtures;
using namespace vorn::mox2::geom;

// Replaces the null terrain's fade time of 0 with a chosen one, so that a partial intensity blend
// can be computed by hand.
class FadingTerrain : public NullTerrain {
public:
    explicit FadingTerrain(float fade) : m_fade(fade) {}
    float getShadowBorderFadeTime() override { return m_fade; }

private:
    float m_fade;
};

// Installs a terrain as the global terrainBase for one scope and takes over the caller's
// reference. The constructor drops that reference right after setTerrainBase, and the destructor
// releases once more, so the counts balance because setTerrainBase holds a reference of its own.
struct ScopedTerrain {
    explicit ScopedTerrain(ITerrain* terrain)
    {
        setTerrainBase(terrain);
        terrain->release();
    }
    ~ScopedTerrain()
    {
        // The global is cleared before the release, so code run by the terrain's destruction
        // cannot reach a dying object through it.
        ITerrain* t = terrainBase;
        terrainBase = nullptr;
        if (t)
            t->release();
    }
};

// The outputs start at 9, a value the queries here are not expected to produce, so an output that
// still reads 9 was not written.
struct Hit {
    bool hit = false;
    Vec3 normal{9, 9, 9}, point{9, 9, 9};
    float normalDot = 9, endDistance = 9, hitDistance = 9;
};

// Runs one collision query under an identity matrix and returns the answer together with its
// outputs. It takes the collider interface, so the call goes through the instance's forwarding and
// not straight to a slot.
Hit sweep(const IVectorCollider& collider, const Vec3& from, const Vec3& move)
{
    Hit h;
    Mat4 identity;
    h.hit = collider.getDistanceToGeometry(false, identity, from, move, h.normal, h.point, h.normalDot, h.endDistance,
                                           h.hitDistance, nullptr);
    return h;
}

// The box in v9.sm reaches from (-1, -2, -3) to (1, 2, 3), so the radius is sqrt(1 + 4 + 9) =
// sqrt(14). Doubling X makes it sqrt(4 + 4 + 9) = sqrt(17).
TEST_F(MeshFiles, ScaleSetsBoxRadiusAndScaledTransformation)
{
    auto* t = loadedTemplate<StandardMeshTemplate>("v9.sm");
    StandardMesh* mesh = t->createInstance();
    EXPECT_FALSE(mesh->isScaled());
    EXPECT_EQ(mesh->getScaledTransform().getPosition(), Vec3(0, 0, 0)) << "identity until a transformation is set";
    EXPECT_NEAR(mesh->getRadius(), std::sqrt(14.0f), 1e-5f);

    mesh->setScale(Vec3(2, 1, 1));
    EXPECT_TRUE(mesh->isScaled());
    EXPECT_EQ(mesh->getBoundingBox().min, Vec3(-2, -2, -3));
    EXPECT_EQ(mesh->getBoundingBox().max, Vec3(2, 2, 3));
    EXPECT_NEAR(mesh->getRadius(), std::sqrt(17.0f), 1e-5f);

    Mat4 placed;
    placed.setRow(3, Vec3(5, 6, 7));
    mesh->setTransformation(placed);
    // The scale multiplies the axis rows: row 0 is doubled, row 1 keeps its factor of 1, and the
    // position in row 3 stays at (5, 6, 7).
    EXPECT_EQ(mesh->getScaledTransform().getRow(0), Vec3(2, 0, 0));
    EXPECT_EQ(mesh->getScaledTransform().getRow(1), Vec3(0, 1, 0));
    EXPECT_EQ(mesh->getScaledTransform().getPosition(), Vec3(5, 6, 7));
    EXPECT_EQ(mesh->getScaledTransform().m[3][3], 1.0f);

    mesh->setScale(Vec3(1, 1, 1));
    EXPECT_FALSE(mesh->isScaled());
    // Addresses are compared, not values: the mesh keeps a pointer to the matrix it was given. The
    // caller's matrix must therefore outlive its use by the mesh.
    EXPECT_EQ(&mesh->getScaledTransform(), &placed) << "unscaled, the caller's own matrix";

    Mat4 other;
    other.setRow(3, Vec3(1, 1, 1));
    // While the override is on, setTransformation leaves the kept pointer alone. The same call is
    // made again once the override is off, and then it takes effect.
    mesh->overideTransformation(true);
    mesh->setTransformation(other);
    EXPECT_EQ(&mesh->getScaledTransform(), &placed);
    mesh->overideTransformation(false);
    mesh->setTransformation(other);
    EXPECT_EQ(&mesh->getScaledTransform(), &other);

    // A NaN component counts as scaled.
    mesh->setScale(Vec3(1, std::nanf(""), 1));
    // NaN is unequal to every number, so a test for "not 1" accepts it, while a test for a
    // difference above some tolerance would let it pass as unscaled.
    EXPECT_TRUE(mesh->isScaled());
    mesh->release();
    // Releasing the instance gives back the reference it held on its template, which leaves the
    // test's own.
    EXPECT_EQ(geomtest::refCount(t), 1);
    t->release();
}

// Intensity comes in on a scale of 0 to 255 and is kept as 0 to 1. The second argument, divided by
// the terrain's fade time, is the share of the new value that is mixed in.
TEST_F(MeshFiles, IntensityBlendsOverTheTerrainFadeTime)
{
    auto* t = loadedTemplate<StandardMeshTemplate>("v9.sm");
    StandardMesh* mesh = t->createInstance();
    {
        ScopedTerrain terrain(new FadingTerrain(2.0f));
        // 127.5 / 255 is 0.5 and the share is 1 / 2, so from a starting value of 1 the result is 1
        // + (0.5 - 1) * 0.5 = 0.75.
        mesh->setIntensity(127.5f, 1.0f);
        EXPECT_FLOAT_EQ(mesh->getIntensity(), 0.75f);
        // A negative time skips the blend: 51 / 255 = 0.2 is taken at once, with nothing left of
        // the earlier 0.75.
        mesh->setIntensity(51.0f, -1.0f);
        EXPECT_FLOAT_EQ(mesh->getIntensity(), 0.2f);
    }
    {
        // The null terrain's fade time of 0: the new value takes over.
        ScopedTerrain terrain(new NullTerrain());
        // A division by this fade time would give infinity, and infinity times a zero difference
        // is NaN, hence the check for NaN below.
        mesh->setIntensity(255.0f, 5.0f);
        EXPECT_FLOAT_EQ(mesh->getIntensity(), 1.0f);
        EXPECT_FALSE(std::isnan(mesh->getIntensity()));
    }
    // Opacity is stored as given, without the division by 255 that intensity gets.
    mesh->setOpacity(0.5f);
    EXPECT_EQ(mesh->getOpacity(), 0.5f);
    mesh->release();
    t->release();
}

TEST_F(MeshFiles, FieldOfViewLeavesTheRenderViewAsItWas)
{
    auto* t = loadedTemplate<StandardMeshTemplate>("v9.sm");
    StandardMesh* mesh = t->createInstance();
    rend::RenderView view;
    rend::IRenderView* previous = rend::renderView;
    // The mesh works through the global render view, so a local one stands in for it. The old
    // pointer must be put back before `view` leaves scope, and the EXPECT checks in between do not
    // return early.
    rend::renderView = &view;
    const float before = view.getFieldOfView();
    mesh->setFieldOfView(-1.0f);
    EXPECT_EQ(mesh->getFieldOfView(), -1.0f);
    mesh->setFieldOfView(0.5f);
    EXPECT_EQ(mesh->getFieldOfView(), 0.5f);
    // The view is shared, so a field of view meant for one mesh must not stay behind in it for
    // whatever is drawn next.
    EXPECT_EQ(view.getFieldOfView(), before);
    EXPECT_EQ(mesh->projection().m[3][3], 1.0f);
    // An identity matrix has 1 here, so another value shows that the projection was really
    // computed.
    EXPECT_NE(mesh->projection().m[0][0], 1.0f) << "the projection of the instance's own view";
    rend::renderView = previous;
    mesh->release();
    t->release();
}

// The three slots of slots.sm differ: slot 0 has a collision mesh, slot 1 is empty, and slot 2 has
// a collider but no collision mesh. The current index on the template decides which one answers.
TEST_F(MeshFiles, CollisionQueriesGoToTheTemplatesSlot)
{
    auto* t = loadedTemplate<StandardMeshTemplate>("slots.sm");
    StandardMesh* a = t->createInstance();
    StandardMesh* b = t->createInstance();
    EXPECT_EQ(a->getNumCollisionLods(), 3);
    EXPECT_EQ(a->getVertexCount(), 4u);
    EXPECT_EQ(a->getFaceCount(), 2u);
    EXPECT_NE(a->getVertices(), nullptr);
    EXPECT_EQ(a->getCollisionBoundingBox(), t->collisionMesh(0)->getCollisionBoundingBox());
    EXPECT_TRUE(sweep(*a, Vec3(0, 1, 0), Vec3(0, -2, 0)).hit);

    // The scale reaches the collision mesh for one call only.
    EXPECT_FALSE(sweep(*a, Vec3(1.5f, 1, 0), Vec3(0, -2, 0)).hit);
    a->setScale(Vec3(2, 1, 1));
    EXPECT_TRUE(sweep(*a, Vec3(1.5f, 1, 0), Vec3(0, -2, 0)).hit);
    // The scale travels through global state during the query. If the flag stayed set, the next
    // query on an unscaled mesh would be answered as if scaled.
    EXPECT_FALSE(g_scaled);

    // The collision index is the template's: one instance sets it for all.
    a->setCollisionLod(1);
    EXPECT_EQ(b->getCollisionLod(), 1);
    // With an empty slot the counts are 0, the pointers are null, and the collision box falls back
    // to the instance's own bounding box.
    EXPECT_EQ(b->getVertexCount(), 0u);
    EXPECT_EQ(b->getFaces(), nullptr);
    EXPECT_EQ(b->getCollisionBoundingBox(), &b->getBoundingBox());
    const Hit none = sweep(*b, Vec3(0, 1, 0), Vec3(0, -2, 0));
    EXPECT_FALSE(none.hit);
    EXPECT_EQ(none.hitDistance, 9.0f) << "nothing written";
    b->setCollisionLod(2);
    EXPECT_TRUE(sweep(*b, Vec3(0, 1, 0), Vec3(0, -2, 0)).hit) << "a grid collider without a collision mesh";
    EXPECT_EQ(b->getVertexCount(), 0u);
    // Index 7 lies past the three slots. The setter accepts it, so the query has to treat it as a
    // miss and not read beyond the slots.
    b->setCollisionLod(7);
    EXPECT_FALSE(sweep(*b, Vec3(0, 1, 0), Vec3(0, -2, 0)).hit);

    // No portal mesh on the server.
    EXPECT_EQ(a->getPortalCount(), 0u);
    unsigned portal = 0;
    Vec3 n, p;
    float depth = 0;
    // With no portals the queries still have to answer: false for the intersection, and a zero
    // vector for a vertex index that does not exist.
    EXPECT_FALSE(a->getFirstPortalIntersection(portal, n, p, depth, Mat4(), Vec3(), Vec3(1, 0, 0), true));
    EXPECT_EQ(a->getPortalVertex(0, 0), Vec3(0, 0, 0));
    a->release();
    b->release();
    t->release();
}

TEST_F(MeshFiles, InstancesAnswerTheirFaces)
{
    auto* st = loadedTemplate<StandardMeshTemplate>("v9.sm");
    auto* at = loadedTemplate<AnimatedMeshTemplate>("v9.sm");
    StandardMesh* s = st->createInstance();
    AnimatedMesh* a = at->createInstance();
    // An object with several bases has several addresses. These four ids must all lead to the
    // IStandardMesh one, so that callers can cast the result back.
    for (unsigned iid : {IID_IBase, IID_IRenderable, IID_IGeometry, IID_IStandardMesh}) {
        EXPECT_EQ(s->queryInterface(iid), static_cast<IStandardMesh*>(s));
        EXPECT_EQ(a->queryInterface(iid), static_cast<IStandardMesh*>(a));
    }
    for (unsigned iid : {IID_IScaleable, IID_IVectorCollider, IID_ICollisionMesh, IID_IViewModifier}) {
        EXPECT_NE(s->queryInterface(iid), nullptr);
        EXPECT_NE(a->queryInterface(iid), nullptr);
    }
    // The standard mesh offers the portal interface even when it has no portals, so a non-null
    // answer here does not mean that there are any.
    EXPECT_NE(s->queryInterface(IID_IPortalMesh), nullptr);
    EXPECT_EQ(a->queryInterface(IID_IPortalMesh), nullptr);
    EXPECT_EQ(s->queryInterface(IID_IAnimatedMesh), nullptr);
    EXPECT_EQ(a->queryInterface(IID_IAnimatedMesh), static_cast<IAnimatedMesh*>(a));
    EXPECT_EQ(s->queryInterface(IID_ILightSampleable2), nullptr);
    EXPECT_EQ(s->getTemplate(), st);
    EXPECT_TRUE(s->isSupported(nullptr));
    s->release();
    a->release();
    st->release();
    at->release();
}

// The first skeleton fixes the bone count at two. Later ones replace it if they have the same
// count; others are ignored without an error, and the bound one stays.
TEST_F(MeshFiles, AnimatedInstancesKeepOneBoneCount)
{
    skeletontest::ScopedAnimation animation;
    auto* t = loadedTemplate<AnimatedMeshTemplate>("v9.sm");
    AnimatedMesh* mesh = t->createInstance();
    vorn::anim::Skeleton two, otherTwo, three;
    for (vorn::anim::Skeleton* s : {&two, &otherTwo, &three}) {
        s->addBone(-1, Vec3(0, 0, 0));
        s->addBone(0, Vec3(0, 1, 0));
    }
    three.addBone(1, Vec3(0, 2, 0));
    mesh->setSkeleton(&two);
    EXPECT_EQ(mesh->skeleton(), &two);
    mesh->setSkeleton(&three);
    EXPECT_EQ(mesh->skeleton(), &two);
    // Null is ignored too, so a skeleton cannot be unbound this way and must stay alive while the
    // mesh uses it.
    mesh->setSkeleton(nullptr);
    EXPECT_EQ(mesh->skeleton(), &two);
    mesh->setSkeleton(&otherTwo);
    EXPECT_EQ(mesh->skeleton(), &otherTwo);

    Mat4 texture;
    texture.m[0][3] = 5;
    // The 5 in the last column does not come back: the mesh returns 0 there, so the matrix is not
    // kept as a plain copy.
    mesh->setTextureTransform(texture);
    EXPECT_EQ(mesh->textureTransform().m[0][3], 0.0f);
    mesh->release();
    t->release();
}

TEST_F(MeshFiles, AnimatedTemplatesTryTheSkinUntilItReads)
{
    skeletontest::ScopedAnimation animation;
    auto* t = loadedTemplate<AnimatedMeshTemplate>("v9.sm");
    EXPECT_EQ(t->skinData(), nullptr) << "no skin named";
    EXPECT_EQ(animation.fake.skinAttempts, 3) << "one attempt after every LOD";
    t->release();

    place("v9.sm", "soldier");
    auto* skinned = new AnimatedMeshTemplate();
    skinned->init("soldier");
    skinned->setSkin("soldier.skin");
    std::vector<Vec3> vertices;
    // getVertexData builds the template from the placed file on demand, then refuses because of
    // the skin. The skin data checked next shows that the build did take place.
    EXPECT_FALSE(skinned->getVertexData(vertices)) << "built, but it has a skin";
    EXPECT_NE(skinned->skinData(), nullptr);
    skinned->setSkin("none");
    auto* bare = new AnimatedMeshTemplate();
    bare->init("soldier");
    // Without a skin the call succeeds but adds no vertices, so true does not promise a filled
    // vector.
    EXPECT_TRUE(bare->getVertexData(vertices));
    EXPECT_TRUE(vertices.empty());
    bare->release();
    skinned->release();
}

// The instance is made while the pool is open and released after closeMemory has cleared the
// static pointer. Its memory must find its way back without that pointer, so the pool has to live
// until then.
TEST_F(MeshFiles, PoolsServeInstancesAndOutliveTheirClosing)
{
    geomtest::registerPoolClass();
    StandardMesh::initMemory();
    ASSERT_NE(StandardMesh::mMemoryPool, nullptr);
    auto* t = loadedTemplate<StandardMeshTemplate>("v9.sm");
    StandardMesh* mesh = t->createInstance();
    StandardMesh::closeMemory();
    EXPECT_EQ(StandardMesh::mMemoryPool, nullptr);
    mesh->release(); // back to the pool it came from
    t->release();
}

} // namespace
