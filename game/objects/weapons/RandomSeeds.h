#pragma once
// A constant table of seeds, the same on every machine, so that a shot's
// spread depends only on the input index it was fired in.

#include <array>
#include <cstdint>

#include "core/math/Random.h"

namespace vorn::mox2::world {

inline constexpr std::size_t kRandomSeedCount = 1024;

// Outputs of x <- x * 214013 + 2531011 (mod 2^32) from x = 1, each
// (x >> 16) & 0x7fff.
constexpr std::array<std::uint32_t, kRandomSeedCount> makeRandomSeeds()
{
    std::array<std::uint32_t, kRandomSeedCount> seeds{};
    std::uint32_t x = 1;
    for (std::uint32_t& seed : seeds) {
        x = x * 214013u + 2531011u;
        seed = (x >> 16) & 0x7fffu;
    }
    return seeds;
}

inline constexpr std::array<std::uint32_t, kRandomSeedCount> random_seeds = makeRandomSeeds();

// One spread value in [-deviation, deviation] from the seed at index; the
// generator is left in the state of the draw.
float spreadFromSeed(int index, float deviation, Random& generator);

} // namespace vorn::mox2::world
