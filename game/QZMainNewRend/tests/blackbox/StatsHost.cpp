// The game server on a loopback port with a statistics recorder in the
// driver's slot, for the black-box statistics client: the driver runs the
// mod "qztarvish" on a team deathmatch level, the recording begins before
// the server listens, and the log goes to the folder named on the command
// line. It prints the port, pumps the server every 10 ms until its standard
// input closes, then closes the world, which ends the recording.
//
//   stats_host <folder>

#include <unistd.h>

#include <cstdio>
#include <memory>

#include "DriverTestSupport.h"
#include "GameServerDoubles.h"
#include "ServeOnLoopback.h"
#include "engine/world/faces/IObjectTemplate.h"
#include "engine/world/faces/IPlayerManager.h"
#include "engine/world/module/WorldIds.h"
#include "game/Matchmaking/StatsRecorder.h"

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
        if (!hosttest::serveOnLoopback(server))
            return 1;
        qz::game = nullptr;
    }
    driver.closeWorld();
    return driver.getStatsRecorder() == nullptr ? 0 : 1;
}
