#include "core/math/Random.h"

#include <cmath>

namespace vorn::mox2 {

constinit Random Rand;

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
