/*
 * Declares the abstract contract between a controllable position and the code around it, split
 * into a live object side and a template side that carries its settings. A player is taken in
 * through enter and released through exit or exitPlayer, while the occupancy, camera, weapon and
 * team calls report or change the state in between. Several settings, such as the name tag offset,
 * are written on the template and only read on the object. There is no state here: an
 * implementation supplies everything except two defaulted getters.
 */
#pragma once
// An object a player controls from a seat: vehicles, weapon stations,
// soldiers and the free camera.

#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <vector>

#include "core/classes/IBase.h"
#include "core/math/Vec.h"

namespace vorn::mox2::world {

// Used only through pointers here, so these declarations suffice; code that calls through the
// pointers must include the matching headers itself.
class IObject;
class IPlayer;
class ICameraObject;
class IPlayerControlObject;

// The object and its template have separate interface ids, so an id must be paired with the
// interface of the same name.
inline constexpr unsigned int IID_IPlayerControlObjectTemplate = 50372;
inline constexpr unsigned int IID_IPlayerControlObject = 50373;

// Display enumerations of the game templates, defined with them.
enum AmmoBar : std::int32_t;
// The fixed underlying type lets these enums be passed by value before their enumerators are
// known. The full definitions must repeat std::int32_t or they will not compile.
enum CrossHairType : std::int32_t;
enum VehicleCategory : std::int32_t;

using CameraList = std::list<ICameraObject*>;
using PcoMap = std::map<int, IPlayerControlObject*>;
using WeaponVector = std::vector<IObject*>;

// Derives from IBase and not from IObject, so a pointer to this interface does not convert
// implicitly to IObject*.
class IPlayerControlObject : public IBase {
public:
    virtual IPlayer* getOccupingPlayer() const = 0;
    // The object seated in it (for example the soldier), or null.
    virtual IObject* getOccupingObject() { return nullptr; }
    virtual bool isOccupied() = 0;
    // Answers an int and not a pointer, so a kept result cannot dangle once that player is gone.
    virtual int getLastOccupidePlayer() = 0;
    // World time in seconds when the last occupant left; -1 before that.
    virtual double getLastOccupideTime() = 0;
    // Answers nothing, so a caller that must know the outcome has to ask isOccupied or
    // getOccupingPlayer afterwards.
    virtual void enter(IPlayer* player, bool force) = 0;
    virtual void exit(bool force) = 0;
    virtual bool exitPlayer() = 0;
    virtual int getPcoId() const = 0;
    virtual void setPcoId(int id) = 0;
    virtual CameraList& getCameras() = 0;
    virtual void nextCamera() = 0;
    virtual ICameraObject* getActiveCamera() = 0;
    // The reference is mutable: reading a missing key with operator[] would insert a null entry,
    // so look up with find.
    virtual PcoMap& getPcos() = 0;
    virtual std::vector<int>& getPcoPosId() = 0;
    virtual IPlayerControlObject* getPreferredPco() = 0;
    virtual void clearWeapons() = 0;
    virtual void addWeapon(IObject* weapon) = 0;
    // With two weapons, getWeapon answers for 0 and 1, while -1 and 2 give null.
    virtual int getNWeapons() = 0;
    virtual WeaponVector& getWeapons() = 0;
    // Null outside 0 .. getNWeapons() - 1.
    virtual IObject* getWeapon(int index) = 0;
    // These three position flags have no setters on this side; they are set through the template
    // interface.
    virtual bool getSubPos() = 0;
    virtual bool getSonarPos() = 0;
    virtual bool getArtPos() = 0;
    virtual void setTeam(int team) = 0;
    virtual void clearTeam(bool keep) = 0;
    virtual int getTeam() = 0;
    virtual void addPlayerInputObject(IObject* object) = 0;
    virtual void removePlayerInputObject(IObject* object) = 0;
    virtual void setTimeToLiveUnused(float seconds) = 0;
    virtual void setObjectSpawnerId(int id) = 0;
    // Unsigned, though the setter takes an int: an id of -1 stored unchanged reads back as
    // 4294967295, and a test for below zero never holds.
    virtual unsigned int getObjectSpawnerId() = 0;
    virtual void setObjectSpawnerHolding(bool holding) = 0;
    virtual bool getObjectSpawnerHolding() = 0;
    virtual Vec3 getNameTagOffset() = 0;
    virtual Vec3 getRidingWithOffset() = 0;
    virtual float getRidingWithDistMod() = 0;
    // This and the next three getters answer a plain IBase, so the caller must obtain the concrete
    // interface before using the part.
    virtual IBase* getSeat() = 0;
    virtual IBase* getWinch() = 0;
    virtual IBase* getMusicPlayer() = 0;
    virtual IBase* getHook() = 0;
    // Camera-shake trigger of the vehicle's inside cameras; -1 for none.
    virtual int getVehicleCameraShake() { return -1; }
    virtual void setParentCameraToTrackObject(IObject* object) = 0;
    // The object that track-object cameras follow, or null.
    virtual IObject* getParentCameraToTrackObject() const = 0;
};

// The settings of a vehicle position that others read through its template.
class IPlayerControlObjectTemplate : public IBase {
public:
    virtual void setPcoId(int id) = 0;
    virtual int getPcoId() const = 0;
    // Bits are only ever added; answers the new word.
    virtual int setPcoFlags(int bits) = 0;
    // Starting from 0, setPcoFlags(1) and then setPcoFlags(4) make this 5; setPcoFlags(0) changes
    // nothing, and no call here lowers a bit.
    virtual int getPcoFlags() const = 0;
    virtual void setGuiIndex(int index) = 0;
    virtual int getGuiIndex() const = 0;
    virtual void setVehicleIcon(const std::string& icon) = 0;
    virtual const std::string& getVehicleIcon() const = 0;
    virtual void setVehicleIconPos(const Vec2& pos) = 0;
    virtual Vec2 getVehicleIconPos() const = 0;
    virtual void setNumberOfWeaponIcons(int n) = 0;
    virtual int getNumberOfWeaponIcons() const = 0;
    virtual void setPrimaryAmmoIcon(const std::string& icon) = 0;
    virtual const std::string& getPrimaryAmmoIcon() const = 0;
    virtual void setPrimaryAmmoBar(AmmoBar bar) = 0;
    virtual AmmoBar getPrimaryAmmoBar() const = 0;
    virtual void setSecondaryAmmoIcon(const std::string& icon) = 0;
    virtual const std::string& getSecondaryAmmoIcon() const = 0;
    virtual void setSecondaryAmmoBar(AmmoBar bar) = 0;
    virtual AmmoBar getSecondaryAmmoBar() const = 0;
    virtual void setHasTurretIcon(bool on) = 0;
    virtual bool getHasTurretIcon() const = 0;
    virtual void setShowVehicleHealth(bool on) = 0;
    virtual bool getShowVehicleHealth() const = 0;
    virtual void setHasGyroScope(bool on) = 0;
    virtual bool getHasGyroScope() const = 0;
    virtual void setCrossHairType(CrossHairType type) = 0;
    virtual CrossHairType getCrossHairType() const = 0;
    virtual void setCrossHairIcon(const std::string& icon) = 0;
    virtual const std::string& getCrossHairIcon() const = 0;
    virtual void setVehicleCategory(VehicleCategory category) = 0;
    virtual VehicleCategory getVehicleCategory() const = 0;
    virtual void setVehicleType(int type) = 0;
    virtual int getVehicleType() const = 0;
    virtual void setToolTipType(int type) = 0;
    virtual int getToolTipType() const = 0;
    virtual void setMinimapIcon(const std::string& icon) = 0;
    virtual const std::string& getMinimapIcon() const = 0;
    virtual void setMinimapIconSize(int size) = 0;
    virtual int getMinimapIconSize() const = 0;
    virtual void setIsMobileSpawn(bool on) = 0;
    virtual bool getIsMobileSpawn() const = 0;
    // Offset and rotation are set together, and this interface has no getter for either.
    virtual void setSoldierExitLocation(const Vec3& offset, const Vec3& rotation) = 0;
    virtual void setArtPos(bool on) = 0;
    virtual bool getArtPos() const = 0;
    virtual void setSubPos(bool on) = 0;
    virtual bool getSubPos() const = 0;
    virtual void setSonarPos(bool on) = 0;
    virtual bool getSonarPos() const = 0;
    virtual void setDirBarXScale(float v) = 0;
    virtual float getDirBarXScale() const = 0;
    virtual void setDirBarYScaleAbove(float v) = 0;
    virtual float getDirBarYScaleAbove() const = 0;
    virtual void setDirBarYScaleBelow(float v) = 0;
    virtual float getDirBarYScaleBelow() const = 0;
    virtual void setDirBarRotate(float v) = 0;
    virtual float getDirBarRotate() const = 0;
    virtual void setDirBarYScaleMin(float v) = 0;
    virtual float getDirBarYScaleMin() const = 0;
    virtual void setDirBarYScaleMax(float v) = 0;
    virtual float getDirBarYScaleMax() const = 0;
    virtual void setNameTagOffset(const Vec3& v) = 0;
    // Answered by value, so editing the result leaves the template unchanged; write it back
    // through the setter.
    virtual Vec3 getNameTagOffset() const = 0;
    virtual void setRidingWithOffset(const Vec3& v) = 0;
    virtual Vec3 getRidingWithOffset() const = 0;
    virtual void setVehicleCameraShake(int trigger) = 0;
    // The object-side getter of this name answers -1 unless overridden, so a value set here
    // reaches its callers only through an override.
    virtual int getVehicleCameraShake() const = 0;
    virtual void setRidingWithDistMod(float v) = 0;
    virtual float getRidingWithDistMod() const = 0;
    // Kept only while the template tracks objects for parent cameras.
    virtual void setParentCameraToTrackObject(IObject* object) = 0;
    // May differ from the pointer last passed to the setter, since that is kept only under the
    // condition above.
    virtual IObject* getParentCameraToTrackObject() const = 0;
    // The cameras read it: the cockpit levels of detail belong to the whole tree.
    virtual bool getShowPCOCockpit() const = 0;
};

} // namespace vorn::mox2::world
