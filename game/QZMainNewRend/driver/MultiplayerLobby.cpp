/*
 * Answers server-browser queries about the running game. host() creates the matchmaking host with
 * five callbacks and adds a back end for each usable query port; update() then drives it from the
 * main loop, but only while the game port is open. The callbacks get the lobby back through their
 * user pointer and write text rows into the matchmaking store, one section per callback. They read
 * the live state from the globals game and setup and the player and score managers, and write
 * nothing when one they check for is absent.
 */
#include "game/QZMainNewRend/driver/MultiplayerLobby.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "core/diagnostics/Debug.h"
#include "core/math/FloatToInt.h"
#include "core/strings/StringUtils.h"
#include "engine/world/faces/IPlayerManager.h"
#include "game/Matchmaking/Matchmaking.h"
#include "game/QZMainNewRend/driver/Setup.h"
#include "game/QZScoreSystem/IScoreManager.h"
#include "game/objects/services/IGame.h"
#include "game/objects/services/QZPlayer.h"
#include "io/module/System.h"
#include "net/replication/GameNetworked.h"

namespace vorn::qz {

const char* const GAMESPY_GAME_NAME = "qztarvish";
const char* const GAMESPY_ENGINE_NAME = "qztarvish";
QzMultiplayerLobby* multiplayerLobby = nullptr;

namespace {

using matchmaking::keyType;

// The user pointer is the lobby that host() passed as this. The result is null until m_matchmaking
// is assigned, so a callback arriving before that has no store and returns.
matchmaking::ServerData* storeOf(void* user)
{
    auto* lobby = static_cast<QzMultiplayerLobby*>(user);
    return lobby && lobby->getMatchmaking() ? &lobby->getMatchmaking()->data() : nullptr;
}

// Null both without a game and when the game does not offer the server interface; callers must
// check.
IGameServer* gameServer()
{
    return game ? static_cast<IGameServer*>(game->queryInterface(IID_IGameServer)) : nullptr;
}

void put(matchmaking::ServerData& store, keyType section, const char* key, const std::string& value)
{
    store.addData(section, key, value.c_str());
}

std::string number(long value)
{
    return std::to_string(value);
}

std::string seconds(long value)
{
    return std::to_string(value) + "s";
}

std::string percent(long value)
{
    return std::to_string(value) + "%";
}

const char* onOff(bool on)
{
    return on ? "on" : "off";
}

// Bots and null entries are left out, so the count matches the rows that browsers see as people.
// Without a player manager it is 0.
int humanPlayers()
{
    int count = 0;
    if (mox2::world::playerManager)
        for (mox2::world::IPlayer* player : mox2::world::playerManager->getPlayers())
            count += player && !player->getIsAIPlayer();
    return count;
}

int tickets(int team)
{
    if (!mox2::world::scoreManager)
        return 0;
    const mox2::world::TeamScore* score = mox2::world::scoreManager->getTeamScore(static_cast<std::uint32_t>(team));
    return score ? score->m_tickets : 0;
}

// Modes count from 1 and the table from 0, so mode 2 picks entry 1, "conquest". Anything outside 1
// to 6 gives an empty string.
std::string gameType(int mode)
{
    static const char* const kNames[] = {"ctf", "conquest", "tdm", "coop", "customcombat", "evolution"};
    return mode >= 1 && mode <= 6 ? kNames[mode - 1] : "";
}

// The catalogue's browser map name or display name of the current level;
// without one, the level's own name: blanks for underscores, upper case.
std::string mapName()
{
    if (setup) {
        std::string shown = setup->getCurrentMapName();
        if (!shown.empty())
            return shown;
    }
    std::string name = setup ? setup->getCurrentLevel() : std::string();
    // The cast to unsigned char is required: toupper is undefined for negative values, which a
    // plain char above 127 can be. A level "iron_gate" becomes "IRON GATE".
    for (char& c : name)
        c = c == '_' ? ' ' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name;
}

} // namespace

// 90 seconds give 1 + 1 = 2 and 120 give 2. Zero stays 0, which qzRulesCallback() shows as
// "unlimited". Adding the remainder test instead of 59 keeps huge limits from wrapping round.
unsigned minutesOfLimit(unsigned seconds)
{
    // Whole minutes, rounded up: a limit of a few seconds is still a limit.
    return seconds / 60u + (seconds % 60u != 0u);
}

// Each upper bound belongs to its class: 30.0 is "2", while 30.5 is "3". An average of 0, as
// reported for an empty history, falls into "1".
std::string frameRateClass(float fps)
{
    if (fps <= 15.0f)
        return "1";
    if (fps <= 30.0f)
        return "2";
    if (fps <= 50.0f)
        return "3";
    return "4";
}

QzMultiplayerLobby::QzMultiplayerLobby(QzMenu* menu) : m_menu(menu)
{
    // The lobby built last takes over the global pointer.
    multiplayerLobby = this;
}

QzMultiplayerLobby::~QzMultiplayerLobby()
{
    // The matchmaking host holds this lobby as its callbacks' user pointer, so it is destroyed
    // before the lobby is.
    m_matchmaking.reset();
    // A newer lobby may have taken the global since; only the lobby it still points to clears it.
    if (multiplayerLobby == this)
        multiplayerLobby = nullptr;
}

void QzMultiplayerLobby::update()
{
    // A server that cannot be joined is not listed: while its game port is
    // closed the queries wait unanswered.
    if (m_matchmaking && gamePortOpen())
        m_matchmaking->update();
}

bool QzMultiplayerLobby::gamePortOpen()
{
    const IDriverGameServer* server = setup ? setup->runningGameServer() : nullptr;
    return server && server->isGamePortOpen();
}

// False at every missing link: nothing hosted yet, a service that was never added, such as one
// with an unusable port, or a host that is not active.
bool QzMultiplayerLobby::isServing(const std::string& service) const
{
    const matchmaking::ServiceContainer* container = m_matchmaking ? m_matchmaking->service(service) : nullptr;
    return container && container->host() && container->host()->active();
}

void QzMultiplayerLobby::host(const std::string& address)
{
    // Hosting happens once per lobby; a later call, even with another address, changes nothing.
    if (m_matchmaking)
        return;
    m_matchmaking = std::make_unique<matchmaking::HostMatchmaking>(qzBasicCallback, qzInfoCallback, qzPlayersCallback,
                                                                    qzTeamsCallback, qzRulesCallback, this,
                                                                    GAMESPY_GAME_NAME, GAMESPY_ENGINE_NAME);
    // Ports are read once here, so a later change of the settings does not move a running query.
    // The global setup must already exist.
    const QueryPorts ports = queryPortsOf(setup->m_serverSettings);
    // A back end without a port of its own stays out: its host would bind
    // the number's low 16 bits, another port than the one named.
    const auto add = [this, &address](const char* name, long long port) {
        if (isPortNumber(port))
            m_matchmaking->addBackendService(name, address, static_cast<unsigned>(port));
        else
            mox2::Debug(mox2::DT_Warning, "gamehost", __LINE__, "")
                << "The " << name << " query port " << port << " lies outside 0 to " << kHighestPort
                << ": that query is not served";
    };
    add("gamespy", ports.gameSpy);
    add("lan", ports.lan);
    add("ase", ports.ase);
}

// A setting of 0 means the default. The third default follows the game port: server port 14000
// gives 14123. The sum is made in long long so that a large setting cannot overflow; negative or
// oversized results pass through for isPortNumber() to reject.
QueryPorts queryPortsOf(const ServerSettings& settings)
{
    const auto port = [](long long setting, long long fallback) { return setting != 0 ? setting : fallback; };
    return {port(settings.m_gameSpyPort, 23000), port(settings.m_gameSpyLANPort, 22000),
            port(settings.m_asePort, static_cast<long long>(settings.m_serverPort) + 123)};
}

bool isPortNumber(long long port)
{
    return port >= 0 && port <= kHighestPort;
}

void qzBasicCallback(void* user, void*)
{
    matchmaking::ServerData* store = storeOf(user);
    if (!game || !store)
        return;
    put(*store, matchmaking::basic, "gamename", GAMESPY_GAME_NAME);
    put(*store, matchmaking::basic, "gamever", std::string(getVersionNumber()));
}

void qzInfoCallback(void* user, void*)
{
    matchmaking::ServerData* store = storeOf(user);
    IGameServer* server = gameServer();
    // All four are checked before the first write, so the section is either filled or left
    // untouched.
    if (!game || !store || !server || !setup)
        return;
    const ServerSettings& settings = setup->m_serverSettings;
    const auto info = [store](const char* key, const std::string& value) { put(*store, matchmaking::info, key, value); };
    info("hostname", settings.m_serverName);
    // The port comes from the running server, not from the settings.
    info("hostport", number(server->getPort()));
    info("mapname", mapName());
    info("gametype", gameType(static_cast<int>(game->getGamePlayMode())));
    const std::string players = number(humanPlayers());
    // The limit the hosted map admits by, which a set during the map does
    // not change.
    const std::string maxPlayers = number(std::max(game->getMaxNrOfPlayers(), 0));
    info("numplayers", players);
    info("maxplayers", maxPlayers);
    std::string mode;
    switch (static_cast<int>(game->getGameStatus())) {
    // Both strings come from number(), so equal text means equal counts: 16 of 16 is
    // "closedplaying", 15 of 16 "openplaying". A status without a case leaves the mode empty, and
    // the row is still written.
    case 1: mode = players == maxPlayers ? "closedplaying" : "openplaying"; break;
    case 2: mode = "end"; break;
    case 3: mode = "pre"; break;
    case 4: mode = "pause"; break;
    default: break;
    }
    info("gamemode", mode);
    // Browsers learn only whether a password is set, not the password.
    info("password", server->getPassword().empty() ? "0" : "1");
    info("dedicated", "2");
    info("status", frameRateClass(setup->getDedicatedAverageFPS()));
    info("gamever", std::string(getVersionNumber()));
    info("game_id", setup->getCurrentCustomGame().id);
    info("map_id", setup->getMapId());
    // Taken from the hosted settings, so an edit made during the map does not show yet, unlike the
    // server name above.
    info("reservedslots", number(setup->m_hostedSettings.m_numReservedSlots));
    info("spectatorsallowed", server->getAllowSpectators() ? "1" : "0");
}

void qzPlayersCallback(void* user, void*)
{
    matchmaking::ServerData* store = storeOf(user);
    if (!game || !store || !mox2::world::playerManager)
        return;
    // Counts written rows, not list positions. With a bot, then two people, the people get rows 0
    // and 1, leaving no gap for the bot.
    unsigned index = 0;
    for (mox2::world::IPlayer* engine : mox2::world::playerManager->getPlayers()) {
        QZPlayer* player = engine && !engine->getIsAIPlayer() ? getQZPlayer(engine) : nullptr;
        if (!player)
            continue;
        const auto row = [store, index](const char* key, const std::string& value) {
            store->addData(matchmaking::players, index, key, value.c_str());
        };
        row("player_", player->getName());
        row("kills_", number(player->getKills()));
        row("deaths_", number(player->getDeaths()));
        row("score_", number(player->getScore()));
        row("ping_", number(player->getPing()));
        row("team_", number(player->getTeam()));
        ++index;
    }
}

void qzTeamsCallback(void* user, void*)
{
    matchmaking::ServerData* store = storeOf(user);
    if (!game || !store)
        return;
    store->addData(matchmaking::teams, 0, "team_t", "red");
    // Game teams are numbered 1 and 2 but rows start at 0, so team 1 fills row 0. Without a score
    // manager or team score the row reads 0.
    store->addData(matchmaking::teams, 0, "tickets_t", number(tickets(1)).c_str());
    store->addData(matchmaking::teams, 1, "team_t", "blue");
    store->addData(matchmaking::teams, 1, "tickets_t", number(tickets(2)).c_str());
}

void qzRulesCallback(void* user, void*)
{
    matchmaking::ServerData* store = storeOf(user);
    IGameServer* server = gameServer();
    if (!game || !store || !server || !setup)
        return;
    // Browsers are told the rules in force: what the game server holds
    // (the map took it at its start, an administrator may have changed it
    // since), else what the map took from the settings. A setting changed
    // during the map counts from the next one.
    const ServerSettings& s = setup->m_hostedSettings;
    const int mode = static_cast<int>(game->getGamePlayMode());
    const auto rule = [store](const char* key, const std::string& value) { put(*store, matchmaking::rules, key, value); };
    // Zero stands for no limit and is spelled out, so that browsers do not show it as a limit of
    // 0.
    const auto limit = [](long value) { return value == 0 ? std::string("unlimited") : number(value); };
    const auto whole = [](float value) { return mox2::clampedInt<long>(std::round(value)); };
    // Turns a fraction into a percentage, 0.5 into "50%". Rounding comes before the conversion to
    // an integer, so a product just under 29 through float error still reads 29%.
    const auto ratio = [whole](float value) { return percent(whole(value * 100.0f)); };
    rule("gamever", std::string(getVersionNumber()));
    rule("game_id_name", setup->getCustomGameName());
    rule("timelimit", limit(static_cast<long>(minutesOfLimit(game->getTimeLimit()))));
    // Modes 1 and 3, "ctf" and "tdm" in gameType(), report a score limit; the other four report
    // the ticket ratio further down.
    if (mode == 1 || mode == 3)
        rule("fraglimit", limit(static_cast<long>(server->getScoreLimit())));
    rule("password", server->getPassword().empty() ? "0" : "1");
    rule("dedicated", "linux");
    rule("number_of_rounds", number(s.m_numberOfRounds));
    rule("spawn_wave_time", seconds(whole(server->getTimeToNextWave())));
    rule("spawn_delay", seconds(mox2::clampedInt<long>(server->getSpawnDelay())));
    rule("soldier_friendly_fire", ratio(server->getSoldierFFRatio()));
    rule("vehicle_friendly_fire", ratio(server->getVehicleFFRatio()));
    rule("game_start_delay", seconds(whole(server->getRoundDelayBeforeStartingGame())));
    if (mode == 2 || mode == 4 || mode == 5 || mode == 6)
        rule("ticket_ratio", ratio(server->getTicketRatio()));
    rule("allow_nose_cam", server->getAllowNoseCam() ? "yes" : "no");
    rule("external_view", onOff(server->getExternalViews()));
    rule("us_team_ratio", number(s.m_alliedTeamRatio));
    rule("zuv_team_ratio", number(s.m_axisTeamRatio));
    rule("bandwidth_choke_limit", number(server->getBandwidthChokeLimit()));
    rule("free_camera", onOff(s.m_freeCamera));
    rule("auto_balance_teams", onOff(server->getAutoBalanceTeam()));
    rule("name_tag_distance", number(whole(game->getMaxNameTagDistance())));
    rule("name_tag_distance_scope", number(whole(game->getMaxNameTagDistanceScoop())));
    // Unlike ratio(), the two kickback rows convert without rounding first.
    rule("kickback", percent(mox2::clampedInt<long>(server->getKickBack() * 100.0f)));
    rule("kickback_on_splash", percent(mox2::clampedInt<long>(server->getKickBackOnSplash() * 100.0f)));
    rule("soldier_friendly_fire_on_splash", ratio(server->getSoldierFFRatioOnSplash()));
    rule("vehicle_friendly_fire_on_splash", ratio(server->getVehicleFFRatioOnSplash()));
    rule("reservedslots", number(s.m_numReservedSlots));
    rule("spectatorsallowed", server->getAllowSpectators() ? "1" : "0");
    rule("spectatorvoting", server->getAllowSpectatorVoting() ? "1" : "0");
    rule("spectatorswitchtime", seconds(mox2::clampedInt<long>(server->getAllowSpectatorSwitchTime())));
    mox2::io::System::getInfo();
    rule("cpu", number(static_cast<long>(mox2::io::System::m_CPU_MHZ)));
    // Only mode 4, "coop", reports a bot skill, and the setting is written as a percentage without
    // scaling.
    if (mode == 4)
        rule("bot_skill", percent(s.m_coopAiSkill));
    std::string mods;
    // The separator goes before every name but the first, giving "a, b". With no active mods the
    // row is written empty.
    for (const std::string& name : setup->getActiveMods())
        mods += (mods.empty() ? "" : ", ") + name;
    rule("all_active_mods", mods);
}

} // namespace vorn::qz
