#pragma once
// The precise clock: seconds, with sub-microsecond resolution, since the
// clock's start point (its first reading in this process). It is monotonic,
// so deadlines and durations never jump when the wall clock is set. Core uses
// it for lock deadlines; the io system's exact time is read from it.

namespace vorn::mox2 {

double getPreciseTime();
// Sleeps until the precise clock reads `when` (seconds, on its own scale):
// an absolute deadline on the monotonic clock, so neither a late start of the
// sleep nor a signal that interrupts it moves the moment it ends. Returns at
// once for a time that has passed.
void sleepUntilPreciseTime(double when);

} // namespace vorn::mox2
