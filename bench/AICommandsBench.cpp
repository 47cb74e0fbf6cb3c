// AI console commands as a level's scripts give them: 10,000 mixed lines per
// iteration, once through the console (split, lookup with its active tests,
// access and count checks, argument reading, the call, the answer) and once
// as direct calls on the bound commands with the argument texts already
// split. The commands are declared here over the AI's command shape, on the
// AI settings made at program start: setters and getters, a vector, a text,
// an enumeration word, a property, a count-dispatched method, and one line
// in ten whose command is not active. Time per line.
//
// bench-links: AI console AIStrategic AIPlanInterpreter AIBotActionPlan AIBot AIPathFinding AIKnowledge AIBase modes objects world io core

#include <benchmark/benchmark.h>

#include <list>
#include <string>
#include <vector>

#include "console/OldConsole.h"
#include "game/ai/AI/commands/AICommandShape.h"

using namespace vorn;
using namespace vorn::qz::ai;
using enum mox2::ConsoleName;

namespace {

constexpr int kLines = 10000;

std::list<mox2::ConsoleObject*>& benchList()
{
    static std::list<mox2::ConsoleObject*> list;
    return list;
}

float g_strength = 0.0f;
bool g_lod = false;

mox2::SetConsoleClassDefaults benchGroup("AIBench", mox2::fullAccess);
ConsoleMethod<void(float), &IAISettingsModifier::setViewDistance, settingsModifierTarget> cmdSetViewDistance{
    benchList(), Dynamic, "setViewDistance"};
ConsoleMethod<float(), &IAISettings::getViewDistance, settingsTarget> cmdGetViewDistance{benchList(), Dynamic,
                                                                                       "getViewDistance"};
ConsoleMethod<void(float, float), &IAISettingsModifier::setWorldMapSize, settingsModifierTarget> cmdSetWorldMapSize{
    benchList(), Dynamic, "setWorldMapSize"};
ConsoleMethod<AIVec3(AIMoxVec3), [](const mox2::Vec3& v) { return v; }> cmdEchoPoint{benchList(), Dynamic,
                                                                                    "echoPoint"};
ConsoleMethod<std::string(std::string, int), [](const std::string& name, int side) {
    return name + std::to_string(side);
}> cmdName{benchList(), Dynamic, "name"};
ConsoleMethod<float(CombatStrengthType, float), [](CombatStrengthType type, float value) {
    return static_cast<float>(type) + value;
}> cmdStrength{benchList(), Dynamic, "strength"};
ConsoleProperty<float, &g_strength> cmdValue{benchList(), Dynamic, "value"};
ConsoleMethodByCount<bool(bool), 0,
                     [](const auto&... on) {
                         if constexpr (sizeof...(on) != 0)
                             g_lod = (on && ...);
                         return g_lod;
                     }>
    cmdLodEnable{benchList(), Dynamic, "lodEnable"};
ConsoleMethod<int(), [](AIMain&) { return 0; }, aiMainTarget> cmdNeedsMain{benchList(), Dynamic, "needsMain"};

struct Line {
    mox2::ConsoleObject* command;
    std::vector<std::string> args;
    std::string text;
};

std::vector<Line> mixedLines()
{
    const std::vector<Line> pattern = {
        {&cmdSetViewDistance, {"600"}, "AIBench.setViewDistance 600"},
        {&cmdGetViewDistance, {}, "AIBench.getViewDistance"},
        {&cmdSetWorldMapSize, {"2048", "1024"}, "aiBench.setWorldMapSize 2048 1024"},
        {&cmdEchoPoint, {"1/2.5/-3"}, "AIBench.echoPoint 1/2.5/-3"},
        {&cmdName, {"Alpha", "2"}, "AIBench.name Alpha 2"},
        {&cmdStrength, {"CSTAir", "0.5"}, "AIBench.strength CSTAir 0.5"},
        {&cmdValue, {"3.25"}, "AIBench.value 3.25"},
        {&cmdValue, {}, "AIBench.value"},
        {&cmdLodEnable, {"1"}, "AIBench.lodEnable 1"},
        {&cmdNeedsMain, {}, "AIBench.needsMain"},
    };
    std::vector<Line> lines;
    while (static_cast<int>(lines.size()) < kLines)
        lines.push_back(pattern[lines.size() % pattern.size()]);
    return lines;
}

void setCounters(benchmark::State& state)
{
    state.SetItemsProcessed(state.iterations() * kLines);
    state.counters["ns_per_line"] =
        benchmark::Counter(static_cast<double>(kLines), benchmark::Counter::kIsIterationInvariantRate |
                                                            benchmark::Counter::kInvert);
}

void AICommandLinesThroughTheConsole(benchmark::State& state)
{
    static const bool registered = mox2::mainConsoleObjects().registerConsoleObjects(benchList());
    benchmark::DoNotOptimize(registered);
    mox2::setConsoleWarningHook(nullptr);
    mox2::io::OldConsole console;
    const std::vector<Line> lines = mixedLines();
    std::string answer;
    // Every line reaches its command (the inactive one says so).
    for (std::size_t i = 0; i < 10; ++i) {
        console.handleCommand(lines[i].text, answer, mox2::fullAccess);
        if (answer.rfind("Unknown", 0) == 0 || answer.rfind("Too", 0) == 0) {
            state.SkipWithError(("not reached: " + lines[i].text + ": " + answer).c_str());
            return;
        }
    }
    for (auto _ : state) {
        for (const Line& line : lines) {
            console.handleCommand(line.text, answer, mox2::fullAccess);
            benchmark::DoNotOptimize(answer);
        }
    }
    setCounters(state);
}
BENCHMARK(AICommandLinesThroughTheConsole)->Unit(benchmark::kMillisecond);

void AICommandDirectCalls(benchmark::State& state)
{
    mox2::setConsoleWarningHook(nullptr);
    std::vector<Line> lines = mixedLines();
    for (auto _ : state) {
        for (Line& line : lines) {
            std::string answer;
            if (line.command->isActive())
                answer = line.command->execute(line.args.data(), static_cast<int>(line.args.size()));
            benchmark::DoNotOptimize(answer);
        }
    }
    setCounters(state);
}
BENCHMARK(AICommandDirectCalls)->Unit(benchmark::kMillisecond);

} // namespace
