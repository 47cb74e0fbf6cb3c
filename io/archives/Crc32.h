#pragma once
// CRC-32/BZIP2 (polynomial 0x04C11DB7, most significant bit first, initial
// 0xFFFFFFFF, final complement) of a buffer or of a stretch of a file of
// the virtual file system. Check value: "123456789" -> 0xFC891918.

#include <cstdint>
#include <string>

namespace vorn::mox2::io {

class Crc32 {
public:
    static void initCrc32();
    // Checksum of `length` bytes (a negative length counts as none), also
    // stored in *out when out is given.
    static unsigned int crc32(unsigned int* out, const unsigned char* data, int length);
    // Checksum of `length` bytes from `offset` (the whole file when length
    // is 0); false, out untouched, when the file cannot be opened.
    static bool calcFileCheckSum(const std::string& path, unsigned int* out, unsigned short offset,
                                 unsigned short length);

    static const uint32_t* table();
};

} // namespace vorn::mox2::io
