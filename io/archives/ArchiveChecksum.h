#pragma once
// The archive content checksum: one MD5 digest over every tenth 16 KiB
// block of a set of archive files, so ten runs (ordinals 0 to 9) together
// cover every block once. The driver creates the global instance when it
// mounts the mod and tells it the level; the game takes one digest per level
// load as its level check.

#include <cstdint>
#include <map>
#include <string>

#include "io/streams/Streams.h"

namespace vorn::mox2::io {

struct NameStreamPair {
    std::string path; // full path, lower case
    INonlinearStream* stream = nullptr; // one reference held
};

struct ChecksumResult {
    uint32_t byteCount = 0;
    unsigned char digest[16] = {};
    char digestText[33] = {}; // 32 lower-case hexadecimal digits and a NUL
};

class ArchiveChecksumImpl {
public:
    static constexpr unsigned int kBlockSize = 16384;
    static constexpr int kNumOrdinals = 10;

    ~ArchiveChecksumImpl() { reset(); }

    void reset();
    void addFileToChecksumSet(const std::string& path, INonlinearStream* stream);
    void setLevelPrefix(const std::string& prefix);
    ChecksumResult runChecksum(int ordinal);

    size_t getSetSize() const { return m_files.size(); }
    bool contains(const std::string& name) const { return m_files.count(name) != 0; }

private:
    int m_ordinal = 0;
    std::map<std::string, NameStreamPair> m_files;
    std::string m_levelArchiveName;
    std::string m_levelPartPrefix;
};

class ArchiveChecksum {
public:
    ArchiveChecksum();
    ~ArchiveChecksum();
    ArchiveChecksum(const ArchiveChecksum&) = delete;
    ArchiveChecksum& operator=(const ArchiveChecksum&) = delete;

    // Releases every stream of the set and empties it.
    void reset();
    // Offers a file: kept (with a reference to its stream) when no file of
    // the same name is in the set yet and its name passes the archive filter.
    void addFileToChecksumSet(const std::string& path, INonlinearStream* stream);
    void setLevelPrefix(const std::string& prefix);
    ChecksumResult runChecksum(int ordinal);

    static ArchiveChecksum* getGlobalChecksum();
    static void createGlobalChecksum();
    static void destroyGlobalChecksum();
    static int getNumOrdinals() { return ArchiveChecksumImpl::kNumOrdinals; }

    ArchiveChecksumImpl& impl() { return *m_impl; }

private:
    ArchiveChecksumImpl* m_impl;
};

} // namespace vorn::mox2::io
