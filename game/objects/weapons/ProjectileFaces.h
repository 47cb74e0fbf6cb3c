#pragma once
// What the game server's projectile hits read from a projectile and its
// template, found beside their IObject / IObjectTemplate by a cast.

#include "core/math/Vec.h"

namespace vorn::qz {

// A projectile's values, beside its IObject.
class IProjectileHit {
public:
    virtual int getOwnerPlayerId() = 0;
    virtual int getTeam() = 0;
    virtual int getWeaponTemplateId() = 0;
    virtual mox2::Vec3 getStartPosition() = 0;
    virtual float getDamage(int material, const mox2::Vec3& position) = 0;
    virtual bool canTK() = 0;
    virtual float getForceOnExplosion() = 0;

protected:
    ~IProjectileHit() = default;
};

// A projectile template's settings, beside its IObjectTemplate.
class IProjectileTemplateRules {
public:
    virtual int getDamageType() const = 0;
    virtual float getRadius() const = 0;
    virtual bool getHasCollisionEffect() const = 0;
    virtual int getMaterial2() const = 0;
    virtual float getYModOnExplosion() const = 0;

protected:
    ~IProjectileTemplateRules() = default;
};

// A soldier told of a projectile that hit it (the shooter's team), beside
// its IObject.
class IProjectileHitReceiver {
public:
    virtual void projectileHit(int shooterTeam) = 0;

protected:
    ~IProjectileHitReceiver() = default;
};

} // namespace vorn::qz
