#pragma once
// The running game server as the driver sees it: the few operations the
// ban list, the administration settings and the level cycle call, and the
// hooks through which the driver reaches the game it made.

#include <list>
#include <string>

#include "game/objects/services/IGame.h"

namespace vorn::qz {

// The class the driver asks for when it does not host: offered by no module
// of the server.
inline constexpr unsigned int CID_GameClient = 121003;

// Releases the current game, then creates the class `classId` for IID_IGame
// and keeps it as the current game (null when that fails). Answers it.
IGame* setGame(unsigned int classId);

// What the driver asks of the running game server. The game server
// registers itself with Setup::setGameServer while it runs; without one,
// the steps that need it are skipped.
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
};

// How the driver finds the driver side of a current game that has not
// registered itself yet: the server game sets it; null while none did.
using DriverSideOfGame = IDriverGameServer* (*)(IGame* current);
void setDriverSideOfGame(DriverSideOfGame find);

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
