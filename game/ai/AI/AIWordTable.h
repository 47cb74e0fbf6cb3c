#pragma once
// The table behind the AI's enumeration readers and writers: each entry is a
// text of one value, used for writing, for reading, or both. A reader takes
// one blank-separated word and gives the value of the first entry that reads
// it, the fallback for any other word and for a missing one; an unknown word
// leaves the stream good. A writer puts the text of the first written entry
// of the value, nothing for a value without one.

#include <cstdint>
#include <istream>
#include <ostream>
#include <span>

namespace vorn::qz::ai::words {

enum Use : std::uint8_t {
    kWrite = 1,
    kRead = 2,
    kAnyCase = 4, // read without regard to letter case
    kBoth = kWrite | kRead,
};

struct Word {
    int value;
    const char* text;
    std::uint8_t use = kBoth;
};

int read(std::istream& in, std::span<const Word> table, int fallback);
void write(std::ostream& out, std::span<const Word> table, int value);

template <class E>
std::istream& readInto(std::istream& in, E& value, std::span<const Word> table, int fallback)
{
    value = static_cast<E>(read(in, table, fallback));
    return in;
}

template <class E>
std::ostream& writeFrom(std::ostream& out, E value, std::span<const Word> table)
{
    write(out, table, static_cast<int>(value));
    return out;
}

} // namespace vorn::qz::ai::words
