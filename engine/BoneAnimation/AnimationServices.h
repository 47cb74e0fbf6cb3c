#pragma once
// What the geometry layer reads of skeletons and skins, answered from this
// library's classes: bone and collision-bone counts, a collision bone's
// capsule (its and its parent's absolute transforms, radius, offset, body
// part), and skins read from their files. The animation module installs one
// instance with geom::setAnimationServices when it starts.

#include "engine/geometry/faces/AnimationServices.h"

namespace vorn::anim {

class AnimationServices final : public mox2::geom::IAnimationServices {
public:
    int getBoneCount(const Skeleton& skeleton) const override;
    int getCollisionBoneCount(const Skeleton& skeleton) const override;
    bool getCollisionBone(const Skeleton& skeleton, int i, mox2::geom::SkeletonCollisionBone& out) const override;
    const mox2::geom::SkeletonCollisionBone* getCollisionBones(const Skeleton& skeleton, int& count) const override;
    Skin* loadSkin(const std::string& name) override;
    void freeSkin(Skin* skin) override;
};

} // namespace vorn::anim
