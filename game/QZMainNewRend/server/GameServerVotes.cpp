// Votes, kicks and bans of the server game: the vote records, casting and
// deciding votes, the kick queue emptied at the end of the game logic, the
// ban lists kept by the transport and stored in the ban list script, map
// changes, passwords and the tagged player.

#include <algorithm>
#include <bit>
#include <cmath>

#include "console/Console.h"
#include "core/math/FloatToInt.h"
#include "core/system/PreciseClock.h"
#include "core/strings/StringUtils.h"
#include "engine/world/faces/IPlayerManager.h"
#include "game/QZMainNewRend/server/GameServer.h"
#include "game/QZMainNewRend/server/GameDriver.h"
#include "game/modes/GameModeManager.h"
#include "game/objects/services/QZPlayer.h"
#include "net/connection/ClientConnection.h"
#include "net/events/ScoreEvents.h"
#include "net/transport/INetServer.h"

namespace vorn::qz {

namespace {

Vote::Clock g_voteClock = nullptr;

constexpr float kSecondsBetweenIssuedVotes = 180.0f;
constexpr int kKickReason = 21;
constexpr int kKeyBannedKickReason = 22;

const char* voteName(int type)
{
    switch (type) {
    case Vote::VTMap:
        return "Map Vote";
    case Vote::VTKick:
        return "Kick Vote";
    case Vote::VTTeamKick:
        return "Kick Vote (Team)";
    default:
        return nullptr;
    }
}

int mapListLength()
{
    IGameDriver* driver = gameDriver();
    return driver ? static_cast<int>(driver->getMapList().size()) : 0;
}

void tellEvolutionOfMapChange(GamePlayMode mode, const std::string& map)
{
    if (mode == GPM_EVOL && gameModeManager)
        gameModeManager->getEvolution()->setForcedMapChange(map);
}

} // namespace

// ---- The vote record

void Vote::setClock(Clock clock)
{
    g_voteClock = clock;
}

double Vote::now()
{
    return g_voteClock ? g_voteClock() : mox2::getPreciseTime();
}

void Vote::issueVote(float duration, int subject, int lowest, int highest, int needed)
{
    m_lowest = lowest;
    m_highest = highest;
    m_subject = subject;
    m_needed = needed;
    m_ballots.clear();
    m_counts.clear();
    m_countsValid = false;
    m_active = true;
    m_endTime = static_cast<float>(now()) + duration;
}

bool Vote::layVote(int playerId, int subject, int option)
{
    (void)subject;
    if (!m_active || option < m_lowest || option > m_highest)
        return false;
    m_ballots.emplace(playerId, option);
    m_countsValid = false;
    return true;
}

int Vote::getPlayerVote(int playerId) const
{
    if (!m_active)
        return -1;
    auto found = m_ballots.find(playerId);
    return found == m_ballots.end() ? -1 : found->second;
}

void Vote::cancelVote()
{
    m_endTime = 0.0f;
    m_active = false;
    m_counts.clear();
    m_countsValid = false;
}

bool Vote::voteInProgress() const
{
    return static_cast<float>(now()) < m_endTime;
}

void Vote::sumVotes()
{
    m_counts.assign(static_cast<std::size_t>(std::max(0, m_highest - m_lowest + 1)), 0);
    for (const auto& [player, option] : m_ballots) {
        if (option >= 0 && option < static_cast<int>(m_counts.size()))
            ++m_counts[static_cast<std::size_t>(option)];
    }
    m_countsValid = true;
}

const std::vector<int>& Vote::getVoteCount()
{
    if (!m_countsValid)
        sumVotes();
    return m_counts;
}

int Vote::countOf(int option)
{
    const std::vector<int>& counts = getVoteCount();
    return option >= 0 && option < static_cast<int>(counts.size()) ? counts[static_cast<std::size_t>(option)] : 0;
}

bool Vote::getResult(int& option, int& count)
{
    if (voteInProgress())
        return false;
    m_active = false;
    sumVotes();
    int best = -1;
    int bestCount = 0;
    bool tied = false;
    for (std::size_t i = 0; i < m_counts.size(); ++i) {
        if (m_counts[i] > bestCount) {
            best = static_cast<int>(i);
            bestCount = m_counts[i];
            tied = false;
        } else if (m_counts[i] == bestCount && bestCount > 0) {
            tied = true;
        }
    }
    if (best < 0 || tied)
        return false;
    option = best;
    count = bestCount;
    return true;
}

// ---- Votes of the game server

void GameServer::setVoteKickTeamPlayerMajority(float share)
{
    for (Vote& vote : m_teamKickVotes)
        vote.setMajority(share);
}

void GameServer::setEnableKickTeamPlayerVote(bool on)
{
    for (Vote& vote : m_teamKickVotes)
        vote.m_enabled = on;
}

Vote* GameServer::getVoteObjectFromType(int type, int team)
{
    switch (type) {
    case Vote::VTMap:
        return &m_mapVote;
    case Vote::VTKick:
        return &m_kickVote;
    case Vote::VTTeamKick:
        return team >= 1 && team <= 3 ? &m_teamKickVotes[team - 1] : nullptr;
    default:
        return nullptr;
    }
}

int GameServer::calcVotesNeeded(int type, const Vote& vote)
{
    mox2::world::IPlayerManager* players = mox2::world::playerManager;
    int voters = 0;
    if (players) {
        const bool spectatorsVote =
            driverSettings() ? driverSettings()->m_allowSpectatorVoting : m_allowSpectatorVoting;
        if (type == Vote::VTTeamKick)
            voters = players->getNrOfConnectedHumanPlayerInTeam(vote.m_team);
        else
            voters = spectatorsVote ? players->getNumberOfConnectedHumanPlayers() : players->getNumberOfHumanPlayers();
    }
    // The float majority widened as it is: 0.6f gives 5 voters 4 needed.
    const int needed = mox2::clampedInt<int>(std::ceil(static_cast<double>(vote.getMajority()) * voters));
    // A vote nobody can cast never passes by itself.
    return std::max(1, needed);
}

void GameServer::sendVoteEvent(const VoteEvent& event)
{
    for (auto& [id, connection] : m_clientConnections) {
        if (connection->m_databaseSent)
            connection->gameEvents().addEvent(event);
    }
}

bool GameServer::castVote(int type, int playerId, int subject, int option, int team)
{
    QZPlayer* voter = getQZPlayer(getPlayer(playerId));
    if (!voter)
        return false;
    if (team == 0)
        team = voter->getTeam();
    if (type == Vote::VTTeamKick && (team < 1 || team > 3))
        return false;
    Vote* vote = getVoteObjectFromType(type, team);
    const char* name = voteName(type);
    if (!vote || !name)
        return false;

    if (!vote->m_enabled) {
        sayClient(playerId, mox2::formatString("Vote Failed: %s is disabled on server.", name));
        return false;
    }
    const bool inProgress = vote->voteInProgress();
    if (inProgress && vote->m_subject != subject) {
        sayClient(playerId, mox2::formatString("Vote Failed: %s already in progress.", name));
        return false;
    }
    QZPlayer* target = nullptr;
    if (type == Vote::VTMap) {
        if (subject < 0 || subject >= mapListLength()) {
            sayClient(playerId, "Vote Failed: Map id outside Map Cycle");
            return false;
        }
    } else {
        target = getQZPlayer(getPlayer(subject));
        if (!target) {
            sayClient(playerId, "Vote Failed: Target player not found.");
            return false;
        }
    }
    if (type == Vote::VTTeamKick) {
        const int voterTeam = voter->getTeam();
        const bool sameTeam = inProgress ? voterTeam == target->getTeam() || voterTeam == vote->m_team
                                         : target->getTeam() == voterTeam;
        if (!sameTeam) {
            sayClient(playerId, mox2::formatString("%s Failed: Target player not on the same team.", name));
            return false;
        }
    }

    const float now = static_cast<float>(Vote::now());
    const float votingTime = getVotingTime();
    bool started = false;
    if (!inProgress) {
        // A player who never issued one has the time 0.
        const float last = voter->getLastVoteTime(type);
        if (last != 0.0f && now - last < kSecondsBetweenIssuedVotes) {
            sayClient(playerId, mox2::formatString("Vote Failed: Minimum %d seconds between issuing votes.",
                                                   static_cast<int>(kSecondsBetweenIssuedVotes)));
            return false;
        }
        if (target) {
            vote->m_team = target->getTeam();
        } else {
            for (int map = 0; map < kVoteSlots; ++map)
                setMapVotes(map, 0);
        }
        vote->m_voteType = static_cast<Vote::VoteType>(type);
        vote->issueVote(votingTime, subject, 0, 1, calcVotesNeeded(type, *vote));
        voter->setLastVoteTime(type, now);
        started = true;
    }

    const bool accepted = vote->layVote(playerId, subject, option);
    // Every ballot raises the map's counter, a repeated one too; a map past
    // the counters counts nowhere.
    if (type == Vote::VTMap && subject < kVoteSlots)
        setMapVotes(subject, static_cast<std::uint8_t>(m_mapVotes[static_cast<std::size_t>(subject)] + 1));
    if (accepted) {
        VoteEvent event;
        event.m_subject = static_cast<std::uint8_t>(subject);
        event.m_firstCounter = static_cast<std::uint8_t>(vote->countOf(0));
        event.m_secondCounter = static_cast<std::uint8_t>(vote->countOf(1));
        event.m_votesNeeded = static_cast<std::uint8_t>(vote->m_needed);
        event.m_voterId = static_cast<std::uint8_t>(playerId);
        event.m_voteType = static_cast<std::uint8_t>(type);
        event.m_state = started ? 0 : 3;
        event.m_votingTime = started ? std::bit_cast<std::uint32_t>(votingTime) : 0;
        sendVoteEvent(event);
    }
    return accepted;
}

void GameServer::updateVoteSystemVote(Vote& vote)
{
    if (!vote.m_active)
        return;
    if (vote.m_voteType != Vote::VTMap && !getPlayer(vote.m_subject)) {
        serverMessage("Vote failed: Target not found");
        // Said once: the vote ends with its subject.
        vote.cancelVote();
        return;
    }
    const bool inProgress = vote.voteInProgress();
    const int yes = vote.countOf(0);
    if (inProgress && yes < vote.m_needed)
        return;

    vote.m_active = false;
    vote.m_endTime = 0.0f;
    const bool passed = yes >= vote.m_needed;
    VoteEvent event;
    event.m_subject = static_cast<std::uint8_t>(vote.m_subject);
    event.m_firstCounter = static_cast<std::uint8_t>(yes);
    event.m_secondCounter = static_cast<std::uint8_t>(vote.countOf(1));
    event.m_voteType = static_cast<std::uint8_t>(vote.m_voteType);
    event.m_state = passed ? 2 : 1;
    event.m_votesNeeded = static_cast<std::uint8_t>(passed ? 0 : vote.m_needed - yes);
    sendVoteEvent(event);
    if (!passed)
        return;
    if (vote.m_voteType == Vote::VTMap)
        changeMap(vote.m_subject);
    else
        banPlayer(vote.m_subject, std::string("Round"));
}

void GameServer::updateVoteSystem(float frameTime)
{
    (void)frameTime;
    updateVoteSystemVote(m_mapVote);
    updateVoteSystemVote(m_kickVote);
    for (Vote& vote : m_teamKickVotes)
        updateVoteSystemVote(vote);
}

void GameServer::handleVoteEvent(int connectionId, const VoteEvent& event)
{
    QZPlayer* player = connectionPlayer(connectionId);
    if (!player || (player->isSpectator() && !getAllowSpectatorVoting()))
        return;
    if (event.m_voteType <= Vote::VTTeamKick)
        castVote(event.m_voteType, connectionId, event.m_subject, 0, 0);
}

void GameServer::cancelVotesAbout(int playerId)
{
    if (m_kickVote.m_subject == playerId && m_kickVote.m_active)
        m_kickVote.cancelVote();
    for (Vote& vote : m_teamKickVotes) {
        if (vote.m_subject == playerId && vote.m_active)
            vote.cancelVote();
    }
}

namespace {

mox2::world::IPlayer* localHumanPlayer()
{
    return mox2::world::playerManager ? mox2::world::playerManager->getLocalHumanPlayer() : nullptr;
}

int playerIdFromName(const std::string& name)
{
    mox2::world::IPlayer* player =
        mox2::world::playerManager ? mox2::world::playerManager->getPlayerFromName(name) : nullptr;
    return player ? player->getId() : -1;
}

} // namespace

bool GameServer::voteMap(int playerId, int mapIndex)
{
    (void)playerId;
    mox2::world::IPlayer* local = localHumanPlayer();
    return local && castVote(Vote::VTMap, local->getId(), mapIndex, 0, 0);
}

bool GameServer::voteKickPlayer(int playerId)
{
    mox2::world::IPlayer* local = localHumanPlayer();
    return local && castVote(Vote::VTKick, local->getId(), playerId, 0, 0);
}

void GameServer::voteKickPlayer(const std::string& name)
{
    const int id = playerIdFromName(name);
    if (id != -1)
        voteKickPlayer(id);
}

bool GameServer::voteKickTeamPlayer(int playerId)
{
    QZPlayer* local = getQZPlayer(localHumanPlayer());
    return local && castVote(Vote::VTTeamKick, local->getId(), playerId, 0, local->getTeam());
}

void GameServer::voteKickTeamPlayer(const std::string& name)
{
    const int id = playerIdFromName(name);
    if (id != -1)
        voteKickTeamPlayer(id);
}

// ---- Kicks

void GameServer::kickPlayer(int playerId, bool ban)
{
    (void)ban;
    if (!connectionPlayer(playerId))
        return;
    // Kicked twice in a frame, closed once.
    if (std::find(m_kickQueue.begin(), m_kickQueue.end(), playerId) == m_kickQueue.end())
        m_kickQueue.push_front(playerId);
}

void GameServer::kickPlayer(int playerId, const char* reason)
{
    if (QZPlayer* player = connectionPlayer(playerId))
        player->setKickReason(reason ? reason : "");
    kickPlayer(playerId, false);
}

void GameServer::kickPlayerByName(const std::string& name)
{
    const int id = playerIdFromName(name);
    if (id != -1)
        kickPlayer(id, false);
}

void GameServer::kickPlayers()
{
    std::list<int> queue;
    queue.swap(m_kickQueue);
    for (int id : queue) {
        if (!m_clientConnections.count(static_cast<std::uint8_t>(id)))
            continue;
        const std::string identity = getClientIdentity(id);
        const int reason = !identity.empty() && isKeyBanned(identity) ? kKeyBannedKickReason : kKickReason;
        std::string closeText;
        if (QZPlayer* player = connectionPlayer(id)) {
            say(-1, mox2::formatString("Player %s was kicked from the server.\n", player->getName().c_str()), false,
                true);
            if (player->isAlive())
                static_cast<IGameServer*>(this)->killPlayer(player, false);
            exitVehicle(player, false);
            if (mox2::world::IObject* camera = player->getFreeCamera())
                destroyObject(camera);
            closeText = player->getKickReason();
            destroyPlayer(id);
        }
        closeClientConnection(id, reason, closeText);
    }
}

// ---- Bans

void GameServer::banPlayer(int playerId, const std::string& period)
{
    if (playerId < 0 || playerId > 255 || !m_clientConnections.count(static_cast<std::uint8_t>(playerId)))
        return;
    std::string address;
    if (m_netServer && m_netServer->getConnectionIp(playerId, address))
        addAddressToBanList(address, period);
    kickPlayer(playerId, false);
}

void GameServer::banPlayer(const std::string& name, const std::string& period)
{
    const int id = playerIdFromName(name);
    if (id != -1)
        banPlayer(id, period);
}

void GameServer::banPlayerKey(int playerId, const std::string& period)
{
    if (!driverSettings() || !driverSettings()->m_internet)
        return;
    if (playerId < 0 || playerId > 255 || !m_clientConnections.count(static_cast<std::uint8_t>(playerId)))
        return;
    // Without an identity string the player is kicked all the same.
    const std::string identity = getClientIdentity(playerId);
    if (!identity.empty())
        addKeyToBanList(identity, period);
    kickPlayer(playerId, false);
}

namespace {

// One change of the transport's ban list, then the script is stored again;
// nothing without a transport.
template <class Change>
bool changeBanList(mox2::io::INetServer* transport, Change change)
{
    if (!transport)
        return false;
    const bool changed = change(*transport);
    if (IGameDriver* driver = gameDriver())
        driver->storeBanList();
    return changed;
}

// The transport's detailed listing, the lines that `keys` selects.
std::string bannedLines(mox2::io::INetServer* transport, bool keys)
{
    std::list<std::string> lines;
    if (!transport || !transport->getBanList(lines, true))
        return {};
    std::string text;
    for (const std::string& line : lines) {
        const bool isKey = keys ? line.compare(0, 5, "Key: ") == 0 : line.compare(0, 4, "Key:") == 0;
        if (isKey == keys)
            text += line + "\n";
    }
    return text;
}

} // namespace

bool GameServer::addAddressToBanList(const std::string& address, const std::string& period)
{
    return changeBanList(m_netServer, [&](auto& transport) { return transport.addAddressToBanList(address, period); });
}

bool GameServer::addKeyToBanList(const std::string& key, const std::string& period)
{
    return changeBanList(m_netServer, [&](auto& transport) { return transport.addKeyToBanList(key, period); });
}

bool GameServer::removeAddressFromBanList(const std::string& address)
{
    return changeBanList(m_netServer, [&](auto& transport) { return transport.removeAddressFromBanList(address); });
}

bool GameServer::removeKeyFromBanList(const std::string& key)
{
    return changeBanList(m_netServer, [&](auto& transport) { return transport.removeKeyFromBanList(key); });
}

void GameServer::clearBanList()
{
    changeBanList(m_netServer, [](auto& transport) {
        transport.clearBanList();
        return true;
    });
}

std::string GameServer::listBannedAddresses()
{
    return bannedLines(m_netServer, false);
}

std::string GameServer::listBannedKeys()
{
    return bannedLines(m_netServer, true);
}

bool GameServer::isKeyBanned(const std::string& key)
{
    return m_netServer && !key.empty() && m_netServer->isKeyBanned(key);
}

bool GameServer::getBanList(std::list<std::string>& lines)
{
    return getBanList(lines, false);
}

void GameServer::updateBanList(float frameTime)
{
    if (m_netServer)
        m_netServer->updateBanList(frameTime);
}

// ---- Map change

void GameServer::changeMap(int mapIndex)
{
    IGameDriver* driver = gameDriver();
    if (!driver || mapIndex < 0)
        return;
    int position = 0;
    for (const campaign_desc_t& level : driver->getMapList()) {
        if (position++ != mapIndex)
            continue;
        tellEvolutionOfMapChange(getGamePlayMode(), level.levelName);
        const campaign_desc_t chosen = level;
        if (!driver->runLevel(chosen) && mox2::io::mainConsole)
            mox2::io::mainConsole->output("Error: This map does not support the current game type!");
        return;
    }
}

void GameServer::changeMap(const std::string& map, const std::string& mode, const std::string& mod)
{
    IGameDriver* driver = gameDriver();
    if (!driver)
        return;
    tellEvolutionOfMapChange(getGamePlayMode(), map);
    if (driver->setNextLevel(map, mode, mod))
        driver->runNextLevel();
}

// ---- Passwords and the tagged player

bool GameServer::setPassword(const std::string& password)
{
    return m_netServer && m_netServer->setPassword(password);
}

const std::string& GameServer::getPassword()
{
    m_password = m_netServer ? m_netServer->getPassword() : std::string();
    return m_password;
}

bool GameServer::setReservedPassword(const std::string& password, int slots)
{
    return m_netServer && m_netServer->setReservedPassword(password, slots);
}

void GameServer::setTagPlayerId(int playerId)
{
    if (QZPlayer* previous = connectionPlayer(m_tagPlayerId))
        previous->setTagged(false);
    if (playerId != -1) {
        if (QZPlayer* tagged = connectionPlayer(playerId))
            tagged->setTagged(true);
    }
    m_tagPlayerId = playerId;
}

} // namespace vorn::qz
