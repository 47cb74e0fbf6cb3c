// The driver's map list and level cycle: the map list script that hands the
// next level to the next process, the choice of the following level and the
// level path overloads of the current level.

#include "game/QZMainNewRend/driver/Setup.h"

#include "console/Console.h"
#include "core/console/ConsoleObjects.h"
#include "core/classes/ClassManager.h"
#include "core/diagnostics/Debug.h"
#include "core/strings/StringUtils.h"
#include "game/QZMainNewRend/server/EventLogger.h"
#include "game/QZMainNewRend/server/MapList.h"
#include "game/QZMainNewRend/server/SettingsScripts.h"
#include "game/QzMenu/LevelManager.h"
#include "game/modes/GameModeManager.h"
#include "game/objects/services/IGame.h"
#include "io/archives/ArchiveChecksum.h"
#include "io/files/FileManager.h"
#include "io/archives/FlatArchive.h"
#include "io/module/IoSingletons.h"
#include "io/files/UnixFileSystem.h"

namespace vorn::qz {

namespace {

// A refused next level: a warning in the log, and the answer to a remote
// administrator whose line asked for it.
void refuseNextLevel(const std::string& why)
{
    mox2::Debug(mox2::DT_Warning, __FILE__, __LINE__, "") << why;
    mox2::consoleWarningLogged(why);
}

void consoleText(const std::string& text)
{
    if (mox2::io::mainConsole)
        mox2::io::mainConsole->output(text);
}

// The game type script a level must hold to be played in `mode`.
const char* gameTypeScript(GamePlayMode mode)
{
    switch (mode) {
    case GPM_CTF: return "ctf.con";
    case GPM_TDM: return "tdm.con";
    case GPM_COOP: return "coop.con";
    default: return "conquest.con";
    }
}

std::string mapListLine(const char* command, const campaign_desc_t& level)
{
    return std::string(command) + " " + level.levelName + " " + gpmToString(level.gamePlayMode) + " " +
           level.modName + "\n";
}

// A name that may be written unquoted into the map list (the empty name of
// no level included).
bool isWritableName(const std::string& name)
{
    return name.empty() || isValidPathName(name);
}

// Releases a component reference when it goes out of scope.
template <class T>
struct Held {
    T* item = nullptr;
    ~Held()
    {
        if (item)
            item->release();
    }
};

} // namespace

bool Setup::checkLevelNames(const std::string& level, const std::string& mod)
{
    // Both become folder names and unquoted script words; the refused text
    // is not echoed, it may hold anything.
    if (!isValidPathName(level) || !isValidPathName(mod)) {
        consoleText("error: a level or mod name may only hold letters, digits, '_', '-' and '.'.\n");
        return false;
    }
    if (!isInstalledMod(mod)) {
        consoleText("error: the mod " + mod + " is not installed.\n");
        return false;
    }
    return true;
}

void Setup::addLevel(const std::string& level, const std::string& gpmWord, const std::string& mod)
{
    const GamePlayMode mode = stringToGpm(gpmWord);
    // The server never switches into or out of Evolution play.
    if (mode != m_currentGamePlayMode && (mode == GPM_EVOL || m_currentGamePlayMode == GPM_EVOL))
        return;
    if (!checkLevelNames(level, mod))
        return;
    m_mapList.push_back({level, mod, mode});
    m_activeMods.insert(mod);
}

void Setup::addSortedLevel(const std::string& level)
{
    // The level's sort key takes the catalogue's next rank; a name given
    // again keeps its later rank. Without a catalogue the call is ignored.
    menu::LevelManager* levels = menu::levelManager;
    if (!levels)
        return;
    levels->m_sortTable[menu::levelKey(level)] = levels->m_nextSortIndex;
    ++levels->m_nextSortIndex;
}

std::string Setup::getMapId() const
{
    // A level that names no map id keeps the mod it comes from: an empty id
    // would mount no archive.
    const menu::LevelManager* levels = menu::levelManager;
    if (levels && levels->m_currentLevel && !levels->m_currentLevel->m_mapId.empty())
        return levels->m_currentLevel->m_mapId;
    return m_customGame.id;
}

std::string Setup::getCurrentMapName() const
{
    const menu::LevelManager* levels = menu::levelManager;
    if (levels && levels->m_currentLevel) {
        const menu::Level& level = *levels->m_currentLevel;
        return level.m_serverBrowserMapName.empty() ? level.m_name : level.m_serverBrowserMapName;
    }
    return {};
}

void Setup::storeMaplist(const campaign_desc_t& level)
{
    std::string text;
    for (const campaign_desc_t& entry : m_mapList)
        if (isValidPathName(entry.levelName) && isValidPathName(entry.modName))
            text += mapListLine("game.addLevel", entry);
    campaign_desc_t last = level;
    if (!isWritableName(last.levelName) || !isWritableName(last.modName)) {
        settingsWarning("The map list names a level that cannot be written; its last line names none");
        last = invalid_campaign;
    }
    text += mapListLine("game.setCurrentLevel", last);
    if (m_holdMapListWrite) {
        m_heldMapListPath = getValidSaveSettingsDir("Settings/maplist.con");
        m_heldMapList = text;
        m_mapListWriteHeld = true;
        return;
    }
    replaceScriptFile(getValidSaveSettingsDir("Settings/maplist.con"), text);
}

void Setup::storeEvolMapList()
{
    if (!gameModeManager) {
        campaign_desc_t level{std::string(), m_customGame.id, GPM_EVOL};
        if (!m_mapList.empty()) {
            level = m_mapList.front();
            storeMaplist(level);
        }
        setCurrentLevel(level);
        return;
    }
    if (m_serverSettings.m_resetEvolData) {
        gameModeManager->setActiveGameMode(GameModeManager::EvolutionSlot);
        gameModeManager->getActiveGameMode()->resetData();
        m_serverSettings.m_resetEvolData = false;
        saveServerSettings(m_serverSettings);
    }
    gameModeManager->loadData(GameModeManager::EvolutionSlot);
    std::string nextMap = gameModeManager->getEvolution()->m_nextMap;
    // The saved file names a level folder: a name that is no plain one is
    // not followed.
    if (!nextMap.empty() && mox2::compareIgnoreCase(nextMap, "next") != 0 && !isValidPathName(nextMap)) {
        settingsWarning("The Evolution names a next map that is no level name; the map list starts over");
        nextMap.clear();
    }
    campaign_desc_t level{nextMap, m_customGame.id, GPM_EVOL};
    if (mox2::compareIgnoreCase(nextMap, "next") == 0) {
        level = nextLevelInMaplist(true);
        storeMaplist(level);
    } else if (nextMap.empty() && !m_mapList.empty()) {
        level = m_mapList.front();
        storeMaplist(level);
    }
    setCurrentLevel(level);
}

const campaign_desc_t& Setup::nextLevelInMaplist(bool wrap)
{
    if (!m_nextLevel.levelName.empty())
        return m_nextLevel;
    // While the running game plays Evolution the map list names scenarios:
    // the current entry is the scenario that holds the current level.
    campaign_desc_t current{m_currentLevel, m_customGame.id, m_currentGamePlayMode};
    if (game && game->getGamePlayMode() == GPM_EVOL && gameModeManager) {
        current.gamePlayMode = GPM_EVOL;
        if (const Evolution::Scenario* scenario = gameModeManager->getEvolution()->getActiveScenario(m_currentLevel))
            current.levelName = scenario->getName();
    }
    for (auto entry = m_mapList.begin(); entry != m_mapList.end(); ++entry) {
        if (*entry == current) {
            if (std::next(entry) != m_mapList.end())
                return *std::next(entry);
            break;
        }
    }
    if (wrap && !m_mapList.empty())
        return m_mapList.front();
    return invalid_campaign;
}

const campaign_desc_t& Setup::getLevelFromId(unsigned id)
{
    if (m_mapList.empty())
        return invalid_campaign;
    return *std::next(m_mapList.begin(), static_cast<long>(id % m_mapList.size()));
}

bool Setup::setNextLevel(const std::string& level, const std::string& gpmWord, const std::string& mod)
{
    return setNextLevel(campaign_desc_t{level, mod, stringToGpm(gpmWord)});
}

bool Setup::setNextLevel(const campaign_desc_t& desc)
{
    const GamePlayMode mode = desc.gamePlayMode;
    if (mode == m_currentGamePlayMode && mode == GPM_EVOL) {
        if (!gameModeManager || !findObject(desc.levelName, gameModeManager->getEvolution()->m_scenarios)) {
            const std::string refusal =
                "Invalid Evolution name: " + (isValidPathName(desc.levelName) ? desc.levelName : "(refused text)");
            mox2::Debug(mox2::DT_Log, __FILE__, __LINE__, "") << refusal;
            mox2::consoleWarningLogged(refusal);
            return false;
        }
    }
    // Each refusal is logged, and a remote administrator's line that asked
    // is answered with it.
    if (mode != m_currentGamePlayMode && (mode == GPM_EVOL || m_currentGamePlayMode == GPM_EVOL)) {
        refuseNextLevel("Next level refused: the server cannot change from or to " + gpmToString(GPM_EVOL) +
                             " between maps (it plays " + gpmToString(m_currentGamePlayMode) + ")");
        return false;
    }
    if (!checkLevelNames(desc.levelName, desc.modName)) {
        refuseNextLevel("Next level refused: the level or mod name is no plain folder name of an installed mod");
        return false;
    }

    // The level's archives are looked at in a file manager of their own.
    Held<mox2::io::IFileManager> files{static_cast<mox2::io::IFileManager*>(mox2::classManager->createInstance(
        mox2::io::CID_FileManager, mox2::io::IID_IFileManager, nullptr))};
    if (!files.item) {
        consoleText("couldn't initialize filemanager, out of memory?\n");
        refuseNextLevel("Next level refused: couldn't initialize filemanager, out of memory?");
        return false;
    }
    Held<mox2::io::IFileSystem> disk{static_cast<mox2::io::IFileSystem*>(mox2::classManager->createInstance(
        mox2::io::CID_UnixFileSystem, mox2::io::IID_IFileSystem, nullptr))};
    if (!disk.item) {
        consoleText("couldn't initialize local filesystem, out of memory?\n");
        refuseNextLevel("Next level refused: couldn't initialize local filesystem, out of memory?");
        return false;
    }
    files.item->setBaseSystem(disk.item);
    Held<mox2::io::IArchiveHandler> flat{static_cast<mox2::io::IArchiveHandler*>(mox2::classManager->createInstance(
        mox2::io::CID_FlatArchiveHandler, mox2::io::IID_IArchiveHandler, nullptr))};
    if (!flat.item) {
        consoleText("couldn't initialize archive manager, out of memory?\n");
        refuseNextLevel("Next level refused: couldn't initialize archive manager, out of memory?");
        return false;
    }
    files.item->addArchiveHandler(flat.item);
    files.item->addMergeDirectory("Mods/" + desc.modName + "/Archives/", "Qztarvish/Levels/", desc.levelName);

    const std::string& modeText = gpmToString(mode);
    if (mode != GPM_EVOL &&
        !files.item->fileExists("qztarvish/levels/" + desc.levelName + "/gametypes/" + gameTypeScript(mode))) {
        consoleText("error: couldn't set the game mode for the level " + desc.levelName + "\n(in mod " +
                    desc.modName + ") to " + modeText + ".\n" +
                    "Either the level doesn't exist, or it exists but doesn't support\n the specified game mode.\n");
        refuseNextLevel("Next level refused: the level " + desc.levelName + " of the mod " + desc.modName +
                             " is not installed or does not offer " + modeText);
        return false;
    }
    storeMaplist(desc);
    m_nextLevel = desc;
    consoleText("next level is " + desc.levelName + " " + modeText + " " + desc.modName + "\n");
    return true;
}

void Setup::setCurrentLevel(const std::string& level, const std::string& gpmWord, const std::string& mod)
{
    setCurrentLevel(campaign_desc_t{level, mod, stringToGpm(gpmWord)});
}

void Setup::setCurrentLevel(const campaign_desc_t& desc)
{
    // The names become the level path and the mod path.
    if (!m_generatingMD5 && !checkLevelNames(desc.levelName, desc.modName))
        return;
    if (m_generatingMD5 && !isValidPathName(desc.modName))
        return;
    m_currentLevel = m_generatingMD5 ? m_md5LevelName : desc.levelName;
    setGameLevelPath(levelToPath(m_currentLevel));
    m_currentGamePlayMode = desc.gamePlayMode;
    m_serverSettings.m_gamePlayMode = desc.gamePlayMode;
    m_customGame.id = desc.modName;
    m_currentModPath = "mods/" + desc.modName + "/";
}

void Setup::setGameLevelPath(const std::string& path)
{
    if (path == m_gameLevelPath)
        return;
    mox2::io::IFileManager* files = mox2::io::fileManager;
    static const char* const kinds[][2] = {{"level", ""}, {"texture", "texture/"}, {"standardMesh", "standardMesh/"},
                                           {"sound", "sound/"}};
    if (files)
        for (const auto& kind : kinds)
            files->removePathOverload(kind[0], m_gameLevelPath + kind[1]);
    m_gameLevelPath = path;
    if (files)
        for (const auto& kind : kinds)
            files->addPathOverload(kind[0], m_gameLevelPath + kind[1]);
    if (mox2::io::ArchiveChecksum* checksum = mox2::io::ArchiveChecksum::getGlobalChecksum())
        checksum->setLevelPrefix(getCurrentLevel());
}

bool Setup::runLevel(const campaign_desc_t& level)
{
    if (!setNextLevel(level))
        return false;
    endMapNow();
    return true;
}

bool Setup::runLevel(const std::string& level, const std::string& gpmWord, const std::string& mod)
{
    const std::string upper = mox2::getUpperCase(gpmWord);
    const GamePlayMode mode = stringToGpm(upper);
    if (gpmToString(mode) != upper)
        return false;
    return runLevel(campaign_desc_t{level, mod, mode});
}

void Setup::endMapNow()
{
    if (m_restartCause.empty())
        m_restartCause = m_restartAsk;
    // The current game's server interface, or the server registered with
    // the driver while no current game answers it.
    if (IGameServer* server = game ? static_cast<IGameServer*>(game->queryInterface(IID_IGameServer)) : nullptr)
        server->restartServer();
    else if (m_gameServer)
        m_gameServer->restartServer();
}

bool Setup::runLevel(unsigned id)
{
    return runLevel(getLevelFromId(id));
}

void Setup::runNextLevel()
{
    if (m_currentGamePlayMode == GPM_EVOL) {
        const campaign_desc_t level = nextLevelInMaplist(true);
        if (gameModeManager)
            gameModeManager->getEvolution()->setForcedMapChange(level.levelName);
        storeMaplist(level);
    }
    endMapNow();
}

void Setup::restartServer()
{
    setNextLevel(m_currentLevel, gpmToString(m_currentGamePlayMode), m_customGame.id);
    endMapNow();
    if (m_eventLogger) {
        m_eventLogger->beginEvent("endGame", nullptr);
        m_eventLogger->addEventParam("reason", std::string("restartServer"));
        m_eventLogger->endEvent();
    }
}

} // namespace vorn::qz
