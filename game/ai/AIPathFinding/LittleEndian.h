/*
 * Stores 32-bit integers and floats as four bytes, lowest byte first, so the result is the same
 * whatever byte order the machine itself uses.
 */
#pragma once
// Field-by-field little-endian words of the path-finding map files.

#include <cstdint>
#include <cstring>

namespace vorn::qz::ai::le {

inline void putU32(unsigned char* p, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<unsigned char>(v >> (8 * i));
}

inline std::uint32_t getU32(const unsigned char* p)
{
    // Each byte is widened before its shift, so 24 bits up still fits.
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
}

inline void putF32(unsigned char* p, float f)
{
    std::uint32_t bits;
    std::memcpy(&bits, &f, 4);
    putU32(p, bits);
}

inline float getF32(const unsigned char* p)
{
    const std::uint32_t bits = getU32(p);
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

} // namespace vorn::qz::ai::le
