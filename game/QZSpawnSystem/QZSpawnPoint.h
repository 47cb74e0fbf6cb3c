#pragma once
// The game's spawn point and its template. The template carries the spawn
// settings that level scripts give it (group, rolling group, enter on spawn,
// paratrooper, AI hints); each point copies them, registers with the spawn
// point manager, which sorts it into a spawn group, and answers whether a
// player may spawn on it now.

#include <cstdint>

#include "core/math/Vec.h"
#include "engine/world/objects/SimpleObject.h"
#include "engine/world/objects/SpawnPoint.h"

namespace vorn::qz {

inline constexpr std::uint32_t CID_QZSpawnPointTemplate = 38045;
// Search radii for a vehicle to enter on spawning.
inline constexpr float kBotEnterRadius = 15.0f;
inline constexpr float kHumanEnterRadius = 5.0f;

class QZSpawnPointTemplate : public mox2::world::SimpleObjectTemplate {
public:
    static mox2::IBase* create(unsigned int iid, mox2::IBase* outer);

    std::uint32_t getClassID() const override { return CID_QZSpawnPointTemplate; }
    void* queryImplementation(unsigned int classId) override;
    mox2::world::IObject* createObject() const override;

    bool m_aiMovingSpawn = false;
    bool m_aiSpawnIfVehicles = false;
    mox2::Vec3 m_spawnRotation;
    mox2::Vec3 m_spawnPositionOffset;
    float m_spawnPreventionDelay = 0.0f;
    std::uint32_t m_spawnId = 0;
    std::int32_t m_group = -1;
    bool m_enabled = true;
    bool m_enterOnSpawn = false;
    bool m_aiEnterOnSpawn = false;
    bool m_spawnAsParaTroper = false;
    bool m_useRollingSpawnGroup = false;
    bool m_allowSpawningBelowGround = false;
    std::int32_t m_rollingSpawnTeam = 0;
};

class QZSpawnPoint : public mox2::world::SimpleObject, public mox2::world::ISpawnPoint {
public:
    explicit QZSpawnPoint(const QZSpawnPointTemplate* t);

    // One count for both faces.
    int addRef() override { return SimpleObject::addRef(); }
    int release() override { return SimpleObject::release(); }
    mox2::IBase* queryInterface(unsigned int iid) const override;

    void init() override;
    void immediateDestroy() override;
    void updateFlags(unsigned int set, unsigned int clear) override;
    // Every read lifts a buried point first.
    const mox2::Vec3& getAbsolutePosition() const override;
    void setAbsolutePosition(const mox2::Vec3& p) override;

    int getSpawnId() const override { return static_cast<int>(m_spawnId); }
    bool spawn(mox2::world::IObject* object, float time) override;
    bool isOccupied(float time) const override;
    void setAIMovingSpawn(bool v) override { m_aiMovingSpawn = v; }
    bool getAIMovingSpawn() const override { return m_aiMovingSpawn; }
    void setAISpawnIfVehicles(bool v) override { m_aiSpawnIfVehicles = v; }
    bool getAISpawnIfVehicles() const override { return m_aiSpawnIfVehicles; }

    std::int32_t getGroup() const { return m_group; }
    bool getActive(bool ai, std::int32_t team);
    mox2::world::IObject* getObjectToEnter(bool ai, std::int32_t team);
    void fixPositionVsTerrain();

    const QZSpawnPointTemplate* spawnTemplate() const { return static_cast<const QZSpawnPointTemplate*>(m_template); }
    const mox2::Vec3& getSpawnRotation() const { return m_spawnRotation; }
    bool isEnabled() const { return m_enabled; }
    // Frees the point as a new one is: the round clock starts again.
    void forgetLastSpawn() { m_lastSpawnTime = -m_spawnPreventionDelay; }
    void setEnabled(bool enabled) { m_enabled = enabled; }

private:
    // Radius of the vehicle search for this asker, 0 for none.
    float enterRadius(bool ai, bool forActive) const;

    bool m_aiMovingSpawn;
    bool m_aiSpawnIfVehicles;
    mox2::Vec3 m_spawnRotation;
    mox2::Vec3 m_spawnPosition;
    mox2::Vec3 m_spawnPositionOffset;
    float m_spawnPreventionDelay;
    std::uint32_t m_spawnId;
    // World time of the last spawn; starts one delay back, so a new point is free.
    float m_lastSpawnTime;
    bool m_enabled;
    std::int32_t m_group = -1;
};

QZSpawnPoint* getQZSpawnPoint(mox2::world::ISpawnPoint* point);
const QZSpawnPoint* getQZSpawnPoint(const mox2::world::ISpawnPoint* point);

} // namespace vorn::qz
