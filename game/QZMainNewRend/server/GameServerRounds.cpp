// The round of the server game: the pre-game countdown, play with spawning,
// delayed blast damage, out-of-bounds damage, ticket bleed and the end
// conditions, the end game with the next round or, after the last, the
// settings saved, the reconnect password handed out and the process
// replaced; and the ticket rules and map restart they use.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <unordered_set>

#include "console/Console.h"
#include "core/diagnostics/Debug.h"
#include "core/math/MathUtils.h"
#include "core/system/SimulationRate.h"
#include "core/system/TrueRandom.h"
#include "engine/world/cameras/FreeCamera.h"
#include "engine/world/faces/IObjectManager.h"
#include "engine/world/faces/IObjectTemplate.h"
#include "engine/world/faces/IPlayerManager.h"
#include "engine/world/objects/ObjectServices.h"
#include "engine/world/physics/PhysicsIds.h"
#include "game/QZMainNewRend/server/EventLogger.h"
#include "game/QZMainNewRend/server/GameServer.h"
#include "game/objects/rounds/ObjectSpawner.h"
#include "game/objects/rounds/SupplyDepot.h"
#include "game/objects/templates/GameTemplateIds.h"
#include "game/objects/services/DriverServices.h"
#include "game/QZMainNewRend/server/GameDriver.h"
#include "game/QZMainNewRend/server/GameServerRounds.h"
#include "game/QZSpawnSystem/QZSpawnPointManager.h"
#include "game/modes/GameModeManager.h"
#include "game/objects/services/QZPlayer.h"
#include "game/ai/AIBase/interfaces/IAIMain.h"
#include "game/ai/AIBase/interfaces/IAISettings.h"
#include "game/ai/AIBase/interfaces/IBotManager.h"
#include "game/ai/AIBot/BotPlacement.h"
#include "net/events/AdmissionEvents.h"
#include "net/events/ScoreEvents.h"
#include "net/replication/NetworkManager.h"
#include "net/transport/INetServer.h"

namespace vorn::qz {

using mox2::Vec3;
using mox2::world::IObject;

namespace {

// The close reason that tells a client the server is restarting.
constexpr int kReasonMapEnd = 25;

// Fills the free player places with bots up to the AI's maximum, on an AI
// level with automatic bot spawning; nothing without a bot manager.
void fillBots(GameServer& server)
{
    ai::IBotManager* bots = ai::IBotManager::instance;
    ai::IAIMain* main = ai::IAIMain::instance;
    mox2::world::IPlayerManager* players = mox2::world::playerManager;
    if (!bots || !main || !players || !server.getIsAiLevel() || !server.getAutoSpawnBots())
        return;
    // Without AI settings the maximum is -1, which the cast below turns into the largest unsigned
    // value, so the bot cap never stops the loop and the player places alone bound it.
    const int maximum = ai::IAISettings::instance ? ai::IAISettings::instance->getMaxNBots() : -1;
    // The loop ends when the places are full, the bot cap is reached or a player cannot be made.
    // After a successful spawnBot it goes straight round again, so that call has to have raised
    // one of the two counts.
    while (players->getNumberOfPlayers() < server.getMaxNrOfPlayers()) {
        if (bots->getBotCount() >= static_cast<unsigned>(maximum))
            return;
        const int team = players->getTeamToAddPlayer(server.getTeamRatio(1), server.getTeamRatio(2));
        const std::string name = server.getRandomNameForTeam(team);
        // A level's placement makes the bot through its spawn script.
        if (ai::BotPlacementManager::m_instance && ai::BotPlacementManager::m_instance->spawnBot(team))
            continue;
        QZPlayer* player = server.getQZPlayerById(server.createUnspawnedAIPlayer(name, team, 0));
        // A place that cannot be filled stays free.
        if (!player)
            return;
        main->activateBot(player, team, name);
    }
}

// Counts playing frames between spawns for the life of the process.
int g_spawnCounter = 2;

// Modes in which running out of tickets ends the round and the remaining tickets decide it at the
// time limit. In other modes the team scores decide, and then only at the time limit.
bool ticketMode(int mode)
{
    return mode == 2 || mode == 4 || mode == 5 || mode == 6;
}

// Null without a score manager and for a team number other than 1 or 2, so callers test the
// pointer instead of checking the team first.
mox2::world::TeamScore* teamScore(int team)
{
    return mox2::world::scoreManager && (team == 1 || team == 2)
               ? mox2::world::scoreManager->getTeamScore(static_cast<std::uint32_t>(team))
               : nullptr;
}

// The 0 for a missing score looks the same as a team that has run out. Code that ends a round on
// it must check for a score manager as well, as gameStatusPlaying does.
int ticketsOf(int team)
{
    const mox2::world::TeamScore* score = teamScore(team);
    return score ? score->m_tickets : 0;
}

// Builds a new list on each call, so a caller may kill or change players while walking it without
// disturbing the manager's own list. Players that getQZPlayer does not recognise are left out; the
// pointers are borrowed.
std::vector<QZPlayer*> allPlayers()
{
    std::vector<QZPlayer*> players;
    if (mox2::world::playerManager)
        for (mox2::world::IPlayer* each : mox2::world::playerManager->getPlayers())
            if (QZPlayer* player = getQZPlayer(each))
                players.push_back(player);
    return players;
}

// The entries must be the ones inside the event, since filling them is what changes the event
// sent. Counts are cut into events of kEntries each: one count more than fits gives a full event
// and a second with m_lastIndex 0. An empty map sends nothing.
void sendStatsEvents(GameServer& server, StreamableEvent& event, StatsEntries& entries, int playerId,
                     const TemplateCountMap& counts)
{
    entries.m_playerId = static_cast<std::uint8_t>(playerId);
    std::size_t used = 0;
    for (const auto& [templateId, count] : counts) {
        entries.m_entries[used].templateId = static_cast<std::uint32_t>(templateId);
        entries.m_entries[used].count = count;
        if (++used == StatsEntries::kEntries) {
            entries.m_lastIndex = static_cast<std::uint8_t>(used - 1);
            server.sendGameEventToAll(event, true);
            used = 0;
        }
    }
    if (used > 0) {
        // Slots past this index may still hold counts from the full event before, so the index is
        // what marks the valid ones.
        entries.m_lastIndex = static_cast<std::uint8_t>(used - 1);
        server.sendGameEventToAll(event, true);
    }
}

// The driver's pre-spawn camera place of the team, turned about the
// frame's own axes: the first angle about its up axis, the second about
// its side axis, the third about its forward axis.
mox2::Mat4 beforeSpawnCameraFrame(int team)
{
    mox2::Mat4 frame;
    frame.setIdentity();
    IGameDriver* driver = gameDriver();
    if (!driver)
        return frame;
    frame.setPosition(driver->getBeforeSpawnCameraPosition(team));
    const Vec3 angles = driver->getBeforeSpawnCameraRotation(team);
    // Each turn takes its axis from the frame as the turn before left it, so changing the order of
    // the three changes the final view.
    mox2::rotateAboutLine(frame, frame.getRow(1), angles.x);
    mox2::rotateAboutLine(frame, frame.getRow(0), angles.y);
    mox2::rotateAboutLine(frame, frame.getRow(2), angles.z);
    return frame;
}

} // namespace

namespace rounds {

// The base is meant for 16 players and grows in proportion: a base of 100 at ratio 0.5 gives 75
// tickets for 24 players. Fractions are cut off.
int startTickets(int base, float ratio, int maxPlayers)
{
    const double value = std::trunc(static_cast<double>(static_cast<float>(base) * ratio *
                                                        static_cast<float>(maxPlayers) * 0.0625f));
    // Range checks come before the cast, because converting a float that does not fit an int is
    // undefined. NaN, infinity and negative products give 0.
    if (!std::isfinite(value) || value <= 0.0)
        return 0;
    return value >= INT32_MAX ? INT32_MAX : static_cast<int>(value);
}

// Scales a loss rate by the same 16-player rule as the tickets: 10 a minute becomes 20 a minute
// with 32 players, one ticket each 3 seconds.
float effectiveRate(float perMinute, int maxPlayers)
{
    return perMinute * static_cast<float>(maxPlayers) * 0.0625f;
}

// Converts time overrun into whole tickets and winds the countdown forward by as many periods. At
// 20 a minute the period is 3 seconds: a countdown of -7 gives 3 tickets and ends at 2. A
// countdown of exactly 0 owes nothing yet.
int ticketsDue(float& countdown, float perMinute)
{
    // Written as negated comparisons so that a NaN rate or countdown also returns here, before the
    // division.
    if (!(perMinute > 0.0f) || !std::isfinite(perMinute) || !(countdown < 0.0f))
        return 0;
    const float period = 60.0f / perMinute;
    const float due = std::trunc(-countdown / period) + 1.0f;
    countdown += period * due;
    return due >= static_cast<float>(INT32_MAX) ? INT32_MAX : static_cast<int>(due);
}

// Advances one team's countdown by a step and returns the tickets it loses. The caller keeps the
// countdown between steps; the input describes the team and how much area its enemy holds.
int bleed(float& countdown, const BleedInput& in)
{
    // A team with no spawn group, and with nobody alive or no way to get a group, bleeds at the
    // end rate. This is tested before the area, so it loses tickets even when the enemy holds
    // little.
    const bool exhausted = in.groups == 0 && (in.allDead || in.noSpawn);
    if (exhausted) {
        countdown -= in.dt;
    } else if (in.enemyArea <= 99) {
        // Below an enemy area of 100 the countdown is set back to a full period each step, so time
        // already run towards the next ticket is forgotten and nothing is lost.
        countdown = in.rate > 0.0f ? 60.0f / in.rate : 0.0f;
    } else if (in.allDead || in.noSpawn) {
        countdown -= in.dt;
    } else {
        // Area sets the pace: 100 runs the countdown in real time, 200 twice as fast, so a 3
        // second period then costs a ticket each 1.5 seconds.
        countdown -= static_cast<float>(in.enemyArea) * in.dt / 100.0f;
    }
    const int lost = ticketsDue(countdown, exhausted ? in.endRate : in.rate);
    // A rate that loses nothing leaves the countdown waiting at 0: a team
    // whose rate comes back loses one step's tickets, not the time it ran
    // without loss.
    if (countdown < 0.0f)
        countdown = 0.0f;
    return lost;
}

// Tickets as a part of the scaled start, so that teams with different starts can be compared: 150
// left of a base of 100 at ratio 1 with 32 players is 0.75. Carried tickets can bring it above 1,
// and a start of 0 gives 0.
float ticketShare(int tickets, int maxPlayers, int base, float ratio)
{
    const float start = static_cast<float>(maxPlayers) * 0.0625f * static_cast<float>(base) * ratio;
    if (!(start != 0.0f) || !std::isfinite(start))
        return 0.0f;
    return static_cast<float>(tickets) / start;
}

// A margin equal to a limit already counts as the higher type: with limits 0.2 and 0.5, a margin
// of 0.1 gives 1, 0.2 gives 2 and 0.5 gives 3.
int victoryType(float margin, float minorVictory, float majorVictory)
{
    if (margin < minorVictory)
        return 1;
    if (margin < majorVictory)
        return 2;
    return 3;
}

// Builds the command line for the next process, for example "+reconnectPassword 1234
// +reconnectSlots 12".
std::string restartArguments(const std::string& password, int slots)
{
    char slotText[32];
    std::snprintf(slotText, sizeof slotText, " +reconnectSlots %d", slots);
    return "+reconnectPassword " + password + slotText;
}

bool makeReconnectPassword(std::string& password, std::string& reservedVariant)
{
    // Four ASCII digits, and the variant too: the transport takes a reconnect
    // text of any other form as none (NetServer::isReconnectCodeForm).
    unsigned char bytes[4];
    // Nothing is written to either string when no random bytes can be had, so the caller has to
    // settle what the password is then.
    if (!TrueRandom::random(bytes, 4))
        return false;
    password.clear();
    for (unsigned char byte : bytes)
        password += static_cast<char>('0' + byte % 10);
    reservedVariant = password;
    // The variant differs in its first digit alone, which is one lower with 0 wrapping to 9: 5123
    // gives 4123 and 0123 gives 9123. The two texts can therefore never be equal.
    reservedVariant[0] = static_cast<char>('0' + (password[0] - '0' + 9) % 10);
    return true;
}

} // namespace rounds

// With onlyReady, connections for which databaseSent is false are passed over. Events that even a
// client still loading must get, such as a status change, are sent with it false.
void GameServer::sendGameEventToAll(const StreamableEvent& event, bool onlyReady)
{
    if (!m_netServer)
        return;
    for (const auto& [id, connection] : m_clientConnections)
        if (connection && (!onlyReady || rounds::databaseSent(connection)))
            rounds::queueEvent(connection, event);
}

void GameServer::setGameStatus(GameStatus status)
{
    // The round is logged once, on the change into status 2. The test needs the old status, so it
    // stands before the assignment; setting 2 again only sends the status once more.
    if (static_cast<int>(status) == 2 && static_cast<int>(m_gameStatus) != 2 && m_eventLogger) {
        m_eventLogger->logRoundStats(mox2::world::playerManager);
        m_eventLogger->endRound();
    }
    m_gameStatus = status;
    GameStatusEvent event;
    event.m_status = static_cast<std::uint8_t>(status);
    sendGameEventToAll(event, false);
}

// Starts the team's countdown afresh with a full period. The effective rate uses the player
// maximum of this moment and setMaxNrOfPlayers does not work it out again, so the maximum has to
// be set first.
void GameServer::setTicketLostPerMin(int team, float perMinute)
{
    if (team != 1 && team != 2)
        return;
    const int t = team - 1;
    m_ticketLostPerMin[t] = perMinute;
    m_ticketLostPerMinEffective[t] = rounds::effectiveRate(perMinute, m_maxNrOfPlayers);
    // No loss at a rate of 0 or less: the countdown waits at 0.
    m_ticketCountdown[t] = m_ticketLostPerMinEffective[t] > 0.0f ? 60.0f / m_ticketLostPerMinEffective[t] : 0.0f;
}

// One rate shared by both teams, used by bleed for a team that is exhausted. The running
// countdowns are left as they are.
void GameServer::setTicketLostAtEndPerMin(float perMinute)
{
    m_ticketLostAtEndPerMin = perMinute;
    m_ticketLostAtEndPerMinEffective = rounds::effectiveRate(perMinute, m_maxNrOfPlayers);
}

// Stores the unscaled base that roundStartTickets starts from. Tickets already in play are not
// touched; setCurrentNumberOfTickets changes those.
void GameServer::setNumberOfTickets(int team, int tickets)
{
    if (team == 1 || team == 2)
        m_numberOfTickets[team - 1] = tickets;
}

void GameServer::setCurrentNumberOfTickets(int team, int tickets)
{
    if (mox2::world::TeamScore* score = teamScore(team))
        score->setTickets(tickets);
}

// Derives a team's base from tickets per player: half the player maximum, times this team's ratio
// over the other's, times the tickets. With 32 players, ratios 2 to 1 and 5 tickets, team 1 gets
// 16 * 2 * 5 = 160.
void GameServer::setNumberOfTicketPerPlayer(int team, float tickets)
{
    if (team != 1 && team != 2)
        return;
    const float own = m_teamRatio[team - 1];
    const float other = m_teamRatio[team == 1 ? 1 : 0];
    // A team ratio of 0 on the other side gives the ratio 0.
    const float ratio = other != 0.0f ? own / other : 0.0f;
    // The halving is integer division, so an odd maximum loses its half: 33 players count as 16.
    const double value = std::trunc(static_cast<double>(static_cast<float>(m_maxNrOfPlayers / 2) * ratio * tickets));
    m_numberOfTickets[team - 1] =
        !std::isfinite(value) ? 0 : static_cast<int>(std::clamp(value, double(INT32_MIN), double(INT32_MAX)));
}

// The count is cut to the team percentage and held between 0 and 64: 40 at 0.5 gives 20. The
// transport is given the same number, so it admits no more connections than the game has places.
void GameServer::setMaxNrOfPlayers(int count)
{
    const float scaled = std::trunc(static_cast<float>(count) * m_teamPercentage);
    m_maxNrOfPlayers = std::isfinite(scaled) ? static_cast<int>(std::clamp(scaled, 0.0f, 64.0f)) : 0;
    if (m_netServer)
        m_netServer->setMaxNumberOfConnections(static_cast<unsigned>(m_maxNrOfPlayers));
}

// The third argument is ignored. The maximum is capped only to keep the cast to int in range, and
// the new rules go straight to the ready clients.
void GameServer::setGameInfo(unsigned int timeLimit, unsigned int scoreLimit, unsigned int, unsigned int maxPlayers)
{
    m_timeLimit = timeLimit;
    m_scoreLimit = scoreLimit;
    m_maxNrOfPlayers = static_cast<int>(std::min<unsigned int>(maxPlayers, INT32_MAX));
    sendGameRules();
}

// Sends the whole rule set in one event, so it is simply called again after a change. The world
// time goes out as whole seconds, with the fraction cut off.
void GameServer::sendGameRules()
{
    GameRulesEvent rules(m_externalViews, m_allowNoseCam, m_soldierFFRatio, m_ticketRatio, m_timeLimit,
                         static_cast<unsigned>(m_worldTime), m_crossHairCenterPoint, m_cpThreatIndicator,
                         m_allowSpectators, m_allowSpectatorChat, m_allowSpectatorVoting, m_allowSpectatorSwitchTime);
    sendGameEventToAll(rules, true);
}

// The team must be 1 or 2, as it indexes the base directly. Extra tickets are added after the
// scaling: a base of 100 at ratio 1 with 32 players and 30 carried gives 230, not a scaled 130.
int GameServer::roundStartTickets(int team)
{
    int tickets = rounds::startTickets(m_numberOfTickets[team - 1], m_ticketRatio, m_maxNrOfPlayers);
    // Evolution carries its tickets left from map to map; other modes may
    // carry the last round's tickets over.
    if (static_cast<int>(m_gamePlayMode) == 6) {
        if (gameModeManager)
            tickets += gameModeManager->getEvolution()->getTicketsLeft(team);
    } else if (driverSettings() && driverSettings()->m_ticketsCarryOver)
        if (const mox2::world::TeamScore* score = teamScore(team))
            tickets += score->m_carriedTickets;
    return tickets;
}

// One step of the round. The status is read once at the top, so a change made by the step's
// handler takes effect in the next step, and two handlers never run in the same one.
void GameServer::updateGameLogic(float dt)
{
    const int status = static_cast<int>(m_gameStatus);
    if (!m_minNrOfPlayersUsed && rounds::multiplayerRole() != 0) {
        // Only connected human players who are not spectating count towards the minimum.
        int count = 0;
        for (QZPlayer* player : allPlayers())
            if (!player->getIsAIPlayer() && player->isConnected() && !player->isSpectator())
                ++count;
        if (count >= m_minNrOfPlayers) {
            // Set before the restart and not cleared by it, so reaching the minimum restarts the
            // map once. In the pre-game nothing has been played yet and no restart is needed.
            m_minNrOfPlayersUsed = true;
            if (status != 3) {
                restartMap();
                // The restart has put the status back to pre-game, so the status read above no
                // longer holds and the step must not go on with it.
                return;
            }
        }
    }
    if (status == 3)
        gameStatusPreGame(dt);
    else if (status == 1)
        gameStatusPlaying(dt);
    else if (status == 2 || status == 5)
        gameStatusEndGame(dt);
    // Kicks queued by votes and administrators; a frozen game runs no
    // game logic, so they wait while it is paused.
    kickPlayers();
}

// Runs in the first pre-game step of a round, once resetTimers has armed it. The tickets set here
// are the ones the roundInit record reports when play begins.
void GameServer::gamaStatusFirstPreGame()
{
    if (m_eventLogger)
        m_eventLogger->beginRound();
    // Static, so the warning appears once in the process and not at the start of each round.
    static bool told = false;
    if (!mox2::world::scoreManager && !told) {
        told = true;
        mox2::Debug(mox2::DT_Warning, __FILE__, __LINE__, "game")
            << "No score manager: no tickets or scores are kept, rounds end at their time limit without a winner";
    }
    for (int team = 1; team <= 2; ++team) {
        const int tickets = roundStartTickets(team);
        if (mox2::world::TeamScore* score = teamScore(team)) {
            score->setTickets(tickets);
            if (static_cast<int>(m_gamePlayMode) == 6 && gameModeManager)
                score->m_roundsWon = gameModeManager->getEvolution()->getVictories(team);
        }
    }
}

// Without a scenario for the current level, or with one that has no maps, this is false and the
// round counts as usual.
bool GameServer::isEvolutionLevelMismatch()
{
    // The round counts for the Evolution only on the last map of its scenario.
    if (static_cast<int>(m_gamePlayMode) != 6 || !gameModeManager || !gameDriver())
        return false;
    const std::string level = gameDriver()->getCurrentLevel();
    const Evolution::Scenario* scenario = gameModeManager->getEvolution()->getActiveScenario(level);
    // For a scenario of maps A, B and C this is true on A and B and false on C.
    return scenario && !scenario->m_maps.empty() && !sameName(scenario->m_maps.back()->getName(), level);
}

// Counts down to play. Each player's spawn delay follows the countdown, so it reaches 0 in the
// step that starts play and players can spawn from the first playing steps on.
void GameServer::gameStatusPreGame(float dt)
{
    if (m_firstPreGame) {
        gamaStatusFirstPreGame();
        m_firstPreGame = false;
    }
    // The floor at 0 makes the exact comparison below reliable.
    m_startCountdown = std::max(0.0f, m_startCountdown - dt);
    if (m_startCountdown == 0.0f)
        setGameStatus(static_cast<GameStatus>(1));
    // Bots are added before the player list is taken, so new ones get the countdown as their spawn
    // delay as well.
    fillBots(*this);
    for (QZPlayer* player : allPlayers())
        player->setSpawnDelay(m_startCountdown);
}

// One step of play: clock, spawning, damage, then the decision. Damage and kills come before
// bleedTickets so that it sees who is still alive in this very step.
void GameServer::gameStatusPlaying(float dt)
{
    // Written in the first playing step, when the pre-game has already handed out the tickets.
    if (m_roundStartRecordPending) {
        if (m_eventLogger) {
            m_eventLogger->beginEvent("roundInit", nullptr);
            m_eventLogger->addEventParam("tickets_team1", ticketsOf(1));
            m_eventLogger->addEventParam("tickets_team2", ticketsOf(2));
            m_eventLogger->endEvent();
        }
        m_roundStartRecordPending = false;
    }

    // In single-player mode 3 the clock stands still until the local player first lives. Once he
    // has died it runs on while he waits to spawn again.
    bool clockRuns = true;
    if (static_cast<int>(m_singlePlayerMode) == 3) {
        QZPlayer* local =
            mox2::world::playerManager ? getQZPlayer(mox2::world::playerManager->getLocalHumanPlayer()) : nullptr;
        clockRuns = local && (local->isAlive() || local->getDeaths() != 0);
    }
    if (clockRuns) {
        // The time is worked out from a whole tick count instead of summing dt, so rounding errors
        // do not pile up over a long round.
        ++m_tickCount;
        m_worldTime = static_cast<float>(m_tickCount) / g_simulationFps;
        publishWorldClock();
    }

    fillBots(*this);
    const std::vector<QZPlayer*> players = allPlayers();
    // The floor gives an exact 0 once the delay has run out, which the wave code below compares
    // against.
    for (QZPlayer* player : players)
        if (!player->isAlive())
            player->setSpawnDelay(std::max(0.0f, player->getSpawnDelay() - dt));

    if (m_spawnPlayers) {
        // The counter goes 2, 1, 0, so spawning is tried in every third playing step.
        if (g_spawnCounter != 0) {
            --g_spawnCounter;
        } else {
            g_spawnCounter = 2;
            for (QZPlayer* player : players) {
                if (player->isAlive() || player->getSpawnGroup() == 0 || player->getSpawnDelay() > 0.0f)
                    continue;
                static_cast<IGame*>(this)->spawnPlayer(player);
                // At most one player comes to life in each attempt. Someone whose spawn did not
                // work is passed over, and the next waiting player gets the turn.
                if (player->isAlive())
                    break;
            }
        }
    }

    // Alternates between a pause of m_timeToNextWave and an open window of m_spawnWaveTime in
    // which ready players may spawn.
    if (m_spawnWaves) {
        m_waveCountdown -= dt;
        if (m_waveCountdown < 0.0f) {
            // The countdown is negative here, so adding it shortens the window. With 0.02 left and
            // a step of 0.05, the window of 10 becomes 9.97; the next steps each take off 0.05.
            m_spawnWaveWindow += m_waveCountdown;
            if (m_spawnWaveWindow >= 0.0f) {
                // Back to 0 so that the next step takes just its own time from the window, not
                // this overrun again.
                m_waveCountdown = 0.0f;
            } else {
                m_waveCountdown = m_timeToNextWave;
                m_spawnWaveWindow = m_spawnWaveTime;
                // The window has closed: dead players who were ready wait for the next wave. A
                // delay still running is left alone, since it may be the longer one.
                for (QZPlayer* player : players)
                    if (!player->isAlive() && player->getSpawnDelay() == 0.0f)
                        player->setSpawnDelay(m_timeToNextWave);
            }
        }
    }

    applyDelayedDamage();
    checkDestroyedArmour();
    checkOutOfBounds(dt);

    const int mode = static_cast<int>(m_gamePlayMode);
    // -1 means undecided, 0 a draw, 1 or 2 the winning team.
    int winner = -1;
    if (ticketMode(mode)) {
        bleedTickets(dt);
        const int t1 = ticketsOf(1), t2 = ticketsOf(2);
        // Without a score manager no tickets are kept: only the time limit ends the round.
        if (mox2::world::scoreManager && (t1 < 1 || t2 < 1)) {
            // Both teams can run out in the same step, because bleedTickets handles both before
            // this test; that is a draw.
            winner = t1 < 1 && t2 < 1 ? 0 : t1 < 1 ? 2 : 1;
            logEndGame("tickets", winner, nullptr);
        }
    }
    // A limit of 0 means no limit. When tickets and time run out in the same step, the time
    // limit's result replaces the one above.
    if (m_timeLimit != 0 && m_worldTime > static_cast<float>(m_timeLimit)) {
        if (!mox2::world::scoreManager) {
            winner = 0;
        } else if (ticketMode(mode)) {
            if (m_assaultTeam == 1 || m_assaultTeam == 2) {
                // Time works against the attacker: the team that is not assaulting wins, whatever
                // the tickets say.
                winner = m_assaultTeam == 1 ? 2 : 1;
            } else {
                // Shares are compared, not raw counts: 150 left of 200 (0.75) beats 160 left of
                // 400 (0.4).
                const float r1 = rounds::ticketShare(ticketsOf(1), m_maxNrOfPlayers, m_numberOfTickets[0], m_ticketRatio);
                const float r2 = rounds::ticketShare(ticketsOf(2), m_maxNrOfPlayers, m_numberOfTickets[1], m_ticketRatio);
                winner = r1 > r2 ? 1 : r2 > r1 ? 2 : 0;
            }
        } else {
            const mox2::world::TeamScore* s1 = teamScore(1);
            const mox2::world::TeamScore* s2 = teamScore(2);
            const int score1 = s1 ? s1->m_score : 0, score2 = s2 ? s2->m_score : 0;
            winner = score1 > score2 ? 1 : score2 > score1 ? 2 : 0;
        }
        logEndGame("timeLimit", winner, nullptr);
    }
    // A challenge decides its round by its rules.
    if (static_cast<int>(m_singlePlayerMode) == 3 && gameModeManager) {
        std::wstring text;
        // The verdict replaces the winner found above, and the mode is told whether the round
        // would otherwise have ended. A negative answer lets play go on.
        winner = gameModeManager->getChallengeMode()->checkWinner(text, winner != -1);
    }
    if (winner >= 0) {
        // The result is put in the score manager before the status change is logged and sent to
        // the clients.
        decideRoundResult(winner);
        setGameStatus(static_cast<GameStatus>(2));
    }
    // A round won away from the scenario's last map counts for nobody.
    if (isEvolutionLevelMismatch() && mox2::world::scoreManager)
        mox2::world::scoreManager->setVictoryType(6);
}

// The two sets take turns, one applied and emptied in each step. The parity flips first, so code
// that reads it while damage is being given finds the other set.
void GameServer::applyDelayedDamage()
{
    const int current = m_delayedDamageParity ? 1 : 0;
    m_delayedDamageParity = !m_delayedDamageParity;
    DelayedDamageSet& set = m_delayedDamage[current];
    // The lists in a set run in parallel: index i in each belongs to the same hit, so they must
    // have equal length.
    for (std::size_t i = 0; i < set.objectIds.size(); ++i) {
        IObject* object = nullptr;
        if (mox2::world::objectManager) {
            // Targets are kept by id because an object may be gone by the time its damage is due.
            // The grid is tried first, then the full register; if neither knows the id, the hit is
            // dropped.
            object = mox2::world::objectManager->getObjectFromGrid(set.objectIds[i]);
            if (!object) {
                const auto& all = mox2::world::objectManager->getAllRegisteredObjects();
                const auto found = all.find(set.objectIds[i]);
                object = found == all.end() ? nullptr : found->second;
            }
        }
        if (object)
            _giveDamage(object, set.damages[i], set.attackerIds[i], set.teams[i], set.weapons[i], set.positions[i], -1,
                        true, true, true);
    }
    set = DelayedDamageSet();
}

void GameServer::checkDestroyedArmour()
{
    auto destroyedFrom = [](IObject* start) {
        mox2::world::IArmor* armor = rounds::findArmor(start);
        return armor && armor->isDestroyed();
    };
    // Both the current and the default vehicle are looked at, as either one being destroyed kills
    // the player. The second is read after the first kill, so it reflects what that kill changed.
    for (QZPlayer* player : allPlayers()) {
        if (destroyedFrom(player->getVehicle()))
            killPlayer(player, false);
        if (destroyedFrom(player->getDefaultVehicle()))
            killPlayer(player, false);
    }
}

// Gives each player a grace time outside the bounds, then steady damage until he returns or dies.
// With 10 seconds allowed and a damage of 5, a step of 0.05 seconds costs 0.25.
void GameServer::checkOutOfBounds(float dt)
{
    const float allowed = static_cast<float>(m_timeAllowedOutSideWorld);
    for (QZPlayer* player : allPlayers()) {
        IObject* vehicle = player->getVehicle();
        if (!player->isAlive() || !vehicle)
            continue;
        const Vec3& position = vehicle->getAbsolutePosition();
        if (!isOutOfBounds(position)) {
            // Coming back in, however briefly, restores the full grace time.
            player->setTimeOutsideWorld(0.0f);
            continue;
        }
        const float outside = player->getTimeOutsideWorld() + dt;
        if (outside <= allowed) {
            player->setTimeOutsideWorld(outside);
            continue;
        }
        // A return vehicle of -1 sends the damage to the default vehicle; otherwise the vehicle
        // the player is in takes it.
        IObject* target = player->getReturnVehicle() == -1 ? player->getDefaultVehicle() : vehicle;
        giveDamage(target, dt * m_damageOutsideWorld, -1, -1, -1, Vec3(0.0f, 0.0f, 0.0f), -1, false, true);
        // Held at the limit, so the next step outside goes over it again and does damage at once.
        player->setTimeOutsideWorld(allowed);
    }
}

// Gathers for both teams what rounds::bleed needs, then takes the tickets lost from the scores.
void GameServer::bleedTickets(float dt)
{
    int area[2] = {0, 0};
    if (mox2::world::objectManager)
        for (IObject* point : mox2::world::objectManager->getControlPointVector())
            if (auto* rules = dynamic_cast<IControlPointRules*>(point)) {
                // A point counts with the area value of the team that holds it. Points held by
                // neither team add nothing.
                if (rules->getTeam() == 1)
                    area[0] += rules->getAreaValueTeam1();
                else if (rules->getTeam() == 2)
                    area[1] += rules->getAreaValueTeam2();
            }
    // Without the spawn system every team counts as holding a spawn group.
    int groups[2] = {1, 1};
    bool noSpawn[2] = {false, false};
    if (QZSpawnPointManager* spawns = getQZSpawnPointManager()) {
        const bool coop = static_cast<int>(m_gamePlayMode) == 4;
        for (int t = 0; t < 2; ++t) {
            // In mode 4 the groups from both forms of the query are added together, so a team
            // counts as without groups only when both lists are empty.
            groups[t] = static_cast<int>(spawns->getGroupsForTeam(t + 1, false).size());
            if (coop)
                groups[t] += static_cast<int>(spawns->getGroupsForTeam(t + 1, true).size());
            // Asked only for a team that holds no group now: it may still be able to get one, and
            // then it is not cut off from spawning.
            noSpawn[t] = groups[t] == 0 && !spawns->canTeamGetAnySpawnGroup(t + 1);
        }
    }
    bool allDead[2] = {true, true};
    if (groups[0] == 0 || groups[1] == 0)
        for (QZPlayer* player : allPlayers())
            if (player->isAlive() && (player->getTeam() == 1 || player->getTeam() == 2))
                allDead[player->getTeam() - 1] = false;
    for (int t : {1, 0}) {
        rounds::BleedInput in;
        in.dt = dt;
        // A team bleeds by the area its enemy holds, not by its own.
        in.enemyArea = area[1 - t];
        in.groups = groups[t];
        in.allDead = allDead[t];
        in.noSpawn = noSpawn[t];
        in.rate = m_ticketLostPerMinEffective[t];
        in.endRate = m_ticketLostAtEndPerMinEffective;
        const int lost = rounds::bleed(m_ticketCountdown[t], in);
        if (lost > 0)
            if (mox2::world::TeamScore* score = teamScore(t + 1))
                score->subTicket(lost);
    }
}

// Records winner and victory type. It runs before the end game clears the world, and single-player
// modes 2 and 3 leave early with their own handling.
void GameServer::decideRoundResult(int winner)
{
    auto* scores = mox2::world::scoreManager;
    if (!scores)
        return;
    const int mode = static_cast<int>(m_gamePlayMode);
    const bool mismatch = isEvolutionLevelMismatch();
    // Away from the scenario's last map the manager is told 0, so neither team is named the winner
    // there.
    scores->setWinner(static_cast<std::uint8_t>(mismatch ? 0 : winner), mode == 6);
    const int single = static_cast<int>(m_singlePlayerMode);
    if (single == 2 || single == 3) {
        QZPlayer* local =
            mox2::world::playerManager ? getQZPlayer(mox2::world::playerManager->getLocalHumanPlayer()) : nullptr;
        if (local && local->getTeam() == winner && gameModeManager)
            gameModeManager->unlockInsignia(winner);
        if (single == 3)
            scores->setVictoryType(5);
        return;
    }
    // Without tickets there is no margin to grade, so a won round is type 1 and a draw type 0.
    if (!ticketMode(mode)) {
        scores->setVictoryType(winner != 0 ? 1 : 0);
        return;
    }
    // On a mismatch the manager was given 0, so the real winner has to come from the argument to
    // grade the victory.
    const int decided = mismatch ? winner : scores->getWinner();
    if (decided != 1 && decided != 2) {
        scores->setVictoryType(0);
        return;
    }
    const float r1 = rounds::ticketShare(ticketsOf(1), m_maxNrOfPlayers, m_numberOfTickets[0], m_ticketRatio);
    const float r2 = rounds::ticketShare(ticketsOf(2), m_maxNrOfPlayers, m_numberOfTickets[1], m_ticketRatio);
    if (mode == 6 && gameModeManager) {
        Evolution* evolution = gameModeManager->getEvolution();
        const mox2::world::TeamScore* s1 = teamScore(1);
        const mox2::world::TeamScore* s2 = teamScore(2);
        // Stored for the next map, whose round start asks the Evolution for tickets left and
        // victories. It happens after setWinner so that the rounds won are read in their final
        // state.
        evolution->m_ticketsLeftTeam1 = ticketsOf(1);
        evolution->m_ticketsLeftTeam2 = ticketsOf(2);
        evolution->m_victoriesTeam1 = s1 ? s1->m_roundsWon : 0;
        evolution->m_victoriesTeam2 = s2 ? s2->m_roundsWon : 0;
    }
    const float own = decided == 1 ? r1 : r2, other = decided == 1 ? r2 : r1;
    // A winner can hold the smaller share, for example the defender when time runs out. The margin
    // is then 0 rather than negative.
    const float margin = own > other ? own - other : 0.0f;
    scores->setVictoryType(static_cast<std::uint8_t>(rounds::victoryType(margin, m_minorVictory, m_majorVictory)));
    // The campaign record is kept only by single-player games.
}

// The work done as a round ends. Player stats go out first, while they stand as the round left
// them, before clearWorld kills those still alive.
void GameServer::gameStatusFirstEndGame()
{
    sendPlayerStats();
    clearWorld();
    // After the last round, or on a requested restart, the process will be replaced, so clients
    // get their reconnect digits now, with the whole end delay left to receive them.
    if (m_nrOfRounds <= 1 || m_serverRestartRequested) {
        std::string password, variant;
        if (!rounds::makeReconnectPassword(password, variant))
            password.clear();
        setReconnectPassword(password);
        // Counts all current connections, ready or not, so the next process can hold a place for
        // each.
        m_numReconnectSlots = static_cast<int>(m_clientConnections.size());
        // A client that came in on a reserved place gets the variant; the
        // restarted transport takes both, and tells them apart.
        if (m_netServer && !password.empty()) {
            for (const auto& [id, connection] : m_clientConnections) {
                // Only ready clients whose place the transport can tell are sent digits here. The
                // copy takes exactly 4 bytes, which a password that is not empty has.
                bool reserved = false;
                if (!rounds::databaseSent(connection) || !m_netServer->getHoldsReservedPlace(id, reserved))
                    continue;
                GameStatusEvent event;
                event.m_status = GameStatusEvent::kRestarting;
                std::memcpy(event.m_reconnectPassword, (reserved ? variant : password).data(), 4);
                rounds::queueEvent(connection, event);
            }
        }
    }
    GameStatusEvent ended;
    ended.m_status = 2;
    sendGameEventToAll(ended, false);
    giveMedal();
    // Keeps this from running again in the following end-game steps; resetTimers arms it for the
    // next round.
    m_firstEndGame = false;
    if (mox2::world::playerManager)
        for (mox2::world::IPlayer* player : mox2::world::playerManager->getPlayers())
            if (!player->getIsAIPlayer())
                if (matchmaking::PlayerStats* stats = recordedPlayerStats(player->getId()))
                    stats->addPlayedRound();
}

// Runs in steps rather than blocking: the closing work of the round, the wait of
// m_restartCountdown, then either the next round or the saves, the closing of connections and the
// new process.
void GameServer::gameStatusEndGame(float dt)
{
    if (static_cast<int>(m_singlePlayerMode) == 3) {
        if (!(m_restartCountdown < 0.0f))
            m_restartCountdown -= dt;
        else
            gameStatusFirstEndGame();
    } else if (m_firstEndGame) {
        // Evolution statistics are taken before the world is cleared by the call below.
        if (static_cast<int>(m_gamePlayMode) == 6 && gameModeManager)
            gameModeManager->getEvolution()->updateEvolStats();
        gameStatusFirstEndGame();
    }
    // The next round and the process restart below are for multiplayer roles; with role 0 the end
    // game stops here.
    if (rounds::multiplayerRole() == 0)
        return;
    // Reached in the steps after the closes were started. Returning while some are open lets the
    // server go on delivering the last events.
    if (m_restartPending) {
        // The map end waits for its closes, all of them within one bound.
        if (!m_closingConnections.empty() && m_closeClock() < m_restartDeadline)
            return;
        // The loop relies on finishClose removing the entry it is given.
        while (!m_closingConnections.empty())
            finishClose(m_closingConnections.begin()->first);
        // A client that joined meanwhile is told the restart too.
        std::vector<int> late;
        // Ids are copied first, so a close that takes its connection out of the map cannot upset
        // the walk.
        for (const auto& [id, connection] : m_clientConnections)
            late.push_back(id);
        for (const int id : late)
            closeClientConnection(id, kReasonMapEnd, "", false);
        m_restartPending = false;
        restartProcess(m_restartArguments);
        return;
    }
    if (!(m_restartCountdown < 0.0f)) {
        m_restartCountdown -= dt;
        return;
    }
    const bool autoSwitch = driverSettings() && driverSettings()->m_autoSwitchTeams;
    // m_nrOfRounds counts the rounds left, this one included: from 3 it goes to 2 and 1, and at 1
    // the process is replaced. Mode 6 replaces it after each round.
    if (m_nrOfRounds > 1 && !m_serverRestartRequested && static_cast<int>(m_gamePlayMode) != 6) {
        mox2::world::TeamScore* s1 = teamScore(1);
        mox2::world::TeamScore* s2 = teamScore(2);
        if (s1 && s2) {
            // Carried tickets are stored before restartMap, which reads them for the new start.
            // With automatic switching they are crossed over, as the players change sides and take
            // their tickets along.
            const int t1 = s1->m_tickets, t2 = s2->m_tickets;
            s1->m_carriedTickets = autoSwitch ? t2 : t1;
            s2->m_carriedTickets = autoSwitch ? t1 : t2;
        }
        restartMap();
        if (autoSwitch) {
            autoSwitchTeams();
            // Rounds won follow the players to the other side. The score pointers taken above are
            // used again here, so they have to survive the reset inside restartMap.
            if (s1 && s2)
                std::swap(s1->m_roundsWon, s2->m_roundsWon);
        }
        m_nrOfRounds -= 1;
        return;
    }
    if (static_cast<int>(m_gamePlayMode) == 6 && gameModeManager && gameDriver()) {
        // Progress is written out now because nothing kept in memory reaches the next process; the
        // server settings below are saved for the same reason.
        gameModeManager->getEvolution()->updateMapAndNbrRoundsPlayed(gameDriver()->getCurrentLevel(),
                                                                     static_cast<int>(m_nrOfRounds));
        gameModeManager->saveData(GameModeManager::EvolutionSlot);
    }
    if (IGameDriver* driver = gameDriver())
        driver->saveServerSettings();
    const std::string password = getReconnectPassword();
    GameStatusEvent event;
    event.m_status = GameStatusEvent::kRestarting;
    // The password is empty when no random bytes could be had, so no more is copied than it holds.
    std::memcpy(event.m_reconnectPassword, password.data(), std::min<std::size_t>(password.size(), 4));
    sendGameEventToAll(event, false);
    // The program is on its way out: a client asking now waits for the next
    // one rather than being let in only to be dropped.
    if (m_netServer)
        m_netServer->closeAdmission();
    // Each ready client is to read the digits and the reason: its connection
    // closes once it has every event queued so far, or at the bound.
    std::vector<std::pair<int, bool>> closing;
    // The list is made first because closing may change the map of connections. Clients that are
    // not ready are closed without waiting for delivery.
    for (const auto& [id, connection] : m_clientConnections)
        closing.emplace_back(id, rounds::databaseSent(connection));
    for (const auto& [id, ready] : closing)
        closeClientConnection(id, kReasonMapEnd, "", ready);
    m_restartArguments = rounds::restartArguments(password, m_numReconnectSlots);
    m_restartDeadline = m_closeClock() + kCloseDeliveryBound;
    m_restartPending = true;
    // With no close left to wait for, the process is replaced in this step instead of the next.
    if (m_closingConnections.empty()) {
        m_restartPending = false;
        restartProcess(m_restartArguments);
    }
}

void GameServer::restartProcess(const std::string& arguments)
{
    if (IGameDriver* driver = gameDriver())
        driver->restartProcess(arguments);
}

// Goes through the normal end game: the flag makes it take the path of the last round even with
// rounds left, so stats, settings and reconnect digits are still handled.
void GameServer::restartServer()
{
    m_serverRestartRequested = true;
    if (static_cast<int>(m_gamePlayMode) == 6 && gameModeManager)
        gameModeManager->getEvolution()->prepareNextEvolution(static_cast<int>(m_nrOfRounds));
    setGameStatus(static_cast<GameStatus>(2));
}

// Starts a new round on the same map in the same process. Players are killed and the world is
// cleared first, then scores, tickets and timers are reset, and the clients are told last.
void GameServer::restartMap()
{
    clearWorld();
    auto* objects = mox2::world::objectManager;
    if (objects) {
        for (IObject* point : objects->getControlPointVector())
            if (auto* rules = dynamic_cast<IControlPointRules*>(point))
                rules->reset();
        for (const auto& [id, object] : objects->getSupplyDepotMap())
            if (auto* depot = dynamic_cast<mox2::world::SupplyDepot*>(object))
                depot->reset();
        // Projectiles are gathered first and destroyed after the walk, since destroying an object
        // may change the register being walked.
        std::vector<IObject*> projectiles;
        for (const auto& [id, object] : objects->getAllRegisteredObjects()) {
            auto* objectTemplate = object ? const_cast<mox2::world::IObjectTemplate*>(object->m_template) : nullptr;
            if (objectTemplate && objectTemplate->getClassID() == mox2::world::CID_ObjectSpawnerTemplate)
                if (auto* spawner = dynamic_cast<mox2::world::ObjectSpawner*>(object))
                    spawner->reset();
            if (objectTemplate && objectTemplate->queryImplementation(mox2::world::CID_ProjectileTemplate))
                projectiles.push_back(object);
        }
        for (IObject* projectile : projectiles)
            destroyObject(projectile);
    }
    // Comes before the tickets are set further down, so the reset cannot undo them. Player stats
    // are likewise reset after clearWorld, whose kills could still add to them.
    if (mox2::world::scoreManager)
        mox2::world::scoreManager->reset();
    for (QZPlayer* player : allPlayers())
        player->resetStats();
    if (static_cast<int>(m_gamePlayMode) == 6 && gameModeManager) {
        gameModeManager->setActiveGameMode(GameModeManager::EvolutionSlot);
        gameModeManager->getEvolution()->resetGameStats();
    }
    const int tickets[2] = {roundStartTickets(1), roundStartTickets(2)};
    setCurrentNumberOfTickets(1, tickets[0]);
    setCurrentNumberOfTickets(2, tickets[1]);
    if (m_eventLogger) {
        m_eventLogger->beginEvent("restartMap", nullptr);
        m_eventLogger->addEventParam("tickets_team1", tickets[0]);
        m_eventLogger->addEventParam("tickets_team2", tickets[1]);
        m_eventLogger->endEvent();
    }
    // Zeroes the clock and puts the status back to pre-game, which the clients are told at once.
    resetTimers();
    // Last round's spawn times would read as recent on the new clock.
    if (QZSpawnPointManager* spawns = getQZSpawnPointManager())
        spawns->forgetLastSpawns();
    if (ai::IAIMain::instance)
        ai::IAIMain::instance->resetLevel();
    if (objects)
        objects->destroyObjects();
    // Ids are wound back once the old objects are gone. The highest one goes to the clients in the
    // reset event; -1 stands for no network manager.
    const int highest = mox2::io::networkManager ? mox2::io::networkManager->regressNetworkableIds() : -1;
    // Ghosts are dropped for each connection before the reset event is queued, so what follows it
    // starts from nothing.
    for (const auto& [id, connection] : m_clientConnections) {
        rounds::resetGhosts(connection);
    }
    ResetMapEvent reset;
    reset.m_highestNetworkId = highest;
    sendGameEventToAll(reset, true);
}

// Kills the living, puts human players' cameras at the pre-spawn place, then removes vehicles,
// kits and flagged objects. The order matters: references held by players are dropped before the
// objects are destroyed.
void GameServer::clearWorld()
{
    const std::vector<QZPlayer*> players = allPlayers();
    for (QZPlayer* player : players) {
        if (!player->isAlive())
            continue;
        killPlayer(player, false);
        if (player->getIsAIPlayer() && player->getVehicle())
            player->getVehicle()->setAbsolutePosition(Vec3(0.0f, 0.0f, 0.0f));
    }
    for (QZPlayer* player : players) {
        if (player->getIsAIPlayer())
            continue;
        if (auto* camera = dynamic_cast<mox2::world::FreeCamera*>(player->getFreeCamera())) {
            camera->setDeathCamera(true, nullptr);
            const mox2::Mat4 place = beforeSpawnCameraFrame(player->getTeam());
            // A camera carried by another object takes the place relative to its parent; a free
            // one takes it in world space.
            if (camera->m_parent)
                camera->setRelativeTransformation(place);
            else
                camera->setAbsoluteTransformation(place);
        }
    }
    auto* objects = mox2::world::objectManager;
    if (!objects)
        return;
    // A player's free camera is made once, as he joins, and the kills above
    // left everyone seated in it: it stays, with whatever carries it, even
    // when its template is one removed at a restart.
    std::unordered_set<IObject*> kept;
    // The parents are kept as well, since destroying one would take the camera with it.
    for (QZPlayer* player : players)
        for (IObject* at = player->getFreeCamera(); at; at = at->m_parent)
            kept.insert(at);
    std::vector<IObject*> doomed;
    std::unordered_set<IObject*> doomedSet;
    const auto doom = [&](IObject* object) {
        // The set lets an object in only once. One found both in the map of vehicles and in the
        // register would otherwise be destroyed twice.
        if (!kept.count(object) && doomedSet.insert(object).second)
            doomed.push_back(object);
    };
    // Only objects without a parent are taken here; attached ones belong to the object that
    // carries them.
    for (const auto& [id, object] : objects->getPcoMap())
        if (object && !object->m_parent && !dynamic_cast<mox2::world::FreeCamera*>(object))
            doom(object);
    for (const auto& [id, object] : objects->getAllRegisteredObjects()) {
        const mox2::world::IObjectTemplate* objectTemplate = object ? object->m_template : nullptr;
        if (objectTemplate && (objectTemplate->getClassID() == CID_KitTemplate || (objectTemplate->getFlags() & 0x200)))
            doom(object);
    }
    // A player lets go of what goes, children included, before it goes:
    // above all the soldier he last played, which the kill leaves him.
    // Only compared, never read: it may be gone already.
    std::unordered_set<IObject*> gone;
    // Collects the removed objects and everything attached below them, using a stack of its own
    // instead of recursion.
    std::vector<IObject*> walk(doomed.begin(), doomed.end());
    while (!walk.empty()) {
        IObject* object = walk.back();
        walk.pop_back();
        if (gone.insert(object).second)
            for (IObject* child = object->getChild(); child; child = child->m_nextSibling)
                walk.push_back(child);
    }
    // The three references are tested separately because they can point to different objects.
    for (QZPlayer* player : players) {
        if (gone.count(player->getSoldierVehicle()))
            player->setSoldierVehicle(nullptr);
        if (gone.count(player->getVehicle()))
            player->setVehicle(nullptr, -1);
        if (gone.count(player->getDefaultVehicle()))
            player->setDefaultVehicle(nullptr);
    }
    for (IObject* object : doomed)
        destroyObject(object);
}

// Prepares a new pre-game. The clock is zeroed and published before the status and rules are sent,
// so the rules event carries time 0.
void GameServer::resetTimers()
{
    m_tickCount = 0;
    m_worldTime = 0.0f;
    publishWorldClock();
    setGameStatus(static_cast<GameStatus>(3));
    sendGameRules();
    // Arms the steps that run once in a round: the first end-game step, the first pre-game step
    // and the roundInit record.
    m_firstEndGame = true;
    m_firstPreGame = true;
    m_roundStartRecordPending = true;
    m_startCountdown = m_roundStartDelay;
    m_waveCountdown = 0.0f;
    m_spawnWaveWindow = m_spawnWaveTime;
    m_serverRestartRequested = false;
    m_restartCountdown = m_restartDelay;
    m_campaignScores = m_previousCampaignScores;
}

// Gives a medal to the first three by score. Nothing is given in multiplayer before the minimum
// number of players was reached.
void GameServer::giveMedal()
{
    if (rounds::multiplayerRole() != 0 && !m_minNrOfPlayersUsed)
        return;
    if (!mox2::world::playerManager)
        return;
    int place = 0;
    for (mox2::world::IPlayer* each : mox2::world::playerManager->getPlayersSortedByScore()) {
        if (place == 3)
            break;
        if (QZPlayer* player = getQZPlayer(each))
            player->setMedals(place, player->getMedals(place) + 1);
        // The place moves on even for a player getQZPlayer does not recognise, so nobody below
        // moves up into that place.
        ++place;
    }
}

// Sends each player's vehicles destroyed, shots fired and hits per template. A player with none of
// a kind causes no event of that kind.
void GameServer::sendPlayerStats()
{
    for (QZPlayer* player : allPlayers()) {
        StatsKillsEvent kills;
        sendStatsEvents(*this, kills, kills.m_stats, player->getId(), player->getVehiclesDestroyed());
        StatsShotsEvent shots;
        sendStatsEvents(*this, shots, shots.m_stats, player->getId(), player->getBulletsFired());
        StatsHitsEvent hits;
        sendStatsEvents(*this, hits, hits.m_stats, player->getId(), player->getBulletsGivingDamage());
    }
}

// One line for each player, such as "Id:3 - Name is local  on team 1."; the double space comes
// from joining the parts. Address and hash appear only for remote players, the hash only for
// internet games.
std::string GameServer::listPlayersText() const
{
    std::string text;
    const bool internet = driverSettings() && driverSettings()->m_internet;
    for (QZPlayer* player : allPlayers()) {
        text += "Id:" + std::to_string(player->getId()) + " - " + player->getName();
        if (player->getIsRemote()) {
            text += " is remote ";
            std::string address;
            if (m_netServer && m_netServer->getConnectionIp(player->getId(), address)) {
                text += "ip: " + address;
                // Empty for a connection without an identity string.
                if (internet)
                    text += " hash:" + getClientIdentity(player->getId());
            }
        } else {
            text += " is local ";
        }
        if (player->getIsAIPlayer())
            text += " is an AI bot ";
        text += " on team " + std::to_string(player->getTeam()) + ".\n";
    }
    return text;
}

} // namespace vorn::qz
