// The two start-up phases of the driver, initEngine and initWorld, their
// steps, the process id file and the matching close operations.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <cerrno>
#include <cstring>
#include <climits>
#include <ctime>
#include <set>

#include "console/Console.h"
#include "core/classes/ClassManager.h"
#include "core/diagnostics/Debug.h"
#include "core/strings/Locale.h"
#include "core/module/ModuleStartup.h"
#include "core/diagnostics/Profiler.h"
#include "core/math/RenderView.h"
#include "core/strings/StringUtils.h"
#include "core/system/SystemCalls.h"
#include "engine/GeomPatchTerrain/OverGrowthManager.h"
#include "engine/world/module/WorldIds.h"
#include "engine/geometry/faces/GeometryIds.h"
#include "engine/geometry/module/GeometryModule.h"
#include "engine/world/faces/IMaterialManager.h"
#include "engine/world/faces/IObjectTemplate.h"
#include "engine/world/module/WorldModule.h"
#include "game/Matchmaking/Matchmaking.h"
#include "game/QZMainNewRend/driver/DebugChannel.h"
#include "game/QZMainNewRend/driver/MultiplayerLobby.h"
#include "game/QZMainNewRend/driver/Restart.h"
#include "game/QZMainNewRend/driver/Setup.h"
#include "game/QZMainNewRend/server/EventLogCheck.h"
#include "game/QZMainNewRend/server/EventLogger.h"
#include "game/QZScoreSystem/IScoreManager.h"
#include "game/QZSpawnSystem/QZSpawnPointManager.h"
#include "game/QzMenu/LevelManager.h"
#include "game/modes/GameModeManager.h"
#include "io/files/FileManager.h"
#include "io/files/ScriptFileWriter.h"
#include "io/archives/FlatArchive.h"
#include "io/module/IoModule.h"
#include "io/module/IoSingletons.h"
#include "io/files/UnixFileSystem.h"
#include "net/replication/NetworkManager.h"
#include "reflection/wrappers/InterfaceWrappers.h"
#include "reflection/wrappers/TestTypes.h"
#include "reflection/wrappers/WrapperMan.h"

namespace vorn::qz {

namespace {

// Why the game port does not open, as the system says it when a UDP socket
// is bound to that address and port again, the way the game server does.
std::string gamePortProblem(const std::string& address, int port)
{
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(static_cast<std::uint16_t>(port));
    local.sin_addr.s_addr = ::inet_addr(address.c_str());
    if (local.sin_addr.s_addr == htonl(INADDR_NONE))
        return "the address (game.serverIP) is no dotted IPv4 address";
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return std::string("no UDP socket can be made: ") + std::strerror(errno);
    std::string problem;
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
        const int error = errno;
        problem = std::string("binding a UDP socket to it fails: ") + std::strerror(error);
        if (error == EADDRINUSE)
            problem += " (another program holds it, a server with the same game.serverPort perhaps)";
        else if (error == EADDRNOTAVAIL)
            problem += " (no interface of this machine has that address)";
        else if (error == EACCES)
            problem += " (a port below 1024 needs the right to bind it)";
    } else {
        problem = "the game server could not start on it, yet a UDP socket binds it now";
    }
    ::close(fd);
    return problem;
}

bool sameFile(int first, int second)
{
    struct stat a {}, b {};
    return ::fstat(first, &a) == 0 && ::fstat(second, &b) == 0 && S_ISREG(a.st_mode) && a.st_dev == b.st_dev &&
           a.st_ino == b.st_ino;
}

constexpr unsigned int IID_IMemoryPool = 40005, CID_MemoryPool = 40051;

// The map list is read straight from the disk, before the file manager
// exists; a larger file is not a map list.
constexpr size_t kMaxMapListSize = 1 << 20;

// Reads a regular file whole; otherwise the reason it could not, as the end
// of a sentence that starts with the path.
bool readWholeFile(const std::string& path, std::string& text, std::string& problem)
{
    // Non-blocking, so that a FIFO cannot stall the start-up in open.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        problem = errno == ENOENT ? "is missing" : std::string("cannot be read: ") + std::strerror(errno);
        return false;
    }
    struct stat status;
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        problem = "is not a regular file";
        return false;
    }
    text.clear();
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            problem = std::string("cannot be read: ") + std::strerror(errno);
            ::close(fd);
            return false;
        }
        if (got == 0)
            break;
        text.append(buffer, static_cast<size_t>(got));
        if (text.size() > kMaxMapListSize)
            break;
    }
    ::close(fd);
    return true;
}

void warnLine(const std::string& text)
{
    mox2::Debug(mox2::DT_Warning, __FILE__, __LINE__, "") << text;
}

// Paths on disk are lower-case, as the file system writes them.
std::string diskPath(const std::string& path)
{
    return mox2::io::UnixFileSystem::fixFileName(path);
}

void logLine(const std::string& text)
{
    mox2::Debug(mox2::DT_Log, __FILE__, __LINE__, "") << text;
}

} // namespace

bool Setup::readModFromMapList()
{
    // The names the game adds are lower case on disk; an overlay folder the
    // operator named keeps its capitals.
    const std::string path = mox2::io::UnixFileSystem::fixFileName(getSettingsPath() + "Settings/maplist.con");

    std::string level, mode, mod;
    std::string text, problem;
    if (readWholeFile(path, text, problem)) {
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
    m_currentGamePlayMode = stringToGpm(mode);
    m_serverSettings.m_gamePlayMode = m_currentGamePlayMode;
    m_mapListLevel = level;
    m_customGame.id = mod;
    m_currentModPath = "mods/" + mod + "/";
    if (!problem.empty())
        return reportStartupError("no mod to run: the map list " + mox2::printableText(path, PATH_MAX) + " " + problem);
    if (mod.empty())
        return reportStartupError("no mod to run: " + mox2::printableText(path, PATH_MAX) +
                                  " has no \"game.setCurrentLevel <level> <mode> <mod>\" line");
    return true;
}

bool Setup::initEngine()
{
    initDebugCallBack();
    if (m_dedicatedServer) {
        mox2::rend::useNullDeviceRenderer = true;
        setFrameRateLimit(2.0f * g_simulationFps);
        if (!readModFromMapList())
            return false;
    }
    // A mod name becomes the folder "mods/<name>/" whose script runs with full
    // access: it must be one plain path component.
    if (!isValidPathName(m_customGame.id))
        return reportStartupError("mod name \"" + mox2::printableText(m_customGame.id) +
                                  "\" is not a plain folder name");
    if (!m_mapListLevel.empty() && !isValidPathName(m_mapListLevel))
        return reportStartupError("level name \"" + mox2::printableText(m_mapListLevel) +
                                  "\" is not a plain folder name");

    // Before the log is opened: a second server must not empty the first's.
    if (!lockPidFile())
        return false;
    readCarriedLockouts();
    if (!initModules())
        return false;
    mox2::io::mainConsole->setUseRelativePaths(true);
    if (!initMultiPlayer() || !initLocal() || !initFileSystem())
        return false;
    storePidToFile(false);
    initCustomGames();
    if (!isInstalledMod(m_customGame.id))
        return reportStartupError("mod \"" + mox2::printableText(m_customGame.id) +
                                  "\" is not installed below mods/");
    if (!loadArchives(m_customGame.id))
        return reportStartupError("cannot read the content archive " +
                                  mox2::printableText(m_archiveError, PATH_MAX));
    logLine("SystemInfo:");
    logLine("-----------\n");
    initInputDevices();
    initConsole();
    if (!m_multiplayerLobby)
        m_multiplayerLobby = new QzMultiplayerLobby(nullptr);
    if (!mox2::rend::renderView)
        mox2::rend::renderView = new mox2::rend::RenderView();
    return initTools();
}

bool Setup::initModules()
{
    vorn::addWrapperSystemWrappers();
    mox2::addWrapperInterfaceWrappers();
    static const mox2::DefaultClassSetting defaults[] = {
        {mox2::world::IID_IObject, mox2::world::CID_Object},
        {IID_IMemoryPool, CID_MemoryPool},
        {mox2::world::IID_IObjectGrid, mox2::world::CID_ObjectGrid}};
    static const mox2::SingletonClassSetting singletons[] = {{"HeightMap", mox2::geom::CID_GenericHeightMap}};
    mox2::startModules(driverModules(), defaults, singletons);
    m_modulesStarted = true;

    mox2::world::setSpawnPointManager(vorn::qz::CID_QZSpawnPointManager);
    mox2::world::setMaterialManager(mox2::world::CID_MaterialManager);
    mox2::world::setScoreManager(mox2::world::CID_ScoreManager);
    if (mox2::profiler)
        mox2::profiler->setEnable(false);
    // After the modules: the object manager they make takes the overgrowth
    // as its vegetation culler.
    mox2::geom::createVegetationManagers();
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
    openEngineLog();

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
        return reportStartupError("mod start-up script " + mox2::printableText(script, PATH_MAX) +
                                  " not found");
    mox2::io::mainConsole->run(script, false);
    files->setModPaths(m_modPaths);
    return true;
}

bool Setup::initMultiPlayer()
{
    // The one networked object registry, then the socket manager; both must exist.
    if (!mox2::io::networkManager)
        mox2::io::networkManager = new mox2::io::NetworkManager();
    if (!mox2::io::setSocketManager())
        return reportStartupError("the network socket manager cannot be created");
    return true;
}

bool Setup::initLocal()
{
    mox2::locale.setLocale(getLanguageId());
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

static std::string engineLogNameWith(const std::string& name, const std::string& tag)
{
    const std::string extension = ".log";
    if (name.size() >= extension.size() && name.compare(name.size() - extension.size(), extension.size(), extension) == 0)
        return name.substr(0, name.size() - extension.size()) + tag + extension;
    return name + tag;
}

static std::string previousEngineLogName(const std::string& name)
{
    return engineLogNameWith(name, "-previous");
}

static std::string failedEngineLogName(const std::string& name)
{
    return engineLogNameWith(name, "-failed");
}

void Setup::keepPreviousEngineLog(int folder)
{
    // A start that is no restart between maps follows a server that was
    // stopped, killed or crashed: its last map's log is kept, one generation.
    // A restart between maps empties the log as ever, so that the log of a
    // crash is not pushed out by the maps after it.
    const std::string name = diskPath(m_logFileName);
    struct stat status;
    // Only a log of the server's own: a link or a second name of another
    // file stays where it is, and the opening refuses it with its warning.
    if (::fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(status.st_mode) ||
        status.st_nlink != 1 || status.st_size == 0)
        return;
    const std::string previous = previousEngineLogName(name);
    if (::renameat(folder, name.c_str(), folder, previous.c_str()) != 0)
        warnLine("The previous engine log " + m_engineLogPath + " cannot be kept as " + previous + ": " +
                 std::strerror(errno));
}

void Setup::openEngineLog()
{
    m_engineLogPath = diskPath(getCurrentModPath() + "Logs/" + m_logFileName);
    std::string reason;
    const int folder =
        openFolderBelow(diskPath(getCurrentModPath()), diskPath("Logs"), CreateFolders::All, reason, &m_createdFolders);
    if (folder >= 0 && !m_restartFlag)
        keepPreviousEngineLog(folder);
    const int fd = folder < 0 ? -1 : openRegularFileAt(folder, diskPath(m_logFileName), m_engineLogPath, 0644, reason);
    if (folder >= 0)
        ::close(folder);
    if (fd >= 0) {
        m_engineLog.adopt(fd);
        m_engineLogOwned = true;
        if (m_engineLog.replaceContent(""))
            return;
        reason = m_engineLogPath + " cannot be emptied: " + std::strerror(errno);
        m_engineLog.close();
    }
    m_engineLogWarned = true;
    warnLine("The engine log cannot be written, the server runs without it: " + reason);
}

bool Setup::lockPidFile()
{
    std::string name = "QZTARVISH.pid";
    if (!m_overlayPath.empty())
        name = m_overlayPath + "/" + name;
    m_pidFilePath = diskPath(name);
    for (size_t twice; (twice = m_pidFilePath.find("//")) != std::string::npos;)
        m_pidFilePath.erase(twice, 1);
    const size_t slash = m_pidFilePath.rfind('/');
    const std::string folderPath = slash == std::string::npos ? std::string() : m_pidFilePath.substr(0, slash + 1);
    const std::string fileName = m_pidFilePath.substr(folderPath.size());

    // The program before a restart hands its locked descriptor over.
    const int handed = takeHandedPidLock();
    std::string reason;
    const int folder = openFolderBelow(folderPath, "", CreateFolders::None, reason);
    int fd = folder < 0 ? -1 : openRegularFileAt(folder, fileName, m_pidFilePath, 0644, reason);
    if (folder >= 0)
        ::close(folder);
    if (fd < 0) {
        warnLine("The process id file cannot be written, nothing keeps a second server out: " + reason);
        return true;
    }
    // Taken over only when it is this very file (not one since removed or
    // replaced) and this program is the restart of the one that held it.
    if (handed >= 0 && m_restartFlag && sameFile(handed, fd)) {
        ::close(fd);
        fd = handed;
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    } else if (handed >= 0) {
        // Not ours to take: it goes no further than this program.
        ::fcntl(handed, F_SETFD, FD_CLOEXEC);
    }
    // Held for the life of the process (a restart hands it on); the system
    // drops it when the process ends, however it ends.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        char buffer[32] = {};
        const ssize_t got = ::pread(fd, buffer, sizeof buffer - 1, 0);
        ::close(fd);
        const std::string content = got > 0 ? std::string(buffer, static_cast<size_t>(got)) : std::string();
        const std::string first = content.substr(0, content.find('\n'));
        const bool isNumber = !first.empty() && first.find_first_not_of("-0123456789") == std::string::npos;
        return reportStartupError("another server" + (isNumber ? " (process " + first + ")" : std::string()) +
                                  " runs in this folder: " + m_pidFilePath + " is locked");
    }
    m_pidFile.adopt(fd);
    // A file just made says at once who holds it, rather than nothing
    // until the file system is up.
    struct stat status;
    if (::fstat(fd, &status) == 0 && status.st_size == 0)
        storePidToFile(false);
    return true;
}

bool Setup::storePidToFile(bool restarting)
{
    if (!m_pidFile.isOpen())
        return false;
    const std::string text = restarting ? std::string("-1")
                                        : mox2::formatString("%d\n%d", static_cast<int>(::GetCurrentProcessId()),
                                                             static_cast<int>(::GetCurrentThreadId()));
    // Read by whoever asks which server runs here, the restart's "-1"
    // included: never seen empty.
    if (m_pidFile.replaceContentInPlace(text))
        return true;
    // No empty or partial file stays behind to mislead whoever reads it.
    warnLine("The process id file " + m_pidFilePath + " cannot be written: " + std::strerror(errno));
    ::unlink(m_pidFilePath.c_str());
    m_pidFile.close();
    return false;
}

void Setup::setFailedStartLogAside()
{
    // Under its own name, the next start finds no log to keep in place of
    // the one it kept: the log of the last server that ran, a crashed one
    // included, outlives the starts that fail after it.
    const size_t slash = m_engineLogPath.rfind('/');
    if (!m_engineLogOwned || slash == std::string::npos)
        return;
    const std::string folderPath = m_engineLogPath.substr(0, slash + 1);
    const std::string name = m_engineLogPath.substr(slash + 1);
    std::string reason;
    const int folder = openFolderBelow(folderPath, "", CreateFolders::None, reason);
    if (folder < 0)
        return;
    const std::string failed = failedEngineLogName(name);
    if (::renameat(folder, name.c_str(), folder, failed.c_str()) != 0)
        writeError("gamehost: the log of this start " + m_engineLogPath + " cannot be set aside as " + failed +
                   ": " + std::strerror(errno) + "\n");
    ::close(folder);
}

void Setup::discardStartupFiles()
{
    m_engineLog.close();
    // The log says why the start failed, in a folder it made too: only the
    // folders it made and left empty go.
    setFailedStartLogAside();
    for (auto folder = m_createdFolders.rbegin(); folder != m_createdFolders.rend(); ++folder)
        ::rmdir(folder->c_str());
    m_createdFolders.clear();
    m_engineLogOwned = false;
    removePidFile();
}

void Setup::removePidFile()
{
    if (m_pidFile.isOpen()) {
        ::unlink(m_pidFilePath.c_str());
        m_pidFile.close();
    }
}

bool Setup::initWorld()
{
    if (!loadPreStartUp())
        return false;
    // The game modes: custom combat and Evolution are read now, and
    // Evolution stays the active mode.
    if (gameModeManager == m_gameModes)
        gameModeManager = nullptr;
    delete m_gameModes;
    m_gameModes = new GameModeManager("GameModeSettings.wst", "DefaultGameModeSettings.wst", "Texture/insignia");
    gameModeManager = m_gameModes;
    gameModeManager->init();
    gameModeManager->initGameMode(GameModeManager::CustomCombatSlot);
    gameModeManager->initGameMode(GameModeManager::EvolutionSlot);
    // The level catalogue: the levels installed under the mod's levels folder.
    deleteLevelCatalogue();
    m_levels = new menu::LevelManager();
    m_levels->initLevels("QzTarvish/Levels/");
    initTime();
    // With no game yet, a dedicated server reads its settings script, whose
    // lines are the server settings commands.
    // Its map list then names the level to play, which becomes current, and
    // is written again at once naming the level after it.
    if (!game && m_dedicatedServer) {
        loadServerSettings();
        if (mox2::io::mainConsole)
            mox2::io::mainConsole->run(getValidLoadSettingsDir("Settings/maplist.con"), true, "", "", "", "", "", "",
                                       "", "", mox2::io::Console::result_string);
        m_holdMapListWrite = true;
        m_mapListWriteHeld = false;
        if (m_currentGamePlayMode == GPM_EVOL) {
            storeEvolMapList();
        } else {
            // A list without levels names the current one again rather than
            // a last line that no later start could read.
            const campaign_desc_t& next = nextLevelInMaplist(true);
            if (next.levelName.empty() && !m_currentLevel.empty())
                storeMaplist(campaign_desc_t{m_currentLevel, m_customGame.id, m_currentGamePlayMode});
            else
                storeMaplist(next);
        }
        const ServerSettings& s = m_serverSettings;
        if (s.m_eventLogging && !m_eventLogger) {
            // Before this process's own log is the newest.
            const std::string left = unterminatedEventLog(
                m_overlayPath.empty() ? m_currentModPath : m_overlayPath, s.m_serverPort);
            // The process before a restart between maps closed its own log:
            // what it left unterminated, a failed write cut.
            if (!left.empty() && m_restartFlag)
                warnLine("The event log " + mox2::printableText(left, PATH_MAX) +
                         " is unterminated: a write to it failed on the map before (its warning said so)");
            else if (!left.empty())
                warnLine("The event log " + mox2::printableText(left, PATH_MAX) +
                         " is unterminated: the server that wrote it ended without closing it (killed or crashed, "
                         "or a write to it failed)");
        }
        if (s.m_eventLogging && !m_eventLogger)
            m_eventLogger = openEventLog(m_overlayPath.empty() ? m_currentModPath : m_overlayPath, s.m_serverPort,
                                         s.m_eventLogCompression, std::time(nullptr));
        // A server that cannot open its game port must not run on without one.
        const bool hosted = startHostGame(s.m_serverName, s.m_maxPlayers, s.m_scoreLimit, s.m_gameTime,
                                          static_cast<float>(s.m_gameStartDelay),
                                          static_cast<float>(s.m_gameRoundStartDelay),
                                          static_cast<float>(s.m_soldierFriendlyFire) / 100.0f,
                                          static_cast<float>(s.m_vehicleFriendlyFire) / 100.0f,
                                          static_cast<float>(s.m_ticketRatio) / 100.0f, s.m_numberOfRounds,
                                          s.m_spawnTime, s.m_password, s.m_freeCamera);
        m_holdMapListWrite = false;
        if (!hosted) {
            // The map list stays on the map this start did not play.
            m_mapListWriteHeld = false;
            discardEventLog();
            const std::string address = s.m_serverIP.empty() ? std::string("0.0.0.0") : s.m_serverIP;
            return reportStartupError("cannot open the game port " + mox2::printableText(address) + ":" +
                                      std::to_string(s.m_serverPort) + ": " +
                                      gamePortProblem(address, s.m_serverPort));
        }
        if (m_mapListWriteHeld) {
            m_mapListWriteHeld = false;
            mox2::io::replaceScriptFile(m_heldMapListPath, m_heldMapList);
        }
    }
    return true;
}

void Setup::discardEventLog()
{
    // A start that never ran its game logged no event: its empty log would
    // only stand newer than the one the next start must name.
    if (!m_eventLogger)
        return;
    if (eventLog() == m_eventLogger)
        setEventLog(nullptr);
    const std::string path = m_eventLogger->path();
    delete m_eventLogger;
    m_eventLogger = nullptr;
    if (mox2::io::fileManager)
        mox2::io::fileManager->deleteFile(path);
}

bool Setup::closeEngine(bool)
{
    if (mox2::profiler)
        mox2::profiler->setEnable(false);
    deleteLevelCatalogue();
    if (m_multiplayerLobby && m_multiplayerLobby->getMatchmaking()) {
        for (const char* host : {"gamespy", "ase", "lan"})
            m_multiplayerLobby->getMatchmaking()->stopHost(host);
    }
    delete m_multiplayerLobby;
    m_multiplayerLobby = nullptr;
    if (mox2::world::objectTemplateManager)
        mox2::world::objectTemplateManager->deleteAll();
    if (mox2::geom::geometryTemplateManager)
        mox2::geom::geometryTemplateManager->releasePreCreateInstances();
    endServices();
    if (mox2::world::scoreManager) {
        mox2::world::scoreManager->release();
        mox2::world::scoreManager = nullptr;
    }
    mox2::world::releaseMaterialManager();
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
    return true;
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
