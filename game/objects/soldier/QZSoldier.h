#pragma once
// The player's body in the world: a bundle of body parts, kit parts and
// cameras with two copies of the template skeleton (one posed, one for
// hit tests), four animation instances (lower body, upper body, camera
// shake, hand signs) and the state of aim, movement, ladder, swimming,
// parachute and items. A player occupies his soldier the way he occupies a
// vehicle, so the soldier answers the player-control face too.

#include <cstdint>
#include <cstdlib>
#include <list>
#include <map>
#include <string>
#include <vector>

#include "core/math/Mat4.h"
#include "engine/BoneAnimation/AnimationStateMachineInstance.h"
#include "engine/BoneAnimation/BoneAnimation.h"
#include "engine/BoneAnimation/Skeleton.h"
#include "engine/world/objects/Bundle.h"
#include "engine/world/faces/ICameraObject.h"
#include "engine/world/faces/IPlayerControlObject.h"
#include "engine/world/faces/ISoldier.h"
#include "engine/world/faces/ISoldierLatency.h"
#include "engine/world/objects/ObjectPredicator.h"
#include "game/objects/items/Kit.h"
#include "game/objects/soldier/GameSoldierFaces.h"
#include "game/objects/weapons/FireArms.h"
#include "game/objects/weapons/ProjectileFaces.h"
#include "net/networkables/SoldierFaces.h"
#include "game/objects/items/AnimatedBundle.h"
#include "game/objects/services/DriverServices.h"
#include "game/objects/items/IItemObject.h"
#include "game/objects/soldier/ISoldierSettings.h"
#include "game/objects/soldier/SoldierStates.h"
#include "io/input/PlayerInput.h"

namespace vorn::qz {
struct Insignia;
}

namespace vorn::anim {
class KeptStateIndex;
}

namespace vorn::mox2::world {

class QZSoldierTemplate;
class FireArms;
class HandFireArms;

// Drops kits onto what carries them: the flag mask, minus every
// player-control object.
class ObjectDropKitPredicator : public ObjectPredicator {
public:
    explicit ObjectDropKitPredicator(std::uint32_t mask) : m_mask(mask) {}
    bool predicate(IObject* object) override;
    unsigned int getFlags() const override { return m_mask; }
    bool performCulling(IObject*) override { return true; }

private:
    std::uint32_t m_mask;
};

// The recoil curves, played from the last step down to 0.
extern const float recoilTabel[21];
extern const float recoilTabel2[9];

// The point on the ladder's climbing line nearest to position; lateral is
// taken once (-4711.0: not yet) and then kept.
Vec3 getLadderClosestPosition(const Vec3& position, float& lateral, IObject* ladder);

// Every player-control object of root's tree by its pco id; the first one
// found keeps an id.
void findPlayerControlObjects(IObject* root, std::map<int, IPlayerControlObject*>& result);
// Gives each player-control object below object the cameras of its tree
// that belong to its pco id.
void postInitCameras(IObject* object);
// Hands fov (-1.0: none) to object, its later siblings and all below them
// that take a first-person field of view; kit parts are left out.
void setFirstPersonFov(IObject* object, float fov);

// Advances a movement ramp (-127..127) by step toward the sign of input, or
// lets it decay toward 0 without input; a reversal restarts from 0.
void applyMovementFactors(float input, std::int8_t step, std::int8_t decay, std::int8_t& value);

class QZSoldier;
// The soldier of a player's controlled object: the object itself when it is
// one, else the first soldier below it; null when there is none.
QZSoldier* findSoldier(IObject* controlled);

class QZSoldier : public Bundle,
                  public IItemContainerObject,
                  public IPlayerControlObject,
                  public ISoldierSettings,
                  public ISoldier,
                  public ISoldierLatency,
                  public INetworkedSoldier,
                  public IKitCarrier,
                  public IFireArmsHolder,
                  public qz::IProjectileHitReceiver,
                  public qz::IGameSoldier,
                  public qz::ISoldierRules {
public:
    // What a seat asks of the soldier sitting in it.
    enum SeatFlags : int {
        c_SeatShowHalfBodySoldier = 1,
        c_SeatShowStandingSoldier = 16,
        c_SeatForceSittingSoldier = 32,
        c_SeatShowWeapons = 64,
    };

    explicit QZSoldier(const QZSoldierTemplate* t);
    ~QZSoldier() override;
    QZSoldier(const QZSoldier&) = delete;
    QZSoldier& operator=(const QZSoldier&) = delete;

    // One count for all faces.
    int addRef() override { return Bundle::addRef(); }
    int release() override { return Bundle::release(); }
    IBase* queryInterface(unsigned int iid) const override;

    void init() override;
    void destroy() override;
    void immediateDestroy() override;
    void initNetworkableComp() override;

    // Item container: slots 1..size-1 hold object ids, -1 empty.
    bool isAddItemOk(IObject* item, int slot) override;
    bool addItem(IObject* item, int slot) override;
    IObject* getItem(int slot) override;
    IObject* removeItem(int slot) override;
    IObject* removeItem(IObject* item) override;
    void setItemContainerType(int type) override { m_itemContainerType = type; }
    int getItemContainerType() const override { return m_itemContainerType; }
    int getItemCount() const { return static_cast<int>(m_itemSlots.size()); }

    // Player control.
    IPlayer* getOccupingPlayer() const override { return m_occupant; }
    bool isOccupied() override { return m_isOccupied; }
    int getLastOccupidePlayer() override { return -1; }
    double getLastOccupideTime() override { return -1.0f; }
    void enter(IPlayer* player, bool) override;
    void exit(bool) override;
    bool exitPlayer() override;
    int getPcoId() const override { return 0; }
    void setPcoId(int) override {}
    CameraList& getCameras() override { return m_cameras; }
    void nextCamera() override {}
    // Null without cameras.
    ICameraObject* getActiveCamera() override { return m_cameras.empty() ? nullptr : m_cameras.front(); }
    PcoMap& getPcos() override { return m_pcos; }
    std::vector<int>& getPcoPosId() override { return m_pcoPosIds; }
    IPlayerControlObject* getPreferredPco() override { return this; }
    void clearWeapons() override { m_heldObjects.clear(); }
    void addWeapon(IObject* weapon) override { m_heldObjects.push_back(weapon); }
    int getNWeapons() override { return static_cast<int>(m_heldObjects.size()); }
    WeaponVector& getWeapons() override { return m_heldObjects; }
    IObject* getWeapon(int index) override;
    void addPlayerInputObject(IObject* object) override;
    void removePlayerInputObject(IObject* object) override;
    bool getSubPos() override { return 0; }
    bool getSonarPos() override { return 0; }
    bool getArtPos() override { return 0; }
    void setParentCameraToTrackObject(IObject*) override {}
    IObject* getParentCameraToTrackObject() const override { return nullptr; }
    void setTeam(int team) override { m_team = team; }
    void clearTeam(bool) override {}
    int getTeam() override { return m_team; }
    void setTimeToLiveUnused(float) override {}
    void setObjectSpawnerId(int) override {}
    unsigned int getObjectSpawnerId() override { return static_cast<unsigned int>(-1); }
    void setObjectSpawnerHolding(bool) override {}
    bool getObjectSpawnerHolding() override { return false; }
    Vec3 getNameTagOffset() override;
    Vec3 getRidingWithOffset() override;
    float getRidingWithDistMod() override;
    IBase* getSeat() override { return nullptr; }
    IBase* getWinch() override { return nullptr; }
    IBase* getMusicPlayer() override { return nullptr; }
    IBase* getHook() override { return nullptr; }

    void setTraceObjectId(unsigned int) {}
    unsigned int getTraceObjectId() const { return 0; }
    void setExternCameraTrans(const Mat4&) {}
    const Mat4* getExternCameraTrans() const { return nullptr; }
    void setMenuVisibleForTeam(int) {}
    int getMenuVisibleForTeam() const { return 0; }

    // Items, kits and packs.
    void enableItem(int slot);
    void enableItemForceNetwork(std::int8_t slot) override { enableItemForceNetworkSlot(slot); }
    void enableItemForceNetworkSlot(int slot);
    void disableItem(int slot);
    IObject* getActiveItem();
    IObject* getWeaponFromId(std::uint32_t id);
    bool addPart(IObject* object, int boneNameIndex, int boneCount);
    bool removePart(IObject* object);
    bool addKitPart(IObject* object);
    // Unknown names do nothing.
    void addItem(const std::string& templateName, int slot);
    void addKitByName(const std::string& templateName);
    void debugAddWeapon(const std::string& templateName);
    void pickupKit(Kit* kit) override { pickupKitObject(kit); }
    bool pickupKitObject(IObject* kit);
    void dropKit() override { dropKitObject(); }
    bool dropKitObject();
    // Re-arms the active item, e.g. after leaving a vehicle.
    void resetFireArms();
    std::uint32_t getKitId() override { return static_cast<std::uint32_t>(m_kitId); }
    float getKitSpeedFactor() override { return m_kitSpeedFactor; }
    float getKitAccelFactor() const { return m_kitAccelFactor; }
    int getKitIndex() const { return m_kitIndex; }
    void selectBestLoadedWeapon() override;
    bool getHasMedpack();
    bool getHasRepairpack();
    bool useMedPack();
    bool useRepairPack();
    float getHealProgress() const { return m_healProgress; }
    float getRepairProgress() const { return m_repairProgress; }
    // The pack clock and the end of use periods, from the update.
    void advancePackClock(float dt);

    // State bits, recoil, zoom and camera shake.
    std::uint16_t getStateBits() const override;
    void setStateBits(std::uint16_t bits) override;
    void setIsZoomed(bool on);
    bool getIsZoomed();
    bool getInhibtAltFire();
    void setInhibtAltFire(bool on);
    void getRecoilState();
    void calcRecoil() override;
    float yawRecoil();
    float pitchRecoil();
    int getRecoilStep() const { return m_recoilStep; }
    void setRecoilStep(int step) { m_recoilStep = step; }
    float getPitchRecoilForce() const { return m_pitchRecoilForce; }
    float getYawRecoilForce() const { return m_yawRecoilForce; }
    bool isNotFiring();
    bool isNotFireingOrHaveRecoil() override;
    void triggerCameraShake(int trigger, float, float) override;
    void triggerCameraShake(int state);
    void updateCameraShake(float dt) override;
    void readAccelerationShake(float) {}
    void triggerRefillAmmoSound() {}
    const Mat4& getCameraTransformation() const override;
    bool isSwimming() override { return (lowerBodyFlags() & LB_SWIMMING) != 0; }

    // Damage, collisions, messages and lag compensation.
    void handleDamage(float amount) override;
    bool handleCollision(IObject* other, const Vec3& velocity, const Vec3& normal, const Vec3& point, int material,
                         int otherMaterial) override;
    void handleMessage(TemplateMessage message, IPlayer* player) override;
    Vec3 getLatencyPosition(IPlayer* player) override;
    void projectileHit(int team) override;
    void setExitedFromVehicle(IObject* vehicle);
    IObject* getExitedVehicle() const;
    double getLastOwnTeamHitTime() const { return m_lastOwnTeamHitTime; }
    float getHitRecoveryTime() const { return m_hitRecoveryTime; }
    void setHitRecoveryTime(float seconds) { m_hitRecoveryTime = seconds; }
    // One tick's position into the history the lag compensation reads.
    void recordPositionHistory();
    Vec3 getGroundNormal() const { return m_groundNormal; }
    bool getGroundIsTerrain() const { return m_groundIsTerrain; }
    bool getTouchedObstacle() const { return m_touchedObstacle; }
    void setCarrierHoldOff(float seconds) { m_carrierHoldOff = seconds; }
    // The input frame starts without ground contacts.
    void clearGroundContacts();
    float getRecoilPitchOffset() const { return m_recoilPitchOffset; }
    float getRecoilYawOffset() const { return m_recoilYawOffset; }
    void setRecoilOffsets(float pitch, float yaw) { m_recoilPitchOffset = pitch, m_recoilYawOffset = yaw; }
    // The slow death of one in four; tests replace the draw.
    using DeathDraw = int (*)();
    static void setDeathDraw(DeathDraw draw);

    // Climbing and ladders.
    void startClimbing();
    void stopClimbing();
    void updateClimbing(float dt);
    void handleClimbAction(io::PlayerInput& input, Vec3& direction);
    IObject* getLadder() const;
    int getLadderMaterial() const { return m_ladderMaterial; }
    float getLadderLateral() const { return m_ladderLateral; }
    float getClimbReleaseTime() const { return m_climbReleaseTime; }

    // The soldier sits down in a seat or a player-control object, or leaves it.
    void setUseSeat(int flags, const std::string& lowerBodyState, const std::string& upperBodyState);

    void setAutoReload(bool on) override { m_autoReload = on; }
    bool getAutoReload() const override { return m_autoReload; }

    void setInsignia(qz::Insignia* insignia) { m_insignia = insignia; }
    qz::Insignia* getInsignia() const { return m_insignia; }
    int getActiveItemIndex() const override { return m_activeItemIndex; }
    const io::PlayerInput& getPlayerInput() const override { return m_playerInput; }
    const Mat4& getCameraShakeMatrix() const { return m_cameraShakeMatrix; }

    const QZSoldierTemplate* soldierTemplate() const
    {
        return reinterpret_cast<const QZSoldierTemplate*>(bundleTemplate());
    }
    anim::Skeleton* getSkeleton() { return m_skeleton; }
    anim::Skeleton* getCollisionSkeleton() { return m_collisionSkeleton; }
    IObject* getParachute() const { return m_parachute; }
    IBase* getSkeletonCollisionMesh() const { return m_skeletonCollisionMesh; }
    const std::vector<ChildToSkeleton>& getSkeletonParts() const { return m_skeletonParts; }
    const std::vector<int>& getItemSlots() const { return m_itemSlots; }
    const std::list<IObject*>& getPlayerInputObjects() const { return m_playerInputObjects; }
    void setAim(float pitch, float yaw) { m_aimPitch = pitch, m_aimYaw = yaw; }
    bool isFirstPerson() const override { return m_firstPerson; }
    // Only a local human occupant gets first person; remote and AI
    // occupants, and no occupant, keep third person.
    void setFirstPerson(bool firstPerson, bool force, bool resetCamera, bool resetAnimations) override;
    // A negative modifier does nothing.
    void applyFovModifier(float modifier);
    // Camera distance times field of view over the LOD distance, 0..1.
    float getLevelOfDetail();
    // Seated on a seat that shows the weapons (c_SeatShowWeapons).
    bool parentSeatShowsWeapons() const;
    void updateVisibleSets();
    float getFovModifier() const { return m_fovModifier; }
    float getFovModifierTarget() const { return m_fovModifierTarget; }
    const Vec3& getCameraOffsetTarget() const { return m_cameraOffsetTarget; }
    void setZoomTargets(float fovModifier, const Vec3& cameraOffset) override
    {
        m_fovModifierTarget = fovModifier;
        m_cameraOffsetTarget = cameraOffset;
    }
    float getCameraDistance() const { return m_cameraDistance; }
    float getStoredLevelOfDetail() const { return m_levelOfDetail; }
    anim::AnimationStateMachineInstance& animationInstance(int i) { return m_animationInstances[i]; }

    // Animation driving. half 0 is the lower body, 1 the upper body.
    void setDefaultAnimationStates();
    // Unknown names and halves other than 0 and 1 do nothing; force
    // restarts the current state.
    void setAnimationState(int half, const std::string& stateName, bool force);
    // The same for a name whose index is kept.
    void setAnimationState(int half, const anim::KeptStateIndex& state, bool force);
    void setAnimationState(int half, int stateIndex);
    void networkForceAnimationState(int half, int stateIndex);
    // The console's state info: fetches the global machine, shows nothing.
    void showAnimationStateInfo();
    void triggerReloadAnimation(const std::string& suffix);
    void triggerFireAnimation() override;
    void triggerUbAnimation(const std::string& name, const std::string& lyingName) override;
    void triggerFallbackAnimation();
    void playFaceAnimation(int index);
    void playFaceAnimation(const std::string& name);
    // The sign is clamped to 0..6; the queue starts again with text.
    void speak(int sign, const std::string& text);
    // Other signs leave the hand sign alone; text is queued after the rest.
    void speakLine(int sign, const std::string& text);
    int getSoundTrigger();
    bool hideWeapons() const;
    void forceHideWeapons(bool hide) { m_weaponsForcedHidden = hide; }
    bool isNotClimbing() const { return !(lowerBodyFlags() & LB_CLIMBING); }
    bool isNotClimbing() override { return !(lowerBodyFlags() & LB_CLIMBING); }
    // The lower-body swimming states, which the armour reads.
    bool isSwimming() const { return (lowerBodyFlags() & LB_SWIMMING) != 0; }
    // A SoldierPose.
    int getPose() const override;
    int getPose() override { return static_cast<const QZSoldier*>(this)->getPose(); }
    void triggerFallingAnimation() override;
    Vec3 getPoseCameraPosition(int pose) const;
    void updateAnimations(float dt);
    float getStrafeTwist() const override { return m_strafeTwist; }
    std::uint16_t rawStateBits() const { return m_stateBits; }
    void setRawStateBits(std::uint16_t bits) { m_stateBits = bits; }
    const std::list<int>& getFaceQueue() const { return m_faceQueue; }
    double getFallStartTime() const { return m_fallStartTime; }
    // The bone limit of a soldier posed far from every camera: four levels
    // deep, set directly.
    static constexpr int kFarBoneLimit = anim::BoneAnimation::kDirectMode | 4;
    // The bone mask of the last pose: -1 all bones, kFarBoneLimit far away.
    int getLastBoneMask() const { return m_lastBoneMask; }

    // Swimming and parachute.
    void updateSwimming(float dt);
    void handleSwimAction(io::PlayerInput& input, Vec3& direction);
    void setIsSwimming(bool swimming);
    bool getIsSwimming() const { return m_isSwimming; }
    // Only a change of the parachute state bit does anything.
    void setIsParachuting(bool open) override;
    bool isParachuting() const { return (m_stateBits & SB_PARACHUTING) != 0; }
    void setDead(bool dead) { m_isDead = dead; }
    bool isDead() const override { return m_isDead; }

    // The network's view of the soldier.
    float getAimPitch() const override { return m_aimPitch; }
    void setAimPitch(float degrees) override { m_aimPitch = degrees; }
    float getAimYaw() const override { return m_aimYaw; }
    void setAimYaw(float degrees) override { m_aimYaw = degrees; }
    std::int8_t getStrafeRamp() const override { return m_strafeRamp; }
    void setStrafeRamp(std::int8_t value) override { m_strafeRamp = value; }
    std::int8_t getThrottleRamp() const override { return m_throttleRamp; }
    void setThrottleRamp(std::int8_t value) override { m_throttleRamp = value; }
    void setStrafeTwist(float value) override { m_strafeTwist = value; }
    IObject* getCarrier() const override;
    // The movement's top speed on foot, in water or on a ladder, times the
    // kit's speed factor (SoldierInput.cpp).
    float getTopSpeed() const override;
    int getCurrentState(int instance) const override;
    void setCurrentState(int instance, int state) override;
    int getActiveStateCount() const override;
    bool isThirdPerson() const { return m_thirdPerson; }

    // Input, movement and the updates (SoldierInput.cpp, SoldierUpdate.cpp).
    void handlePlayerInput(IPlayer* player, const io::PlayerInput& input, float dt) override;
    void handleUpdate(float dt, unsigned int updateFlags) override;
    void handleFrameUpdate(float dt) override;
    void prefetchFrameUpdate(int step) const override;
    void handleVisualUpdate(float dt, float distance) override;
    const Vec3& getPositionHistory(int i) const { return m_positionHistory[i & 15]; }
    int getPositionHistoryIndex() const { return m_positionHistoryIndex; }
    void setGroundNormal(const Vec3& normal, bool isTerrain) { m_groundNormal = normal, m_groundIsTerrain = isTerrain; }
    void setTouchedObstacle() { m_touchedObstacle = true; }
    void setRepairProgress(float progress) { m_repairProgress = progress; }
    float getRepairProgressShown() const { return m_repairProgressShown; }
    void setFaceTimer(float t) { m_faceTimer = t; }
    void setFallStartTime(double t) { m_fallStartTime = t; }
    void setKitSpeedFactor(float f) { m_kitSpeedFactor = f; }
    float getCollisionSkeletonTime() const { return m_collisionSkeletonTime; }
    // The random source of the collision-skeleton phase; rand() by default.
    static void setRandomSource(int (*source)()) { s_random = source ? source : &std::rand; }

private:
    std::uint32_t lowerBodyFlags() const { return m_animationInstances[0].getCurrentStateFlags(); }
    // A found state (none below 0) made current, or restarted when it is
    // current and force is set.
    void forceAnimationState(int half, int state, bool force);
    void forceStates(const char* lower, const char* upper);
    void poseAimBones(float pitch, float yaw);
    void poseCarriedChildren(float dt);
    void recordStatistic(void (matchmaking::PlayerStats::*event)());
    // The chosen slot's item made active: child, views, raise state.
    void activateItem(bool fromNetwork);
    // The slot enabled in a selection; false when no item became active.
    bool enableSlot(int slot, bool withAlternative, int& chosen);
    void placeOnLadder(IObject* ladder, const Vec3& position);

    // Drops post-absolute transforms and IK and poses the skeleton from
    // its bones' own transforms.
    void resetSkeleton();

    std::vector<IObject*> m_heldObjects;
    IBase* m_skeletonCollisionMesh = nullptr;
    int m_positionHistoryIndex = 0;
    Vec3 m_positionHistory[16];
    std::vector<int> m_pcoPosIds;
    float m_healProgress = -1.0f;
    float m_repairProgressShown = -1.0f;
    float m_repairProgress = -1.0f;
    float m_repairProgressHoldTime = 0.0f;
    float m_levelOfDetail = 0.0f;
    float m_cameraDistance = 0.0f;
    int m_kitIndex = -1;
    bool m_isOccupied = false;
    bool m_isDead = false;
    Vec3 m_cameraOffsetTarget;
    Vec3 m_cameraOffset;
    Vec3 m_firstPersonHandOffset; // added to the template's first-person hands offset
    float m_fovModifierTarget = 1.0f;
    float m_fovModifier = 0.99f;
    bool m_firstPerson = false;
    bool m_thirdPerson = true;
    IObject* m_parachute = nullptr;
    anim::Skeleton* m_skeleton = nullptr;
    anim::Skeleton* m_collisionSkeleton = nullptr;
    std::vector<ChildToSkeleton> m_skeletonParts;
    float m_aimPitch = 0.0f;
    float m_aimYaw = 0.0f;
    std::int8_t m_strafeRamp = 0;
    std::int8_t m_throttleRamp = 0;
    anim::AnimationStateMachineInstance m_animationInstances[4];
    int m_rememberedUpperState = -1;
    int m_itemContainerType = -1;
    std::vector<int> m_itemSlots;
    int m_activeItemIndex = -1;
    float m_strafeTwist = 0.0f;
    float m_strafeTwistTarget = 0.0f;
    int m_ladderMaterial = 0;
    std::uint32_t m_ladderId = 0;
    float m_ladderLateral = -4711.0f;
    Vec3 m_groundNormal{0.0f, 1.0f, 0.0f};
    bool m_groundIsTerrain = false;
    qz::Insignia* m_insignia = nullptr;
    bool m_isSwimming = false;
    std::uint16_t m_stateBits = 0;
    IPlayer* m_occupant = nullptr;
    CameraList m_cameras;
    PcoMap m_pcos;
    std::list<IObject*> m_playerInputObjects;
    std::list<int> m_kitPartIds;
    int m_kitId = -1;
    float m_kitSpeedFactor = 1.0f;
    float m_kitAccelFactor = 1.0f;
    io::PlayerInput m_playerInput{};
    Mat4 m_cameraShakeMatrix;
    // The camera's last turn and the bits of its two angles: an aim held
    // still turns the same way tick after tick.
    bool m_cameraTurnKept = false;
    std::uint32_t m_cameraTurnAngles[2] = {0, 0};
    Mat4 m_cameraTurn;
    int m_team = 0;
    int m_recoilStep = 0;
    float m_pitchRecoilForce = 0.0f;
    float m_yawRecoilForce = 0.0f;
    float m_faceTimer = 0.0f;
    std::list<int> m_faceQueue;
    // Kept by id: the object may be gone when it is looked at again.
    std::uint32_t m_carrierId = 0;
    float m_carrierHoldOff = 0.0f;
    int m_groundContacts = 0;
    Vec3 m_rememberedNormal{0.0f, 1.0f, 0.0f};
    float m_recoilPitchOffset = 0.0f;
    float m_recoilYawOffset = 0.0f;
    float m_climbReleaseTime = 0.0f;
    double m_lastOwnTeamHitTime = 0.0;
    bool m_touchedObstacle = false;
    float m_collisionSkeletonTime = 0.0f;
    std::uint32_t m_exitedVehicleId = 0;
    double m_fallStartTime = -1.0;
    float m_hitRecoveryTime = 0.0f;
    float m_packClock = 0.0f;
    float m_medPackUseStart = -1.0f;
    float m_repairUseStart = -1.0f;
    int m_speedBlendMode = 0;
    float m_speedBlend = 0.0f;
    bool m_weaponsForcedHidden = false;
    bool m_autoReload = false;
    float m_speechProgress = 0.0f;
    int m_lastBoneMask = -1;
    // Input and update helpers.
    static int (*s_random)();
    int m_wantedUpperState = -1;
    // The item of the last frame update, only for asking its memory ahead of
    // the next; never read through.
    const IObject* m_frameItem = nullptr;
    void turnBody(float degrees);

    // The steps of an input frame, in their order (SoldierInput.cpp).
    struct InputFrame;
    // Tells the occupant's record whether the seat lets him use his weapons.
    bool noteArmedSeat();
    // The input, without values that are not finite, into the frame and the stored copy.
    void takePlayerInput(const io::PlayerInput& input, InputFrame& frame);
    void holdSeatedAndParachuteInput(InputFrame& frame);
    // No standing up or crouching where there is no room for it.
    void keepHeadroom(InputFrame& frame);
    void readMovementInput(InputFrame& frame);
    // Falling fast high above the terrain starts the parachute fall states.
    void startFreeFall();
    // Refused fire, zoomed and recoiling aim and the limits of the active weapon.
    void applyWeaponToInput(InputFrame& frame);
    void narrowSeatedLimits(InputFrame& frame);
    // Crouching, lying down and standing up.
    void applyPoseChange(InputFrame& frame);
    void turnAim(InputFrame& frame, float dt);
    void checkAnimationTransitions(InputFrame& frame);
    void pitchAim(const InputFrame& frame, float dt);
    void turnBodyToAim(const InputFrame& frame);
    // The obstacle's slow-down, once.
    float takeSlowDown();
    float forwardSpeed(const InputFrame& frame, float dt, float& strafeBase);
    Vec3 movementVelocity(const InputFrame& frame, float s, float strafeBase, float slowDown) const;
    // Air steering, jumps and swimming; no gravity on a ladder.
    void pushBody(const InputFrame& frame, Vec3& v);
    void recordMovementBits(const InputFrame& frame);
    void applyVelocity(const InputFrame& frame, const Vec3& v);

    // The steps of a tick (SoldierUpdate.cpp).
    // Lets go of a ladder whose vehicle is destroyed or critically damaged.
    void releaseBrokenLadder();
    // Up toward the world's up, or toward the ground when lying or dead.
    void keepBodyUpright(std::uint32_t flags);
    void landParachute();
    // The first camera at the aim and at the pose's camera position.
    void placeCamera(std::uint32_t flags);
    void refreshCollisionSkeleton(float dt);
    void holdRepairDisplay(float dt);
    // The parachute and the free fall carry the soldier forward.
    void steerInTheAir();
    void settleDeadBody(float dt);
    void blastReaction(bool turnBody);
    void closePackUses();
};

} // namespace vorn::mox2::world
