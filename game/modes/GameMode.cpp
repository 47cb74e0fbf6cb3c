#include "game/modes/GameMode.h"

#include "game/objects/DriverServices.h"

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
    if (!loadDefaultData())
        return false;
    return saveData();
}

bool GameMode::saveData()
{
    // A mode without defaults keeps its only file in the data folder.
    const std::string target = m_defaultFileName.empty() ? kGameModeDataFolder + m_fileName
                                                         : validSaveSettingsPath(kGameModeSaveFolder + m_fileName);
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

bool loadGameModeTree(const std::string&, const char*)
{
    // TREE: load the "gameMode" tree of the path into the active mode once
    // the game-mode tree bindings are in.
    return false;
}

bool saveGameModeTree(const std::string&, const char*, GameMode*, const char*)
{
    // TREE: write the mode's tree under the root name (polymorphic for
    // "gameMode") once the game-mode tree bindings are in.
    return false;
}

std::string validLoadSettingsPath(const std::string& path)
{
    IDriverServices* driver = getDriverServices();
    return driver ? driver->getValidLoadSettingsDir(path) : path;
}

std::string validSaveSettingsPath(const std::string& path)
{
    IDriverServices* driver = getDriverServices();
    return driver ? driver->getValidSaveSettingsDir(path) : path;
}

} // namespace vorn::qz
