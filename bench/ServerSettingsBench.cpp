// bench-links: QZMainNewRend
// bench-sources: io/files/ScriptFiles.cpp
// (ScriptFiles.cpp gives the console its script files; nothing else pulls it in.)
// The server settings script, which every map end saves and the next start
// reads back: its 55 lines run by the console through the settings commands
// (from the file as the driver reads it, and from memory), the save with its
// reload, against writing the same fields of the record directly. Items are
// script lines.

#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <list>
#include <sstream>
#include <string>

#include "console/Console.h"
#include "core/classes/ClassManager.h"
#include "core/module/ModuleStartup.h"
#include "game/QZMainNewRend/server/ServerSettings.h"
#include "game/QZMainNewRend/driver/Setup.h"
#include "io/files/FileManager.h"
#include "io/module/IoSingletons.h"
#include "io/files/UnixFileSystem.h"

using namespace vorn;

namespace {

unsigned int ordinaryUser()
{
    return 1000;
}

// The engine as the driver starts it, a driver whose settings folder is
// "s/" in a fresh working folder, and the script of a changed record.
struct Bench {
    Bench()
    {
        char folder[] = "/tmp/settings-bench-XXXXXX";
        root = ::mkdtemp(folder);
        std::filesystem::current_path(root);
        mox2::startModules(qz::driverModules(), {}, {});
        if (auto* base = static_cast<mox2::io::IFileSystem*>(mox2::classManager->createInstance(
                mox2::io::CID_UnixFileSystem, mox2::io::IID_IFileSystem, nullptr))) {
            mox2::io::fileManager->setBaseSystem(base);
            base->release();
        }
        qz::setEffectiveUserIdSource(ordinaryUser);
        std::filesystem::create_directories("mods/demo");
        std::ofstream("mods/demo/init.con") << "rem demo\n";
        setup.initCustomGames();
        setup.setSettingsPath("s/");

        record = setup.initServerSettings(qz::ServerSettings());
        record.m_serverName = "Bench Server";
        record.m_maxPlayers = 24;
        record.m_gamePlayMode = qz::GPM_TDM;
        record.m_password = "secret";
        record.m_kickBack = 0.5f;
        record.m_serverPort = 16567;
        script = qz::serverSettingsScript(record);
        std::istringstream in(script);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        setup.saveServerSettings(record);
    }
    ~Bench() { std::filesystem::remove_all(root); }

    std::string root;
    qz::Setup setup;
    qz::ServerSettings record;
    std::string script;
    std::list<std::string> lines;
};

Bench& bench()
{
    static Bench instance;
    return instance;
}

void countLines(benchmark::State& state)
{
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bench().lines.size()));
}

void BM_LoadSettingsScript(benchmark::State& state)
{
    Bench& b = bench();
    for (auto _ : state)
        benchmark::DoNotOptimize(b.setup.loadServerSettings());
    if (b.setup.m_serverSettings.m_maxPlayers != 24)
        state.SkipWithError("the script did not set the record");
    countLines(state);
}
BENCHMARK(BM_LoadSettingsScript);

void BM_SettingsLinesFromMemory(benchmark::State& state)
{
    Bench& b = bench();
    std::string result;
    for (auto _ : state) {
        // As a script runs them: every line with full access.
        mox2::io::mainConsole->executeLine(b.script, result, false, false, false, true, true);
        benchmark::DoNotOptimize(result);
    }
    if (b.setup.m_serverSettings.m_serverPort != 16567)
        state.SkipWithError("the lines did not set the record");
    countLines(state);
}
BENCHMARK(BM_SettingsLinesFromMemory);

void BM_SaveAndReload(benchmark::State& state)
{
    Bench& b = bench();
    for (auto _ : state)
        b.setup.saveServerSettings(b.setup.m_serverSettings);
    countLines(state);
}
BENCHMARK(BM_SaveAndReload);

// The same fields written straight into the record: the floor.
void BM_WriteFieldsDirectly(benchmark::State& state)
{
    Bench& b = bench();
    for (auto _ : state) {
        qz::ServerSettings s = b.setup.initServerSettings(b.setup.m_serverSettings);
        s = b.record;
        qz::ServerSettings::m_clanTagTeam1 = "";
        qz::ServerSettings::m_clanTagTeam2 = "";
        b.setup.m_serverSettings = s;
        benchmark::DoNotOptimize(b.setup.m_serverSettings);
    }
    countLines(state);
}
BENCHMARK(BM_WriteFieldsDirectly);

} // namespace
