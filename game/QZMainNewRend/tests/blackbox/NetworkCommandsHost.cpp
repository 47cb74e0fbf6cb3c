// The server game on a loopback port as the current game, for the
// black-box check of the network commands: it prints the port, then pumps
// receiving, upkeep and sending every 10 ms and runs each line of its
// standard input on the main console, answering "= " and the result. It
// ends when its standard input closes. The C library's generator, which
// the transport's loss simulator draws from, starts from a fixed seed.
//
//   game_network_commands_host
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "DriverTestSupport.h"
#include "GameServerDoubles.h"
#include "console/Console.h"
#include "core/console/ConsoleObjects.h"
#include "engine/world/faces/IObjectTemplate.h"
#include "engine/world/faces/IPlayerManager.h"
#include "engine/world/module/WorldIds.h"
#include "tests/support/ReservedPorts.h"

using namespace vorn;

int main()
{
    drivertest::startEngineOnce();
    std::srand(57);
    if (!mox2::world::objectTemplateManager->getTemplate("MultiPlayerFreeCamera"))
        mox2::world::objectTemplateManager->createTemplate(mox2::world::CID_FreeCameraTemplate,
                                                          "MultiPlayerFreeCamera");
    qz::Setup driver;
    if (!driver.initMultiPlayer() || !mox2::io::mainConsole) {
        std::fprintf(stderr, "no multiplayer start\n");
        return 1;
    }
    // The operator's console: full access.
    mox2::io::mainConsole->setAccess(mox2::fullAccess);
    {
        gametest::TestGameServer server;
        server.init();
        const int port = static_cast<int>(vorn::testports::reservedPort());
        if (port == 0 || !server.startServer("127.0.0.1", port, "", 0)) {
            std::fprintf(stderr, "cannot listen\n");
            return 1;
        }
        qz::game = &server;
        std::printf("PORT %d\n", port);
        std::fflush(stdout);
        std::string pending;
        for (bool open = true; open;) {
            pollfd input{0, POLLIN, 0};
            if (::poll(&input, 1, 10) > 0) {
                char chunk[256];
                const ssize_t got = ::read(0, chunk, sizeof chunk);
                if (got <= 0)
                    open = false;
                else
                    pending.append(chunk, static_cast<std::size_t>(got));
            }
            for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
                const std::string line = pending.substr(0, end + 1);
                pending.erase(0, end + 1);
                std::string result;
                mox2::io::mainConsole->executeLine(line, result, false, false, false, true, false);
                std::printf("= %s\n", result.c_str());
                std::fflush(stdout);
            }
            server.processReceivedPackets();
            server.updateStateMasks();
            server.updateConnections(0.01f);
            server.processGameStateAndSendPackets(0.01f);
        }
        qz::game = nullptr;
        std::vector<int> ids;
        for (mox2::world::IPlayer* player : mox2::world::playerManager->getPlayers())
            ids.push_back(player->getId());
        for (int id : ids)
            server.destroyPlayer(id);
    }
    return 0;
}
