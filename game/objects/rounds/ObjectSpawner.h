#pragma once
// A level object that keeps vehicles of its team's template available at its
// place: it spawns one after a delay that shortens as the server fills,
// replaces it once it is destroyed, gone or driven out of the spawn area,
// may wait for a player's use request, and may hold the new vehicle on a
// moving carrier until its driver accelerates. It works only on a server.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/math/Vec.h"
#include "engine/world/objects/ObjectServices.h"
#include "engine/world/objects/SimpleObject.h"
#include "game/objects/services/VehicleFaces.h"

namespace vorn::mox2::world {

class ObjectSpawnerTemplate : public SimpleObjectTemplate {
public:
    std::uint32_t getClassID() const override;
    void* queryImplementation(unsigned int classId) override;
    IObject* createObject() const override;
    // The spawn templates and the effect are loaded with the level.
    bool preCache() const override;

    void setEffectOnSpawn(const std::string& name) { m_effectOnSpawn = name; }
    const std::string& getEffectOnSpawn() const { return m_effectOnSpawn; }
    // The first name given for a team stays; in custom combat the game mode
    // may rename or refuse the vehicle.
    void setObjectTemplate(unsigned int team, std::string name);
    void setObjectTemplate(const std::string& name) { setObjectTemplate(0, name); }
    // Every name followed by a line break, in ascending team order.
    std::string getObjectTemplate() const;
    const std::map<unsigned int, std::string>& getObjectTemplates() const { return m_objectTemplates; }
    void setMinSpawnDelay(float s) { m_minSpawnDelay = s; }
    float getMinSpawnDelay() const { return m_minSpawnDelay; }
    void setMaxSpawnDelay(float s) { m_maxSpawnDelay = s; }
    float getMaxSpawnDelay() const { return m_maxSpawnDelay; }
    void setSpawnDelay(float s) { m_minSpawnDelay = m_maxSpawnDelay = s; }
    void setTimeToLive(float s) { m_timeToLive = s; }
    float getTimeToLive() const { return m_timeToLive; }
    void setDistance(float d) { m_distance = d; }
    float getDistance() const { return m_distance; }
    void setTeam(int team) { m_team = team; }
    int getTeam() const { return m_team; }
    void setSpawnDelayAtStart(float s) { m_spawnDelayAtStart = s; }
    float getSpawnDelayAtStart() const { return m_spawnDelayAtStart; }
    bool getActiveAtStart() const { return m_activeAtStart; }
    void setNrOfObjectToSpawn(int n) { m_nrOfObjectToSpawn = n; }
    int getNrOfObjectToSpawn() const { return m_nrOfObjectToSpawn; }
    void setMaxNrOfObjectSpawned(int n) { m_maxNrOfObjectSpawned = n; }
    int getMaxNrOfObjectSpawned() const { return m_maxNrOfObjectSpawned; }
    void setRadius(float r) { m_radius = r; }
    float getRadius() const { return m_radius; }
    void setUseButtonRadius(float r) { m_useButtonRadius = r; }
    float getUseButtonRadius() const { return m_useButtonRadius; }
    void setSpawnOffset(const Vec3& v) { m_spawnOffset = v; }
    const Vec3& getSpawnOffset() const { return m_spawnOffset; }
    void setDamageWhenLost(float perSecond) { m_damageWhenLost = perSecond; }
    float getDamageWhenLost() const { return m_damageWhenLost; }
    void setHoldObject(bool on) { m_holdObject = on; }
    bool getHoldObject() const { return m_holdObject; }
    void setTeamOnVehicle(bool on) { m_teamOnVehicle = on; }
    bool getTeamOnVehicle() const { return m_teamOnVehicle; }

private:
    std::string m_effectOnSpawn;
    std::map<unsigned int, std::string> m_objectTemplates;
    float m_minSpawnDelay = 30.0f;
    float m_maxSpawnDelay = 60.0f;
    float m_timeToLive = 30.0f;
    float m_distance = 100.0f;
    int m_team = 0;
    float m_spawnDelayAtStart = 0.0f;
    bool m_activeAtStart = true;
    int m_nrOfObjectToSpawn = -1;
    int m_maxNrOfObjectSpawned = 1;
    float m_radius = 5.0f;
    float m_useButtonRadius = 0.0f;
    Vec3 m_spawnOffset{0.0f, 0.0f, 0.0f};
    float m_damageWhenLost = 1.0f;
    bool m_holdObject = false;
    bool m_teamOnVehicle = false;
};

class ObjectSpawner : public SimpleObject, public IObjectSpawnerHold, public qz::IGameObjectSpawner {
public:
    explicit ObjectSpawner(const ObjectSpawnerTemplate* t);
    ~ObjectSpawner() override;
    ObjectSpawner(const ObjectSpawner&) = delete;
    ObjectSpawner& operator=(const ObjectSpawner&) = delete;

    void init() override;
    void destroy() override;
    void handleUpdate(float dt, unsigned int frameFlags) override;

    // One spawn attempt: the new object's id, or -1.
    int spawnObject();
    // The next delay, shorter the fuller the server.
    void calcSpawnDelay();
    void setActive(bool on);
    bool getActive() const { return m_active; }
    void setTeam(int team);
    int getTeam() const { return m_team; }
    // team as the object property sets it: also the start team.
    void setStartTeam(int team) { m_team = m_startTeam = team; }
    int getStartTeam() const { return m_startTeam; }
    void setOSId(int id);
    int getOSId() const { return m_osId; }
    void reset();
    bool getHasUseButton() const { return spawnerTemplate()->getUseButtonRadius() > 0.0f; }
    float getUseButtonRadius() override { return spawnerTemplate()->getUseButtonRadius(); }
    void setUseRequested(bool on) override { m_useRequested = on; }
    bool getUseRequested() const { return m_useRequested; }
    void playEffectOnObjectSpawner();
    int getLastSpawned() const { return m_lastSpawned; }
    void dropSpawnedObject() { m_holding = false; }
    unsigned int getHoldObjectId() override;
    bool getHolding() const { return m_holding; }
    void setSpawnOffset(const Vec3& v) { m_spawnOffset = v; }
    const Vec3& getSpawnOffset() const { return m_spawnOffset; }
    void setAllowSpawningBelowGround(bool on) { m_allowSpawningBelowGround = on; }
    bool getAllowSpawningBelowGround() const { return m_allowSpawningBelowGround; }
    float getCountdown() const { return m_countdown; }
    int getRemainingSpawns() const { return m_remainingSpawns; }
    bool getHasSpawned() const { return m_hasSpawned; }
    const std::vector<int>& getSlots() const { return m_slots; }

    const ObjectSpawnerTemplate* spawnerTemplate() const
    {
        return static_cast<const ObjectSpawnerTemplate*>(m_template);
    }

private:
    void holdStep();
    // The velocity of the carrier the spawner stands on at position.
    Vec3 carrierSpeed(const Vec3& position) const;
    void unregister();

    int m_osId = -1;
    std::vector<int> m_slots;
    int m_lastSpawned = -1;
    float m_countdown = 0.0f;
    bool m_active;
    int m_team;
    int m_startTeam;
    std::map<unsigned int, const IObjectTemplate*> m_spawnTemplates;
    int m_remainingSpawns;
    bool m_useRequested = false;
    Vec3 m_spawnOffset;
    const IObjectTemplate* m_spawnEffect = nullptr;
    bool m_holding;
    bool m_allowSpawningBelowGround = false;
    bool m_hasSpawned = false;
    bool m_registered = false;
};

// The first engine met searching object, its following siblings, and then
// its first child, depth first; null when there is none.
void getEngineFromChildsAndSiblings(IObject* object, IObject*& engine);

} // namespace vorn::mox2::world
