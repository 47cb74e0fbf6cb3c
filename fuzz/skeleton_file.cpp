// fuzz-links: BoneAnimation geometry io core
// Skeleton files from arbitrary bytes; whatever loads is posed: transforms
// with and without a depth limit, an IK handle on every bone, a collapsed
// subtree, extra rotations, collision bones and a copy.
#include "AnimationFuzz.h"
#include "engine/BoneAnimation/BoneManager.h"

using namespace vorn::anim;
using vorn::mox2::Mat4;
using vorn::mox2::Vec3;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    animation_fuzz::openPools();
    fuzzing::InputStream input(data, size);
    bool ok = false;
    Skeleton skeleton("fuzz", ok, input.get());
    if (!ok)
        return 0;
    Mat4 root;
    root.setPosition(Vec3(1, 2, 3));
    skeleton.transform(&root, 1);
    for (int bone = -1; bone <= skeleton.getBoneCount(); ++bone) {
        skeleton.applyIk(bone, Vec3(0.5f, 1.0f, -0.5f), Mat4());
        skeleton.setPostAbsoluteBoneTransform(bone, root);
        if (skeleton.isValidBone(bone))
            skeleton.setSkeletonCollisionBone(skeleton.bone(bone).nameIndex, 0.1f, 0.5f, bone);
    }
    if (skeleton.getBoneCount() > 1)
        skeleton.disableBoneTree(skeleton.bone(1).nameIndex);
    skeleton.transform(nullptr, -1);
    Skeleton copy;
    copy = skeleton;
    copy.resetDisableBoneTree();
    copy.removeAllPostAbsoluteBoneTransforms();
    copy.transform(nullptr, 2);
    copy.clearAllIk();
    copy.transform(nullptr, -1);
    return 0;
}
