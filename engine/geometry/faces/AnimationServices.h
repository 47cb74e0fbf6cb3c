#pragma once
// What the geometry layer reads of skeletons and skins. Both belong to the
// animation library, which lies above this one: it registers its services
// here when it starts. While none are registered a skeleton has no
// collision bones (a bone test misses) and no skin is read.

#include <string>

#include "core/math/Mat4.h"

namespace vorn::anim {
class Skeleton;
class Skin;
} // namespace vorn::anim

namespace vorn::mox2::geom {

// One entry of a skeleton's collision bone list: the bone's and its
// parent's absolute transformations (model space, current as of the
// skeleton's last transform) and the bone's collision values.
struct SkeletonCollisionBone {
    int bone = -1;
    const Mat4* transform = nullptr;
    const Mat4* parentTransform = nullptr;
    float threshold = 0.0f;
    float shift = 0.0f;
    int part = 0;
};

class IAnimationServices {
public:
    virtual ~IAnimationServices() = default;
    virtual int getBoneCount(const anim::Skeleton& skeleton) const = 0;
    virtual int getCollisionBoneCount(const anim::Skeleton& skeleton) const = 0;
    // Entry i (0 <= i < getCollisionBoneCount) of the list, in its order.
    virtual bool getCollisionBone(const anim::Skeleton& skeleton, int i, SkeletonCollisionBone& out) const = 0;
    // The entries getCollisionBone answers true for, in the list's order, as
    // one array held by the skeleton, with count set; valid until the
    // skeleton's bones or list change. Null when the services hold no such
    // array: then ask entry by entry.
    virtual const SkeletonCollisionBone* getCollisionBones(const anim::Skeleton&, int& count) const
    {
        count = 0;
        return nullptr;
    }
    // The skin read from the named file, or null when none was read.
    virtual anim::Skin* loadSkin(const std::string& name) = 0;
    virtual void freeSkin(anim::Skin* skin) = 0;
};

// Installs the services (null removes them); answers the previous ones.
IAnimationServices* setAnimationServices(IAnimationServices* services);
IAnimationServices* animationServices();

} // namespace vorn::mox2::geom
