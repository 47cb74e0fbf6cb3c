// Saving a level's strategic set-up as its script: 200 areas (each with two
// neighbours, two type flags, a restricted vehicle group and every fourth
// with a landing zone, 50 zones in all), 10 vehicle groups and 10 area
// categories, written through the file manager into a temporary folder.
// Time per save.
//
// bench-links: AI AIStrategic AIPlanInterpreter AIBotActionPlan AIBot AIPathFinding AIKnowledge AIBase modes objects world io core

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "game/ai/AI/AIConsole.h"
#include "game/ai/AI/AIModule.h"
#include "game/ai/AIBase/geometry/AILandingZoneManager.h"
#include "game/ai/AIBase/interfaces/IAISettings.h"
#include "game/ai/AIStrategic/StrategicObjectManager.h"
#include "game/objects/tests/NullGame.h"
#include "io/files/FileManager.h"
#include "io/files/UnixFileSystem.h"
#include "io/module/IoSingletons.h"

using namespace vorn;
using namespace vorn::qz::ai;

namespace {

void SaveAllStrategicAreas(benchmark::State& state)
{
    const auto folder = std::filesystem::temp_directory_path() / ("gamehost-bench-areas-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const auto previousDir = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    auto* unix = static_cast<mox2::io::IFileSystem*>(mox2::io::UnixFileSystem::create(mox2::io::IID_IFileSystem, nullptr));
    auto* files = static_cast<mox2::io::IFileManager*>(mox2::io::FileManager::create(mox2::io::IID_IFileManager, nullptr));
    files->setBaseSystem(unix);
    // The globals for the file manager and the game are kept here and put back at the end, because
    // the bench's own objects do not outlive this function.
    mox2::io::IFileManager* previousFiles = mox2::io::fileManager;
    mox2::io::fileManager = files;
    gametest::LevelPathGame game{"levels/bench/"};
    qz::IGame* previousGame = qz::game;
    qz::game = &game;

    Module module;
    // Runs before the singletons below are dereferenced; none of them is checked for null.
    module.reset();
    IAISettingsModifier& settings = *IAISettingsModifier::instance;
    // The number of types is set before setVehicle fills indices 0 to 9.
    settings.setNVehiclesTypes(10);
    StrategicObjectManager& manager = *StrategicObjectManager::getInstance();
    for (int g = 0; g < 10; ++g) {
        settings.setVehicle(g, "Vehicle" + std::to_string(g));
        settings.createVehicleGroup("Group" + std::to_string(g));
        settings.addVehicleToVehicleGroup(g, "Group" + std::to_string(g));
        manager.createNewCategory("Category" + std::to_string(g));
    }
    // Zones come before areas because areas attach them by name. Zone3 spans (3, 0) to (8.5, 8).
    for (int z = 0; z < 50; ++z)
        AILandingZoneManager::m_instance->createLandingZone("Zone" + std::to_string(z), mox2::Pos2(z, 0),
                                                           mox2::Pos2(z + 5.5f, 8), LZXMax);
    for (int a = 0; a < 200; ++a) {
        const float x = 10.0f * a;
        manager.create("Area" + std::to_string(a), mox2::Pos2(x, 0), mox2::Pos2(x + 4.5f, 6.25f), 1.5f,
                       "Category" + std::to_string(a % 10));
        // Relies on create leaving the new area active, as it is fetched that way and not by name.
        StrategicArea& area = *manager.getActiveArea();
        // Cycles through sides 1 to 3. Area5 gets side 3, type 6 and vehicle group 5.
        area.setSide(1 + a % 3);
        area.addObjectTypeFlag(StrategicObjectType(1 + a % 20));
        // Added to each area, on top of the varying flag. For Area16 the varying flag is 17 as
        // well.
        area.addObjectTypeFlag(StrategicObjectType(17));
        area.addAllowedVehicleGroup(a % 10);
        // Areas 0, 4, 8 up to 196 take Zone0 to Zone49, so each zone is attached exactly once.
        if (a % 4 == 0)
            area.attachLandingZone("Zone" + std::to_string(a / 4));
    }
    // A second pass, so that each neighbour named here already exists. It starts at 1 because of a
    // - 1; Area30 gets Area29 and, from 210 % 200, Area10.
    for (int a = 1; a < 200; ++a) {
        manager.setActive("Area" + std::to_string(a));
        manager.addNeighbour("Area" + std::to_string(a - 1));
        manager.addNeighbour("Area" + std::to_string((a * 7) % 200));
    }
    AIConsole& console = *AIConsole::m_instance;
    // This untimed save checks the set-up and creates the files, so the timed saves are all
    // repeats. On failure the timed loop is skipped, but the clean-up below still runs.
    if (!console.saveAll())
        state.SkipWithError("not saved");
    for (auto _ : state)
        benchmark::DoNotOptimize(console.saveAll());

    // The module is shut down while the bench's game and file manager are still installed.
    module.kill();
    qz::game = previousGame;
    mox2::io::fileManager = previousFiles;
    files->release();
    unix->release();
    // Leaves the folder before it is removed.
    std::filesystem::current_path(previousDir);
    std::filesystem::remove_all(folder);
}
BENCHMARK(SaveAllStrategicAreas)->Unit(benchmark::kMillisecond);

} // namespace
