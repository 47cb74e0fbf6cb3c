// What a step of every bot costs, per bot: the time (a rate counter over
// the bots stepped) and the heap allocations the steps made.
#pragma once

#include <cstdint>

#include <benchmark/benchmark.h>

#include "core/memory/AllocationRouting.h"

struct PerBotCost {
    // Runs one step of `bots` bots, counting its allocations.
    template <class Step>
    void measure(int bots, Step&& step)
    {
        const unsigned before = vorn::mox2::g_memAllocatedCnt.load();
        step();
        allocations += vorn::mox2::g_memAllocatedCnt.load() - before;
        calls += bots;
    }

    void report(benchmark::State& state) const
    {
        state.counters["time_per_bot"] =
            benchmark::Counter(static_cast<double>(calls), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
        state.counters["heap_allocs_per_bot"] = static_cast<double>(allocations) / static_cast<double>(calls);
    }

    std::int64_t calls = 0;
    unsigned allocations = 0;
};
