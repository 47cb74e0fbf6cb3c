#pragma once
// The CRC-32 of zip entries (reflected polynomial 0xEDB88320, zlib's crc32),
// folded with carry-less multiplication where the processor has it: the
// check of every inflated entry would otherwise cost a fifth of the inflate.

#include <cstddef>
#include <cstdint>

namespace vorn::mox2::io {

// Continues `crc` (0 to start) over `length` bytes, as zlib's crc32 does.
uint32_t zipCrc32(uint32_t crc, const unsigned char* data, std::size_t length);

} // namespace vorn::mox2::io
