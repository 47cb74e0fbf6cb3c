#pragma once
// The precise clock: seconds, with sub-microsecond resolution, since the
// clock's start point (its first reading in this process). It is monotonic,
// so deadlines and durations never jump when the wall clock is set. Core uses
// it for lock deadlines; the io system's exact time is read from it.

namespace vorn::mox2 {

double getPreciseTime();

} // namespace vorn::mox2
