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

    constexpr Random() = default;

    // Advances the state and returns the new one.
    std::int32_t getRaw()
    {
        // Inside the cycle (1 to 2^31 - 2) the two steps by 24112 and 26143
        // are one by their product modulo 2^31 - 1, the same for every such
        // state (checked for all of them); other seeds take the two.
        const std::uint32_t s = static_cast<std::uint32_t>(mState);
        const std::uint32_t x = s - 1u < 2147483646u ? mulMod(s, 630360016u) : mulMod(mulMod(s, 24112u), 26143u);
        mState = static_cast<std::int32_t>(x);
        return mState;
    }
    // Standard normal deviate by the polar method. A fresh deviate is clamped
    // to [-2, 2]; its pair partner is kept, unclamped, in one spare shared by
    // all instances and returned by the next call on any instance.
    float getNormal();

    // Owners that need another seed set the state directly.
    std::int32_t mState = kDefaultState;

private:
    // x * a mod 2^31 - 1, exactly, for x below 2^32 and a below 2^31: since
    // 2^31 = 1 modulo the modulus, the high part folds onto the low part.
    static std::uint32_t mulMod(std::uint32_t x, std::uint32_t a)
    {
        constexpr std::uint64_t kModulus = 2147483647u; // 2^31 - 1
        const std::uint64_t p = static_cast<std::uint64_t>(x) * a;
        std::uint64_t r = (p & kModulus) + (p >> 31);
        r = (r & kModulus) + (r >> 31);
        return static_cast<std::uint32_t>(r == kModulus ? 0 : r);
    }
};

// Uniform deviate in (0, 1] from one raw value, as every caller forms it.
inline float uniformFromRaw(std::int32_t raw)
{
    return static_cast<float>(((raw >> 7) | 1) + 1) * (1.0f / 16777216.0f);
}

// The shared generator; the server reseeds it from the clock at start.
extern constinit Random Rand;

} // namespace vorn::mox2
