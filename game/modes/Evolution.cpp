/*
 * Carries scores and map progress across the maps of a campaign. updateEvolStats() copies the live
 * players into records keyed by an id, and updateGameStats() writes the records back to the
 * players. updateMapAndNbrRoundsPlayed() chooses the next map from the active scenario and
 * prepares a new evolution once enough rounds are done.
 */
#include "game/modes/Evolution.h"

#include "engine/world/faces/IPlayerManager.h"
#include "game/objects/services/IGame.h"
#include "game/objects/services/QZPlayer.h"

namespace vorn::qz {

namespace {

IGameServer* currentGameServer()
{
    if (!game)
        return nullptr;
    return static_cast<IGameServer*>(game->queryInterface(IID_IGameServer));
}

} // namespace

const std::string& Evolution::Scenario::getName() const
{
    return m_maps.empty() || !m_maps.front() ? m_ownName : m_maps.front()->getName();
}

Evolution::Evolution() : GameMode("Evolution.wst", "DefaultEvolution.wst") {}

void Evolution::clearStats()
{
    // Victories and the round count are left alone here; prepareNextEvolution() resets those.
    m_ticketsLeftTeam1 = 0;
    m_ticketsLeftTeam2 = 0;
    m_playerStats.clear();
}

void Evolution::resetGameStats()
{
    // Loading comes first, because the players are then restored from the records it brings in.
    loadData();
    updateGameStats();
}

bool Evolution::getEvolPlayerId(mox2::world::IPlayer* player, std::string& id)
{
    id.clear();
    if (!player)
        return false;
    // Tested before the connection identity, so the local human has the same key with or without
    // one.
    if (mox2::world::playerManager && mox2::world::playerManager->getLocalHumanPlayer() == player) {
        id = "local";
        return true;
    }
    const QZPlayer* record = getQZPlayer(player);
    if (!record || record->getIdentity().empty())
        return false;
    id = record->getIdentity();
    return true;
}

Evolution::PlayerInfo* Evolution::findRecord(const std::string& id) const
{
    for (const auto& info : m_playerStats) {
        if (info->m_id == id)
            return info.get();
    }
    return nullptr;
}

// Returns true once a record is found, even when there is no QZPlayer to write to. A player
// without a record keeps the current scores and team.
bool Evolution::setPlayerStats(mox2::world::IPlayer* player)
{
    std::string id;
    if (!getEvolPlayerId(player, id))
        return false;
    const PlayerInfo* info = findRecord(id);
    if (!info)
        return false;
    if (QZPlayer* record = getQZPlayer(player)) {
        mox2::world::ScoreCounters& counters = record->getRoundScores();
        counters.m_score = info->m_score;
        counters.m_kills = info->m_kills;
        counters.m_deaths = info->m_deaths;
        record->setPlayingTime(info->m_time);
        // The team comes from a file: only a real team is restored.
        const int team = info->m_team == 1 || info->m_team == 2 ? info->m_team : 0;
        record->setTeam(team);
        // The server is told as well, so that it and the player record hold the same team.
        if (IGameServer* server = currentGameServer())
            server->setTeam(record->getId(), team);
    }
    return true;
}

// Adds a record the first time an id is seen and overwrites it afterwards. Records of players who
// left stay, so someone returning with the same id can get the old values back until
// removePlayer() or clearStats() drops them.
void Evolution::updatePlayerStats(mox2::world::IPlayer* player)
{
    std::string id;
    if (!getEvolPlayerId(player, id))
        return;
    PlayerInfo* info = findRecord(id);
    if (!info) {
        m_playerStats.push_back(std::make_unique<PlayerInfo>());
        info = m_playerStats.back().get();
        info->m_id = id;
    }
    if (const QZPlayer* record = getQZPlayer(player)) {
        info->m_time = record->getPlayingTime();
        info->m_score = record->getScore();
        info->m_kills = record->getKills();
        info->m_deaths = record->getDeaths();
        info->m_team = record->getTeam();
    }
}

bool Evolution::removePlayer(mox2::world::IPlayer* player)
{
    std::string id;
    if (!getEvolPlayerId(player, id))
        return false;
    for (auto it = m_playerStats.begin(); it != m_playerStats.end(); ++it) {
        if ((*it)->m_id == id) {
            // Erasing invalidates the iterator, so the loop must be left at once.
            m_playerStats.erase(it);
            return true;
        }
    }
    return false;
}

void Evolution::updateGameStats()
{
    if (!mox2::world::playerManager)
        return;
    for (mox2::world::IPlayer* player : mox2::world::playerManager->getPlayers())
        setPlayerStats(player);
}

void Evolution::updateEvolStats()
{
    if (!mox2::world::playerManager)
        return;
    for (mox2::world::IPlayer* player : mox2::world::playerManager->getPlayers())
        updatePlayerStats(player);
}

Evolution::Scenario* Evolution::getActiveScenario(const std::string& levelName)
{
    for (const auto& scenario : m_scenarios) {
        if (findObject(levelName, scenario->m_maps))
            m_activeScenario = scenario;
    }
    return activeScenario();
}

void Evolution::updateMapAndNbrRoundsPlayed(const std::string& levelName, int rounds)
{
    // Without a scenario that has maps nothing advances.
    const Scenario* scenario = getActiveScenario(levelName);
    if (!scenario || scenario->m_maps.empty())
        return;
    // With maps A, B, C and rounds = 2, A leads to B and B to C. C raises the count to 1, clears
    // the stats and leads back to A. The second C raises it to 2, so prepareNextEvolution(0) below
    // starts again from 0.
    if (m_nbrRoundsPlayed < rounds || m_nbrRoundsPlayed == 0) {
        if (sameName(levelName, scenario->m_maps.back()->getName())) {
            ++m_nbrRoundsPlayed;
            m_nextMap = scenario->m_maps.front()->getName();
            clearStats();
        } else if (const GMEnableObject* next = findNextObject(levelName, scenario->m_maps)) {
            m_nextMap = next->getName();
        }
    }
    if (m_nbrRoundsPlayed >= rounds)
        prepareNextEvolution(0);
}

void Evolution::prepareNextEvolution(int roundsPlayed)
{
    clearStats();
    m_nbrRoundsPlayed = roundsPlayed;
    // Reading m_forced does not clear it, so later calls use the forced map again while it stays
    // set.
    m_nextMap = m_forced ? m_forcedMap : "next";
    m_victoriesTeam1 = 0;
    m_victoriesTeam2 = 0;
}

void Evolution::setForcedMapChange(const std::string& levelName)
{
    m_forcedMap = levelName;
    m_forced = true;
}

int Evolution::getTicketsLeft(int team) const
{
    // Another team number yields 0, the same as a team with no tickets left.
    return team == 1 ? m_ticketsLeftTeam1 : team == 2 ? m_ticketsLeftTeam2 : 0;
}

int Evolution::getVictories(int team) const
{
    return team == 1 ? m_victoriesTeam1 : team == 2 ? m_victoriesTeam2 : 0;
}

void Evolution::clearScenarios()
{
    // Reset before the list is emptied, so activeScenario() yields none from here on.
    m_activeScenario.reset();
    m_scenarios.clear();
}

} // namespace vorn::qz
