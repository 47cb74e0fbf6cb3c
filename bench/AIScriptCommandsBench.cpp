// An AI script written at the console as a level script writes it: 300
// lines per iteration through the console rows, a script of variables and
// a While over a Parallel of If flows, each choosing between two standard
// commands for the bot Ann, built by long and short forms alike. The script
// manager is made afresh (untimed) before each pass, so every line succeeds.
// Time per line.
//
// bench-links: AI console AIStrategic AIPlanInterpreter AIBotActionPlan AIBot AIPathFinding AIKnowledge AIBase GeomPatchTerrain modes objects world io core

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "ScriptBenchWorld.h"
#include "console/OldConsole.h"
#include "core/console/ConsoleObjects.h"
#include "game/ai/AI/commands/AICommandShape.h"
#include "game/ai/AI/script/AIScriptManager.h"

using namespace vorn;
using namespace vorn::qz::ai;

namespace {

constexpr int kLines = 300;

std::vector<std::string> script()
{
    std::vector<std::string> lines = {
        "aiScript.createScript guard", "aiScript.Bool 1",        "aiScript.Var Bool on",
        "aiScript.Bool 0",             "aiScript.Var Bool off",  "aiScript.Vec3 10/0/10",
        "aiScript.Var Vec3 a",         "aiScript.bot Ann",       "aiScript.createScriptFlow While",
        "aiScript.setConditional on",  "aiScript.Parallel",
    };
    // Ten lines per If; the script ends with the last line.
    for (int k = 0; static_cast<int>(lines.size()) + 10 < kLines; ++k) {
        lines.insert(lines.end(), {"aiScript.If", k % 2 ? "aiScript.setConditional on" : "aiScript.setConditional off",
                                   "aiScript.negate", "aiScript.createScriptCommand Fire", "aiScript.addBot",
                                   "aiScript.setWeight 2.5", "aiScript.Idle", "aiScript.addBot",
                                   "aiScript.hasBreakPoint", "aiScript.close"});
    }
    while (static_cast<int>(lines.size()) < kLines - 1)
        lines.push_back("aiScript.Var Int n" + std::to_string(lines.size()));
    lines.push_back("aiScript.endScript");
    return lines;
}

void AIScriptThroughTheConsole(benchmark::State& state)
{
    static const bool registered = mox2::mainConsoleObjects().registerConsoleObjects(aiList());
    benchmark::DoNotOptimize(registered);
    mox2::setConsoleWarningHook(nullptr);
    scriptbench::World world;
    mox2::io::OldConsole console;
    const std::vector<std::string> lines = script();
    std::string answer;
    auto fresh = [&] {
        delete IAIScriptManager::m_instance;
        console.handleCommand("aiScript.enableScripts", answer, mox2::fullAccess);
    };
    // Every line reaches its command and the script ends complete.
    fresh();
    for (const std::string& line : lines) {
        if (console.handleCommand(line, answer, mox2::fullAccess) == 2 || answer.rfind("ERROR", 0) == 0) {
            state.SkipWithError(("refused: " + line + ": " + answer).c_str());
            return;
        }
    }
    if (answer != "Active script is closed.") {
        state.SkipWithError(("not ended: " + answer).c_str());
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        fresh();
        state.ResumeTiming();
        for (const std::string& line : lines) {
            console.handleCommand(line, answer, mox2::fullAccess);
            benchmark::DoNotOptimize(answer);
        }
    }
    delete IAIScriptManager::m_instance;
    state.SetItemsProcessed(state.iterations() * kLines);
    state.counters["us_per_line"] = benchmark::Counter(
        static_cast<double>(kLines) / 1e6, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(AIScriptThroughTheConsole)->Unit(benchmark::kMillisecond);

} // namespace
