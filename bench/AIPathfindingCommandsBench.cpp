// "AI.createAllMaps" as a level script gives it, through the console: one
// search map and one vehicle over the 1024 x 1024 hills with 200 boxes
// (bench/HillsLevel.h), every default pass, the eight map files written to
// the level's folder in a temporary folder each time. Seconds per build:
// what a level that builds its maps while it loads adds to its start.
//
// bench-links: AI console AIStrategic AIPlanInterpreter AIBotActionPlan AIBot AIPathFinding AIKnowledge AIBase GeomPatchTerrain GeomCollision modes objects world geometry io core

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "bench/HillsLevel.h"
#include "console/OldConsole.h"
#include "core/console/ConsoleObjects.h"
#include "game/ai/AI/AIModule.h"
#include "game/ai/AI/commands/AICommandShape.h"
#include "game/ai/AIPathFinding/tests/PathFixtures.h"

using namespace vorn;
using namespace vorn::qz::ai;

namespace {

void BM_CreateAllMapsCommand(benchmark::State& state)
{
    bench::HillsLevel& level = bench::hillsLevel();
    if (!level.terrain) {
        state.SkipWithError("no terrain");
        return;
    }
    static const bool filed = mox2::mainConsoleObjects().registerConsoleObjects(aiList());
    (void)filed;
    pathtest::FileScope files;
    pathtest::LevelScope game("levels/hills/");
    Module module;
    module.reset();
    IAISettingsModifier::instance->setWorldMapSize(static_cast<float>(bench::kSide), static_cast<float>(bench::kSide));
    mox2::io::OldConsole console;
    std::string text;
    for (const char* line : {"AI.init 0", "AI.addSearchMap Infantry 0 0.5 30 1 0.4 1.5 0 0 0/0/0",
                             "AI.addSearchType Soldier 0 0", "AI.setMapSpawnPoints 0 512/512"})
        console.handleCommand(line, text, mox2::fullAccess);
    for (auto _ : state)
        console.handleCommand("AI.createAllMaps", text, mox2::fullAccess);
    // Eight when the build wrote every file.
    int written = 0;
    for (const auto& entry : std::filesystem::directory_iterator("levels/hills/pathfinding"))
        written += entry.is_regular_file() ? 1 : 0;
    state.counters["files_written"] = written;
    module.reset();
}

} // namespace

BENCHMARK(BM_CreateAllMapsCommand)->Unit(benchmark::kSecond)->MeasureProcessCPUTime()->UseRealTime();
