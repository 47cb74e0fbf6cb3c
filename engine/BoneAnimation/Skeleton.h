#pragma once
// The bone hierarchy of an animated object. A skeleton is read once per
// template from a skeleton file and copied into every object; animations set
// the bones' local transforms, `transform` turns them into absolute (model
// space) transforms, with optional extra rotations after the absolute ones,
// two-bone IK handles and a subtree that can be collapsed onto its root.
// Collision bones are the capsules that shots are tested against.
//
// Bone arrays come from two fixed-block pools (10 or 80 bones a block), so
// giving an object its skeleton costs no heap request once a pool holds a
// chunk; skeleton objects themselves may come from the "Skeleton" pool.

#include <cstdint>
#include <string>
#include <vector>

#include "core/memory/IMemoryPool.h"
#include "core/math/Mat4.h"
#include "core/math/Quat.h"
#include "engine/geometry/faces/AnimationServices.h"

namespace vorn::mox2::io {
class IStream;
}

namespace vorn::anim {

using mox2::Mat4;
using mox2::Quat;
using mox2::Vec3;

class Skeleton {
public:
    static constexpr int kMaxBones = 80;
    static constexpr int kSmallBones = 10;

    // What a hit test reads of a bone (the parent link, the collision values
    // and the absolute transformation) comes first, in the record's first
    // two cache lines.
    struct Bone {
        int parent = -1; // index in the same array, -1 = root
        float collisionOffset = 0.0f;
        float collisionRadius = -1.0f; // negative: never hit
        int collisionPart = 0;
        Mat4 absolute;
        Mat4 local;
        Mat4 inverseBind;
        Mat4 postAbsolute;
        std::int16_t nameIndex = -1;
        bool postAbsoluteInUse = false;
        bool largePool = false; // meaningful on bone 0
        int depth = 0;
        int disabledMark = -1;
        int ikHandle = -1;
    };

    struct IkHandle {
        Vec3 target;
        Mat4 orientation;
        int bone = -1;
    };

    Skeleton() = default;
    // Reads the skeleton file from stream, or opens name when stream is null.
    Skeleton(const std::string& name, bool& ok, mox2::io::IStream* stream = nullptr);
    Skeleton(const Skeleton& other);
    Skeleton& operator=(const Skeleton& other);
    ~Skeleton();

    int getBoneCount() const { return m_boneCount; }
    const Bone& bone(int index) const { return m_bones[index]; }
    Bone& bone(int index) { return m_bones[index]; }
    bool isValidBone(int index) const { return index >= 0 && index < m_boneCount; }
    const std::string& getName() const { return m_name; }
    bool usesLargePool() const { return m_boneCount > 0 && m_bones[0].largePool; }

    // First bone with that name index, -1 when none.
    std::int16_t getBoneIndex(std::int16_t nameIndex) const;

    // Absolute transforms of all bones; root places the roots, and bones
    // deeper than maxDepth (when >= 0) only follow their parent's position.
    void transform(const Mat4* root, int maxDepth);

    // weight >= 1 sets the local rotation (and position, when given);
    // a smaller weight blends towards them.
    void setRelativeBoneTransform(int bone, const Quat& rotation, const Vec3* position, float weight);
    // An extra rotation applied after the bone's absolute transform.
    void setPostAbsoluteBoneTransform(int bone, const Mat4& matrix);
    void removeAllPostAbsoluteBoneTransforms();

    // Gives bone an IK handle that pulls the two-bone chain ending at it to
    // target; its absolute rotation becomes orientation. Only bones whose
    // two predecessors are their parent and grandparent take a handle.
    void applyIk(int bone, const Vec3& target, const Mat4& orientation);
    void clearAllIk();
    const std::vector<IkHandle>& getIkHandles() const { return m_ikHandles; }

    // Collapses the subtree under the named bone onto it.
    void disableBoneTree(std::int16_t nameIndex);
    void resetDisableBoneTree();
    int getDisabledRoot() const { return m_disabledRoot; }

    void setSkeletonCollisionBone(std::int16_t nameIndex, float radius, float offset, int part);
    const std::vector<int>& getCollisionBones() const { return m_collisionBones; }
    // The list's entries whose bone and parent are valid, in its order, as
    // the hit test reads them; made again after any change of the bones or
    // the list.
    const std::vector<mox2::geom::SkeletonCollisionBone>& getCollisionRecords() const;
    void addHitPoint(int bone, const Vec3& position);

    // One IK step of transform for the chain ending at bone.
    void applyIK2BoneSolver(const Vec3& target, int bone);

    static void initMemory();
    static void closeMemory();
    // An empty skeleton in a block of the "Skeleton" pool (the heap while
    // there is none); give it back with destroy.
    static Skeleton* create();
    static void destroy(Skeleton* skeleton);

    static mox2::IMemoryPool* m_skeletonMemoryPool;
    static mox2::IMemoryPool* m_smallBoneMemoryPool;
    static mox2::IMemoryPool* m_largeBoneMemoryPool;

private:
    bool read(mox2::io::IStream* stream);
    void allocateBones(int count);
    void freeBones();

    Bone* m_bones = nullptr;
    int m_boneCount = 0;
    std::vector<IkHandle> m_ikHandles;
    std::vector<int> m_collisionBones;
    mutable std::vector<mox2::geom::SkeletonCollisionBone> m_collisionRecords;
    mutable bool m_collisionRecordsStale = true;
    std::string m_name;
    int m_disabledRoot = -1;
    mox2::IMemoryPool* m_bonePool = nullptr; // counted; null for heap bones
    mox2::IMemoryPool* m_selfPool = nullptr;  // the block create() used
};

// General 4x4 inverse of m; false (out unchanged) when m is singular.
bool invertMatrix(const Mat4& m, Mat4& out);

} // namespace vorn::anim
