// The driver object: its construction, the command line and the whole life
// of the server that start() runs.

#include "game/QZMainNewRend/driver/Setup.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <sstream>

#include <unistd.h>

#include "core/math/Random.h"
#include "core/memory/HugePages.h"
#include "core/module/Mox2Settings.h"
#include "core/strings/StringUtils.h"
#include "game/ai/AIBase/interfaces/IAISettings.h"
#include "game/Matchmaking/GameSpyId.h"
#include "game/QZMainNewRend/driver/DebugChannel.h"
#include "game/QZMainNewRend/driver/LevelChecksums.h"
#include "game/QZMainNewRend/driver/MultiplayerLobby.h"
#include "game/QZMainNewRend/driver/Restart.h"
#include "game/QZMainNewRend/driver/SimpleParser.h"
#include "game/QZMainNewRend/server/GameEnums.h"
#include "game/QzMenu/LevelManager.h"
#include "game/modes/GameModeManager.h"
#include "game/objects/services/IGame.h"
#include "io/module/System.h"
#include "io/files/UnixFileSystem.h"
#include "net/replication/GameNetworked.h"

const char* qzExecutableName = nullptr;
const char* qzVersion = "QZTARVISH";
const char* qzVersion_long = "QZTARVISH";
float g_phyUpdateTime = 0.0f;

namespace vorn::qz {

volatile std::sig_atomic_t signalled_p = 0;
Setup* setup = nullptr;

namespace {

// What the game objects ask of the driver, answered by the current setup.
class SetupServices final : public IDriverServices {
public:
    std::string getValidSaveSettingsDir(const std::string& path) override
    {
        return setup ? setup->getValidSaveSettingsDir(path) : path;
    }
    std::string getValidLoadSettingsDir(const std::string& path) override
    {
        return setup ? setup->getValidLoadSettingsDir(path) : path;
    }
    std::string getCurrentLevel() override { return setup ? setup->getCurrentLevel() : std::string(); }
    matchmaking::StatsRecorder* getStatsRecorder() override { return setup ? setup->getStatsRecorder() : nullptr; }
    std::string getRunningModName() override { return setup ? setup->getCurrentCustomGame().id : std::string(); }
    int getCurrentGamePlayMode() override { return setup ? static_cast<int>(setup->m_currentGamePlayMode) : -1; }
    std::string getServerName() override { return setup ? setup->m_serverSettings.m_serverName : std::string(); }
    bool hasActiveRenderer() override { return setup && setup->m_rendererActive; }
    std::string getCatalogueLevel() override
    {
        const menu::LevelManager* levels = menu::levelManager;
        return levels && levels->m_currentLevel ? levels->m_currentLevel->m_name : std::string();
    }
};

SetupServices g_setupServices;

// The statistics ids walk the level load runs while a recorder exists.
class SetupStatisticsIds final : public IStatisticsIds {
public:
    void attachGameSpyIdsToTemplates() override { matchmaking::attachGameSpyIdsToTemplates(); }
};

SetupStatisticsIds g_statisticsIdsWalk;

// What the game asks of the driver, answered by the current setup.
class SetupGameDriver final : public IGameDriver {
public:
    void loadAdminSettings() override
    {
        if (setup)
            setup->loadAdminSettings();
    }
    bool isGeneratingMD5() override { return setup && setup->isGeneratingMD5(); }
    // The map id of the current level: the mod it comes from.
    void loadMapArchives() override
    {
        if (setup)
            setup->loadArchives(setup->getMapId());
    }
    const std::uint8_t* getLevelChecksum(int ordinal) override
    {
        const MD5Hash* digest =
            setup ? MD5Database::getInstance().getChecksum(setup->getCurrentLevel(), ordinal) : nullptr;
        return digest ? digest->bytes.data() : nullptr;
    }
    matchmaking::StatsRecorder* getStatsRecorder() override { return setup ? setup->getStatsRecorder() : nullptr; }
    const std::list<campaign_desc_t>& getMapList() override
    {
        static const std::list<campaign_desc_t> none;
        return setup ? setup->m_mapList : none;
    }
    void enableRemoteAdmin(const std::string& password) override
    {
        if (setup) {
            setup->m_remoteAdminPassword = password;
            setup->m_remoteAdminEnabled = true;
        }
    }
    void disableRemoteAdmin() override
    {
        if (setup)
            setup->m_remoteAdminEnabled = false;
    }

    void setGameServer(IDriverGameServer* server) override
    {
        if (setup)
            setup->setGameServer(server);
    }
    IDriverGameServer* getGameServer() override { return setup ? setup->getGameServer() : nullptr; }
    EventLogger* getEventLogger() override { return setup ? setup->m_eventLogger : nullptr; }
    mox2::io::ConsoleInfoServer* getActiveConsoleInfo() override
    {
        return setup && setup->m_consoleInfoServer.isActive() ? &setup->m_consoleInfoServer : nullptr;
    }
    int getGameMode() override { return setup ? static_cast<int>(setup->m_gameMode) : 0; }
    const ServerSettings& getServerSettings() override
    {
        static const ServerSettings defaults;
        return setup ? setup->m_serverSettings : defaults;
    }
    void saveServerSettings() override
    {
        if (setup)
            setup->saveServerSettings(setup->m_serverSettings);
    }
    std::string getValidLoadSettingsDir(const std::string& path) override
    {
        return setup ? setup->getValidLoadSettingsDir(path) : path;
    }
    std::string getServerWelcomeMessage(int index) override
    {
        return setup ? setup->getServerWelcomeMessage(index) : std::string();
    }
    std::string getGameId() override { return setup ? setup->m_gameId : std::string(); }
    std::string getCustomGameName() override { return setup ? setup->getCustomGameName() : std::string(); }
    std::string getMapId() override { return setup ? setup->getMapId() : std::string(); }
    std::string getCurrentLevel() override { return setup ? setup->getCurrentLevel() : std::string(); }
    std::string getRunningModName() override { return setup ? setup->getCurrentCustomGame().id : std::string(); }
    mox2::Vec3 getBeforeSpawnCameraPosition(int team) override
    {
        return setup ? setup->getBeforeSpawnCameraPosition(team) : mox2::Vec3();
    }
    mox2::Vec3 getBeforeSpawnCameraRotation(int team) override
    {
        return setup ? setup->getBeforeSpawnCameraRotation(team) : mox2::Vec3();
    }
    void restartProcess(const std::string& arguments) override
    {
        if (setup)
            setup->restartExe(arguments, "", false);
    }
    void storeBanList() override
    {
        if (setup)
            setup->storeBanList();
    }
    // Reached by the game server's map change: from a command, which names
    // itself as the cause, or from a finished map vote.
    bool runLevel(const campaign_desc_t& level) override
    {
        return setup && askedByVote([&level] { return setup->runLevel(level); });
    }
    bool setNextLevel(const std::string& level, const std::string& gpmWord, const std::string& mod) override
    {
        return setup && setup->setNextLevel(level, gpmWord, mod);
    }
    bool takeCarriedLockouts(CarriedLockouts kind, std::vector<std::uint8_t>& bytes,
                             std::uint32_t& elapsedMs) override
    {
        return setup && setup->takeCarriedLockouts(kind == CarriedLockouts::Transport ? LockoutKind::Transport
                                                                                      : LockoutKind::RemoteCommand,
                                                   bytes, elapsedMs);
    }
    void runNextLevel() override
    {
        if (setup)
            askedByVote([] {
                setup->runNextLevel();
                return true;
            });
    }

private:
    template <typename Change>
    static bool askedByVote(Change change)
    {
        const bool byVote = setup->m_restartAsk.empty();
        if (byVote)
            setup->m_restartAsk = "map vote";
        const bool changed = change();
        if (byVote)
            setup->m_restartAsk.clear();
        return changed;
    }
};

SetupGameDriver g_setupGameDriver;

} // namespace

extern "C" void handler_sigint(int)
{
    signalled_p = 1;
}


namespace {

class SystemClock : public DriverClock {
public:
    void reset() override { mox2::io::System::resetExactTime(); }
    double now() override { return mox2::io::System::getExactTime(); }
    void sleepUntil(double deadline) override { mox2::io::System::sleepUntilExactTime(deadline); }
};

// Key ids of the command line.
enum Key {
    kRestart = 0, kMakeArchive = 1, kRestoreFolder = 2, kExeInfo = 3, kJoinServer = 4, kIsInternet = 5,
    kPlayerName = 6, kPassword = 7, kHostServer = 8, kContinueSkirmish = 9, kContinueChallenge = 10,
    kChallengeId = 11, kChallengeClass = 12, kChallengeLevel = 13, kGoToInterface = 14,
    kContinueCampaign = 15, kCampaignProfile = 16, kCampaignId = 17, kNewCampaign = 18, kConfig = 19,
    kGame = 20, kReconnectPassword = 21, kReconnectSlots = 22, kNoDll = 23, kWorkingFolder = 28,
    kMakeArchiveNoCompression = 29, kStatusMonitor = 32, kOverlayPath = 33,
};

const std::pair<int, const char*> keyTable[] = {
    {kRestart, "restart"}, {kMakeArchive, "makeArchive"}, {kRestoreFolder, "restoreFolder"},
    {kExeInfo, "exeInfo"}, {kJoinServer, "joinServer"}, {kIsInternet, "isInternet"},
    {kPlayerName, "playerName"}, {kPassword, "password"}, {kHostServer, "hostServer"},
    {kContinueSkirmish, "continueSkirmish"}, {kContinueChallenge, "continueChallenge"},
    {kChallengeId, "challengeId"}, {kChallengeClass, "challengeClass"}, {kChallengeLevel, "challengeLevel"},
    {kGoToInterface, "goToInterface"}, {kContinueCampaign, "continueCampaign"},
    {kCampaignProfile, "campaignProfile"}, {kCampaignId, "campaignId"}, {kNewCampaign, "newCampaign"},
    {kConfig, "config"}, {kGame, "game"}, {kReconnectPassword, "reconnectPassword"},
    {kReconnectSlots, "reconnectSlots"}, {kNoDll, "NoDll"}, {kWorkingFolder, "workingFolder"},
    {kMakeArchiveNoCompression, "makeArchiveNoCompression"}, {kStatusMonitor, "statusMonitor"},
    {kOverlayPath, "overlayPath"},
};

int toInteger(const std::string& value)
{
    return static_cast<int>(std::strtol(value.c_str(), nullptr, 10));
}

std::string listenAddress(const std::string& address, long long port)
{
    // An empty address binds every local one, as 0.0.0.0 does.
    return (address.empty() ? std::string("0.0.0.0") : address) + ":" + std::to_string(port);
}

// The bots the game fills free places with as it starts: none unless the
// level is an AI level with automatic spawning, at most the AI's maximum
// and the player limit.
int botsToPlay()
{
    IGameServer* server = game ? static_cast<IGameServer*>(game->queryInterface(IID_IGameServer)) : nullptr;
    if (!server || !game->getIsAiLevel() || !server->getAutoSpawnBots() || !ai::IAISettings::instance)
        return 0;
    return std::max(0, std::min(ai::IAISettings::instance->getMaxNBots(), game->getMaxNrOfPlayers()));
}

} // namespace

// What an operator needs to know once the server serves: where and what.
// The ports open are listed by kind; those that the settings name but that
// are not open (taken, or the game port closed by a script, which leaves
// the browsers unanswered too) follow "not open:".
std::string Setup::startSummary() const
{
    const ServerSettings& s = m_serverSettings;
    IGameServer* server = game ? static_cast<IGameServer*>(game->queryInterface(IID_IGameServer)) : nullptr;
    const int gamePort = server ? server->getPort() : s.m_serverPort;
    const IDriverGameServer* running = runningGameServer();
    const bool gameOpen = running && running->isGamePortOpen();
    const QueryPorts ports = queryPortsOf(s);
    const auto queried = [this, gameOpen](const char* service) {
        return gameOpen && m_multiplayerLobby && m_multiplayerLobby->isServing(service);
    };
    struct Port {
        std::string name;
        bool open;
    };
    std::vector<std::vector<Port>> kinds = {{{"game port " + listenAddress(s.m_serverIP, gamePort), gameOpen}}};
    if (s.m_internet)
        kinds.push_back({{"server-browser query " + listenAddress(s.m_serverIP, ports.gameSpy), queried("gamespy")},
                         {"status query " + listenAddress(s.m_serverIP, ports.ase), queried("ase")}});
    else
        kinds.push_back({{"LAN server-browser query " + listenAddress(s.m_serverIP, ports.lan), queried("lan")}});
    std::ostringstream out;
    out << "Level " << mox2::printableText(m_currentLevel) << ", mode " << gpmToString(m_currentGamePlayMode);
    std::string closed;
    for (const std::vector<Port>& kind : kinds) {
        std::string open;
        for (const Port& port : kind) {
            std::string& list = port.open ? open : closed;
            list += (list.empty() ? "" : ", ") + port.name;
        }
        if (!open.empty())
            out << "; " << open << " (UDP)";
    }
    if (!closed.empty())
        out << "; not open: " << closed << " (UDP)";
    const int bots = running && running->missingPlayerTemplate() ? 0 : botsToPlay();
    out << "; " << (bots == 0 ? std::string("no bots") : std::to_string(bots) + (bots == 1 ? " bot" : " bots"))
        << ".";
    return out.str();
}

struct DeferredKeys {
    std::string joinServer;
    bool isInternet = false;
    bool hostServer = false;
    bool continueSkirmish = false;
    int goToInterface = -1;
    bool continueCampaign = false;
    std::string campaignProfile;
    int campaignId = -1;
    bool newCampaign = false;
};

DriverClock& systemClock()
{
    static SystemClock clock;
    return clock;
}

void exitCallback()
{
    if (setup)
        setup->m_quitRequested = true;
}

Setup::Setup() : m_clock(&systemClock())
{
    m_customGame.id = "QZTARVISH";
    setup = this;
    setDriverServices(&g_setupServices);
    setStatisticsIds(&g_statisticsIdsWalk);
    setGameDriver(&g_setupGameDriver);
    std::srand(static_cast<unsigned>(std::time(nullptr)));
}

Setup::~Setup()
{
    // The server holds the console services, which end with the driver.
    endServices();
    destroyStatusMonitor();
    delete m_multiplayerLobby;
    m_multiplayerLobby = nullptr;
    // The game modes live as long as the driver that made them.
    if (gameModeManager == m_gameModes)
        gameModeManager = nullptr;
    delete m_gameModes;
    m_gameModes = nullptr;
    deleteLevelCatalogue();
    if (!m_overlayPath.empty() && mox2::io::UnixFileSystem::getAsGivenPrefix() == m_overlayPath)
        mox2::io::UnixFileSystem::setAsGivenPrefix("");
    if (setup == this) {
        setDriverServices(nullptr);
        setStatisticsIds(nullptr);
        setGameDriver(nullptr);
        setup = nullptr;
    }
}

void Setup::deleteLevelCatalogue()
{
    // Its destructor clears the global slot while the slot holds it.
    delete m_levels;
    m_levels = nullptr;
}

bool Setup::reportStartupError(const std::string& reason)
{
    if (m_startupError.empty()) {
        m_startupError = reason;
        writeError("gamehost: " + reason + "\n");
        // The log this start keeps says it too.
        if (m_engineLog.isOpen())
            m_engineLog.write("gamehost: " + reason + "\n");
    }
    return false;
}

void Setup::hostServer(bool on)
{
    m_hostServer = on;
}

void Setup::applyKey(int id, const std::string& value, DeferredKeys& deferred)
{
    const bool flag = value == "1";
    switch (id) {
    case kRestart: m_restartFlag = m_restartFlag || flag; break;
    case kJoinServer: deferred.joinServer = value; break;
    case kIsInternet: deferred.isInternet = deferred.isInternet || flag; break;
    case kPlayerName: m_playerName = value; break;
    case kPassword: m_playerPassword = value; break;
    case kHostServer: deferred.hostServer = deferred.hostServer || flag; break;
    case kContinueSkirmish: deferred.continueSkirmish = deferred.continueSkirmish || flag; break;
    case kContinueChallenge: m_continueChallenge = m_continueChallenge || flag; break;
    case kChallengeId: m_challengeId = toInteger(value); break;
    case kChallengeClass: m_challengeClass = toInteger(value); break;
    case kChallengeLevel: m_challengeLevel = value; break;
    case kGoToInterface: deferred.goToInterface = toInteger(value); break;
    case kContinueCampaign: deferred.continueCampaign = deferred.continueCampaign || flag; break;
    case kCampaignProfile: deferred.campaignProfile = value; break;
    case kCampaignId: deferred.campaignId = toInteger(value); break;
    case kNewCampaign: deferred.newCampaign = deferred.newCampaign || flag; break;
    case kConfig: m_serverSettingsFile = value; break;
    case kGame:
        m_customGame.id = value;
        m_currentModPath = "mods/" + value + "/";
        break;
    case kReconnectPassword: m_reconnectPassword = value; break;
    case kReconnectSlots: m_reconnectSlots = toInteger(value); break;
    case kNoDll: m_noDll = m_noDll || flag; break;
    case kWorkingFolder: mox2::Mox2Settings::m_workingFolder = value; break;
    case kStatusMonitor: m_serverStatusMonitor = flag; break;
    case kOverlayPath:
        if (!value.empty() && value != "---")
            m_overlayPath = value.back() == '/' ? value : value + "/";
        break;
    default: break; // recognised, no effect
    }
}

void Setup::applyCommandLine(const std::string& commandLine)
{
    m_commandLine = commandLine;
    if (commandLine.empty())
        return;
    SimpleParser parser;
    parser.setPrefix('+');
    for (const auto& [id, name] : keyTable)
        parser.add(id, name);
    SimpleParser::Result pairs;
    if (!parser.parseString(commandLine, pairs))
        return;
    m_reconnectSlots = 0;
    DeferredKeys deferred;
    for (const auto& [id, value] : pairs)
        applyKey(id, value, deferred);
    // The overlay folder is the operator's own path: the file system keeps its
    // capitals, as it lower-cases only the names below it.
    mox2::io::UnixFileSystem::setAsGivenPrefix(m_overlayPath);

    if (!deferred.joinServer.empty()) {
        m_joinServerAddress = deferred.joinServer;
        m_joinServer = true;
        m_joinInternet = deferred.isInternet;
    }
    if (deferred.hostServer)
        hostServer(true);
    if (deferred.continueSkirmish)
        m_continueSkirmish = true;
    if (deferred.goToInterface != -1)
        m_goToInterface = deferred.goToInterface;
    if (deferred.continueCampaign) {
        m_campaignProfile = deferred.campaignProfile;
        m_continueCampaign = true;
        m_campaignId = deferred.campaignId;
        m_newCampaign = deferred.newCampaign;
    }
}

bool Setup::start(const std::string& commandLine)
{
    // The log goes on into its files when the pipe it also went to closed
    // (a "| head" or a "| tee" ended first); the stop signals still stop.
    ignoreBrokenPipes();
    // What standard error lost in the program before this restart.
    takeDroppedErrorsOver();
    mox2::Rand.mState = static_cast<std::int32_t>(std::time(nullptr) & 0x7fffffff);
    applyCommandLine(commandLine);
    m_awaitingFirstFrame = true;

    if (!initEngine()) {
        closeEngine(true);
        discardStartupFiles();
        return false;
    }
    // Said once: the restart between maps is the same server going on.
    if (!m_restartFlag && ::geteuid() == 0)
        mox2::Debug(mox2::DT_Warning, "gamehost", __LINE__, "")
            << "running as root: whoever takes the server over owns the machine; run it as an ordinary user "
               "that owns its working folder.";
    if (!initWorld()) {
        closeWorld();
        closeEngine(true);
        discardStartupFiles();
        return false;
    }
    m_startupDone = true;
    setServerStatusMonitor(m_serverStatusMonitor);

    // The service manager stops a server with SIGTERM, a closed terminal
    // sends SIGHUP: both end it as orderly as Ctrl-C.
    catchStopSignals();

    mox2::Debug(mox2::DT_Info, "gamehost", __LINE__, "")
        << "Server running: mod " << m_customGame.id << ", up to " << m_frameRateLimit
        << " frames per second. Press Ctrl-C to stop.";
    mox2::Debug(mox2::DT_Info, "gamehost", __LINE__, "") << startSummary();
    {
        // The code and the heap go on huge pages as the first frames run; the
        // heap grows while the level and its bots settle in and again at a
        // new map, and what it grew by goes on them at the next call. The
        // calls run beside the frames, never in one.
        constexpr double kHugePageAdvicePeriod = 30.0;
        const mox2::HugePageAdvisor hugePages(kHugePageAdvicePeriod);
        while (mainLoop()) {
        }
    }
    mox2::Debug(mox2::DT_Info, "gamehost", __LINE__, "") << "Server stopping.";
    // The log file keeps it too: with the output closed, or lost with a
    // terminal, it is the only record of an orderly stop.
    addPureLogEntry("Server stopping.\n");

    if (m_worldLoaded)
        unloadWorld();
    closeWorld();
    closeEngine(true);
    removePidFile();
    return true;
}

} // namespace vorn::qz
