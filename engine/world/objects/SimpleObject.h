#pragma once
// The world object with a body: geometry, a physics node and a collision
// response, optionally armour, a decal emitter and an AI part. Nearly every
// concrete object of the game derives from it. Its template holds the
// physics, armour, death and portal settings that level scripts give a kind
// of object and attaches the components when an object is built. A dead
// object counts down, fades and is removed (or repaired) by the game.

#include <cstdint>
#include <list>
#include <ostream>
#include <string>
#include <vector>

#include "engine/world/objects/Object.h"
#include "engine/world/objects/ObjectServices.h"
#include "engine/world/templates/ObjectTemplate.h"
#include "engine/world/physics/PhysicsIds.h"

namespace vorn::mox2::world {

inline constexpr std::uint32_t PGFStaticFriction = 128;

// Script text of a grip value ("c_PGF..."); unknown values read as contact grip.
std::ostream& operator<<(std::ostream& out, PhysicsGripFlags flags);

// A hit-point count from a script's float: rounded up, negative values and
// NaN give 0, values beyond the 32-bit range the largest count.
std::uint32_t hitPointsFromFloat(float value);

// The sound part of a template; the server has no sound settings.
class SimpleSoundTemplate {
public:
    virtual ~SimpleSoundTemplate() = default;
    // False when already pre-cached.
    virtual bool preCache() const;

private:
    mutable bool m_preCached = false;
};

class SimpleObjectTemplate : public ObjectTemplate, public SimpleSoundTemplate {
public:
    // One entry of "armorEffects".
    struct ArmorEffect {
        std::string name = "noName";
        Vec3 position;
        int hp = 0;
    };

    SimpleObjectTemplate() = default;
    ~SimpleObjectTemplate() override;
    SimpleObjectTemplate(const SimpleObjectTemplate&) = delete;
    SimpleObjectTemplate& operator=(const SimpleObjectTemplate&) = delete;

    IBase* queryInterface(unsigned int iid) const override;
    std::uint32_t getClassID() const override { return CID_SimpleObjectTemplate; }
    void* queryImplementation(unsigned int classId) override;
    IObject* createObject() const override;
    bool preCache() const override;

    virtual void setGeometry(const std::string& name) { m_geometry = name; }
    virtual void setPhysicsComponent(IObject*) const {}
    virtual void removePhysicsComponent(IObject*) const {}
    virtual void setPhysicsNodeComponent(IObject* object) const;
    virtual void removePhysicsNodeComponent(IObject* object) const;
    virtual void setResponsePhysicsComponent(IObject* object) const;
    virtual void removeResponsePhysicsComponent(IObject* object) const;
    virtual void setArmorComponent(IObject* object);
    // Nothing in the system removes an armour on its own.
    virtual void removeArmorComponent(IObject*) {}

    void addArmorEffect(int hp, const std::string& name, const Vec3& position);
    void addEffect(const std::string& name, const Vec3& position, int hp);
    // The records belong to the template; the reflection tree adds and
    // edits them in place.
    const std::vector<ArmorEffect*>& getArmorEffects() const { return m_armorEffects; }
    std::vector<ArmorEffect*>& armorEffects() { return m_armorEffects; }
    const DamageEffectMap& getDamageEffects() const { return m_damageEffects; }

    const std::string& getGeometry() const { return m_geometry; }
    void setAITemplate(const std::string& name) { m_aiTemplate = name; }
    const std::string& getAITemplate() const { return m_aiTemplate; }
    void setDrag(float v) { m_drag = v; }
    float getDrag() const { return m_drag; }
    void setDragOffset(const Vec3& v) { m_dragOffset = v; }
    const Vec3& getDragOffset() const { return m_dragOffset; }
    void setMass(float v) { m_mass = v; }
    float getMass() const { return m_mass; }
    void setInertiaModifier(const Vec3& v) { m_inertiaModifier = v; }
    const Vec3& getInertiaModifier() const { return m_inertiaModifier; }
    void setHasMobilePhysics(bool v) { setPhysicsBit(kMobile, v); }
    bool getHasMobilePhysics() const { return m_physicsBits & kMobile; }
    void setHasCollisionPhysics(bool v) { setPhysicsBit(kCollision, v); }
    bool getHasCollisionPhysics() const { return m_physicsBits & kCollision; }
    void setHasPointPhysics(bool v) { setPhysicsBit(kPoint, v); }
    bool getHasPointPhysics() const { return m_physicsBits & kPoint; }
    void setHasDynamicShadow(bool v) { setPhysicsBit(kShadow, v); }
    bool getHasDynamicShadow() const { return m_physicsBits & kShadow; }
    void setHasDecalEmitter(bool v) { setPhysicsBit(kDecal, v); }
    bool getHasDecalEmitter() const { return m_physicsBits & kDecal; }
    void setGrip(std::uint8_t v) { m_grip = v; }
    std::uint8_t getGrip() const { return m_grip; }
    void setPhysicsFrequency(int v) { m_physicsFrequency = v; }
    int getPhysicsFrequency() const { return m_physicsFrequency; }
    void setCollisionGroup(std::uint32_t v) { m_collisionGroup = v; }
    std::uint32_t getCollisionGroup() const { return m_collisionGroup; }
    void setHasArmor(bool v) { m_hasArmor = v; }
    bool getHasArmor() const { return m_hasArmor; }
    void setHitPoints(float v) { m_hitPoints = hitPointsFromFloat(v); }
    float getHitPoints() const { return static_cast<float>(m_hitPoints); }
    void setMaxHitPoints(float v) { m_maxHitPoints = hitPointsFromFloat(v); }
    float getMaxHitPoints() const { return static_cast<float>(m_maxHitPoints); }
    void setMaterial(int v) { m_material = v; }
    int getMaterial() const { return m_material; }
    void setDamageMod(float v) { m_armor.damageMod = v; }
    float getDamageMod() const { return m_armor.damageMod; }
    void setAngleMod(float v) { m_armor.angleMod = v; }
    float getAngleMod() const { return m_armor.angleMod; }
    void setSpeedMod(float v) { m_armor.speedMod = v; }
    float getSpeedMod() const { return m_armor.speedMod; }
    void setStaticOnGround(bool v) { m_staticOnGround = v; }
    bool getStaticOnGround() const { return m_staticOnGround; }
    void setDamageFromWater(bool v) { m_armor.damageFromWater = v; }
    bool getDamageFromWater() const { return m_armor.damageFromWater; }
    void setWaterDamageDelay(float v) { m_armor.waterDamageDelay = v; }
    float getWaterDamageDelay() const { return m_armor.waterDamageDelay; }
    void setTimeToLiveAfterDeath(float v) { m_timeToLiveAfterDeath = v; }
    float getTimeToLiveAfterDeath() const { return m_timeToLiveAfterDeath; }
    void setFadeAtTimeToLiveAfterDeath(bool v) { m_fadeAtTimeToLiveAfterDeath = v; }
    bool getFadeAtTimeToLiveAfterDeath() const { return m_fadeAtTimeToLiveAfterDeath; }
    void setTimeToStartFadeAfterDeath(float v)
    {
        m_timeToStartFadeAfterDeath = v;
        m_fadeAtTimeToLiveAfterDeath = true;
    }
    float getTimeToStartFadeAfterDeath() const { return m_timeToStartFadeAfterDeath; }
    void setResetWhenRemoved(bool v)
    {
        m_resetWhenRemoved = v;
        if (v)
            m_armor.canBeRepairedAndDestroyed = true;
    }
    bool getResetWhenRemoved() const { return m_resetWhenRemoved; }
    void setCriticalDamage(float v) { m_armor.criticalDamage = v; }
    float getCriticalDamage() const { return m_armor.criticalDamage; }
    // Restores the death defaults; the speed itself is not kept.
    void setSinkInToLandAfterDeathSpeed(float);
    float getSinkInToLandAfterDeathSpeed() const;
    void setExplosionRadius(float v) { m_armor.explosionRadius = v; }
    float getExplosionRadius() const { return m_armor.explosionRadius; }
    void setExplosionDamage(float v) { m_armor.explosionDamage = v; }
    float getExplosionDamage() const { return m_armor.explosionDamage; }
    void setExplosionMaterial(int v) { m_armor.explosionMaterial = v; }
    int getExplosionMaterial() const { return m_armor.explosionMaterial; }
    void setExplosionForce(float v) { m_armor.explosionForce = v; }
    float getExplosionForce() const { return m_armor.explosionForce; }
    void setExplosionForceMod(float v) { m_armor.explosionForceMod = v; }
    float getExplosionForceMod() const { return m_armor.explosionForceMod; }
    void setExplosionForceMax(float v) { m_armor.explosionForceMax = v; }
    float getExplosionForceMax() const { return m_armor.explosionForceMax; }
    void setHpLostWhileCriticalDamage(float v) { m_armor.hpLostWhileCriticalDamage = v; }
    float getHpLostWhileCriticalDamage() const { return m_armor.hpLostWhileCriticalDamage; }
    void setHpLostWhileUpSideDown(float v) { m_armor.hpLostWhileUpSideDown = v; }
    float getHpLostWhileUpSideDown() const { return m_armor.hpLostWhileUpSideDown; }
    void setHpLostWhileDamageFromWater(float v) { m_armor.hpLostWhileDamageFromWater = v; }
    float getHpLostWhileDamageFromWater() const { return m_armor.hpLostWhileDamageFromWater; }
    void setNoCollisionAsDestroyed(bool v) { m_noCollisionAsDestroyed = v; }
    bool getNoCollisionAsDestroyed() const { return m_noCollisionAsDestroyed; }
    void setDestroyed(bool v) { m_destroyed = v; }
    bool getDestroyed() const { return m_destroyed; }
    void setCanBeRepairedAndDestroyed(bool v) { m_armor.canBeRepairedAndDestroyed = v; }
    bool getCanBeRepairedAndDestroyed() const { return m_armor.canBeRepairedAndDestroyed; }
    void setStayAsDestroyed(bool v) { m_stayAsDestroyed = v; }
    bool getStayAsDestroyed() const { return m_stayAsDestroyed; }
    void setIsPortalPassing(bool v) { m_isPortalPassing = v; }
    bool getIsPortalPassing() const { return m_isPortalPassing; }
    void setPortalPassingPosition(const Vec3& v) { m_portalPassingPosition = v; }
    const Vec3& getPortalPassingPosition() const { return m_portalPassingPosition; }
    void setHpLostWhileDamageFromDeepWater(float v) { m_armor.hpLostWhileDamageFromDeepWater = v; }
    float getHpLostWhileDamageFromDeepWater() const { return m_armor.hpLostWhileDamageFromDeepWater; }
    void setDamageFromDeepWater(bool v) { m_armor.damageFromDeepWater = v; }
    bool getDamageFromDeepWater() const { return m_armor.damageFromDeepWater; }
    void setDeepWaterLevel(float v) { m_armor.deepWaterLevel = v; }
    float getDeepWaterLevel() const { return m_armor.deepWaterLevel; }
    void setDeepWaterDamageDelay(float v) { m_armor.deepWaterDamageDelay = v; }
    float getDeepWaterDamageDelay() const { return m_armor.deepWaterDamageDelay; }

private:
    friend class WorldObjTemplBaseWrappers;
    enum : std::uint8_t { kMobile = 0x1, kCollision = 0x2, kPoint = 0x4, kShadow = 0x8, kDecal = 0x10 };
    void setPhysicsBit(std::uint8_t bit, bool on) { m_physicsBits = on ? (m_physicsBits | bit) : (m_physicsBits & ~bit); }

    std::string m_geometry;
    std::string m_aiTemplate;
    float m_drag = 0.0f;
    Vec3 m_dragOffset;
    float m_mass = 1.0f;
    Vec3 m_inertiaModifier{1.0f, 1.0f, 1.0f};
    std::uint8_t m_physicsBits = 0;
    std::uint8_t m_grip = PGFContactGrip;
    int m_physicsFrequency = 0;
    std::uint32_t m_collisionGroup = 0;
    bool m_hasArmor = false;
    std::uint32_t m_hitPoints = 10;
    std::uint32_t m_maxHitPoints = 10;
    int m_material = -1;
    bool m_staticOnGround = false;
    std::vector<ArmorEffect*> m_armorEffects;
    float m_timeToLiveAfterDeath = 10.0f;
    bool m_fadeAtTimeToLiveAfterDeath = true;
    float m_timeToStartFadeAfterDeath = 8.0f;
    bool m_resetWhenRemoved = false;
    // Per simulation frame; nothing sets it.
    float m_sinkInToLandAfterDeathSpeed = 0.0f;
    bool m_noCollisionAsDestroyed = false;
    bool m_destroyed = false;
    bool m_stayAsDestroyed = false;
    bool m_isPortalPassing = false;
    Vec3 m_portalPassingPosition;
    ArmorSettings m_armor;
    DamageEffectMap m_damageEffects;
    bool m_armorEffectsPending = true;
};

// Depth-first search from first through its later siblings and their
// children for the first enabled object of template class wanted; an object
// of class stop hides itself, its children and its later siblings.
IObject* internalFindFirstChildOfCID(IObject* first, std::uint32_t wanted, std::uint32_t stop);

class SimpleObject : public Object {
public:
    explicit SimpleObject(const SimpleObjectTemplate* t);
    ~SimpleObject() override;

    void init() override;
    void handleUpdate(float dt, unsigned int frameFlags) override;
    bool handleCollision(IObject* other, const Vec3& v1, const Vec3& v2, const Vec3& v3, int material,
                         int otherMaterial) override;
    void handleMessage(TemplateMessage message, IPlayer* player) override;
    void initNetworkableComp() override;

    // Damage above 0 goes to the armour, anything else heals.
    virtual void handleDamage(float amount);
    virtual void unregisterPortals();

    bool isNotMovingOnGround();
    // The armour of this object or of its nearest ancestor that has one.
    IArmor* findArmor();
    IArmor* ownArmor() { return static_cast<IArmor*>(queryComponent(IID_IArmor, IID_IArmor)); }
    const SimpleObjectTemplate* simpleTemplate() const { return static_cast<const SimpleObjectTemplate*>(m_template); }

    bool m_unusedFlag = true;
    int m_material;
    bool m_hasDecalEmitter = false;
    bool m_destroyedState;
    bool m_criticalState;
    bool m_unusedFlag2 = false;
    float m_unusedFloat = 5.0f;
    float m_unusedFloat2 = -1.0f;
    float m_timeLeftAfterDeath;
    bool m_deathSeen = false;
    float m_opacity = 1.0f;
    // Set by derived classes (a spawner's team), carried by the networkable.
    std::uint8_t m_replicatedByte = 0;

private:
    void fade();
};

} // namespace vorn::mox2::world
