// bench-links: QZMainNewRend
// The driver's command-line reader on a line an operator writes and on a
// hostile one: a megabyte of '+' (every one starts a key attempt), and a
// megabyte of "+password '" (every attempt opens a quoted value with no end).

#include <benchmark/benchmark.h>

#include <string>

#include "game/QZMainNewRend/driver/Setup.h"

namespace {

void readLine(benchmark::State& state, const std::string& line)
{
    for (auto _ : state) {
        vorn::qz::Setup setup;
        setup.applyCommandLine(line);
        benchmark::DoNotOptimize(setup.m_overlayPath);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(line.size()));
}

void BM_OrdinaryLine(benchmark::State& state)
{
    readLine(state, "+overlayPath /srv/gamehost/mods/demo/ +config ServerSettings.con +game demo "
                    "+statusMonitor 1 +reconnectSlots 4 +restart 0");
}
BENCHMARK(BM_OrdinaryLine);

void BM_MegabyteOfPlus(benchmark::State& state)
{
    readLine(state, std::string(1 << 20, '+'));
}
BENCHMARK(BM_MegabyteOfPlus)->Unit(benchmark::kMillisecond);

void BM_MegabyteOfUnclosedQuotes(benchmark::State& state)
{
    std::string line;
    while (line.size() < (1u << 20))
        line += "+password '";
    readLine(state, line);
}
BENCHMARK(BM_MegabyteOfUnclosedQuotes)->Unit(benchmark::kMillisecond);

} // namespace
