#pragma once
// A pooled projectile: activated by its weapon, it flies on point physics,
// may home on heat or carry a proximity fuse, sticks, detonates, deals its
// explosion damage after a delay and is reset for reuse.

#include <cstdint>

#include "core/math/Mat4.h"
#include "core/math/Vec.h"
#include "engine/world/objects/Bundle.h"
#include "engine/world/faces/IProjectileShooter.h"
#include "engine/world/physics/PhysicsPool.h"
#include "game/objects/weapons/ProjectileFaces.h"
#include "game/objects/weapons/ProjectileTemplate.h"
#include "net/networkables/ProjectileFace.h"

namespace vorn::mox2::world {

// Messages a projectile handles beside the shared ones.
inline constexpr TemplateMessage TM_RESET_PROJECTILE = TM_TIME_TO_LIVE_OVER; // 22
inline constexpr auto TM_LIFETIME_OVER = static_cast<TemplateMessage>(23);
inline constexpr auto TM_EXPLOSION_DAMAGE = static_cast<TemplateMessage>(24);
inline constexpr auto TM_RESET_AFTER_DETONATION = static_cast<TemplateMessage>(25);

// Marks the reference height of a proximity fuse as not yet taken.
inline constexpr float kNoReferenceHeight = -99999.0f;

class Projectile : public Bundle, public qz::IProjectileHit, public IProjectileFace {
public:
    explicit Projectile(const ProjectileTemplate* t);
    ~Projectile() override;

    // Every projectile, plain or cluster, lives in blocks of this pool.
    static PhysicsPool mMemoryPool;
    static void initMemory();
    static void* operator new(std::size_t size) { return mMemoryPool.alloc(size); }
    static void operator delete(void* block) { mMemoryPool.free(block); }

    IBase* queryInterface(unsigned int iid) const override;

    void init() override;
    void destroy() override;
    void setAbsolutePosition(const Vec3& p) override { Object::setAbsolutePosition(p); }
    void setAbsoluteTransformation(const Mat4& m) override { Object::setAbsoluteTransformation(m); }
    void handleVisualUpdate(float dt, float) override;
    void handleUpdate(float dt, unsigned int frameFlags) override;
    bool handleCollision(IObject* other, const Vec3& speed, const Vec3& normal, const Vec3& point, int material,
                         int otherMaterial) override;
    void updateComponents() override;
    void handleMessage(TemplateMessage message, IPlayer* player) override;
    void initNetworkableComp() override;
    void resetProjectile() override;

    void activate() override;
    int detonate() override;
    void stickToObject(IObject* target, Mat4& transformation, bool networked) override;
    void handleExplosionDamage();
    // A fresh lifetime draw minus the world time since activation.
    float getTime() const;

    // IProjectileHit
    int getOwnerPlayerId() override { return m_owner; }
    int getTeam() override { return m_team; }
    int getWeaponTemplateId() override { return m_firingTemplateId; }
    Vec3 getStartPosition() override { return m_startPosition; }
    float getDamage(int material, const Vec3& position) override;
    bool canTK() override;
    float getForceOnExplosion() override { return projectileTemplate()->getForceOnExplosion(); }

    // IProjectileFace
    bool isInactive() const override { return m_dead; }
    bool isDetonated() const override { return m_exploded; }
    bool isStuck() const override { return m_stuck; }
    void setStuck(bool stuck) override { m_stuck = stuck; }
    int getActivationCounter() const override { return m_activationCount; }
    Vec3 getLaunchPosition() const override { return m_startPosition; }
    void setLaunchPosition(const Vec3& position) override { m_startPosition = position; }
    Vec3 getGroundEffectPosition() const override { return m_firePosition; }
    int getGroundEffectMaterial() const override { return m_fireMaterial; }
    int getShooterId() const override { return m_owner; }
    void setShooterId(int id) override { m_owner = id; }
    int getTeam() const override { return m_team; }
    void setTeam(int team) override { m_team = team; }
    int getStuckToObjectId() const override { return m_stuckToNetworkId; }
    void setStuckToObjectId(int id) override { m_stuckToNetworkId = id; }
    Mat4 getStickTransformation() const override { return m_stickTransformation; }
    void setStickTransformation(const Mat4& m) override { m_stickTransformation = m; }
    int getDamageType() const override { return projectileTemplate()->getDamageType(); }
    bool getIsSticky() const override { return projectileTemplate()->getIsSticky(); }
    bool getFlameGround() const override { return false; }
    bool isClusterProjectile() const override { return false; }

    // Set by the firing weapon.
    void setOwner(int playerId) { m_owner = playerId; }
    int getOwner() const { return m_owner; }
    void setStartPosition(const Vec3& p) { m_startPosition = p; }
    void setWeaponPosition(const Vec3& p) { m_weaponPosition = p; }
    const Vec3& getWeaponPosition() const { return m_weaponPosition; }
    void setFiringTemplateId(int id) { m_firingTemplateId = id; }
    int getFiringTemplateId() const { return m_firingTemplateId; }
    void setEffectChildId(int id) { m_effectChildId = id; }
    int getEffectChildId() const { return m_effectChildId; }
    void setFireMaterial(int material) { m_fireMaterial = material; }
    void setFirePosition(const Vec3& p) { m_firePosition = p; }

    bool isActive() const { return m_active; }
    bool isDead() const { return m_dead; }
    float getReferenceHeight() const { return m_referenceHeight; }
    float getArmTimer() const { return m_armTimer; }
    float getLifetime() const { return m_lifetime; }
    float getTracerFactor() const { return m_tracerFactor; }
    const Vec3& getTracerOffset() const { return m_tracerOffset; }
    double getActivationWorldTime() const { return m_activationWorldTime; }

    const ProjectileTemplate* projectileTemplate() const { return static_cast<const ProjectileTemplate*>(m_template); }

protected:
    // Whether this runs on the game server.
    static bool onServer();
    // The collision steps that cluster projectiles add; true goes on with the
    // projectile's own steps, false returns `result`.
    virtual bool clusterCollision(IObject*, const Vec3&, const Vec3&, int, int, bool&) { return true; }
    // A collision that ends the projectile.
    virtual void collisionEndsProjectile() { resetProjectile(); }
    // The activation steps that cluster projectiles add.
    virtual void activateCluster() {}
    void runProximityFuse();
    void seekHeat();
    void leaveProjectileList();
    void detachFromParent();
    void tellAIOfTimeout();

    int m_owner = -1;
    bool m_active = false;
    bool m_dead = false;
    bool m_exploded = false;
    bool m_stuck = false;
    int m_effectChildId = -1;
    float m_referenceHeight = 0.0f;
    float m_activationTime = 0.0f;
    float m_activationWorldTime = 0.0f;
    int m_team = 0;
    Vec3 m_startPosition;
    int m_firingTemplateId = 0;
    int m_activationCount = 0;
    float m_armTimer = 0.0f;
    Vec3 m_weaponPosition;
    float m_tracerFactor = 0.0f;
    Vec3 m_tracerOffset;
    int m_stuckToNetworkId = -1;
    Mat4 m_stickTransformation;
    int m_fireMaterial = -1;
    Vec3 m_firePosition;
    float m_lifetime = 0.0f;
    // Whether sticking took a reference that the parent now holds.
    bool m_parentHoldsReference = false;

private:
    // The world's view of who fired the projectile.
    class Shooter : public IProjectileShooter {
    public:
        explicit Shooter(Projectile& owner) : m_projectile(owner) {}
        int addRef() override { return m_projectile.addRef(); }
        int release() override { return m_projectile.release(); }
        IBase* queryInterface(unsigned int iid) const override;
        IPlayer* getShooter() override;
        IObject* getShooterVehicle() override;

    private:
        Projectile& m_projectile;
    };
    Shooter m_shooter{*this};
};

// The uniform draw in (0, 1] from the shared generator.
float projectileUniform();

} // namespace vorn::mox2::world
