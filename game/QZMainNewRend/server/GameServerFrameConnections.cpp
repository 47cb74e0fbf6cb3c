/*
 * Small null-tolerant accessors: a null connection counts as not ready and has no action buffer,
 * and neither does a connection without a player.
 */
#include "game/QZMainNewRend/server/GameServerFrameConnections.h"

#include "net/connection/ClientConnection.h"

namespace vorn::qz {

bool isConnectionReady(const ClientConnection* connection)
{
    return connection && connection->isClientReady();
}

ActionBuffer* connectionActionBuffer(ClientConnection* connection)
{
    if (!connection || !connection->getPlayer())
        return nullptr;
    return connection->getPlayer()->getActionBuffer();
}

} // namespace vorn::qz
