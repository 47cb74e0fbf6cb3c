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

    const vorn::qz::TextList& getGhostManagerInfoBuffer() override { calls.push_back("getGhostManagerInfoBuffer"); static vorn::qz::TextList value{}; return value; }
    float getCampaignProgress() override { calls.push_back("getCampaignProgress"); return {}; }
    std::string getConnectionStatus() override { calls.push_back("getConnectionStatus"); return {}; }
    void setKit(int) override { calls.push_back("setKit"); }
    void giveDamage(vorn::mox2::world::IObject*, float, int, int, int) override { calls.push_back("giveDamage"); }
    void triggerObjectSpawner(int, int) override { calls.push_back("triggerObjectSpawner"); }
};

} // namespace gametest

#pragma GCC diagnostic pop
