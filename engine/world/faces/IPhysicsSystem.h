#pragma once
// The global physics settings every body and vehicle part reads: gravity,
// wind and the height at which the air density reaches zero.

#include <string>

#include "core/classes/IBase.h"
#include "core/math/Vec.h"
#include "engine/world/physics/PhysicsIds.h"

namespace vorn::mox2::world {

class IPhysicsSystem : public IBase {
public:
    virtual void update(float dt) = 0;
    virtual void setGravity(float gravity) = 0;
    virtual float getGravity() = 0;
    virtual void setWind(Vec3 wind) = 0;
    virtual Vec3 getWind() = 0;
    virtual void setAirDensityZeroAtHeight(float height) = 0;
    virtual float getAirDensityZeroAtHeight() = 0;
    virtual std::string listProperties() = 0;
};

// Singleton slot "BasicPhysicsSystem", filled by the class manager.
extern IPhysicsSystem* basicPhysicsSystem;

} // namespace vorn::mox2::world
