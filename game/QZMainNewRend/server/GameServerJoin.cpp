// The server game's players and clients: server start, player creation and
// naming, teams and skins, bandwidth classes, the client events and the
// join of a client.

#include "game/QZMainNewRend/server/GameServerJoin.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>

#include "console/Console.h"
#include "core/classes/ClassManager.h"
#include "core/diagnostics/AuditLine.h"
#include "core/diagnostics/Debug.h"
#include "core/math/FloatToInt.h"
#include "core/math/Random.h"
#include "core/strings/LockoutRecords.h"
#include "io/archives/ArchiveChecksum.h"
#include "core/system/PreciseClock.h"
#include "core/math/RenderView.h"
#include "engine/WorldObjTemplTarvish/MusicPlayer.h"
#include "engine/world/faces/IFreeCameraHost.h"
#include "engine/world/faces/IObjectManager.h"
#include "engine/world/faces/IPlayerControlObject.h"
#include "io/files/FileManager.h"
#include "io/module/IoSingletons.h"
#include "engine/world/faces/IObjectTemplate.h"
#include "engine/world/faces/IPlayerManager.h"
#include "engine/world/physics/PhysicsUtil.h"
#include "engine/world/faces/ISpawnPointManager.h"
#include "engine/world/module/WorldIds.h"
#include "engine/world/objects/WorldUtils.h"
#include "engine/world/module/WorldWrappers.h"
#include "game/QZMainNewRend/server/EventLogger.h"
#include "game/QZMainNewRend/server/GameServer.h"
#include "game/objects/items/Kit.h"
#include "game/objects/services/DriverServices.h"
#include "game/QZMainNewRend/server/GameDriver.h"
#include "game/QZMainNewRend/server/GameServerFaces.h"
#include "game/QZMainNewRend/server/GameServerRounds.h"
#include "game/QZMainNewRend/server/MapList.h"
#include "game/QZScoreSystem/IScoreManager.h"
#include "game/ai/AI/AILODManager.h"
#include "game/ai/AIBase/interfaces/IAIMain.h"
#include "game/ai/AIBase/interfaces/IAISettings.h"
#include "game/ai/AIStrategic/BotSpawner.h"
#include "game/modes/GameModeManager.h"
#include "net/connection/ClientConnection.h"
#include "net/events/PlayerEvents.h"
#include "net/transport/INetServer.h"

namespace vorn::qz {

namespace {

constexpr const char* kFreeCameraTemplate = "MultiPlayerFreeCamera";
constexpr const char* kNewPlayerSoldier = "USSoldier";
constexpr int kReasonTimeOut = 10;
constexpr int kReasonDisconnect = 13;
constexpr int kReasonBadContent = 27;
constexpr int kReasonSendFailed = 28;
constexpr int kReasonReadFailed = 29;
constexpr int kReasonKicked = 21;
// Suffixes tried before a name counts as taken for good.
constexpr int kMaxNameSuffixes = 256;
// Three wrong passwords lock a host out for 600 seconds. The same 600 seconds is the gap between
// two failures after which the count starts again, see countRemoteCommandFailure.
constexpr int kMaxRemoteCommandFailures = 3;
constexpr double kRemoteCommandLockSeconds = 600.0;

const unsigned char invalid_check[16] = {};

mox2::Vec3 beforeSpawnPosition(int team)
{
    mox2::world::IFreeCameraHost* host = mox2::world::getFreeCameraHost();
    return host ? host->getBeforeSpawnCameraPosition(team) : mox2::Vec3();
}

// Goes from the owner to its networkable face and on to the base that holds the id; 0 when any of
// the three is absent. sendDatabase uses it to name the spawn point and score managers to a
// client.
std::uint16_t networkIdOf(mox2::IBase* owner)
{
    auto* networkable =
        owner ? static_cast<mox2::io::INetworkable*>(owner->queryInterface(mox2::io::IID_INetworkable)) : nullptr;
    const mox2::world::NetworkableBase* base = networkable ? mox2::world::asNetworkableBase(networkable) : nullptr;
    return base ? base->m_networkId : 0;
}

// The network id of the kit a soldier carries; 0 for anything else, for a
// soldier without a kit and for a kit no longer in the world.
std::uint16_t kitNetworkId(mox2::world::IObject* soldier)
{
    if (!mox2::world::physics::isSoldier(soldier) || !mox2::world::objectManager)
        return 0;
    // A soldier may offer its kit id through either of two faces, so both are tried; an object
    // with neither reports no kit.
    std::uint32_t kitId;
    if (auto* carrier = dynamic_cast<IGameSoldier*>(soldier))
        kitId = carrier->getKitId();
    else if (auto* rules = dynamic_cast<ISoldierRules*>(soldier))
        kitId = rules->getKitId();
    else
        return 0;
    // The kit may lie in either of the manager's two grids, and the second is searched only when
    // the first does not have it.
    mox2::world::IObject* kit = mox2::world::objectManager->getObjectFromGrid(kitId);
    if (!kit)
        kit = mox2::world::objectManager->getObjectFromNoCollisionGrid(kitId);
    return objectNetworkId(kit);
}

// Built byte by byte, so the result depends neither on the byte order of the machine nor on the
// alignment of the text: the bytes 01 02 03 04 give 0x04030201. Four readable bytes are required.
std::uint32_t littleEndianWord(const char* bytes)
{
    const auto* b = reinterpret_cast<const unsigned char*>(bytes);
    return std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 | std::uint32_t(b[3]) << 24;
}

// The ban-key rule: 1 to 64 characters of letters, digits, '.', '_', '-'.
bool isIdentityText(const std::string& text)
{
    if (text.empty() || text.size() > 64)
        return false;
    return std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
               c == '-';
    });
}

// Runs over the longer of the two lengths and gathers all differences, so the loop does not stop
// at the first wrong character and its length does not tell where that was.
bool constantTimeEquals(const std::string& a, const char* b, std::size_t bLength)
{
    // The lengths are compared too, because a missing character is read as 0 below: without this,
    // a text would equal the same text followed by a zero byte.
    unsigned difference = static_cast<unsigned>(a.size() ^ bLength);
    const std::size_t n = std::max(a.size(), bLength);
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char x = i < a.size() ? static_cast<unsigned char>(a[i]) : 0;
        const unsigned char y = i < bLength ? static_cast<unsigned char>(b[i]) : 0;
        // One differing bit is enough to keep the sum of differences from being 0: 'c' against 'd'
        // leaves 7, and later equal characters cannot take it away.
        difference |= static_cast<unsigned>(x ^ y);
    }
    return difference == 0;
}

// Text beyond 511 characters is cut off, not written past the buffer. The arguments go to snprintf
// unchecked, so they must match the format, and strings must be passed as c_str().
template <typename... Args>
std::string remoteCommandText(const char* format, Args... args)
{
    char line[512];
    std::snprintf(line, sizeof line, format, args...);
    return line;
}

void remoteCommandLog(const std::string& line)
{
    mox2::auditLine(mox2::DT_Warning, __FILE__, __LINE__, line);
}

// A client picks the song of the music player of the vehicle its own player
// controls; an event naming any other object is dropped.
void selectSongForSender(QZPlayer* player, const MusicListEvent& event)
{
    mox2::world::IObject* vehicle = player ? player->getVehicle() : nullptr;
    if (!vehicle || !mox2::io::networkManager)
        return;
    // The low 16 bits of the object field are the network id.
    mox2::world::IObject* named =
        mox2::io::networkManager->getObject(static_cast<std::uint16_t>(event.m_objectId & 0xFFFFu));
    // The roots are compared, not the objects, so a player in any part of a vehicle may name any
    // other part of the same one. Naming a part of another vehicle fails here.
    mox2::world::IObject* root = named ? mox2::world::getRootParent(named) : nullptr;
    if (!root || root != mox2::world::getRootParent(vehicle))
        return;
    mox2::world::IObject* found =
        mox2::world::internalFindFirstChildOfCID(root->getChild(), mox2::world::CID_MusicPlayerTemplate, 0);
    mox2::world::setSelectedSong(event.m_songIndex, dynamic_cast<mox2::world::MusicPlayer*>(found));
}

} // namespace

// Answers with the soldier instead of the vehicle for a player in an armed seat. The seat flag
// alone is not enough: the vehicle must also be found among the soldier's parents, otherwise the
// plain vehicle is returned.
mox2::world::IObject* ClientPlayerLink::getVehicle()
{
    mox2::world::IObject* vehicle = m_player->getVehicle();
    mox2::world::IObject* soldier = m_player->getSoldierVehicle();
    if (!vehicle || !soldier || !m_player->getInArmedSeat())
        return vehicle;
    // The flag outlives the seat until the soldier's next input: only a
    // soldier still inside the controlled vehicle counts.
    for (const mox2::world::IObject* o = soldier->m_parent; o; o = o->m_parent)
        if (o == vehicle)
            return soldier;
    return vehicle;
}

// The time given to banPlayerKey when a client fails the level check on an internet server.
const char* const g_bad_data_ban_time = "3600";

// Replaces the codes 1 to 31 and 127 by '?' and keeps the length, so a tab between two letters
// becomes a question mark between them. handleRemoteCommand also uses it as a test: a text that
// comes back changed had such characters in it.
std::string withoutControlCharacters(const std::string& text)
{
    std::string clean = text;
    for (char& c : clean) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 1 && byte < 32) || byte == 127)
            c = '?';
    }
    return clean;
}

// ---------------------------------------------------------------- helpers

void GameServer::queueDisconnect(int connectionId, int reason)
{
    // A client that left, went silent or broke its stream reads nothing more.
    const bool gone = reason == kReasonTimeOut || reason == kReasonDisconnect || reason == kReasonSendFailed ||
                      reason == kReasonReadFailed;
    queueDisconnect(connectionId, reason, !gone);
}

// Only notes the wish to close. The event handlers that call this go on using the client
// afterwards, so deleting it here would leave them with a dead pointer.
void GameServer::queueDisconnect(int connectionId, int reason, bool deliverFirst)
{
    m_disconnectQueue.push_back(
        {static_cast<std::uint32_t>(connectionId), static_cast<std::uint32_t>(reason), deliverFirst});
}

void GameServer::sendToReadyClients(const StreamableEvent& event)
{
    // A client whose database has not been sent is passed over: sendDatabase will give it the
    // state of the moment, and an event before that could name players or objects it does not know
    // yet.
    for (auto& [id, client] : m_clientConnections)
        if (client->m_databaseSent)
            client->gameEvents().addEvent(event);
}

ClientConnection* GameServer::getClient(int connectionId) const
{
    const auto found = m_clientConnections.find(static_cast<std::uint8_t>(connectionId));
    // The range test makes up for the cast in the lookup: id 256 becomes 0 there and may find a
    // client, but is still answered with null, as is -1.
    return connectionId >= 0 && connectionId < 256 && found != m_clientConnections.end() ? found->second : nullptr;
}

QZPlayer* GameServer::getQZPlayerById(int playerId)
{
    return getQZPlayer(getPlayer(playerId));
}

void GameServer::linkPlayer(ClientConnection* client, QZPlayer* player)
{
    const auto id = static_cast<std::uint8_t>(client->getConnectionId());
    // The map owns the link, while the client and its ghosts hold plain pointers to it. Moving the
    // unique_ptr does not move the link itself, so the pointers stay good; a link stored earlier
    // under this id is destroyed only after both have been switched to the new one.
    auto link = std::make_unique<ClientPlayerLink>(player);
    client->setPlayer(link.get());
    client->ghosts().setPlayer(link.get());
    m_clientPlayers[id] = std::move(link);
    // The Evolution keeps its records by the connection's identity.
    if (player)
        player->setIdentity(getClientIdentity(client->getConnectionId()));
}

void GameServer::unlinkPlayer(int connectionId)
{
    if (ClientConnection* client = getClient(connectionId)) {
        // The pointers are cleared before the erase below destroys the link they point to.
        client->setPlayer(nullptr);
        client->ghosts().setPlayer(nullptr);
    }
    m_clientPlayers.erase(static_cast<std::uint8_t>(connectionId));
}

float GameServer::programViewDistance() const
{
    return mox2::rend::renderView ? mox2::rend::renderView->getViewDistance() : 0.0f;
}

std::string GameServer::cleanName(const std::string& name) const
{
    // Control characters are replaced first and the length is cut after. Suffixes such as "_0" are
    // added by the callers later, so a final name may be longer than this limit.
    return withoutControlCharacters(name).substr(0, kMaxPlayerNameLength);
}

CreatePlayerEvent GameServer::playerCreation(QZPlayer* player, bool otherPlayer) const
{
    CreatePlayerEvent event;
    event.m_team = static_cast<std::uint8_t>(player->getTeam());
    // From the server the field is always 0: skins go out in their own event.
    event.m_skin = 0;
    event.m_spawnGroup = static_cast<std::uint8_t>(player->getSpawnGroup());
    // False only in the message to the client that owns the player; the other clients get true for
    // the same player.
    event.m_otherPlayer = otherPlayer;
    event.m_playerId = static_cast<std::uint8_t>(player->getId());
    event.m_playerNetworkId = player->m_networkId;
    // The default vehicle, the camera and the kit are named by network id. The receiver must
    // therefore already know these objects, which is why sendDatabase sends objects before
    // players.
    event.m_defaultVehicleId = objectNetworkId(player->getDefaultVehicle());
    event.m_cameraId = objectNetworkId(player->getFreeCamera());
    event.m_kitId = kitNetworkId(player->getDefaultVehicle());
    event.m_aiPlayer = player->getIsAIPlayer();
    std::strncpy(event.m_name, player->getName().c_str(), CreatePlayerEvent::kNameSize - 1);
    event.m_autoReload = player->getAutoReload();
    return event;
}

// ---------------------------------------------------------------- server start

const char* GameServer::missingPlayerTemplate() const
{
    // A missing template manager counts as a missing template. Without this camera template
    // createPlayer makes no player at all, human or bot.
    const bool present = mox2::world::objectTemplateManager &&
                         mox2::world::objectTemplateManager->getTemplate(kFreeCameraTemplate);
    return present ? nullptr : kFreeCameraTemplate;
}

bool GameServer::startServer(const std::string& address, int port, const std::string& password, int botMode)
{
    // A second start while the transport exists is refused and leaves the running server as it is.
    if (m_netServer)
        return false;
    auto* server = static_cast<mox2::io::INetServer*>(
        mox2::classManager->createInstance(mox2::io::CLASSNAME_NetServer, mox2::io::IID_INetServer, nullptr));
    if (!server)
        return false;
    server->setVersion(static_cast<unsigned>(QZGameVersionNumber));
    server->setPassword(password);
    // The dedicated server keeps no place for a local player.
    server->setMaxNumberOfConnections(static_cast<unsigned>(std::max(getMaxNrOfPlayers(), 0)));
    server->setReconnectPassword(getReconnectPassword(), m_numReconnectSlots);
    // After its acknowledgement a client answers the challenge, then asks
    // for its player: until then it holds one of the few places of clients
    // that have not joined, and each step has a few seconds.
    server->setJoinSteps(2);
    // Lock-outs of the process before, before the port opens; the driver
    // checked them as it read them.
    if (IGameDriver* driver = gameDriver()) {
        // One buffer and one elapsed time serve both kinds of lock-outs, so each must be loaded
        // before the next call fills them again.
        std::vector<std::uint8_t> carried;
        std::uint32_t elapsedMs = 0;
        if (driver->takeCarriedLockouts(IGameDriver::CarriedLockouts::Transport, carried, elapsedMs))
            server->loadLockouts(carried.data(), carried.size(), elapsedMs);
        if (driver->takeCarriedLockouts(IGameDriver::CarriedLockouts::RemoteCommand, carried, elapsedMs))
            loadRemoteCommandLockouts(carried.data(), carried.size(), elapsedMs);
    }
    try {
        // Allocated before m_netServer is set: when memory runs out, the transport is released and
        // the server counts as not started.
        m_packetBuffer.assign(server->getMaxPacketSize(), 0);
    } catch (const std::bad_alloc&) {
        server->release();
        return false;
    }
    m_netServer = server;
    load();
    // The checksum that clients are compared against is worked out while the port is still closed,
    // so no response can arrive before there is a value to test it with.
    calculateServerCheckSums();
    findNetworkableObjects();
    m_levelScriptCheck = checkAllConFiles();
    // When the port cannot be opened, the pointer and the packet buffer are put back as they were,
    // and startServer may be called again. The level stays loaded.
    if (server->init(address, static_cast<unsigned>(port), true) != mox2::io::PROk) {
        server->shutDown();
        server->release();
        m_netServer = nullptr;
        m_packetBuffer.clear();
        return false;
    }
    // Client records can be left over from an earlier run, since disconnect keeps them. They
    // belong to this map, so they are deleted here before the map and the links are emptied.
    for (auto& [id, client] : m_clientConnections)
        delete client;
    m_clientConnections.clear();
    m_clientPlayers.clear();
    m_port = port;
    server->getTime();
    loadBots(botMode);
    // The autoexec script runs last, when the port is open and the bots are loaded, and not at all
    // in single-player mode.
    if (IGameDriver* driver = gameDriver(); driver && driver->getGameMode() != GMSingle && mox2::io::mainConsole)
        mox2::io::mainConsole->run(driver->getValidLoadSettingsDir("Settings/ServerAutoexec.con"), false);
    return true;
}

void GameServer::disconnect(int)
{
    m_packetBuffer.clear();
    m_packetBuffer.shrink_to_fit();
    if (!m_netServer)
        return;
    // Connections being closed get their own reasons before the transport
    // ends the rest. The client records stay; every later close, kick or ban
    // of one finds no transport and reaches none.
    while (!m_closingConnections.empty())
        finishClose(m_closingConnections.begin()->first);
    mox2::io::INetServer* server = m_netServer;
    // Cleared before the transport shuts down, so code that tests m_netServer meanwhile already
    // finds none; the local copy finishes the work.
    m_netServer = nullptr;
    server->shutDown();
    server->release();
}

bool GameServer::load()
{
    if (m_levelPath.empty())
        return false;
    static mox2::Random ordinals;
    // The remainder is taken on unsigned values so that it cannot be negative: the bits of -1 with
    // ten ordinals give 5, where signed arithmetic would give -1.
    setLevelCheckOrdinal(static_cast<int>(static_cast<std::uint32_t>(ordinals.getRaw()) %
                                          static_cast<std::uint32_t>(mox2::io::ArchiveChecksum::getNumOrdinals())));
    Game::load(m_levelPath, m_startup, "host");
    // The spawn points and the scores go to every client as static records.
    for (mox2::IBase* owner : {static_cast<mox2::IBase*>(mox2::world::spawnPointManager),
                               static_cast<mox2::IBase*>(mox2::world::scoreManager)}) {
        // A manager that is missing or offers no networkable face is passed over, and sendDatabase
        // then sends 0 as its id.
        auto* networkable =
            owner ? static_cast<mox2::io::INetworkable*>(owner->queryInterface(mox2::io::IID_INetworkable)) : nullptr;
        if (!networkable || !mox2::io::networkManager)
            continue;
        networkable->init(nullptr);
        if (mox2::world::NetworkableBase* base = mox2::world::asNetworkableBase(networkable))
            base->m_priority = -1.0f;
        mox2::io::networkManager->addNetworkable(networkable);
    }
    return true;
}

bool GameServer::loadBots(int mode)
{
    // Bots need a loaded level that is marked as an AI level. True means that the script was
    // handed to the console, not that bots were made.
    if (m_levelPath.empty() || !m_isAiLevel || !mox2::io::mainConsole)
        return false;
    mox2::io::mainConsole->run(m_levelPath + (mode == 2 ? "SinglePlayer/Bots.con" : "SinglePlayer/Skirmish.con"),
                               false);
    return true;
}

bool GameServer::setGameStartup(const std::string& startup)
{
    // The name is stored even when the file does not exist; the answer only tells the caller
    // whether it does.
    m_startup = startup;
    return mox2::io::fileManager && mox2::io::fileManager->fileExists(m_levelPath + startup);
}

// ---------------------------------------------------------------- players

int GameServer::createPlayer(const std::string& name, int team, int skin, mox2::rend::IRenderView* view,
                             const mox2::Vec3& position, bool ai)
{
    // Input ids count down from 255, away from the low end: a counter of 0 gives 255, a counter of
    // 3 gives 252. The subtraction is done in 64 bits so that no counter value can overflow it.
    int inputId = static_cast<int>(255 - static_cast<std::int64_t>(m_inputIdCounter));
    // A bot whose id is still held (a player made by another path), or one
    // the transport has lent to a connection, takes the next lower free
    // one; the transport then lends it to none until the bot goes, as a
    // connection's id is its player's.
    bool held = false;
    if (mox2::world::IPlayerManager* players = ai ? mox2::world::playerManager : nullptr) {
        // 256 tries cover each transport id once. With a transport, the step below 0 turns -1 into
        // 255 and goes on down from there; without one, the ids may become negative.
        for (int tries = 0; tries < 256; ++tries, --inputId) {
            // The transport's ids are 0-255: past the lowest, the search goes on from the top.
            if (m_netServer && inputId < 0)
                inputId &= 255;
            // The player list is asked first, so holdId is called only for an id that no player
            // uses, and no hold is left behind on a rejected id.
            if (!players->getPlayerFromId(inputId) && (!m_netServer || m_netServer->holdId(inputId))) {
                held = m_netServer != nullptr;
                break;
            }
        }
        // With all ids taken there is nothing to give back, so this return needs no unhold.
        if (m_netServer && !held)
            return -1;
    }
    // Gives the id back to the transport when no player comes of it. For a bot that was made,
    // destroyPlayer does this instead.
    const auto unhold = [&] {
        if (held && m_netServer)
            m_netServer->releaseId(inputId);
    };
    // A bot's skin, 1 to 4, is the AI's draw.
    if (ai && qz::ai::IAIMain::instance)
        skin = static_cast<int>(std::trunc(qz::ai::IAIMain::instance->getAIRandomValue() * 3 + 1.9));
    QZPlayer* player = createPlayer(name, team, skin, inputId, position, mox2::Vec3(), ai);
    if (!player) {
        unhold();
        return -1;
    }
    // Only a local human's input is turned into actions; a bot's list would
    // be walked, looked up and cleared every frame for nothing.
    if (!ai)
        m_playerInputs[player->getId()];
    if (ai && !qz::ai::IAIMain::instance) {
        // Without the AI no one takes the bot over: no id is given. The record
        // stays, marked so that it never counts as a human player, and its
        // input id is not handed out again.
        player->setIsRemote(true);
        player->setIsAIPlayer(true);
        // Added as unsigned, so the counter wraps at the end of its range where a signed sum would
        // be undefined. The failed creations above leave the counter as it is.
        m_inputIdCounter = static_cast<int>(static_cast<std::uint32_t>(m_inputIdCounter) + 1u);
        return -1;
    }
    player->setIsAIPlayer(ai);
    player->setIsRemote(ai);
    if (ai) {
        // A bot has no client that could acknowledge a database, so it counts as connected from
        // the start.
        player->setIsConnected(true);
        qz::ai::IAIMain::instance->addNewPlayer(player);
    }
    player->setRenderView(view);
    // This path makes players that belong to none of the clients, so every client told here gets
    // it as another player. Clients still without a database hear of it through sendDatabase.
    for (auto& [id, client] : m_clientConnections)
        if (client->m_databaseSent)
            client->gameEvents().addEvent(playerCreation(player, true));
    if (player->getVehicle() != player->getDefaultVehicle())
        sendVehicleStatus(player, -1);
    m_inputIdCounter = static_cast<int>(static_cast<std::uint32_t>(m_inputIdCounter) + 1u);
    return player->getId();
}

int GameServer::createAIPlayer(const std::string& name, int team, int kit, const mox2::Vec3& position)
{
    mox2::rend::IRenderView* view = botView();
    const int id = createPlayer(name, team, 1, view, position, true);
    QZPlayer* player = id < 0 ? nullptr : getQZPlayerById(id);
    if (!player) {
        // No player took the view over, so it is released here. Otherwise m_playerViews keeps it
        // under the player's id until destroyPlayer releases it.
        view->release();
        return -1;
    }
    m_playerViews[id] = view;
    // Kit and spawn group are set before spawnPlayer is called, so that they are in place when the
    // bot spawns.
    player->setKit(kit);
    // A level without strategic areas gives no group, so the bot waits.
    player->setSpawnGroup(qz::ai::BotSpawner::findSuitableSpawnGroup(team));
    player->setIsRemote(true);
    spawnPlayer(player);
    return id;
}

// Makes the bot like createAIPlayer, but chooses neither kit nor spawn group and does not spawn
// it; the last argument is not used.
int GameServer::createUnspawnedAIPlayer(const std::string& name, int team, int)
{
    mox2::rend::IRenderView* view = botView();
    const int id = createPlayer(name, team, 1, view, mox2::Vec3(), true);
    QZPlayer* player = id < 0 ? nullptr : getQZPlayerById(id);
    if (!player) {
        view->release();
        return -1;
    }
    m_playerViews[id] = view;
    player->setIsRemote(true);
    return id;
}

// Makes a new view that the caller must store or release. The view distance comes from the AI
// settings, the field of view and near plane from the program's own view when there is one.
mox2::rend::IRenderView* GameServer::botView() const
{
    auto* view = new mox2::rend::RenderView();
    view->setAspect(1.3333334f);
    if (qz::ai::IAISettings::instance)
        view->setViewDistance(qz::ai::IAISettings::instance->getViewDistance());
    if (const mox2::rend::IRenderView* program = mox2::rend::renderView) {
        view->setFieldOfView(program->getFieldOfView());
        view->setNearPlane(program->getNearPlane());
    }
    view->setViewPort(mox2::Vec4(0.0f, 0.0f, 1.0f, 1.0f));
    return view;
}

// The common path for humans and bots: make the record under a free name, choose delay and team,
// register it with the network, then give it a camera as its first vehicle. The public overload
// and handleCreatePlayerEvent add what differs between the two, such as the render view and the
// remote flags.
QZPlayer* GameServer::createPlayer(const std::string& name, int team, int skin, int inputId,
                                   const mox2::Vec3& position, const mox2::Vec3& rotation, bool ai)
{
    mox2::world::IPlayerManager* players = mox2::world::playerManager;
    // The count is of human players, but the test is made for bots as well: once the humans fill
    // the server, no bot is added either.
    if (!players || m_humanPlayerCount >= m_maxNrOfPlayers)
        return nullptr;
    // Looked up first, so a failure leaves no record behind.
    const mox2::world::IObjectTemplate* cameraTemplate =
        mox2::world::objectTemplateManager ? mox2::world::objectTemplateManager->getTemplate(kFreeCameraTemplate)
                                           : nullptr;
    // An id already in use is refused here, so the only reason left for a null record below is the
    // name, and trying suffixes makes sense.
    if (!cameraTemplate || players->getPlayerFromId(inputId))
        return nullptr;

    const std::string base = cleanName(name);
    mox2::world::IPlayer* record = players->createPlayer(mox2::world::CID_QZPlayer, base, inputId);
    // A refused "Rex" is tried as "Rex_0", then "Rex_1", up to "Rex_255"; the loop ends as soon as
    // a record is made.
    for (int suffix = 0; !record && suffix < kMaxNameSuffixes; ++suffix)
        record = players->createPlayer(mox2::world::CID_QZPlayer, base + "_" + std::to_string(suffix), inputId);
    QZPlayer* player = getQZPlayer(record);
    if (!player) {
        // A record that is not a QZPlayer is taken out of the manager and released, so a failure
        // leaves the name and the id free.
        if (record) {
            players->removePlayer(record);
            record->release();
        }
        return nullptr;
    }

    float delay = m_spawnDelay;
    // With waves, a player joining too late for the coming one waits for the next. A wave time of
    // 15 against a countdown of 12, with 4 to the next wave, gives 19; a wave time of 10 gives
    // just the countdown, 12. The result is then held between 0 and 127.
    if (m_spawnWaves)
        delay = m_spawnWaveTime >= m_waveCountdown ? m_spawnWaveTime + m_timeToNextWave : m_waveCountdown;
    player->setSpawnDelay(std::clamp(delay, 0.0f, 127.0f));

    // A record already in team 3 keeps it. For the rest the team of a clan tag goes before the
    // requested one, and the manager chooses by the team ratio when neither names a team or when
    // teams are forced.
    if (player->getTeam() != 3) {
        const int clanTeam = findClanTagTeam(player);
        int chosen = clanTeam != 0 ? clanTeam : team;
        if (chosen == 0 || m_forcePlayerToTeam)
            chosen = players->getTeamToAddPlayer(m_teamRatio[0], m_teamRatio[1]);
        player->setTeam(chosen);
    }
    player->setSkin(skin);

    mox2::io::NetworkManager* network = mox2::io::networkManager;
    const std::uint16_t networkId = network ? network->addPlayerNetworkable(player) : 0;

    // A human starts at the camera place of the team just chosen, whatever position was passed in;
    // only a bot uses the position and rotation of the caller.
    const mox2::Vec3 place = ai ? position : beforeSpawnPosition(player->getTeam());
    const mox2::Vec3 turn = ai ? rotation : mox2::Vec3();
    // The camera asks for the network id right after the player's: player 40 gets camera 41.
    // Without a player id it passes 0, which leaves the choice to the network manager.
    mox2::world::IObject* camera = createObjectOnAllClients(cameraTemplate, place, turn, true,
                                                            static_cast<std::uint16_t>(networkId ? networkId + 1 : 0));
    if (camera) {
        camera->setName(player->getName() + "_Camera");
        // The camera is default vehicle, default camera and current vehicle at once. Other code
        // compares the current vehicle with the default one to see whether clients need a
        // SetVehicleEvent, so a fresh player needs none.
        player->setDefaultVehicle(camera);
        player->setDefaultCamera(camera);
        player->setVehicle(camera, -1);
    }
    player->setSpawnGroup(0);
    player->setSoldierTemplateName(kNewPlayerSoldier);
    player->setIsAlive(false);
    // destroyPlayer takes both counts down again and goes by getIsAIPlayer there, so the caller
    // must set that flag to match ai or the human count drifts.
    if (!ai)
        ++m_humanPlayerCount;
    ++m_totalPlayerCount;
    return player;
}

void GameServer::setTeam(QZPlayer* player, int team, bool tellClients)
{
    // While teams are forced, no request changes a team, not even one to become a spectator.
    if (!player || m_forcePlayerToTeam)
        return;
    const int oldTeam = player->getTeam();
    // Going to team 3 wipes the round's score, kills and deaths, so they are not brought back when
    // the player joins a side again.
    if (team == 3) {
        player->getRoundScores().m_score = 0;
        player->getRoundScores().m_kills = 0;
        player->getRoundScores().m_deaths = 0;
    }
    int newTeam = team;
    // Team 0 leaves the choice to the manager, and so does a player due for balancing, whatever
    // team was asked for. The team set can therefore differ from the argument, and all messages
    // below read it back from the player.
    if (team == 0 || shouldBeAutoBalanced(player))
        newTeam = mox2::world::playerManager
                      ? mox2::world::playerManager->getTeamToAddPlayer(m_teamRatio[0], m_teamRatio[1])
                      : team;
    player->setTeam(newTeam);
    if (tellClients) {
        SetTeamEvent event;
        event.m_playerId = static_cast<std::uint8_t>(player->getId());
        event.m_team = static_cast<std::uint8_t>(player->getTeam());
        sendToReadyClients(event);
    }
    // The request is compared here, not the outcome: a player of team 1 who asks for 0 is recorded
    // even if the manager puts him back in team 1.
    if (team != oldTeam)
        if (matchmaking::PlayerStats* stats = recordedPlayerStats(player->getId()))
            stats->joinedTeam(player->getTeam(), team == 0 || shouldBeAutoBalanced(player));
    // A living player who really changed sides is killed and must spawn again with the new team.
    // Without a real change he plays on.
    if (player->isAlive() && player->getTeam() != oldTeam)
        static_cast<IGameServer*>(this)->killPlayer(player, false);
}

void GameServer::setTeam(int playerId, int team)
{
    setTeam(getQZPlayerById(playerId), team, true);
}

// The dedicated server has no local human player.
void GameServer::setTeam(int, bool) {}

void GameServer::setSkin(QZPlayer* player, int skin)
{
    if (!player)
        return;
    player->setSkin(skin);
    SetSkinEvent event;
    // Player id and skin go out as single bytes, so only values up to 255 reach the clients
    // unchanged.
    event.m_playerId = static_cast<std::uint8_t>(player->getId());
    event.m_skin = static_cast<std::uint8_t>(skin);
    sendToReadyClients(event);
}

bool GameServer::changePlayerName(unsigned char playerId, const std::string& name)
{
    QZPlayer* player = getQZPlayerById(playerId);
    // The cleaned name is compared, so a name that differs from the present one only in what
    // cleaning removes counts as unchanged and nothing is announced.
    const std::string wanted = cleanName(name);
    if (!player || wanted == player->getName())
        return false;
    const std::string oldName = player->getName();
    // Said before the rename and with the wanted name, so a suffix added below does not show in
    // this line.
    say(-1, oldName + " = " + wanted, false, false);
    player->setName(wanted);
    // A name still equal to the old one after setName means that the new one was not taken, so
    // suffixes are tried: "Rex", then "Rex_0", "Rex_1" and so on until one holds.
    for (int suffix = 0; player->getName() == oldName && suffix < kMaxNameSuffixes; ++suffix)
        player->setName(wanted + "_" + std::to_string(suffix));
    if (m_eventLogger) {
        m_eventLogger->beginEvent("changePlayerName", player);
        m_eventLogger->addEventParam("name", player->getName());
        m_eventLogger->endEvent();
    }
    return true;
}

// Renames the local human player; an unchanged name still answers true.
bool GameServer::changePlayerName(const std::string& name)
{
    mox2::world::IPlayer* local =
        mox2::world::playerManager ? mox2::world::playerManager->getLocalHumanPlayer() : nullptr;
    if (!local)
        return false;
    const auto id = static_cast<unsigned char>(local->getId());
    changePlayerName(id, name);
    // The name is read back after the change, so the clients get it with any suffix it was given.
    sendToReadyClients(SetPlayerNameEvent(id, local->getName()));
    return true;
}

mox2::world::IObject* GameServer::spawnObject(const mox2::world::IObjectTemplate* objectTemplate,
                                              mox2::Vec3 position, mox2::Vec3 rotation)
{
    // The id 0 lets the network manager choose one. Clients still waiting for their database get
    // the object with it.
    return createObjectOnAllClients(objectTemplate, position, rotation, true, 0);
}

// The returned list is a member that the next call empties, so a caller must finish with it or
// copy it first. Objects without networking are made but do not appear in it.
ObjectVector& GameServer::spawnMultipleObjects(const mox2::world::IObjectTemplate* objectTemplate, int count)
{
    m_spawnedObjects.clear();
    if (!objectTemplate)
        return m_spawnedObjects;
    for (int made = 0; made < count; ++made) {
        mox2::world::IObject* object = objectTemplate->createObject();
        // The first failed creation ends the loop; the objects made so far are still announced and
        // returned.
        if (!object)
            break;
        object->init();
        if (!object->m_networkable || !mox2::io::networkManager)
            continue;
        if (mox2::world::NetworkableBase* networkable = mox2::world::asNetworkableBase(object->m_networkable))
            networkable->m_applySuppression = true;
        // A music player registers by its networkable, which for an object's
        // networkable is the same one registration: both would give it two
        // ids. A kit's weapons register beside the kit itself.
        if (object->m_template && object->m_template->getClassID() == mox2::world::CID_MusicPlayerTemplate) {
            mox2::io::networkManager->addNetworkable(object->m_networkable);
        } else {
            mox2::io::networkManager->addObject(object);
            if (auto* kit = dynamic_cast<mox2::world::Kit*>(object))
                kit->addWeaponsToNetworkManager();
        }
        m_spawnedObjects.push_back(object);
    }
    // The clients make runs of consecutive ids, at most 15 a message.
    constexpr int kMaxRun = CreateMultipleObjectsEvent::kMaxCount;
    // Ids 100, 101, 102 and 200 become two messages, 100 with a count of 3 and 200 with 1. Twenty
    // ids in a row become a run of 15 and one of 5. The comparison with first + run also breaks a
    // run where ids are not in order.
    for (std::size_t at = 0; at < m_spawnedObjects.size();) {
        const std::uint16_t first = objectNetworkId(m_spawnedObjects[at]);
        int run = 1;
        while (at + static_cast<std::size_t>(run) < m_spawnedObjects.size() && run < kMaxRun &&
               objectNetworkId(m_spawnedObjects[at + static_cast<std::size_t>(run)]) == first + run)
            ++run;
        // Only the template, the first id and the count are sent: the position is not part of the
        // message.
        for (auto& [id, client] : m_clientConnections)
            if (client->m_databaseSent)
                client->gameEvents().createMultipleObjects(objectTemplate->getId(), first, run);
        at += static_cast<std::size_t>(run);
    }
    return m_spawnedObjects;
}

// Takes an object out of the game in a fixed order: empty its seats, tell the clients, drop its
// network record, then destroy it. An object already destroyed is refused, so a repeated call does
// nothing.
bool GameServer::destroyObject(mox2::world::IObject* object)
{
    if (!object || object->isObjectDestroyed())
        return false;
    // Walks up from the given object to the nearest one that is a player control, like
    // findControlUp but without reporting which object that was.
    const auto controlOf = [](mox2::world::IObject* from) -> mox2::world::IPlayerControlObject* {
        for (; from; from = from->m_parent)
            if (auto* control = static_cast<mox2::world::IPlayerControlObject*>(
                    from->queryInterface(mox2::world::IID_IPlayerControlObject)))
                return control;
        return nullptr;
    };
    // An object that occupies a control above it, such as a soldier in a seat, leaves the seat
    // first; otherwise the seat would keep pointing at a destroyed occupant.
    if (object->m_parent)
        if (mox2::world::IPlayerControlObject* control = controlOf(object->m_parent);
            control && control->getOccupingObject() == object)
            control->exit(false);
    // Starts at the object itself but may also end at a parent's control. The players found in its
    // positions are killed, except those that have a vehicle to return to.
    if (mox2::world::IPlayerControlObject* control = controlOf(object)) {
        for (auto& entry : control->getPcos()) {
            auto* pco = entry.second;
            QZPlayer* occupant = pco ? getQZPlayer(pco->getOccupingPlayer()) : nullptr;
            if (occupant && occupant->getReturnVehicle() <= 0)
                static_cast<IGameServer*>(this)->killPlayer(occupant, false);
        }
    }
    // The id is read and sent while the object is still registered; after removeObject there would
    // be no id to name to the clients. An object without an id was never announced, so no client
    // is told.
    if (const std::uint16_t networkId = objectNetworkId(object)) {
        for (auto& [id, client] : m_clientConnections) {
            updateGhostable(client, object, false);
            if (client->m_databaseSent)
                client->gameEvents().destroyObject(networkId);
        }
        if (mox2::io::networkManager)
            mox2::io::networkManager->removeObject(object);
    }
    object->destroy();
    return true;
}

bool GameServer::destroyObject(std::uint16_t networkId)
{
    // getObject's result needs no test here, because the overload refuses a null object.
    return mox2::io::networkManager && destroyObject(mox2::io::networkManager->getObject(networkId));
}

bool GameServer::spawnObject(const std::string&)
{
    // Placed at a local player's camera; the dedicated server has none.
    return false;
}

// ---------------------------------------------------------------- bandwidth

void GameServer::setBandwidthChokeLimit(int limit)
{
    m_bandwidthChokeLimit = limit;
    chokeBandwidth();
}

void GameServer::chokeBandwidth()
{
    // A limit of 0 or less means no limit. The empty map is turned away because the share below
    // divides by the number of clients.
    if (m_bandwidthChokeLimit <= 0 || m_clientConnections.empty())
        return;
    long long sum = 0;
    // A client's load is packet size times update rate. The sum is kept in 64 bits so that many
    // clients cannot overflow it.
    for (auto& [id, client] : m_clientConnections)
        sum += static_cast<long long>(static_cast<float>(client->m_packetSize) * static_cast<float>(client->m_updateRate));
    if (sum <= m_bandwidthChokeLimit)
        return;
    // Each client may use an equal part: a limit of 20000 among four clients gives 5000. Clients
    // at or below their part keep their values, even if others are over.
    const float share = static_cast<float>(m_bandwidthChokeLimit / static_cast<int>(m_clientConnections.size()));
    for (auto& [id, client] : m_clientConnections) {
        // A rate below 1 is passed over because it would be the divisor two lines on.
        if (client->m_updateRate < 1 ||
            static_cast<float>(client->m_packetSize) * static_cast<float>(client->m_updateRate) <= share)
            continue;
        // Smaller packets are tried first. With a share of 5000, 600 at rate 10 becomes 500 at
        // rate 10. But 400 at rate 20 would need 250, which is not above 260, so the size stays
        // and the rate drops to 15 instead.
        const int q = static_cast<int>(share / static_cast<float>(client->m_updateRate));
        if (q > 260) {
            client->m_packetSize = q;
        } else if (client->m_updateRate > 10) {
            // One call lowers the rate by 5 at most and not below 10, so 12 becomes 10. It may
            // take several calls to get under the limit, and a client already at 10 is not slowed
            // further.
            client->m_updateRate = std::max(client->m_updateRate - 5, 10);
            UpdateRateEvent event;
            event.m_packetsPerSecond = static_cast<std::uint8_t>(client->m_updateRate);
            client->gameEvents().addEvent(event);
        }
    }
}

void GameServer::setMaxAllowedConnectionType(ConnectionType type)
{
    if (type < 0 || type >= kConnectionTypes)
        return;
    m_maxAllowedConnectionType = type;
    // Only clients above the new maximum are changed; a slower type stays, and raising the maximum
    // changes nobody.
    for (auto& [id, client] : m_clientConnections)
        if (client->getConnectionType() > type)
            setConnectionType(id, type);
}

bool GameServer::setConnectionType(int clientId, ConnectionType type)
{
    ClientConnection* client = getClient(clientId);
    if (!client || type < 0 || type >= kConnectionTypes)
        return false;
    // A type above the maximum is lowered to it, not refused, so the answer is still true.
    if (type > m_maxAllowedConnectionType)
        type = m_maxAllowedConnectionType;
    client->setConnectionType(type);
    // Setting the type undoes any earlier choking, since rate and packet size are taken afresh
    // from the connection. That is why chokeBandwidth follows.
    client->m_updateRate = client->getServerUpdateRate();
    client->m_packetSize = client->getServerPacketSize();
    chokeBandwidth();
    return true;
}

bool GameServer::changeUpdateFrequency(ClientConnection* client, int rate)
{
    // A rate below 1 would stop the client's packets and divide by zero.
    if (!client || rate < 1)
        return false;
    client->m_updateRate = rate;
    return true;
}

void GameServer::setUpdateRate(int rate)
{
    for (auto& [id, client] : m_clientConnections)
        changeUpdateFrequency(client, rate);
}

bool GameServer::checkClientCheckSums(ClientConnection* client, unsigned first, unsigned, unsigned, bool)
{
    if (!client)
        return false;
    const char* challenge = client->getChallenge();
    // The word below is made of four bytes of the challenge, so a challenge with fewer characters
    // cannot be checked and fails.
    if (strnlen(challenge, 10) < 4)
        return false;
    // The client sends its checksum XORed with the first word of its challenge, and the same XOR
    // undoes it. With the word 0xFF a checksum of 0x1234 arrives as 0x12CB and becomes 0x1234
    // again.
    return (first ^ littleEndianWord(challenge)) == m_serverCheckSum;
}

// ---------------------------------------------------------------- client events

int GameServer::handleGameEventManagerEvent(int connectionId, GameEvent* event)
{
    // After disconnect the transport is gone, though client records remain; events for them are
    // dropped here. The handlers below rely on this, as some use m_netServer without a test.
    if (!m_netServer || !event)
        return 1;
    event->logInfo(false, connectionId);
    ClientConnection* client = getClient(connectionId);
    if (!client)
        return 1;
    // The cast rests on linkPlayer, which gives a connection a ClientPlayerLink as its player.
    // Until a player is created the pointer is null, so the cases below that need one test it.
    QZPlayer* player = client->getPlayer() ? static_cast<ClientPlayerLink*>(client->getPlayer())->player() : nullptr;
    const GameEventType type = event->getType();

    // Until the content check passes a client may only introduce itself.
    if (!m_acceptedClients.count(static_cast<std::uint8_t>(connectionId)) && type != GEDebugEvent && type != GEConnectionType &&
        type != GEChallengeResponse)
        return 1;

    switch (type) {
    case GEAckEvent: {
        const auto& ack = static_cast<const AckEvent&>(*event);
        // The outcome is only stored here; handleDatabaseCompleteAck acts on it, so the
        // acknowledgement has to arrive before that event.
        client->m_levelCheckOk = std::memcmp(ack.m_check, getLevelCheck(), AckEvent::kCheckSize) == 0;
        break;
    }
    case GEDebugEvent:
        client->m_debugValue = static_cast<const DebugEvent&>(*event).m_value;
        break;
    case GECreatePlayer:
        handleCreatePlayerEvent(connectionId, client, static_cast<const CreatePlayerEvent&>(*event));
        break;
    case GESetPlayerName:
        if (player)
            handleSetPlayerNameEvent(player, static_cast<const SetPlayerNameEvent&>(*event));
        break;
    case GEAutoReload:
        if (player)
            handleAutoReloadEvent(player, static_cast<const AutoReloadEvent&>(*event));
        break;
    case GEConnectionType:
        setConnectionType(connectionId,
                          static_cast<ConnectionType>(static_cast<const ConnectionTypeEvent&>(*event).m_connectionType));
        chokeBandwidth();
        break;
    case GECreatePlayerAck:
        // Counts only when the client names its own connection and its database has not gone out
        // yet, so a late or repeated acknowledgement cannot move the connect time.
        if (static_cast<const CreatePlayerAckEvent&>(*event).m_connectionId == connectionId && !client->m_databaseSent)
            client->m_connectTime = static_cast<float>(mox2::getPreciseTime());
        break;
    case GEVote:
        handleVoteEvent(connectionId, static_cast<const VoteEvent&>(*event));
        break;
    case GEChallengeResponse:
        handleChallengeResponseEvent(connectionId, client, static_cast<const ChallengeResponseEvent&>(*event));
        break;
    case GEReqScoutCamera: {
        // For the connection's own player only: a request naming another
        // player is ignored.
        const auto& request = static_cast<const ReqScoutCameraEvent&>(*event);
        if (player && request.m_playerId == player->getId())
            toggleScoutCamera(request.m_cameraId, request.m_playerId);
        break;
    }
    case GESpecialGame:
        handleSpecialGameEvent(connectionId, player, static_cast<const SpecialGameEvent&>(*event));
        break;
    case GEChatFragment:
        // A fragment that cannot be processed ends the connection. With this reason the client
        // counts as gone, so nothing more is delivered to it first.
        if (!client->strings().processReceivedEvent(static_cast<const ChatFragmentEvent*>(event),
                                                    player ? player->getId() : -1))
            queueDisconnect(connectionId, kReasonDisconnect);
        break;
    case GESpawnRequest:
        if (player)
            handleSpawnRequestEvent(player, static_cast<const SpawnRequestEvent&>(*event));
        break;
    case GESuicide:
        if (player)
            suicide(player->getId());
        break;
    case GEDatabaseCompleteAck:
        handleDatabaseCompleteAck(connectionId, client, player);
        break;
    case GESetSkin:
        if (player)
            setSkin(player, static_cast<const SetSkinEvent&>(*event).m_skin);
        break;
    case GESetTeam:
        if (player)
            handleSetTeamEvent(player, static_cast<const SetTeamEvent&>(*event));
        break;
    case GERadioMessage:
        handleRadioMessageEvent(connectionId, static_cast<const RadioMessageEvent&>(*event));
        break;
    case GERemoteCommand:
        handleRemoteCommand(connectionId, client, static_cast<const RemoteCommandEvent&>(*event));
        break;
    case GEMusicList:
        selectSongForSender(player, static_cast<const MusicListEvent&>(*event));
        break;
    case GEChangeKit:
        if (player)
            static_cast<IGameServer*>(this)->changeKit(player->getId(), static_cast<const ChangeKitEvent&>(*event).m_kit);
        break;
    default:
        break;
    }
    return 1;
}

void GameServer::handleSetPlayerNameEvent(QZPlayer* player, const SetPlayerNameEvent& named)
{
    // strnlen keeps the read inside the field, because a name that fills it may have no
    // terminating zero.
    const std::string name(named.m_name, strnlen(named.m_name, SetPlayerNameEvent::kNameSize));
    const auto id = static_cast<unsigned char>(player->getId());
    if (matchmaking::PlayerStats* stats = recordedPlayerStats(player->getId()))
        stats->setPlayerName(name);
    // The clients get the name the player ended up with, which may carry a suffix, and get nothing
    // when the name did not change.
    if (changePlayerName(id, name))
        sendToReadyClients(SetPlayerNameEvent(id, player->getName()));
}

void GameServer::handleAutoReloadEvent(QZPlayer* player, const AutoReloadEvent& event)
{
    const bool on = event.m_on;
    player->setAutoReload(on);
    sendToReadyClients(AutoReloadEvent(static_cast<unsigned char>(player->getId()), on));
}

void GameServer::handleChallengeResponseEvent(int connectionId, ClientConnection* client,
                                              const ChallengeResponseEvent& response)
{
    // A second response from an accepted client is ignored, so it can neither change the stored
    // identity nor have the database sent again.
    if (m_acceptedClients.count(static_cast<std::uint8_t>(connectionId)))
        return;
    if (!checkClientCheckSums(client, response.m_checksum1, response.m_checksum2, response.m_checksum3,
                              response.m_value != -1)) {
        queueDisconnect(connectionId, kReasonBadContent);
        return;
    }
    // Accepting comes first, then the identity, then authentificationOk, which sends the level and
    // the database. linkPlayer reads the identity when the client asks for its player, so it must
    // be stored by then.
    m_acceptedClients.insert(static_cast<std::uint8_t>(connectionId));
    // The first of the two join steps that startServer sets; the second is noted when the client's
    // player has been created.
    m_netServer->noteJoinStep(connectionId);
    const std::string identity(response.m_response, strnlen(response.m_response, ChallengeResponseEvent::kResponseSize));
    // An identity outside the ban-key rule is stored as an empty text, and destroyPlayer tests for
    // that before it bans a key.
    m_clientIdentities[static_cast<std::uint8_t>(connectionId)] = isIdentityText(identity) ? identity : std::string();
    authentificationOk(0, connectionId);
}

void GameServer::handleSpecialGameEvent(int connectionId, QZPlayer* player, const SpecialGameEvent& event)
{
    const int code = event.m_code;
    // Forgive and punish need a player and do nothing without one. Every other code is answered
    // with the simulation message, player or not.
    if (code == qz::TKForgive && player)
        TKForgive(player->getId());
    else if (code == qz::TKPunish && player)
        TKPunish(player->getId());
    else if (code != qz::TKForgive && code != qz::TKPunish)
        sendSimulationMsg(connectionId, true);
}

void GameServer::handleSpawnRequestEvent(QZPlayer* player, const SpawnRequestEvent& request)
{
    // A group and a kit are taken together. Group 0 withdraws the request and leaves the kit as it
    // was chosen before.
    if (request.m_spawnGroup != 0) {
        player->setSpawnGroup(request.m_spawnGroup);
        player->setKit(request.m_kit);
    } else {
        player->setSpawnGroup(0);
    }
}

void GameServer::handleDatabaseCompleteAck(int connectionId, ClientConnection* client, QZPlayer* player)
{
    sendSimulationMsg(connectionId, true);
    // From here on simulatePlayersUpdate includes the client's player, and remote commands are
    // considered.
    client->setClientReady(true);
    // The player may be made before or after this event. Here the flag is set for one that exists
    // already; handleCreatePlayerEvent sets it for one that comes later.
    if (player)
        player->setIsConnected(true);
    if (std::memcmp(getLevelCheck(), invalid_check, sizeof invalid_check) == 0)
        client->m_levelCheckOk = true;
    // The disconnect is only queued, so the client's record still exists when banPlayerKey is
    // called for it on an internet server.
    if (!client->m_levelCheckOk) {
        queueDisconnect(connectionId, kReasonBadContent);
        if (driverSettings() && driverSettings()->m_internet)
            banPlayerKey(connectionId, g_bad_data_ban_time);
    }
}

void GameServer::handleSetTeamEvent(QZPlayer* player, const SetTeamEvent& event)
{
    const int team = event.m_team;
    // Teams 0, 1 and 2 may be asked for at any time, 0 meaning that setTeam lets the manager
    // choose. Team 3 is taken only when spectators are allowed; other numbers are ignored.
    if (team <= 2 || (team == 3 && m_allowSpectators))
        setTeam(player, team, true);
}

void GameServer::handleCreatePlayerEvent(int connectionId, ClientConnection* client, const CreatePlayerEvent& event)
{
    // One player per connection.
    if (client->getPlayer())
        return;
    int team = event.m_team;
    // Unlike a later team change, a team that is not allowed does not end the request: it becomes
    // 0, and createPlayer then picks a team.
    if (team > 3 || (team == 3 && !m_allowSpectators))
        team = 0;
    const std::string name(event.m_name, strnlen(event.m_name, CreatePlayerEvent::kNameSize));
    // The connection's id becomes the player's id. The rest of the server relies on it whenever it
    // looks up a client by a player's id or the other way round.
    QZPlayer* player =
        createPlayer(name, team, event.m_skin, connectionId, beforeSpawnPosition(team), mox2::Vec3(), false);
    if (!player) {
        // Closed after the receive loop, like every other failure; the
        // client is to read why (the server may be full).
        queueDisconnect(connectionId, kReasonDisconnect, true);
        return;
    }
    player->setAutoReload(event.m_autoReload);
    auto* view = new mox2::rend::RenderView();
    // A view still stored under this id belongs to an earlier player and is released before the
    // new one takes its place. The map owns the view; the player only gets a pointer to it.
    if (m_playerViews.count(player->getId()))
        m_playerViews[player->getId()]->release();
    m_playerViews[player->getId()] = view;
    view->setAspect(1.3333334f);
    view->setViewDistance(programViewDistance());
    if (const mox2::rend::IRenderView* program = mox2::rend::renderView) {
        view->setFieldOfView(program->getFieldOfView());
        view->setNearPlane(program->getNearPlane());
    }
    view->setViewPort(mox2::Vec4(0.0f, 0.0f, 1.0f, 1.0f));
    player->setRenderView(view);
    player->setIsRemote(true);
    // Passes on the identity as well, so it must come before the Evolution is asked for the
    // player's statistics below, which are kept by identity.
    linkPlayer(client, player);
    if (m_netServer)
        m_netServer->noteJoinStep(connectionId);
    if (static_cast<int>(m_gamePlayMode) == 6 && gameModeManager)
        gameModeManager->getEvolution()->setPlayerStats(player);
    if (client->isClientReady())
        player->setIsConnected(true);
    // Only an accepted client gets here, so its world database has gone out
    // already: it and the other ready clients learn of the player now.
    if (client->m_databaseSent) {
        // The client itself gets the message with the flag false and so knows this player as its
        // own; all others get true.
        client->gameEvents().addEvent(playerCreation(player, false));
        for (auto& [otherId, other] : m_clientConnections)
            if (other != client && other->m_databaseSent)
                other->gameEvents().addEvent(playerCreation(player, true));
        sendVehicleStatus(player, -1);
    }
}

void GameServer::handleRemoteCommand(int connectionId, ClientConnection* client, const RemoteCommandEvent& event)
{
    // Only joined clients, and never from an address that guessed wrong too often.
    if (!client->isClientReady() || !getRemoteConsoleActive() || !mox2::io::mainConsole)
        return;
    std::string address;
    if (m_netServer)
        m_netServer->getConnectionIp(connectionId, address);
    QZPlayer* player = getQZPlayerById(connectionId);
    // Who asked, for the log; never the password.
    const std::string who = "connection " + std::to_string(connectionId) + ", player " +
                            withoutControlCharacters(player ? player->getName() : std::string()) + " (" +
                            withoutControlCharacters(address) + ")";
    // The count and the lock-out are of the host: a guesser comes back
    // from another port, or on a new connection.
    const std::string host = address.substr(0, address.rfind(':'));
    const double now = m_closeClock();
    // Tested before the password, so during a lock-out even the right password is refused, and
    // guesses made meanwhile are not counted.
    if (remoteCommandLockedOut(host, now)) {
        noteRemoteRefusal(kRefusedLockedOut,
                          remoteCommandText("remote command refused: %s is locked out", who.c_str()));
        return;
    }
    // The length is limited to the field without its last byte, so a field without a terminating
    // zero is not read past its end.
    const std::size_t accessLength = strnlen(event.m_access, RemoteCommandEvent::kAccessSize - 1);
    if (!constantTimeEquals(getRemoteConsolePassword(), event.m_access, accessLength)) {
        bool locks = false;
        const int failures = countRemoteCommandFailure(host, now, locks);
        noteRemoteRefusal(
            kRefusedPassword,
            remoteCommandText("remote command refused: wrong password from %s, attempt %d", who.c_str(), failures));
        // The failure that starts the lock-out also closes the connection. For this reason code
        // the client is first sent what is waiting for it, so it can learn why.
        if (locks)
            queueDisconnect(connectionId, kReasonKicked);
        return;
    }
    const std::string command(event.m_command, strnlen(event.m_command, RemoteCommandEvent::kCommandSize - 1));
    // A text changed by the cleaning had control characters in it. A line feed is one of them, and
    // inside a command it would end the line early and let the rest run as a second one.
    if (command.empty() || withoutControlCharacters(command) != command) {
        noteRemoteRefusal(kRefusedControlCharacters,
                          remoteCommandText("remote command refused: control characters from %s", who.c_str()));
        return;
    }
    // Logged before it runs, so the log names the command even if running it stops the server.
    remoteCommandLog(remoteCommandText("remote command from %s: %s", who.c_str(), command.c_str()));
    // The console runs only lines ended by a line feed.
    mox2::io::mainConsole->executeLine(command + "\n", mox2::io::Console::result_string, false, false, false, true,
                                       false);
}

bool GameServer::remoteCommandLockedOut(const std::string& host, double now) const
{
    const auto found = m_remoteCommandGuesses.find(host);
    // A host without a record of its own is judged by the shared one, which collects the failures
    // of hosts that found no place in the table.
    const RemoteCommandGuesses& guesses = found != m_remoteCommandGuesses.end() ? found->second
                                                                                : m_remoteCommandUntracked;
    return now < guesses.lockedUntil;
}

// Counts a wrong password for the host and tells through locks whether this one starts a lock-out.
// The table holds at most kRemoteCommandHosts hosts; when it is full, further hosts share one
// record, so their failures add up and lock them all together.
int GameServer::countRemoteCommandFailure(const std::string& host, double now, bool& locks)
{
    auto found = m_remoteCommandGuesses.find(host);
    if (found == m_remoteCommandGuesses.end() && m_remoteCommandGuesses.size() >= kRemoteCommandHosts)
        // Only what no longer counts gives way.
        std::erase_if(m_remoteCommandGuesses, [&](const auto& entry) {
            // An entry goes only when its lock-out has ended and its last failure is more than 600
            // seconds old. Any other still matters for a decision, so the table may stay full.
            return entry.second.lockedUntil <= now && now - entry.second.lastFailure > kRemoteCommandLockSeconds;
        });
    RemoteCommandGuesses* guesses = &m_remoteCommandUntracked;
    if (found != m_remoteCommandGuesses.end()) {
        guesses = &found->second;
    } else if (m_remoteCommandGuesses.size() < kRemoteCommandHosts) {
        guesses = &m_remoteCommandGuesses[host];
        // A host locked out with the others until it found a place stays so.
        guesses->lockedUntil = m_remoteCommandUntracked.lockedUntil;
    }
    // The gap is measured from the last failure, not the first. Failures at 0, 500 and 1000
    // seconds make three and lock until 1600; failures at 0 and 700 make the second count as one
    // again.
    if (guesses->failures > 0 && now - guesses->lastFailure > kRemoteCommandLockSeconds)
        guesses->failures = 0;
    // Copied before the reset below, so the caller still logs attempt 3 for the failure that
    // locks.
    const int failures = ++guesses->failures;
    guesses->lastFailure = now;
    locks = failures >= kMaxRemoteCommandFailures;
    if (locks) {
        // After the lock-out the host starts with a clean count and has three tries again.
        guesses->failures = 0;
        guesses->lockedUntil = now + kRemoteCommandLockSeconds;
    }
    return failures;
}

void GameServer::saveRemoteCommandLockouts(std::vector<std::uint8_t>& out) const
{
    std::vector<mox2::LockoutRecord> tracked;
    // All times here are readings of m_closeClock, so its present reading is handed over with the
    // records below. The shared record is passed apart from the tracked ones.
    for (const auto& [host, guesses] : m_remoteCommandGuesses)
        tracked.push_back({host, guesses.failures, guesses.lastFailure, guesses.lockedUntil});
    const RemoteCommandGuesses& shared = m_remoteCommandUntracked;
    mox2::saveLockoutRecords(out, tracked, {"", shared.failures, shared.lastFailure, shared.lockedUntil},
                             m_closeClock());
}

bool GameServer::loadRemoteCommandLockouts(const std::uint8_t* data, std::size_t size, std::uint32_t elapsedMs)
{
    std::vector<mox2::LockoutRecord> tracked;
    mox2::LockoutRecord shared;
    // Everything is read into local variables first, so data that cannot be read leaves the
    // present lock-outs untouched. The elapsed time is passed along for the records' times to be
    // fitted to this process's clock.
    if (!mox2::loadLockoutRecords(data, size, kRemoteCommandHosts, kRemoteCommandLockSeconds, m_closeClock(),
                                  elapsedMs, tracked, shared))
        return false;
    m_remoteCommandGuesses.clear();
    for (const mox2::LockoutRecord& r : tracked)
        m_remoteCommandGuesses[r.address] = RemoteCommandGuesses{r.failures, r.lastFailure, r.lockedUntil};
    m_remoteCommandUntracked = RemoteCommandGuesses{shared.failures, shared.lastFailure, shared.lockedUntil};
    return true;
}

bool GameServer::validRemoteCommandLockouts(const std::uint8_t* data, std::size_t size)
{
    std::vector<mox2::LockoutRecord> tracked;
    mox2::LockoutRecord shared;
    // The same reading with the same limits as loadRemoteCommandLockouts, but with a clock of 0,
    // no elapsed time and the result thrown away, so it can be asked without changing the server.
    return mox2::loadLockoutRecords(data, size, kRemoteCommandHosts, kRemoteCommandLockSeconds, 0.0, 0, tracked,
                                    shared);
}

void GameServer::noteRemoteRefusal(RemoteRefusal kind, const std::string& line)
{
    // Every refusal is counted, but a line is written only when the counter says one is due, so a
    // flood of refusals does not flood the log.
    if (m_remoteRefusals.count(static_cast<std::uint32_t>(m_closeClock() * 1000.0), kind))
        writeRemoteRefusals(line);
}

void GameServer::writeRemoteRefusals(const std::string& line)
{
    const auto& counts = m_remoteRefusals.counts();
    // A single refusal is logged with its own text. With more than one, or with no text given, a
    // summary of the three counts is written instead.
    if (counts[kRefusedLockedOut] + counts[kRefusedPassword] + counts[kRefusedControlCharacters] == 1 &&
        !line.empty())
        remoteCommandLog(line);
    else
        remoteCommandLog(
            "remote commands refused since the last such line: " + std::to_string(counts[kRefusedLockedOut]) +
            " from locked-out addresses, " + std::to_string(counts[kRefusedPassword]) + " with a wrong password, " +
            std::to_string(counts[kRefusedControlCharacters]) + " with control characters; counted again in 60 s");
    m_remoteRefusals.written(static_cast<std::uint32_t>(m_closeClock() * 1000.0));
}

void GameServer::authentificationOk(int, int connectionId)
{
    ClientConnection* client = getClient(connectionId);
    if (!client)
        return;
    // The session text carries the connection, so client 7 gets the common string followed by
    // "_ClientID_7". The distances are clamped to int first because a direct cast from a float out
    // of range is undefined.
    client->gameEvents().sendLevelPath(
        m_levelPath, m_startup, m_uniqueSessionString + "_ClientID_" + std::to_string(connectionId),
        m_timeAllowedOutSideWorld, static_cast<unsigned char>(mox2::clampedInt<int>(m_maxNameTagDistance)),
        static_cast<unsigned short>(mox2::clampedInt<int>(m_maxNameTagDistanceScoop)),
        static_cast<unsigned char>(m_levelScriptCheck), static_cast<unsigned short>(m_numberOfTickets[0]),
        static_cast<unsigned short>(m_numberOfTickets[1]), static_cast<unsigned char>(m_minNrOfPlayers),
        static_cast<int>(m_gamePlayMode), m_timeLimit);
    sendMapList(connectionId);
    // Sets m_databaseSent at its end, so from here on the client also gets the events meant for
    // ready clients. The welcome messages and rules go to it directly.
    sendDatabase(connectionId);
    if (IGameDriver* driver = gameDriver())
        for (int index = 0; index < driver->getServerSettings().m_numWelcomeMessages; ++index)
            client->gameEvents().addEvent(WelcomeMsgEvent(index, driver->getServerWelcomeMessage(index)));
    const int mode = static_cast<int>(m_gamePlayMode);
    // One field of the rules serves two kinds of game: modes 2, 4, 5 and 6 send the ticket ratio
    // in it, the others the score limit.
    const bool ticketMode = mode == 2 || mode == 4 || mode == 5 || mode == 6;
    // Stands in when the driver has no settings, so the reference below can always be bound and
    // the rules are still sent.
    ServerSettings defaults;
    const ServerSettings& settings = driverSettings() ? *driverSettings() : defaults;
    client->gameEvents().addEvent(GameRulesEvent(
        m_externalViews, m_allowNoseCam, m_soldierFFRatio, ticketMode ? m_ticketRatio : static_cast<float>(m_scoreLimit),
        m_timeLimit, static_cast<unsigned>(m_worldTime), settings.m_crossHairCenterPoint, settings.m_cpThreatIndicator,
        settings.m_allowSpectators, settings.m_allowSpectatorChat, settings.m_allowSpectatorVoting,
        settings.m_spectatorAllowSwitchTime));
}

void GameServer::authentificationFailed(int, int connectionId, int result)
{
    // The result becomes the reason for the disconnect; an id without a client is ignored.
    if (getClient(connectionId))
        queueDisconnect(connectionId, result);
}

// Takes the client out of the maps and hands it to the caller, who then owns it and must delete it
// or pass it on. Null means that there was no such client.
ClientConnection* GameServer::detachClient(int connectionId)
{
    ClientConnection* client = getClient(connectionId);
    if (!client)
        return nullptr;
    const auto id = static_cast<std::uint8_t>(connectionId);
    // Must come before the erase: unlinkPlayer finds the client through the same map, and without
    // it the link would be destroyed while the client still points at it.
    unlinkPlayer(connectionId);
    m_clientConnections.erase(id);
    // The next client given the id starts from nothing.
    m_acceptedClients.erase(id);
    m_clientIdentities.erase(id);
    return client;
}

void GameServer::closeClientConnection(int connectionId, int reason, const std::string& text, bool deliverFirst)
{
    ClientConnection* client = detachClient(connectionId);
    if (!client)
        return;
    // Delivery is waited for only if it was asked for, a transport is there and something is still
    // on its way; otherwise the connection closes at once.
    if (deliverFirst && m_netServer && !client->gameEvents().allDelivered()) {
        // The client is already out of m_clientConnections, so broadcasts no longer reach it. It
        // now belongs to m_closingConnections, with a deadline so that a silent client cannot hold
        // its place for ever.
        client->setEventsOnly(true);
        m_closingConnections[static_cast<std::uint8_t>(connectionId)] =
            ClosingConnection{client, reason, text, m_closeClock() + kCloseDeliveryBound};
        return;
    }
    delete client;
    if (m_netServer)
        m_netServer->closeConnection(connectionId, static_cast<unsigned>(reason), text);
}

bool GameServer::isClientReady(int connectionId)
{
    ClientConnection* client = getClient(connectionId);
    return client && client->isClientReady();
}

bool GameServer::destroyPlayer(int playerId)
{
    return destroyPlayer(getQZPlayerById(playerId)) != 0;
}

// Undoes what createPlayer set up and finally releases the record, so the pointer must not be used
// afterwards. Several steps need the player's id or its connection, so both are used before they
// are given up. It answers 0 only for a null player.
int GameServer::destroyPlayer(QZPlayer* player)
{
    if (!player)
        return 0;
    const int id = player->getId();
    cancelVotesAbout(id);
    if (m_eventLogger && m_eventLogger->isOpen()) {
        m_eventLogger->beginEvent("destroyPlayer", player);
        m_eventLogger->endEvent();
    }
    // A player kicked for team kills leaves its key banned for the round.
    std::string address;
    // A limit of 0 switches this off, whatever the count. With a limit of 3, the third team kill
    // is enough. The address is not used itself: asking for it shows that the transport still
    // knows the connection.
    if (m_banPlayerOnTKKick && m_nrOfTKToKick != 0.0f &&
        static_cast<float>(player->getTeamKillCount()) >= m_nrOfTKToKick && m_netServer && id >= 0 && id <= 255 &&
        m_clientConnections.count(static_cast<std::uint8_t>(id)) && m_netServer->getConnectionIp(id, address) &&
        driverSettings() && driverSettings()->m_internet) {
        // The identity is kept by connection and is erased when the client is detached, so it has
        // to be read while the connection still exists.
        const std::string identity = getClientIdentity(id);
        if (!identity.empty())
            addKeyToBanList(identity, "round");
    }
    // A player who leaves before the end game loses its Evolution record.
    const int status = static_cast<int>(m_gameStatus);
    if (gameModeManager && status != 2 && status != 5 && getClient(id))
        gameModeManager->getEvolution()->removePlayer(player);
    // The counterpart of the counting in createPlayer; a bot must still carry its AI flag here or
    // the human count would be lowered for it.
    if (!player->getIsAIPlayer())
        --m_humanPlayerCount;
    --m_totalPlayerCount;
    for (auto& [connectionId, client] : m_clientConnections)
        if (client->m_databaseSent)
            client->gameEvents().destroyPlayer(static_cast<unsigned char>(id));
    // The link is removed only if it still leads to this very player, so a connection that has
    // been given another player keeps it.
    if (ClientConnection* client = getClient(id); client && m_clientPlayers.count(static_cast<std::uint8_t>(id)) &&
                                                  m_clientPlayers[static_cast<std::uint8_t>(id)]->player() == player)
        unlinkPlayer(id);
    if (mox2::io::networkManager && player->m_networkId)
        mox2::io::networkManager->removeObject(player->m_networkId);
    if (qz::ai::AILODManager* lod = qz::ai::AILODManager::m_instance)
        lod->removePlayer(player);
    if (mox2::world::playerManager)
        mox2::world::playerManager->removePlayer(player);
    // Done after the record has left the player manager, so the transport cannot lend the id to a
    // connection while a player still uses it. A human's id belongs to its connection and is not
    // released here.
    if (player->getIsAIPlayer() && m_netServer)
        m_netServer->releaseId(id);
    m_playerInputs.erase(id);
    // The player lets go of the view before the map releases it, so it does not point at a
    // released view in between.
    player->setRenderView(nullptr);
    if (const auto view = m_playerViews.find(id); view != m_playerViews.end()) {
        view->second->release();
        m_playerViews.erase(view);
    }
    player->release();
    return 1;
}

// Makes an object on the server and, if it has networking, has the clients make it too. With
// readyOnly the clients without a database are left out, since sendDatabase will name the object
// to them. Null means that the template was missing or made nothing.
mox2::world::IObject* GameServer::createObjectOnAllClients(const mox2::world::IObjectTemplate* objectTemplate,
                                                           const mox2::Vec3& position, const mox2::Vec3& rotation,
                                                           bool readyOnly, std::uint16_t networkId)
{
    if (!objectTemplate)
        return nullptr;
    mox2::world::IObject* object = objectTemplate->createObject();
    if (!object)
        return nullptr;
    const mox2::Vec3 zero;
    // Position and rotation both zero mean that no place was given: the object stays where its
    // template puts it, and the clients are told so by the same flag.
    const bool placed = !(position == zero && rotation == zero);
    // The place is set before init, so whatever init does already sees the object where it
    // belongs.
    if (placed) {
        object->setAbsolutePosition(position);
        mox2::world::setRotation(object, rotation);
    }
    object->updateFlags(0x10000, 0);
    object->init();
    // Without a networkable or a manager the object exists on the server alone: it has no id by
    // which a client could be told of it.
    if (object->m_networkable && mox2::io::networkManager) {
        if (mox2::world::NetworkableBase* networkable = mox2::world::asNetworkableBase(object->m_networkable))
            networkable->m_applySuppression = true;
        // A wanted id is used as given, as for the camera that follows its player's id; 0 lets the
        // manager choose.
        const std::uint16_t id = networkId ? mox2::io::networkManager->addObject(object, networkId)
                                           : mox2::io::networkManager->addObject(object);
        for (auto& [connectionId, client] : m_clientConnections)
            if (!readyOnly || client->m_databaseSent)
                client->gameEvents().createObject(objectTemplate->getId(), id, placed, position, rotation);
    }
    if (mox2::world::objectManager)
        mox2::world::objectManager->setActiveObject(object);
    return object;
}

int GameServer::sendMapList(int connectionId)
{
    ClientConnection* client = getClient(connectionId);
    IGameDriver* driver = gameDriver();
    if (!client || !driver)
        return 1;
    for (const campaign_desc_t& level : driver->getMapList())
        client->gameEvents().addEvent(MapEvent(true, level.levelName, level.gamePlayMode, level.modName));
    return 1;
}

// Sends a client the whole world in an order it can follow: objects, then players, then the
// completion message, the static ghosts and the game status. Only then is the client marked as
// having the database.
int GameServer::sendDatabase(int connectionId)
{
    ClientConnection* client = getClient(connectionId);
    if (!client)
        return 1;
    mox2::io::NetworkManager* network = mox2::io::networkManager;
    if (network) {
        for (auto& [id, descriptor] : network->getDescriptorMap()) {
            mox2::io::INetworkable* first = descriptor ? descriptor->first() : nullptr;
            mox2::world::IObject* object = first ? mox2::world::getNetworkableOwner(first) : nullptr;
            // The client makes an object from its template's id, so a record whose owner is
            // missing or has no template cannot be sent this way. Players, for one, follow below
            // in messages of their own.
            if (!object || !object->m_template)
                continue;
            const mox2::world::NetworkableBase* base = mox2::world::asNetworkableBase(first);
            if (base && base->m_networkableInfo && base->m_networkableInfo->getForceNetworkableId())
                continue;
            client->gameEvents().createObject(object->m_template->getId(), id, true, object->getAbsolutePosition(),
                                              mox2::world::getRotation(object));
        }
    }
    // Players come after the objects because their messages name camera, kit and default vehicle
    // by network id.
    if (mox2::world::playerManager) {
        for (mox2::world::IPlayer* record : mox2::world::playerManager->getPlayers()) {
            QZPlayer* player = getQZPlayer(record);
            if (!player)
                continue;
            // The client's own player, if it has one already, goes to it as its own and to the
            // others as another player.
            if (player->getId() == connectionId) {
                if (static_cast<int>(m_gamePlayMode) == 6 && gameModeManager)
                    gameModeManager->getEvolution()->setPlayerStats(player);
                client->gameEvents().addEvent(playerCreation(player, false));
                for (auto& [otherId, other] : m_clientConnections)
                    if (other != client && other->m_databaseSent)
                        other->gameEvents().addEvent(playerCreation(player, true));
                if (player->getVehicle() != player->getDefaultVehicle())
                    sendVehicleStatus(player, -1);
                continue;
            }
            ClientConnection* owner = getClient(player->getId());
            // A remote player whose client has no database yet is left out: the others hear of it
            // when that client's own database is sent. Bots have no client, so they are always
            // included.
            if (!player->getIsRemote() || !owner || owner->m_databaseSent) {
                client->gameEvents().addEvent(playerCreation(player, true));
                ScoreMsgEvent score;
                score.m_kind = 7;
                score.m_playerId = static_cast<std::uint8_t>(player->getId());
                client->gameEvents().addEvent(score);
                SetTeamEvent team;
                team.m_playerId = static_cast<std::uint8_t>(player->getId());
                team.m_team = static_cast<std::uint8_t>(player->getTeam());
                client->gameEvents().addEvent(team);
                if (player->getVehicle() != player->getDefaultVehicle())
                    sendVehicleStatus(player, connectionId);
            }
        }
    }
    DataBaseCompleteEvent complete;
    // Tells the client which ids the two managers have on the server; load registered them with
    // the network manager.
    complete.m_spawnPointManagerId = networkIdOf(mox2::world::spawnPointManager);
    complete.m_scoreManagerId = networkIdOf(mox2::world::scoreManager);
    client->gameEvents().addEvent(complete);
    addStaticGhosts(client);
    GameStatusEvent status;
    status.m_status = static_cast<std::uint8_t>(m_gameStatus);
    // The status goes to all connections, not just the new one, and whether or not they have their
    // database.
    for (auto& [id, other] : m_clientConnections)
        other->gameEvents().addEvent(status);
    // Set last, so events for ready clients that arise while the database is being put together do
    // not reach this client ahead of it.
    client->m_databaseSent = true;
    client->m_inSync = true;
    return 1;
}

// Tells one client, or with -1 all ready ones, which vehicle a player is in. It answers 0 only for
// an unknown connection; when there is nothing to tell the answer is 1.
int GameServer::sendVehicleStatus(QZPlayer* player, int connectionId)
{
    if (connectionId != -1 && !getClient(connectionId))
        return 0;
    if (!player || player->getVehicle() == player->getDefaultVehicle())
        return 1;
    const std::uint16_t vehicleId = objectNetworkId(player->getVehicle());
    // A vehicle without a network id cannot be named to a client, so nothing is sent.
    if (!vehicleId)
        return 1;
    SetVehicleEvent event;
    event.m_playerId = static_cast<std::uint8_t>(player->getId());
    event.m_vehicleId = vehicleId;
    if (connectionId == -1)
        sendToReadyClients(event);
    else
        getClient(connectionId)->gameEvents().addEvent(event);
    return 1;
}

int GameServer::sendSimulationMsg(int connectionId, bool running)
{
    SimulationEvent event;
    event.m_running = running;
    event.m_worldTime = m_worldTime;
    // With -1 every connection gets the message, even those without a database, unlike the events
    // that go through sendToReadyClients.
    if (connectionId == -1) {
        for (auto& [id, client] : m_clientConnections)
            client->gameEvents().addEvent(event);
    } else if (ClientConnection* client = getClient(connectionId)) {
        client->gameEvents().addEvent(event);
    }
    return 1;
}

std::string GameServer::getIP()
{
    return m_netServer ? m_netServer->getServerAddress() : std::string();
}

std::string GameServer::getPlayerIPAndPort(int playerId)
{
    QZPlayer* player = getQZPlayerById(playerId);
    // An empty text means that there is no such player; a bot is told apart before any connection
    // is looked up, as it has none.
    if (!player)
        return std::string();
    if (player->getIsAIPlayer())
        return "bot";
    std::string address;
    // Anything short of a known remote connection is reported as local: a player that is not
    // remote, a server without transport, a missing client or an address the transport cannot
    // give.
    if (!player->getIsRemote() || !m_netServer || !getClient(playerId) ||
        !m_netServer->getConnectionIp(playerId, address))
        return "localhost";
    return address;
}

} // namespace vorn::qz
