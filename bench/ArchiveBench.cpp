// bench-links: io
// bench-sources: io/tests/ArchiveWriter.cpp
// Reading every entry of a large flat archive (LZO and plain) and of a
// large zip, against reading the same bytes from loose files through the
// POSIX file system. Bytes per second are the figure to compare.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/ClassManager.h"
#include "io/FlatArchive.h"
#include "io/IOFileModule.h"
#include "io/UnixFileSystem.h"
#include "io/ZipArchive.h"
#include "io/tests/ArchiveWriter.h"

using namespace vorn::mox2;
using namespace vorn::mox2::io;

namespace {

constexpr int kFiles = 48;
constexpr size_t kFileSize = 384 * 1024;

std::string pathOf(int i)
{
    return "objects/file" + std::to_string(i) + ".dat";
}

// Builds the data set once in a temporary folder, which becomes the
// working directory (the POSIX file system resolves relative paths).
struct DataSet {
    std::filesystem::path root;
    IFileSystem* unix = nullptr;
    IArchive* lzo = nullptr;
    IArchive* plain = nullptr;
    IArchive* zip = nullptr;
    size_t totalBytes = 0;

    DataSet()
    {
        classManager->registerServer(new IOFileModule());
        char pattern[] = "/tmp/gamehost-archive-bench-XXXXXX";
        root = mkdtemp(pattern);
        std::filesystem::current_path(root);
        fixture::FlatArchiveWriter lzoWriter(FACLZO);
        fixture::FlatArchiveWriter plainWriter(FACNone);
        fixture::ZipWriter zipWriter;
        std::filesystem::create_directories("objects");
        std::filesystem::create_directories("archives");
        for (int i = 0; i < kFiles; ++i) {
            const std::string data = fixture::patternBytes(kFileSize, static_cast<uint32_t>(i));
            lzoWriter.add(pathOf(i), data);
            plainWriter.add(pathOf(i), data);
            zipWriter.add(pathOf(i), data);
            std::ofstream(pathOf(i), std::ios::binary) << data;
            totalBytes += data.size();
        }
        std::ofstream("archives/objects.mxa", std::ios::binary) << lzoWriter.build();
        std::filesystem::create_directories("plain/archives");
        std::ofstream("plain/archives/objects.mxa", std::ios::binary) << plainWriter.build();
        std::ofstream("archives/objects.zip", std::ios::binary) << zipWriter.build();

        unix = static_cast<IFileSystem*>(UnixFileSystem::create(IID_IFileSystem, nullptr));
        auto* flat = static_cast<IArchiveHandler*>(FlatArchiveHandler::create(IID_IArchiveHandler, nullptr));
        auto* zipHandler = static_cast<IArchiveHandler*>(ZipArchiveHandler::create(IID_IArchiveHandler, nullptr));
        lzo = flat->open("Archives/objects.mxa", unix, false);
        plain = flat->open("plain/Archives/objects.mxa", unix, false);
        zip = zipHandler->open("archives/objects.zip", unix, false);
        flat->release();
        zipHandler->release();
    }
    ~DataSet()
    {
        for (IArchive* a : {lzo, plain, zip})
            if (a)
                a->release();
        unix->release();
        std::filesystem::current_path("/tmp");
        std::filesystem::remove_all(root);
    }
};

DataSet& data()
{
    static DataSet set;
    return set;
}

// Opens each file through `fs` and reads it whole in 64 KiB reads.
void readEverything(benchmark::State& state, IFileSystem* fs)
{
    if (!fs) {
        state.SkipWithError("archive did not open");
        return;
    }
    std::vector<char> buffer(64 * 1024);
    for (auto _ : state) {
        size_t total = 0;
        for (int i = 0; i < kFiles; ++i) {
            INonlinearStream* s = fs->open(pathOf(i), FMOpen, FARead, 0);
            unsigned int n;
            while ((n = s->read(buffer.data(), static_cast<unsigned int>(buffer.size()))) > 0)
                total += n;
            s->release();
        }
        if (total != data().totalBytes)
            state.SkipWithError("short read");
        benchmark::DoNotOptimize(total);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(data().totalBytes));
}

void looseFiles(benchmark::State& state)
{
    readEverything(state, data().unix);
}

void flatLzo(benchmark::State& state)
{
    readEverything(state, data().lzo);
}

void flatPlain(benchmark::State& state)
{
    readEverything(state, data().plain);
}

void zipDeflated(benchmark::State& state)
{
    readEverything(state, data().zip);
}

} // namespace

BENCHMARK(looseFiles)->Unit(benchmark::kMillisecond);
BENCHMARK(flatPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(flatLzo)->Unit(benchmark::kMillisecond);
BENCHMARK(zipDeflated)->Unit(benchmark::kMillisecond);
