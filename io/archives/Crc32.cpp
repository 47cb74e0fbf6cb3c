/*
 * Computes the checksum a byte at a time from a 256-entry table, with buffers and files sharing
 * the same step function. The table is built on first use, so calling initCrc32 beforehand is
 * optional and only moves that cost.
 */
#include "io/archives/Crc32.h"

#include <array>

#include "io/files/File.h"

namespace vorn::mox2::io {

namespace {

std::array<uint32_t, 256> buildTable()
{
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t entry = i << 24;
        // Eight shifts, one per bit of the index. For i = 1 the first seven only move the bit up
        // to 0x80000000; the eighth shifts it out and leaves 0x04C11DB7.
        for (int bit = 0; bit < 8; ++bit)
            entry = (entry & 0x80000000u) ? (entry << 1) ^ 0x04C11DB7u : entry << 1;
        table[i] = entry;
    }
    return table;
}

inline uint32_t step(uint32_t crc, unsigned char byte, const uint32_t* table)
{
    return (crc << 8) ^ table[((crc >> 24) ^ byte) & 0xFF];
}

} // namespace

const uint32_t* Crc32::table()
{
    static const std::array<uint32_t, 256> kTable = buildTable();
    return kTable.data();
}

void Crc32::initCrc32()
{
    table();
}

unsigned int Crc32::crc32(unsigned int* out, const unsigned char* data, int length)
{
    const uint32_t* t = table();
    uint32_t crc = 0xFFFFFFFFu;
    for (int i = 0; i < length; ++i)
        crc = step(crc, data[i], t);
    crc = ~crc;
    if (out)
        *out = crc;
    return crc;
}

bool Crc32::calcFileCheckSum(const std::string& path, unsigned int* out, unsigned short offset,
                             unsigned short length)
{
    File file;
    if (!file.open(path, FMOpen, FARead, 0))
        return false;
    const uint32_t* t = table();
    // With length 0 the budget is the full size even for a non-zero offset; the short read at the
    // end of the file then ends the loop.
    unsigned int budget = length ? length : file.getSize();
    file.seek(SOBegin, offset);
    uint32_t crc = 0xFFFFFFFFu;
    unsigned char chunk[4096];
    while (budget > 0) {
        const unsigned int want = budget < sizeof(chunk) ? budget : static_cast<unsigned int>(sizeof(chunk));
        const unsigned int got = file.read(chunk, want);
        for (unsigned int i = 0; i < got; ++i)
            crc = step(crc, chunk[i], t);
        budget -= got;
        if (got < want)
            break;
    }
    if (out)
        *out = ~crc;
    file.close();
    return true;
}

} // namespace vorn::mox2::io
