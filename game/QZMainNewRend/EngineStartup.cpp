// The two start-up phases of the driver, initEngine and initWorld, their
// steps, the process id file and the matching close operations.

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <set>

#include "console/Console.h"
#include "core/ClassManager.h"
#include "core/Debug.h"
#include "core/Locale.h"
#include "core/ModuleStartup.h"
#include "core/Profiler.h"
#include "core/RenderView.h"
#include "core/StringUtils.h"
#include "core/SystemCalls.h"
#include "engine/geometry/GeometryIds.h"
#include "game/QZMainNewRend/Setup.h"
#include "io/FileManager.h"
#include "io/FlatArchive.h"
#include "io/IoSingletons.h"
#include "io/UnixFileSystem.h"
#include "reflection/InterfaceWrappers.h"
#include "reflection/TestTypes.h"
#include "reflection/WrapperMan.h"

namespace vorn::qz {

namespace {

constexpr unsigned int IID_IObject = 50040, CID_Object = 50041;
constexpr unsigned int IID_IMemoryPool = 40005, CID_MemoryPool = 40051;
constexpr unsigned int IID_IObjectGrid = 50000, CID_ObjectGrid = 50001;

// The map list is read straight from the disk, before the file manager
// exists; a larger file is not a map list.
constexpr size_t kMaxMapListSize = 1 << 20;

bool readWholeFile(const std::string& path, std::string& text)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    text.clear();
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        text.append(buffer, static_cast<size_t>(got));
        if (text.size() > kMaxMapListSize)
            break;
    }
    ::close(fd);
    return true;
}

void logLine(const std::string& text)
{
    mox2::Debug(mox2::DT_Log, __FILE__, __LINE__, "") << text;
}

// CONNECT: stringToGpm of the game console commands; until they land every
// word gives the default mode, 2.
int gamePlayModeFromWord(const std::string&)
{
    return 2;
}

} // namespace

bool Setup::readModFromMapList()
{
    std::string path = getSettingsPath() + "Settings/maplist.con";
    std::replace(path.begin(), path.end(), '\\', '/');
    path = mox2::getLowerCase(path);

    std::string level, mode, mod;
    std::string text;
    if (readWholeFile(path, text)) {
        std::vector<std::string> words;
        size_t i = 0;
        while (i < text.size()) {
            while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
                ++i;
            const size_t begin = i;
            while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i])))
                ++i;
            if (i > begin)
                words.push_back(text.substr(begin, i - begin));
        }
        for (size_t w = 0; w < words.size(); ++w) {
            if (mox2::getLowerCase(words[w]) == "game.setcurrentlevel") {
                level = w + 1 < words.size() ? words[w + 1] : "";
                mode = w + 2 < words.size() ? words[w + 2] : "";
                mod = w + 3 < words.size() ? words[w + 3] : "";
                break;
            }
        }
    }
    m_currentGamePlayMode = gamePlayModeFromWord(mode);
    // CONNECT: the server settings' game play mode, when the server settings land.
    m_mapListLevel = level;
    m_customGame.id = mod;
    m_currentModPath = "mods/" + mod + "/";
    if (mod.empty())
        return reportStartupError("no mod to run: " + path +
                                  " has no \"game.setCurrentLevel <level> <mode> <mod>\" line");
    return true;
}

bool Setup::initEngine()
{
    initDebugCallBack();
    if (m_dedicatedServer) {
        mox2::rend::useNullDeviceRenderer = true;
        m_frameRateLimit = 2.0f * g_simulationFps;
        m_frameRateLimitPeriod = 1.0f / m_frameRateLimit;
        if (!readModFromMapList())
            return false;
    }
    // A mod name becomes the folder "mods/<name>/" whose script runs with full
    // access: it must be one plain path component.
    if (!isValidPathName(m_customGame.id))
        return reportStartupError("mod name \"" + m_customGame.id + "\" is not a plain folder name");
    if (!m_mapListLevel.empty() && !isValidPathName(m_mapListLevel))
        return reportStartupError("level name \"" + m_mapListLevel + "\" is not a plain folder name");

    if (!initModules())
        return false;
    mox2::io::mainConsole->setUseRelativePaths(true);
    if (!initMultiPlayer() || !initLocal() || !initFileSystem())
        return false;
    storePidToFile(false);
    initCustomGames();
    if (!isInstalledMod(m_customGame.id))
        return reportStartupError("mod \"" + m_customGame.id + "\" is not installed below mods/");
    if (!loadArchives(m_customGame.id))
        return reportStartupError("cannot read the content archive " + m_archiveError);
    logLine("SystemInfo:");
    logLine("-----------\n");
    initInputDevices();
    initConsole();
    // CONNECT: m_multiplayerLobby = new QzMultiplayerLobby(nullptr) when the
    // server-browser lobby lands.
    if (!mox2::rend::renderView)
        mox2::rend::renderView = new mox2::rend::RenderView();
    return initTools();
}

bool Setup::initModules()
{
    vorn::addWrapperSystemWrappers();
    mox2::addWrapperInterfaceWrappers();
    static const mox2::DefaultClassSetting defaults[] = {
        {IID_IObject, CID_Object}, {IID_IMemoryPool, CID_MemoryPool}, {IID_IObjectGrid, CID_ObjectGrid}};
    static const mox2::SingletonClassSetting singletons[] = {{"HeightMap", mox2::geom::CID_GenericHeightMap}};
    mox2::startModules(driverModules(), defaults, singletons);
    m_modulesStarted = true;

    // CONNECT: setSpawnPointManager(50312), setMaterialManager(50351) and
    // setScoreManager(50361) when the world and material systems land.
    if (mox2::profiler)
        mox2::profiler->setEnable(false);
    // CONNECT: the vegetation managers (underGrowthManager, overGrowthManager)
    // when the terrain library lands.
    return true;
}

bool Setup::initFileSystem()
{
    mox2::io::IFileManager* files = mox2::io::fileManager;
    if (!files)
        return reportStartupError("the file manager could not be created");
    if (auto* base = static_cast<mox2::io::IFileSystem*>(mox2::classManager->createInstance(
            mox2::io::CID_UnixFileSystem, mox2::io::IID_IFileSystem, nullptr))) {
        files->setBaseSystem(base);
        base->release();
    }
    if (auto* flat = static_cast<mox2::io::IArchiveHandler*>(mox2::classManager->createInstance(
            mox2::io::CID_FlatArchiveHandler, mox2::io::IID_IArchiveHandler, nullptr))) {
        files->addArchiveHandler(flat);
        flat->release();
    }

    char name[4097] = {};
    unsigned int size = sizeof name;
    ::GetComputerName(name, &size);
    m_computerName = name;
    m_logFileName = "QzLog_" + m_computerName + ".log";
    m_engineLog.open(getCurrentModPath() + "Logs/" + m_logFileName, mox2::io::FMCreate, mox2::io::FAWrite, 0);

    logLine(std::string("Version ") + getVersionNumber() + " " + qzVersion);
    ::SYSTEMTIME now;
    ::GetLocalTime(&now);
    logLine(mox2::formatString("Log created %04d/%02d/%02d:%02d.%02d", now.wYear, now.wMonth, now.wDay, now.wHour,
                               now.wMinute));
    logLine("--------------------------\n");

    // One separator between the parts, whatever the mod path ends with.
    std::string script;
    for (const char c : getCurrentModPath() + "/init.con")
        if (c != '/' || script.empty() || script.back() != '/')
            script += c;
    if (!files->fileExists(script))
        return reportStartupError("mod start-up script " + script + " not found");
    mox2::io::mainConsole->run(script, false);
    files->setModPaths(m_modPaths);
    return true;
}

bool Setup::initMultiPlayer()
{
    // CONNECT: networkManager = new NetworkManager() and setSocketManager()
    // when the network transport lands; both must exist.
    return true;
}

bool Setup::initLocal()
{
    // CONNECT: the language from the environment (getLanguageId) with the
    // host-game start-up; until then the locale keeps no language.
    mox2::locale.setLocale(mox2::LOCALE_NONE);
    return true;
}

bool Setup::initConsole()
{
    mox2::io::mainConsole->setExitCallBack(exitCallback);
    mox2::io::remoteConsole->setExitCallBack(exitCallback);
    return true;
}

bool Setup::initInputDevices()
{
    m_tickLength = 1.0f / g_simulationFps;
    return true;
}

bool Setup::initTime()
{
    m_clock->reset();
    return true;
}

bool Setup::storePidToFile(bool restarting)
{
    std::string name = "QZTARVISH.pid";
    if (!m_overlayPath.empty())
        name = m_overlayPath + "/" + name;
    mox2::io::File file;
    if (!file.open(name, mox2::io::FMCreate, mox2::io::FAWrite, 0))
        return false;
    const std::string text = restarting ? std::string("-1")
                                        : mox2::formatString("%d\n%d", static_cast<int>(::GetCurrentProcessId()),
                                                             static_cast<int>(::GetCurrentThreadId()));
    file.write(text);
    file.close();
    return true;
}

bool Setup::initWorld()
{
    // CONNECT: loadPreStartUp() (checkSettingsFiles, checkDefaultProfile and
    // the pre-start-up scripts) with the host-game Part; false ends start-up.
    // CONNECT: gameModeManager = new GameModeManager("GameModeSettings.wst",
    // "DefaultGameModeSettings.wst", "Texture/insignia"); init(),
    // initGameMode(0), initGameMode(2) when the game modes land.
    initTime();
    // CONNECT: levelManager = new LevelManager(); initLevels("QzTarvish/Levels/")
    // when the level catalogue lands.
    // CONNECT: with no game yet and a dedicated server: loadServerSettings();
    // run getValidLoadSettingsDir("Settings/maplist.con"); storeMaplist(
    // nextLevelInMaplist(true)) (storeEvolMapList for mode 6); open the event
    // log; startHostGame(...), whose failure to open the game port must end
    // start-up through reportStartupError.
    return true;
}

void Setup::unloadWorld()
{
    // CONNECT: the world unload of the host-game Part.
    m_worldLoaded = false;
}

void Setup::closeWorld()
{
    // CONNECT: the world close of the host-game Part (game, level catalogue,
    // game modes, event logger).
}

void Setup::closeEngine(bool)
{
    // CONNECT: the rest of the engine close of the host-game Part.
    endServices();
    if (m_modulesStarted) {
        mox2::closeModules(driverModules());
        m_modulesStarted = false;
    }
    m_engineLog.close();
    m_logFile.close();
    // The reflection set-up's self-test records have no other owner.
    for (mox2::TestStruct* record : mox2::test_struct_vec)
        delete record;
    mox2::test_struct_vec.clear();
}

void loadAllConFiles(const std::string& directory)
{
    mox2::io::IFileManager* files = mox2::io::fileManager;
    if (!files)
        return;
    mox2::io::FileInfoList list;
    files->findFiles(directory, true, list);
    std::set<std::string> scripts;
    for (const mox2::io::FileInfo& entry : list) {
        const std::string lower = mox2::getLowerCase(entry.name);
        if (entry.size > 0 && entry.name.find(".con") != std::string::npos &&
            lower.find("/ai/") == std::string::npos && lower.find("\\ai\\") == std::string::npos)
            scripts.insert(directory + entry.name);
    }
    for (const std::string& script : scripts)
        mox2::io::mainConsole->run(script, false);
}

} // namespace vorn::qz
