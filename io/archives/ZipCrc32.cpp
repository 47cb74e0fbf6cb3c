/*
 * Continues a CRC-32 over a buffer, folding the bulk with carry-less multiplication and leaving
 * the rest to zlib. zipCrc32 takes a finished value, inverts it for foldCrc, which works on the
 * raw register, and inverts the result back so that zlibCrc can go on from it. Short buffers, and
 * processors without the instructions, go to zlib alone.
 */
#include "io/archives/ZipCrc32.h"

#include <immintrin.h>
#include <zlib.h>

#include <algorithm>

namespace vorn::mox2::io {

namespace {

// Folds 64-byte blocks of `data` (length a multiple of 16, at least 64) into
// the running (inverted) state, four lanes at a time, then reduces to 32 bits.
__attribute__((target("pclmul,sse4.1"))) uint32_t foldCrc(uint32_t state, const unsigned char* data,
                                                            std::size_t length)
{
    alignas(16) static const uint64_t k1k2[] = {0x0154442bd4, 0x01c6e41596};
    alignas(16) static const uint64_t k3k4[] = {0x01751997d0, 0x00ccaa009e};
    alignas(16) static const uint64_t k5k0[] = {0x0163cd6124, 0x0000000000};
    alignas(16) static const uint64_t poly[] = {0x01db710641, 0x01f7011641};
    auto load = [](const unsigned char* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); };

    __m128i x1 = load(data);
    __m128i x2 = load(data + 16);
    __m128i x3 = load(data + 32);
    __m128i x4 = load(data + 48);
    // The old state is mixed into the first four bytes of the data; from here on it is folded
    // along as part of them.
    x1 = _mm_xor_si128(x1, _mm_cvtsi32_si128(static_cast<int>(state)));
    __m128i x0 = _mm_load_si128(reinterpret_cast<const __m128i*>(k1k2));
    data += 64;
    length -= 64;
    while (length >= 64) {
        // Each lane moves forward 64 bytes: its low and high halves are multiplied by separate
        // constants and xored with the block found there. The low products must be taken before x1
        // to x4 are overwritten.
        const __m128i x5 = _mm_clmulepi64_si128(x1, x0, 0x00);
        const __m128i x6 = _mm_clmulepi64_si128(x2, x0, 0x00);
        const __m128i x7 = _mm_clmulepi64_si128(x3, x0, 0x00);
        const __m128i x8 = _mm_clmulepi64_si128(x4, x0, 0x00);
        x1 = _mm_clmulepi64_si128(x1, x0, 0x11);
        x2 = _mm_clmulepi64_si128(x2, x0, 0x11);
        x3 = _mm_clmulepi64_si128(x3, x0, 0x11);
        x4 = _mm_clmulepi64_si128(x4, x0, 0x11);
        x1 = _mm_xor_si128(_mm_xor_si128(x1, x5), load(data));
        x2 = _mm_xor_si128(_mm_xor_si128(x2, x6), load(data + 16));
        x3 = _mm_xor_si128(_mm_xor_si128(x3, x7), load(data + 32));
        x4 = _mm_xor_si128(_mm_xor_si128(x4, x8), load(data + 48));
        data += 64;
        length -= 64;
    }
    // Four lanes into one.
    x0 = _mm_load_si128(reinterpret_cast<const __m128i*>(k3k4));
    // The lanes are joined in data order, 16 bytes per step, so the list must not be reordered.
    for (const __m128i next : {x2, x3, x4}) {
        const __m128i low = _mm_clmulepi64_si128(x1, x0, 0x00);
        x1 = _mm_xor_si128(_mm_xor_si128(_mm_clmulepi64_si128(x1, x0, 0x11), next), low);
    }
    while (length >= 16) {
        const __m128i low = _mm_clmulepi64_si128(x1, x0, 0x00);
        x1 = _mm_xor_si128(_mm_xor_si128(_mm_clmulepi64_si128(x1, x0, 0x11), load(data)), low);
        data += 16;
        length -= 16;
    }
    // 128 bits to 64.
    __m128i x2r = _mm_clmulepi64_si128(x1, x0, 0x10);
    // Keeps 32-bit words 0 and 2, the low word of each 64-bit half.
    const __m128i mask = _mm_setr_epi32(~0, 0, ~0, 0);
    x1 = _mm_xor_si128(_mm_srli_si128(x1, 8), x2r);
    x0 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(k5k0));
    x2r = _mm_srli_si128(x1, 4);
    x1 = _mm_and_si128(x1, mask);
    x1 = _mm_xor_si128(_mm_clmulepi64_si128(x1, x0, 0x00), x2r);
    // Barrett reduction to 32 bits.
    x0 = _mm_load_si128(reinterpret_cast<const __m128i*>(poly));
    x2r = _mm_and_si128(x1, mask);
    x2r = _mm_clmulepi64_si128(x2r, x0, 0x10);
    x2r = _mm_and_si128(x2r, mask);
    x2r = _mm_clmulepi64_si128(x2r, x0, 0x00);
    x1 = _mm_xor_si128(x1, x2r);
    return static_cast<uint32_t>(_mm_extract_epi32(x1, 1));
}

bool canFold()
{
    static const bool supported = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
    return supported;
}

uint32_t zlibCrc(uint32_t crc, const unsigned char* data, std::size_t length)
{
    while (length > 0) {
        // zlib counts in uInt, so a 3 GiB buffer takes three rounds, each continuing from the last
        // crc.
        const auto n = static_cast<uInt>(std::min<std::size_t>(length, 1u << 30));
        crc = static_cast<uint32_t>(crc32(crc, data, n));
        data += n;
        length -= n;
    }
    return crc;
}

} // namespace

uint32_t zipCrc32(uint32_t crc, const unsigned char* data, std::size_t length)
{
    // foldCrc loads 64 bytes before its first length test, so shorter input must not reach it.
    if (length < 64 || !canFold())
        return zlibCrc(crc, data, length);
    // Rounds down to a multiple of 16: of 100 bytes, 96 are folded and 4 go to zlib.
    const std::size_t folded = length & ~std::size_t{15};
    crc = ~foldCrc(~crc, data, folded);
    return zlibCrc(crc, data + folded, length - folded);
}

} // namespace vorn::mox2::io
