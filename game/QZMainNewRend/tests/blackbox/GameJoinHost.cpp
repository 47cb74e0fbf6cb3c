// The game server on a loopback port for the black-box join client: it
// starts the real transport through the game, prints the port, then pumps
// receiving, event dispatch, upkeep and sending every 10 ms until its
// standard input closes.
//
//   game_join_host
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

#include "DriverTestSupport.h"
#include "GameServerDoubles.h"
#include "engine/world/IObjectTemplate.h"
#include "engine/world/IPlayerManager.h"
#include "engine/world/WorldIds.h"
#include "net/transport/tests/LoopbackEndpoint.h"

using namespace vorn;

int main()
{
    drivertest::startEngineOnce();
    if (!mox2::world::objectTemplateManager->getTemplate("MultiPlayerFreeCamera"))
        mox2::world::objectTemplateManager->createTemplate(mox2::world::CID_FreeCameraTemplate,
                                                          "MultiPlayerFreeCamera");
    // The replication registry and the socket manager, as a host start makes them.
    qz::Setup driver;
    if (!driver.initMultiPlayer()) {
        std::fprintf(stderr, "no multiplayer start\n");
        return 1;
    }
    int status = 0;
    {
        gametest::TestGameServer server;
        server.init();
        const int port = static_cast<int>(vorn::network::freeLoopbackPort());
        if (port == 0 || !server.startServer("127.0.0.1", port, "", 0)) {
            std::fprintf(stderr, "cannot listen\n");
            return 1;
        }
        std::printf("PORT %d\n", port);
        std::fflush(stdout);
        for (;;) {
            pollfd input{0, POLLIN, 0};
            if (::poll(&input, 1, 10) > 0) {
                char c;
                if (::read(0, &c, 1) <= 0)
                    break;
            }
            server.processReceivedPackets();
            server.updateStateMasks();
            server.updateConnections(0.01f);
            server.processGameStateAndSendPackets(0.01f);
        }
        std::vector<int> ids;
        for (mox2::world::IPlayer* player : mox2::world::playerManager->getPlayers())
            ids.push_back(player->getId());
        for (int id : ids)
            server.destroyPlayer(id);
        server.disconnect(0);
    }
    return status;
}
