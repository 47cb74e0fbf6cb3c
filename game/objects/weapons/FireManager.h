#pragma once
// The burning points that cluster projectiles leave: they hurt what lies in
// them once a second and spread onto moving vehicles when their weapon made
// them sticky. One global instance, ticked by the game server every frame.

#include <memory>
#include <vector>

#include "core/math/Vec.h"

namespace vorn::mox2::world {

class IObject;
class IProjectileWeapon;

class FireManager {
public:
    struct Flame {
        Vec3 position;
        float radius = 0.0f;
        float remainingTime = 0.0f;
        int team = 0;
        int owner = -1;
        float frameDamage = 0.0f;
        int firingTemplateId = 0;
        int material = -1;
        // Only for sticky flames; cleared when the weapon goes.
        IProjectileWeapon* weapon = nullptr;
    };

    static constexpr float kMergeRadius = 0.3f;
    static constexpr double kDamageInterval = 1.0;

    void addToFireManager(const Vec3& position, float radius, float duration, int team, int owner, float frameDamage,
                          int templateId, int material, IProjectileWeapon* weapon);
    void startFire(IObject* object, IProjectileWeapon* weapon, float radius, const Vec3& position);
    void tick(float dt);
    // The weapon is going: its flames burn on without it.
    void forgetWeapon(const IProjectileWeapon* weapon);
    // Puts out every flame (level end, tests).
    void clear();

    const std::vector<std::unique_ptr<Flame>>& getFlames() const { return m_flames; }
    double getDamageTimer() const { return m_damageTimer; }

private:
    double m_damageTimer = kDamageInterval;
    std::vector<std::unique_ptr<Flame>> m_flames;
    Flame* m_lastFlame = nullptr;
    float m_mergeRadius = kMergeRadius;
};

extern FireManager fireManager;

// The material an object is made of, -1 when it has none.
int materialOf(IObject* object);
// Whether the object's template is a cluster projectile template; flames and
// trails never burn their own kind.
bool isClusterProjectileObject(const IObject* object);

// Fading spheres that show where a cluster trail left its effects.
class ClusterProjectileDebugManager {
public:
    struct Debug_Sphere {
        Vec3 position;
        float radius = 0.0f;
        float fullTime = 0.0f;
        float remainingTime = 0.0f;
    };

    void addSphere(const Vec3& position, float radius, float time);
    void tick(float dt);
    void clear() { m_spheres.clear(); }
    const std::vector<Debug_Sphere>& getSpheres() const { return m_spheres; }

private:
    std::vector<Debug_Sphere> m_spheres;
};

extern ClusterProjectileDebugManager clustProjDebugMan;

} // namespace vorn::mox2::world
