// fuzz-links: io
// Zip archives from arbitrary bytes: the central directory, every entry
// read whole, through a memory stream and streamed; sizes are checked
// against the file and data against their CRC-32.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/ClassManager.h"
#include "io/IOFileModule.h"
#include "io/MemStream.h"
#include "io/ZipArchive.h"

using namespace vorn::mox2;
using namespace vorn::mox2::io;

namespace {

struct MemoryFileSystem : IFileSystem {
    std::string bytes;
    int refs = 1;
    int addRef() override { return ++refs; }
    int release() override { return --refs; }
    IBase* queryInterface(unsigned int iid) const override
    {
        return iid == IID_IBase || iid == IID_IFileSystem ? const_cast<MemoryFileSystem*>(this) : nullptr;
    }
    INonlinearStream* open(const std::string&, FileMode, FileAccess, unsigned int) override
    {
        auto* stream = new MemStream();
        if (!bytes.empty())
            stream->write(bytes.data(), static_cast<unsigned int>(bytes.size()));
        stream->seek(SOBegin, 0);
        return stream;
    }
    bool fileExists(const std::string&) override { return true; }
    bool deleteFile(const std::string&) override { return false; }
    bool moveFile(const std::string&, const std::string&) override { return false; }
    bool copyFile(const std::string&, const std::string&, bool) override { return false; }
    bool readFile(const std::string&, void*, unsigned int, unsigned int&) override { return false; }
    bool writeFile(const std::string&, const void*, unsigned int, bool) override { return false; }
    int findFiles(const std::string&, bool, FileInfoList&) override { return 0; }
    bool getFileInfo(const std::string&, FileInfo&) override { return false; }
    bool getFullFileName(std::string&) override { return false; }
    void update() override {}
};

constexpr uint32_t kMaxEntry = 1u << 24;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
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
                std::vector<unsigned char> buffer(entry.uncompressedSize() + 1);
                unsigned int got = 0;
                archive->readFile(entry.name, buffer.data(), static_cast<unsigned int>(buffer.size()), got);
                if (INonlinearStream* stream = archive->open(entry.name, FMOpen, FARead, 0))
                    stream->release();
            }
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
