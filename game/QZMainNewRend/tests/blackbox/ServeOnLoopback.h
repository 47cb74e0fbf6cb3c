// The pump of the black-box game hosts: the game server on a free loopback
// port reserved for the host's run, which it prints ("PORT n"), then
// receiving, event dispatch, upkeep and sending every 10 ms until standard
// input closes; the players are destroyed and the clients disconnected
// before it returns.
#pragma once

#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

#include "GameServerDoubles.h"
#include "engine/world/faces/IPlayerManager.h"
#include "tests/support/ReservedPorts.h"

namespace hosttest {

// False when the server cannot listen.
inline bool serveOnLoopback(gametest::TestGameServer& server)
{
    const int port = static_cast<int>(vorn::testports::reservedPort());
    if (port == 0 || !server.startServer("127.0.0.1", port, "", 0)) {
        std::fprintf(stderr, "cannot listen\n");
        return false;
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
    for (vorn::mox2::world::IPlayer* player : vorn::mox2::world::playerManager->getPlayers())
        ids.push_back(player->getId());
    for (int id : ids)
        server.destroyPlayer(id);
    server.disconnect(0);
    return true;
}

} // namespace hosttest
