#pragma once
// The server driver: the one Setup object of the process. It reads the
// command line, brings the engine and the world up in their fixed order,
// runs the paced main loop until SIGINT or the console's exit command, and
// keeps the mod paths, the installed mods and the settings folders. It sits
// above the game: the game reaches it only through the IGameDriver it hands
// over (server/GameDriver.h); the commands and the driver's own parts use
// `vorn::qz::setup`.

#include <csignal>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "console/RemoteAdminServer.h"
#include "core/strings/Locale.h"
#include "core/math/Vec.h"
#include "core/system/SimulationRate.h"
#include "console/RemoteConsoleServices.h"
#include "game/QZMainNewRend/driver/CarriedLockouts.h"
#include "game/QZMainNewRend/driver/CustomGame.h"
#include "game/QZMainNewRend/driver/DriverFiles.h"
#include "game/QZMainNewRend/driver/LogService.h"
#include "game/QZMainNewRend/server/DriverGameServer.h"
#include "game/QZMainNewRend/server/GameDriver.h"
#include "game/QZMainNewRend/server/MapList.h"
#include "game/QZMainNewRend/server/ServerSettings.h"
#include "game/Matchmaking/StatsRecorder.h"
#include "game/objects/services/DriverServices.h"
#include "io/files/File.h"
#include "io/files/PathCheck.h"

namespace vorn::mox2 {
class IModule;
}

// The path the program was started with; the restart runs it again.
extern const char* qzExecutableName;
// Edition text written into the engine log next to the version.
extern const char* qzVersion;
// Edition text the status screen shows under the server's title.
extern const char* qzVersion_long;
// Seconds the last game update took; kept for diagnostics.
extern float g_phyUpdateTime;

namespace vorn::qz {

// The class the driver asks for when it does not host: offered by no module
// of the server.
inline constexpr unsigned int CID_GameClient = 121003;

// Releases the current game, then creates the class `classId` for IID_IGame
// and keeps it as the current game (null when that fails). Answers it.
IGame* setGame(unsigned int classId);

// Set by handler_sigint, read once per frame by the main loop.
extern volatile std::sig_atomic_t signalled_p;
extern "C" void handler_sigint(int signalNumber);

// getVersionNumber and getFullVersion, the game's own, come with the game's
// side of the driver (GameDriver.h).

// Time source of the start-up and the main loop: the precise clock of the io
// library and a sleep to a deadline on it; tests put a scripted clock in its
// place.
class StatusMonitor;
class GameModeManager;
namespace menu {
class LevelManager;
}
class EventLogger;
class QzMultiplayerLobby;
class IGameServer;

class DriverClock {
public:
    virtual ~DriverClock() = default;
    virtual void reset() = 0;               // now becomes time 0
    virtual double now() = 0;               // seconds since reset
    // Returns once now() has reached `deadline` (at once for a past one).
    virtual void sleepUntil(double deadline) = 0;
};
DriverClock& systemClock();

// The effective user id that decides the settings base folder; tests that run
// as the superuser inject an ordinary one. Returns the previous source.
using UserIdSource = unsigned int (*)();
UserIdSource setEffectiveUserIdSource(UserIdSource source);

// Mod and level names that outside text chooses are checked with it before
// they reach a path.
using mox2::io::isValidPathName;

// Gives a settings file owner-only read and write permission; a failure,
// a missing file and a symbolic link are passed over.
void removeWriteProtection(const std::string& path);

// Sets the quit request of the driver (console exit command).
void exitCallback();

class Setup {
public:
    Setup();
    ~Setup();
    Setup(const Setup&) = delete;
    Setup& operator=(const Setup&) = delete;

    // Runs the whole life of the server. False when the start-up failed (one
    // line on standard error says why); true after an ordinary shutdown.
    bool start(const std::string& commandLine);

    // ---- Command line
    void applyCommandLine(const std::string& commandLine);
    void hostServer(bool on);

    // ---- Start-up phases and their steps
    bool initEngine();
    bool initWorld();
    bool initModules();
    bool initDebugCallBack();
    bool initFileSystem();
    bool initMultiPlayer();
    bool initLocal();
    bool initConsole();
    bool initInputDevices();
    bool initTools() { return true; }
    bool initTime();
    bool shutdownInputDevices() { return true; }
    bool storePidToFile(bool restarting);
    // Opens the process id file and locks it for the life of the process;
    // false (start-up ends) when another server holds it. A file that
    // cannot be opened gives one warning and the start-up goes on.
    bool lockPidFile();
    // The lock-outs carried over the restart between maps (CarriedLockouts.h),
    // in the file beside the process id file. A start with "+restart" reads
    // and removes it, refusing a bad file whole with one warning; an
    // operator's fresh start only removes it, so that stopping and starting
    // the server ends every lock-out. The restart writes it (mode 0600).
    std::string carriedLockoutsPath() const;
    void readCarriedLockouts();
    void writeCarriedLockouts();
    // The part of that kind, once, with the milliseconds since it was written.
    bool takeCarriedLockouts(LockoutKind kind, std::vector<std::uint8_t>& bytes, std::uint32_t& elapsedMs);
    // Opens the engine log below the current mod path, created or emptied;
    // a log that cannot be opened gives one warning.
    void openEngineLog();
    void keepPreviousEngineLog(int folder);
    // After a failed start-up: removes the process id file this process
    // holds and the folders it created, with the log inside them; a log
    // in a folder that was there is set aside as "-failed".
    void discardStartupFiles();
    void setFailedStartLogAside();
    // After a failed start of the host game: removes the event log it opened.
    void discardEventLog();
    // After an orderly stop: removes the process id file while its lock is
    // still held, so that no stale id outlives the server.
    void removePidFile();
    // Starts the remote administration server with the console services and
    // the log service; true when it runs (or already ran). A server that
    // cannot start is dropped again; its reason is on the debug channel.
    bool initServices(const std::string& user, const std::string& password, const std::string& address, int port);
    // Stops the remote administration server and closes its port. Asked
    // from one of its own connections, it stops at once and is destroyed
    // when its poll has ended.
    bool endServices();
    // One poll of the running remote administration server.
    void serveRemoteAdmin();
    // Reads the mod and game play mode from the map list's
    // "game.setCurrentLevel" line, straight from the operating system.
    bool readModFromMapList();
    bool closeWorld();
    bool closeEngine(bool fullShutdown);
    bool unloadWorld();

    // ---- Host game and world load
    bool loadPreStartUp();
    bool loadWorld(const std::string& name);
    bool loadStartup(const std::string& name);
    bool loadCommandLine();
    bool initGame();
    // Creates the server game from the settings and opens the game port;
    // false only when the port cannot be opened (start-up then ends).
    bool startHostGame(const std::string& serverName, int maxPlayers, int scoreLimit, int gameTime,
                       float gameStartDelay, float roundStartDelay, float soldierFFRatio, float vehicleFFRatio,
                       float ticketRatio, int numberOfRounds, int spawnTime, std::string password, bool freeCamera);
    // The first call while the server runs only records the request; the
    // main loop's next pass toggles between paused and the earlier status.
    void toggleGamePause(bool value);
    void setWorldSize(int size);
    int getWorldSize() const;
    void setEngineSpeed(float speed) { m_engineSpeed = speed; }
    float getEngineSpeed() const { return m_engineSpeed; }
    void getMemUsage(unsigned& a, unsigned& b, unsigned& c, unsigned& d, unsigned& e) const { a = b = c = d = e = 0; }
    const mox2::Vec3& getBeforeSpawnCameraPosition(int team) const { return m_beforeSpawnCameraPosition[team < 2 ? 0 : 1]; }
    const mox2::Vec3& getBeforeSpawnCameraRotation(int team) const { return m_beforeSpawnCameraRotation[team < 2 ? 0 : 1]; }
    void setBeforeSpawnCameraPosition(int team, const mox2::Vec3& v) { m_beforeSpawnCameraPosition[team < 2 ? 0 : 1] = v; }
    void setBeforeSpawnCameraRotation(int team, const mox2::Vec3& v) { m_beforeSpawnCameraRotation[team < 2 ? 0 : 1] = v; }
    // The language chosen, or on first use the one the environment names.
    mox2::LocaleId getLanguageId();
    void setLanguageId(mox2::LocaleId id);
    std::string getLanguageStr() { return mox2::Locale::getLanguage(getLanguageId()); }
    std::wstring stringToWideString(const std::string& text) const { return mox2::locale.getWideLocale(text); }
    [[noreturn]] void displayErrorWindow(const std::string& text);
    QzMultiplayerLobby* getMultiplayerLobby() const { return m_multiplayerLobby; }
    EventLogger* getEventLogger() const { return m_eventLogger; }

    // Client entry points; a dedicated server has no local player or screen.
    void startSinglePlayerGame() {}
    void continueCampaign() {}
    bool createLocalPlayer() { return false; }
    bool connectToServer() { return false; }
    bool reconnect(const std::string&) { return false; }
    void setFullScreen(bool) {}
    bool getFullScreen() const { return false; }
    void setVertexFogEnable(bool) {}
    bool getVertexFogEnable() const { return false; }
    void setDiffuseColor(const mox2::Vec3&) {}
    void setSpecularColor(const mox2::Vec3&) {}
    void setAmbientColor(const mox2::Vec3&) {}
    void setGlobalAmbientColor(const mox2::Vec3&) {}
    void setFogColorVec(const mox2::Vec3&) {}
    mox2::Vec3 getDiffuseColor() const { return {}; }
    mox2::Vec3 getSpecularColor() const { return {}; }
    mox2::Vec3 getAmbientColor() const { return {}; }
    mox2::Vec3 getGlobalAmbientColor() const { return {}; }
    mox2::Vec3 getFogColorVec() const { return {}; }
    void setMipMapBias(float) {}
    float getMipMapBias() const { return 1.0f; }
    void setViewDistance(float distance) { m_viewDistance = distance; }
    float getViewDistance() const { return m_viewDistance; }
    void setFogStart(float distance) { m_fogStart = distance; }
    float getFogStart() const { return m_fogStart; }
    void setFogEnd(float distance) { m_fogEnd = distance; }
    float getFogEnd() const { return m_fogEnd; }

    // The failing start-up step's reason, also printed on standard error.
    const std::string& getStartupError() const { return m_startupError; }
    bool reportStartupError(const std::string& reason);
    // Deletes the level catalogue this driver made, if any.
    void deleteLevelCatalogue();

    // ---- Main loop
    bool mainLoop();
    bool updateInputs();
    // One frame of the game: its update and the frame updates of the objects.
    void updateGame();
    // The viewer as the engine's detail and culling see it this frame.
    void feedOptimize();
    void updateConsole();
    void updateStandard() {}
    void setClock(DriverClock* clock) { m_clock = clock ? clock : &systemClock(); }
    // The frame rate limit and its period, stored as given. The pacing takes
    // a limit of 0 or below as no limit and waits at most a second a frame.
    void setFrameRateLimit(float framesPerSecond);
    void setRemoteConsoleCurrentLine(const std::string& line);

    // ---- Mod paths and content archives
    void setSettingsPath(const std::string& path);
    std::string getSettingsPath() const;
    const std::string& getCurrentModPath() const { return m_currentModPath; }
    const std::vector<std::string>& getModPaths() const { return m_modPaths; }
    void addModPath(const std::string& path);
    bool loadArchives(const std::string& modName);
    std::string getGameIdFromModId(const std::string&) const { return "QZTARVISH"; }
    int getArchiveId(int index) const;

    // ---- Custom games
    bool initCustomGames();
    const CustomGame& getCustomGame(const std::string& name) const;
    bool isInstalledMod(const std::string& name) const;
    std::string getServerInfoIcon(const std::string& name);
    bool isCompatibleServer(const std::string& a, const std::string& b) const;
    void addModServerInfoIcon(const std::string& name, const std::string& icon);
    void setCustomGameName(const std::string& text) { m_customGame.name = text; }
    std::string getCustomGameName() const { return m_customGame.name; }
    void setCustomGameVersion(const std::string& text) { m_customGame.version = text; }
    std::string getCustomGameVersion() const { return m_customGame.version; }
    void setCustomGameUrl(const std::string& text) { m_customGame.url = text; }
    std::string getCustomGameUrl() const { return m_customGame.url; }
    void setCustomGameInfo(const std::string& text) { m_customGame.info = text; }
    std::string getCustomGameInfo() const { return m_customGame.info; }
    const std::list<CustomGame>& getCustomGames() const { return m_customGames; }
    const CustomGame& getCurrentCustomGame() const { return m_customGame; }
    const std::map<std::string, std::string>& getModServerInfoIcons() const { return m_modIcons; }

    // ---- Settings folders and profiles
    std::string getValidLoadSettingsDir(const std::string& name) const;
    std::string getValidSaveSettingsDir(const std::string& name) const;
    void checkDefaultProfile();
    void checkSettingsFiles(const std::string& folder);
    void copyProfile(const std::string& from, const std::string& to);
    bool isRestrictedUser() const;
    std::string getRestrcitedUserPrefix() const;
    std::string getMyDocumentsFolder() const { return std::string(); }

    // ---- Log service and driver odds
    float getDedicatedAverageFPS(float* shortest = nullptr, float* longest = nullptr) const;
    float getAverageCPUToSleepRatio() const;
    // Writes the game port and the two server-browser query ports of the
    // server settings to the active console (0 means the default port).
    void showPorts();
    // Sends a server message to every player and logs it as an event.
    void sayAll(const std::string& text);
    void setServerMaxAllowedConnectionType(int type);
    int getServerMaxAllowedConnectionType() const { return m_serverSettings.m_maxAllowedConnectionType; }
    // Keeps the status screen switch; the restart passes it on. Switching it
    // off leaves a status screen that is already shown.
    void setServerStatusMonitor(bool on);
    // Gives the terminal back; the world shutdown and the driver's end call it.
    void destroyStatusMonitor();
    // The statistics recorder slot: empty from the construction; the
    // dedicated server never fills it, a test host may.
    matchmaking::StatsRecorder* getStatsRecorder() const { return m_statsRecorder.get(); }
    void enableTaskSwitching(bool) {}
    // Debugging: the soldier of every player listed in
    // m_showFullSoldierPlayers shows its full body (third person) or not.
    void debugShowFullSoldier(bool show);
    void debugAddWeaponToSoldier(const std::string& name);

    // ---- Server settings
    ServerSettings initServerSettings(ServerSettings settings);
    ServerSettings loadServerSettings();
    void saveServerSettings(ServerSettings settings);
    // Welcome lines are given in order 0, 1, ...; '_' becomes a blank.
    void setServerWelcomeMessage(int index, std::string text);
    std::string getServerWelcomeMessage(int index) const;

    // ---- Map list and level cycle
    void addLevel(const std::string& level, const std::string& gpmWord, const std::string& mod);
    // Gives the level the next rank of the level catalogue's sort order.
    void addSortedLevel(const std::string& level);
    void storeMaplist(const campaign_desc_t& level);
    void storeEvolMapList();
    const campaign_desc_t& nextLevelInMaplist(bool wrap);
    const campaign_desc_t& getLevelFromId(unsigned id);
    bool setNextLevel(const campaign_desc_t& level);
    bool setNextLevel(const std::string& level, const std::string& gpmWord, const std::string& mod);
    void setCurrentLevel(const campaign_desc_t& level);
    void setCurrentLevel(const std::string& level, const std::string& gpmWord, const std::string& mod);
    std::string getCurrentLevel() const { return m_currentLevel; }
    // The line after "Server running": level, mode, listening ports, bots.
    std::string startSummary() const;
    // The map id of the catalogue's current level; the mod the level comes
    // from when there is none or it names none.
    std::string getMapId() const;
    // The catalogue's current level as server browsers show it: its browser
    // map name, else its display name; empty without a current level.
    std::string getCurrentMapName() const;
    static std::string levelToPath(const std::string& level) { return "QzTarvish/levels/" + level + "/"; }
    void setGameLevelPath(const std::string& path);
    const std::string& getGameLevelPath() const { return m_gameLevelPath; }
    bool runLevel(const campaign_desc_t& level);
    bool runLevel(const std::string& level, const std::string& gpmWord, const std::string& mod);
    bool runLevel(unsigned id);
    void runNextLevel();
    void restartServer();
    // Asks the running game server to end the map now; without one nothing
    // happens (the next level is recorded all the same).
    void endMapNow();
    const std::set<std::string>& getActiveMods() const { return m_activeMods; }
    bool isGeneratingMD5() const { return m_generatingMD5; }
    // True when a level of `mod` may be named in the map list: both names
    // are plain folder names and the mod is installed; otherwise one
    // message on the main console says why.
    bool checkLevelNames(const std::string& level, const std::string& mod);

    // ---- The running game server (null while there is none)
    void setGameServer(IDriverGameServer* server) { m_gameServer = server; }
    IDriverGameServer* getGameServer() const { return m_gameServer; }
    // The registered game server or, without one, the current game when it
    // is the server game; null when neither serves.
    IDriverGameServer* runningGameServer() const;

    // ---- Ban list, administration settings and remote console
    void storeBanList();
    void initAdminSettings();
    void loadAdminSettings();
    // One warning when the script holding the passwords is readable by others.
    void warnWhenReadableByOthers(const std::string& script);
    void saveAdminSettings();
    void enableRemoteConsole(const std::string& user, const std::string& password, int port);
    bool disableRemoteConsole();

    // ---- Process restart
    // Says "restart: <cause>" and replaces the process.
    [[noreturn]] void restartExe(std::string extraArguments, std::string modName, bool);
    // A console command that restarts the server asks first: before the
    // first frame is served (the start-up scripts run then, at every start)
    // it is refused with a warning, so that a script cannot restart the
    // server for ever; otherwise the command and where it came from become
    // the pending ask, which the map end it causes keeps as its cause.
    bool admitRestart(const std::string& command);
    // Where the running console line comes from: "<file>(<line>)", "the
    // console" or "the remote console".
    static std::string consoleLineSource();
    std::string m_restartAsk;
    std::string m_restartCause;
    bool m_awaitingFirstFrame = false;

    // ---- Debug channel
    void addLogEntry(const std::string& text);
    void addPureLogEntry(const std::string& text);

    // Members are public as the driver's record: console commands and other
    // subsystems read and set them directly.
    std::string m_commandLine;
    bool m_restartFlag = false;
    // The game modes this driver made at world start.
    GameModeManager* m_gameModes = nullptr;
    // The level catalogue this driver made at world start.
    menu::LevelManager* m_levels = nullptr;
    std::string m_playerName, m_playerPassword;
    bool m_joinServer = false, m_joinInternet = false;
    std::string m_joinServerAddress;
    bool m_continueSkirmish = false, m_continueChallenge = false;
    int m_challengeId = 1, m_challengeClass = 0;
    std::string m_challengeLevel;
    int m_goToInterface = -1;
    bool m_continueCampaign = false, m_newCampaign = false;
    std::string m_campaignProfile;
    int m_campaignId = 0;
    std::string m_reconnectPassword;
    int m_reconnectSlots = 0;
    bool m_noDll = false;

    bool m_hostServer = false;
    bool m_worldLoaded = false;
    bool m_quitRequested = false;
    bool m_dedicatedServer = true;
    float m_frameRateLimit = 1000.0f;
    float m_frameRateLimitPeriod = 0.001f;
    // Switches kept for the scripts that set them; nothing on the server
    // reads them.
    bool m_isTunnelMap = false;
    bool m_profilerPrioritizeGame = true;
    float m_frameTime = 0.0f;
    float m_tickLength = 0.0f;
    int m_ticksDue = 0;
    std::vector<float> m_frameTimeHistory = std::vector<float>(50, 0.0f);
    int m_frameTimeHistoryIndex = 0;
    int m_frameTimeHistorySize = 50;
    std::vector<float> m_busyRatioHistory = std::vector<float>(100, 0.0f);
    int m_busyRatioHistoryIndex = 0;
    bool m_debugCallbackDisabled = false;
    bool m_debugOutputOnlyToFile = false;
    QZGameMode m_gameMode = GMSingle;
    GamePlayMode m_currentGamePlayMode = GPM_CTF;
    // Debugging switches of the AI, kept for the scripts that set them.
    bool m_aiPathfindingDebuggingActive = false;
    bool m_aiSensingDebuggingActive = false;
    bool m_rendererActive = false;
    std::vector<int> m_showFullSoldierPlayers;
    // Display switches the scripts set; nothing on the server shows them.
    bool m_showAIStats = false;
    bool m_showAILOD = false;
    bool m_showNetworkInfo = true;
    mox2::io::Server* m_remoteAdminServer = nullptr;
    mox2::io::ConsoleRunServer m_consoleRunServer{mox2::io::remoteConsole, "ConsoleRun"};
    mox2::io::ConsoleMessageServer m_consoleMessageServer{mox2::io::remoteConsole, "ConsoleMessage"};
    mox2::io::ConsoleInfoServer m_consoleInfoServer{mox2::io::remoteConsole, "ConsoleInfo"};
    ServerSettings m_serverSettings;
    // The settings as the hosted map took them at its start.
    ServerSettings m_hostedSettings;
    std::string m_serverSettingsFile = "ServerSettings.con";
    std::list<campaign_desc_t> m_mapList;
    campaign_desc_t m_nextLevel;
    std::string m_currentLevel;
    std::string m_gameLevelPath;
    std::set<std::string> m_activeMods;
    std::string m_md5LevelName;
    bool m_remoteConsoleEnabled = false;
    std::string m_remoteConsoleUser, m_remoteConsolePassword;
    int m_remoteConsolePort = 0;
    bool m_remoteAdminEnabled = false;
    std::string m_remoteAdminPassword;
    bool m_exitAtRestart = false;
    // Kept for the scripts that set it; nothing on the server reads it.
    unsigned int m_missionNr = 0;
    IDriverGameServer* m_gameServer = nullptr;
    // closeWorld ends its recording and destroys it.
    std::unique_ptr<matchmaking::StatsRecorderImpl> m_statsRecorder;
    bool m_remoteConsoleRunning = false;
    // The server in its poll, and the one stopped during that poll.
    mox2::io::Server* m_servingRemoteAdmin = nullptr;
    mox2::io::Server* m_stoppedRemoteAdminServer = nullptr;
    std::string m_remoteConsoleLine;
    bool m_remoteConsoleLinePending = false;
    bool m_pauseRequested = false;
    bool m_pauseValue = true;
    std::string m_computerName, m_logFileName;
    OwnedFile m_engineLog;
    mox2::io::File m_logFile; // never opened on the server
    std::string m_overlayPath;
    bool m_serverStatusMonitor = false;
    StatusMonitor* m_statusMonitor = nullptr;
    QzMultiplayerLobby* m_multiplayerLobby = nullptr;
    EventLogger* m_eventLogger = nullptr;
    // The class the host game creates: the server game's.
    unsigned int m_serverGameClass = 121002;
    mox2::LocaleId m_languageId = mox2::LOCALE_NONE;
    float m_engineSpeed = 1.0f;
    // Values of the game commands that nothing else on the server reads.
    bool m_mouseLook = true;
    int m_campaignScores = 0;
    float m_campaignDifficulty = 0.0f;
    float m_viewDistance = 0.0f, m_fogStart = 0.0f, m_fogEnd = 0.0f;
    mox2::Vec3 m_beforeSpawnCameraPosition[2] = {};
    mox2::Vec3 m_beforeSpawnCameraRotation[2] = {};
    std::vector<std::string> m_modPaths;
    std::string m_currentModPath = "mods/QZTARVISH/";
    std::list<CustomGame> m_customGames;
    CustomGame m_customGame;
    bool m_scanningCustomGames = false;
    std::string m_defaultSettingsPath = "mods/QZTARVISH/";
    std::string m_gameId = "QZTARVISH";
    bool m_generatingMD5 = false;
    // Mod paths already reported for mounting no archive: once per process.
    std::set<std::string> m_emptyModPathsReported;
    SoundSetup m_soundSetup;
    // Level named by the map list's "game.setCurrentLevel" line.
    std::string m_mapListLevel;
    // True once the server has started; the first archive that failed to open.
    bool m_startupDone = false;
    std::string m_archiveError;
    // The locked process id file and the engine log as named on disk, and
    // the folders the start-up created (removed again if it fails).
    OwnedFile m_pidFile;
    std::string m_pidFilePath, m_engineLogPath;
    CarriedLockoutFile m_carriedLockouts;
    std::vector<std::string> m_createdFolders;
    bool m_engineLogWarned = false;
    // This process opened the log at m_engineLogPath.
    bool m_engineLogOwned = false;
    // The server name in force is the host's, standing in for none read.
    bool m_serverNameIsHostName = false;
    // Whether the settings script was read yet in this process, and whether
    // the read under way is of the script the server wrote itself.
    bool m_serverSettingsRead = false;
    bool m_readingOwnServerSettings = false;
    // While the first map's host game starts, the map list's new text waits
    // here: a start that fails leaves the file as it found it.
    bool m_holdMapListWrite = false;
    bool m_mapListWriteHeld = false;
    std::string m_heldMapListPath, m_heldMapList;
    // Set once the hosted game took the join password: a change counts
    // from the next map's start.
    bool m_joinPasswordTaken = false;
    // Set once the hosted game took its player limit: a change counts from
    // the next map's start.
    bool m_playerLimitTaken = false;
    // True while the server settings script is being read.
    bool isLoadingServerSettings() const;
    // True while the script being read is the one the server wrote itself:
    // read back after a save, or at the start of a process restarted between
    // maps (the map's end wrote it). Its values were said when typed, so a
    // value held or refused says nothing again.
    bool isReadingOwnServerSettings() const;

private:
    void applyKey(int id, const std::string& value, struct DeferredKeys& deferred);
    void pace();

    // The steps of startHostGame, in their order.
    struct GameRules {
        int maxPlayers, scoreLimit, gameTime;
        float gameStartDelay, soldierFFRatio, vehicleFFRatio, ticketRatio;
        int numberOfRounds, spawnTime;
        bool freeCamera;
    };
    // The round rules, the level and its catalogue entry, the reconnect
    // places and the team ratio.
    void setGameRules(IGameServer& server, const GameRules& rules);
    // The game type script and the game's play mode (co-op only where the
    // level offers it).
    void setGameType(IGameServer& server);
    // The join and reserved passwords, as the start-up script left them.
    void takeJoinPasswords(IGameServer& server);
    // The lobby and its query hosts: internet or LAN.
    void startQueryHosts();
    // Choke limit, views, name tags, balancing, kick-back, friendly fire,
    // team-kill punishment and spectators.
    void setServerRules(IGameServer& server);

    DriverClock* m_clock;
    std::string m_startupError;
    bool m_modulesStarted = false;
    bool m_tickClockStarted = false;
    double m_tickClock = 0.0;
    double m_lastFrameEnd = 0.0;
    std::map<std::string, std::string> m_modIcons;
    std::map<std::string, std::string> m_iconCache;
    std::vector<int> m_archiveIds;
};

extern Setup* setup;

// Runs every ".con" script below a directory, sorted, skipping "/ai/".
void loadAllConFiles(const std::string& directory);

// The fixed module table, null-terminated, in registration order.
mox2::IModule* const* driverModules();

} // namespace vorn::qz
