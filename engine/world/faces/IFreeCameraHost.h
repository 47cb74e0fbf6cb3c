#pragma once
// What the free camera reads of the driver and the running game, which lie
// above the world: the driver registers its host at start-up and removes it
// before it goes. While none is registered the camera is not on a game
// server, knows no death-camera type and no before-spawn position.

#include "core/math/Vec.h"

namespace vorn::mox2::world {

class IFreeCameraHost {
public:
    // Where a player of the team looks from before spawning.
    virtual Vec3 getBeforeSpawnCameraPosition(int team) = 0;
    // The server settings' death-camera type.
    virtual int getDeathCameraType() = 0;
    // The driver's game mode; 0 is single play.
    virtual int getGameMode() = 0;
    // Whether the current game runs as a game server.
    virtual bool isGameServer() = 0;
    // The current game's status; 4 means no simulation.
    virtual int getGameStatus() = 0;
    // Simulation ticks per second.
    virtual float getSimulationFps() = 0;

protected:
    ~IFreeCameraHost() = default;
};

void setFreeCameraHost(IFreeCameraHost* host);
IFreeCameraHost* getFreeCameraHost();

} // namespace vorn::mox2::world
