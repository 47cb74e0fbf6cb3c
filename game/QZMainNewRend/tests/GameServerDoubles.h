#pragma once
// A game server for the tests: the operations its later parts supply, as
// doubles that record their calls.

#include <string>
#include <vector>

#include "game/QZMainNewRend/GameServer.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"

namespace gametest {

class TestGameServer : public vorn::qz::GameServer {
public:
    std::vector<std::string> calls;
    using vorn::qz::Game::setKit;

    bool addAddressToBanList(const std::string&) override { calls.push_back("addAddressToBanList"); return {}; }
    bool addAddressToBanList(const std::string&, const std::string&) override { calls.push_back("addAddressToBanList"); return {}; }
    bool addKeyToBanList(const std::string&) override { calls.push_back("addKeyToBanList"); return {}; }
    bool addKeyToBanList(const std::string&, const std::string&) override { calls.push_back("addKeyToBanList"); return {}; }
    bool admin_killPlayer(int) override { calls.push_back("admin_killPlayer"); return {}; }
    bool changeKit(int, int) override { calls.push_back("changeKit"); return {}; }
    bool getEnableKickPlayerVote() override { calls.push_back("getEnableKickPlayerVote"); return {}; }
    bool getEnableKickTeamPlayerVote() override { calls.push_back("getEnableKickTeamPlayerVote"); return {}; }
    bool getEnableMapVote() override { calls.push_back("getEnableMapVote"); return {}; }
    bool getStatsGatheringEnabled() override { calls.push_back("getStatsGatheringEnabled"); return {}; }
    bool isKeyBanned(const std::string&) override { calls.push_back("isKeyBanned"); return {}; }
    bool killPlayer(vorn::qz::QZPlayer*, bool) override { calls.push_back("killPlayer"); return {}; }
    bool reSpawnPlayer(int) override { calls.push_back("reSpawnPlayer"); return {}; }
    bool removeAddressFromBanList(const std::string&) override { calls.push_back("removeAddressFromBanList"); return {}; }
    bool removeKeyFromBanList(const std::string&) override { calls.push_back("removeKeyFromBanList"); return {}; }
    bool spawnPlayer(vorn::qz::QZPlayer*) override { calls.push_back("spawnPlayer"); return {}; }
    const std::string& getPassword() override { calls.push_back("getPassword"); static std::string value{}; return value; }
    const vorn::qz::TextList& getGhostManagerInfoBuffer() override { calls.push_back("getGhostManagerInfoBuffer"); static vorn::qz::TextList value{}; return value; }
    float getCampaignProgress() override { calls.push_back("getCampaignProgress"); return {}; }
    float getVoteKickPlayerMajority() override { calls.push_back("getVoteKickPlayerMajority"); return {}; }
    float getVoteKickTeamPlayerMajority() override { calls.push_back("getVoteKickTeamPlayerMajority"); return {}; }
    float getVoteMapMajority() override { calls.push_back("getVoteMapMajority"); return {}; }
    std::string getBanList() override { calls.push_back("getBanList"); return {}; }
    std::string getConnectionStatus() override { calls.push_back("getConnectionStatus"); return {}; }
    std::string getFrameStats() override { calls.push_back("getFrameStats"); return {}; }
    void addTextToChatWindow(const std::string&) override { calls.push_back("addTextToChatWindow"); }
    void handleChatMessage(vorn::qz::ChatMessage&) override { calls.push_back("handleChatMessage"); }
    void handleExplosion(const vorn::mox2::Vec3&, float, int, float, int, vorn::mox2::world::IArmor*, int, int, float, vorn::mox2::world::IObject*, float, bool, bool) override { calls.push_back("handleExplosion"); }
    void listPlayers() override { calls.push_back("listPlayers"); }
    void setKit(int) override { calls.push_back("setKit"); }
    void TKForgive(int) override { calls.push_back("TKForgive"); }
    void TKPunish(int) override { calls.push_back("TKPunish"); }
    void banPlayer(const std::string&) override { calls.push_back("banPlayer"); }
    void banPlayer(const std::string&, const std::string&) override { calls.push_back("banPlayer"); }
    void banPlayer(int) override { calls.push_back("banPlayer"); }
    void banPlayer(int, const std::string&) override { calls.push_back("banPlayer"); }
    void banPlayerKey(int) override { calls.push_back("banPlayerKey"); }
    void banPlayerKey(int, const std::string&) override { calls.push_back("banPlayerKey"); }
    void changeMap(const std::string&, const std::string&, const std::string&) override { calls.push_back("changeMap"); }
    void changeMap(int) override { calls.push_back("changeMap"); }
    void clearBanList() override { calls.push_back("clearBanList"); }
    void clearDebugLines() override { calls.push_back("clearDebugLines"); }
    void giveDamage(vorn::mox2::world::IObject*, float, int, int, int) override { calls.push_back("giveDamage"); }
    void kickPlayer(int, bool) override { calls.push_back("kickPlayer"); }
    void kickPlayer(int, const char*) override { calls.push_back("kickPlayer"); }
    void kickPlayerByName(const std::string&) override { calls.push_back("kickPlayerByName"); }
    void listBannedAddresses() override { calls.push_back("listBannedAddresses"); }
    void listBannedKeys() override { calls.push_back("listBannedKeys"); }
    void radioMessage(int, int) override { calls.push_back("radioMessage"); }
    void resetTimers() override { calls.push_back("resetTimers"); }
    void restartMap() override { calls.push_back("restartMap"); }
    void restartServer() override { calls.push_back("restartServer"); }
    void say(int, const std::string&, bool, bool) override { calls.push_back("say"); }
    void serverMessage(const std::string&) override { calls.push_back("serverMessage"); }
    void setCurrentNumberOfTickets(int, int) override { calls.push_back("setCurrentNumberOfTickets"); }
    void setEnableKickPlayerVote(bool) override { calls.push_back("setEnableKickPlayerVote"); }
    void setEnableKickTeamPlayerVote(bool) override { calls.push_back("setEnableKickTeamPlayerVote"); }
    void setEnableMapVote(bool) override { calls.push_back("setEnableMapVote"); }
    void setGameInfo(const std::string&) override { calls.push_back("setGameInfo"); }
    void setNumberOfTicketPerPlayer(int, float) override { calls.push_back("setNumberOfTicketPerPlayer"); }
    void setNumberOfTickets(int, int) override { calls.push_back("setNumberOfTickets"); }
    void setPassword(const std::string&) override { calls.push_back("setPassword"); }
    void setReservedPassword(const std::string&) override { calls.push_back("setReservedPassword"); }
    void setStatsGatheringEnabled(bool) override { calls.push_back("setStatsGatheringEnabled"); }
    void setTicketLostAtEndPerMin(float) override { calls.push_back("setTicketLostAtEndPerMin"); }
    void setTicketLostPerMin(int, float) override { calls.push_back("setTicketLostPerMin"); }
    void setVoteKickPlayerMajority(float) override { calls.push_back("setVoteKickPlayerMajority"); }
    void setVoteKickTeamPlayerMajority(float) override { calls.push_back("setVoteKickTeamPlayerMajority"); }
    void setVoteMapMajority(float) override { calls.push_back("setVoteMapMajority"); }
    void suicide(int) override { calls.push_back("suicide"); }
    void triggerObjectSpawner(int, int) override { calls.push_back("triggerObjectSpawner"); }
    void triggerSpecialGameEvent(int, int) override { calls.push_back("triggerSpecialGameEvent"); }
    void voteKickPlayer(const std::string&) override { calls.push_back("voteKickPlayer"); }
    void voteKickPlayer(int) override { calls.push_back("voteKickPlayer"); }
    void voteKickTeamPlayer(const std::string&) override { calls.push_back("voteKickTeamPlayer"); }
    void voteKickTeamPlayer(int) override { calls.push_back("voteKickTeamPlayer"); }
    void voteMap(int, int) override { calls.push_back("voteMap"); }
};

} // namespace gametest

#pragma GCC diagnostic pop
