// Client connections for the round rule tests (see RoundsDoubles.h).

#include <string>
#include <vector>

#include "net/bitstream/BitStream.h"
#include "net/connection/ClientConnection.h"
#include "net/connection/GameEventManager.h"
#include "net/events/AdmissionEvents.h"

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

std::vector<std::string> reconnectPasswordsSent(vorn::qz::ClientConnection* connection)
{
    // What the client would read: the queued events written to a packet
    // and read back by a receiving manager.
    std::vector<std::string> passwords;
    vorn::mox2::io::BitStream packet(1024);
    vorn::qz::PacketStatus status;
    if (connection->gameEvents().transmit(&packet, status, 1000) <= 0)
        return passwords;
    vorn::qz::GameEventManager receiver;
    if (!receiver.processReceivedPacket(&packet))
        return passwords;
    while (vorn::qz::GameEvent* event = receiver.getNextRcvdEvent()) {
        auto* statusEvent = dynamic_cast<vorn::qz::GameStatusEvent*>(event);
        if (statusEvent && statusEvent->m_status == vorn::qz::GameStatusEvent::kRestarting)
            passwords.emplace_back(statusEvent->m_reconnectPassword);
        delete event;
    }
    return passwords;
}

} // namespace roundstest
