#pragma once
// The parameter clip of the lifetime, size, delay and intensity setters of
// the effect templates: a below 0 becomes 0, b its absolute value, and the
// two are swapped when a is then greater than b.

#include <cmath>
#include <utility>

namespace vorn::mox2::world {

inline void clipParams(float& a, float& b)
{
    if (a < 0.0f)
        a = 0.0f;
    b = std::fabs(b);
    if (a > b)
        std::swap(a, b);
}

} // namespace vorn::mox2::world
