// The game server on a loopback port with a statistics recorder in the
// driver's slot, for the black-box statistics client: the driver runs the
// mod "qztarvish" on a team deathmatch level, the recording begins before
// the server listens, and the log goes to the folder named on the command
// line. It prints the port, pumps the server every 10 ms until its standard
// input closes, then closes the world, which ends the recording.
//
//   stats_host <folder>
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "DriverTestSupport.h"
#include "GameServerDoubles.h"
#include "engine/world/IObjectTemplate.h"
#include "engine/world/IPlayerManager.h"
#include "engine/world/WorldIds.h"
#include "game/Matchmaking/StatsRecorder.h"
#include "net/transport/tests/LoopbackEndpoint.h"

using namespace vorn;

int main(int argc, char** argv)
{
    if (argc < 2 || ::chdir(argv[1]) != 0) {
        std::fprintf(stderr, "usage: stats_host <folder>\n");
        return 1;
    }
    drivertest::startEngineOnce();
    if (!mox2::world::objectTemplateManager->getTemplate("MultiPlayerFreeCamera"))
        mox2::world::objectTemplateManager->createTemplate(mox2::world::CID_FreeCameraTemplate,
                                                          "MultiPlayerFreeCamera");
    qz::Setup driver;
    if (!driver.initMultiPlayer()) {
        std::fprintf(stderr, "no multiplayer start\n");
        return 1;
    }
    driver.m_customGame.id = "qztarvish";
    driver.m_currentGamePlayMode = qz::GPM_TDM;
    driver.m_serverSettings.m_serverName = "Stats Host";
    driver.m_statsRecorder = std::make_unique<matchmaking::StatsRecorderImpl>();
    if (!driver.m_statsRecorder->beginRecording()) {
        std::fprintf(stderr, "the recording did not begin\n");
        return 1;
    }
    {
        gametest::TestGameServer server;
        server.init();
        qz::game = static_cast<qz::IGame*>(&server);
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
        qz::game = nullptr;
    }
    driver.closeWorld();
    return driver.getStatsRecorder() == nullptr ? 0 : 1;
}
