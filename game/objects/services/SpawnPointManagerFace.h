#pragma once
// What the game objects ask of the spawn system's manager: a spawn group by
// number (control points hand its team over on capture), the object
// spawners listed per object-spawner id, and a spawn point's enabled flag.
// The spawn system registers its manager here and takes it out before the
// manager goes; while nothing is registered, callers skip the step.

#include <cstdint>
#include <list>

namespace vorn::mox2::world {
class ISpawnPoint;
class ObjectSpawner; // the vehicle spawner of the round objects
} // namespace vorn::mox2::world

namespace vorn::qz {

class QZSpawnGroup; // the spawn system's group, opaque here

class ISpawnPointManagerFace {
public:
    using ObjectSpawnerList = std::list<mox2::world::ObjectSpawner*>;

    // Group id, or null.
    virtual QZSpawnGroup* getSpawnGroup(std::int32_t id) = 0;
    virtual std::int32_t getSpawnGroupTeam(const QZSpawnGroup* group) const = 0;
    // Changes the team only while the group's team may change.
    virtual void setSpawnGroupTeam(QZSpawnGroup* group, std::int32_t team) = 0;
    virtual bool getSpawnGroupEnableToChangeTeam(const QZSpawnGroup* group) const = 0;

    // The spawners registered under id, or null.
    virtual ObjectSpawnerList* getObjectSpawner(std::uint32_t id) = 0;
    virtual void addObjectSpawner(std::uint32_t id, mox2::world::ObjectSpawner* spawner) = 0;
    virtual void removeObjectSpawner(mox2::world::ObjectSpawner* spawner) = 0;

    // False for a point the spawn system does not know.
    virtual bool getSpawnPointEnabled(const mox2::world::ISpawnPoint* point) const = 0;
    virtual void setSpawnPointEnabled(mox2::world::ISpawnPoint* point, bool enabled) = 0;

protected:
    ~ISpawnPointManagerFace() = default;
};

void setSpawnPointManagerFace(ISpawnPointManagerFace* face);
ISpawnPointManagerFace* getSpawnPointManagerFace();

} // namespace vorn::qz
