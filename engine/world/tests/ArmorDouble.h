/*
 * Stands in for an armour component in tests by backing the IArmor setters and getters with plain
 * public fields. A test can drive it through the interface or write the fields directly, which is
 * the only way to change states such as destroyed, criticallyDamaged and sending. No field is
 * worked out from another: damage changes hitPoints but does not set destroyed, and time does not
 * pass in update. Colliding objects are the exception to plain storage, being collected in a
 * bounded list.
 */
#pragma once
// An armour double that stores what it is given and answers it back, with
// no rules of its own; tests derive from it and override what they watch.

#include "core/classes/RefCounted.h"
#include "engine/world/objects/ObjectServices.h"

namespace worldtest {

class BasicArmor : public vorn::mox2::RefCounted<vorn::mox2::world::IArmor> {
public:
    using IObject = vorn::mox2::world::IObject;
    using Vec3 = vorn::mox2::Vec3;

    vorn::mox2::IBase* queryInterface(unsigned int iid) const override
    {
        // Answers for its own two interfaces only and adds no reference. The method is const while
        // callers get a mutable interface, hence the cast.
        return iid == vorn::mox2::IID_IBase || iid == vorn::mox2::world::IID_IArmor ? const_cast<BasicArmor*>(this)
                                                                                     : nullptr;
    }
    // Keeps a bare pointer without a reference, so the object has to outlive its use through
    // getObject.
    void init(IObject* o) override { object = o; }
    void setMaxHitPoints(float hp) override { maxHitPoints = hp; }
    float getMaxHitPoints() override { return maxHitPoints; }
    void setHitPoints(float hp) override { hitPoints = hp; }
    float getHitPoints() override { return hitPoints; }
    // No lower limit: 130 damage on the initial 100 leaves -30, and isDestroyed still answers
    // false until a test sets the field.
    void damage(float amount) override { hitPoints -= amount; }
    // Not capped by maxHitPoints: healing 20 at 90 gives 110 with a maximum of 100.
    void heal(float amount) override { hitPoints += amount; }
    void setCriticalDamage(float hp) override { criticalDamage = hp; }
    float getCriticalDamage() override { return criticalDamage; }
    void setMaterial(int m) override { material = m; }
    int getMaterial() override { return material; }
    void setDamageMod(float m) override { damageMod = m; }
    float getDamageMod() override { return damageMod; }
    void setAngleMod(float m) override { angleMod = m; }
    float getAngleMod() override { return angleMod; }
    void setSpeedMod(float m) override { speedMod = m; }
    float getSpeedMod() override { return speedMod; }
    void setDamageFromWater(bool on) override { fromWater = on; }
    bool getDamageFromWater() override { return fromWater; }
    void setWaterDamageDelay(float s) override { waterDelay = s; }
    float getWaterDamageDelay() override { return waterDelay; }
    void setLastHitMaterialIndex(int m) override { lastHitMaterial = m; }
    int getLastHitMaterialIndex() override { return lastHitMaterial; }
    // Shares one field with getLastHitMaterialIndex, so this double cannot tell a ground hit from
    // any other.
    int getLastGroundHitMaterialIndex() override { return lastHitMaterial; }
    void setLastHitPlace(Vec3 place) override { lastHitPlace = place; }
    // Points at the member itself: it is not null even before a first hit, and writing through it
    // changes the stored place.
    Vec3* getLastHitPlace() override { return &lastHitPlace; }
    void setLastHitPlayer(int id) override { lastHitPlayer = id; }
    int getLastHitPlayer() override { return lastHitPlayer; }
    void setLastHitCanTK(bool can) override { lastHitCanTK = can; }
    bool getLastHitCanTK() override { return lastHitCanTK; }
    void setLastHitDamageType(int weapon) override { lastHitDamageType = weapon; }
    int getLastHitDamageType() override { return lastHitDamageType; }
    IObject* getObject() override { return object; }
    // Ignores the elapsed time and returns 1 each time; delays, exit time and time to live are
    // stored but do not run down.
    int update(float) override { return 1; }
    bool isSendingMessage() override { return sending; }
    void setExplosionRadius(float v) override { explosionRadius = v; }
    float getExplosionRadius() override { return explosionRadius; }
    void setExplosionMaterial(int v) override { explosionMaterial = v; }
    int getExplosionMaterial() override { return explosionMaterial; }
    void setExplosionForce(float v) override { explosionForce = v; }
    float getExplosionForce() override { return explosionForce; }
    void setExplosionForceMod(float v) override { forceMod = v; }
    float getExplosionForceMod() override { return forceMod; }
    void setExplosionForceMax(float v) override { forceMax = v; }
    float getExplosionForceMax() override { return forceMax; }
    void setSinkInToLandAfterDeathSpeed(float v) override { sinkSpeed = v; }
    float getSinkInToLandAfterDeathSpeed() override { return sinkSpeed; }
    bool isDestroyed() override { return destroyed; }
    // Destroyed implies critical here: with destroyed set and criticallyDamaged clear the answer
    // is still true. Neither hitPoints nor criticalDamage is consulted.
    bool isCriticalDamaged() override { return criticallyDamaged || destroyed; }
    void setHpLostWhileCriticalDamage(float v) override { hpLostCritical = v; }
    float getHpLostWhileCriticalDamage() override { return hpLostCritical; }
    void setHpLostWhileUpSideDown(float v) override { hpLostUpSideDown = v; }
    float getHpLostWhileUpSideDown() override { return hpLostUpSideDown; }
    void setHpLostWhileDamageFromWater(float v) override { hpLostWater = v; }
    float getHpLostWhileDamageFromWater() override { return hpLostWater; }
    // Only leaves a mark for the test to read; nothing in this class clears it again.
    void collision() override { collided = true; }
    void setCanBeRepairedAndDestroyed(bool on) override { repairable = on; }
    bool getCanBeRepairedAndDestroyed() override { return repairable; }
    // Fixed answer with no field behind it; a test that needs water contact has to override it.
    bool getCollisionWithWater() override { return false; }
    void setLastCollisionHeight(float h) override { lastHeight = h; }
    float getLastCollisionHeight() override { return lastHeight; }
    void setDeepWaterLevel(float v) override { deepWaterLevel = v; }
    float getDeepWaterLevel() override { return deepWaterLevel; }
    void setHpLostWhileDamageFromDeepWater(float v) override { hpLostDeepWater = v; }
    float getHpLostWhileDamageFromDeepWater() override { return hpLostDeepWater; }
    void setDamageFromDeepWater(bool on) override { fromDeepWater = on; }
    bool getDamageFromDeepWater() override { return fromDeepWater; }
    void setDeepWaterDamageDelay(float s) override { deepWaterDelay = s; }
    float getDeepWaterDamageDelay() override { return deepWaterDelay; }
    void addColObject(IObject* other) override
    {
        // The check keeps tail within the slots: once it reaches kSlots, further objects are
        // dropped silently. Duplicates are not filtered, so an object added twice takes two slots.
        if (colList.tail < vorn::mox2::world::ColObjectList::kSlots)
            colList.objects[colList.tail++] = other;
    }
    // Refers to the live list, so a reference kept by the caller also shows later additions and
    // clearing.
    const vorn::mox2::world::ColObjectList& getColObjectList() override { return colList; }
    // Replaces the whole list, so old pointers do not stay behind in the slots as they would if
    // only tail were set back.
    void clearColObjectList() override { colList = {}; }
    bool isInColList(IObject* other) override
    {
        // Entries run from head up to but not including tail: with head 0 and tail 2, slots 0 and
        // 1 are compared. Equal head and tail mean an empty list.
        for (std::uint32_t i = colList.head; i < colList.tail; ++i)
            if (colList.objects[i] == other)
                return true;
        return false;
    }
    // Has no matching getter in this class; tests read the exitTime field.
    void setExitTime(double s) override { exitTime = s; }
    void setTimeToLiveAfterDeath(float s) override { timeToLive = s; }
    float getTimeToLiveAfterDeath() override { return timeToLive; }
    void setExplosionDamage(float v) override { explosionDamage = v; }
    float getExplosionDamage() override { return explosionDamage; }
    // Kept as one block and not spread over the single fields: hitPoints, material and the others
    // keep their values after this call.
    void setSettings(const vorn::mox2::world::ArmorSettings& s) override { settings = s; }

    // Null until init is called.
    IObject* object = nullptr;
    // Starts equal to maxHitPoints, but the two are independent: setMaxHitPoints does not move the
    // current value.
    float hitPoints = 100.0f;
    float maxHitPoints = 100.0f;
    float criticalDamage = 0.0f;
    int material = 0;
    float damageMod = 1.0f;
    float angleMod = 0.0f;
    float speedMod = 1.0f;
    // On from the start, unlike fromDeepWater, so a test that wants no water damage reported has
    // to switch it off.
    bool fromWater = true;
    float waterDelay = 0.0f;
    int lastHitMaterial = -1;
    Vec3 lastHitPlace;
    int lastHitPlayer = -1;
    bool lastHitCanTK = false;
    int lastHitDamageType = -1;
    bool sending = false;
    float explosionRadius = 0.0f;
    int explosionMaterial = 0;
    float explosionForce = 0.0f;
    float forceMod = 1.0f;
    // Stored only; this class does not limit explosionForce by it.
    float forceMax = 1e9f;
    float sinkSpeed = 0.0f;
    // Has no setter: a test writes it, or a derived class overrides isDestroyed.
    bool destroyed = false;
    bool criticallyDamaged = false;
    float hpLostCritical = 1.0f;
    float hpLostUpSideDown = 1.0f;
    float hpLostWater = 1.0f;
    bool collided = false;
    bool repairable = false;
    float lastHeight = 0.0f;
    float deepWaterLevel = 0.0f;
    float hpLostDeepWater = 1.0f;
    bool fromDeepWater = false;
    float deepWaterDelay = 0.0f;
    vorn::mox2::world::ColObjectList colList;
    double exitTime = 0.0;
    float timeToLive = -1.0f;
    float explosionDamage = 0.0f;
    vorn::mox2::world::ArmorSettings settings;
};

} // namespace worldtest
