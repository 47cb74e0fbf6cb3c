#pragma once
// What the projectile networkable reads and drives of a projectile and of a
// cluster projectile. The projectile classes implement it beside IObject;
// an object without it gets an inert networkable.

#include <cstdint>

#include "core/math/Mat4.h"
#include "core/math/Vec.h"

namespace vorn::mox2::world {

class IObject;

class IProjectileFace {
public:
    // Life-cycle flags.
    virtual bool isInactive() const = 0;
    virtual bool isDetonated() const = 0;
    virtual bool isStuck() const = 0;
    virtual void setStuck(bool stuck) = 0;
    // Bumped each time the projectile is fired; sent modulo 16.
    virtual int getActivationCounter() const = 0;

    virtual Vec3 getLaunchPosition() const = 0;
    virtual void setLaunchPosition(const Vec3& position) = 0;
    virtual Vec3 getGroundEffectPosition() const = 0;
    virtual int getGroundEffectMaterial() const = 0;
    // The firing player's id.
    virtual int getShooterId() const = 0;
    virtual void setShooterId(int id) = 0;
    virtual int getTeam() const = 0;
    virtual void setTeam(int team) = 0;

    // The network id of the object it sticks to, and its transformation
    // relative to that object.
    virtual int getStuckToObjectId() const = 0;
    virtual void setStuckToObjectId(int id) = 0;
    virtual Mat4 getStickTransformation() const = 0;
    virtual void setStickTransformation(const Mat4& transformation) = 0;

    virtual void activate() = 0;
    virtual int detonate() = 0;
    virtual void resetProjectile() = 0;
    virtual void stickToObject(IObject* target, Mat4& transformation, bool keep) = 0;

    // The template's "damageType", "isSticky" and, for a cluster
    // projectile, "flameGround".
    virtual int getDamageType() const = 0;
    virtual bool getIsSticky() const = 0;
    virtual bool getFlameGround() const = 0;

    // A cluster projectile answers true and the rest of this face.
    virtual bool isClusterProjectile() const = 0;
    // Whether it is shown on clients.
    virtual bool getVisibility() const { return false; }
    // The commands waiting for the next snapshot: -1 and 255 for none.
    virtual int getPendingEffectIndex() const { return -1; }
    virtual void setPendingEffectIndex(int index) { (void)index; }
    virtual std::uint8_t getPendingStateCommand() const { return 0xFF; }
    virtual void setPendingStateCommand(std::uint8_t command) { (void)command; }
    virtual void playEffectOnClient(int index) { (void)index; }
    virtual void playGroundEffectOnClient(Vec3& position, int material) { (void)position, (void)material; }
    virtual void setVisibilityOnClient(bool visible) { (void)visible; }

protected:
    ~IProjectileFace() = default;
};

} // namespace vorn::mox2::world
