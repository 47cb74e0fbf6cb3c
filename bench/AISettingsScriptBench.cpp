// A level's AI set-up script of 500 "aiSettings" and "AIRadio" lines run by
// the console over the AI's own store, console object and managers: counts,
// 64 vehicle and 32 behaviour names, four modifier sets filled by name,
// vehicle groups, urge curves, radio subscriptions and read-backs. Each
// iteration starts from a fresh AI, as a level load does; "us_per_line" is
// the script run alone, per line.
//
// bench-links: AI AIStrategic AIStrategicMap AIPlanInterpreter AIBotBehaviour AIBotActionPlan AIBot AIPathFinding AIKnowledge AIBase modes objects world reflection console io core

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "console/ConsoleHooks.h"
#include "console/OldConsole.h"
#include "core/console/ConsoleObjects.h"
#include "core/diagnostics/Debug.h"
#include "game/ai/AI/AIModule.h"
#include "game/ai/AI/commands/AICommandShape.h"

using namespace vorn;
using namespace vorn::qz::ai;

namespace {

constexpr int kLines = 500;

std::vector<std::string> settingsScript()
{
    std::vector<std::string> lines = {"aiSettings.setNVehiclesTypes 64", "aiSettings.setMaxNBots 64",
                                      "aiSettings.setNBehaviours 32", "aiSettings.setWorldMapSize 2048 2048",
                                      "aiSettings.setViewDistance 450", "aiSettings.setNSides 2"};
    for (int v = 0; v < 64; ++v)
        lines.push_back("aiSettings.setVehicle " + std::to_string(v) + " Vehicle" + std::to_string(v));
    for (int b = 0; b < 32; ++b)
        lines.push_back("aiSettings.setBehaviour " + std::to_string(b) + " Behaviour" + std::to_string(b));
    for (int set = 0; set < 4; ++set) {
        lines.push_back("aiSettings.createBehaviourModifiers Set" + std::to_string(set));
        for (int b = 0; b < 32; ++b)
            lines.push_back("aiSettings.setBehaviourModifier Behaviour" + std::to_string(b) + " 0." +
                            std::to_string((b + set) % 10));
    }
    for (int g = 0; g < 8; ++g)
        lines.push_back("aiSettings.createVehicleGroup Group" + std::to_string(g));
    for (int v = 0; v < 64; ++v)
        lines.push_back("aiSettings.addVehicleToVehicleGroup " + std::to_string(v) + " Group" + std::to_string(v % 8));
    for (int c = 0; c < 16; ++c)
        lines.push_back("aiSettings.createUCLinear Curve" + std::to_string(c) + " 2 -1");
    const char* kinds[] = {"RMRoger", "RMNegative", "RMPickup", "RMLocalFollowMe", "RMLocalGo", "RMLocalCoverMe"};
    for (const char* kind : kinds)
        lines.push_back(std::string("AIRadio.subscribeToMessage2 ") + kind + " 30");
    // Read-backs fill the rest.
    for (int i = 0; static_cast<int>(lines.size()) < kLines; ++i)
        lines.push_back(i % 2 ? "aiSettings.getVehicleGroup " + std::to_string(i % 64)
                              : "aiSettings.getBehaviourModifier Behaviour" + std::to_string(i % 32));
    return lines;
}

struct MemoryScript : mox2::io::ScriptFileSource {
    std::string text;
    Result readScript(const std::string&, std::string& out, std::string& realName, bool& fromArchive) override
    {
        out = text;
        realName = "AISettings.con";
        fromArchive = false;
        return Result::Ok;
    }
};

void BM_AISettingsScript500Lines(benchmark::State& state)
{
    for (int kind = 0; kind < mox2::kDebugTypeCount; ++kind)
        mox2::setDebugCallback(static_cast<mox2::DebugType>(kind), nullptr);
    static const bool registered = mox2::mainConsoleObjects().registerConsoleObjects(aiList());
    (void)registered;
    MemoryScript script;
    for (const std::string& line : settingsScript())
        script.text += line + "\n";
    mox2::io::ScriptFileSource* previous = mox2::io::setScriptFileSource(&script);
    mox2::io::OldConsole console;
    Module module;
    double seconds = 0.0;
    for (auto _ : state) {
        module.reset();
        const auto start = std::chrono::steady_clock::now();
        std::string result;
        const bool ran = console.run("AISettings.con", false, "", "", "", "", "", "", "", "", result);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!ran) {
            state.SkipWithError("script did not run");
            break;
        }
    }
    if (!IAISettings::instance || IAISettings::instance->getVehicleGroup(63) != 7)
        state.SkipWithError("the script did not reach its end");
    mox2::io::setScriptFileSource(previous);
    // The fresh AI of each iteration is outside this figure.
    state.counters["us_per_line"] = seconds * 1e6 / (static_cast<double>(state.iterations()) * kLines);
}
BENCHMARK(BM_AISettingsScript500Lines)->Unit(benchmark::kMicrosecond);

} // namespace
