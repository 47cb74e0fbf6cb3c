// bench-links: Matchmaking objects QZScoreSystem
// A recorded round with 64 players: the lookup a reporter makes for every
// event (getPlayerStats by id: player manager, then the record table) and a
// kill with its log lines (the weapon bucket, and the streak bucket while
// the streak grows), against a kill while no log is open.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/world/objects/PlayerManager.h"
#include "game/Matchmaking/PlayerStats.h"
#include "game/Matchmaking/StatsRecorder.h"
#include "game/objects/services/IGame.h"
#include "game/objects/services/QZPlayer.h"
#include "io/files/FileManager.h"
#include "io/module/IoSingletons.h"
#include "io/files/UnixFileSystem.h"

using namespace vorn;

namespace {

constexpr int kPlayers = 64;

// Settings paths come back unchanged, so a relative path ends up in the working directory, which
// Round points at its temporary folder.
class Driver : public qz::IDriverServices {
public:
    std::string getValidSaveSettingsDir(const std::string& path) override { return path; }
    std::string getValidLoadSettingsDir(const std::string& path) override { return path; }
    std::string getCurrentLevel() override { return {}; }
    matchmaking::StatsRecorder* getStatsRecorder() override { return recorder; }
    std::string getRunningModName() override { return "qztarvish"; }
    int getCurrentGamePlayMode() override { return 3; }
    std::string getServerName() override { return "bench"; }
    // Not owned. It is null until Round has built the recorder.
    matchmaking::StatsRecorder* recorder = nullptr;
};

struct Round {
    std::filesystem::path folder, previous;
    mox2::world::PlayerManager players;
    Driver driver;
    std::unique_ptr<matchmaking::StatsRecorderImpl> recorder;
    std::vector<qz::QZPlayer*> made;

    explicit Round(bool record)
    {
        // Read before the switch below, so the destructor can go back to it.
        previous = std::filesystem::current_path();
        folder = std::filesystem::temp_directory_path() / ("gamehost-statsbench-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        std::filesystem::current_path(folder);
        mox2::io::fileManager =
            static_cast<mox2::io::IFileManager*>(mox2::io::FileManager::create(mox2::io::IID_IFileManager, nullptr));
        auto* unix =
            static_cast<mox2::io::IFileSystem*>(mox2::io::UnixFileSystem::create(mox2::io::IID_IFileSystem, nullptr));
        mox2::io::fileManager->setBaseSystem(unix);
        unix->release();
        mox2::world::playerManager = &players;
        // The manager is a member and not a heap object. This extra reference, which Round does
        // not give back, keeps paired addRef and release calls elsewhere from taking the count to
        // zero.
        players.addRef();
        qz::setDriverServices(&driver);
        recorder = std::make_unique<matchmaking::StatsRecorderImpl>();
        // Set before recording begins, so anything that asks the driver during beginRecording
        // already finds the recorder.
        driver.recorder = recorder.get();
        // Without recording the players are still registered below, so both kill benchmarks look
        // up the same 64 players and differ just in the open log.
        if (record)
            recorder->beginRecording();
        for (int i = 0; i < kPlayers; ++i) {
            auto* p = new qz::QZPlayer();
            // Ids run from 0 to 63, the same range the timed loops cycle through.
            p->setId(i);
            p->setName("player" + std::to_string(i));
            players.addPlayer(p);
            made.push_back(p);
            recorder->registerPlayer(p, "key", "key", false);
        }
    }
    ~Round()
    {
        // The recorder is ended and destroyed first, while the players, the driver and the file
        // manager it was used with still exist.
        recorder->endRecording();
        recorder.reset();
        for (qz::QZPlayer* p : made) {
            // Taken out of the manager before the reference made in the constructor is dropped.
            players.removePlayer(p);
            p->release();
        }
        qz::setDriverServices(nullptr);
        mox2::world::playerManager = nullptr;
        mox2::io::fileManager->release();
        mox2::io::fileManager = nullptr;
        // The working directory is restored before the folder is deleted, so the process is not
        // left in a removed directory.
        std::filesystem::current_path(previous);
        std::filesystem::remove_all(folder);
    }
};

void BM_GetPlayerStats(benchmark::State& state)
{
    Round round(true);
    int id = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(qz::recordedPlayerStats(id));
        // Wraps from 63 back to 0, so successive lookups hit different players.
        id = (id + 1) % kPlayers;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetPlayerStats);

void killLoop(benchmark::State& state, bool record)
{
    // Each call builds its own round outside the timed loop, so kills from an earlier run do not
    // carry over.
    Round round(record);
    int id = 0;
    for (auto _ : state) {
        // The result is used without a null check, which relies on each id from 0 to 63 having
        // been registered.
        qz::recordedPlayerStats(id)->kill(nullptr);
        id = (id + 1) % kPlayers;
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_KillWithItsLine(benchmark::State& state)
{
    killLoop(state, true);
}
// A bounded count: every kill adds two lines to the log on disk.
BENCHMARK(BM_KillWithItsLine)->Iterations(50000);

void BM_KillWithoutLog(benchmark::State& state)
{
    killLoop(state, false);
}
BENCHMARK(BM_KillWithoutLog);

} // namespace
