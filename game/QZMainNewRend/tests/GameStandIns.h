#pragma once
// Stand-ins for what the settings scripts call and the game brings later:
// `game.setCurrentLevel`,
// the `admin` ban and administration commands, and a
// game server that keeps a ban list and the vote settings.

#include <list>
#include <string>

#include "game/QZMainNewRend/driver/Setup.h"

namespace standin {

class GameServer : public vorn::qz::IDriverGameServer {
public:
    GameServer();
    ~GameServer() override;

    bool getBanList(std::list<std::string>& lines, bool) override
    {
        lines = bans;
        return banListAvailable;
    }
    bool getEnableMapVote() const override { return mapVote; }
    bool getEnableKickPlayerVote() const override { return kickPlayerVote; }
    bool getEnableKickTeamPlayerVote() const override { return kickTeamPlayerVote; }
    float getVoteMapMajority() const override { return mapMajority; }
    float getVoteKickPlayerMajority() const override { return kickPlayerMajority; }
    float getVoteKickTeamPlayerMajority() const override { return kickTeamPlayerMajority; }
    float getVotingTime() const override { return votingTime; }
    void restartServer() override { ++restarts; }
    bool isGamePortOpen() const override { return gamePortOpen; }
    const char* missingPlayerTemplate() const override { return nullptr; }

    // Ban lines in the transport's script form ("<address> Perm", "key:<key> :<time>").
    std::list<std::string> bans;
    bool banListAvailable = true;
    bool mapVote = true, kickPlayerVote = true, kickTeamPlayerVote = false;
    float mapMajority = 0.5f, kickPlayerMajority = 0.6f, kickTeamPlayerMajority = 0.7f, votingTime = 60.0f;
    int restarts = 0;
    bool gamePortOpen = true;
};

// Registers the stand-in commands with the main console, once per process.
void registerCommands();

} // namespace standin
