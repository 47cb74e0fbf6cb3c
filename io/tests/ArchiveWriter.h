#pragma once
// Fixture writers for the archive tests and benchmarks: flat archives
// (plain, or LZO1X-999 blocks as the game's tools write them) and zip
// archives (stored or raw-deflated with zlib), built in memory with hooks
// for the malformed cases.

#include <cstdint>
#include <string>
#include <vector>

#include "io/archives/FlatArchive.h"

namespace fixture {

struct FlatEntry {
    std::string path;
    std::string data;
    uint64_t time = 0;
};

struct FlatLayout {
    uint32_t listOffset = 0;
    std::vector<uint32_t> dataOffsets; // one per entry, in order
};

class FlatArchiveWriter {
public:
    explicit FlatArchiveWriter(vorn::mox2::io::FACompression compression = vorn::mox2::io::FACNone)
        : m_compression(compression)
    {
    }

    FlatArchiveWriter& add(const std::string& path, const std::string& data, uint64_t time = 0)
    {
        m_entries.push_back({path, data, time});
        return *this;
    }
    FlatArchiveWriter& addFreeRecord(const vorn::mox2::io::FlatArchive::File& record)
    {
        m_freeRecords.push_back(record);
        return *this;
    }
    // The value whose acceptance word is written (one of the two accepted
    // ones unless a test wants a refused header).
    FlatArchiveWriter& acceptance(uint32_t value)
    {
        m_acceptance = value;
        return *this;
    }

    std::string build(FlatLayout* layout = nullptr) const;

    // The entry data of an LZO archive: block count, block records, blocks.
    static std::string lzoEntry(const std::string& data);

private:
    vorn::mox2::io::FACompression m_compression;
    uint32_t m_acceptance = vorn::mox2::io::kFlatAcceptanceValues[0];
    std::vector<FlatEntry> m_entries;
    std::vector<vorn::mox2::io::FlatArchive::File> m_freeRecords;
};

struct ZipEntry {
    std::string name;
    std::string data;
    int method = 8; // 0 stored, 8 deflated
    std::string extra;
    std::string comment;
    bool badCrc = false;
};

class ZipWriter {
public:
    ZipWriter& add(ZipEntry entry)
    {
        m_entries.push_back(std::move(entry));
        return *this;
    }
    ZipWriter& add(const std::string& name, const std::string& data, int method = 8)
    {
        return add(ZipEntry{name, data, method, {}, {}, false});
    }
    ZipWriter& comment(const std::string& text)
    {
        m_comment = text;
        return *this;
    }
    std::string build() const;

private:
    std::vector<ZipEntry> m_entries;
    std::string m_comment;
};

void putU16(std::string& out, uint16_t value);
void putU32(std::string& out, uint32_t value);
void setU32(std::string& bytes, size_t at, uint32_t value);

// A deterministic, partly compressible byte pattern.
std::string patternBytes(size_t size, uint32_t seed = 1);

} // namespace fixture
