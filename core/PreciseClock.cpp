#include "core/PreciseClock.h"

#include <time.h>

namespace vorn::mox2 {

namespace {

timespec monotonicNow()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts;
}

} // namespace

double getPreciseTime()
{
    static const timespec start = monotonicNow();
    const timespec now = monotonicNow();
    // Subtract in integers first so that a long uptime costs no precision.
    const long long ns = (static_cast<long long>(now.tv_sec) - start.tv_sec) * 1000000000LL
                       + (now.tv_nsec - start.tv_nsec);
    return static_cast<double>(ns) * 1e-9;
}

} // namespace vorn::mox2
