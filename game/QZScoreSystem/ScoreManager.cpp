/*
 * Counts score events for players and their teams, keeps the winner and victory type, and carries
 * this state over the network. On the sending side updateStateMask samples the live state into a
 * history and flags what differs from the sample before, and getNetUpdate writes the flagged
 * values from the newest sample. On the receiving side setNetUpdate reads a record into the
 * history and apply copies its flagged values to the live state. Both sides share one mask layout,
 * and without the history made by init they do nothing.
 */
#include "game/QZScoreSystem/ScoreManager.h"

#include <bit>
#include <new>

#include "core/classes/ClassManager.h"
#include "net/bitstream/BitStream.h"

namespace vorn::mox2::world {

IScoreManager* scoreManager = nullptr;
std::uint32_t ScoreManager::m_bitsWrittenThisFrame = 0;
std::uint32_t ScoreManager::m_bitsReadThisFrame = 0;

namespace {

// Not owned: whoever registers a source must remove it before destroying it.
IGameStatusSource* g_statusSource = nullptr;

// The nine values of a team the record sends, in mask bit order.
constexpr std::int32_t TeamScore::*kSentFields[9] = {
    &TeamScore::m_deaths,  &TeamScore::m_kills,     &TeamScore::m_captures,
    &TeamScore::m_defences, &TeamScore::m_attacks,  &TeamScore::m_teamKills,
    &TeamScore::m_score,   &TeamScore::m_tickets,   &TeamScore::m_roundsWon,
};
// Index of m_tickets in kSentFields; it has to follow if that order changes, because apply uses it
// to pick the value that goes through setTickets.
constexpr int kTicketsField = 7;

// Per event kind: the player's counter, the team's round and total
// counters of that kind.
struct KindCounters {
    std::int32_t ScoreCounters::*player;
    std::int32_t TeamScore::*round;
    std::int32_t TeamScore::*total;
};
// Indexed directly by ScoreMsg, so the rows must keep the enum's order, which differs from the
// field order of the counters. Both death kinds share the same counters.
constexpr KindCounters kKindCounters[7] = {
    {&ScoreCounters::m_captures, &TeamScore::m_captures, &TeamScore::m_totalCaptures},
    {&ScoreCounters::m_attacks, &TeamScore::m_attacks, &TeamScore::m_totalAttacks},
    {&ScoreCounters::m_defences, &TeamScore::m_defences, &TeamScore::m_totalDefences},
    {&ScoreCounters::m_kills, &TeamScore::m_kills, &TeamScore::m_totalKills},
    {&ScoreCounters::m_deaths, &TeamScore::m_deaths, &TeamScore::m_totalDeaths},
    {&ScoreCounters::m_deaths, &TeamScore::m_deaths, &TeamScore::m_totalDeaths},
    {&ScoreCounters::m_teamKills, &TeamScore::m_teamKills, &TeamScore::m_totalTeamKills},
};

// Magnitudes the 15 bits cannot hold are sent as the largest they can.
int clampToRecord(std::int32_t value)
{
    // Only the value sent is limited; the live counter keeps its full size.
    return value > kScoreValueMagnitude ? kScoreValueMagnitude
           : value < -kScoreValueMagnitude ? -kScoreValueMagnitude
                                           : value;
}

} // namespace

void setGameStatusSource(IGameStatusSource* source)
{
    g_statusSource = source;
}

IGameStatusSource* getGameStatusSource()
{
    return g_statusSource;
}

bool isEndGame()
{
    if (!g_statusSource)
        return false;
    const int status = g_statusSource->getGameStatus();
    return status == 2 || status == 5;
}

IScoreManager* setScoreManager(unsigned classId)
{
    if (scoreManager) {
        scoreManager->release();
        // Emptied before createInstance runs, so code called during the creation finds null and
        // not the released manager.
        scoreManager = nullptr;
    }
    scoreManager = static_cast<IScoreManager*>(classManager->createInstance(classId, IID_IScoreManager, nullptr));
    return scoreManager;
}

int ScoreManager::release()
{
    // Kept in a local because the member no longer exists after the delete.
    const int count = --m_refCount;
    if (count == 0)
        delete this;
    return count;
}

IBase* ScoreManager::queryInterface(unsigned iid) const
{
    // The method is const but hands out mutable interfaces. It adds no reference to the object.
    auto* self = const_cast<ScoreManager*>(this);
    if (iid == IID_IBase || iid == IID_IScoreManager)
        return static_cast<IScoreManager*>(self);
    if (iid == io::IID_INetworkable)
        return static_cast<NetworkableBase*>(self);
    return nullptr;
}

void ScoreManager::scoreEvent(IScorePlayer* player, ScoreMsg kind)
{
    // The range check also protects the two seven-element tables indexed by kind below. Nothing
    // counts once the end game has begun.
    if (!player || kind < SMFlagCapture || kind > SMTK || isEndGame())
        return;
    // A negative team becomes a huge unsigned number and gets no record. The check comes before
    // any counter changes, so a player outside teams 1 and 2 gains nothing.
    TeamScore* team = getTeamScore(static_cast<std::uint32_t>(player->getTeam()));
    if (!team)
        return;
    // In ScoreMsg order, like kKindCounters. The worth is read at the time of the event, so a
    // later setKill does not alter points already given.
    const std::int32_t values[7] = {m_capture, m_attack, m_defence, m_kill, m_death, m_death, m_tk};
    const KindCounters& counters = kKindCounters[kind];
    const std::int32_t value = values[kind];

    // If a kill is worth 2, the player's round and total kills each rise by 1 and both scores by
    // 2; the team's four matching fields change the same way.
    ScoreCounters& round = player->getRoundScores();
    ScoreCounters& total = player->getTotalScores();
    ++(round.*counters.player);
    ++(total.*counters.player);
    round.m_score += value;
    total.m_score += value;

    ++(team->*counters.round);
    ++(team->*counters.total);
    team->m_score += value;
    team->m_totalScore += value;
}

TeamScore* ScoreManager::getTeamScore(std::uint32_t team)
{
    return team == 1 || team == 2 ? &m_teamScores[team - 1] : nullptr;
}

void ScoreManager::setWinner(std::uint8_t team, bool force)
{
    // Once the end game has begun, only a forced call can change the winner.
    if (!force && isEndGame())
        return;
    m_winner = team;
    // Each accepted call adds a won round, even when the team is already the winner. Any value
    // other than 1 or 2 is stored as the winner without crediting a team.
    if (TeamScore* record = getTeamScore(team))
        ++record->m_roundsWon;
}

void ScoreManager::reset()
{
    for (TeamScore& team : m_teamScores) {
        team.m_deaths = team.m_kills = team.m_captures = team.m_defences = 0;
        team.m_attacks = team.m_teamKills = team.m_score = 0;
        team.setTickets(0);
    }
    m_victoryType = kVictoryTypeUndecided;
    m_winner = 0;
}

// Returns false when the history cannot be allocated, since the nothrow form of new gives null
// instead of throwing.
bool ScoreManager::init(void*)
{
    // A second registration keeps the history it has.
    if (!m_history)
        m_history.reset(new (std::nothrow) ScoreHistoryEntry[kNetworkableHistorySize]());
    return m_history != nullptr;
}

void ScoreManager::sample(ScoreHistoryEntry& entry) const
{
    entry.m_winner = m_winner;
    entry.m_victoryType = m_victoryType;
    // Team 1 fills slots 0 to 8 and team 2 slots 9 to 17; the tickets of team 2, for example, are
    // at 9 * 1 + 7 = 16. Totals and carried tickets are not among the sampled fields.
    for (int t = 0; t < 2; ++t)
        for (int f = 0; f < 9; ++f)
            entry.m_values[9 * t + f] = m_teamScores[t].*kSentFields[f];
}

void ScoreManager::updateStateMask(unsigned* mask)
{
    if (!m_history || !mask)
        return;
    // Bound before advanceSampleIndex is called, so it stays on the sample that was newest until
    // now.
    const ScoreHistoryEntry& previous = m_history[m_newestIndex];
    ScoreHistoryEntry& now = m_history[advanceSampleIndex()];
    sample(now);
    unsigned changed = 0;
    // The bit number is the slot number: a kill for team 2 changes slot 9 + 1 = 10 and sets bit
    // 10. The result is added to the caller's mask, so bits already set there survive.
    for (unsigned i = 0; i < kScoreValueBits; ++i)
        if (now.m_values[i] != previous.m_values[i])
            changed |= 1u << i;
    if (now.m_winner != previous.m_winner)
        changed |= 1u << kScoreWinnerBit;
    if (now.m_victoryType != previous.m_victoryType)
        changed |= 1u << kScoreVictoryTypeBit;
    *mask |= changed;
}

bool ScoreManager::getNetUpdate(io::BitStream& stream, io::BaseLineData*, unsigned mask, int)
{
    if (!m_history)
        return false;
    mask &= (1u << kScoreMaskBits) - 1;
    // Counts 16 bits for each set bit, which is exact for a counter and generous for the winner
    // (3) and the victory type (4). Three set bits thus ask for 48 bits beyond the mask, and a
    // refusal comes before anything is written.
    if (mask != 0 && stream.roomToWrite() < kScoreMaskBits + 16 * std::popcount(mask))
        return false;
    const ScoreHistoryEntry& entry = m_history[m_newestIndex];
    const unsigned start = stream.getWritePosition();
    stream.writeUnsigned(mask, kScoreMaskBits);
    for (unsigned i = 0; i < kScoreValueBits; ++i)
        if (mask & (1u << i))
            stream.writeSigned(clampToRecord(entry.m_values[i]), 16);
    if (mask & (1u << kScoreWinnerBit)) {
        // setNetUpdate reads this bit and discards it; writer and reader must keep it together or
        // the fields after it shift.
        stream.writeUnsigned(0, 1);
        stream.writeUnsigned(entry.m_winner, 2);
    }
    if (mask & (1u << kScoreVictoryTypeBit)) {
        stream.writeUnsigned(0, 1);
        stream.writeUnsigned(entry.m_victoryType, 3);
    }
    if (!finishNetworkableWrite(stream))
        return false;
    m_bitsWrittenThisFrame += stream.getWritePosition() - start;
    return true;
}

void ScoreManager::setNetUpdate(io::BitStream& stream, float, bool reset, io::BaseLineData*)
{
    if (!m_history)
        return;
    const unsigned start = stream.getReadPosition();
    int copyFrom = -1;
    ScoreHistoryEntry& entry = m_history[openRecord(reset, false, copyFrom)];
    // Starts from the earlier record when openRecord names one, so values absent from the mask
    // keep what they had there.
    if (copyFrom >= 0)
        entry = m_history[copyFrom];
    const unsigned mask = stream.readUnsigned(kScoreMaskBits);
    // Without a readable mask there is nothing to interpret, so the live state stays as it is.
    if (stream.hasError()) {
        stream.clearError();
        return;
    }
    // The reads must follow the order and widths of getNetUpdate, as the stream carries no field
    // names.
    for (unsigned i = 0; i < kScoreValueBits; ++i)
        if (mask & (1u << i))
            entry.m_values[i] = stream.readSigned(16);
    if (mask & (1u << kScoreWinnerBit)) {
        stream.readUnsigned(1);
        entry.m_winner = static_cast<std::uint8_t>(stream.readUnsigned(2));
    }
    if (mask & (1u << kScoreVictoryTypeBit)) {
        stream.readUnsigned(1);
        entry.m_victoryType = static_cast<std::uint8_t>(stream.readUnsigned(3));
    }
    // A cut record is not applied: its missing values read as 0.
    const bool whole = !stream.hasError();
    stream.clearError();
    m_bitsReadThisFrame += stream.getReadPosition() - start;
    if (whole && mask != 0)
        apply(entry, mask);
}

void ScoreManager::apply(const ScoreHistoryEntry& entry, unsigned mask)
{
    for (int t = 0; t < 2; ++t)
        for (int f = 0; f < 9; ++f) {
            // Values that were not sent are skipped, so the live state keeps its own.
            if (!(mask & (1u << (9 * t + f))))
                continue;
            const std::int32_t value = entry.m_values[9 * t + f];
            // Goes through setTickets to keep the count from falling below 0: a received -5 is
            // stored as 0.
            if (f == kTicketsField)
                m_teamScores[t].setTickets(value);
            else
                m_teamScores[t].*kSentFields[f] = value;
        }
    if (mask & (1u << kScoreWinnerBit))
        m_winner = entry.m_winner;
    if (mask & (1u << kScoreVictoryTypeBit))
        m_victoryType = entry.m_victoryType;
}

} // namespace vorn::mox2::world
