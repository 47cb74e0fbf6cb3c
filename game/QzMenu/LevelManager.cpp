/*
 * Scans a levels folder into Level records and answers lookups on them by name and game play mode.
 * initLevels runs the sorting script first, sorts the folder keys by the table it filled, then has
 * addNewLevel build each record. While a record is built, m_currentLevel points at it, because the
 * level's own menu script reaches it through the console commands and the setters at the end. The
 * global levelManager ties those commands to the catalogue, and the catalogue owns its records.
 */
#include "game/QzMenu/LevelManager.h"

#include <algorithm>
#include <cctype>
#include <cwchar>

#include "console/Console.h"
#include "core/console/ConsoleObjects.h"
#include "core/strings/Locale.h"
#include "core/strings/StringUtils.h"
#include "game/modes/GameModeManager.h"
#include "io/files/File.h"
#include "io/files/FileSystem.h"
#include "io/module/IoSingletons.h"
#include "io/files/PathCheck.h"

namespace vorn::qz::menu {

LevelManager* levelManager = nullptr;

namespace {

constexpr const char* kSortingScript = "QzTarvish/Game/DefaultMapSorting.con";
// A listed level whose index exceeds 1000 sorts after the unlisted ones.
constexpr int kUnlistedIndex = 1000;

// The first of two pictures that exists, as the menus address it.
std::string picture(const std::string& folder, const char* dds, const char* tga)
{
    mox2::io::IFileManager* files = mox2::io::fileManager;
    if (!files)
        return {};
    // The dds wins when both exist: "QzTarvish/Levels/a/Menu/" gives
    // "../../QzTarvish/Levels/a/Menu/thumbnail.dds".
    for (const char* name : {dds, tga})
        if (files->fileExists(folder + name))
            return "../../" + folder + name;
    return {};
}

bool fileExists(const std::string& path)
{
    return mox2::io::fileManager && mox2::io::fileManager->fileExists(path);
}

// The folders of a listing whose names can only address something below
// the listed folder.
std::vector<std::string> levelFolders(const std::string& path)
{
    std::vector<std::string> folders;
    mox2::io::FileInfoList list;
    if (mox2::io::fileManager)
        mox2::io::fileManager->findFiles(path, false, list);
    for (const mox2::io::FileInfo& entry : list) {
        if (!entry.isDirectory)
            continue;
        // Accepted names are later joined to the levels path to probe files and run scripts, so
        // any other is dropped here and the scan goes on.
        if (!mox2::io::isValidPathName(entry.name)) {
            mox2::consoleWarning("Level folder \"" + mox2::printableText(entry.name) + "\" in " + path +
                                 " skipped: not a plain folder name");
            continue;
        }
        folders.push_back(entry.name);
    }
    return folders;
}

} // namespace

std::wstring levelKey(const std::string& name)
{
    // Lower-casing comes before the lexicon lookup, so a sorting line and a folder that differ
    // only in case reach the same key.
    return mox2::locale.getWideLocale(mox2::getLowerCase(name));
}

bool runLevelScript(const std::string& path)
{
    mox2::io::Console* console = mox2::io::mainConsole;
    return console && console->run(path);
}

bool LevelSorter::operator()(const std::wstring& a, const std::wstring& b) const
{
    // With b=0 and a=1 listed, b comes before a, and an unlisted c counts as 1000 and follows
    // both. The tie-break on the key leaves only identical keys equivalent.
    const auto ia = m_table->find(a);
    const auto ib = m_table->find(b);
    const int va = ia == m_table->end() ? kUnlistedIndex : ia->second;
    const int vb = ib == m_table->end() ? kUnlistedIndex : ib->second;
    if (va != vb)
        return va < vb;
    return a < b;
}

LevelManager::LevelManager()
{
    // Constructing a catalogue publishes it; the most recently built one receives the commands.
    levelManager = this;
}

LevelManager::~LevelManager()
{
    for (Level* level : m_levels)
        delete level;
    // A level being built when the scan was cut short is not in the list yet.
    if (m_currentLevel && std::find(m_levels.begin(), m_levels.end(), m_currentLevel) == m_levels.end())
        delete m_currentLevel;
    // Cleared only if it still points here, so destroying an older catalogue leaves a newer one
    // published.
    if (levelManager == this)
        levelManager = nullptr;
}

void LevelManager::initLevels(std::string levelsPath)
{
    // Must run before the sort, since LevelSorter takes a copy of the table as it stands then.
    runLevelScript(kSortingScript);

    const std::vector<std::string> folders = levelFolders(levelsPath);
    std::vector<std::wstring> keys;
    std::vector<std::wstring> folderKeys;
    keys.reserve(folders.size());
    for (const std::string& folder : folders)
        folderKeys.push_back(levelKey(folder));
    // folderKeys stays in listing order, so index i still links a key to its folder; only the copy
    // is sorted.
    keys = folderKeys;
    std::stable_sort(keys.begin(), keys.end(), LevelSorter(m_sortTable));

    std::vector<std::wstring> added;
    for (const std::wstring& key : keys) {
        // Two folders with one key appear twice in keys. The first pass adds the folder listed
        // first and finds the second already seen; the second pass adds nothing.
        for (std::size_t i = 0; i < folders.size(); ++i) {
            if (folderKeys[i] != key)
                continue;
            // Compares without case, so keys that differ only in case after the lexicon lookup
            // also count as one level.
            const bool seen = std::any_of(added.begin(), added.end(), [&](const std::wstring& k) {
                return wcscasecmp(k.c_str(), key.c_str()) == 0;
            });
            if (seen)
                continue;
            addNewLevel(levelsPath, folders[i]);
            added.push_back(key);
        }
    }
}

void LevelManager::addNewLevel(const std::string& levelsPath, const std::string& folderName)
{
    // Joined without a separator, so levelsPath has to end in "/".
    const std::string folder = levelsPath + folderName;
    const std::string thumbnail = picture(folder + "/Menu/", "thumbnail.dds", "thumbnail.tga");
    std::string name = folderName;
    // Display name: "my_big_map" becomes "MY BIG MAP". Only ASCII letters change, whatever the C
    // locale is.
    for (char& c : name) {
        if (c == '_')
            c = ' ';
        else if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    auto* level = new Level(name, folderName, levelsPath, thumbnail);
    // Set before the menu script runs and left set afterwards, so once the scan ends the current
    // level is the last one added.
    m_currentLevel = level;
    level->m_hasSinglePlayerAllied = fileExists(folder + "/SinglePlayerAllied.con");
    level->m_hasSinglePlayerAxis = fileExists(folder + "/SinglePlayerAxis.con");

    mox2::io::FileInfoList types;
    if (mox2::io::fileManager)
        mox2::io::fileManager->findFiles(folder + "/GameTypes" + "/", false, types);
    for (const mox2::io::FileInfo& entry : types) {
        // "conquest.con" has 12 characters and gives the first 8, "conquest". The size test keeps
        // the subtraction from wrapping around on names under four characters.
        const std::string& n = entry.name;
        insertGameType(level, n.size() < 4 ? n : n.substr(0, n.size() - 4));
    }
    level->m_briefingPicture = picture(folder + "/Menu/", "briefing.dds", "briefing.tga");

    // The menu script fills the new level's texts: it is the current level.
    if (mox2::io::File script; script.open(folder + "/Menu/init.con", mox2::io::FMOpen, mox2::io::FARead, 0)) {
        // Opening only tests that the script exists; the console reads it by path. A level without
        // one is still listed, with its texts empty.
        script.close();
        runLevelScript(folder + "/Menu/init.con");
    }
    m_levels.push_back(level);
}

void LevelManager::insertGameType(Level* level, std::string name)
{
    if (!level)
        return;
    // Copied here because the name is used again below. A type new to the catalogue goes to the
    // front: tdm, then conquest, gives conquest, tdm.
    level->m_gameTypes.push_back(name);
    if (std::find(m_allGameTypes.begin(), m_allGameTypes.end(), name) == m_allGameTypes.end())
        m_allGameTypes.insert(m_allGameTypes.begin(), std::move(name));
}

Level* LevelManager::getLevel(const std::string& name)
{
    // Both names are tested on one level before the next, so list order decides when one level's
    // display name equals another's folder name.
    for (Level* level : m_levels)
        if (mox2::equalsIgnoreCase(level->m_folderName, name) || mox2::equalsIgnoreCase(level->m_name, name))
            return level;
    return nullptr;
}

std::string LevelManager::getStringFromGamePlayMode(GamePlayMode mode)
{
    static const char* const kNames[] = {"ctf", "conquest", "tdm", "coop", "customcombat", "evolution"};
    const int m = static_cast<int>(mode);
    // Modes count from 1, so 2 reads kNames[1], "conquest"; a value outside 1 to 6 gives an empty
    // string.
    return m >= 1 && m <= 6 ? kNames[m - 1] : "";
}

bool LevelManager::hasGamePlayMode(GamePlayMode mode, const std::string& levelName)
{
    const int m = static_cast<int>(mode);
    // Evolution depends on the scenario names alone; the level need not be in the catalogue.
    if (m == 6) {
        Evolution* evolution = gameModeManager ? gameModeManager->getEvolution() : nullptr;
        if (!evolution)
            return false;
        for (const auto& scenario : evolution->m_scenarios)
            if (scenario && mox2::equalsIgnoreCase(scenario->getName(), levelName))
                return true;
        return false;
    }
    const Level* level = getLevel(levelName);
    if (!level)
        return false;
    // Mode 5, customcombat, has no game-type file of its own here: it is offered wherever conquest
    // is.
    const std::string type = getStringFromGamePlayMode(static_cast<GamePlayMode>(m == 5 ? 2 : m));
    return std::any_of(level->m_gameTypes.begin(), level->m_gameTypes.end(),
                       [&](const std::string& t) { return mox2::compareIgnoreCase(t, type) == 0; });
}

// Each use defines one setter declared in the header. A new text needs the Level field, the
// declaration, a line here and a command in MenuModule.cpp.
#define LEVEL_SETTER(Setter, Field, Type)                                                                              \
    void LevelManager::Setter(Type v)                                                                                  \
    {                                                                                                                  \
        if (m_currentLevel)                                                                                            \
            m_currentLevel->Field = std::move(v);                                                                      \
    }

LEVEL_SETTER(setServerBrowserMapName, m_serverBrowserMapName, std::string)
LEVEL_SETTER(setLoadPicture, m_loadPicture, std::string)
LEVEL_SETTER(setMapId, m_mapId, std::string)
LEVEL_SETTER(setServerInfoIcon, m_serverInfoIcon, std::string)
LEVEL_SETTER(setBackgroundMusic, m_backgroundMusic, std::string)
LEVEL_SETTER(setAlliedCampaign, m_alliedCampaign, std::string)
LEVEL_SETTER(setAlliedSkirmish, m_alliedSkirmish, std::string)
LEVEL_SETTER(setAlliedObjectives, m_alliedObjectives, std::string)
LEVEL_SETTER(setAlliedHints, m_alliedHints, std::string)
LEVEL_SETTER(setAxisCampaign, m_axisCampaign, std::string)
LEVEL_SETTER(setAxisSkirmish, m_axisSkirmish, std::string)
LEVEL_SETTER(setAxisObjectives, m_axisObjectives, std::string)
LEVEL_SETTER(setAxisHints, m_axisHints, std::string)
LEVEL_SETTER(setMultiplayerBriefingObjectives, m_multiplayerBriefingObjectives, std::string)
LEVEL_SETTER(setMultiplayerBriefingMapType, m_multiplayerBriefingMapType, std::string)
LEVEL_SETTER(setAlliedDebriefingMajorVictory, m_alliedDebriefingMajorVictory, std::string)
LEVEL_SETTER(setAlliedDebriefingMinorVictory, m_alliedDebriefingMinorVictory, std::string)
LEVEL_SETTER(setAlliedDebriefingMajorDefeat, m_alliedDebriefingMajorDefeat, std::string)
LEVEL_SETTER(setAlliedDebriefingMinorDefeat, m_alliedDebriefingMinorDefeat, std::string)
LEVEL_SETTER(setAxisDebriefingMajorVictory, m_axisDebriefingMajorVictory, std::string)
LEVEL_SETTER(setAxisDebriefingMinorVictory, m_axisDebriefingMinorVictory, std::string)
LEVEL_SETTER(setAxisDebriefingMajorDefeat, m_axisDebriefingMajorDefeat, std::string)
LEVEL_SETTER(setAxisDebriefingMinorDefeat, m_axisDebriefingMinorDefeat, std::string)
LEVEL_SETTER(setLocalized, m_localized, bool)

#undef LEVEL_SETTER

} // namespace vorn::qz::menu
