// Frames at the server's own rate: a frame starts a tick (1/30 s of real
// time) after the last one started, as the server's main loop runs, and the
// thread sleeps between frames. Run back to back, frames find their caches
// warm and the core at full clock, and cost a fraction of what the idle
// server pays for them; paced, their thread CPU time times 30 is what the
// server uses.
//
// Each frame is timed on the wall clock (the benchmark's manual time) and on
// the thread's CPU clock, which leaves out the time the thread waited for a
// core on a busy machine. report() sets the counters mean_ms, p99_ms and
// max_ms (wall), cpu_mean_ms, cpu_p99_ms, cpu_max_ms and tick_share (the
// wall mean over the tick).
#pragma once

#include <time.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

namespace bench {

constexpr double kServerHz = 30.0;

inline double threadCpuSeconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Mean, 99th percentile and worst of `values`, as counters with `prefix`.
inline void reportSpread(benchmark::State& state, const std::string& prefix, std::vector<double> values)
{
    if (values.empty())
        return;
    std::sort(values.begin(), values.end());
    double sum = 0.0;
    for (const double each : values)
        sum += each;
    const auto n = static_cast<double>(values.size());
    state.counters[prefix + "mean_ms"] = sum / n;
    state.counters[prefix + "p99_ms"] =
        values[std::min(values.size() - 1, static_cast<std::size_t>(0.99 * n))];
    state.counters[prefix + "max_ms"] = values.back();
}

inline double mean(const std::vector<double>& values)
{
    double sum = 0.0;
    for (const double each : values)
        sum += each;
    return values.empty() ? 0.0 : sum / static_cast<double>(values.size());
}

class PacedFrames {
public:
    explicit PacedFrames(double hz = kServerHz)
        : m_tick(std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(1.0 / hz))),
          m_tickMs(1000.0 / hz)
    {
    }

    // Sleeps until the next frame is due (at once if the last one overran).
    void pace()
    {
        const auto now = std::chrono::steady_clock::now();
        m_next = m_started ? std::max(m_next + m_tick, now) : now;
        m_started = true;
        std::this_thread::sleep_until(m_next);
    }

    // Paces, then runs and times one frame; the caller's work outside
    // `frame` (setting up the next one) is not timed.
    template <class Frame>
    void frame(benchmark::State& state, Frame&& frame)
    {
        pace();
        const double cpuStart = threadCpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        frame();
        const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
        const double cpu = threadCpuSeconds() - cpuStart;
        state.SetIterationTime(spent.count());
        m_wall.push_back(spent.count() * 1000.0);
        m_cpu.push_back(cpu * 1000.0);
    }

    void report(benchmark::State& state) const
    {
        reportSpread(state, "", m_wall);
        reportSpread(state, "cpu_", m_cpu);
        state.counters["tick_share"] = mean(m_wall) / m_tickMs;
    }

    const std::vector<double>& wallMs() const { return m_wall; }
    const std::vector<double>& cpuMs() const { return m_cpu; }

private:
    std::chrono::steady_clock::duration m_tick;
    double m_tickMs;
    std::chrono::steady_clock::time_point m_next{};
    bool m_started = false;
    std::vector<double> m_wall;
    std::vector<double> m_cpu;
};

} // namespace bench
