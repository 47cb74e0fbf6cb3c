#pragma once
// The registry of spawn points by spawn id, as the world sees it. The world
// module names the singleton slot; the class that fills it (the standard
// manager, or the game's spawn system's) is offered by another module.

#include <cstdint>

#include "core/classes/IBase.h"

namespace vorn::mox2::world {

inline constexpr std::uint32_t IID_ISpawnPointManager = 50310;

class ISpawnPoint;

class ISpawnPointManager : public IBase {
public:
    virtual bool add(ISpawnPoint* spawnPoint) = 0;
    virtual bool remove(const ISpawnPoint* spawnPoint) = 0;
    virtual void removeAll() = 0;
};

// Singleton slot "SpawnPointManager", filled by the class manager; null
// until a module offers the manager's class.
extern ISpawnPointManager* spawnPointManager;

} // namespace vorn::mox2::world
