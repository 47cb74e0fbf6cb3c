// The bone hit test of skeleton collision meshes: squared thresholds, the
// first listed bone winning, shifted bones, what a hit reports; the body
// state figures; and the segment distance underneath.

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "FakeSkeleton.h"
#include "GeometryTestSupport.h"
#include "engine/geometry/meshes/SkeletonCollisionMesh.h"

namespace {

using namespace vorn::mox2;
using namespace vorn::mox2::geom;

TEST(CapsuleDistance, SquaredDistanceBetweenSegments)
{
    struct Case {
        Vec3 a, b, c, d;
        float expected;
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 1, 0}, {-1, 0.5f, 0}, {1, 0.5f, 0}, 0.0f},       // crossing
        {{0, 0, 0}, {0, 1, 0}, {0.1f, 0.5f, -1}, {0.1f, 0.5f, 1}, 0.01f}, // passing at 0.1
        {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}, 1.0f},               // parallel
        {{0, 0, 0}, {0, 1, 0}, {0, 3, 0}, {0, 5, 0}, 4.0f},               // in line, apart
        {{0, 0, 0}, {0, 1, 0}, {0.1f, 0.5f, -1}, {0.1f, 0.5f, -0.5f}, 0.26f}, // ends short
        {{0, 0, 0}, {0, 0, 0}, {3, 4, 0}, {3, 4, 0}, 25.0f},              // two points
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(checkCapsuleCollision(c.a, c.b, c.c, c.d), c.expected, 1e-5f);
        EXPECT_NEAR(checkCapsuleCollision(c.c, c.d, c.a, c.b), c.expected, 1e-5f);
    }
}

struct SkeletonHits : ::testing::Test {
    skeletontest::ScopedAnimation animation;
    SkeletonCollisionMeshTemplate* tmpl = new SkeletonCollisionMeshTemplate();
    SkeletonCollisionMesh* mesh = static_cast<SkeletonCollisionMesh*>(tmpl->createGeometry());
    vorn::anim::Skeleton skeleton;
    int root = skeleton.addBone(-1, Vec3(0, 0, 0));
    int spine = skeleton.addBone(root, Vec3(0, 1, 0));
    int head = skeleton.addBone(spine, Vec3(0, 1.5f, 0));

    ~SkeletonHits() override
    {
        mesh->release();
        tmpl->release();
    }

    struct Result {
        bool hit = false;
        Vec3 normal{9, 9, 9}, point{9, 9, 9};
        float normalDot = 9, endDistance = 9, hitDistance = 9;
        int material = 77;
    };
    Result shoot(const Vec3& from, const Vec3& move, const Mat4& placed = Mat4())
    {
        Result r;
        r.hit = mesh->getDistanceToGeometry(true, placed, from, move, r.normal, r.point, r.normalDot, r.endDistance,
                                            r.hitDistance, &r.material);
        return r;
    }
};

TEST_F(SkeletonHits, TheThresholdIsComparedWithTheSquaredDistance)
{
    mesh->setSkeleton(&skeleton);
    skeleton.setSkeletonCollisionBone(spine, 0.011f, 0.0f, 3);
    EXPECT_TRUE(shoot(Vec3(0.1f, 0.5f, -1), Vec3(0, 0, 2)).hit);
    skeleton.bones[spine].threshold = 0.01f;
    EXPECT_FALSE(shoot(Vec3(0.1f, 0.5f, -1), Vec3(0, 0, 2)).hit);
    skeleton.bones[spine].threshold = 0.011f;
    EXPECT_FALSE(shoot(Vec3(0.1f, 0.5f, -1), Vec3(0, 0, 0.5f)).hit) << "the segment ends short of the bone";
}

TEST_F(SkeletonHits, AHitReportsTheBoneInModelSpace)
{
    int bone = 5;
    EXPECT_EQ(mesh->getLatestCollision(bone), Vec3(0, 0, 0));
    EXPECT_EQ(bone, -1);
    EXPECT_FALSE(shoot(Vec3(0, 0.5f, -1), Vec3(0, 0, 2)).hit) << "no skeleton";

    mesh->setSkeleton(&skeleton);
    skeleton.bones[spine].absolute.setRow(0, Vec3(0, 0, 1));
    skeleton.setSkeletonCollisionBone(spine, 0.05f, 0.0f, 4);
    // The owner stands at x 10, turned a quarter round y.
    Mat4 placed;
    placed.setRow(0, Vec3(0, 0, -1));
    placed.setRow(2, Vec3(1, 0, 0));
    placed.setRow(3, Vec3(10, 0, 0));
    const Result r = shoot(Vec3(9, 0.5f, 0), Vec3(2, 0, 0), placed);
    ASSERT_TRUE(r.hit);
    EXPECT_EQ(r.material, 4);
    EXPECT_NEAR(r.point.x, 10.0f, 1e-6f);
    EXPECT_NEAR(r.point.y, 1.0f, 1e-6f) << "the bone's own position, not the closest point";
    EXPECT_EQ(r.normal, Vec3(0, 0, 1)) << "the bone's x axis, not turned into world space";
    EXPECT_EQ(r.endDistance, -0.1f);
    EXPECT_EQ(r.hitDistance, -0.1f);
    EXPECT_EQ(r.normalDot, 9.0f);
    EXPECT_EQ(mesh->getLatestCollision(bone), Vec3(2, 0, 0));
    EXPECT_EQ(bone, spine);

    // A miss leaves the latest hit as it was.
    EXPECT_FALSE(shoot(Vec3(9, 5, 0), Vec3(2, 0, 0), placed).hit);
    EXPECT_EQ(mesh->getLatestCollision(bone), Vec3(2, 0, 0));
    EXPECT_EQ(bone, spine);
}

TEST_F(SkeletonHits, TheFirstListedBoneWinsAndShiftsSlideTheBone)
{
    mesh->setSkeleton(&skeleton);
    skeleton.setSkeletonCollisionBone(head, 1.0f, 0.0f, 1);
    skeleton.setSkeletonCollisionBone(spine, 1.0f, 0.0f, 2);
    Result r = shoot(Vec3(0.05f, 1.0f, -1), Vec3(0, 0, 2));
    ASSERT_TRUE(r.hit);
    EXPECT_EQ(r.material, 1) << "the head is listed first, though the ray touches the spine's end";

    // Shift 1: the spine is tested from its own position to twice its
    // length from its parent.
    vorn::anim::Skeleton shifted;
    const int base = shifted.addBone(-1, Vec3(0, 0, 0));
    const int upper = shifted.addBone(base, Vec3(0, 1, 0));
    shifted.setSkeletonCollisionBone(upper, 0.01f, 1.0f, 6);
    mesh->setSkeleton(&shifted);
    EXPECT_TRUE(shoot(Vec3(0.05f, 1.9f, -1), Vec3(0, 0, 2)).hit);
    EXPECT_FALSE(shoot(Vec3(0.05f, 0.5f, -1), Vec3(0, 0, 2)).hit);
    // A root bone cannot be a collision bone.
    shifted.setSkeletonCollisionBone(base, 5.0f, 0.0f, 9);
    EXPECT_EQ(shifted.collisionBones.size(), 1u);
}

TEST_F(SkeletonHits, ABoneAtItsThresholdIsHitWhateverTheSegmentsLengthOrPlace)
{
    // A bone the segment passes just within its threshold is hit and one it
    // passes just outside is not, for short and long segments, near the
    // model's origin and far from it, slanted and along the axes, and for a
    // bone that lies wholly beside the segment's box.
    vorn::anim::Skeleton slanted;
    const int base = slanted.addBone(-1, Vec3(0.2f, 0.1f, -0.3f));
    const int tip = slanted.addBone(base, Vec3(0.5f, 1.2f, 0.1f));
    slanted.setSkeletonCollisionBone(tip, 0.0f, 0.0f, 5);
    mesh->setSkeleton(&slanted);
    const Vec3 from = slanted.bones[base].absolute.getPosition();
    const Vec3 to = slanted.bones[tip].absolute.getPosition();
    struct Case {
        Vec3 start, move;
    };
    const Case cases[] = {
        {{0.9f, 0.6f, -1.0f}, {0.0f, 0.0f, 2.0f}},           // across, beside the bone
        {{0.35f, 0.65f, -1.0f}, {0.0f, 0.0f, 2.0f}},         // through its middle
        {{-250.0f, 0.7f, 0.4f}, {500.0f, 0.1f, 0.0f}},       // long, past its side
        {{1000.0f, 1.3f, 1000.0f}, {-999.2f, 0.0f, -999.0f}}, // from afar, ending near the tip
        {{0.6f, 1.25f, 0.2f}, {0.3f, 0.3f, 0.3f}},           // beyond the tip, wholly off its box
        {{0.2f, -0.5f, -0.3f}, {0.0f, 0.5f, 0.0f}},          // in line below the base
    };
    for (const Case& c : cases) {
        const float gap = checkCapsuleCollision(from, to, c.start, c.start + c.move);
        slanted.bones[tip].threshold = std::nextafter(gap, 1e30f);
        EXPECT_TRUE(shoot(c.start, c.move).hit) << c.start.x << " " << gap;
        slanted.bones[tip].threshold = gap;
        EXPECT_FALSE(shoot(c.start, c.move).hit) << c.start.x << " " << gap;
    }
}

// The box test before each capsule never changes the answer: over random
// bones (shifted or not, thin and thick) and random segments near the
// bones and from far off, the hit and the bone reported are those of the
// first listed bone whose capsule distance is within its threshold.
TEST_F(SkeletonHits, TheBoxTestKeepsTheFirstBoneWithinItsThreshold)
{
    vorn::anim::Skeleton random;
    std::mt19937 draw(17);
    std::uniform_real_distribution<float> place(-1.0f, 1.0f);
    std::uniform_real_distribution<float> thick(0.0005f, 0.2f);
    random.addBone(-1, Vec3(0, 0, 0));
    for (int i = 1; i < 14; ++i) {
        const int parent = static_cast<int>(draw() % static_cast<unsigned>(i));
        const int bone = random.addBone(parent, Vec3(place(draw), place(draw) + 1.0f, place(draw)));
        const float shift = i % 3 == 0 ? place(draw) : 0.0f;
        random.setSkeletonCollisionBone(bone, thick(draw), shift, 100 + bone);
    }
    mesh->setSkeleton(&random);
    const auto expected = [&](const Vec3& start, const Vec3& move) {
        for (const int index : random.collisionBones) {
            const vorn::anim::Skeleton::Bone& bone = random.bones[index];
            Vec3 from = random.bones[bone.parent].absolute.getPosition();
            Vec3 to = bone.absolute.getPosition();
            if (bone.shift != 0.0f) {
                const Vec3 slide = (to - from) * bone.shift;
                from = from + slide;
                to = to + slide;
            }
            if (checkCapsuleCollision(from, to, start, start + move) < bone.threshold)
                return bone.part;
        }
        return -1;
    };
    int hits = 0, misses = 0;
    for (int i = 0; i < 3000; ++i) {
        const float reach = i % 4 == 0 ? 300.0f : 1.5f;
        const Vec3 start(place(draw) * reach, place(draw) * reach + 1.0f, place(draw) * reach);
        const Vec3 aim(place(draw) * 0.8f, place(draw) * 0.8f + 1.0f, place(draw) * 0.8f);
        const Vec3 move = (aim - start) * (1.0f + place(draw));
        const int part = expected(start, move);
        const Result r = shoot(start, move);
        ASSERT_EQ(r.hit, part >= 0) << i;
        if (part >= 0) {
            EXPECT_EQ(r.material, part) << i;
            ++hits;
        } else {
            ++misses;
        }
    }
    EXPECT_GT(hits, 300);
    EXPECT_GT(misses, 300);
}

TEST_F(SkeletonHits, StatesPickTheirFiguresAndOthersAreIgnored)
{
    EXPECT_TRUE(tmpl->preCache());
    EXPECT_FALSE(tmpl->preCache());
    const LocalBoundingBox& box = mesh->getBoundingBox();
    EXPECT_EQ(box.min, Vec3(-0.5f, -1, -0.5f));
    EXPECT_EQ(box.max, Vec3(0.5f, 0.8f, 0.5f));
    EXPECT_EQ(mesh->getVertexCount(), 17u);
    EXPECT_EQ(mesh->getVertices()[13].position, Vec3(0, 0.8f, -0.25f));
    EXPECT_EQ(mesh->getVertices()[0].material, 41);
    EXPECT_EQ(mesh->getFaceCount(), 0u);
    EXPECT_EQ(mesh->getFaces(), nullptr);

    mesh->setState(1);
    EXPECT_EQ(mesh->getVertices()[13].position, Vec3(0, 0.4f, -0.25f));
    EXPECT_EQ(mesh->getBoundingBox().max.y, 0.4f);
    EXPECT_EQ(mesh->getCollisionBoundingBox(), &tmpl->boundingBox(0));
    for (int state : {3, -1, 1000}) {
        mesh->setState(state);
        EXPECT_EQ(mesh->getState(), 1) << state;
    }
    EXPECT_NEAR(mesh->getRadius(), tmpl->radius(1), 0.0f);

    EXPECT_EQ(mesh->getSortMode(), 1);
    EXPECT_EQ(mesh->getTemplate(), tmpl);
    EXPECT_EQ(mesh->queryInterface(IID_ISkeletonCollisionMesh), static_cast<ISkeletonCollisionMesh*>(mesh));
    EXPECT_EQ(mesh->queryInterface(IID_IVectorCollider), static_cast<IVectorCollider*>(mesh));
    EXPECT_EQ(mesh->queryInterface(IID_ICollisionMesh), static_cast<ICollisionMesh*>(mesh));
    EXPECT_EQ(mesh->queryInterface(IID_IStandardMesh), nullptr);
    EXPECT_EQ(tmpl->queryInterface(IID_IGeometryTemplate), tmpl);
}

TEST(SkeletonCollisionMeshTemplateClass, IsCreatedByTypeName)
{
    geomtest::ScopedTemplateManager manager;
    IGeometryTemplate* t = geometryTemplate_create("SkeletonCollisionMesh", "soldierBones");
    ASSERT_NE(t, nullptr);
    manager.forget("soldierBones");
    EXPECT_EQ(t->getClassID(), CID_SkeletonCollisionMeshTemplate);
    IGeometry* g = t->createGeometry();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->getTemplate(), t);
    g->release();
}

} // namespace
