// fuzz-links: QZMainNewRend connection events objects replication world transport bitstream io core
// One client's datagrams through the game server's receive path: the
// connection's section readers, the event dispatch and the disconnect
// queue, with the join in any state. Byte 0 picks the state (fresh,
// content check passed, player created and ready); then each datagram is a
// 16-bit little-endian length and its bytes. Between datagrams the server
// builds and sends its packets.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/world/faces/IObjectTemplate.h"
#include "engine/world/faces/IPlayerManager.h"
#include "engine/world/module/WorldIds.h"
#include "game/QZMainNewRend/server/GameServer.h"
#include "game/QZMainNewRend/server/GameServerJoin.h"
// The doubles override one of several overloads on purpose.
#pragma GCC diagnostic ignored "-Woverloaded-virtual"
#include "game/QZMainNewRend/tests/GameServerDoubles.h"
#include "game/QZMainNewRend/tests/DriverModules.h"
#include "game/QZMainNewRend/tests/ScriptedNetServer.h"
#include "net/connection/ClientConnection.h"
#include "net/events/PlayerEvents.h"

namespace {

class FuzzServer : public gametest::TestGameServer {
public:
    using GameServer::m_netServer;
    using GameServer::m_packetBuffer;
};

void startEngineOnce()
{
    static const bool started = [] {
        using namespace vorn::mox2;
        drivertest::startDriverModules();
        if (world::objectTemplateManager && !world::objectTemplateManager->getTemplate("MultiPlayerFreeCamera"))
            world::objectTemplateManager->createTemplate(world::CID_FreeCameraTemplate, "MultiPlayerFreeCamera");
        return true;
    }();
    (void)started;
}

std::uint32_t littleEndian(const char* bytes)
{
    const auto* b = reinterpret_cast<const unsigned char*>(bytes);
    return std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 | std::uint32_t(b[3]) << 24;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    startEngineOnce();
    if (size < 1 || size > 8192)
        return 0;
    constexpr int kId = 1;
    gametest::ScriptedNetServer transport;
    {
        FuzzServer server;
        server.init();
        server.m_netServer = &transport;
        server.m_packetBuffer.assign(transport.getMaxPacketSize(), 0);
        server.calculateServerCheckSums();
        transport.push(vorn::mox2::io::PRNewConnection, kId);
        server.processReceivedPackets();

        const int state = data[0] % 3;
        if (state >= 1) {
            vorn::qz::ClientConnection* client = server.getClient(kId);
            vorn::qz::ChallengeResponseEvent response;
            std::strcpy(response.m_response, "fuzz-key");
            response.m_checksum1 = vorn::qz::GameServer::kContentCheckSum ^ littleEndian(client->getChallenge());
            server.handleGameEventManagerEvent(kId, &response);
        }
        if (state >= 2) {
            vorn::qz::CreatePlayerEvent create;
            std::strcpy(create.m_name, "Fuzz");
            server.handleGameEventManagerEvent(kId, &create);
            vorn::qz::DatabaseCompleteAckEvent ack;
            server.handleGameEventManagerEvent(kId, &ack);
        }

        size_t at = 1;
        while (at + 2 <= size) {
            const size_t length = data[at] | static_cast<size_t>(data[at + 1]) << 8;
            at += 2;
            if (length > size - at)
                break;
            transport.push(vorn::mox2::io::PROk, kId, std::vector<unsigned char>(data + at, data + at + length));
            at += length;
            server.processReceivedPackets();
            server.updateStateMasks();
            server.updateConnections(0.05f);
            server.processGameStateAndSendPackets(0.05f);
            server.updateClosingConnections();
        }
        // Every player the run made goes with it.
        std::vector<int> ids;
        for (vorn::mox2::world::IPlayer* player : vorn::mox2::world::playerManager->getPlayers())
            ids.push_back(player->getId());
        for (int id : ids)
            server.destroyPlayer(id);
    }
    return 0;
}
