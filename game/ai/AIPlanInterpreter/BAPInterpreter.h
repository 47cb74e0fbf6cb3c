#pragma once
// The plan interpreter of one vehicle kind: for every statement type and
// level of detail, an entry, the statement's own step, or nothing (the
// statement then ends unsuccessfully). One bit per type and level enables
// it; the table points at entries it does not own.

#include <cstdint>

#include "game/ai/AIBase/interfaces/PlanInterpreter.h"

namespace vorn::qz::ai {

class BAPDebugger;
class BAPStatement;

class BAPInterpreter final : public PlanInterpreter {
public:
    static constexpr int kLevels = 3; // BLLFull to BLLLight

    explicit BAPInterpreter(int statementTypeCount);
    ~BAPInterpreter() override;
    BAPInterpreter(const BAPInterpreter&) = delete;
    BAPInterpreter& operator=(const BAPInterpreter&) = delete;

    bool execute(BotScript* script, Bot* bot, bool& success, bool& finished) override;

    // From BLLFull.
    int addEntry(BAPEntry* entry) override;
    // At level and each less detailed one up to the first that has an entry.
    int addEntry(BotLodLevel level, BAPEntry* entry) override;
    // Clears, from level on, only the slots that hold this very entry, and
    // disables the type there.
    int removeEntry(BotLodLevel level, BAPEntry* entry) override;
    // Enables the statement's own step from level on, up to the first level
    // that has an entry.
    int activateEntry(BAPStatementType type, BotLodLevel level) override;

    // What a test or the console report reads.
    int getStatementTypeCount() const { return m_typeCount; }
    BAPEntry* getEntry(int type, BotLodLevel level) const;
    std::uint32_t getMask(BotLodLevel level) const;

private:
    // The entry or the statement's own step, or the disabled answer.
    bool dispatch(BAPStatement* statement, int type, int level, Bot* bot, bool& success, bool& finished);
    // The step with the debugger's calls around it; apart, so that the step
    // without one carries none of them.
    [[gnu::noinline]] bool executeDebugged(BAPStatement* statement, int type, Bot* bot, BAPDebugger* debugger,
                                           bool& success, bool& finished);

    BAPEntry*& slot(int type, int level) const { return m_entries[type * kLevels + level]; }

    int m_typeCount;
    std::uint32_t m_masks[kLevels] = {}; // one per level
    // [type][level] in one block: a step reads its slot with one load.
    BAPEntry** m_entries;
};

} // namespace vorn::qz::ai
