#include "engine/BoneAnimation/AnimationServices.h"

#include "engine/BoneAnimation/Skeleton.h"
#include "engine/BoneAnimation/Skin.h"

namespace vorn::anim {

int AnimationServices::getBoneCount(const Skeleton& skeleton) const
{
    return skeleton.getBoneCount();
}

int AnimationServices::getCollisionBoneCount(const Skeleton& skeleton) const
{
    return static_cast<int>(skeleton.getCollisionBones().size());
}

bool AnimationServices::getCollisionBone(const Skeleton& skeleton, int i,
                                         mox2::geom::SkeletonCollisionBone& out) const
{
    const std::vector<int>& list = skeleton.getCollisionBones();
    if (i < 0 || i >= static_cast<int>(list.size()))
        return false;
    const int index = list[i];
    if (!skeleton.isValidBone(index) || !skeleton.isValidBone(skeleton.bone(index).parent))
        return false;
    const Skeleton::Bone& bone = skeleton.bone(index);
    out.bone = index;
    out.transform = &bone.absolute;
    out.parentTransform = &skeleton.bone(bone.parent).absolute;
    out.threshold = bone.collisionRadius;
    out.shift = bone.collisionOffset;
    out.part = bone.collisionPart;
    return true;
}

const mox2::geom::SkeletonCollisionBone* AnimationServices::getCollisionBones(const Skeleton& skeleton,
                                                                            int& count) const
{
    const std::vector<mox2::geom::SkeletonCollisionBone>& records = skeleton.getCollisionRecords();
    count = static_cast<int>(records.size());
    return records.data();
}

Skin* AnimationServices::loadSkin(const std::string& name)
{
    bool ok = false;
    auto* skin = new Skin(name, ok);
    if (ok)
        return skin;
    delete skin;
    return nullptr;
}

void AnimationServices::freeSkin(Skin* skin)
{
    delete skin;
}

} // namespace vorn::anim
