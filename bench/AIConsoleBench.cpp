// The console's addBot at level load: 64 soldier players, each with its
// real AI object, made bots of side 1 through the console's checks (player
// by name, the default profile, a modifier set), the AI main object and its
// real bot manager. Each iteration starts from a fresh AI main object, made
// untimed, as a level load does. Time per bot.
//
// bench-links: AI AIPlanInterpreter AIBotActionPlan AIBot AIPathFinding AIKnowledge AIBase GeomPatchTerrain modes objects world io core

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/world/objects/PlayerManager.h"
#include "game/ai/AI/AIConsole.h"
#include "game/ai/AI/AIMain.h"
#include "game/ai/AIBase/interfaces/IBotManager.h"
#include "game/ai/AIBot/tests/PathWorld.h"

using namespace vorn::qz::ai;
using vorn::mox2::Vec3;

namespace {

constexpr int kBots = 64;

struct Level {
    Level() : world(3)
    {
        vorn::mox2::world::playerManager = &players;
        world.settings.maxBots = kBots;
        console = std::make_unique<AIConsole>();
        console->createBehaviourModifiers("set");
        for (int i = 0; i < kBots; ++i) {
            bodies.push_back(std::make_unique<bottest::Soldier>(Vec3(10.0f * static_cast<float>(i), 0.0f, 10.0f)));
            auto& player = *gamePlayers.emplace_back(std::make_unique<bottest::PlayerDouble>());
            player.setId(i + 1);
            player.setIsAlive(true);
            player.setName("bot" + std::to_string(i));
            player.vehicle = bodies.back()->soldier;
            players.addPlayer(&player);
            names.push_back(player.getName());
        }
    }
    ~Level()
    {
        main.reset();
        console.reset();
        vorn::mox2::world::playerManager = nullptr;
    }

    bottest::BotWorld world;
    std::vector<std::unique_ptr<bottest::Soldier>> bodies;
    std::vector<std::unique_ptr<bottest::PlayerDouble>> gamePlayers;
    vorn::mox2::world::PlayerManager players;
    std::vector<std::string> names;
    std::unique_ptr<AIConsole> console;
    std::unique_ptr<AIMain> main;
};

void BM_ConsoleAddBot(benchmark::State& state)
{
    Level level;
    long long added = 0;
    for (auto _ : state) {
        state.PauseTiming();
        level.main.reset();
        level.main = std::make_unique<AIMain>();
        state.ResumeTiming();
        for (const std::string& name : level.names)
            added += level.console->addBot(name, 1, "default", "set", "NoEquipment") >= 0;
    }
    if (added != static_cast<long long>(state.iterations()) * kBots)
        state.SkipWithError("a bot was not added");
    // Seconds per bot, shown with its prefix (u for µs).
    state.counters["per_bot"] = benchmark::Counter(static_cast<double>(added),
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ConsoleAddBot)->Unit(benchmark::kMicrosecond);

} // namespace
