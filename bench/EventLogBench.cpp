// bench-links: core QZMainNewRend objects QZScoreSystem connection events networkables replication Matchmaking WorldObjTemplVehicle WorldObjTemplBase world GeomCollision GeomPatchTerrain geometry transport io bitstream console reflection core
// Events written to the event log per second, plain against compressed
// (deflate level 9 through the 1024-byte output buffer).

#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "core/classes/ClassManager.h"
#include "game/QZMainNewRend/server/EventLogger.h"
#include "io/files/FileManager.h"
#include "io/module/IOFileModule.h"
#include "io/module/IoSingletons.h"
#include "io/files/UnixFileSystem.h"

using namespace vorn;
using namespace vorn::mox2;

namespace {

// The logs' folder, made once and removed with the process.
struct TemporaryFolder {
    // Leaves the folder before deleting it, since the process was working inside it. The error
    // code overloads keep a failed clean-up from throwing out of a destructor.
    ~TemporaryFolder()
    {
        if (path.empty())
            return;
        std::error_code error;
        std::filesystem::current_path(std::filesystem::temp_directory_path(), error);
        std::filesystem::remove_all(path, error);
    }
    // Empty until the folder has been made, which tells the destructor that there is nothing to
    // remove.
    std::filesystem::path path;
} temporaryFolder;

void useTemporaryFolder()
{
    // The static's initialiser runs once, so both benchmarks and their repeated calls share one
    // folder and one file manager.
    static const bool ready = [] {
        classManager->registerServer(new io::IOFileModule());
        // A writable array, because mkdtemp replaces the six X's in place with the name it chose.
        char pattern[] = "/tmp/gamehost-eventlog-bench-XXXXXX";
        if (!mkdtemp(pattern)) {
            std::perror("mkdtemp");
            // exit still runs static destructors, but the path is empty at this point, so nothing
            // is deleted.
            std::exit(1);
        }
        temporaryFolder.path = pattern;
        // Lets the logs be opened and removed by bare file name.
        std::filesystem::current_path(temporaryFolder.path);
        auto* files = static_cast<io::IFileManager*>(io::FileManager::create(io::IID_IFileManager, nullptr));
        auto* unix = static_cast<io::IFileSystem*>(io::UnixFileSystem::create(io::IID_IFileSystem, nullptr));
        files->setBaseSystem(unix);
        // Gives up only this function's reference; the file manager itself is not released, as the
        // global keeps it.
        unix->release();
        io::fileManager = files;
        return true;
    }();
    (void)ready;
}

// Times the events alone: opening, the log and round headers and closing lie outside the loop, so
// output held back until closeFile is not in the figure.
void logEvents(benchmark::State& state, bool compression)
{
    useTemporaryFolder();
    qz::EventLogger log(compression);
    log.openFile(compression ? "bench.zxml" : "bench.xml");
    log.beginLog("20040315_2107");
    log.beginRound();
    int count = 0;
    for (auto _ : state) {
        log.beginEvent("scoreEvent", nullptr);
        // The running count makes each event differ from the last, so the compressed log is not
        // one identical record repeated.
        log.addEventParam("player_id", count);
        log.addEventParam("score_type", std::string("Kill"));
        // Holds <, > and &, which XML text cannot carry unescaped, so escaping is part of the
        // load.
        log.addEventParam("weapon", std::string("Rifle <scoped> & loaded"));
        log.addEventParam("victim_location", Vec3(1024.5f, 37.25f, -812.0f));
        log.endEvent();
        ++count;
    }
    log.closeFile();
    // One iteration is one event, so the items per second reported are events per second.
    state.SetItemsProcessed(state.iterations());
    // Done after closing, so that the next call starts without an old log.
    std::filesystem::remove(compression ? "bench.zxml" : "bench.xml");
}

void BM_EventLogPlain(benchmark::State& state)
{
    logEvents(state, false);
}

void BM_EventLogCompressed(benchmark::State& state)
{
    logEvents(state, true);
}

} // namespace

BENCHMARK(BM_EventLogPlain);
BENCHMARK(BM_EventLogCompressed);
