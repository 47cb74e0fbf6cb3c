// One server frame of the team score record: the state-mask pass and the
// writer, with all 20 values changed since the last frame, beside a frame in
// which none changed (the mask alone is written). Time per frame.
//
// bench-links: QZScoreSystem replication world

#include <benchmark/benchmark.h>

#include "game/QZScoreSystem/ScoreManager.h"
#include "net/bitstream/BitStream.h"

using namespace vorn::mox2;

namespace {

void runFrames(benchmark::State& state, bool changeAll)
{
    auto* manager = new world::ScoreManager();
    manager->init(nullptr);
    io::BitStream stream(256);
    int frame = 0;
    for (auto _ : state) {
        if (changeAll) {
            ++frame;
            manager->setWinner(static_cast<std::uint8_t>(frame & 3), true);
            manager->setVictoryType(static_cast<std::uint8_t>(frame & 7));
            for (unsigned team : {1u, 2u}) {
                world::TeamScore& t = *manager->getTeamScore(team);
                t.m_deaths = t.m_kills = t.m_captures = t.m_defences = frame;
                t.m_attacks = t.m_teamKills = t.m_score = t.m_roundsWon = frame;
                t.setTickets(frame);
            }
        }
        unsigned mask = 0;
        manager->updateStateMask(&mask);
        stream.reset();
        benchmark::DoNotOptimize(manager->getNetUpdate(stream, nullptr, mask, io::StatePrecisionFull));
        benchmark::DoNotOptimize(stream.getData());
    }
    state.counters["bits"] = stream.getWritePosition();
    manager->release();
}

void BM_ScoreFrameAllChanged(benchmark::State& state)
{
    runFrames(state, true);
}
void BM_ScoreFrameNoneChanged(benchmark::State& state)
{
    runFrames(state, false);
}

} // namespace

BENCHMARK(BM_ScoreFrameAllChanged);
BENCHMARK(BM_ScoreFrameNoneChanged);
