#pragma once
// What every soldier is built from: the skeleton, the body and kit-part
// child templates with their bones, the default animation states, aim and
// view limits, parachute and swimming factors and the kit slots. On first
// use the template resolves, once, the bones, special templates and named
// animation states the soldier code refers to by index.

#include <string>
#include <vector>

#include "engine/BoneAnimation/Skeleton.h"
#include "engine/world/objects/Bundle.h"
#include "game/objects/items/AnimatedBundle.h"
#include "game/objects/items/IItemObject.h"

namespace vorn::mox2::world {

struct SoldierPartInfo {
    int firstPerson = 0;
    float lodValue = 1.0f;
};

class QZSoldierTemplate : public BundleTemplate, public IItemContainerTemplate {
public:
    // The named states init resolves, in field order.
    static constexpr int kNamedStateCount = 51;
    static const char* const kNamedStates[kNamedStateCount];

    // Fixed part of the lag compensation, seconds; one for all templates.
    static float latency;

    QZSoldierTemplate();
    ~QZSoldierTemplate() override;

    int addRef() override { return BundleTemplate::addRef(); }
    int release() override { return BundleTemplate::release(); }
    IBase* queryInterface(unsigned int iid) const override;
    std::uint32_t getClassID() const override { return CID_QZSoldierTemplate; }
    void* queryImplementation(unsigned int classId) override;
    IObject* createObject() const override;
    bool preCache() const override;

    void setItemContainerType(int type) override { m_itemContainerType = type; }
    int getItemContainerType() const override { return m_itemContainerType; }
    void setInventorySize(int size) override { m_inventorySize = size; }
    int getIventorySize() const override { return m_inventorySize; }
    void setNameTagOffset(const Vec3& offset) override { m_nameTagOffset = offset; }
    const Vec3& getNameTagOffset() const override { return m_nameTagOffset; }
    void setRidingWithOffset(const Vec3& offset) override { m_ridingWithOffset = offset; }
    const Vec3& getRidingWithOffset() const override { return m_ridingWithOffset; }
    void setRidingWithDistMod(float mod) override { m_ridingWithDistMod = mod; }
    float getRidingWithDistMod() const override { return m_ridingWithDistMod; }

    // Loads the template skeleton; one loaded before goes back to its pool.
    void createSkeleton(const std::string& fileName);
    void bindToSkeletonPart(const std::string& boneName, int boneCount);
    void setSkeletonCollisionBone(const std::string& boneName, float radius, float offset, int part);
    // The record of the last child template; null without child templates.
    SoldierPartInfo* getActivePartInfo();
    void setIsFirstPersonPart(int flag);
    void setLodValue(float value);
    // half 0 lower body, 1 upper body.
    void setAnimationState(int half, const std::string& stateName);
    void addKitItem(const std::string& name) { m_kitItems.push_back(name); }

    // Resolves bones, special templates and named states while no
    // "ExpPackProjectile" template has been found.
    void init() const;

    // Plain settings.
    float characterHeight = -0.9f;
    Vec3 center1pHands;
    Vec3 m_nameTagOffset;
    Vec3 m_ridingWithOffset;
    float m_ridingWithDistMod = 1.0f;
    float turnLeftAngle = 0.0f, turnRightAngle = 0.0f;
    float pointUpAngle = 0.0f, pointDownAngle = 0.0f;
    float liePointUpAngle = 0.0f, liePointDownAngle = 0.0f;
    float lodDistance = 500.0f;
    float fov1p = 0.45f;
    Vec3 poseCameraPos[3];
    int defaultLowerBodyState = 0;
    int defaultUpperBodyState = 0;

    // Named state indexes in field order; -1 until init has found them.
    // Hit and death pairs are chest first, so a "from behind" flag (0 or 1)
    // is added to the chest entry.
    enum NamedState : int {
        LbStrafeLeft, LbStrafeRight,
        StopClimbing, LbClimbLadderExit, LbClimbLadderEnd1,
        LbParachuteFall, UbParachuteFall,
        LbExplosionForward, LbExplosionBackward,
        CameraShakeBigExplosion, CameraShakeFireMachineGun, CameraShakeHit, CameraShakeDie,
        UbHitLie, LbHitChestCrouch, LbHitBackCrouch, UbHitChestCrouch, UbHitBackCrouch,
        LbHitChestStand, LbHitBackStand, UbHitChestStand, UbHitBackStand,
        LbDieLie, UbDieLie, LbDieChestCrouch, LbDieBackCrouch, UbDieChestCrouch, UbDieBackCrouch,
        LbDieChestStand, LbDieBackStand, UbDieChestStand, UbDieBackStand,
        LbParachuteDie, UbParachuteDie, LbDieSwim, UbDieSwim, LbDieSlow, UbDieSlow,
        LbDieHead, UbDieHead, LbDieByVehicle, UbDieByVehicle,
        UbStandAim, UbCrouch, UbLie, UbStandZoomAimWeapon, UbCrouchZoomAimWeapon, UbLieZoomAimWeapon,
        LbSitInVehicle, UbSitInVehicle, LbStandInVehicle,
        NamedStateCount
    };
    static_assert(NamedStateCount == kNamedStateCount, "one name per named state");
    int namedState(NamedState which) const { return m_namedStates[which]; }

    const anim::Skeleton* getSkeleton() const { return m_skeleton; }
    int spineBone() const { return m_spineBone; }
    int rightHandBone() const { return m_rightHandBone; }
    int headBone() const { return m_headBone; }

    float swimBoost = 5.0f;
    int expPackProjectileId() const { return m_specialIds[0]; }
    int expPackId() const { return m_specialIds[1]; }
    int detonatorId() const { return m_specialIds[2]; }
    int landmineProjectileId() const { return m_specialIds[3]; }

    float backPitchFactor[3] = {0.35f, 0.6f, 1.0f};
    float headPitchFactor = 0.65f;

    const std::vector<SoldierPartInfo>& getPartInfos() const { return m_partInfos; }
    const std::vector<ChildToSkeleton>& getSkeletonBindings() const { return m_skeletonBindings; }

    float parachuteDrag = 1.0f;
    float parachuteSpeed = 1.0f;
    float slowDownMod = 0.4f;
    float hitRecoveryTime = 1.0f;
    float zoomedSpeedFactor = 1.0f;
    float zoomedAccelFactor = 1.0f;
    // Settings files only (reflection): movement acceleration, seconds a
    // hit paralyses, and the free-fire aim factors.
    float baseAccel = 100.0f;
    float hitParalyzeTime = 1.0f;
    float freeFireYawHackFactor = 0.5f;
    float freeFirePitchHackFactor = 0.5f;
    const std::vector<std::string>& getKitItems() const { return m_kitItems; }
    // Points in the soldier's own frame that the AI's senses look for.
    std::vector<Vec3> m_sensePoints;

private:
    mutable int m_namedStates[kNamedStateCount];
    anim::Skeleton* m_skeleton = nullptr;
    mutable int m_spineBone = -1;
    mutable int m_rightHandBone = -1;
    mutable int m_headBone = -1;
    mutable int m_specialIds[4] = {-1, -1, -1, -1};
    std::vector<SoldierPartInfo> m_partInfos;
    std::vector<ChildToSkeleton> m_skeletonBindings;
    int m_itemContainerType = -1;
    int m_inventorySize = 12;
    std::vector<std::string> m_kitItems;
};

} // namespace vorn::mox2::world
