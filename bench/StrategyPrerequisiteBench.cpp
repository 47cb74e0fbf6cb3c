// A strategy's suitability as the strategy choice computes it for every
// strategy of a side: calculatePrerequisite of a prerequisite of 10
// conditions (constant, homogeneous and heterogeneous, crisp, fuzzy and
// squared) over two 49-entry world-state vectors, one of 64 vector pairs per
// call. Once with every condition advisory (all ten evaluated), once with a
// required condition that vetoes at the third, and once for a strategy its
// preceding strategies rule out.
//
// bench-links: AIStrategic AIStrategicMap AIBase

#include <array>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "core/math/Random.h"
#include "game/ai/AIStrategic/Strategy.h"
#include "game/ai/AIStrategic/StrategyCondition.h"
#include "game/ai/AIStrategic/StrategyPrerequisite.h"

using namespace vorn::qz::ai;
using SC = StrategyCondition;

namespace {

using State = std::array<float, SC::kStateEntries>;

struct Setup {
    explicit Setup(bool veto)
    {
        const SC::CompareType types[] = {SC::Crisp, SC::Fuzzy, SC::FuzzySqr};
        for (int i = 0; i < 10; ++i) {
            const auto type = types[i % 3];
            const auto compare = static_cast<SC::Compare>(i % 9);
            const auto c = static_cast<SC::Conditional>((i * 5) % SC::kStateEntries);
            const auto c2 = static_cast<SC::Conditional>((i * 7 + 3) % SC::kStateEntries);
            switch (i % 3) {
            case 0:
                conditions.push_back(std::make_unique<SCConstant>("k", type, compare, SC::Friendly, c, 2.0f, 0.5f));
                break;
            case 1:
                conditions.push_back(std::make_unique<SCHomogeneous>("h", type, compare, SC::Both, c, 1.0f));
                break;
            default:
                conditions.push_back(std::make_unique<SCHeterogeneous>("x", type, compare, SC::Both, c, c2, 0.0f));
                break;
            }
            conditions.back()->setConditionStrength(SC::Advisory);
            if (veto && i == 2) {
                // Crisp Equal against a constant the vectors never hold.
                conditions.back() =
                    std::make_unique<SCConstant>("v", SC::Crisp, SC::Equal, SC::Friendly, SC::Ticket, -1.0f, 0.0f);
            }
            prerequisite.addCondition(conditions.back().get(), 0.5f + 0.1f * static_cast<float>(i));
        }
        strategy.setPrerequisite(&prerequisite);
        vorn::mox2::Random r;
        for (auto& pair : states)
            for (State* v : {&pair.first, &pair.second})
                for (float& x : *v)
                    x = vorn::mox2::uniformFromRaw(r.getRaw()) * 10.0f;
    }

    std::vector<std::unique_ptr<SC>> conditions;
    StrategyPrerequisite prerequisite{"p"};
    Strategy strategy{"S"};
    Strategy other{"O"};
    std::array<std::pair<State, State>, 64> states;
};

void run(benchmark::State& state, Setup& s)
{
    std::size_t i = 0;
    for (auto _ : state) {
        const auto& [own, enemy] = s.states[i];
        benchmark::DoNotOptimize(s.strategy.calculatePrerequisite(own.data(), enemy.data(), &s.other, 1));
        i = (i + 1) & 63;
    }
}

void BM_CalculatePrerequisiteAllConditions(benchmark::State& state)
{
    Setup s(false);
    run(state, s);
}
BENCHMARK(BM_CalculatePrerequisiteAllConditions);

void BM_CalculatePrerequisiteVetoAtThird(benchmark::State& state)
{
    Setup s(true);
    run(state, s);
}
BENCHMARK(BM_CalculatePrerequisiteVetoAtThird);

void BM_CalculatePrerequisiteRuledOut(benchmark::State& state)
{
    Setup s(false);
    Strategy required("R");
    s.strategy.addRequiredPrecedingStrategy(&required);
    run(state, s);
}
BENCHMARK(BM_CalculatePrerequisiteRuledOut);

} // namespace
