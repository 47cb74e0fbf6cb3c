/*
 * Supplies the mode and mod that stand in for omitted command arguments, and puts one shared path
 * check in front of three driver setters, which forward a folder only once it has passed.
 */
#include "game/QZMainNewRend/commands/ModLevelCommands.h"

#include "core/console/ConsoleObjects.h"
#include "io/files/PathCheck.h"

namespace vorn::qz {

std::string currentGamePlayModeName()
{
    // With no driver the answer is still a mode name, GPM_CQ, whereas the mod name below comes
    // back empty.
    return setup ? gpmToString(setup->m_currentGamePlayMode) : gpmToString(GPM_CQ);
}

std::string currentModName()
{
    return setup ? setup->m_customGame.id : std::string();
}

bool checkScriptFolder(const char* command, const std::string& path)
{
    // An empty path passes without asking isPathInsideRoot.
    if (path.empty() || mox2::io::isPathInsideRoot(path))
        return true;
    mox2::consoleWarning(std::string("game.") + command +
                         ": refused a folder outside the server's folder (absolute, or climbing out with \"..\")");
    return false;
}

void setSettingsPathChecked(Setup& driver, const std::string& path)
{
    if (checkScriptFolder("settingsPath", path))
        driver.setSettingsPath(path);
}

void addModPathChecked(Setup& driver, const std::string& path)
{
    if (checkScriptFolder("addModPath", path))
        driver.addModPath(path);
}

void setGameLevelPathChecked(Setup& driver, const std::string& path)
{
    if (checkScriptFolder("gameLevelPath", path))
        driver.setGameLevelPath(path);
}

} // namespace vorn::qz
