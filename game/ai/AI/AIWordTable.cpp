/*
 * Scans a word table from front to back in both directions, so entry order decides which text a
 * value is written with.
 */
#include "game/ai/AI/AIWordTable.h"

#include <strings.h>

#include <string>

namespace vorn::qz::ai::words {

int read(std::istream& in, std::span<const Word> table, int fallback)
{
    std::string word;
    // The stream stays failed here, which tells a missing word from an unknown one.
    if (!(in >> word))
        return fallback;
    for (const Word& entry : table) {
        if (!(entry.use & kRead))
            continue;
        const bool same = (entry.use & kAnyCase) ? strcasecmp(word.c_str(), entry.text) == 0 : word == entry.text;
        if (same)
            return entry.value;
    }
    return fallback;
}

void write(std::ostream& out, std::span<const Word> table, int value)
{
    for (const Word& entry : table) {
        if ((entry.use & kWrite) && entry.value == value) {
            out << entry.text;
            return;
        }
    }
}

} // namespace vorn::qz::ai::words
