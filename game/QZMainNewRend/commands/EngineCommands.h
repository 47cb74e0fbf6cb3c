#pragma once
// What the debug and engine commands of the game do beyond storing a value:
// the version line and the game's free-camera enter switch.

#include <string>

#include "game/objects/services/IGame.h"

namespace vorn::qz {

// " : QZTarvish v0.1210": the game's version number.
std::string versionLine();
// Writes the version line to the console that runs the command.
void showVersion();
// Sets the free-camera enter switch of a game built on the common game;
// any other game has none.
void setDebugFreeCameraEnter(IGame& game, bool on);

} // namespace vorn::qz
