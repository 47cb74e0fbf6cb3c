#include "net/replication/GameNetworked.h"

namespace vorn::qz {

namespace {
INetGameHook* g_hook = nullptr;
}

void setNetGameHook(INetGameHook* hook)
{
    g_hook = hook;
}

INetGameHook* getNetGameHook()
{
    return g_hook;
}

IGameNetworked* getGameServerNotices()
{
    mox2::IBase* game = g_hook ? g_hook->getGameObject() : nullptr;
    if (!game)
        return nullptr;
    // The game server interface derives from IGameNetworked alone.
    return static_cast<IGameNetworked*>(game->queryInterface(IID_IGameServer));
}

} // namespace vorn::qz
