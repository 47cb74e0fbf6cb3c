/*
 * Keeps the per-object state of a projectile whose settings live in a shared
 * ClusterProjectileTemplate, read through clusterTemplate(). The firing weapon hands itself, a
 * random generator, a generation and spawn data in through plain setters, and pointers held this
 * way are null until set. The overrides in the client section expose visibility, effect index and
 * state command from the same fields that the rest of the class uses, so a change to one of those
 * fields also changes what clients see.
 */
#pragma once
// A projectile that splits into child generations, trails a burning effect
// along its path and starts fires where it lands.

#include <deque>
#include <vector>

#include "core/math/Random.h"
#include "game/objects/weapons/ClusterProjectileTemplate.h"
#include "game/objects/weapons/Projectile.h"
#include "game/objects/weapons/ProjectileWeapon.h"

namespace vorn::mox2::world {

// Whether the damage modifier of a material pair carries the marker that
// selects the alternative fire duration.
bool hasFireMarker(float modifier);

class ClusterProjectile : public Projectile {
public:
    explicit ClusterProjectile(const ClusterProjectileTemplate* t);
    ~ClusterProjectile() override;

    void init() override;
    void handleUpdate(float dt, unsigned int frameFlags) override;
    void resetProjectile() override;

    virtual void fire_cluster();
    virtual void play_ce_effect(float dt);
    virtual void clearCEPast();
    virtual void clearCEDamage();

    void addToCEPastPos(const Vec3& position);
    void addToCEDamagePos(const Vec3& position);

    bool IsHardCollision(const Vec3& normal, const Vec3& speed) const;
    bool IsOffLimits() const;
    bool IsOverClusterDistance() const;
    int getEffectIndexBasedOnDist(const Vec3& position) const;
    void playFirstEffect();

    void applyForceDependentOnAltitude();
    void applyConstantXZAcceleration();
    void resetPosToFireStart();
    // Does nothing and ignores its argument; the projectile keeps the template it was built with.
    void changeTemplate(int) {}

    // IProjectileFace: what clients read of a cluster projectile.
    bool getFlameGround() const override { return clusterTemplate()->getFlameGround(); }
    // Holds for each object of this class and does not look at m_isCluster, so the two must not be
    // taken for each other.
    bool isClusterProjectile() const override { return true; }
    bool getVisibility() const override { return m_firstShown; }
    int getPendingEffectIndex() const override { return m_effectIndex; }
    void setPendingEffectIndex(int index) override { m_effectIndex = index; }
    // The index is packed into one byte with 0xFF standing for none: -1 & 0xFF gives 255, and the
    // setter turns 255 back into -1. Indices 0 to 254 survive the round trip, while 256 would come
    // back as 0.
    std::uint8_t getPendingStateCommand() const override { return static_cast<std::uint8_t>(m_ceIndex & 0xFF); }
    void setPendingStateCommand(std::uint8_t command) override { m_ceIndex = command == 0xFF ? -1 : command; }
    void playEffectOnClient(int index) override;
    void playGroundEffectOnClient(Vec3& position, int material) override;
    void setVisibilityOnClient(bool visible) override;

    // Set by the firing weapon.
    void setWeapon(IProjectileWeapon* weapon) { m_weapon = weapon; }
    // Null when no weapon was set or when the weapon has gone: the FireArms destructor clears this
    // link on the pooled projectiles that still point to it.
    IProjectileWeapon* getWeapon() const { return m_weapon; }
    void setGenerator(Random* generator) { m_generator = generator; }
    void setGeneration(float generation) { m_generation = generation; }
    float getGeneration() const { return m_generation; }
    void setCEIndex(int index) { m_ceIndex = index; }
    int getCEIndex() const { return m_ceIndex; }
    int getEffectIndex() const { return m_effectIndex; }
    void setEffectRadius(float radius) { m_effectRadius = radius; }
    float getEffectRadius() const { return m_effectRadius; }
    void setSpawnPosition(const Vec3& p) { m_spawnPosition = p; }
    const Vec3& getSpawnPosition() const { return m_spawnPosition; }
    void setSpawnDelay(float delay) { m_spawnDelay = delay; }
    float getSpawnDelay() const { return m_spawnDelay; }
    const Vec3& getSavedVelocity() const { return m_savedVelocity; }
    bool getFirstShown() const { return m_firstShown; }
    bool getHasTrail() const { return m_hasTrail; }
    float getEffectTimer() const { return m_effectTimer; }
    const std::deque<Vec3>& getPastPositions() const { return m_pastPositions; }
    const std::deque<Vec3>& getDamagePositions() const { return m_damagePositions; }

    // The cast is unchecked. It holds because the constructor accepts only a
    // ClusterProjectileTemplate, so m_template must never be pointed at another kind.
    const ClusterProjectileTemplate* clusterTemplate() const
    {
        return static_cast<const ClusterProjectileTemplate*>(m_template);
    }

protected:
    bool clusterCollision(IObject* other, const Vec3& speed, const Vec3& normal, int material, int otherMaterial,
                          bool& result) override;
    void collisionEndsProjectile() override;
    void activateCluster() override;

private:
    void splitAndEnd();
    bool isFirstGeneration() const;
    void playScaleEffect(int index, const Vec3& position, float radius);
    void trailDamage(float dt, float radius);

    int m_ceIndex = -1;
    int m_effectIndex = -1;
    bool m_firstShown = false;
    float m_effectTimer = 0.0f;
    float m_effectRadius = 0.0f;
    float m_spawnDelay = 0.0f;
    Random* m_generator = nullptr;
    float m_generation = 0.0f;
    Vec3 m_savedVelocity;
    Vec3 m_spawnPosition;
    bool m_isCluster = false;
    bool m_hasTrail = false;
    // A reference, so it is bound in the constructor and cannot be moved to another list later.
    // The vector it names has to outlive the projectile, and entries added to that vector
    // afterwards show up here.
    const std::vector<ClusterProjectileTemplate::ScaleEffect>& m_scaleEffects;
    IProjectileWeapon* m_weapon = nullptr;
    std::deque<Vec3> m_pastPositions;
    std::deque<Vec3> m_damagePositions;
};

} // namespace vorn::mox2::world
