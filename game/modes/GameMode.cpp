/*
 * Loads and saves a mode's settings as a tree file and gives the base answers, no insignia and no
 * restrictions, that a mode may override. init() tries the mode's own file in the data folder,
 * then in the save folder, then the defaults. For the save folder the driver services may supply
 * the actual path.
 */
#include "game/modes/GameMode.h"

#include "game/objects/services/DriverServices.h"
#include "reflection/trees/TreeFiles.h"

namespace vorn::qz {

GameMode* GameMode::m_activeGameMode = nullptr;

GameMode::GameMode(const std::string& fileName, const std::string& defaultFileName)
    : m_fileName(fileName), m_defaultFileName(defaultFileName)
{
}

bool GameMode::init()
{
    if (loadData())
        return true;
    return loadDefaultData();
}

bool GameMode::loadData()
{
    // A file in the data folder wins over a saved one of the same name.
    if (loadGameModeTree(kGameModeDataFolder + m_fileName, m_extraTreeArgument))
        return true;
    return loadGameModeTree(validLoadSettingsPath(kGameModeSaveFolder + m_fileName), m_extraTreeArgument);
}

bool GameMode::loadDefaultData()
{
    return loadGameModeTree(kGameModeDataFolder + m_defaultFileName, m_extraTreeArgument);
}

bool GameMode::resetData()
{
    // When the defaults fail to load nothing is written, so the existing file stays as it was.
    if (!loadDefaultData())
        return false;
    return saveData();
}

bool GameMode::saveData()
{
    // A mode without defaults keeps its only file in the data folder.
    const std::string target = m_defaultFileName.empty() ? kGameModeDataFolder + m_fileName
                                                         : validSaveSettingsPath(kGameModeSaveFolder + m_fileName);
    // Writes m_activeGameMode and not this object, so the mode must be the active one. With none
    // active the save returns false.
    return saveGameModeTree(target, "gameMode", m_activeGameMode, m_extraTreeArgument);
}

bool GameMode::getInsignia(std::string&, const std::string&, int)
{
    return false;
}

bool GameMode::isKitEnabled(int, int, const std::string&)
{
    return true;
}

bool GameMode::isTeamEnabled(int, const std::string&)
{
    return true;
}

bool loadGameModeTree(const std::string& path, const char* extra)
{
    if (path.empty())
        return false;
    return loadWrapTree(path.c_str(), true, extra, "gameMode");
}

bool saveGameModeTree(const std::string& path, const char* rootName, GameMode* mode, const char* extra)
{
    if (path.empty() || !mode || !rootName)
        return false;
    // The root name becomes a path prefix: "gameMode" is passed on as "gameMode/".
    return saveWrapTree(path.c_str(), mode, std::string(rootName) + "/", true, extra);
}

std::string validLoadSettingsPath(const std::string& path)
{
    IDriverServices* driver = getDriverServices();
    // Without driver services the path is used unchanged.
    return driver ? driver->getValidLoadSettingsDir(path) : path;
}

std::string validSaveSettingsPath(const std::string& path)
{
    IDriverServices* driver = getDriverServices();
    return driver ? driver->getValidSaveSettingsDir(path) : path;
}

} // namespace vorn::qz
