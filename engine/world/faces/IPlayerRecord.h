#pragma once
// What the world reads of the game's player record beside IPlayer: its
// team, state and score counters and its free camera. The record implements
// both; playerRecord() finds this face behind an IPlayer.

#include "engine/world/faces/IPlayer.h"

namespace vorn::mox2::world {

class IPlayerRecord {
public:
    // 1 and 2 are the playing teams, 3 the spectators.
    virtual int getTeam() const = 0;
    virtual bool isAlive() const = 0;
    virtual bool isConnected() const = 0;
    virtual int getScore() const = 0;
    virtual int getKills() const = 0;
    virtual int getDeaths() const = 0;
    // Clock value stored when the player was set connected.
    virtual double getConnectionTime() const = 0;
    // The player's own free camera object, or null.
    virtual IObject* getFreeCamera() const = 0;

protected:
    ~IPlayerRecord() = default;
};

inline IPlayerRecord* playerRecord(IPlayer* player)
{
    return dynamic_cast<IPlayerRecord*>(player);
}

} // namespace vorn::mox2::world
