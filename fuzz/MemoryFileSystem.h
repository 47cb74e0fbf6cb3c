/*
 * Serves the same stored bytes for whatever path and mode a reader asks, so archive code runs
 * without touching a disk. The bytes must be set before the first open, which writes them into a
 * new stream that the caller releases. Every path counts as existing, while the remaining file
 * operations report failure or nothing found.
 */
#pragma once
// A file system of one in-memory file for the archive fuzz targets: every
// open gives a fresh memory stream over the input bytes.
#include <string>

#include "io/files/FileSystem.h"
#include "io/streams/MemStream.h"

namespace fuzzing {

using namespace vorn::mox2;
using namespace vorn::mox2::io;

struct MemoryFileSystem : IFileSystem {
    std::string bytes;
    int refs = 1;
    int addRef() override { return ++refs; }
    // Counts but frees nothing at zero, so the object can be static or on the stack.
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
        // Writing leaves the position behind the last byte, so without this rewind a reader would
        // start at the end.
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

} // namespace fuzzing
