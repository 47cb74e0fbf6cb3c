#include "core/math/Random.h"

#include <cmath>

namespace vorn::mox2 {

constinit Random Rand;

namespace {
constexpr std::uint64_t kModulus = 2147483647u; // 2^31 - 1

// x * a mod 2^31 - 1, exactly, for x below 2^32 and a below 2^31: since
// 2^31 = 1 modulo the modulus, the high part folds onto the low part.
std::uint32_t mulMod(std::uint32_t x, std::uint32_t a)
{
    const std::uint64_t p = static_cast<std::uint64_t>(x) * a;
    std::uint64_t r = (p & kModulus) + (p >> 31);
    r = (r & kModulus) + (r >> 31);
    return static_cast<std::uint32_t>(r == kModulus ? 0 : r);
}
} // namespace

std::int32_t Random::getRaw()
{
    std::uint32_t x = mulMod(static_cast<std::uint32_t>(mState), 24112u);
    x = mulMod(x, 26143u);
    mState = static_cast<std::int32_t>(x);
    return mState;
}

float Random::getNormal()
{
    static bool x2IsValid = false;
    static float x2 = 0.0f;

    if (x2IsValid) {
        x2IsValid = false;
        return x2;
    }

    float v1, v2, s;
    do {
        const std::int32_t r1 = getRaw();
        const std::int32_t r2 = getRaw();
        v1 = 2.0f * uniformFromRaw(r1) - 1.0f;
        v2 = 2.0f * uniformFromRaw(r2) - 1.0f;
        s = v1 * v1 + v2 * v2;
        // s == 0 would give 0 * infinity, a NaN deviate.
    } while (s > 1.0f || s == 0.0f);

    const float f = std::sqrt(-2.0f * std::log(s) / s);
    x2 = v2 * f;
    x2IsValid = true;

    const float x1 = v1 * f;
    if (x1 < -2.0f)
        return -2.0f;
    if (x1 > 2.0f)
        return 2.0f;
    return x1;
}

} // namespace vorn::mox2
