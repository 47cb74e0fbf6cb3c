#pragma once
// The catalogue of interpreter entries, in the order the AI console object
// makes them: a name for the scripts, a factory and the statement type it
// serves. Every row has its factory; a script naming an entry outside the
// catalogue is ignored as unknown. The console object owns what the
// factories make and deletes it with itself.

#include <array>

#include "game/ai/AIBotActionPlan/BAPStatement.h"

namespace vorn::qz::ai {

class BAPEntry;

struct EntryCatalogueRow {
    const char* name;
    BAPEntry* (*make)();
    BAPStatementType type;
};

inline constexpr int kEntryCatalogueSize = 45;

extern const std::array<EntryCatalogueRow, kEntryCatalogueSize> entryCatalogue;

// The row of that name, or null.
const EntryCatalogueRow* findCatalogueRow(const char* name);

template <class Entry>
BAPEntry* makeEntry()
{
    return new Entry();
}

} // namespace vorn::qz::ai
