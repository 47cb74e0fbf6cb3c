// fuzz-links: io
// Zip archives from arbitrary bytes: the central directory, every entry
// read whole, through a memory stream and streamed; sizes are checked
// against the file and data against their CRC-32.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "MemoryFileSystem.h"
#include "core/classes/ClassManager.h"
#include "io/module/IOFileModule.h"
#include "io/archives/ZipArchive.h"

using namespace vorn::mox2;
using namespace vorn::mox2::io;

namespace {

using fuzzing::MemoryFileSystem;

// Limits both the buffer made for an entry's declared size and the bytes drained from a stream: 1u
// << 24 is 16 MiB, so a tiny input that declares a huge entry cannot use up memory.
constexpr uint32_t kMaxEntry = 1u << 24;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The class manager outlives a single call, so the static initializer registers the module on
    // the first input only.
    static const bool registered = [] {
        classManager->registerServer(new IOFileModule());
        return true;
    }();
    (void)registered;
    if (size > (1u << 20))
        return 0;
    MemoryFileSystem fs;
    fs.bytes.assign(reinterpret_cast<const char*>(data), size);
    auto* handler = static_cast<IArchiveHandler*>(ZipArchiveHandler::create(IID_IArchiveHandler, nullptr));
    auto* archive = static_cast<ZipArchive*>(handler->open("data.zip", &fs, false));
    if (archive) {
        FileInfoList list;
        archive->findFiles("", true, list);
        archive->findFiles("a", false, list);
        const auto& entries = archive->getEntries();
        for (size_t i = 0; i < entries.size() && i < 32; ++i) {
            const auto& entry = entries[i];
            if (entry.uncompressedSize() <= kMaxEntry) {
                // The extra byte keeps the buffer non-empty for an entry that declares size 0.
                std::vector<unsigned char> buffer(entry.uncompressedSize() + 1);
                unsigned int got = 0;
                archive->readFile(entry.name, buffer.data(), static_cast<unsigned int>(buffer.size()), got);
                if (INonlinearStream* stream = archive->open(entry.name, FMOpen, FARead, 0))
                    stream->release();
            }
            // Entries above kMaxEntry are streamed too, as this path needs only the fixed chunk.
            // The total is tested before each read, so the drain passes the limit by at most one
            // chunk less a byte.
            auto* stream = new ZipReadStream(archive, entry);
            unsigned char chunk[5000];
            uint32_t total = 0;
            unsigned int n;
            while (total < kMaxEntry && (n = stream->read(chunk, sizeof(chunk))) > 0)
                total += n;
            stream->release();
        }
        archive->release();
    }
    handler->release();
    return 0;
}
