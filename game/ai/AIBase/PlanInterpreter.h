#pragma once
// Runs the plans of the bots of one vehicle kind through its registered
// entries, one per statement type and level of detail; the AI settings own
// one per vehicle kind.

#include "game/ai/AIBase/AITypes.h"

namespace vorn::qz::ai {

class BAPEntry;
enum BAPStatementType : int;

class PlanInterpreter {
public:
    virtual ~PlanInterpreter() = default;

    virtual int addEntry(BAPEntry* entry) = 0;
    virtual int addEntry(BotLodLevel level, BAPEntry* entry) = 0;
    virtual int removeEntry(BotLodLevel level, BAPEntry* entry) = 0;
    virtual int activateEntry(BAPStatementType type, BotLodLevel level) = 0;
};

} // namespace vorn::qz::ai
