#pragma once
// A game server for the tests: the operations its later parts supply, as
// doubles that record their calls.

#include <map>
#include <string>
#include <vector>

#include "game/QZMainNewRend/server/GameServer.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"

namespace gametest {

class TestGameServer : public vorn::qz::GameServer {
public:
    std::vector<std::string> calls;
};

} // namespace gametest

#pragma GCC diagnostic pop
