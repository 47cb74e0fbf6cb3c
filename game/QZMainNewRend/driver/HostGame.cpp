// Bringing the hosted game up after the world start-up, tearing the world
// and the engine down again, and the driver's smaller services: the game
// pause, the world size, the language and the client-only entry points.

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "console/Console.h"
#include "core/classes/ClassManager.h"
#include "core/diagnostics/Debug.h"
#include "core/strings/StringUtils.h"
#include "engine/effects/particles/Emitter.h"
#include "engine/world/cameras/FreeCamera.h"
#include "engine/world/faces/IObjectManager.h"
#include "engine/world/faces/IPlayerManager.h"
#include "engine/world/module/WorldIds.h"
#include "engine/world/module/WorldPref.h"
#include "game/ai/AIBase/interfaces/IAIMain.h"
#include "game/ai/AIBase/interfaces/IAISettings.h"
#include "game/Matchmaking/Matchmaking.h"
#include "game/QZMainNewRend/driver/DebugChannel.h"
#include "game/QZMainNewRend/driver/MultiplayerLobby.h"
#include "game/QZMainNewRend/driver/Setup.h"
#include "game/QZMainNewRend/server/DriverGameServer.h"
#include "game/QZMainNewRend/server/EventLogger.h"
#include "game/QzMenu/LevelManager.h"
#include "game/modes/GameModeManager.h"
#include "game/objects/services/IGame.h"
#include "game/objects/soldier/QZSoldier.h"
#include "net/replication/GameNetworked.h"

namespace vorn::qz {

namespace {

void logMessage(const std::string& text)
{
    mox2::Debug(mox2::DT_Log, __FILE__, __LINE__, "") << text;
}

IGameServer* gameServerOf(IGame* current)
{
    return current ? static_cast<IGameServer*>(current->queryInterface(IID_IGameServer)) : nullptr;
}

void runScript(const std::string& file, bool flag)
{
    if (mox2::io::mainConsole)
        mox2::io::mainConsole->run(file, flag, "", "", "", "", "", "", "", "");
}

} // namespace

bool Setup::loadPreStartUp()
{
    checkDefaultProfile();
    checkSettingsFiles(getValidLoadSettingsDir("Settings/"));
    checkSettingsFiles(getValidLoadSettingsDir("Settings/Restart/"));
    runScript(getValidLoadSettingsDir("Settings/Default.con"), false);
    runScript(getValidLoadSettingsDir("Settings/Profile.con"), false);
    return true;
}

bool Setup::loadWorld(const std::string&)
{
    if (m_worldLoaded)
        unloadWorld();
    m_worldLoaded = true;
    runScript("QzTarvish/Game/Init.con", false);
    return true;
}

bool Setup::loadStartup(const std::string& name)
{
    runScript("Level/" + name, false);
    return true;
}

bool Setup::loadCommandLine()
{
    if (!m_commandLine.empty())
        runScript(m_commandLine, false);
    return true;
}

bool Setup::initGame()
{
    if (m_gameMode == GMClient)
        setGame(CID_GameClient);
    else if (m_gameMode == GMSingle || m_gameMode == GMServer)
        setGame(m_serverGameClass);
    return true;
}

bool Setup::startHostGame(const std::string&, int maxPlayers, int scoreLimit, int gameTime, float gameStartDelay,
                          float, float soldierFFRatio, float vehicleFFRatio, float ticketRatio, int numberOfRounds,
                          int spawnTime, std::string, bool freeCamera)
{
    if (m_worldLoaded)
        return true;
    // Particle work stays off until "Debug.enableParticles 1".
    mox2::world::Emitter::mDebugNoParticles = true;
    loadWorld("");
    m_gameMode = GMServer;
    if (!setGame(m_serverGameClass) || !game->init())
        return true;

    if (IGameServer* server = gameServerOf(game)) {
        const GameRules rules{maxPlayers, scoreLimit,     gameTime,    gameStartDelay, soldierFFRatio,
                              vehicleFFRatio, ticketRatio, numberOfRounds, spawnTime,   freeCamera};
        m_hostedSettings = m_serverSettings;
        m_hostedSettings.m_numberOfRounds = numberOfRounds;
        m_hostedSettings.m_freeCamera = freeCamera;
        setGameRules(*server, rules);
        setGameType(*server);
        const ServerSettings& s = m_serverSettings;
        if (!server->startServer(s.m_serverIP, s.m_serverPort, "", 0))
            return false;
        takeJoinPasswords(*server);
        // Served all the same, like other content that did not load, but a
        // join would wait in vain for its player.
        if (const IDriverGameServer* running = runningGameServer())
            if (const char* missing = running->missingPlayerTemplate())
                mox2::Debug(mox2::DT_Warning, __FILE__, __LINE__, "")
                    << "No player can be made: the content defines no object template " << missing
                    << ", so no client can join and no bot plays";
        startQueryHosts();
        setServerRules(*server);
        logMessage("\nGameStart:");
        logMessage("-----------");
        logMessage("Starting host: " + s.m_serverName);
        logMessage("Level: " + server->getGameLevelPath() + server->getGameStartup());
        // Ban entries run with full access; each passes the address and key
        // checks as it is added.
        runScript(getValidLoadSettingsDir("Settings/banlist.con"), true);
    }
    if (mox2::world::objectManager)
        mox2::world::objectManager->refreshTerrainSampling();
    return true;
}

void Setup::setGameRules(IGameServer& server, const GameRules& rules)
{
    const ServerSettings& s = m_serverSettings;
    server.setGameInfo(static_cast<unsigned>(rules.gameTime) * 60u, static_cast<unsigned>(rules.scoreLimit), 2,
                       static_cast<unsigned>(rules.maxPlayers));
    m_playerLimitTaken = true;
    setGameLevelPath(m_gameLevelPath);
    server.setGameLevelPath(m_gameLevelPath);
    // The hosted level becomes the catalogue's current entry (none when
    // no level folder carries its name).
    if (menu::levelManager) {
        menu::levelManager->m_currentLevel = menu::levelManager->getLevel(m_currentLevel);
        // Served all the same, but without the content a level folder brings.
        if (!menu::levelManager->m_currentLevel)
            mox2::Debug(mox2::DT_Warning, __FILE__, __LINE__, "")
                << "The current level \"" << mox2::printableText(m_currentLevel)
                << "\" is not in the level catalogue";
    }
    server.setNrOfRounds(static_cast<unsigned>(rules.numberOfRounds));
    server.setTimeToNextWave(static_cast<float>(rules.spawnTime));
    server.setSpawnDelay(static_cast<float>(s.m_spawnDelay));
    server.setSoldierFFRatio(rules.soldierFFRatio);
    server.setVehicleFFRatio(rules.vehicleFFRatio);
    server.setDelayBeforeStartingGame(rules.gameStartDelay);
    server.setTicketRatio(rules.ticketRatio);
    game->setReconnectPassword(m_reconnectPassword);
    server.setNumReconnectSlots(m_reconnectSlots);
    server.setTeamRatio(static_cast<float>(s.m_axisTeamRatio), static_cast<float>(s.m_alliedTeamRatio));
    mox2::world::FreeCamera::m_enableFreeCamera = rules.freeCamera;
}

void Setup::setGameType(IGameServer& server)
{
    const ServerSettings& s = m_serverSettings;
    // A map list may name a mode the level has no game type script for;
    // the level is served all the same, so the operator is told.
    if (menu::levelManager && menu::levelManager->m_currentLevel && m_currentGamePlayMode >= GPM_CTF &&
        m_currentGamePlayMode < GPM_EVOL &&
        !menu::levelManager->hasGamePlayMode(m_currentGamePlayMode, m_currentLevel))
        mox2::Debug(mox2::DT_Warning, __FILE__, __LINE__, "")
            << "The level " << mox2::printableText(m_currentLevel) << " does not offer "
            << gpmToString(m_currentGamePlayMode)
            << (m_currentGamePlayMode == GPM_COOP ? ": it is played as GPM_CQ"
                                                  : ": it is served in it all the same");
    // A level that offers no co-op (or none without a catalogue) starts
    // as conquest.
    if (m_currentGamePlayMode == GPM_COOP &&
        !(menu::levelManager && menu::levelManager->hasGamePlayMode(GPM_COOP, m_currentLevel)))
        m_currentGamePlayMode = GPM_CQ;
    switch (m_currentGamePlayMode) {
    case GPM_CTF:
        server.setGameStartup("ctf.con");
        game->setGamePlayMode(GPM_CTF);
        break;
    case GPM_CQ:
        server.setGameStartup("conquest.con");
        game->setGamePlayMode(GPM_CQ);
        break;
    case GPM_TDM:
        server.setGameStartup("tdm.con");
        game->setGamePlayMode(GPM_TDM);
        break;
    case GPM_COOP:
        // The settings hold whole percentages, the AI fractions.
        if (ai::IAISettingsModifier::instance)
            ai::IAISettingsModifier::instance->setBotSkill(static_cast<float>(s.m_coopAiSkill / 100.0));
        runScript("QzTarvish/Game/AIDefault.con", false);
        runScript("QzTarvish/Game/AIBehaviours.con", false);
        server.setGameStartup("coop.con");
        game->setGamePlayMode(GPM_COOP);
        if (ai::IAIMain::instance)
            ai::IAIMain::instance->setAISystemQuotient(s.m_coopCpu / 100.0);
        break;
    case GPM_CCOMBAT:
    case GPM_EVOL:
        server.setGameStartup("conquest.con");
        game->setGamePlayMode(m_currentGamePlayMode);
        // A restarted Evolution goes on from its saved state; a fresh one
        // replaces it.
        if (m_currentGamePlayMode == GPM_EVOL && gameModeManager) {
            gameModeManager->setActiveGameMode(GameModeManager::EvolutionSlot);
            if (m_restartFlag) {
                gameModeManager->loadData(GameModeManager::EvolutionSlot);
            } else {
                gameModeManager->loadDefaultData(GameModeManager::EvolutionSlot);
                gameModeManager->getEvolution()->saveData();
            }
        }
        break;
    default:
        break;
    }
}

void Setup::takeJoinPasswords(IGameServer& server)
{
    const ServerSettings& s = m_serverSettings;
    // The start ran the server start-up script: a join password set
    // there is the one this map asks for. A later set counts from the
    // next map, and its command says so.
    server.setPassword(s.m_password);
    m_joinPasswordTaken = true;
    m_hostedSettings.m_numReservedSlots = s.m_numReservedSlots;
    if (s.m_numReservedSlots > 0)
        server.setReservedPassword(s.m_reservedPassword, s.m_numReservedSlots);
}

void Setup::startQueryHosts()
{
    if (!m_multiplayerLobby)
        return;
    const ServerSettings& s = m_serverSettings;
    m_multiplayerLobby->host(s.m_serverIP);
    matchmaking::HostMatchmaking* hosts = m_multiplayerLobby->getMatchmaking();
    hosts->m_gamePort = s.m_serverPort;
    if (s.m_internet) {
        logMessage("Setting up the server-browser query and status query for internet game");
        hosts->startHost("gamespy");
        hosts->startHost("ase");
        hosts->stopHost("lan");
    } else {
        logMessage("Setting up LAN host for local game");
        hosts->stopHost("gamespy");
        hosts->stopHost("ase");
        hosts->startHost("lan");
    }
}

void Setup::setServerRules(IGameServer& server)
{
    const ServerSettings& s = m_serverSettings;
    server.setBandwidthChokeLimit(s.m_bandwidthChokeLimit);
    server.setMaxAllowedConnectionType(static_cast<ConnectionType>(getServerMaxAllowedConnectionType()));
    server.setAllowNoseCam(s.m_allowNoseCam);
    server.setExternalViews(s.m_externalViews);
    server.setMaxNameTagDistance(static_cast<float>(s.m_nameTagDistance),
                                 static_cast<float>(s.m_nameTagDistanceScope));
    // Automatic balancing is off while players are switched automatically.
    server.setAutoBalanceTeam(s.m_autoBalanceTeams && !s.m_autoSwitchTeams);
    server.setKickBack(s.m_kickBack);
    server.setKickBackOnSplash(s.m_kickBackOnSplash);
    server.setSoldierFFRatioOnSplash(static_cast<float>(s.m_soldierFriendlyFireOnSplash) / 100.0f);
    server.setVehicleFFRatioOnSplash(static_cast<float>(s.m_vehicleFriendlyFireOnSplash) / 100.0f);
    server.setTKPunishMode(s.m_tkPunishMode);
    server.setCrossHairCenterPoint(s.m_crossHairCenterPoint);
    server.setCPThreatIndicator(s.m_cpThreatIndicator);
    server.setAllowSpectators(s.m_allowSpectators);
    server.setAllowSpectatorChat(s.m_allowSpectatorChat);
    server.setAllowSpectatorSwitchTime(s.m_spectatorAllowSwitchTime);
    server.setAllowSpectatorVoting(s.m_allowSpectatorVoting);
}

bool Setup::unloadWorld()
{
    if (!m_worldLoaded)
        return false;
    m_worldLoaded = false;
    if (game)
        game->unload();
    if (mox2::world::objectManager) {
        auto* impl = static_cast<mox2::world::IObjectManagerForImpl*>(
            mox2::world::objectManager->queryInterface(mox2::world::IID_IObjectManagerForImpl));
        if (impl)
            impl->deleteAllRegisteredObjects();
    }
    if (game) {
        IGame* old = game;
        // Nothing may reach the released game through the global.
        game = nullptr;
        old->close();
        old->release();
    }
    return true;
}

bool Setup::closeWorld()
{
    if (m_eventLogger) {
        if (eventLog() == m_eventLogger)
            setEventLog(nullptr);
        m_eventLogger->endLog();
        delete m_eventLogger;
        m_eventLogger = nullptr;
    }
    destroyStatusMonitor();
    if (m_statsRecorder) {
        m_statsRecorder->endRecording();
        m_statsRecorder.reset();
    }
    return true;
}

void Setup::toggleGamePause(bool value)
{
    static GameStatus lastGameStatus = static_cast<GameStatus>(1);
    if (!gameServerOf(game) || game->getGameStatus() == 2)
        return;
    if (m_gameMode != GMSingle) {
        if (!m_pauseRequested) {
            m_pauseRequested = true;
            m_pauseValue = value;
            return;
        }
    } else if (!m_pauseRequested) {
        return;
    }
    if (game->getGameStatus() == 3)
        return;
    m_pauseRequested = false;
    const bool paused = game->getGameStatus() == 4;
    if (m_eventLogger) {
        m_eventLogger->beginEvent(paused ? "gameUnpaused" : "gamePaused", nullptr);
        m_eventLogger->endEvent();
    }
    if (paused) {
        game->setGameStatus(lastGameStatus);
    } else {
        lastGameStatus = game->getGameStatus();
        game->setGameStatus(static_cast<GameStatus>(4));
    }
}

void Setup::setWorldSize(int size)
{
    // The object grid cannot cover an empty or negative square, nor one
    // beyond the side it can span.
    if (size < 1 || size > mox2::world::kMostGridSide) {
        mox2::Debug(mox2::DT_Warning, __FILE__, __LINE__, "") << "Refused the world size " << size
                                                              << ": it lies in 1 to " << mox2::world::kMostGridSide;
        return;
    }
    mox2::WorldPref::mWorldMapIntSizeX = size;
    mox2::WorldPref::mWorldMapIntSizeZ = size;
    mox2::WorldPref::mWorldMapSizeX = static_cast<float>(size);
    mox2::WorldPref::mWorldMapSizeZ = static_cast<float>(size);
    if (mox2::world::objectManager)
        mox2::world::objectManager->initGrid(mox2::Vec2{0.0f, 0.0f}, mox2::Vec2{static_cast<float>(size), static_cast<float>(size)},
                                             7, mox2::Vec3{0.0f, 200.0f, 2000.0f});
}

int Setup::getWorldSize() const
{
    return static_cast<int>(mox2::WorldPref::mWorldMapSizeX);
}

mox2::LocaleId Setup::getLanguageId()
{
    if (m_languageId != mox2::LOCALE_NONE)
        return m_languageId;
    const char* value = nullptr;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        value = std::getenv(name);
        if (value)
            break;
    }
    m_languageId = mox2::LOCALE_ENGLISH;
    if (value) {
        static const std::pair<const char*, mox2::LocaleId> kTests[] = {
            {"en", mox2::LOCALE_ENGLISH}, {"fr", mox2::LOCALE_FRENCH},   {"it", mox2::LOCALE_ITALIAN},
            {"de", mox2::LOCALE_GERMAN},  {"es", mox2::LOCALE_SPANISH},  {"ja", mox2::LOCALE_JAPANESE},
            {"ko", mox2::LOCALE_KOREAN},  {"zh", mox2::LOCALE_CHINESE},
        };
        for (const auto& [part, id] : kTests) {
            if (std::strstr(value, part)) {
                m_languageId = id;
                break;
            }
        }
    }
    return m_languageId;
}

void Setup::setLanguageId(mox2::LocaleId id)
{
    m_languageId = id;
    mox2::locale.setLocale(id);
}

void Setup::displayErrorWindow(const std::string& text)
{
    // After what is queued, so that the last word comes last.
    flushStandardError();
    std::fprintf(stderr, "%s\n", text.c_str());
    std::exit(1);
}

IGame* setGame(unsigned int classId)
{
    // The old game goes first: at most one game exists at any time.
    if (game) {
        IGame* old = game;
        game = nullptr;
        old->release();
    }
    game = static_cast<IGame*>(mox2::classManager->createInstance(classId, IID_IGame, nullptr));
    return game;
}

IDriverGameServer* Setup::runningGameServer() const
{
    if (m_gameServer)
        return m_gameServer;
    return game ? driverSideOfGame(game) : nullptr;
}

void Setup::debugShowFullSoldier(bool show)
{
    if (!mox2::world::playerManager)
        return;
    for (int id : m_showFullSoldierPlayers) {
        mox2::world::IPlayer* player = mox2::world::playerManager->getPlayerFromId(id);
        mox2::world::IObject* controlled = player ? player->getVehicle() : nullptr;
        if (mox2::world::QZSoldier* soldier = mox2::world::findSoldier(controlled))
            soldier->setFirstPerson(!show, false, true, true);
    }
}

void Setup::debugAddWeaponToSoldier(const std::string& name)
{
    if (!mox2::world::playerManager)
        return;
    for (int id : m_showFullSoldierPlayers) {
        mox2::world::IPlayer* player = mox2::world::playerManager->getPlayerFromId(id);
        mox2::world::IObject* controlled = player ? player->getVehicle() : nullptr;
        if (mox2::world::QZSoldier* soldier = mox2::world::findSoldier(controlled))
            soldier->debugAddWeapon(name);
    }
}

} // namespace vorn::qz
