#pragma once
// A bundle with its own skeleton copy and animation instance: weapons and
// control points. Its bones can carry child parts, child parts can drive
// its bones, its skeleton is handed to every animated mesh below it for
// skinning, and its texture can scroll with the speed of the vehicle
// engine it sits on. Two editor commands of the template write a skeleton
// file and a skin file computed from the child templates.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/BoneAnimation/AnimationStateMachineInstance.h"
#include "engine/BoneAnimation/Skeleton.h"
#include "engine/world/objects/Bundle.h"
#include "game/objects/templates/GameTemplateIds.h"
#include "game/objects/items/IAnimatedBundle.h"

namespace vorn::mox2::world {

namespace internalAnimatedBundle {

// Binds a child (by template index on the template side, by object on the
// object side) to a skeleton bone; boneCount consecutive bones follow it.
struct ChildToSkeleton {
    int childIndex = -1;
    IObject* child = nullptr;
    int boneIndex = -1;
    int boneCount = 0;
};

} // namespace internalAnimatedBundle

using internalAnimatedBundle::ChildToSkeleton;

// The engine's axis conversion, diag(-1, 1, -1, 1).
const Mat4& rotateToMox2Axis();

class AnimatedBundleTemplate : public BundleTemplate {
public:
    struct SkeletonIkInfo {
        std::int16_t boneNameIndex = -1;
        int childIndex = -1; // -1: the bundle itself carries the target
        int boneIndex = -1;  // -1 unresolved, -2 the occupant lacks the bone
        Vec3 offset;
        Mat4 orientation;
    };
    struct BoneInfo {
        int childIndex = -1;
        Vec3 bonePosition;
        Vec3 originOffset;
        int unused = -1;
    };

    AnimatedBundleTemplate() = default;
    ~AnimatedBundleTemplate() override;

    IBase* queryInterface(unsigned int iid) const override;
    std::uint32_t getClassID() const override { return CID_AnimatedBundleTemplate; }
    void* queryImplementation(unsigned int classId) override;
    IObject* createObject() const override;
    bool preCache() const override;

    // Loads the template skeleton; a skeleton loaded before goes back to its pool.
    void createSkeleton(const std::string& fileName);
    void bindToSkeletonPart(const std::string& boneName);
    void useSkeletonPartAsMain(const std::string&) { m_useSkeletonPartAsMain = true; }
    void useAsBone(const Vec3& position);
    void setBoneOriginOffset(const Vec3& offset);
    // Angles in degrees: yaw, then pitch about the turned first row, then
    // roll about the turned third row.
    void addSkeletonIK(const std::string& boneName, const Vec3& offset, const Vec3& angles);
    void setCheckBoneDistance(float distance) { m_checkBoneDistance = distance; }
    void setAnimatedTextureSpeed(float u, float v) { m_textureSpeed[0] = u, m_textureSpeed[1] = v; }
    void setAnimationState(const std::string& name) { m_animationState = name; }

    // Editor writers; a path that leaves the working folder, a missing
    // geometry or a file that cannot be opened writes nothing. True when
    // the file was written.
    bool buildSkeleton(const std::string& path) const;
    bool buildSkin(const std::string& geometryName, const std::string& path) const;
    // The skin of the given mesh vertices, as buildSkin writes it.
    bool writeSkin(const std::vector<Vec3>& vertices, const std::string& path) const;

    const anim::Skeleton* getSkeleton() const { return m_skeleton; }
    const std::string& getSkeletonFileName() const { return m_skeletonFileName; }
    const std::vector<ChildToSkeleton>& getSkeletonBindings() const { return m_skeletonBindings; }
    const std::vector<BoneInfo>& getBoneInfos() const { return m_bones; }
    std::vector<SkeletonIkInfo>& getIkInfos() const { return m_ikInfos; }
    const std::string& getAnimationState() const { return m_animationState; }
    float getCheckBoneDistance() const { return m_checkBoneDistance; }
    float getTextureSpeedU() const { return m_textureSpeed[0]; }
    float getTextureSpeedV() const { return m_textureSpeed[1]; }
    bool getUseSkeletonPartAsMain() const { return m_useSkeletonPartAsMain; }

private:
    // The bone index of a script bone name (underscores read as blanks), -1 when unknown.
    static std::int16_t boneNameIndexOf(const std::string& name);

    // Bone indexes of the occupant are resolved into the entries on first use.
    mutable std::vector<SkeletonIkInfo> m_ikInfos;
    std::string m_animationState;
    std::vector<BoneInfo> m_bones;
    float m_checkBoneDistance = 0.5f;
    float m_textureSpeed[2] = {0.0f, 0.0f};
    anim::Skeleton* m_skeleton = nullptr;
    std::vector<ChildToSkeleton> m_skeletonBindings;
    std::string m_skeletonFileName;
    bool m_useSkeletonPartAsMain = false;
};

class AnimatedBundle : public Bundle, public IAnimatedBundle {
public:
    explicit AnimatedBundle(const AnimatedBundleTemplate* t);
    ~AnimatedBundle() override;

    int addRef() override { return Bundle::addRef(); }
    int release() override { return Bundle::release(); }
    IBase* queryInterface(unsigned int iid) const override;

    void destroy() override;
    void handleVisualUpdate(float dt, float distance) override;
    void handleFrameUpdate(float) override {}

    // A bone outside the skeleton is ignored.
    void setRelativeBoneTransform(int bone, const Mat4& matrix) override;
    void setPostAbsoluteBoneTransform(int bone, const Mat4& matrix) override;
    void setAnimationState(const std::string& name) override;
    void setAnimationState(int state, bool reset) override;
    void setGeometry(const std::string& name) override;
    void setFrame(float frame) override;

    virtual void updateAnimations(float dt);
    void updateIK();

    const AnimatedBundleTemplate* animatedTemplate() const
    {
        return static_cast<const AnimatedBundleTemplate*>(m_template);
    }
    anim::Skeleton* getSkeleton() { return m_skeleton; }
    anim::AnimationStateMachineInstance* getInstance() { return m_instance.get(); }
    const std::vector<ChildToSkeleton>& getBoneBoundChildren() const { return m_boneBoundChildren; }
    const Mat4& getTextureTransform() const { return m_textureTransform; }

protected:
    void releaseAnimation();

    std::unique_ptr<anim::AnimationStateMachineInstance> m_instance;
    anim::Skeleton* m_skeleton = nullptr;
    std::vector<ChildToSkeleton> m_boneBoundChildren;
    Mat4 m_textureTransform;
};

} // namespace vorn::mox2::world
