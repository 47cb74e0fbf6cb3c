#pragma once
// The score state of a round: what each kind of score event is worth, one
// record per team (round counters, totals, tickets, rounds won), the winner
// and how the round was won, and the statistics rules' scalar lists. The
// game reports events through the player face declared here and tells the
// score manager its status through a registered source; the library cannot
// include the game or its player record.

#include <cstdint>
#include <vector>

#include "core/classes/IBase.h"

namespace vorn::mox2::world {

inline constexpr unsigned IID_IScoreManager = 50360;
inline constexpr unsigned CID_ScoreManager = 50361;
inline constexpr const char* CLASSNAME_ScoreManager = "vorn.mox2.world.ScoreManager";

// The kind of a score event; the game also sends 7 ("Spawned"), which the
// score manager ignores.
enum ScoreMsg : std::int32_t {
    SMFlagCapture = 0,
    SMAttack = 1,
    SMDefence = 2,
    SMKill = 3,
    SMDeath = 4,
    SMDeathNoMsg = 5,
    SMTK = 6,
    SMSpawned = 7,
};

// Victory type after construction and reset: undecided.
inline constexpr std::uint8_t kVictoryTypeUndecided = 4;

// A team's record: the game reads and writes the fields directly.
struct TeamScore {
    std::int32_t m_deaths = 0;
    std::int32_t m_kills = 0;
    std::int32_t m_captures = 0;
    std::int32_t m_defences = 0;
    std::int32_t m_attacks = 0;
    std::int32_t m_teamKills = 0;
    std::int32_t m_score = 0;
    std::int32_t m_totalDeaths = 0;
    std::int32_t m_totalKills = 0;
    std::int32_t m_totalCaptures = 0;
    std::int32_t m_totalDefences = 0;
    std::int32_t m_totalAttacks = 0;
    std::int32_t m_totalTeamKills = 0;
    std::int32_t m_totalScore = 0;
    // Never below 0.
    std::int32_t m_tickets = 0;
    std::int32_t m_roundsWon = 0;
    // Added to the team's start tickets of the next round when tickets carry over.
    std::int32_t m_carriedTickets = 0;

    void setTickets(std::int32_t n) { m_tickets = n < 0 ? 0 : n; }
    void subTicket(std::int32_t n)
    {
        // In 64 bits: a huge n must not wrap into a positive count.
        const std::int64_t left = std::int64_t(m_tickets) - n;
        m_tickets = left < 0 ? 0 : left > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(left);
    }
};
static_assert(sizeof(TeamScore) == 17 * 4);

// The seven counters a player keeps, for the round and since joining.
struct ScoreCounters {
    std::int32_t m_deaths = 0;
    std::int32_t m_kills = 0;
    std::int32_t m_captures = 0;
    std::int32_t m_defences = 0;
    std::int32_t m_attacks = 0;
    std::int32_t m_teamKills = 0;
    std::int32_t m_score = 0;
};

// What the score manager reads and counts of the game's player record,
// which implements it beside its other faces.
class IScorePlayer {
public:
    // 1 and 2 are the playing teams.
    virtual int getTeam() const = 0;
    virtual ScoreCounters& getRoundScores() = 0;
    virtual ScoreCounters& getTotalScores() = 0;

protected:
    ~IScorePlayer() = default;
};

// The current game's status; 2 and 5 are the end game.
class IGameStatusSource {
public:
    virtual int getGameStatus() const = 0;

protected:
    ~IGameStatusSource() = default;
};

// The game registers its source when it becomes the current game and
// removes it (null) before it goes. With none registered the game counts
// as playing.
void setGameStatusSource(IGameStatusSource* source);
IGameStatusSource* getGameStatusSource();
// True while the registered source reports status 2 or 5.
bool isEndGame();

class IScoreManager : public IBase {
public:
    // Counts one event for the player and its team.
    virtual void scoreEvent(IScorePlayer* player, ScoreMsg kind) = 0;
    // The record of team 1 or 2; null for any other team.
    virtual TeamScore* getTeamScore(std::uint32_t team) = 0;
    virtual void setDeath(std::int32_t value) = 0;
    virtual std::int32_t getDeath() const = 0;
    virtual void setKill(std::int32_t value) = 0;
    virtual std::int32_t getKill() const = 0;
    virtual void setCapture(std::int32_t value) = 0;
    virtual std::int32_t getCapture() const = 0;
    virtual void setTK(std::int32_t value) = 0;
    virtual std::int32_t getTK() const = 0;
    virtual void setAttack(std::int32_t value) = 0;
    virtual std::int32_t getAttack() const = 0;
    virtual void setDefence(std::int32_t value) = 0;
    virtual std::int32_t getDefence() const = 0;
    virtual void setWinner(std::uint8_t team, bool force) = 0;
    virtual std::uint8_t getWinner() const = 0;
    virtual void setVictoryType(std::uint8_t type) = 0;
    virtual std::uint8_t getVictoryType() const = 0;
    // Clears the round counters and tickets; totals, rounds won, carried
    // tickets, score values and scalars stay.
    virtual void reset() = 0;
    virtual void setActiveRuleNum(std::int32_t rule) = 0;
    virtual void addScalar(float value) = 0;
    // The scalars of the rule, created empty when absent.
    virtual std::vector<float>& getScalars(std::int32_t rule) = 0;
};

// The one score manager, made at start-up.
extern IScoreManager* scoreManager;

// Releases the current score manager and makes one of the class.
IScoreManager* setScoreManager(unsigned classId);

} // namespace vorn::mox2::world
