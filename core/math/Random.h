#pragma once
// The engine's pseudo-random generator: a Lehmer generator over one 31-bit
// state. Effects, weapons, projectiles, spawners, game modes and the AI draw
// from the shared instance `Rand`; the drawn sequences depend on the exact
// arithmetic and on the order of the draws, so both are fixed.

#include <cstdint>

namespace vorn::mox2 {

class Random {
public:
    static constexpr std::int32_t kDefaultState = 1973272912;
    // The bits of a seed the state keeps.
    static constexpr std::int32_t kStateMask = 0x7fffffff;

    constexpr Random() = default;

    // Advances the state and returns the new one.
    std::int32_t getRaw();
    // Standard normal deviate by the polar method. A fresh deviate is clamped
    // to [-2, 2]; its pair partner is kept, unclamped, in one spare shared by
    // all instances and returned by the next call on any instance.
    float getNormal();

    // Owners that need another seed set the state directly.
    std::int32_t mState = kDefaultState;
};

// Uniform deviate in (0, 1] from one raw value, as every caller forms it.
inline float uniformFromRaw(std::int32_t raw)
{
    return static_cast<float>(((raw >> 7) | 1) + 1) * (1.0f / 16777216.0f);
}

// The shared generator; the server reseeds it from the clock at start.
extern constinit Random Rand;

} // namespace vorn::mox2
