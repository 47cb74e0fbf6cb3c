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
