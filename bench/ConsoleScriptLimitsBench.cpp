// bench-links: QZMainNewRend io console core
// bench-sources: io/files/ScriptFiles.cpp
// How long a broken mod start-up script takes to stop, for each of the two
// runs the start-up makes of it: the current mod's own run (the driver's
// file-system step) and the scan of the installed mods, which runs it again
// in its collecting mode. The script is the demo mod's "init.con", read from
// disk through the file manager as the server reads it, with either two lines
// "run init.con" appended (it runs itself: a tree of 2^32 runs without
// limits) or three nested endless loops around a line a loop body may run: a
// body runs with end-user access, where a game command such as
// game.customGameInfo answers "Unauthorized method!", so the body defines a
// variable of its pass. Each inner loop breaks after 1,000 passes and is
// reported. Time is per run, CPU time that of the process; "mod_paths" is the
// number of mod paths the run left behind (one per pass of the script).
// A second benchmark prices a line and a run or include, the base of the
// lines a run counts against the budget.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "console/Console.h"
#include "console/OldConsole.h"
#include "core/classes/ClassManager.h"
#include "core/diagnostics/Debug.h"
#include "core/module/ModuleStartup.h"
#include "game/QZMainNewRend/driver/Setup.h"
#include "io/files/FileManager.h"
#include "io/module/IoSingletons.h"
#include "io/files/UnixFileSystem.h"
#include "reflection/wrappers/WrapperMan.h"
#include "reflection/templates/ValueKindLayouts.h"

using namespace vorn;

namespace {

const char* const kDemoInit = "rem Start-up script of the demo mod.\n"
                              "game.customGameName \"Demo\"\n"
                              "game.customGameVersion \"1.0\"\n"
                              "game.customGameInfo \"A small mod for trying the server out\"\n"
                              "game.addModPath mods/demo/\n";

const char* const kBroken[] = {
    "run init.con\nrun init.con\n",
    "while 1\nwhile 1\nwhile 1\nvar v_pass = 1\nendWhile\nendWhile\nendWhile\n",
};

bool g_stopped = false;
bool g_refused = false;

void noteStop(mox2::DebugType, const std::string&, const std::string&, int, const std::string&,
              const std::string& message, const std::string&)
{
    if (message.find("Run stopped after") != std::string::npos)
        g_stopped = true;
    if (message.find("Unauthorized method!") != std::string::npos)
        g_refused = true;
}

// The engine as the driver starts it, once: modules, the disk below the
// working folder and the archive reader.
void startEngine()
{
    static const bool started = [] {
        using namespace mox2;
        addWrapperSystemWrappers();
        wrapMan->addType(new WTypeVec3("Vec3", '/', '/'));
        static const DefaultClassSetting defaults[] = {{IID_IMemoryPool, CID_MemoryPool}};
        startModules(qz::driverModules(), defaults, {});
        if (auto* base = static_cast<io::IFileSystem*>(
                classManager->createInstance(io::CID_UnixFileSystem, io::IID_IFileSystem, nullptr))) {
            io::fileManager->setBaseSystem(base);
            base->release();
        }
        io::mainConsole->setUseRelativePaths(true);
        return true;
    }();
    (void)started;
}

// Args: the broken case (0 runs itself, 1 loops) and the run (0 the mod's
// own, 1 the scan).
void BM_BrokenInitConStops(benchmark::State& state)
{
    const int brokenCase = static_cast<int>(state.range(0));
    const bool scan = state.range(1) != 0;
    startEngine();
    for (int kind = 0; kind < mox2::kDebugTypeCount; ++kind)
        mox2::setDebugCallback(static_cast<mox2::DebugType>(kind), nullptr);
    mox2::setDebugCallback(mox2::DT_Warning, noteStop);

    const std::filesystem::path previous = std::filesystem::current_path();
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("gamehost-limits-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder / "mods" / "demo");
    std::ofstream(folder / "mods" / "demo" / "init.con") << kDemoInit << kBroken[brokenCase];
    std::filesystem::current_path(folder);

    qz::Setup setup;
    setup.m_customGame.id = "demo";
    bool allStopped = true;
    g_refused = false;
    std::size_t modPaths = 0;
    for (auto _ : state) {
        g_stopped = false;
        setup.m_modPaths.clear();
        if (scan) {
            setup.initCustomGames();
            modPaths = setup.getCustomGame("demo").modPaths.size();
        } else {
            mox2::io::mainConsole->run("mods/demo/init.con", false);
            modPaths = setup.m_modPaths.size();
        }
        allStopped &= g_stopped;
    }
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(folder);
    mox2::setDebugCallback(mox2::DT_Warning, nullptr);
    state.counters["mod_paths"] = static_cast<double>(modPaths);
    if (!allStopped)
        state.SkipWithError("the run ended without its stop message");
    else if (g_refused)
        state.SkipWithError("a line of the script was refused: it measures a body the server does not run");
}
BENCHMARK(BM_BrokenInitConStops)
    ->ArgNames({"loops", "scan"})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// What one line and one run or include cost, in time, read from disk as
// above: 2,000 lines of a script that are each a command, a run of a
// one-line file, a run of a missing file, or a run refused for its nesting
// (the script sits at the deepest nesting allowed). Items are those lines;
// the run cost in lines is a run's time over a command's.
void BM_ScriptLineAndRunCost(benchmark::State& state)
{
    constexpr int kLines = 2000;
    const int kind = static_cast<int>(state.range(0));
    startEngine();
    for (int type = 0; type < mox2::kDebugTypeCount; ++type)
        mox2::setDebugCallback(static_cast<mox2::DebugType>(type), nullptr);

    const std::filesystem::path previous = std::filesystem::current_path();
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("gamehost-cost-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder / "cost");
    const char* const kLine[] = {"game.customGameInfo \"x\"\n", "run one.con\n", "softRun missing.con\n",
                                 "softRun d31.con\n"};
    std::string body;
    for (int i = 0; i < kLines; ++i)
        body += kLine[kind];
    std::ofstream(folder / "cost" / "one.con") << "rem one line\n";
    // d0 runs d1 ... d31, whose own lines are then refused.
    const int deepest = mox2::io::OldConsole::kMaxScriptNesting - 1;
    for (int i = 0; i < deepest; ++i)
        std::ofstream(folder / "cost" / ("d" + std::to_string(i) + ".con")) << "run d" << i + 1 << ".con\n";
    std::ofstream(folder / "cost" / ("d" + std::to_string(deepest) + ".con")) << body;
    std::ofstream(folder / "cost" / "lines.con") << body;
    std::filesystem::current_path(folder);

    qz::Setup setup;
    const std::string script = kind == 3 ? "cost/d0.con" : "cost/lines.con";
    for (auto _ : state)
        mox2::io::mainConsole->run(script, false);
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(folder);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kLines);
}
BENCHMARK(BM_ScriptLineAndRunCost)
    ->ArgName("kind")
    ->DenseRange(0, 3)
    ->Unit(benchmark::kMicrosecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

} // namespace
