#pragma once
// Statistics ids on templates and the statistics rules. Every template the
// weapon table lists carries a GameSpyId component (its statistics id and
// whether rounds fired and hit count for it), attached after a level's
// scripts ran while a recorder exists. The rules decide whether a finished
// round and a destroyed vehicle count for a player; their thresholds are
// the score manager's rule scalars.

#include <vector>

#include "core/classes/IBase.h"

namespace vorn::matchmaking {

class PlayerStatsImpl;

inline constexpr unsigned int IID_IGameSpyId = 0x28A1391A;

class IGameSpyId : public mox2::IBase {
public:
    virtual int getId() const = 0;
    virtual bool getEnableAccuracyStats() const = 0;
};

class GameSpyId final : public IGameSpyId {
public:
    GameSpyId(int id, bool enableAccuracyStats) : m_id(id), m_enableAccuracyStats(enableAccuracyStats) {}

    int addRef() override { return ++m_refCount; }
    int release() override;
    IBase* queryInterface(unsigned int iid) const override;
    int getId() const override { return m_id; }
    bool getEnableAccuracyStats() const override { return m_enableAccuracyStats; }

private:
    int m_refCount = 1;
    int m_id;
    bool m_enableAccuracyStats;
};

// Gives every listed template a new component, replacing an older one.
void attachGameSpyIdsToTemplates();

class GameSpyStatRule {
public:
    virtual bool evaluate(PlayerStatsImpl* stats) = 0;

protected:
    ~GameSpyStatRule() = default;
};

// A finished round counts when the player's last team change came before
// the join time of the round length's band (scalars S0..S8 of rule 0).
class RoundsPlayedRule final : public GameSpyStatRule {
public:
    bool evaluate(PlayerStatsImpl* stats) override;
};

// A destroyed vehicle counts when it had an occupant, or when its last
// occupant left it less than S0 of rule 1 seconds before.
class VehicleDestoyRule final : public GameSpyStatRule {
public:
    bool evaluate(PlayerStatsImpl* stats) override;
};

class GameSpyStatRuleManager {
public:
    GameSpyStatRuleManager();
    GameSpyStatRule* rule(std::size_t index) const { return index < m_rules.size() ? m_rules[index] : nullptr; }

private:
    std::vector<GameSpyStatRule*> m_rules;
};

extern GameSpyStatRuleManager g_gameSpyStatRuleManager;

} // namespace vorn::matchmaking
