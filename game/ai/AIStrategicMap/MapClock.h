#pragma once
// The wall clock in milliseconds that the influence map's time slices are
// measured against; tests set their own.

#include <cstdint>

namespace vorn::qz::ai {

class MapClock {
public:
    using Source = std::uint64_t (*)();

    // Seconds x 1000 + microseconds / 1000 of the wall clock.
    static std::uint64_t now();
    // Null restores the wall clock.
    static void set(Source source);
};

} // namespace vorn::qz::ai
