#pragma once
// A game server for the tests: the operations its later parts supply, as
// doubles that record their calls.

#include <map>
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

    bool changePlayerName(const std::string&) override { calls.push_back("changePlayerName"); return {}; }
    bool destroyPlayer(int) override { calls.push_back("destroyPlayer"); return {}; }
    bool getStatsGatheringEnabled() override { calls.push_back("getStatsGatheringEnabled"); return {}; }
    bool isClientReady(int) override { calls.push_back("isClientReady"); return {}; }
    bool setGameStartup(const std::string&) override { calls.push_back("setGameStartup"); return {}; }
    bool spawnObject(const std::string&) override { calls.push_back("spawnObject"); return {}; }
    bool startServer(const std::string&, int, const std::string&, int) override { calls.push_back("startServer"); return {}; }
    const vorn::qz::TextList& getGhostManagerInfoBuffer() override { calls.push_back("getGhostManagerInfoBuffer"); static vorn::qz::TextList value{}; return value; }
    float getCampaignProgress() override { calls.push_back("getCampaignProgress"); return {}; }
    std::string getConnectionStatus() override { calls.push_back("getConnectionStatus"); return {}; }
    std::string getIP() override { calls.push_back("getIP"); return {}; }
    std::string getPlayerIPAndPort(int) override { calls.push_back("getPlayerIPAndPort"); return {}; }
    void setAutoReload(int, bool) override { calls.push_back("setAutoReload"); }
    void setKit(int) override { calls.push_back("setKit"); }
    void setTeam(int, bool) override { calls.push_back("setTeam"); }
    void addScopableGhost(vorn::mox2::io::NetworkableDescriptor*) override { calls.push_back("addScopableGhost"); }
    void addStaticGhost(vorn::mox2::io::NetworkableDescriptor*) override { calls.push_back("addStaticGhost"); }
    void confirmGhost(int, unsigned int) override { calls.push_back("confirmGhost"); }
    void confirmReset(int) override { calls.push_back("confirmReset"); }
    void removeGhost(vorn::mox2::io::NetworkableDescriptor*) override { calls.push_back("removeGhost"); }
    void disconnect(int) override { calls.push_back("disconnect"); }
    void drawGhostPriorities(bool) override { calls.push_back("drawGhostPriorities"); }
    void giveDamage(vorn::mox2::world::IObject*, float, int, int, int) override { calls.push_back("giveDamage"); }
    void setAllowSpectatorChat(bool) override { calls.push_back("setAllowSpectatorChat"); }
    void setAllowSpectatorSwitchTime(float) override { calls.push_back("setAllowSpectatorSwitchTime"); }
    void setAllowSpectatorVoting(bool) override { calls.push_back("setAllowSpectatorVoting"); }
    void setAllowSpectators(bool) override { calls.push_back("setAllowSpectators"); }
    void setBandwidthChokeLimit(int) override { calls.push_back("setBandwidthChokeLimit"); }
    void setCPThreatIndicator(bool) override { calls.push_back("setCPThreatIndicator"); }
    void setNrOfTKToKick(float) override { calls.push_back("setNrOfTKToKick"); }
    void setSkin(int) override { calls.push_back("setSkin"); }
    void setStatsGatheringEnabled(bool) override { calls.push_back("setStatsGatheringEnabled"); }
    void setTeam(int, int) override { calls.push_back("setTeam"); }
    void triggerObjectSpawner(int, int) override { calls.push_back("triggerObjectSpawner"); }
    void closeClientConnection(int connectionId, int reason, const std::string& text) override { calls.push_back("closeClientConnection " + std::to_string(connectionId) + " " + std::to_string(reason) + " " + text); }
    std::string getClientIdentity(int connectionId) override { auto found = identities.find(connectionId); return found == identities.end() ? std::string() : found->second; }
    std::map<int, std::string> identities;
    void processLocalPlayersInputs(int) override { calls.push_back("processLocalPlayersInputs"); }
    void processReceivedPackets() override { calls.push_back("processReceivedPackets"); }
    void updateStateMasks() override { calls.push_back("updateStateMasks"); }
    void updateConnections(float) override { calls.push_back("updateConnections"); }
    void processGameStateAndSendPackets(float) override { calls.push_back("processGameStateAndSendPackets"); }
    vorn::mox2::world::IObject* createObjectOnAllClients(const vorn::mox2::world::IObjectTemplate*, const vorn::mox2::Vec3&, const vorn::mox2::Vec3&, bool, int) override { calls.push_back("createObjectOnAllClients"); return {}; }
};

} // namespace gametest

#pragma GCC diagnostic pop
