#pragma once
// A test double of the animation library's skeleton and skin, and the
// services through which the geometry layer reads them: bones with a parent
// link, an absolute transformation and collision values, and the ordered
// collision bone list.

#include <string>
#include <vector>

#include "core/math/Mat4.h"
#include "engine/geometry/faces/AnimationServices.h"

namespace vorn::anim {

class Skeleton {
public:
    struct Bone {
        int parent = -1;
        vorn::mox2::Mat4 absolute;
        float threshold = 0.0f;
        float shift = 0.0f;
        int part = 0;
    };

    // Returns the new bone's index; its position is row 3.
    int addBone(int parent, const vorn::mox2::Vec3& position)
    {
        Bone bone;
        bone.parent = parent;
        bone.absolute.setRow(3, position);
        bones.push_back(bone);
        return static_cast<int>(bones.size()) - 1;
    }
    // Ignored for a bone that does not exist or has no parent; a bone
    // declared twice is listed twice.
    void setSkeletonCollisionBone(int index, float threshold, float shift, int part)
    {
        if (index < 0 || index >= static_cast<int>(bones.size()) || bones[index].parent < 0)
            return;
        bones[index].threshold = threshold;
        bones[index].shift = shift;
        bones[index].part = part;
        collisionBones.push_back(index);
    }

    std::vector<Bone> bones;
    std::vector<int> collisionBones;
};

class Skin {};

} // namespace vorn::anim

namespace skeletontest {

class FakeAnimation : public vorn::mox2::geom::IAnimationServices {
public:
    int getBoneCount(const vorn::anim::Skeleton& s) const override { return static_cast<int>(s.bones.size()); }
    int getCollisionBoneCount(const vorn::anim::Skeleton& s) const override
    {
        return static_cast<int>(s.collisionBones.size());
    }
    bool getCollisionBone(const vorn::anim::Skeleton& s, int i, vorn::mox2::geom::SkeletonCollisionBone& out) const override
    {
        const int index = s.collisionBones[i];
        const vorn::anim::Skeleton::Bone& bone = s.bones[index];
        out.bone = index;
        out.transform = &bone.absolute;
        out.parentTransform = &s.bones[bone.parent].absolute;
        out.threshold = bone.threshold;
        out.shift = bone.shift;
        out.part = bone.part;
        return true;
    }
    vorn::anim::Skin* loadSkin(const std::string& name) override
    {
        ++skinAttempts;
        return name == readableSkin ? new vorn::anim::Skin() : nullptr;
    }
    void freeSkin(vorn::anim::Skin* skin) override { delete skin; }

    std::string readableSkin = "soldier.skin";
    int skinAttempts = 0;
};

// Installs a fake for one scope.
struct ScopedAnimation {
    FakeAnimation fake;
    vorn::mox2::geom::IAnimationServices* previous = vorn::mox2::geom::setAnimationServices(&fake);
    ~ScopedAnimation() { vorn::mox2::geom::setAnimationServices(previous); }
};

} // namespace skeletontest
