#pragma once
// The score manager: the score values of the event kinds, the two team
// records, winner and victory type, the rule scalars, and the record every
// client receives of the team scores (a 16-entry history, a 20-bit mask of
// the values that changed since the previous frame).

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "core/classes/ClassFactory.h"
#include "game/QZScoreSystem/IScoreManager.h"
#include "net/replication/Networkable.h"

namespace vorn::mox2::world {

// The values of one frame, as the record sends them: indexes 0 to 8 are
// team 1's deaths, kills, captures, defences, attacks, team kills, score,
// tickets and rounds won, 9 to 17 the same of team 2.
struct ScoreHistoryEntry {
    std::uint8_t m_winner = 0;
    std::uint8_t m_victoryType = 0;
    std::int32_t m_values[18] = {};
};

// Mask bits of the record: 0 to 17 the values, then winner and victory type.
inline constexpr unsigned kScoreValueBits = 18;
inline constexpr unsigned kScoreWinnerBit = 18;
inline constexpr unsigned kScoreVictoryTypeBit = 19;
inline constexpr int kScoreMaskBits = 20;
// A value is a sign bit and a 15-bit magnitude.
inline constexpr int kScoreValueMagnitude = 32767;

class ScoreManager final : public IScoreManager, public NetworkableBase {
public:
    ScoreManager() = default;
    ~ScoreManager() override = default;
    ScoreManager(const ScoreManager&) = delete;
    ScoreManager& operator=(const ScoreManager&) = delete;

    static IBase* create(unsigned iid, IBase* outer)
    {
        return ClassFactory<ScoreManager, IScoreManager>::create(iid, outer);
    }

    // One count for both faces.
    int addRef() override { return ++m_refCount; }
    int release() override;
    IBase* queryInterface(unsigned iid) const override;

    void scoreEvent(IScorePlayer* player, ScoreMsg kind) override;
    TeamScore* getTeamScore(std::uint32_t team) override;
    void setDeath(std::int32_t value) override { m_death = value; }
    std::int32_t getDeath() const override { return m_death; }
    void setKill(std::int32_t value) override { m_kill = value; }
    std::int32_t getKill() const override { return m_kill; }
    void setCapture(std::int32_t value) override { m_capture = value; }
    std::int32_t getCapture() const override { return m_capture; }
    void setTK(std::int32_t value) override { m_tk = value; }
    std::int32_t getTK() const override { return m_tk; }
    void setAttack(std::int32_t value) override { m_attack = value; }
    std::int32_t getAttack() const override { return m_attack; }
    void setDefence(std::int32_t value) override { m_defence = value; }
    std::int32_t getDefence() const override { return m_defence; }
    void setWinner(std::uint8_t team, bool force) override;
    std::uint8_t getWinner() const override { return m_winner; }
    void setVictoryType(std::uint8_t type) override { m_victoryType = type; }
    std::uint8_t getVictoryType() const override { return m_victoryType; }
    void reset() override;
    void setActiveRuleNum(std::int32_t rule) override { m_activeRuleNum = rule; }
    void addScalar(float value) override { m_scalars[m_activeRuleNum].push_back(value); }
    std::vector<float>& getScalars(std::int32_t rule) override { return m_scalars[rule]; }

    // The networkable part.
    bool init(void* object) override;
    void updateStateMask(unsigned* mask) override;
    bool getNetUpdate(io::BitStream& stream, io::BaseLineData* baseline, unsigned mask, int precision) override;
    void setNetUpdate(io::BitStream& stream, float time, bool reset, io::BaseLineData* baseline) override;
    int getMinimumBitSize() const override { return 40; }

    // The history ring (null before init) and its newest entry.
    const ScoreHistoryEntry* history() const { return m_history.get(); }
    int newestHistoryIndex() const { return m_newestIndex; }

    // Bits the score records wrote and read; nothing here resets them.
    static std::uint32_t m_bitsWrittenThisFrame;
    static std::uint32_t m_bitsReadThisFrame;

private:
    void sample(ScoreHistoryEntry& entry) const;
    void apply(const ScoreHistoryEntry& entry, unsigned mask);

    std::int32_t m_refCount = 1;
    std::int32_t m_activeRuleNum = 0;
    std::map<std::int32_t, std::vector<float>> m_scalars;
    std::int32_t m_death = -1;
    std::int32_t m_kill = 3;
    std::int32_t m_tk = -3;
    std::int32_t m_capture = 20;
    std::int32_t m_attack = 5;
    std::int32_t m_defence = 5;
    std::uint8_t m_winner = 0;
    std::uint8_t m_victoryType = kVictoryTypeUndecided;
    TeamScore m_teamScores[2];
    std::unique_ptr<ScoreHistoryEntry[]> m_history;
};

} // namespace vorn::mox2::world
