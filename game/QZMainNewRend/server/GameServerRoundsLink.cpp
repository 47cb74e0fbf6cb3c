// The round rules' use of client connections (see GameServerRounds.h).

#include "game/QZMainNewRend/server/GameServerRounds.h"
#include "net/connection/ClientConnection.h"
#include "net/connection/GameEventManager.h"
#include "net/connection/GhostManager.h"

namespace vorn::qz::rounds {

// Passes the round rules' requests on to a client connection's event queue, ghosts and flags, and
// turns a null connection into no action or false.
void queueEvent(ClientConnection* connection, const StreamableEvent& event)
{
    if (connection)
        connection->gameEvents().addEvent(event);
}

bool databaseSent(const ClientConnection* connection)
{
    // A missing connection counts as not sent, so callers need no null test of their own.
    return connection && connection->m_databaseSent;
}

void raiseHitIndication(ClientConnection* connection)
{
    if (connection)
        connection->ghosts().raiseSpecialEvent();
}

void resetGhosts(ClientConnection* connection)
{
    if (!connection)
        return;
    connection->ghosts().reset();
    connection->m_inSync = false;
}

} // namespace vorn::qz::rounds
