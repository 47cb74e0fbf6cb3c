#pragma once
// What the mod and level commands of the "game" object add to the driver's
// own operations: the defaults of "game.addLevel" and the path check of the
// commands that take a folder from a script. A mod's "init.con" may run
// these commands, so a folder it names must stay below the server's folder:
// it decides where the settings (passwords among them) are written, which
// archives are mounted and where level files are looked up.

#include <string>

#include "game/QZMainNewRend/driver/Setup.h"

namespace vorn::qz {

// The "GPM_" name of the driver's game play mode, and the running mod: what
// "game.addLevel" takes for a mode or mod left out. Read at call time.
std::string currentGamePlayModeName();
std::string currentModName();

// True for a folder a script may name: empty (the server's folder itself) or
// relative and staying below its start. Otherwise one warning naming the
// command (not the text) and false.
bool checkScriptFolder(const char* command, const std::string& path);

// The driver's operations behind that check; a refused folder changes nothing.
void setSettingsPathChecked(Setup& driver, const std::string& path);
void addModPathChecked(Setup& driver, const std::string& path);
void setGameLevelPathChecked(Setup& driver, const std::string& path);

} // namespace vorn::qz
