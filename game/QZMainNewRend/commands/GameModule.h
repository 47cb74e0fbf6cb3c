#pragma once
// The game library's module: the classes it offers the class manager, its
// console commands (filed with the registry at init); the driver makes the
// current game from these classes with setGame. The command list is built
// during static initialisation (GameCommands.cpp) and lives until exit.

#include <list>

#include "core/console/ConsoleObjects.h"
#include "core/classes/IBase.h"
#include "core/module/ModuleBase.h"
#include "game/QZMainNewRend/server/GameServer.h" // CID_GameServer
#include "game/objects/services/IGame.h"

namespace vorn::qz {

// Interface and class ids of the game library (CID_GameClient and setGame,
// with which the driver replaces the current game: driver/Setup.h).
inline constexpr unsigned int CID_Game = 121001;

// The player record's dotted class name, and the name it is registered
// under with the player manager.
inline constexpr const char* CLASSNAME_QZPlayer = "vorn.qz.QZPlayer";
inline constexpr const char* kPlayerClassName = "QZPlayer";

// The game module's console commands in registration order.
std::list<mox2::ConsoleObject*>& myList();

// Reflection registrations of the game library's classes: none.
void addQZMainNewRendWrappers();

class Module : public mox2::ModuleBase {
public:
    void getClassList(std::vector<mox2::ClassRegInfo>& list) override;
    bool init() override;
    bool close() override;
};

} // namespace vorn::qz
