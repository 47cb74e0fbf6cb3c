#pragma once
// What cluster projectiles and flames ask of the weapon that fired them:
// its cluster bookkeeping, its child shots and its flame projectiles. The
// fire arms implement it; a projectile or flame without a weapon skips
// every step that needs one.

#include "core/math/Mat4.h"
#include "core/math/Random.h"
#include "core/math/Vec.h"

namespace vorn::mox2::world {

class IObject;

class IProjectileWeapon {
public:
    // Generations of the weapon's first cluster shot.
    virtual float getStartingGeneration() const = 0;
    // Whether a first-generation projectile of the current shot has hit.
    virtual bool getHasFirstCollision() const = 0;
    virtual void setHasFirstCollision(bool on) = 0;
    // The recorded first collision point, when one is recorded.
    virtual bool getHasFirstCollisionPoint() const = 0;
    virtual const Vec3& getFirstCollisionPoint() const = 0;
    virtual void setFirstCollisionPoint(const Vec3& point) = 0;
    // The weapon's position and aiming direction in the world.
    virtual Vec3 getWeaponPosition() const = 0;
    virtual Vec3 getAimingVector() const = 0;
    virtual bool hasNetworkedProjectiles() const = 0;
    // One child of the weapon's cluster projectile template.
    virtual void fireClusterShot(const Mat4& transformation, const Vec3& velocity, float generation,
                                 float effectRadius, bool first, bool mirror, bool randZOff, bool randYOff) = 0;
    // One of the weapon's prepared flame projectiles placed at point, or null.
    virtual IObject* createFlameProjectile(const Vec3& point, float radius) = 0;

protected:
    ~IProjectileWeapon() = default;
};

} // namespace vorn::mox2::world
