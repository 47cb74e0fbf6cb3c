// The game server on a loopback port for the black-box join client: it
// starts the real transport through the game, prints the port, then pumps
// receiving, event dispatch, upkeep and sending every 10 ms until its
// standard input closes.
//
//   game_join_host

#include <cstdio>

#include "DriverTestSupport.h"
#include "GameServerDoubles.h"
#include "ServeOnLoopback.h"
#include "engine/world/faces/IObjectTemplate.h"
#include "engine/world/faces/IPlayerManager.h"
#include "engine/world/module/WorldIds.h"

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
        if (!hosttest::serveOnLoopback(server))
            return 1;
    }
    return status;
}
