#pragma once
// What cameras and the armour use of a soldier: its first-person switch,
// its camera-shake animation, its eye transformation and whether it swims. An object is a soldier when its
// template's class id is CID_QZSoldierTemplate; the soldier implements this
// face beside IObject.

#include "core/math/Mat4.h"
#include "engine/world/physics/PhysicsIds.h"

namespace vorn::mox2::world {

class ISoldier {
public:
    virtual void setFirstPerson(bool firstPerson, bool, bool, bool) = 0;
    // -1 resets the animation state.
    virtual void triggerCameraShake(int trigger, float, float) = 0;
    virtual void updateCameraShake(float dt) = 0;
    // The eye in the soldier's frame.
    virtual const Mat4& getCameraTransformation() const = 0;
    virtual bool isSwimming() = 0;

protected:
    ~ISoldier() = default;
};

} // namespace vorn::mox2::world
