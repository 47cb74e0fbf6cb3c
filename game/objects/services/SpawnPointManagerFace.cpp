/*
 * Holds the one global pointer to the registered spawn manager; it takes no ownership and starts
 * as null.
 */
#include "game/objects/services/SpawnPointManagerFace.h"

namespace vorn::qz {

namespace {
ISpawnPointManagerFace* g_spawnPointManagerFace = nullptr;
}

void setSpawnPointManagerFace(ISpawnPointManagerFace* face)
{
    g_spawnPointManagerFace = face;
}

ISpawnPointManagerFace* getSpawnPointManagerFace()
{
    return g_spawnPointManagerFace;
}

} // namespace vorn::qz
