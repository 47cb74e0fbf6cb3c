#pragma once
// What the simple objects reach above the world object core: the armour,
// decal emitters, levels of detail, the portal manager, the AI, the
// networkables and the running game. The library that implements a face
// registers it in its slot and empties the slot before it goes; while a
// slot is empty, the step that needs it is skipped as for an absent object.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/classes/IBase.h"
#include "core/math/Mat4.h"
#include "core/math/Vec.h"
#include "engine/world/faces/IObject.h"
#include "engine/world/faces/IPortalManager.h"
#include "engine/world/module/WorldIds.h"

namespace vorn::mox2::geom {
class IGeometry;
}

namespace vorn::qz::ai {
class IAIObject;
class Weapon;
class WeaponTemplate;
}

namespace vorn::mox2::world {

class FireArms;
class FireArmsBundle;
class IObject;
class IObjectTemplate;

inline constexpr std::uint32_t IID_IArmor = 50340;
inline constexpr std::uint32_t IID_IDecalEmitter = 50500;
inline constexpr std::uint32_t CID_SimpleObjectNetworkable = 39000;
inline constexpr std::uint32_t CID_RotationalBundleNetworkable = 39001;
inline constexpr std::uint32_t CID_FreeCameraNetworkable = 39002;
// The edition's music players replicate through it.
inline constexpr std::uint32_t CID_MusicPlayerNetworkable = 39015;
inline constexpr std::uint32_t CID_ObstacleTemplate = 38063;
inline constexpr std::uint32_t CID_WireLinkTemplate = 38076;

// The effects an armour plays at one hit-point level, in the order added.
struct DamageEffects {
    std::vector<IObjectTemplate*> templates;
    std::vector<Vec3> positions;
};
using DamageEffectMap = std::map<int, DamageEffects>;

// The template's armour settings, handed to every armour it creates.
struct ArmorSettings {
    float damageMod = 1.0f;
    bool damageFromWater = false;
    float speedMod = 0.05f;
    float criticalDamage = 0.0f;
    float angleMod = 0.0f;
    float explosionRadius = 15.0f;
    int explosionMaterial = 204;
    float explosionDamage = 10.0f;
    float explosionForce = 150.0f;
    float explosionForceMod = 1.0f;
    float explosionForceMax = 300.0f;
    float hpLostWhileCriticalDamage = 1.0f;
    float hpLostWhileUpSideDown = 1.0f;
    float hpLostWhileDamageFromWater = 1.0f;
    bool canBeRepairedAndDestroyed = false;
    float waterDamageDelay = 0.0f;
    float hpLostWhileDamageFromDeepWater = 1.0f;
    bool damageFromDeepWater = false;
    float deepWaterLevel = 0.0f;
    float deepWaterDamageDelay = 1.0f;
};

// The objects an armour collided with in the last second: at most 15
// entries in 16 slots from head to tail, each timer counting relative to
// the entry before it.
struct ColObjectList {
    static constexpr std::uint32_t kSlots = 16;
    IObject* objects[kSlots] = {};
    float timers[kSlots] = {};
    std::uint32_t head = 0;
    std::uint32_t tail = 0;
};

// The armour component of an object (component id IID_IArmor): hit points,
// the intact, critically damaged and destroyed states, damage over time,
// the record of the last hit and the recent collision partners. It sends
// its object messages 19, 20 and 21 on its own changes of state and is
// "sending" only while it does.
class IArmor : public IBase {
public:
    virtual void init(IObject* object) = 0;
    virtual void setMaxHitPoints(float hp) = 0;
    virtual float getMaxHitPoints() = 0;
    virtual void setHitPoints(float hp) = 0;
    virtual float getHitPoints() = 0;
    virtual void damage(float amount) = 0;
    virtual void heal(float amount) = 0;
    virtual void setCriticalDamage(float hp) = 0;
    virtual float getCriticalDamage() = 0;
    virtual void setMaterial(int material) = 0;
    virtual int getMaterial() = 0;
    virtual void setDamageMod(float mod) = 0;
    virtual float getDamageMod() = 0;
    virtual void setAngleMod(float mod) = 0;
    virtual float getAngleMod() = 0;
    virtual void setSpeedMod(float mod) = 0;
    virtual float getSpeedMod() = 0;
    virtual void setDamageFromWater(bool on) = 0;
    virtual bool getDamageFromWater() = 0;
    virtual void setWaterDamageDelay(float seconds) = 0;
    virtual float getWaterDamageDelay() = 0;
    virtual void setLastHitMaterialIndex(int material) = 0;
    virtual int getLastHitMaterialIndex() = 0;
    virtual int getLastGroundHitMaterialIndex() = 0;
    // The hit position relative to the root object.
    virtual void setLastHitPlace(Vec3 place) = 0;
    virtual Vec3* getLastHitPlace() = 0;
    virtual void setLastHitPlayer(int playerId) = 0;
    virtual int getLastHitPlayer() = 0;
    virtual void setLastHitCanTK(bool canTeamKill) = 0;
    virtual bool getLastHitCanTK() = 0;
    virtual void setLastHitDamageType(int weapon) = 0;
    virtual int getLastHitDamageType() = 0;
    virtual IObject* getObject() = 0;
    // Always 1.
    virtual int update(float dt) = 0;
    virtual bool isSendingMessage() = 0;
    virtual void setExplosionRadius(float radius) = 0;
    virtual float getExplosionRadius() = 0;
    virtual void setExplosionMaterial(int material) = 0;
    virtual int getExplosionMaterial() = 0;
    virtual void setExplosionForce(float force) = 0;
    virtual float getExplosionForce() = 0;
    virtual void setExplosionForceMod(float mod) = 0;
    virtual float getExplosionForceMod() = 0;
    virtual void setExplosionForceMax(float force) = 0;
    virtual float getExplosionForceMax() = 0;
    virtual void setSinkInToLandAfterDeathSpeed(float speed) = 0;
    virtual float getSinkInToLandAfterDeathSpeed() = 0;
    virtual bool isDestroyed() = 0;
    // True while destroyed too.
    virtual bool isCriticalDamaged() = 0;
    virtual void setHpLostWhileCriticalDamage(float hp) = 0;
    virtual float getHpLostWhileCriticalDamage() = 0;
    virtual void setHpLostWhileUpSideDown(float hp) = 0;
    virtual float getHpLostWhileUpSideDown() = 0;
    virtual void setHpLostWhileDamageFromWater(float hp) = 0;
    virtual float getHpLostWhileDamageFromWater() = 0;
    virtual void collision() = 0;
    virtual void setCanBeRepairedAndDestroyed(bool on) = 0;
    virtual bool getCanBeRepairedAndDestroyed() = 0;
    virtual bool getCollisionWithWater() = 0;
    virtual void setLastCollisionHeight(float height) = 0;
    virtual float getLastCollisionHeight() = 0;
    virtual void setDeepWaterLevel(float depth) = 0;
    virtual float getDeepWaterLevel() = 0;
    virtual void setHpLostWhileDamageFromDeepWater(float hp) = 0;
    virtual float getHpLostWhileDamageFromDeepWater() = 0;
    virtual void setDamageFromDeepWater(bool on) = 0;
    virtual bool getDamageFromDeepWater() = 0;
    virtual void setDeepWaterDamageDelay(float seconds) = 0;
    virtual float getDeepWaterDamageDelay() = 0;
    virtual void addColObject(IObject* other) = 0;
    virtual const ColObjectList& getColObjectList() = 0;
    virtual void clearColObjectList() = 0;
    virtual bool isInColList(IObject* other) = 0;
    virtual void setExitTime(double seconds) = 0;
    virtual void setTimeToLiveAfterDeath(float seconds) = 0;
    virtual float getTimeToLiveAfterDeath() = 0;
    virtual void setExplosionDamage(float damage) = 0;
    virtual float getExplosionDamage() = 0;
    // The template's settings, given in the template's order.
    virtual void setSettings(const ArmorSettings& settings) = 0;
};

// Makes armours over a template's damage-effect map (the map outlives them).
class IArmorFactory {
public:
    virtual IArmor* createArmor(const DamageEffectMap& effects) = 0;

protected:
    ~IArmorFactory() = default;
};
extern IArmorFactory* armorFactory;

// The global decal manager: a new emitter per object that asks.
class IDecalManager {
public:
    virtual IBase* createEmitter() = 0;

protected:
    ~IDecalManager() = default;
};
extern IDecalManager* decalManager;

// Levels of detail and mesh opacity while a dead object fades.
class ILodServices {
public:
    // The distance-compare selectors' shared comparison value.
    virtual void setComparisonLodSelectorValue(float value) = 0;
    // Sets the opacity when the geometry is a standard mesh; false otherwise.
    virtual bool setOpacity(geom::IGeometry* geometry, float opacity) = 0;
    // Switches the destroyed level of the object's first level-of-detail
    // child when its selector is a second distance-and-comparison selector.
    virtual void setUseDestroyedLod(IObject* object, bool on) = 0;

protected:
    ~ILodServices() = default;
};
extern ILodServices* lodServices;

// The effect objects as the object core sees them.
class IEffectServices {
public:
    // The view distance of an effect bundle's template, beyond which the
    // frustum queries leave its bundles out; false for any other template.
    virtual bool getEffectBundleDistance(const IObjectTemplate* t, float& distance) = 0;
    // Gives an effect object its first-person field of view (-1.0: none);
    // other objects are left as they are.
    virtual void setFirstPersonFov(IObject* object, float fov) = 0;

protected:
    ~IEffectServices() = default;
};
extern IEffectServices* effectServices;

// The AI while it runs: AI objects and AI weapons by template name.
class IObjectAI {
public:
    // A new AI object for object when name is an AI template; else null.
    virtual IBase* createAIObject(const std::string& name, IObject* object) = 0;
    // A new AI weapon (IID_IWeapon) when name is a weapon template; else null.
    virtual IBase* createWeapon(const std::string& name, IObject* object) = 0;

protected:
    ~IObjectAI() = default;
};
extern IObjectAI* objectAI;

// The AI main object while it lives: told of every object with an AI part
// that the grid update places or moves in a culler.
class IObjectAIMain {
public:
    virtual void updateAIObject(qz::ai::IAIObject* object) = 0;

protected:
    ~IObjectAIMain() = default;
};
extern IObjectAIMain* objectAIMain;

// Makes the replication part of an object: a networkable of the given class,
// initialised on the object with its template's networkable info and
// priority; null when it cannot.
class INetworkableFactory {
public:
    virtual IBase* createNetworkable(IObject* object, unsigned int networkableClassId) = 0;

protected:
    ~INetworkableFactory() = default;
};
extern INetworkableFactory* networkableFactory;

// Names replicated objects by network id: the id of an object's networkable
// (0 without one) and the object registered under an id (null for none).
class INetworkIds {
public:
    virtual std::uint16_t networkIdOf(const IObject* object) = 0;
    virtual IObject* objectOf(std::uint16_t id) = 0;

protected:
    ~INetworkIds() = default;
};
extern INetworkIds* networkIds;

// What the objects ask of the running game.
class IObjectGame {
public:
    virtual bool getIsAiLevel() = 0;
    // Whether the game is a game server (offers its game-server face).
    virtual bool isGameServer() = 0;
    virtual void giveDamage(IObject* victim, double amount, int attacker, int team, int weapon, const Vec3& position,
                            int material, bool allowKickBack, bool canTeamKill) = 0;
    virtual void destroyObject(IObject* object) = 0;
    virtual void handleCollision(IObject* object, IObject* other, const Vec3& v1, const Vec3& v2, const Vec3& v3,
                                 int material, int otherMaterial) = 0;
    virtual void handleCollisionForProjectile(IObject* object, IObject* other, const Vec3& v1, const Vec3& v2,
                                              const Vec3& v3, int material, int otherMaterial) = 0;
    // Plays the effect at position facing direction; nothing for no effect
    // and nothing at all where no one watches (the dedicated server).
    virtual void playEffect(const Vec3& position, const IObjectTemplate* effect, const Vec3& direction) = 0;
    // count new objects of the template, each initialised and replicated;
    // the list is the game's and is overwritten by the next call.
    virtual std::vector<IObject*>& spawnMultipleObjects(const IObjectTemplate* objectTemplate, int count) = 0;
    // One object of the template at position with rotation (yaw, pitch,
    // roll in degrees), made on the server and on every client; null when
    // none was made.
    virtual IObject* spawnObject(const IObjectTemplate* objectTemplate, const Vec3& position,
                                 const Vec3& rotation) = 0;

protected:
    ~IObjectGame() = default;
};
extern IObjectGame* objectGame;

// The object spawner that may hold a player-control object.
class IObjectSpawnerHold {
public:
    virtual unsigned int getHoldObjectId() = 0;

protected:
    ~IObjectSpawnerHold() = default;
};

// Attaches the replication part of class networkableClassId to object.
// True without attaching when the object's template names no networkable
// info (the object is not replicated); false when none could be made.
bool setNetworkableComp(IObject* object, unsigned int networkableClassId);

} // namespace vorn::mox2::world

namespace vorn::qz::ai {

inline constexpr std::uint32_t IID_IWeapon = 9990004;

// The AI weapon of a world weapon object: what bots need to pick, aim and
// fire it. A real weapon asks the world weapon each time; a known one
// answers from the copy its last update took.
class IWeapon : public mox2::world::IObjectComponent {
public:
    virtual mox2::world::IObject* getObject() = 0;
    // 0 fire arms, 1 bundle.
    virtual int getId() = 0;
    virtual void init() = 0;
    virtual bool update() = 0;
    // -1 for unlimited.
    virtual int getAmmo() = 0;
    virtual int getNMags() = 0;
    virtual float getReloadTime() = 0;
    virtual const std::vector<std::int32_t>& getMags() = 0;
    virtual mox2::Mat4 getAbsoluteTransformation() = 0;
    virtual mox2::Vec3 getPosition() = 0;
    virtual float getGravityModifier() = 0;
    virtual float getExitVelocity() = 0;
    virtual WeaponTemplate* getTemplate() = 0;
    virtual mox2::Vec3 getProjectileOrigin() = 0;
    virtual bool operator==(const Weapon& other) = 0;
    virtual bool operator==(const mox2::world::FireArms& fireArms) = 0;
    virtual bool operator==(const mox2::world::FireArmsBundle& bundle) = 0;
    virtual bool hasAutoReload() = 0;
    virtual bool isReadyToFire() = 0;
    // Game time of the last shot, -1 before the first.
    virtual float getTimeOfFiring() = 0;
    virtual float getHeat() = 0;
    virtual bool hasHeat() = 0;
    virtual void setFakeFire(bool on) = 0;
    virtual bool getFakeFire() = 0;
    virtual void refillAmmo(float fraction) = 0;
    // The world weapon's aiming deviation for a bot of that skill.
    virtual void setBotSkill(float skill, float startTime, float extraDeviation, bool flag) = 0;
};

} // namespace vorn::qz::ai
