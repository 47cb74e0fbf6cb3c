#include "core/system/PreciseClock.h"

#include <errno.h>
#include <time.h>

#include <cmath>

namespace vorn::mox2 {

namespace {

timespec monotonicNow()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts;
}

const timespec& clockStart()
{
    static const timespec start = monotonicNow();
    return start;
}

} // namespace

double getPreciseTime()
{
    const timespec& start = clockStart();
    const timespec now = monotonicNow();
    // Subtract in integers first so that a long uptime costs no precision.
    const long long ns = (static_cast<long long>(now.tv_sec) - start.tv_sec) * 1000000000LL
                       + (now.tv_nsec - start.tv_nsec);
    return static_cast<double>(ns) * 1e-9;
}

void sleepUntilPreciseTime(double when)
{
    if (!(when > 0.0) || !std::isfinite(when))
        return; // the clock is past it already, or there is no such time
    constexpr double kLatest = 1e9; // some thirty years: far enough for any caller
    const timespec& start = clockStart();
    const long long offset = std::llround((when < kLatest ? when : kLatest) * 1e9);
    const long long ns = start.tv_nsec + offset % 1000000000LL;
    timespec deadline{};
    deadline.tv_sec = start.tv_sec + static_cast<time_t>(offset / 1000000000LL + ns / 1000000000LL);
    deadline.tv_nsec = static_cast<long>(ns % 1000000000LL);
    // An absolute deadline: a signal that interrupts the sleep costs nothing,
    // the sleep simply goes on to the same instant.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
    }
}

} // namespace vorn::mox2
