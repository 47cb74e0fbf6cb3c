#pragma once
// A float that a script, a command or a record sets turned into a whole
// number: cut toward zero, as a cast does, but bounded before the cast so
// that a huge or infinite value gives a bound instead of undefined
// behaviour, and a not-a-number gives the value the caller names.

#include <limits>
#include <type_traits>

namespace vorn::mox2 {

// static_cast<Int>(v) limited to [low, high] for every v, NaN included.
// Inside the range it is the cast itself.
template <class Int, class Float>
constexpr Int clampedInt(Float v, Int low, Int high, Int nanValue)
{
    static_assert(std::is_integral_v<Int> && std::is_floating_point_v<Float>);
    // Compared in long double, where every bound of an integer of up to
    // 64 bits is exact enough: a value at or past a bound takes the bound.
    const long double x = static_cast<long double>(v);
    if (!(x == x))
        return nanValue;
    if (x <= static_cast<long double>(low))
        return low;
    if (x >= static_cast<long double>(high))
        return high;
    return static_cast<Int>(v);
}

// The same over Int's whole range: saturates instead of overflowing.
template <class Int, class Float>
constexpr Int clampedInt(Float v, Int nanValue = 0)
{
    return clampedInt<Int>(v, std::numeric_limits<Int>::min(), std::numeric_limits<Int>::max(), nanValue);
}

} // namespace vorn::mox2
