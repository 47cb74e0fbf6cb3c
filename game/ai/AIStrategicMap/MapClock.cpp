/*
 * Returns the time through a replaceable function pointer, which starts as the system clock in
 * milliseconds.
 */
#include "game/ai/AIStrategicMap/MapClock.h"

#include <sys/time.h>

namespace vorn::qz::ai {

namespace {

std::uint64_t wallClock()
{
    timeval now{};
    gettimeofday(&now, nullptr);
    return static_cast<std::uint64_t>(now.tv_sec) * 1000u + static_cast<std::uint64_t>(now.tv_usec) / 1000u;
}

MapClock::Source g_source = &wallClock;

} // namespace

std::uint64_t MapClock::now()
{
    return g_source();
}

void MapClock::set(Source source)
{
    // g_source is never null, so now can call it unchecked.
    g_source = source ? source : &wallClock;
}

} // namespace vorn::qz::ai
