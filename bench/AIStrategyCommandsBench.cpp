// A level's strategies resolved through the console: 200 strategic areas,
// 50 strategies that record four specific area modifiers each and 200 area
// conditions, made once (untimed); each call of "completeStrategies" or
// "completeConditions" walks its whole list and looks every area up by
// name. Time per call.
//
// bench-links: AI console AIStrategic AIPlanInterpreter AIBotActionPlan AIBot AIPathFinding AIKnowledge AIBase modes objects world io core

#include <benchmark/benchmark.h>

#include <string>

#include "console/OldConsole.h"
#include "core/console/ConsoleObjects.h"
#include "game/ai/AI/AIModule.h"
#include "game/ai/AI/commands/AICommandShape.h"
#include "game/ai/AIStrategic/StrategicObjectManager.h"

using namespace vorn;
using namespace vorn::qz::ai;

namespace {

constexpr int kAreas = 200;
constexpr int kStrategies = 50;
constexpr int kConditions = 200;

std::string area(int n) { return "area" + std::to_string(n); }

void completeThroughTheConsole(benchmark::State& state, const std::string& line)
{
    static const bool registered = mox2::mainConsoleObjects().registerConsoleObjects(aiList());
    benchmark::DoNotOptimize(registered);
    mox2::setConsoleWarningHook(nullptr);
    Module module;
    mox2::io::OldConsole console;
    module.reset();
    std::string answer;
    auto run = [&](const std::string& l) { return console.handleCommand(l, answer, mox2::fullAccess) != 2; };
    for (int n = 0; n < kAreas; ++n)
        StrategicObjectManager::getInstance()->create(area(n), mox2::Pos2(n * 10.0f, 0.0f),
                                                      mox2::Pos2(n * 10.0f + 5.0f, 5.0f), 1.0f, "");
    bool made = true;
    for (int s = 0; s < kStrategies; ++s) {
        made &= run("aiStrategy.createStrategy s" + std::to_string(s));
        for (int k = 0; k < 4; ++k)
            made &= run("aiStrategy.addSpecificObjectModifier " + area((s * 4 + k) % kAreas) + " 1.5");
    }
    for (int c = 0; c < kConditions; ++c)
        made &= run("aiStrategy.createAreaCondition c" + std::to_string(c) + " " + area(c % kAreas) + " Owned");
    if (!made || !run(line)) {
        state.SkipWithError("the level script was refused");
        return;
    }
    for (auto _ : state) {
        console.handleCommand(line, answer, mox2::fullAccess);
        benchmark::DoNotOptimize(answer);
    }
    state.SetItemsProcessed(state.iterations());
    module.reset();
}

void CompleteStrategiesThroughTheConsole(benchmark::State& state)
{
    completeThroughTheConsole(state, "aiStrategy.completeStrategies");
}
BENCHMARK(CompleteStrategiesThroughTheConsole)->Unit(benchmark::kMillisecond);

void CompleteConditionsThroughTheConsole(benchmark::State& state)
{
    completeThroughTheConsole(state, "aiStrategy.completeConditions");
}
BENCHMARK(CompleteConditionsThroughTheConsole)->Unit(benchmark::kMillisecond);

} // namespace
