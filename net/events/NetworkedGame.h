#pragma once
// The running game's IGameNetworked, for the events that confirm their
// delivery to it; null while no game is registered or it has none.

#include "net/replication/GameNetworked.h"

namespace vorn::qz {

inline IGameNetworked* networkedGame()
{
    INetGameHook* hook = getNetGameHook();
    mox2::IBase* game = hook ? hook->getGameObject() : nullptr;
    return game ? static_cast<IGameNetworked*>(game->queryInterface(IID_IGameNetworked)) : nullptr;
}

} // namespace vorn::qz
