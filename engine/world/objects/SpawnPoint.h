#pragma once
// Objects that mark places rather than things. A spawn point puts an object
// (a soldier, a vehicle) at its position with its configured rotation and
// then refuses for a prevention delay; the standard spawn point manager
// keeps spawn points by spawn id and picks the nearest or a random free one.
// An entry point is the place on a vehicle or weapon station through which
// a player gets in: it links to the player-control object above it.

#include <functional>
#include <map>

#include "engine/world/faces/IEntryPointObject.h"
#include "engine/world/faces/IPlayerControlObject.h"
#include "engine/world/faces/ISpawnPointManager.h"
#include "engine/world/objects/SimpleObject.h"

namespace vorn::mox2::world {

inline constexpr std::uint32_t IID_ISpawnPoint = 50300;

class ISpawnPoint : public IBase {
public:
    virtual int getSpawnId() const = 0;
    virtual bool spawn(IObject* object, float time) = 0;
    virtual bool isOccupied(float time) const = 0;
    virtual void setAIMovingSpawn(bool v) = 0;
    virtual bool getAIMovingSpawn() const = 0;
    virtual void setAISpawnIfVehicles(bool v) = 0;
    virtual bool getAISpawnIfVehicles() const = 0;
};

class SpawnPointTemplate : public SimpleObjectTemplate {
public:
    std::uint32_t getClassID() const override { return CID_SpawnPointTemplate; }
    void* queryImplementation(unsigned int classId) override;
    IObject* createObject() const override;

    void setAIMovingSpawn(bool v) { m_aiMovingSpawn = v; }
    bool getAIMovingSpawn() const { return m_aiMovingSpawn; }
    void setAISpawnIfVehicles(bool v) { m_aiSpawnIfVehicles = v; }
    bool getAISpawnIfVehicles() const { return m_aiSpawnIfVehicles; }
    void setSpawnRotation(const Vec3& v) { m_spawnRotation = v; }
    const Vec3& getSpawnRotation() const { return m_spawnRotation; }
    void setSpawnPositionOffset(const Vec3& v) { m_spawnPositionOffset = v; }
    const Vec3& getSpawnPositionOffset() const { return m_spawnPositionOffset; }
    void setSpawnPreventionDelay(float v) { m_spawnPreventionDelay = v; }
    float getSpawnPreventionDelay() const { return m_spawnPreventionDelay; }
    void setSpawnId(int v) { m_spawnId = v; }
    int getSpawnId() const { return m_spawnId; }
    void setAllowSpawningBelowGround(bool v) { m_allowSpawningBelowGround = v; }
    bool getAllowSpawningBelowGround() const { return m_allowSpawningBelowGround; }

private:
    friend class WorldObjTemplBaseWrappers;
    bool m_aiMovingSpawn = false;
    bool m_aiSpawnIfVehicles = false;
    Vec3 m_spawnRotation;
    Vec3 m_spawnPositionOffset;
    float m_spawnPreventionDelay = 0.0f;
    int m_spawnId = 0;
    bool m_allowSpawningBelowGround = false;
};

class SpawnPoint : public SimpleObject, public ISpawnPoint {
public:
    explicit SpawnPoint(const SpawnPointTemplate* t);

    // One count for both faces.
    int addRef() override { return SimpleObject::addRef(); }
    int release() override { return SimpleObject::release(); }
    IBase* queryInterface(unsigned int iid) const override;

    // Below the terrain the position is lifted to 0.5 above it, unless the
    // template allows spawning below ground.
    void setAbsolutePosition(const Vec3& position) override;

    int getSpawnId() const override { return m_spawnId; }
    bool spawn(IObject* object, float time) override;
    bool isOccupied(float time) const override { return m_lastSpawnTime + m_spawnPreventionDelay > time; }
    void setAIMovingSpawn(bool v) override { m_aiMovingSpawn = v; }
    bool getAIMovingSpawn() const override { return m_aiMovingSpawn; }
    void setAISpawnIfVehicles(bool v) override { m_aiSpawnIfVehicles = v; }
    bool getAISpawnIfVehicles() const override { return m_aiSpawnIfVehicles; }

    const Vec3& getCreationSpawnPosition() const { return m_creationSpawnPosition; }
    const Vec3& getSpawnPositionOffset() const { return m_spawnPositionOffset; }

private:
    bool m_aiMovingSpawn;
    bool m_aiSpawnIfVehicles;
    Vec3 m_spawnRotation;
    Vec3 m_creationSpawnPosition;
    Vec3 m_spawnPositionOffset;
    float m_spawnPreventionDelay;
    int m_spawnId;
    float m_lastSpawnTime;
};

// The standard registry of spawn points by spawn id. It holds no
// references: spawn points are removed before they go.
class SpawnPointManager : public RefCounted<ISpawnPointManager> {
public:
    // Draws the index of the random free spawn point; the C library's
    // generator unless a caller (a test) gives its own.
    using RandomSource = std::function<int()>;

    SpawnPointManager();
    ~SpawnPointManager() override { removeAll(); }

    static IBase* create(unsigned int iid, IBase* outer);
    IBase* queryInterface(unsigned int iid) const override;

    bool add(ISpawnPoint* spawnPoint) override;
    bool remove(const ISpawnPoint* spawnPoint) override;
    void removeAll() override { m_spawnPoints.clear(); }
    ISpawnPoint* remove(unsigned int id);
    ISpawnPoint* getById(unsigned int id) const;
    ISpawnPoint* getNearest(const Vec3& position, float time) const;
    ISpawnPoint* getNearest(const IObject* object, float time) const;
    ISpawnPoint* getRandom(float time) const;

    void setRandomSource(RandomSource source) { m_random = std::move(source); }

private:
    std::map<std::uint32_t, ISpawnPoint*> m_spawnPoints;
    RandomSource m_random;
};

class EntryPointTemplate : public SimpleObjectTemplate {
public:
    std::uint32_t getClassID() const override { return CID_EntryPointTemplate; }
    void* queryImplementation(unsigned int classId) override;
    IObject* createObject() const override;

    void setEntryRadius(float v) { m_entryRadius = v; }
    float getEntryRadius() const { return m_entryRadius; }

private:
    float m_entryRadius = 3.0f;
};

class EntryPoint : public SimpleObject, public IEntryPointObject {
public:
    explicit EntryPoint(const EntryPointTemplate* t);

    int addRef() override { return SimpleObject::addRef(); }
    int release() override { return SimpleObject::release(); }
    IBase* queryInterface(unsigned int iid) const override;

    // Links the player-control object above on the first update, then leaves
    // the update set.
    void handleUpdate(float dt, unsigned int frameFlags) override;

    bool enter(IPlayer* player, int& seat) override;
    bool exit(IPlayer*) override { return true; }
    IPlayer* getPlayer() const override { return nullptr; }
    virtual IPlayerControlObject* getLinkedPlayerControlObject() { return m_linked; }

private:
    IPlayerControlObject* m_linked = nullptr;
};

} // namespace vorn::mox2::world
