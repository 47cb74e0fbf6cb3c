#pragma once
// The player's preferences a soldier takes over. An object is a soldier when
// its template's class id is CID_QZSoldierTemplate; the soldier implements
// this face beside IObject.

#include "core/math/Vec.h"
#include "game/objects/soldier/SoldierStates.h"
#include "io/input/PlayerInput.h"

namespace vorn::mox2::world {

class ISoldierSettings {
public:
    virtual void setAutoReload(bool on) = 0;
    // What the soldier's weapons read: the player's auto-reload choice, the
    // pose (a SoldierPose) and the latest input.
    virtual bool getAutoReload() const = 0;
    virtual int getPose() const = 0;
    virtual const io::PlayerInput& getPlayerInput() const = 0;
    // A third-person soldier zooms without changing the view.
    virtual bool isFirstPerson() const = 0;
    // A shot of the active weapon starts its recoil.
    virtual void calcRecoil() = 0;
    // The zoom of the active weapon: what the first-person field-of-view
    // modifier and camera offset ease toward.
    virtual void setZoomTargets(float fovModifier, const Vec3& cameraOffset) = 0;

protected:
    ~ISoldierSettings() = default;
};

} // namespace vorn::mox2::world
