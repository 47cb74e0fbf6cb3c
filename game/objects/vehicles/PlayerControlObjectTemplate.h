/*
 * Holds the settings of a vehicle position as plain values with defaults, so a template on which
 * nothing is set still has a value for each of them. Setters store what they are given without
 * range checks. A few do more than overwrite: flags accumulate, position ids are appended and the
 * parent camera object depends on a switch. Some defaults mark a feature as unused, such as
 * regulator input 55 and a maximum depth of -1. Members marked override can be called through a
 * base face, and queryImplementation hands out the concrete class for the rest.
 */
#pragma once
// The template of a vehicle position: display, exit, regulator, submarine
// and spawn settings shared by every position object made from it.

#include <string>
#include <vector>

#include "core/math/Vec.h"
#include "engine/world/objects/Bundle.h"
#include "engine/world/faces/IPlayerControlObject.h"
#include "engine/world/module/WorldIds.h"
#include "game/objects/templates/GameTemplateEnums.h"
#include "game/objects/templates/GameTemplateIds.h"

namespace vorn::mox2::world {

// Both bases lead back to IBase, so the counting and lookup functions are overridden here once for
// the two of them. A caller holding either face then reaches the same object and the same
// behaviour.
class PlayerControlObjectTemplate : public BundleTemplate, public IPlayerControlObjectTemplate {
public:
    // Input number that means "not regulated".
    static constexpr int kNoRegulatedInput = 55;

    // The starting values sit in the member initialisers at the end of the class, so a new field
    // needs its default there and not here.
    PlayerControlObjectTemplate() = default;

    // One count for all faces.
    int addRef() override { return BundleTemplate::addRef(); }
    int release() override { return BundleTemplate::release(); }
    // With two bases the address of a face can differ from the address of the object, so the
    // result must be used as the face that was asked for.
    IBase* queryInterface(unsigned int iid) const override;
    std::uint32_t getClassID() const override { return CID_PlayerControlObjectTemplate; }
    // The pointer comes back untyped. It may be cast to PlayerControlObjectTemplate when
    // CID_PlayerControlObjectTemplate was asked for; other ids are answered by BundleTemplate.
    void* queryImplementation(unsigned int classId) override;
    IObject* createObject() const override;

    void setPcoId(int id) override { m_pcoId = id; }
    int getPcoId() const override { return m_pcoId; }
    // Bits are only ever added.
    int setPcoFlags(int bits) override { return m_pcoFlags |= bits; }
    // Separate calls add up: after setPcoFlags(1) and setPcoFlags(4) this returns 5, and a later
    // setPcoFlags(0) leaves it at 5.
    int getPcoFlags() const override { return m_pcoFlags; }
    void setGuiIndex(int index) override { m_guiIndex = index; }
    int getGuiIndex() const override { return m_guiIndex; }
    void setVehicleIcon(const std::string& icon) override { m_vehicleIcon = icon; }
    // Like the other string getters, this returns a reference to the template's own string. A
    // caller that keeps the reference must keep the template alive, and it will see later changes.
    const std::string& getVehicleIcon() const override { return m_vehicleIcon; }
    void setVehicleIconPos(const Vec2& pos) override { m_vehicleIconPos = pos; }
    Vec2 getVehicleIconPos() const override { return m_vehicleIconPos; }
    void setNumberOfWeaponIcons(int n) override { m_numberOfWeaponIcons = n; }
    int getNumberOfWeaponIcons() const override { return m_numberOfWeaponIcons; }
    void setPrimaryAmmoIcon(const std::string& icon) override { m_primaryAmmoIcon = icon; }
    const std::string& getPrimaryAmmoIcon() const override { return m_primaryAmmoIcon; }
    void setPrimaryAmmoBar(AmmoBar bar) override { m_primaryAmmoBar = bar; }
    AmmoBar getPrimaryAmmoBar() const override { return m_primaryAmmoBar; }
    void setSecondaryAmmoIcon(const std::string& icon) override { m_secondaryAmmoIcon = icon; }
    const std::string& getSecondaryAmmoIcon() const override { return m_secondaryAmmoIcon; }
    void setSecondaryAmmoBar(AmmoBar bar) override { m_secondaryAmmoBar = bar; }
    AmmoBar getSecondaryAmmoBar() const override { return m_secondaryAmmoBar; }
    void setHasTurretIcon(bool on) override { m_hasTurretIcon = on; }
    bool getHasTurretIcon() const override { return m_hasTurretIcon; }
    void setShowVehicleHealth(bool on) override { m_showVehicleHealth = on; }
    bool getShowVehicleHealth() const override { return m_showVehicleHealth; }
    void setHasGyroScope(bool on) override { m_hasGyroScope = on; }
    bool getHasGyroScope() const override { return m_hasGyroScope; }
    void setCrossHairType(CrossHairType type) override { m_crossHairType = type; }
    CrossHairType getCrossHairType() const override { return m_crossHairType; }
    void setCrossHairIcon(const std::string& icon) override { m_crossHairIcon = icon; }
    const std::string& getCrossHairIcon() const override { return m_crossHairIcon; }
    void setVehicleCategory(VehicleCategory c) override { m_vehicleCategory = c; }
    VehicleCategory getVehicleCategory() const override { return m_vehicleCategory; }
    void setVehicleType(int type) override { m_vehicleType = type; }
    int getVehicleType() const override { return m_vehicleType; }
    void setToolTipType(int type) override { m_toolTipType = type; }
    int getToolTipType() const override { return m_toolTipType; }
    void setMinimapIcon(const std::string& icon) override { m_minimapIcon = icon; }
    const std::string& getMinimapIcon() const override { return m_minimapIcon; }
    void setMinimapIconSize(int size) override { m_minimapIconSize = size; }
    int getMinimapIconSize() const override { return m_minimapIconSize; }
    void setIsMobileSpawn(bool on) override { m_isMobileSpawn = on; }
    bool getIsMobileSpawn() const override { return m_isMobileSpawn; }
    // Both values are replaced in one call, so a caller that wants to change one has to pass the
    // current value of the other, read through getExitOffset or getExitRotation.
    void setSoldierExitLocation(const Vec3& offset, const Vec3& rotation) override
    {
        m_exitOffset = offset;
        m_exitRotation = rotation;
    }
    void setArtPos(bool on) override { m_artPos = on; }
    bool getArtPos() const override { return m_artPos; }
    void setSubPos(bool on) override { m_subPos = on; }
    bool getSubPos() const override { return m_subPos; }
    void setSonarPos(bool on) override { m_sonarPos = on; }
    bool getSonarPos() const override { return m_sonarPos; }
    void setDirBarXScale(float v) override { m_dirBarXScale = v; }
    float getDirBarXScale() const override { return m_dirBarXScale; }
    void setDirBarYScaleAbove(float v) override { m_dirBarYScaleAbove = v; }
    float getDirBarYScaleAbove() const override { return m_dirBarYScaleAbove; }
    void setDirBarYScaleBelow(float v) override { m_dirBarYScaleBelow = v; }
    float getDirBarYScaleBelow() const override { return m_dirBarYScaleBelow; }
    void setDirBarRotate(float v) override { m_dirBarRotate = v; }
    float getDirBarRotate() const override { return m_dirBarRotate; }
    void setDirBarYScaleMin(float v) override { m_dirBarYScaleMin = v; }
    float getDirBarYScaleMin() const override { return m_dirBarYScaleMin; }
    void setDirBarYScaleMax(float v) override { m_dirBarYScaleMax = v; }
    float getDirBarYScaleMax() const override { return m_dirBarYScaleMax; }
    // Appends without looking for duplicates: the list keeps the order of the calls, and an id
    // added twice appears twice.
    virtual void addPcoPosId(int id) { m_pcoPosIds.push_back(id); }
    // Oxygen use and refill per second, damage per second without air,
    // periscope depth, oxygen depth, maximum depth, damage per second below it.
    virtual void submarineData(float oxygenUse, float oxygenRefill, float noAirDamage, float periscopeDepth,
                               float oxygenDepth, float maxDepth, float belowMaxDamage);
    virtual void setSubmarineHudDepthModifier(float v) { m_subHudDepthModifier = v; }
    virtual float getSubmarineHudDepthModifier() const { return m_subHudDepthModifier; }
    virtual void setSubmarineHudDirModifier(float v) { m_subHudDirModifier = v; }
    virtual float getSubmarineHudDirModifier() const { return m_subHudDirModifier; }
    void setNameTagOffset(const Vec3& v) override { m_nameTagOffset = v; }
    Vec3 getNameTagOffset() const override { return m_nameTagOffset; }
    void setRidingWithOffset(const Vec3& v) override { m_ridingWithOffset = v; }
    Vec3 getRidingWithOffset() const override { return m_ridingWithOffset; }
    void setRidingWithDistMod(float v) override { m_ridingWithDistMod = v; }
    float getRidingWithDistMod() const override { return m_ridingWithDistMod; }
    void setVehicleCameraShake(int trigger) override { m_vehicleCameraShake = trigger; }
    int getVehicleCameraShake() const override { return m_vehicleCameraShake; }
    virtual void setShowPCOCockpit(bool on) { m_showPCOCockpit = on; }
    bool getShowPCOCockpit() const override { return m_showPCOCockpit; }
    // Kept only while useParentCameraToTrackObject is on.
    void setParentCameraToTrackObject(IObject* object) override;
    // Null when no object was set or when the switch is off, so callers need a check.
    IObject* getParentCameraToTrackObject() const override { return m_parentCameraTrackObject; }
    virtual void setVehicleSpawnRadius(float r) { m_vehicleSpawnRadius = r; }
    virtual float getVehicleSpawnRadius() const { return m_vehicleSpawnRadius; }

    // Regulator settings.
    void setRegulateYawInput(int input) { m_regulateYawInput = input; }
    // Compare the result with kNoRegulatedInput, not with 0 or -1, to learn whether an input was
    // chosen. The pitch, roll and vertical position inputs work alike.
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
    // This is the first argument of setSoldierExitLocation. The AI offset and the alternative exit
    // position are separate fields, and setting them leaves this one alone.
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
    // A reference to the live vector. A later addPcoPosId can reallocate it, so iterators and
    // element pointers must not be held across such a call.
    const std::vector<int>& getPcoPosIds() const { return m_pcoPosIds; }
    // The seven values in the order submarineData takes them.
    const float* getSubmarineData() const { return m_submarineData; }
    // Index 5 is the sixth argument of submarineData, so this, hasSubmarineBehaviour and the
    // default array must change together if a value is added or moved.
    float getSubmarineMaxDepth() const { return m_submarineData[5]; }
    // The comparison is strict: the default of -1 and an explicit 0 both give false, while a
    // maximum depth of 40 gives true. The other six values play no part, so setting oxygen rates
    // with a depth of 0 leaves the behaviour off.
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
    // The switch has to be on before setParentCameraToTrackObject is called. An object passed
    // while it is off is stored as null and does not come back when the switch is turned on later.
    bool getUseParentCameraToTrackObject() const { return m_useParentCameraToTrackObject; }

private:
    int m_regulateYawInput = kNoRegulatedInput;
    int m_regulatePitchInput = kNoRegulatedInput;
    int m_regulateRollInput = kNoRegulatedInput;
    int m_regulateVerticalPosInput = kNoRegulatedInput;
    // These pairs are independent of the inputs above: choosing an input leaves its pair at zero
    // until the pair's own setter is called.
    Vec2 m_regulateYaw{0.0f, 0.0f};
    Vec2 m_regulatePitch{0.0f, 0.0f};
    Vec2 m_regulateRoll{0.0f, 0.0f};
    Vec2 m_regulateVerticalPos{0.0f, 0.0f};
    // In degrees, like the next field. The two are stored separately and are not compared with
    // each other, so a script that changes one should look at the other.
    float m_maxVertRegAngle = 10.0f;
    float m_noVertRegAngle = 20.0f;
    Vec3 m_aiExitOffset{0.0f, 0.0f, 0.0f};
    // Written together with m_exitRotation by setSoldierExitLocation.
    Vec3 m_exitOffset{0.0f, 0.0f, 0.0f};
    Vec3 m_exitRotation{0.0f, 0.0f, 0.0f};
    Vec3 m_nameTagOffset{0.0f, 0.0f, 0.0f};
    Vec3 m_ridingWithOffset{0.0f, 0.0f, 0.0f};
    float m_ridingWithDistMod = 1.0f;
    // As a rate per second, this default comes to about 100000 damage in a tenth of a second, so a
    // template that wants a gentle effect must set a lower value.
    float m_damageOutsideWorld = 999999.0f;
    bool m_dontClearTeamOnExit = false;
    bool m_destroyOnExit = false;
    bool m_hasRestrictedExit = false;
    bool m_allowedToSpawnWhenPlayerClose = false;
    bool m_disableHitIndicators = false;
    Vec3 m_altExitOffset{0.0f, 0.0f, 0.0f};
    // Stays at -1 until setPcoId is called, which keeps an id of 0 distinct from one that was not
    // set.
    int m_pcoId = -1;
    int m_pcoFlags = 0;
    int m_guiIndex = 0;
    int m_numberOfWeaponIcons = 0;
    std::string m_primaryAmmoIcon;
    AmmoBar m_primaryAmmoBar = AmmoBar(0);
    std::string m_secondaryAmmoIcon;
    AmmoBar m_secondaryAmmoBar = AmmoBar(0);
    bool m_hasTurretIcon = false;
    // This and m_showPCOCockpit start on, while the other switches in this class start off, so
    // these two have to be turned off explicitly.
    bool m_showVehicleHealth = true;
    bool m_hasGyroScope = false;
    CrossHairType m_crossHairType = CHTNone;
    // Independent of the type above: a name is filled in even while the type is still CHTNone, so
    // a name here does not mean that a cross hair was chosen.
    std::string m_crossHairIcon = "hk.tga";
    std::string m_vehicleIcon;
    Vec2 m_vehicleIconPos{0.0f, 0.0f};
    VehicleCategory m_vehicleCategory = VCLand;
    int m_vehicleType = 21; // no named type
    int m_toolTipType = 22; // no named type
    std::string m_minimapIcon = "Minimap/minimap_icon_common_16x16.tga";
    // Agrees with the 16x16 in the default icon name. setMinimapIcon does not touch it, so a
    // script that picks an icon of another size has to set the size separately.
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
    // Both limits start at 0. They are stored as given, without being compared with each other or
    // applied to the scales above.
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
    // Non-null implies that the switch above is on, and both camera setters keep it so. No
    // reference is taken here, so whoever sets the object must pass null or turn the switch off
    // before the object goes away.
    IObject* m_parentCameraTrackObject = nullptr;
    float m_vehicleSpawnRadius = 2.0f;
};

} // namespace vorn::mox2::world
