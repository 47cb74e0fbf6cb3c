// Client connections for the round rule tests (see RoundsDoubles.h).

#include "net/connection/ClientConnection.h"
#include "net/connection/GameEventManager.h"

namespace vorn::qz {
class ClientConnection;
}

namespace roundstest {

vorn::qz::ClientConnection* makeConnection(bool databaseSent)
{
    auto* connection = new vorn::qz::ClientConnection();
    connection->m_databaseSent = databaseSent;
    return connection;
}

void destroyConnection(vorn::qz::ClientConnection* connection)
{
    delete connection;
}

int queuedEvents(vorn::qz::ClientConnection* connection)
{
    return connection->gameEvents().sendQueueSize();
}

} // namespace roundstest
