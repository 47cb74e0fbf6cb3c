/*
 * Builds archives in memory for tests, in a flat format and as ZIP files. Both builders append the
 * entries' data first and note each offset, then write the directory that refers to those offsets.
 * Numbers are little-endian throughout: the put functions append, while setU32 overwrites a field
 * whose value is known only later. When a compression library reports failure, the builders throw
 * instead of returning a partial archive.
 */
#include "io/tests/ArchiveWriter.h"

#include <lzo/lzo1x.h>
#include <zlib.h>

#include <stdexcept>

using namespace vorn::mox2::io;

namespace fixture {

void putU16(std::string& out, uint16_t value)
{
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>(value >> 8);
}

// Lowest byte first on any host: 0x04034B50 becomes 50 4B 03 04.
void putU32(std::string& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// The string keeps its length, so at + 3 must already lie inside it.
void setU32(std::string& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// The same size and seed give the same bytes. With seed 9 the first 64 bytes are forty times 'j',
// then 24 noise bytes; the next 64 start with 'k'.
std::string patternBytes(size_t size, uint32_t seed)
{
    std::string out(size, '\0');
    uint32_t x = seed * 2654435761u + 1;
    for (size_t i = 0; i < size; ++i) {
        // Advances for text bytes too, so the noise at a position doesn't depend on how much of it
        // was used before. The noise is taken from the top byte, as the low bits of such a
        // generator repeat after short periods.
        x = x * 1103515245u + 12345u;
        // Runs of text with some noise: compresses, but not to nothing.
        out[i] = (i % 64 < 40) ? static_cast<char>('a' + (i / 64 + seed) % 26) : static_cast<char>(x >> 24);
    }
    return out;
}

// Compresses each block on its own and returns the block count, the block records and then the
// compressed blocks. Empty data give a count of 0 and nothing behind it.
std::string FlatArchiveWriter::lzoEntry(const std::string& data)
{
    if (!lzoReady())
        throw std::runtime_error("lzo_init failed");
    std::vector<unsigned char> work(LZO1X_999_MEM_COMPRESS);
    std::vector<FlatArchive::LZOBlockEntry> records;
    std::string blocks;
    // Data that don't compress grow a little under LZO; the extra room covers that worst case for
    // a full block.
    std::vector<unsigned char> out(kFlatBlockSize + kFlatBlockSize / 16 + 64 + 3);
    for (size_t at = 0; at < data.size(); at += kFlatBlockSize) {
        const size_t n = std::min<size_t>(kFlatBlockSize, data.size() - at);
        lzo_uint outLength = out.size();
        if (lzo1x_999_compress(reinterpret_cast<const unsigned char*>(data.data() + at), n, out.data(), &outLength,
                               work.data()) != LZO_E_OK)
            throw std::runtime_error("lzo1x_999_compress failed");
        // The offset is taken before the block is appended and counts from the start of the block
        // data, not of the entry: after a first block of 500 bytes the second record holds 500.
        records.push_back({static_cast<uint32_t>(outLength), static_cast<uint32_t>(n),
                           static_cast<uint32_t>(blocks.size())});
        blocks.append(reinterpret_cast<const char*>(out.data()), outLength);
    }
    std::string entry;
    putU32(entry, static_cast<uint32_t>(records.size()));
    for (const auto& record : records) {
        unsigned char bytes[kFlatBlockRecordSize];
        record.encode(bytes);
        entry.append(reinterpret_cast<const char*>(bytes), sizeof(bytes));
    }
    return entry + blocks;
}

std::string FlatArchiveWriter::build(FlatLayout* layout) const
{
    // Reserves the header, so that data offsets taken from out.size() count from the start of the
    // file.
    std::string out(kFlatHeaderSize, '\0');
    // Header bytes the reader does not interpret, but which the acceptance
    // word covers.
    for (unsigned int i = 8; i < kFlatAcceptanceOffset; ++i)
        out[i] = static_cast<char>((i * 37 + 11) & 0xFF);
    setU32(out, 4, m_compression);

    std::vector<FlatArchive::File> records;
    FlatLayout local;
    for (const FlatEntry& entry : m_entries) {
        FlatArchive::File record;
        record.dataOffset = static_cast<uint32_t>(out.size());
        record.time = entry.time;
        record.size = static_cast<uint32_t>(entry.data.size());
        // The record keeps both lengths: size is that of the plain data, storedSize that of what
        // is written. They are equal without LZO.
        const std::string stored = m_compression == FACLZO ? lzoEntry(entry.data) : entry.data;
        record.storedSize = static_cast<uint32_t>(stored.size());
        out += stored;
        records.push_back(record);
        local.dataOffsets.push_back(record.dataOffset);
    }
    local.listOffset = static_cast<uint32_t>(out.size());
    // Fills in the place reserved at offset 0, now that all data are written and the list's
    // position is known.
    setU32(out, 0, local.listOffset);
    putU32(out, static_cast<uint32_t>(m_entries.size()));
    for (size_t i = 0; i < m_entries.size(); ++i) {
        putU32(out, static_cast<uint32_t>(m_entries[i].path.size()));
        out += m_entries[i].path;
        unsigned char bytes[kFlatRecordSize];
        records[i].encode(bytes);
        out.append(reinterpret_cast<const char*>(bytes), sizeof(bytes));
    }
    // The count is written even when there are no free records, as 0.
    putU32(out, static_cast<uint32_t>(m_freeRecords.size()));
    for (const auto& record : m_freeRecords) {
        unsigned char bytes[kFlatRecordSize];
        record.encode(bytes);
        out.append(reinterpret_cast<const char*>(bytes), sizeof(bytes));
    }
    // Comes last, since the word is computed from the bytes in the buffer; a covered byte changed
    // afterwards would no longer match it.
    setU32(out, kFlatAcceptanceOffset,
           flatAcceptanceWord(reinterpret_cast<const unsigned char*>(out.data()), m_acceptance));
    if (layout)
        *layout = local;
    return out;
}

namespace {

// The negative window size asks zlib for bare deflate data without its header and checksum, which
// is the form a ZIP entry holds.
std::string deflateRaw(const std::string& data)
{
    z_stream z{};
    if (deflateInit2(&z, 6, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2 failed");
    // deflateBound gives room for the worst case, so a single call with Z_FINISH must reach the
    // end of the stream.
    std::string out(deflateBound(&z, data.size()), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    if (deflate(&z, Z_FINISH) != Z_STREAM_END)
        throw std::runtime_error("deflate failed");
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

} // namespace

// Writes each entry's local header and data to out and collects its central header on the side, so
// one pass over the entries serves both.
std::string ZipWriter::build() const
{
    std::string out;
    std::string central;
    for (const ZipEntry& entry : m_entries) {
        // Only method 8 compresses; with another number the data are written as they are under
        // that number.
        const std::string stored = entry.method == 8 ? deflateRaw(entry.data) : entry.data;
        // The sum covers the plain data, not the compressed bytes.
        uint32_t crc = static_cast<uint32_t>(
            crc32(0L, reinterpret_cast<const Bytef*>(entry.data.data()), static_cast<uInt>(entry.data.size())));
        // One flipped bit is enough for a mismatch. Both headers get the same wrong sum, so they
        // still agree with each other.
        if (entry.badCrc)
            crc ^= 1;
        // Taken before the local header is appended, as the central header has to point at its
        // first byte.
        const uint32_t localOffset = static_cast<uint32_t>(out.size());
        putU32(out, 0x04034B50);
        putU16(out, 20);
        putU16(out, 0);
        putU16(out, static_cast<uint16_t>(entry.method));
        putU16(out, 0);
        putU16(out, 0x21);
        putU32(out, crc);
        putU32(out, static_cast<uint32_t>(stored.size()));
        putU32(out, static_cast<uint32_t>(entry.data.size()));
        putU16(out, static_cast<uint16_t>(entry.name.size()));
        putU16(out, static_cast<uint16_t>(entry.extra.size()));
        out += entry.name + entry.extra + stored;

        putU32(central, 0x02014B50);
        putU16(central, 20);
        putU16(central, 20);
        putU16(central, 0);
        putU16(central, static_cast<uint16_t>(entry.method));
        putU16(central, 0);
        putU16(central, 0x21);
        putU32(central, crc);
        putU32(central, static_cast<uint32_t>(stored.size()));
        putU32(central, static_cast<uint32_t>(entry.data.size()));
        putU16(central, static_cast<uint16_t>(entry.name.size()));
        putU16(central, static_cast<uint16_t>(entry.extra.size()));
        putU16(central, static_cast<uint16_t>(entry.comment.size()));
        putU16(central, 0);
        putU16(central, 0);
        putU32(central, 0);
        putU32(central, localOffset);
        central += entry.name + entry.extra + entry.comment;
    }
    // The directory starts where the last entry's data end: a single stored entry with a 5-byte
    // name, no extra field and 4 bytes of data puts it at 30 + 5 + 4 = 39.
    const uint32_t centralOffset = static_cast<uint32_t>(out.size());
    out += central;
    putU32(out, 0x06054B50);
    putU16(out, 0);
    putU16(out, 0);
    putU16(out, static_cast<uint16_t>(m_entries.size()));
    putU16(out, static_cast<uint16_t>(m_entries.size()));
    putU32(out, static_cast<uint32_t>(central.size()));
    putU32(out, centralOffset);
    putU16(out, static_cast<uint16_t>(m_comment.size()));
    out += m_comment;
    return out;
}

} // namespace fixture
