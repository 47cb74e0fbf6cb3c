// An AI template script as a level's object scripts give it: 1,000 lines per
// iteration through the console, in blocks that create a plug-in of each
// kind and set its values, create a template, set it up and attach the
// plug-ins. The managers are made afresh (untimed) before each pass, so
// every create succeeds. Time per line.
//
// bench-links: AI console AIStrategic AIPlanInterpreter AIBotActionPlan AIBot AIPathFinding AIKnowledge AIBase modes objects world io core

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "console/OldConsole.h"
#include "core/console/ConsoleObjects.h"
#include "game/ai/AI/AIModule.h"
#include "game/ai/AI/commands/AICommandShape.h"

using namespace vorn;
using namespace vorn::qz::ai;

namespace {

constexpr int kLines = 1000;

std::vector<std::string> block(int n)
{
    const std::string id = std::to_string(n);
    return {
        "AITemplatePlugIn.create Cover c" + id,
        "AITemplatePlugIn.coverValue 0.8",
        "AITemplatePlugIn.create Mobile m" + id,
        "AITemplatePlugIn.maxSpeed 25",
        "AITemplatePlugIn.setSoundSphereRadius 20 120",
        "AITemplatePlugIn.vehicleNumber 1",
        "AITemplatePlugIn.create Physical p" + id,
        "AITemplatePlugIn.setStrType CSTLightArmour",
        "AITemplatePlugIn.create Unit u" + id,
        "AITemplatePlugIn.setBattleStrength 1 40",
        "AITemplatePlugIn.selectKey PIMenuSelect2",
        "AITemplatePlugIn.create ControlInfo i" + id,
        "AITemplatePlugIn.driveThrottleControl PIThrottle",
        "AITemplatePlugIn.driveTurnControl PIYaw",
        "AITemplatePlugIn.setCameraRelativeMinRotationDeg -90/-45/0",
        "AITemplate.create t" + id,
        "AITemplate.side 1",
        "AITemplate.addType ITGround",
        "AITemplate.addType ITMobile",
        "AITemplate.basicTemp 5",
        "AITemplate.addPlugIn c" + id,
        "AITemplate.addPlugIn m" + id,
        "AITemplate.addPlugIn p" + id,
        "AITemplate.addPlugIn u" + id,
        "AITemplate.addPlugIn i" + id,
    };
}

std::vector<std::string> script()
{
    std::vector<std::string> lines;
    for (int n = 0; static_cast<int>(lines.size()) < kLines; ++n)
        for (std::string& line : block(n))
            if (static_cast<int>(lines.size()) < kLines)
                lines.push_back(std::move(line));
    return lines;
}

void AITemplateScriptThroughTheConsole(benchmark::State& state)
{
    static const bool registered = mox2::mainConsoleObjects().registerConsoleObjects(aiList());
    benchmark::DoNotOptimize(registered);
    mox2::setConsoleWarningHook(nullptr);
    Module module;
    mox2::io::OldConsole console;
    const std::vector<std::string> lines = script();
    std::string answer;
    module.reset();
    // Every line reaches its command.
    for (const std::string& line : lines) {
        if (console.handleCommand(line, answer, mox2::fullAccess) == 2) {
            state.SkipWithError(("refused: " + line + ": " + answer).c_str());
            return;
        }
    }
    for (auto _ : state) {
        state.PauseTiming();
        module.reset();
        state.ResumeTiming();
        for (const std::string& line : lines) {
            console.handleCommand(line, answer, mox2::fullAccess);
            benchmark::DoNotOptimize(answer);
        }
    }
    state.SetItemsProcessed(state.iterations() * kLines);
    state.counters["us_per_line"] = benchmark::Counter(
        static_cast<double>(kLines) / 1e6, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(AITemplateScriptThroughTheConsole)->Unit(benchmark::kMillisecond);

} // namespace
