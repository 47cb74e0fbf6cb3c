#pragma once
// The running game server as the driver sees it: the few operations the
// ban list, the administration settings and the level cycle call, and the
// ways the driver reaches the game it made.

#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include "game/objects/services/IGame.h"

namespace vorn::qz {

// What the driver asks of the running game server. The game server
// registers itself with IGameDriver::setGameServer while it runs; without
// one, the steps that need it are skipped.
class IDriverGameServer {
public:
    virtual ~IDriverGameServer() = default;
    // The ban list in its script form; false when there is none to write.
    virtual bool getBanList(std::list<std::string>& lines, bool display) = 0;
    virtual bool getEnableMapVote() const = 0;
    virtual bool getEnableKickPlayerVote() const = 0;
    virtual bool getEnableKickTeamPlayerVote() const = 0;
    virtual float getVoteMapMajority() const = 0;
    virtual float getVoteKickPlayerMajority() const = 0;
    virtual float getVoteKickTeamPlayerMajority() const = 0;
    virtual float getVotingTime() const = 0;
    // Ends the current map at once; its end saves the settings and restarts.
    virtual void restartServer() = 0;
    // True while the game port is bound: from the start until a disconnect.
    virtual bool isGamePortOpen() const = 0;
    // The object template every player is made from when the content lacks
    // it (no client can join, no bot play), else null.
    virtual const char* missingPlayerTemplate() const = 0;
    // The lock-outs that are to outlast the process (the transport's and
    // the remote command's, each in its owner's form), for the next one.
    virtual void saveLockouts(std::vector<std::uint8_t>& transport, std::vector<std::uint8_t>& remoteCommand)
    {
        (void)transport, (void)remoteCommand;
    }
};

// The driver side of a current game that has not registered itself yet:
// that of a server game, null for any other game.
IDriverGameServer* driverSideOfGame(IGame* current);

// The statistics identifiers of the templates, when the statistics library
// is in: attached after a level's object scripts ran. The driver sets it;
// the game's level load calls it.
class IStatisticsIds {
public:
    virtual void attachGameSpyIdsToTemplates() = 0;

protected:
    ~IStatisticsIds() = default;
};
void setStatisticsIds(IStatisticsIds* ids);

} // namespace vorn::qz
