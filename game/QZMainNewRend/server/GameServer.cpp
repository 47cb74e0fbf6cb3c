/*
 * Sets up and tears down the server game, and holds the settings and forwarding calls too small
 * for a place elsewhere. The constructor makes the object the current game for the network, the
 * status source and the world's objects; init then fills in the level's starting values and
 * registers with the driver, the event log and the entry point search. close and the destructor
 * take registrations back, each after checking that it still belongs to this game. Driver and
 * world objects call two small link objects, which pass their calls on to the one server they were
 * built with. Calls about the network go to m_netServer and give a neutral answer while it is
 * null.
 */
#include "game/QZMainNewRend/server/GameServer.h"

#include <algorithm>
#include <cmath>

#include "core/math/RenderView.h"
#include "engine/world/module/WorldPref.h"
#include "game/QZMainNewRend/server/EventLogger.h"
#include "game/QZMainNewRend/server/GameDriver.h"
#include "game/QZMainNewRend/server/GameServerJoin.h"
#include "game/objects/services/IEventLog.h"
#include "game/objects/services/VehicleFaces.h"
#include "game/objects/vehicles/EntryPointSearch.h"
#include "net/connection/ClientConnection.h"
#include "net/connection/GhostManager.h"
#include "net/events/GameEvent.h"
#include "net/events/PlayerEvents.h"
#include "net/transport/INetServer.h"

namespace vorn::qz {

// A game made but not started has not registered with the driver yet; the
// driver still finds its side through this.
IDriverGameServer* driverSideOfGame(IGame* current)
{
    // The cast gives null for no game as well as for a game of another class, so both answer null.
    auto* server = dynamic_cast<GameServer*>(current);
    return server ? server->driverLink() : nullptr;
}

namespace {

// The event makers and the ghost record pools are set up once per process,
// by the first game server.
void initEventsOnce()
{
    // The static is initialised on the first call only, so later servers in the same process skip
    // the setup. The value exists just to give the initialiser something to store.
    static const bool done = [] {
        GameEvent::initEvents();
        GhostManager::initMemoryPools();
        return true;
    }();
    (void)done;
}

} // namespace

GameServer::GameServer()
{
    initEventsOnce();
    // The server is made to become the current game: the network and the
    // score library reach it from now on.
    setNetGameHook(this);
    // These registrations are plain pointers into this object, so the destructor must clear them
    // before the memory goes.
    mox2::world::setGameStatusSource(this);
    mox2::world::objectGame = &m_objectLink;
}

GameServer::~GameServer()
{
    // Each global is cleared only while it still points at this game, since another game may have
    // registered itself in the meantime and must keep its place.
    if (m_eventLogger && eventLog() == m_eventLogger)
        setEventLog(nullptr);
    if (getEntryPointSearch() == &mox2::world::entryPointSearch())
        setEntryPointSearch(nullptr);
    // Called while both client maps are still filled; whatever it leaves in them is deleted below.
    // From a destructor the call reaches this class's disconnect, even if a derived class
    // overrides it.
    disconnect(0);
    // The maps hold owning raw pointers. A client must be in one map or the other, not both, or it
    // would be deleted twice.
    for (auto& [id, client] : m_clientConnections)
        delete client;
    m_clientConnections.clear();
    for (auto& [id, closing] : m_closingConnections)
        delete closing.client;
    m_closingConnections.clear();
    for (auto& [id, view] : m_playerViews)
        view->release();
    if (mox2::world::getGameStatusSource() == this)
        mox2::world::setGameStatusSource(nullptr);
    if (getNetGameHook() == this)
        setNetGameHook(nullptr);
    if (mox2::world::objectGame == &m_objectLink)
        mox2::world::objectGame = nullptr;
    if (IGameDriver* driver = gameDriver(); driver && driver->getGameServer() == &m_driverLink)
        driver->setGameServer(nullptr);
}

// The count starts at 1, so whoever makes the server holds the first reference without calling
// addRef.
int GameServer::addRef()
{
    return ++m_references;
}

int GameServer::release()
{
    const int left = --m_references;
    if (left == 0)
        delete this;
    // The count was copied to a local because the object may already be deleted here, and its
    // members can no longer be read.
    return left;
}

mox2::IBase* GameServer::queryInterface(unsigned int iid) const
{
    // With several base classes an interface's address can differ from the object's, so each id
    // gets its own cast. The reference count is not raised here; a caller that keeps the pointer
    // must call addRef itself.
    auto* self = const_cast<GameServer*>(this);
    switch (iid) {
    case 1:
    case IID_IGame:
        return static_cast<IGame*>(self);
    case IID_IGameNetworked:
    case IID_IGameServer:
        return static_cast<IGameServer*>(self);
    default:
        return nullptr;
    }
}

// Overwrites the fields below, so settings for them must come after init. Paired values start
// equal: wave time and window at 5, restart delay and countdown at 10.
bool GameServer::init()
{
    Game::init();
    m_isAiLevel = false;
    m_isNightLevel = false;
    m_hidableMaterials.clear();
    m_startCountdown = 0.0f;
    m_roundStartDelay = 0.0f;
    m_humanPlayerCount = 0;
    m_totalPlayerCount = 0;
    m_maxNrOfPlayers = 16;
    // The rate itself, not a setting that the players scale.
    m_ticketLostAtEndPerMinEffective = 1000.0f;
    m_currentInputIndex = 0;
    m_inputIdCounter = 0;
    m_timeAllowedOutSideWorld = 10;
    m_timeLimit = 0;
    m_scoreLimit = 0;
    m_waveCountdown = 0.0f;
    m_spawnPlayers = true;
    m_spawnWaves = true;
    m_spawnDelay = 3.0f;
    m_spawnWaveWindow = 5.0f;
    m_spawnWaveTime = 5.0f;
    m_timeToNextWave = 20.0f;
    m_restartDelay = 10.0f;
    m_restartCountdown = 10.0f;
    m_damageOutsideWorld = 5.0f;
    m_minNrOfPlayersUsed = false;
    // The level starts as every later round does: pre-game, with the round
    // start record pending.
    resetTimers();
    if (IGameDriver* driver = gameDriver()) {
        driver->setGameServer(&m_driverLink);
        // The rounds, kills and chat go to the driver's event log, which outlives the game.
        if (!m_eventLogger)
            m_eventLogger = driver->getEventLogger();
        // Objects log their own events (a deployed object taken back).
        setEventLog(m_eventLogger);
    }
    setEntryPointSearch(&mox2::world::entryPointSearch());
    return true;
}

// Undoes the event log and entry point search set by init. The driver link stays registered until
// the destructor.
bool GameServer::close()
{
    if (eventLog() == m_eventLogger)
        setEventLog(nullptr);
    if (getEntryPointSearch() == &mox2::world::entryPointSearch())
        setEntryPointSearch(nullptr);
    Game::close();
    return true;
}

bool GameServer::unload()
{
    Game::unload();
    return true;
}

float GameServer::getPacketDropRatio()
{
    return m_netServer ? m_netServer->getPacketDropRatio() : 0.0f;
}

void GameServer::setPacketDropRatio(float ratio)
{
    if (m_netServer)
        m_netServer->setPacketDropRatio(ratio);
}

float GameServer::getTime()
{
    return m_netServer ? static_cast<float>(m_netServer->getTime()) : 0.0f;
}

std::string GameServer::getServerAddress()
{
    return m_netServer ? m_netServer->getServerAddress() : std::string();
}

// Without a network server the answer is false and status is left as the caller passed it.
bool GameServer::getConnectionStatus(int id, mox2::io::ConnectionStatus& status)
{
    return m_netServer && m_netServer->getConnectionStatus(id, status);
}

void GameServer::setStatsGatheringEnabled(int id, bool on)
{
    if (m_netServer)
        m_netServer->setStatsGatheringEnabled(id, on);
}

bool GameServer::getStatsGatheringEnabled(int id)
{
    return m_netServer && m_netServer->getStatsGatheringEnabled(id);
}

// Spawner effects play on clients only: the dedicated server has no local player.
void GameServer::triggerObjectSpawner(unsigned int spawnerId)
{
    TriggerObjectSpawnerEvent event;
    // The event carries eight bits of the id, so ids must lie between 0 and 255; 256 would arrive
    // as 0.
    event.m_spawnerId = static_cast<std::uint8_t>(spawnerId);
    sendGameEventToAll(event, true);
}

// Sets the window along with the time, so both getters give the same value afterwards.
void GameServer::setSpawnWaveTime(float seconds)
{
    m_spawnWaveTime = seconds;
    m_spawnWaveWindow = seconds;
}

// Slot 0 is team 1 and slot 1 team 2; getTeamRatio reads slot 1 for any number but 1.
void GameServer::setTeamRatio(float team1, float team2)
{
    m_teamRatio[0] = team1;
    m_teamRatio[1] = team2;
}

void GameServer::setTeamPercentage(float share)
{
    m_teamPercentage = share;
    // Scales the count as it stands and drops the fraction: 16 at 0.7 gives 11, and a second call
    // at 0.7 gives 7. Setting the player count afterwards replaces the scaled value.
    m_maxNrOfPlayers = static_cast<int>(std::trunc(static_cast<float>(m_maxNrOfPlayers) * share));
}

// Sets the running countdown and the delay for rounds together. To make them differ, call
// setRoundDelayBeforeStartingGame after this, as it changes the second alone.
void GameServer::setDelayBeforeStartingGame(float seconds)
{
    m_startCountdown = seconds;
    m_roundStartDelay = seconds;
}

void GameServer::setTimeBeforeRestartMap(float seconds)
{
    // Keeps the delay within 1 to 30 seconds: 0 becomes 1 and 45 becomes 30. The running countdown
    // is overwritten too, so a call during it starts it afresh.
    const float clamped = std::clamp(seconds, 1.0f, 30.0f);
    m_restartDelay = clamped;
    m_restartCountdown = clamped;
}

void GameServer::setMaxNameTagDistance(float distance, float scopeDistance)
{
    m_maxNameTagDistance = distance;
    m_maxNameTagDistanceScoop = scopeDistance;
}

void GameServer::setAssultTeam(std::uint8_t team)
{
    // Any number but 1 or 2 means no assault team: 3 is stored as 0.
    m_assaultTeam = team == 1 || team == 2 ? team : 0;
}

// WorldPref holds copies, so a change to the tick count or world time shows there only after the
// next call.
void GameServer::publishWorldClock()
{
    mox2::WorldPref::mTickCount = static_cast<std::uint32_t>(m_tickCount);
    mox2::WorldPref::mWorldTime = static_cast<double>(m_worldTime);
}

bool GameServer::getBanList(std::list<std::string>& lines, bool display)
{
    return m_netServer && m_netServer->getBanList(lines, display);
}

// The link methods hold no state or rules of their own; a change in behaviour belongs in the
// GameServer method of the same name.
bool GameServerDriverLink::getBanList(std::list<std::string>& lines, bool display)
{
    return m_server.getBanList(lines, display);
}

bool GameServerDriverLink::getEnableMapVote() const
{
    return m_server.getEnableMapVote();
}

bool GameServerDriverLink::getEnableKickPlayerVote() const
{
    return m_server.getEnableKickPlayerVote();
}

bool GameServerDriverLink::getEnableKickTeamPlayerVote() const
{
    return m_server.getEnableKickTeamPlayerVote();
}

float GameServerDriverLink::getVoteMapMajority() const
{
    return m_server.getVoteMapMajority();
}

float GameServerDriverLink::getVoteKickPlayerMajority() const
{
    return m_server.getVoteKickPlayerMajority();
}

float GameServerDriverLink::getVoteKickTeamPlayerMajority() const
{
    return m_server.getVoteKickTeamPlayerMajority();
}

float GameServerDriverLink::getVotingTime() const
{
    return m_server.getVotingTime();
}

void GameServerDriverLink::restartServer()
{
    m_server.restartServer();
}

bool GameServerDriverLink::isGamePortOpen() const
{
    return m_server.isGamePortOpen();
}

void GameServerDriverLink::saveLockouts(std::vector<std::uint8_t>& transport, std::vector<std::uint8_t>& remoteCommand)
{
    m_server.saveLockouts(transport, remoteCommand);
}

void GameServer::saveLockouts(std::vector<std::uint8_t>& transport, std::vector<std::uint8_t>& remoteCommand)
{
    // Without a network server the transport list is left as passed in, while the remote command's
    // records are still saved.
    if (m_netServer)
        m_netServer->saveLockouts(transport);
    saveRemoteCommandLockouts(remoteCommand);
}

const char* GameServerDriverLink::missingPlayerTemplate() const
{
    return m_server.missingPlayerTemplate();
}

bool GameServerObjectLink::getIsAiLevel()
{
    return m_server.getIsAiLevel();
}

void GameServerObjectLink::giveDamage(mox2::world::IObject* victim, double amount, int attacker, int team, int weapon,
                                      const mox2::Vec3& position, int material, bool allowKickBack, bool canTeamKill)
{
    // The amount narrows from double to float, and the server's bool result is dropped because
    // this interface returns nothing.
    m_server.giveDamage(victim, static_cast<float>(amount), attacker, team, weapon, position, material, allowKickBack,
                        canTeamKill);
}

void GameServerObjectLink::destroyObject(mox2::world::IObject* object)
{
    m_server.destroyObject(object);
}

void GameServerObjectLink::handleCollision(mox2::world::IObject* object, mox2::world::IObject* other,
                                           const mox2::Vec3& v1, const mox2::Vec3& v2, const mox2::Vec3& v3,
                                           int material, int otherMaterial)
{
    // The server's handler reads the three vectors as velocity, normal and point, and calls the
    // first object other and the second self. Keep this order, since the matching types would let
    // a swap compile.
    m_server.handleCollision(object, other, v1, v2, v3, material, otherMaterial);
}

void GameServerObjectLink::handleCollisionForProjectile(mox2::world::IObject* object, mox2::world::IObject* other,
                                                        const mox2::Vec3& v1, const mox2::Vec3& v2,
                                                        const mox2::Vec3& v3, int material, int otherMaterial)
{
    m_server.handleCollisionForProjectile(object, other, v1, v2, v3, material, otherMaterial);
}

std::vector<mox2::world::IObject*>& GameServerObjectLink::spawnMultipleObjects(
    const mox2::world::IObjectTemplate* objectTemplate, int count)
{
    return m_server.spawnMultipleObjects(objectTemplate, count);
}

mox2::world::IObject* GameServerObjectLink::spawnObject(const mox2::world::IObjectTemplate* objectTemplate,
                                                        const mox2::Vec3& position, const mox2::Vec3& rotation)
{
    // A null template ends here with a null object, before the server game is called.
    return objectTemplate ? m_server.spawnObject(objectTemplate, position, rotation) : nullptr;
}

} // namespace vorn::qz
