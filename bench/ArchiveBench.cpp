// bench-links: io
// bench-sources: io/tests/support/ArchiveWriter.cpp
// Reading every entry of a large flat archive (LZO and plain) and of a
// large zip, against reading the same bytes from loose files through the
// POSIX file system, and against the raw codecs on the same data in the same
// run: pread and lzo1x_decompress_safe on the same 32 KiB blocks, pread and
// raw inflate on the same deflate streams, and read(2) of the loose files.
// Bytes per second are the figure to compare (flatLzo/rawLzo,
// zipDeflated/rawInflate, looseFiles/rawRead).

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <lzo/lzo1x.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/classes/ClassManager.h"
#include "io/archives/FlatArchive.h"
#include "io/module/IOFileModule.h"
#include "io/files/UnixFileSystem.h"
#include "io/archives/ZipArchive.h"
#include "io/tests/ArchiveWriter.h"

using namespace vorn::mox2;
using namespace vorn::mox2::io;

namespace {

constexpr int kFiles = 48;
// 384 KiB is exactly twelve 32 KiB blocks, so each file gives twelve raw LZO blocks, and the 48
// files together make 18 MiB per iteration.
constexpr size_t kFileSize = 384 * 1024;

// The same relative name serves as the loose file's path and as the entry name in both archives
// and the zip, so one reading loop works on all four file systems.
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
    // Sum of the uncompressed sizes. Each benchmark compares what it read with this and reports
    // its rate from it.
    size_t totalBytes = 0;
    // The raw codecs' data: per file, its LZO blocks (offset, stored size,
    // size) in "raw.lzo" and its raw deflate stream in "raw.deflate".
    struct Block {
        off_t offset;
        unsigned stored;
        unsigned size;
    };
    // One inner list per file, in file order. Offsets count from the start of "raw.lzo", not from
    // the file's first block.
    std::vector<std::vector<Block>> lzoBlocks;
    // Offset in "raw.deflate" and compressed length, one pair per file.
    std::vector<std::pair<off_t, unsigned>> deflated;

    DataSet()
    {
        classManager->registerServer(new IOFileModule());
        // mkdtemp writes the chosen name over the X characters, so this must be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/gamehost-archive-bench-XXXXXX";
        root = mkdtemp(pattern);
        // Must come before the first write: the paths below and those in the benchmarks are
        // relative to this folder.
        std::filesystem::current_path(root);
        fixture::FlatArchiveWriter lzoWriter(FACLZO);
        fixture::FlatArchiveWriter plainWriter(FACNone);
        fixture::ZipWriter zipWriter;
        std::filesystem::create_directories("objects");
        std::filesystem::create_directories("archives");
        for (int i = 0; i < kFiles; ++i) {
            // The same bytes go to both archives, the zip, the loose file and the raw codecs, so
            // that the figures differ by the way of reading and not by the data.
            const std::string data = fixture::patternBytes(kFileSize, static_cast<uint32_t>(i));
            lzoWriter.add(pathOf(i), data);
            plainWriter.add(pathOf(i), data);
            zipWriter.add(pathOf(i), data);
            std::ofstream(pathOf(i), std::ios::binary) << data;
            totalBytes += data.size();
            addRaw(data);
        }
        // Each temporary ofstream is destroyed at the end of its statement, which flushes and
        // closes the file before anything opens it for reading.
        std::ofstream("raw.lzo", std::ios::binary) << rawLzo;
        std::ofstream("raw.deflate", std::ios::binary) << rawDeflate;
        std::ofstream("archives/objects.mxa", std::ios::binary) << lzoWriter.build();
        // Both flat archives are called objects.mxa, so the uncompressed one needs a folder of its
        // own.
        std::filesystem::create_directories("plain/archives");
        std::ofstream("plain/archives/objects.mxa", std::ios::binary) << plainWriter.build();
        std::ofstream("archives/objects.zip", std::ios::binary) << zipWriter.build();

        unix = static_cast<IFileSystem*>(UnixFileSystem::create(IID_IFileSystem, nullptr));
        auto* flat = static_cast<IArchiveHandler*>(FlatArchiveHandler::create(IID_IArchiveHandler, nullptr));
        auto* zipHandler = static_cast<IArchiveHandler*>(ZipArchiveHandler::create(IID_IArchiveHandler, nullptr));
        lzo = flat->open("Archives/objects.mxa", unix, false);
        plain = flat->open("plain/Archives/objects.mxa", unix, false);
        zip = zipHandler->open("archives/objects.zip", unix, false);
        // The handlers are needed just for opening; the archives stay in use until the destructor
        // releases them.
        flat->release();
        zipHandler->release();
    }
    // Contents of the two raw files as they grow; their current length is the offset of the next
    // block or stream.
    std::string rawLzo, rawDeflate;

    // Compresses one file for the raw codecs: with LZO in independent 32 KiB blocks, and with
    // deflate as a single stream.
    void addRaw(const std::string& data)
    {
        std::vector<unsigned char> work(LZO1X_999_MEM_COMPRESS);
        // LZO can enlarge data it cannot compress. This is its worst case for one block, n + n/16
        // + 64 + 3, here 34883 bytes.
        std::vector<unsigned char> out(32768 + 32768 / 16 + 64 + 3);
        lzoBlocks.emplace_back();
        for (size_t at = 0; at < data.size(); at += 32768) {
            const size_t n = std::min<size_t>(32768, data.size() - at);
            lzo_uint outLength = 0;
            lzo1x_999_compress(reinterpret_cast<const unsigned char*>(data.data() + at), n, out.data(), &outLength,
                               work.data());
            // The offset is the length before the append, so the block has to be recorded first.
            // If the first block packs to 1000 bytes, the second is recorded at offset 1000.
            lzoBlocks.back().push_back({static_cast<off_t>(rawLzo.size()), static_cast<unsigned>(outLength),
                                        static_cast<unsigned>(n)});
            rawLzo.append(reinterpret_cast<const char*>(out.data()), outLength);
        }
        z_stream z{};
        // Negative window bits select raw deflate, without zlib header and checksum; rawInflate
        // must pass the same value.
        deflateInit2(&z, 6, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
        // deflateBound needs the initialised stream. With that much room a single deflate call
        // with Z_FINISH completes the stream.
        std::vector<unsigned char> packed(deflateBound(&z, data.size()));
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
        z.avail_in = static_cast<uInt>(data.size());
        z.next_out = packed.data();
        z.avail_out = static_cast<uInt>(packed.size());
        deflate(&z, Z_FINISH);
        deflated.emplace_back(static_cast<off_t>(rawDeflate.size()), static_cast<unsigned>(z.total_out));
        rawDeflate.append(reinterpret_cast<const char*>(packed.data()), z.total_out);
        deflateEnd(&z);
    }

    ~DataSet()
    {
        // An archive that did not open is null here. The archives go before the file system they
        // were opened through.
        for (IArchive* a : {lzo, plain, zip})
            if (a)
                a->release();
        unix->release();
        // Leaves the folder before deleting it, so the process is not left in a removed working
        // directory.
        std::filesystem::current_path("/tmp");
        std::filesystem::remove_all(root);
    }
};

// Builds the data set on the first call and keeps it until exit. The benchmarks call this before
// their timed loops, so the building is not measured.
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
        // If reads come back full, a file takes six of 64 KiB and a seventh that returns 0 and
        // ends the loop.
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
    // Counts uncompressed bytes, so compressed and plain sources can be compared directly.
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

// Common end of an iteration for the raw benchmarks, which leave their loops early on an error and
// rely on this total to reveal it.
void finish(benchmark::State& state, size_t total)
{
    if (total != data().totalBytes)
        state.SkipWithError("short read");
    benchmark::DoNotOptimize(total);
}

// read(2) of each loose file in 64 KiB reads.
void rawRead(benchmark::State& state)
{
    // Called for its side effect: it creates the files and sets the working directory that the
    // relative paths below depend on.
    data();
    std::vector<char> buffer(64 * 1024);
    for (auto _ : state) {
        size_t total = 0;
        for (int i = 0; i < kFiles; ++i) {
            const int fd = ::open(pathOf(i).c_str(), O_RDONLY | O_CLOEXEC);
            ssize_t n;
            // Both end of file (0) and an error (-1) stop the loop; after an error the total falls
            // short.
            while ((n = ::read(fd, buffer.data(), buffer.size())) > 0)
                total += static_cast<size_t>(n);
            ::close(fd);
        }
        finish(state, total);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(data().totalBytes));
}

// pread of each block and lzo1x_decompress_safe into a 64 KiB buffer.
void rawLzo(benchmark::State& state)
{
    DataSet& set = data();
    // Same worst-case size as the compressor's output buffer, so any stored block fits.
    std::vector<unsigned char> input(32768 + 32768 / 16 + 64 + 3);
    std::vector<unsigned char> buffer(64 * 1024);
    for (auto _ : state) {
        size_t total = 0;
        const int fd = ::open("raw.lzo", O_RDONLY | O_CLOEXEC);
        for (const auto& blocks : set.lzoBlocks) {
            for (size_t k = 0; k < blocks.size(); ++k) {
                const auto& block = blocks[k];
                if (::pread(fd, input.data(), block.stored, block.offset) != static_cast<ssize_t>(block.stored))
                    break;
                // In and out: the room allowed on entry, the bytes produced on return.
                lzo_uint outLength = block.size;
                // Blocks alternate between the two halves of the buffer: block 0 goes to offset 0,
                // block 1 to 32768, block 2 to 0 again.
                if (lzo1x_decompress_safe(input.data(), block.stored, buffer.data() + (k % 2) * 32768, &outLength,
                                          nullptr) != LZO_E_OK)
                    break;
                total += outLength;
            }
        }
        ::close(fd);
        finish(state, total);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(data().totalBytes));
}

// pread of each deflate stream and raw inflate into a buffer of the file's size.
void rawInflate(benchmark::State& state)
{
    DataSet& set = data();
    // Deflate enlarges incompressible data only slightly, so twice the file size holds any stored
    // stream.
    std::vector<unsigned char> input(kFileSize * 2);
    std::vector<unsigned char> output(kFileSize);
    for (auto _ : state) {
        size_t total = 0;
        const int fd = ::open("raw.deflate", O_RDONLY | O_CLOEXEC);
        for (const auto& [offset, stored] : set.deflated) {
            if (::pread(fd, input.data(), stored, offset) != static_cast<ssize_t>(stored))
                break;
            z_stream z{};
            inflateInit2(&z, -MAX_WBITS);
            z.next_in = input.data();
            z.avail_in = stored;
            z.next_out = output.data();
            z.avail_out = static_cast<uInt>(output.size());
            // The output buffer holds a whole file, so one call can finish the stream. The result
            // shows up through total_out, which feeds the check in finish.
            inflate(&z, Z_FINISH);
            total += z.total_out;
            inflateEnd(&z);
        }
        ::close(fd);
        finish(state, total);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(data().totalBytes));
}

} // namespace

BENCHMARK(rawRead)->Unit(benchmark::kMillisecond);
BENCHMARK(rawLzo)->Unit(benchmark::kMillisecond);
BENCHMARK(rawInflate)->Unit(benchmark::kMillisecond);
BENCHMARK(looseFiles)->Unit(benchmark::kMillisecond);
BENCHMARK(flatPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(flatLzo)->Unit(benchmark::kMillisecond);
BENCHMARK(zipDeflated)->Unit(benchmark::kMillisecond);
