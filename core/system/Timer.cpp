/*
 * Counts whole milliseconds between successive readings of the system clock and converts the count
 * to the timer's unit at each update.
 */
#include "core/system/Timer.h"

#include <sys/time.h>

namespace vorn {

namespace {

int64_t clockMilliseconds()
{
    timeval now{};
    gettimeofday(&now, nullptr);
    return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_usec / 1000;
}

} // namespace

Timer::Timer()
{
    m_scale = 0.000001;
    reset(0.0);
}

void Timer::reset(double t)
{
    m_lastReading = clockMilliseconds();
    m_tickCount = static_cast<int64_t>(t / m_scale);
    update();
}

void Timer::update()
{
    const int64_t now = clockMilliseconds();
    const int64_t step = now - m_lastReading;
    m_lastReading = now;
    m_tickCount += step;
    m_deltaTime = static_cast<double>(step) * m_scale;
    // Worked out afresh from the integer count, so rounding does not build up over many updates.
    m_time = static_cast<double>(m_tickCount) * m_scale;
}

} // namespace vorn
