// The ballistic aimer: one firing-direction search against a target
// crossing at 60 m (time per call), at the precisions the plans use, with
// and without drag.
//
// bench-links: AIBotActionPlan AIBot AIPathFinding AIKnowledge objects world core

#include <benchmark/benchmark.h>

#include "game/ai/AIBotActionPlan/Aimer.h"

using vorn::mox2::Vec3;
using vorn::qz::ai::Aimer;

namespace {

void BM_AimerFiringDirection(benchmark::State& state)
{
    const float precision = static_cast<float>(state.range(0)) / 100.0f;
    Aimer aimer;
    aimer.m_drag = state.range(1) ? 0.05f : 0.0f;
    aimer.m_inverseDrag = state.range(1) ? 20.0f : 0.0f;
    aimer.m_gravity = -9.81f * 0.9f;
    aimer.m_exitVelocity = 80.0f;
    float now = 1.0f;
    Vec3 direction, aimPoint;
    float impact = 0.0f;
    for (auto _ : state) {
        now += 0.01f;
        aimer.addTargetSample(Vec3(60, 2, 0), Vec3(0, 0, 8), now);
        benchmark::DoNotOptimize(aimer.getFiringDirection(now, precision, false, direction, aimPoint, &impact));
        benchmark::DoNotOptimize(direction);
    }
}
BENCHMARK(BM_AimerFiringDirection)->ArgNames({"precision%", "drag"})->ArgsProduct({{50, 75}, {0, 1}});

} // namespace
