/*
 * Declares a pooled, reference-counted component that keeps an object's hit points together with
 * the settings, timers and flags that govern how they fall. The inline setters only store their
 * value, so changing a threshold or a loss rate does not by itself move the armour to another
 * state. Elapsed time comes in through the dt of update. The object and the effect table are
 * borrowed through raw pointers, so both must stay alive while the armour uses them. The pool has
 * to exist before the first armour is allocated, and init has to supply the object, whose pointer
 * starts out null.
 */
#pragma once
// The armour component: hit points through the intact, critically damaged
// and destroyed states (template messages 19, 20 and 21), damage over time
// in water, in deep water, upside down and while critically damaged, the
// damage effects of the current hit points, the record of the last hit and
// the objects collided with in the last second. Every armour lives in a
// block of the "Armor" pool, which the material system module creates and
// releases.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/classes/RefCounted.h"
#include "engine/world/faces/IObject.h"
#include "engine/world/objects/ObjectServices.h"

namespace vorn::mox2::world {

// The module registers this id, the class name below and Armor::create as one entry, so the three
// have to stay in step.
inline constexpr std::uint32_t CID_Armor = 50341;
inline constexpr const char* CLASSNAME_Armor = "vorn.mox2.world.Armor";

// Being final, the class has no derived types, so each new Armor asks for exactly sizeof(Armor)
// bytes, which suits a pool of equal blocks. A field added here changes that size.
class Armor final : public RefCounted<IArmor> {
public:
    // Over a template's shared effect table.
    explicit Armor(const DamageEffectMap& effects);
    // Over an empty table: shows no effects.
    Armor();
    ~Armor() override;

    // Plain new expressions for this class come here instead of the global allocator, before the
    // constructor runs. Declaring it also hides the global placement forms, so placement new on an
    // Armor does not compile without a matching overload.
    static void* operator new(std::size_t size);
    // Receives the block after the destructor has finished, so no member may be read here. The
    // virtual destructor makes a delete through a base pointer end up here as well.
    static void operator delete(void* block);

    // The class factory: a pooled armour, null with an outer or no pool.
    static IBase* create(unsigned int iid, IBase* outer);
    // Called from the module's init before the armour factory is published; closeMemory is called
    // from close once that factory has been withdrawn. No armour may be used after closeMemory,
    // since its storage belongs to the pool.
    static void initMemory();
    static void closeMemory();

    IBase* queryInterface(unsigned int iid) const override;

    // Keeps the pointer without taking a reference. getObject returns null until this has run.
    void init(IObject* object) override { m_object = object; }
    void setMaxHitPoints(float hp) override;
    float getMaxHitPoints() override { return m_maxHitPoints; }
    void setHitPoints(float hp) override;
    float getHitPoints() override { return m_hitPoints; }
    void damage(float amount) override;
    void heal(float amount) override;
    // Stores the threshold alone: the critical flag is not worked out again here. With 10 hit
    // points, raising the threshold from 0 to 15 leaves isCriticalDamaged unchanged when this
    // returns.
    void setCriticalDamage(float hp) override { m_criticalDamage = hp; }
    float getCriticalDamage() override { return m_criticalDamage; }
    void setMaterial(int material) override { m_material = material; }
    int getMaterial() override { return m_material; }
    void setDamageMod(float mod) override { m_damageMod = mod; }
    float getDamageMod() override { return m_damageMod; }
    void setAngleMod(float mod) override { m_angleMod = mod; }
    float getAngleMod() override { return m_angleMod; }
    void setSpeedMod(float mod) override { m_speedMod = mod; }
    float getSpeedMod() override { return m_speedMod; }
    void setDamageFromWater(bool on) override { m_damageFromWater = on; }
    bool getDamageFromWater() override { return m_damageFromWater; }
    void setWaterDamageDelay(float seconds) override;
    float getWaterDamageDelay() override { return m_waterDamageDelay; }
    void setLastHitMaterialIndex(int material) override;
    int getLastHitMaterialIndex() override { return m_lastHitMaterialIndex; }
    int getLastGroundHitMaterialIndex() override { return m_lastGroundHitMaterialIndex; }
    void setLastHitPlace(Vec3 place) override { m_lastHitPlace = place; }
    // Points at the member itself, not at a copy. A caller that keeps the pointer sees the next
    // setLastHitPlace, can write through it, and must drop it before the armour is released.
    Vec3* getLastHitPlace() override { return &m_lastHitPlace; }
    void setLastHitPlayer(int playerId) override;
    int getLastHitPlayer() override { return m_lastHitPlayer; }
    void setLastHitCanTK(bool canTeamKill) override { m_lastHitCanTK = canTeamKill; }
    bool getLastHitCanTK() override { return m_lastHitCanTK; }
    void setLastHitDamageType(int weapon) override { m_lastHitDamageType = weapon; }
    int getLastHitDamageType() override { return m_lastHitDamageType; }
    IObject* getObject() override { return m_object; }
    int update(float dt) override;
    bool isSendingMessage() override { return m_sendingMessage; }
    void setExplosionRadius(float radius) override { m_explosionRadius = radius; }
    float getExplosionRadius() override { return m_explosionRadius; }
    void setExplosionMaterial(int material) override { m_explosionMaterial = material; }
    int getExplosionMaterial() override { return m_explosionMaterial; }
    void setExplosionForce(float force) override { m_explosionForce = force; }
    float getExplosionForce() override { return m_explosionForce; }
    void setExplosionForceMod(float mod) override { m_explosionForceMod = mod; }
    float getExplosionForceMod() override { return m_explosionForceMod; }
    void setExplosionForceMax(float force) override { m_explosionForceMax = force; }
    float getExplosionForceMax() override { return m_explosionForceMax; }
    void setSinkInToLandAfterDeathSpeed(float speed) override { m_sinkInToLandAfterDeathSpeed = speed; }
    float getSinkInToLandAfterDeathSpeed() override { return m_sinkInToLandAfterDeathSpeed; }
    // Reports a stored flag and does not compare hit points, so the answer is only as recent as
    // the last change to that flag.
    bool isDestroyed() override { return m_destroyed; }
    bool isCriticalDamaged() override { return m_criticalDamaged; }
    void setHpLostWhileCriticalDamage(float hp) override;
    float getHpLostWhileCriticalDamage() override { return m_hpLostWhileCriticalDamage; }
    void setHpLostWhileUpSideDown(float hp) override { m_hpLostWhileUpSideDown = hp; }
    float getHpLostWhileUpSideDown() override { return m_hpLostWhileUpSideDown; }
    void setHpLostWhileDamageFromWater(float hp) override { m_hpLostWhileDamageFromWater = hp; }
    float getHpLostWhileDamageFromWater() override { return m_hpLostWhileDamageFromWater; }
    // Only raises a flag and carries no details of the contact, so calling it twice in a row
    // leaves the same state as calling it once.
    void collision() override { m_collided = true; }
    void setCanBeRepairedAndDestroyed(bool on) override { m_canBeRepairedAndDestroyed = on; }
    bool getCanBeRepairedAndDestroyed() override { return m_canBeRepairedAndDestroyed; }
    bool getCollisionWithWater() override;
    void setLastCollisionHeight(float height) override { m_lastCollisionHeight = height; }
    float getLastCollisionHeight() override { return m_lastCollisionHeight; }
    void setDeepWaterLevel(float depth) override { m_deepWaterLevel = depth; }
    float getDeepWaterLevel() override { return m_deepWaterLevel; }
    void setHpLostWhileDamageFromDeepWater(float hp) override { m_hpLostWhileDamageFromDeepWater = hp; }
    float getHpLostWhileDamageFromDeepWater() override { return m_hpLostWhileDamageFromDeepWater; }
    void setDamageFromDeepWater(bool on) override { m_damageFromDeepWater = on; }
    bool getDamageFromDeepWater() override { return m_damageFromDeepWater; }
    void setDeepWaterDamageDelay(float seconds) override;
    float getDeepWaterDamageDelay() override { return m_deepWaterDamageDelay; }
    void addColObject(IObject* other) override;
    // Hands out the live list by reference, so later additions and clearing show through it; copy
    // it if a fixed picture is needed.
    const ColObjectList& getColObjectList() override { return m_colList; }
    void clearColObjectList() override { m_colList = ColObjectList(); }
    bool isInColList(IObject* other) override;
    // Held as a double, unlike the other times here: a float near 131072 seconds can only step by
    // 1/64 of a second.
    void setExitTime(double seconds) override { m_exitTime = seconds; }
    void setTimeToLiveAfterDeath(float seconds) override { m_timeToLiveAfterDeath = seconds; }
    float getTimeToLiveAfterDeath() override { return m_timeToLiveAfterDeath; }
    void setExplosionDamage(float damage) override { m_explosionDamage = damage; }
    float getExplosionDamage() override { return m_explosionDamage; }
    void setSettings(const ArmorSettings& settings) override;

    // Shows the damage effects of the current hit points.
    void playEffect();
    // The entry for an effect key, or null.
    const DamageEffects* getEffect(int key) const;
    // The state machine, before the new hit points are stored.
    void status(float newHitPoints);

    // The ids of the effect objects now shown.
    const std::vector<std::uint32_t>& getEffectObjectIds() const { return m_effectObjectIds; }
    bool getInWater() const { return m_inWater; }
    bool getInDeepWater() const { return m_inDeepWater; }

private:
    void sendMessage(TemplateMessage message);
    void creditDestruction();
    void useDestroyedLod(bool on);
    // Damage over time, through the game server.
    void damageOverTime(float amount);
    bool nodeSleeping() const;
    bool isSoldier() const;

    // -1 is the value before any hit is recorded, as in the ground material, player and damage
    // type fields below. Code that uses one of them as an index has to test for it first.
    int m_lastHitMaterialIndex = -1;
    int m_lastGroundHitMaterialIndex = -1;
    bool m_inWater = false;
    bool m_waterHit = false;
    int m_lastHitPlayer = -1;
    int m_lastHitDamageType = -1;
    Vec3 m_lastHitPlace;
    float m_lastCollisionHeight = -1.0f;
    float m_lastHitTimer = 0.0f;
    bool m_lastHitCanTK = true;
    IObject* m_object = nullptr;
    // Current and maximum start equal, so an armour nobody configures begins at full strength, 10
    // of 10, with the critical threshold at 0.
    float m_hitPoints = 10.0f;
    float m_maxHitPoints = 10.0f;
    int m_material = 0;
    float m_damageMod = 1.0f;
    float m_angleMod = 0.0f;
    float m_speedMod = 0.05f;
    const DamageEffects* m_currentEffect = nullptr;
    ColObjectList m_colList;
    float m_timeToLiveAfterDeath = -1.0f;
    bool m_damageFromWater = false;
    float m_waterDamageDelay = 0.0f;
    float m_damageTimer = 0.0f;
    float m_waterDamageDelayStart = 0.0f;
    float m_criticalDamage = 0.0f;
    bool m_sendingMessage = false;
    float m_explosionRadius = 0.0f;
    int m_explosionMaterial = 0;
    float m_explosionDamage = 0.0f;
    float m_explosionForce = 0.0f;
    float m_explosionForceMod = 0.0f;
    float m_explosionForceMax = 0.0f;
    bool m_destroyed = false;
    bool m_criticalDamaged = false;
    float m_sinkInToLandAfterDeathSpeed = 0.0f;
    float m_hpLostWhileCriticalDamage = 1.0f;
    float m_hpLostWhileUpSideDown = 1.0f;
    float m_hpLostWhileDamageFromWater = 1.0f;
    bool m_deathEffectPlayed = false;
    bool m_collided = false;
    bool m_canBeRepairedAndDestroyed = false;
    bool m_inDeepWater = false;
    float m_hpLostWhileDamageFromDeepWater = 1.0f;
    bool m_damageFromDeepWater = false;
    float m_deepWaterDamageDelay = 0.0f;
    float m_deepWaterDamageDelayStart = 0.0f;
    float m_deepWaterLevel = 0.0f;
    // Refers to the shared table instead of holding a copy, which keeps each armour small.
    const DamageEffectMap* m_damageEffects;
    // Every id of the entry shown, however many templates it has.
    std::vector<std::uint32_t> m_effectObjectIds;
    double m_exitTime = 0.0;
};

// Makes the pooled armours the object templates attach.
class ArmorFactory final : public IArmorFactory {
public:
    IArmor* createArmor(const DamageEffectMap& effects) override;
};

} // namespace vorn::mox2::world
