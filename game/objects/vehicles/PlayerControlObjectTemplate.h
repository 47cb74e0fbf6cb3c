#pragma once
// The template of a vehicle position: display, exit, regulator, submarine
// and spawn settings shared by every position object made from it.

#include <string>
#include <vector>

#include "core/Vec.h"
#include "engine/world/Bundle.h"
#include "engine/world/IPlayerControlObject.h"
#include "engine/world/WorldIds.h"
#include "game/objects/templates/GameTemplateEnums.h"
#include "game/objects/templates/GameTemplateIds.h"

namespace vorn::mox2::world {

class PlayerControlObjectTemplate : public BundleTemplate, public IPlayerControlObjectTemplate {
public:
    // Input number that means "not regulated".
    static constexpr int kNoRegulatedInput = 55;

    PlayerControlObjectTemplate() = default;

    IBase* queryInterface(unsigned int iid) const override;
    std::uint32_t getClassID() const override { return CID_PlayerControlObjectTemplate; }
    void* queryImplementation(unsigned int classId) override;

    virtual void setPcoId(int id) { m_pcoId = id; }
    virtual int getPcoId() const { return m_pcoId; }
    // Bits are only ever added.
    virtual int setPcoFlags(int bits) { return m_pcoFlags |= bits; }
    virtual int getPcoFlags() const { return m_pcoFlags; }
    virtual void setGuiIndex(int index) { m_guiIndex = index; }
    virtual int getGuiIndex() const { return m_guiIndex; }
    virtual void setVehicleIcon(const std::string& icon) { m_vehicleIcon = icon; }
    virtual const std::string& getVehicleIcon() const { return m_vehicleIcon; }
    virtual void setVehicleIconPos(const Vec2& pos) { m_vehicleIconPos = pos; }
    virtual Vec2 getVehicleIconPos() const { return m_vehicleIconPos; }
    virtual void setNumberOfWeaponIcons(int n) { m_numberOfWeaponIcons = n; }
    virtual int getNumberOfWeaponIcons() const { return m_numberOfWeaponIcons; }
    virtual void setPrimaryAmmoIcon(const std::string& icon) { m_primaryAmmoIcon = icon; }
    virtual const std::string& getPrimaryAmmoIcon() const { return m_primaryAmmoIcon; }
    virtual void setPrimaryAmmoBar(AmmoBar bar) { m_primaryAmmoBar = bar; }
    virtual AmmoBar getPrimaryAmmoBar() const { return m_primaryAmmoBar; }
    virtual void setSecondaryAmmoIcon(const std::string& icon) { m_secondaryAmmoIcon = icon; }
    virtual const std::string& getSecondaryAmmoIcon() const { return m_secondaryAmmoIcon; }
    virtual void setSecondaryAmmoBar(AmmoBar bar) { m_secondaryAmmoBar = bar; }
    virtual AmmoBar getSecondaryAmmoBar() const { return m_secondaryAmmoBar; }
    virtual void setHasTurretIcon(bool on) { m_hasTurretIcon = on; }
    virtual bool getHasTurretIcon() const { return m_hasTurretIcon; }
    virtual void setShowVehicleHealth(bool on) { m_showVehicleHealth = on; }
    virtual bool getShowVehicleHealth() const { return m_showVehicleHealth; }
    virtual void setHasGyroScope(bool on) { m_hasGyroScope = on; }
    virtual bool getHasGyroScope() const { return m_hasGyroScope; }
    virtual void setCrossHairType(CrossHairType type) { m_crossHairType = type; }
    virtual CrossHairType getCrossHairType() const { return m_crossHairType; }
    virtual void setCrossHairIcon(const std::string& icon) { m_crossHairIcon = icon; }
    virtual const std::string& getCrossHairIcon() const { return m_crossHairIcon; }
    virtual void setVehicleCategory(VehicleCategory c) { m_vehicleCategory = c; }
    virtual VehicleCategory getVehicleCategory() const { return m_vehicleCategory; }
    virtual void setVehicleType(int type) { m_vehicleType = type; }
    virtual int getVehicleType() const { return m_vehicleType; }
    virtual void setToolTipType(int type) { m_toolTipType = type; }
    virtual int getToolTipType() const { return m_toolTipType; }
    virtual void setMinimapIcon(const std::string& icon) { m_minimapIcon = icon; }
    virtual const std::string& getMinimapIcon() const { return m_minimapIcon; }
    virtual void setMinimapIconSize(int size) { m_minimapIconSize = size; }
    virtual int getMinimapIconSize() const { return m_minimapIconSize; }
    virtual void setIsMobileSpawn(bool on) { m_isMobileSpawn = on; }
    virtual bool getIsMobileSpawn() const { return m_isMobileSpawn; }
    virtual void setSoldierExitLocation(const Vec3& offset, const Vec3& rotation)
    {
        m_exitOffset = offset;
        m_exitRotation = rotation;
    }
    virtual void setArtPos(bool on) { m_artPos = on; }
    virtual bool getArtPos() const { return m_artPos; }
    virtual void setSubPos(bool on) { m_subPos = on; }
    virtual bool getSubPos() const { return m_subPos; }
    virtual void setSonarPos(bool on) { m_sonarPos = on; }
    virtual bool getSonarPos() const { return m_sonarPos; }
    virtual void setDirBarXScale(float v) { m_dirBarXScale = v; }
    virtual float getDirBarXScale() const { return m_dirBarXScale; }
    virtual void setDirBarYScaleAbove(float v) { m_dirBarYScaleAbove = v; }
    virtual float getDirBarYScaleAbove() const { return m_dirBarYScaleAbove; }
    virtual void setDirBarYScaleBelow(float v) { m_dirBarYScaleBelow = v; }
    virtual float getDirBarYScaleBelow() const { return m_dirBarYScaleBelow; }
    virtual void setDirBarRotate(float v) { m_dirBarRotate = v; }
    virtual float getDirBarRotate() const { return m_dirBarRotate; }
    virtual void setDirBarYScaleMin(float v) { m_dirBarYScaleMin = v; }
    virtual float getDirBarYScaleMin() const { return m_dirBarYScaleMin; }
    virtual void setDirBarYScaleMax(float v) { m_dirBarYScaleMax = v; }
    virtual float getDirBarYScaleMax() const { return m_dirBarYScaleMax; }
    virtual void addPcoPosId(int id) { m_pcoPosIds.push_back(id); }
    // Oxygen use and refill per second, damage per second without air,
    // periscope depth, oxygen depth, maximum depth, damage per second below it.
    virtual void submarineData(float oxygenUse, float oxygenRefill, float noAirDamage, float periscopeDepth,
                               float oxygenDepth, float maxDepth, float belowMaxDamage);
    virtual void setSubmarineHudDepthModifier(float v) { m_subHudDepthModifier = v; }
    virtual float getSubmarineHudDepthModifier() const { return m_subHudDepthModifier; }
    virtual void setSubmarineHudDirModifier(float v) { m_subHudDirModifier = v; }
    virtual float getSubmarineHudDirModifier() const { return m_subHudDirModifier; }
    virtual void setNameTagOffset(const Vec3& v) { m_nameTagOffset = v; }
    virtual Vec3 getNameTagOffset() const { return m_nameTagOffset; }
    virtual void setRidingWithOffset(const Vec3& v) { m_ridingWithOffset = v; }
    virtual Vec3 getRidingWithOffset() const { return m_ridingWithOffset; }
    virtual void setRidingWithDistMod(float v) { m_ridingWithDistMod = v; }
    virtual float getRidingWithDistMod() const { return m_ridingWithDistMod; }
    virtual void setVehicleCameraShake(int trigger) { m_vehicleCameraShake = trigger; }
    virtual int getVehicleCameraShake() const { return m_vehicleCameraShake; }
    virtual void setShowPCOCockpit(bool on) { m_showPCOCockpit = on; }
    bool getShowPCOCockpit() const override { return m_showPCOCockpit; }
    // Kept only while useParentCameraToTrackObject is on.
    virtual void setParentCameraToTrackObject(IObject* object);
    virtual IObject* getParentCameraToTrackObject() const { return m_parentCameraTrackObject; }
    virtual void setVehicleSpawnRadius(float r) { m_vehicleSpawnRadius = r; }
    virtual float getVehicleSpawnRadius() const { return m_vehicleSpawnRadius; }

    // Regulator settings.
    void setRegulateYawInput(int input) { m_regulateYawInput = input; }
    int getRegulateYawInput() const { return m_regulateYawInput; }
    void setRegulatePitchInput(int input) { m_regulatePitchInput = input; }
    int getRegulatePitchInput() const { return m_regulatePitchInput; }
    void setRegulateRollInput(int input) { m_regulateRollInput = input; }
    int getRegulateRollInput() const { return m_regulateRollInput; }
    void setRegulateVerticalPosInput(int input) { m_regulateVerticalPosInput = input; }
    int getRegulateVerticalPosInput() const { return m_regulateVerticalPosInput; }
    void setRegulateYaw(const Vec2& c) { m_regulateYaw = c; }
    Vec2 getRegulateYaw() const { return m_regulateYaw; }
    void setRegulatePitch(const Vec2& c) { m_regulatePitch = c; }
    Vec2 getRegulatePitch() const { return m_regulatePitch; }
    void setRegulateRoll(const Vec2& c) { m_regulateRoll = c; }
    Vec2 getRegulateRoll() const { return m_regulateRoll; }
    void setRegulateVerticalPos(const Vec2& c) { m_regulateVerticalPos = c; }
    Vec2 getRegulateVerticalPos() const { return m_regulateVerticalPos; }
    void setMaxVertRegAngle(float degrees) { m_maxVertRegAngle = degrees; }
    float getMaxVertRegAngle() const { return m_maxVertRegAngle; }
    void setNoVertRegAngle(float degrees) { m_noVertRegAngle = degrees; }
    float getNoVertRegAngle() const { return m_noVertRegAngle; }

    // Exit, entry and spawn settings.
    void setAIExitOffset(const Vec3& v) { m_aiExitOffset = v; }
    Vec3 getAIExitOffset() const { return m_aiExitOffset; }
    Vec3 getExitOffset() const { return m_exitOffset; }
    Vec3 getExitRotation() const { return m_exitRotation; }
    void setDamageForBeingOutSideWorld(float perSecond) { m_damageOutsideWorld = perSecond; }
    float getDamageForBeingOutSideWorld() const { return m_damageOutsideWorld; }
    void setDontClearTeamOnExit(bool on) { m_dontClearTeamOnExit = on; }
    bool getDontClearTeamOnExit() const { return m_dontClearTeamOnExit; }
    void setDestroyOnExit(bool on) { m_destroyOnExit = on; }
    bool getDestroyOnExit() const { return m_destroyOnExit; }
    void setHasRestrictedExit(bool on) { m_hasRestrictedExit = on; }
    bool getHasRestrictedExit() const { return m_hasRestrictedExit; }
    void setAllowedToSpawnWhenPlayerClose(bool on) { m_allowedToSpawnWhenPlayerClose = on; }
    bool getAllowedToSpawnWhenPlayerClose() const { return m_allowedToSpawnWhenPlayerClose; }
    void setDisableHitIndicators(bool on) { m_disableHitIndicators = on; }
    bool getDisableHitIndicators() const { return m_disableHitIndicators; }
    void setAltSoldierExitPosition(const Vec3& v) { m_altExitOffset = v; }
    Vec3 getAltSoldierExitPosition() const { return m_altExitOffset; }
    const std::vector<int>& getPcoPosIds() const { return m_pcoPosIds; }
    // The seven values in the order submarineData takes them.
    const float* getSubmarineData() const { return m_submarineData; }
    float getSubmarineMaxDepth() const { return m_submarineData[5]; }
    bool hasSubmarineBehaviour() const { return m_submarineData[5] > 0.0f; }
    void setExitSpeedMod(float v) { m_exitSpeedMod = v; }
    float getExitSpeedMod() const { return m_exitSpeedMod; }
    void setDisableSpawnPointsOnEnter(bool on) { m_disableSpawnPointsOnEnter = on; }
    bool getDisableSpawnPointsOnEnter() const { return m_disableSpawnPointsOnEnter; }
    void setCameraDelayDistance(float v) { m_cameraDelayDistance = v; }
    float getCameraDelayDistance() const { return m_cameraDelayDistance; }
    void setCameraDelayTime(float v) { m_cameraDelayTime = v; }
    float getCameraDelayTime() const { return m_cameraDelayTime; }
    void setForwardMod(float v) { m_forwardMod = v; }
    float getForwardMod() const { return m_forwardMod; }
    // Turning it off drops the track object.
    void setUseParentCameraToTrackObject(bool on);
    bool getUseParentCameraToTrackObject() const { return m_useParentCameraToTrackObject; }

private:
    int m_regulateYawInput = kNoRegulatedInput;
    int m_regulatePitchInput = kNoRegulatedInput;
    int m_regulateRollInput = kNoRegulatedInput;
    int m_regulateVerticalPosInput = kNoRegulatedInput;
    Vec2 m_regulateYaw{0.0f, 0.0f};
    Vec2 m_regulatePitch{0.0f, 0.0f};
    Vec2 m_regulateRoll{0.0f, 0.0f};
    Vec2 m_regulateVerticalPos{0.0f, 0.0f};
    float m_maxVertRegAngle = 10.0f;
    float m_noVertRegAngle = 20.0f;
    Vec3 m_aiExitOffset{0.0f, 0.0f, 0.0f};
    Vec3 m_exitOffset{0.0f, 0.0f, 0.0f};
    Vec3 m_exitRotation{0.0f, 0.0f, 0.0f};
    Vec3 m_nameTagOffset{0.0f, 0.0f, 0.0f};
    Vec3 m_ridingWithOffset{0.0f, 0.0f, 0.0f};
    float m_ridingWithDistMod = 1.0f;
    float m_damageOutsideWorld = 999999.0f;
    bool m_dontClearTeamOnExit = false;
    bool m_destroyOnExit = false;
    bool m_hasRestrictedExit = false;
    bool m_allowedToSpawnWhenPlayerClose = false;
    bool m_disableHitIndicators = false;
    Vec3 m_altExitOffset{0.0f, 0.0f, 0.0f};
    int m_pcoId = -1;
    int m_pcoFlags = 0;
    int m_guiIndex = 0;
    int m_numberOfWeaponIcons = 0;
    std::string m_primaryAmmoIcon;
    AmmoBar m_primaryAmmoBar = AmmoBar(0);
    std::string m_secondaryAmmoIcon;
    AmmoBar m_secondaryAmmoBar = AmmoBar(0);
    bool m_hasTurretIcon = false;
    bool m_showVehicleHealth = true;
    bool m_hasGyroScope = false;
    CrossHairType m_crossHairType = CHTNone;
    std::string m_crossHairIcon = "hk.tga";
    std::string m_vehicleIcon;
    Vec2 m_vehicleIconPos{0.0f, 0.0f};
    VehicleCategory m_vehicleCategory = VCLand;
    int m_vehicleType = 21; // no named type
    int m_toolTipType = 22; // no named type
    std::string m_minimapIcon = "Minimap/minimap_icon_common_16x16.tga";
    int m_minimapIconSize = 16;
    bool m_isMobileSpawn = false;
    bool m_artPos = false;
    bool m_subPos = false;
    bool m_sonarPos = false;
    std::vector<int> m_pcoPosIds;
    float m_dirBarXScale = 100.0f;
    float m_dirBarYScaleAbove = 100.0f;
    float m_dirBarYScaleBelow = 100.0f;
    float m_dirBarRotate = 0.0f;
    float m_dirBarYScaleMax = 0.0f;
    float m_dirBarYScaleMin = 0.0f;
    // A maximum depth not above 0 keeps submarine behaviour off.
    float m_submarineData[7] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, -1.0f, 0.0f};
    float m_subHudDepthModifier = 0.0f;
    float m_subHudDirModifier = 0.0f;
    float m_exitSpeedMod = 1.0f;
    bool m_disableSpawnPointsOnEnter = false;
    int m_vehicleCameraShake = -1;
    bool m_showPCOCockpit = true;
    float m_cameraDelayDistance = 0.0f;
    float m_cameraDelayTime = 0.0f;
    float m_forwardMod = -1.0f;
    bool m_useParentCameraToTrackObject = false;
    IObject* m_parentCameraTrackObject = nullptr;
    float m_vehicleSpawnRadius = 2.0f;
};

} // namespace vorn::mox2::world
