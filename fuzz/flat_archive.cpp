// fuzz-links: io
// Flat archives from arbitrary bytes: opening, listing, and reading every
// entry through both entry streams must neither crash nor allocate what a
// header claims beyond what the file holds.
#include <cstddef>
#include <cstdint>
#include <string>

#include "MemoryFileSystem.h"
#include "core/classes/ClassManager.h"
#include "io/archives/FlatArchive.h"
#include "io/module/IOFileModule.h"

using namespace vorn::mox2;
using namespace vorn::mox2::io;

namespace {

using fuzzing::MemoryFileSystem;

// Total bytes the budgeted stream reads may return for one input, 4 MiB over all entries together.
// The readFile calls are not charged to it; the limit of 64 entries bounds those.
constexpr unsigned int kReadBudget = 1u << 22;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The fuzzer calls this function again and again in one process, so the static initialiser
    // keeps the registration to the first call.
    static const bool registered = [] {
        classManager->registerServer(new IOFileModule());
        return true;
    }();
    (void)registered;
    if (size > (1u << 20))
        return 0;
    MemoryFileSystem fs;
    fs.bytes.assign(reinterpret_cast<const char*>(data), size);
    auto* handler = static_cast<IArchiveHandler*>(FlatArchiveHandler::create(IID_IArchiveHandler, nullptr));
    IArchive* archive = handler->open("mod/Archives/objects.mxa", &fs, false);
    if (archive) {
        FileInfoList list;
        archive->findFiles("", true, list);
        FileInfoList shallow;
        archive->findFiles("objects/", false, shallow);
        unsigned int budget = kReadBudget;
        static unsigned char buffer[70000];
        for (size_t i = 0; i < list.size() && i < 64 && budget > 0; ++i) {
            const std::string& path = list[i].name;
            FileInfo info;
            archive->getFileInfo(path, info);
            if (INonlinearStream* stream = archive->open(path, FMOpen, FARead, 0)) {
                unsigned int n;
                // Each request is cut to what remains of the budget, so the unsigned subtraction
                // cannot wrap below zero; the single reads further down use std::min for the same
                // reason.
                while (budget > 0 && (n = stream->read(buffer, std::min<unsigned int>(sizeof(buffer), budget))) > 0)
                    budget -= n;
                stream->seek(SOBegin, static_cast<int>(stream->getSize() / 2));
                budget -= std::min(budget, stream->read(buffer, 100));
                // Skipping 40000 from offset 1 aims the next read at 40001, so in a shorter entry
                // the skip itself runs past the end.
                stream->seek(SOBegin, 1);
                stream->skip(40000);
                budget -= std::min(budget, stream->read(buffer, 40000));
                // The clone is taken from a stream that has already been read, sought and skipped,
                // not from a fresh one.
                if (IStream* copy = stream->clone()) {
                    budget -= std::min(budget, copy->read(buffer, 100));
                    copy->release();
                }
                stream->release();
            }
            unsigned int got = 0;
            archive->readFile(path, buffer, sizeof(buffer), got);
        }
        archive->release();
    }
    handler->release();
    return 0;
}
