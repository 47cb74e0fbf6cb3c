// The folded CRC-32 against zlib's over every length around the fold sizes,
// unaligned starts and continued sums.

#include "io/archives/ZipCrc32.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <vector>

using namespace vorn::mox2::io;

// Compares against zlib in two ways: whole buffers at shifted starts, then sums carried on from a
// first part.
TEST(ZipCrc32, MatchesZlibForEveryLengthStartAndSplit)
{
    std::vector<unsigned char> data(70000);
    // The seed must not be zero, as a xorshift generator would then yield only zeros.
    uint32_t x = 0x2545F491u;
    for (unsigned char& byte : data) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        byte = static_cast<unsigned char>(x);
    }
    // The published check value of CRC-32, which holds without relying on zlib.
    EXPECT_EQ(zipCrc32(0, reinterpret_cast<const unsigned char*>("123456789"), 9), 0xCBF43926u);
    EXPECT_EQ(zipCrc32(0, nullptr, 0), 0u);
    for (std::size_t start = 0; start < 4; ++start) {
        for (std::size_t length = 0; length < 300; ++length)
            ASSERT_EQ(zipCrc32(0, data.data() + start, length), crc32(0L, data.data() + start, static_cast<uInt>(length)))
                << start << " " << length;
    }
    // Each length is above the largest fixed split, so length - split cannot wrap: 1023 split at
    // 1000 leaves 23 bytes.
    for (std::size_t length : {1023u, 4096u, 65536u, 65537u, 69999u}) {
        const uint32_t whole = static_cast<uint32_t>(crc32(0L, data.data(), static_cast<uInt>(length)));
        EXPECT_EQ(zipCrc32(0, data.data(), length), whole) << length;
        // Continued over a split anywhere, as a stream sums its reads.
        for (std::size_t split : {std::size_t{1}, std::size_t{63}, std::size_t{64}, std::size_t{1000}, length / 2}) {
            // The first sum is passed in as the start value of the second call.
            const uint32_t first = zipCrc32(0, data.data(), split);
            EXPECT_EQ(zipCrc32(first, data.data() + split, length - split), whole) << length << " " << split;
        }
    }
}
