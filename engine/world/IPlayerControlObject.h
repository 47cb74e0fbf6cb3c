#pragma once
// An object a player controls from a seat: vehicles, weapon stations,
// soldiers and the free camera.

#include <list>
#include <map>
#include <vector>

#include "core/IBase.h"
#include "core/Vec.h"

namespace vorn::mox2::world {

class IObject;
class IPlayer;
class ICameraObject;
class IPlayerControlObject;

inline constexpr unsigned int IID_IPlayerControlObject = 50373;

using CameraList = std::list<ICameraObject*>;
using PcoMap = std::map<int, IPlayerControlObject*>;
using WeaponVector = std::vector<IObject*>;

class IPlayerControlObject : public IBase {
public:
    virtual IPlayer* getOccupingPlayer() const = 0;
    // The object seated in it (for example the soldier), or null.
    virtual IObject* getOccupingObject() { return nullptr; }
    virtual bool isOccupied() = 0;
    virtual int getLastOccupidePlayer() = 0;
    virtual float getLastOccupideTime() = 0;
    virtual void enter(IPlayer* player, bool force) = 0;
    virtual void exit(bool force) = 0;
    virtual bool exitPlayer() = 0;
    virtual int getPcoId() const = 0;
    virtual void setPcoId(int id) = 0;
    virtual CameraList& getCameras() = 0;
    virtual void nextCamera() = 0;
    virtual ICameraObject* getActiveCamera() = 0;
    virtual PcoMap& getPcos() = 0;
    virtual std::vector<int>& getPcoPosId() = 0;
    virtual IPlayerControlObject* getPreferredPco() = 0;
    virtual void clearWeapons() = 0;
    virtual void addWeapon(IObject* weapon) = 0;
    virtual int getNWeapons() = 0;
    virtual WeaponVector& getWeapons() = 0;
    virtual IObject* getWeapon(int index) = 0;
    virtual void addPlayerInputObject(IObject* object) = 0;
    virtual void removePlayerInputObject(IObject* object) = 0;
    virtual int getSubPos() = 0;
    virtual int getSonarPos() = 0;
    virtual int getArtPos() = 0;
    virtual void setParentCameraToTrackObject(IObject* object) = 0;
    // The object that track-object cameras follow, or null.
    virtual IObject* getParentCameraToTrackObject() const = 0;
    virtual void setTeam(int team) = 0;
    virtual void clearTeam(bool all) = 0;
    virtual int getTeam() = 0;
    virtual void setTimeToLiveUnused(float seconds) = 0;
    virtual void setObjectSpawnerId(int id) = 0;
    virtual unsigned int getObjectSpawnerId() = 0;
    virtual void setObjectSpawnerHolding(bool holding) = 0;
    virtual bool getObjectSpawnerHolding() = 0;
    virtual Vec3 getNameTagOffset() = 0;
    virtual Vec3 getRidingWithOffset() = 0;
    virtual float getRidingWithDistMod() = 0;
    virtual IBase* getSeat() = 0;
    virtual IBase* getWinch() = 0;
    virtual IBase* getMusicPlayer() = 0;
    virtual IBase* getHook() = 0;
    // Camera-shake trigger of the vehicle's inside cameras; -1 for none.
    virtual int getVehicleCameraShake() { return -1; }
};

// What the cameras read of a player-control object's template: whether
// the cockpit levels of detail belong to the whole object tree.
class IPlayerControlObjectTemplate {
public:
    virtual bool getShowPCOCockpit() const = 0;

protected:
    ~IPlayerControlObjectTemplate() = default;
};

} // namespace vorn::mox2::world
