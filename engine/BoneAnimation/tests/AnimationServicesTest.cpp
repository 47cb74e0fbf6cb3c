// The geometry layer through the animation services: a skeleton collision
// mesh hits the posed collision bones, and animated mesh templates read
// their skins.

#include "AnimTestSupport.h"
#include "engine/BoneAnimation/AnimationServices.h"
#include "engine/BoneAnimation/BoneManager.h"
#include "engine/BoneAnimation/Skin.h"
#include "engine/geometry/meshes/SkeletonCollisionMesh.h"
#include "engine/geometry/meshes/StandardMeshTemplate.h"

namespace {

using namespace animtest;
using vorn::anim::AnimationServices;
using vorn::anim::BoneManager;

struct Services : Fixtures {
    AnimationServices services;
    geom::IAnimationServices* previous = geom::setAnimationServices(&services);
    ~Services() override { geom::setAnimationServices(previous); }
};

struct BoneHits : Services {
    Skeleton arm;
    geom::SkeletonCollisionMeshTemplate* shape = new geom::SkeletonCollisionMeshTemplate();
    geom::SkeletonCollisionMesh* mesh = static_cast<geom::SkeletonCollisionMesh*>(shape->createGeometry());
    ~BoneHits() override
    {
        mesh->release();
        shape->release();
    }
    void SetUp() override
    {
        Services::SetUp();
        if (IsSkipped())
            return;
        ASSERT_TRUE(loadSkeleton("arm_v1.skl", arm));
        arm.setSkeletonCollisionBone(BoneManager::getInstance().getBoneNameIndex("hand"), 0.01f, 0.0f, 5);
        mesh->setSkeleton(&arm);
    }
    bool shoot(const Vec3& from, const Vec3& move, int& part)
    {
        Vec3 normal, point;
        float normalDot = 0, endDistance = 0, hitDistance = 0;
        return mesh->getDistanceToGeometry(false, Mat4(), from, move, normal, point, normalDot, endDistance,
                                           hitDistance, &part);
    }
};

TEST_F(BoneHits, ShotsMeetThePosedBone)
{
    int part = -1;
    const Vec3 from(1, 1.5f, -1), across(0, 0, 2);
    EXPECT_FALSE(shoot(from, across, part)) << "the bind pose runs along x, half a unit below";

    // The forearm turns up a quarter: the hand bone now runs from (1,1) to (1,2).
    Mat4 up;
    up.setRow(0, Vec3(0, 1, 0));
    up.setRow(1, Vec3(-1, 0, 0));
    Quat q;
    q.fromMat(up);
    arm.setRelativeBoneTransform(2, q, nullptr, 1.0f);
    arm.transform(nullptr, -1);
    ASSERT_TRUE(shoot(from, across, part));
    EXPECT_EQ(part, 5);
    int bone = -1;
    mesh->getLatestCollision(bone);
    EXPECT_EQ(bone, 3);

    geom::SkeletonCollisionBone entry;
    EXPECT_FALSE(services.getCollisionBone(arm, 1, entry));
    EXPECT_FALSE(services.getCollisionBone(arm, -1, entry));
    EXPECT_EQ(services.getBoneCount(arm), 5);
    EXPECT_EQ(services.getCollisionBoneCount(arm), 1);
}

// The array the bone test reads holds what the entries answer one by one,
// and follows the list and the bones: a declaration after it was read, a
// copy (whose records point into its own bones) and a skeleton read again.
TEST_F(BoneHits, TheBoneRecordsAnswerAsTheEntriesDo)
{
    const auto expectSameAsEntries = [&](const Skeleton& skeleton, int expected) {
        int count = -1;
        const geom::SkeletonCollisionBone* records = services.getCollisionBones(skeleton, count);
        ASSERT_NE(records, nullptr);
        int k = 0;
        for (int i = 0; i < services.getCollisionBoneCount(skeleton); ++i) {
            geom::SkeletonCollisionBone entry;
            if (!services.getCollisionBone(skeleton, i, entry))
                continue;
            ASSERT_LT(k, count);
            const geom::SkeletonCollisionBone& record = records[k++];
            EXPECT_EQ(record.bone, entry.bone);
            EXPECT_EQ(record.transform, entry.transform);
            EXPECT_EQ(record.parentTransform, entry.parentTransform);
            EXPECT_EQ(record.threshold, entry.threshold);
            EXPECT_EQ(record.shift, entry.shift);
            EXPECT_EQ(record.part, entry.part);
        }
        EXPECT_EQ(k, count);
        EXPECT_EQ(count, expected);
    };
    expectSameAsEntries(arm, 1);
    // Declared again after the array was read: both entries take the new values.
    arm.setSkeletonCollisionBone(BoneManager::getInstance().getBoneNameIndex("hand"), 0.25f, 0.5f, 9);
    expectSameAsEntries(arm, 2);
    int count = 0;
    EXPECT_EQ(services.getCollisionBones(arm, count)[0].part, 9);

    Skeleton copy;
    copy = arm;
    expectSameAsEntries(copy, 2);
    EXPECT_EQ(services.getCollisionBones(copy, count)[0].transform, &copy.bone(3).absolute);

    ASSERT_TRUE(loadSkeleton("arm_v1.skl", arm));
    expectSameAsEntries(arm, 0);
    int part = -1;
    EXPECT_FALSE(shoot(Vec3(1, 1.5f, -1), Vec3(0, 0, 2), part));
}

TEST_F(Services, AnimatedMeshTemplatesReadTheirSkin)
{
    TempDir dir;
    geomtest::ScopedFileManager files;
    TempDir::put("meshes/arm.skn", bytes("blend.skn"));
    for (const char* name : {"meshes/arm.skn", "meshes/none.skn"}) {
        auto* t = new geom::AnimatedMeshTemplate();
        t->setSkin(name);
        io::IMemStream* stream = memoryStream(bytes("empty_mesh.sm"));
        EXPECT_TRUE(t->load(stream));
        stream->release();
        const vorn::anim::Skin* skin = t->skinData();
        if (std::string(name) == "meshes/arm.skn") {
            ASSERT_NE(skin, nullptr);
            EXPECT_EQ(const_cast<vorn::anim::Skin*>(skin)->getVertexInformation(nullptr).size(), 4u);
            EXPECT_EQ(skin->getName(), name);
        } else {
            EXPECT_EQ(skin, nullptr);
        }
        t->release(); // frees the skin through the services
    }
}

} // namespace
