// Little-endian writers of the animation benchmarks' skeleton and animation
// files, and the skeleton they share: a branching tree of named bones.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

namespace benchanim {

inline void put16(std::string& out, std::uint16_t v)
{
    out.push_back(static_cast<char>(v & 0xff));
    out.push_back(static_cast<char>(v >> 8));
}

inline void put32(std::string& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

inline void putFloat(std::string& out, float f)
{
    std::uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    put32(out, bits);
}

// "b<i>", with its length and terminator.
inline void putName(std::string& out, int i)
{
    std::string name = "b";
    name += std::to_string(i);
    put16(out, static_cast<std::uint16_t>(name.size() + 1));
    out += name;
    out.push_back('\0');
}

// Version 2: bone i hangs on bone (i - 1) / 2.
inline std::string skeletonFile(int bones)
{
    std::string out;
    put32(out, 2);
    put32(out, static_cast<std::uint32_t>(bones));
    for (int i = 0; i < bones; ++i) {
        putName(out, i);
        put16(out, i == 0 ? 0xffff : static_cast<std::uint16_t>((i - 1) / 2));
        for (float f : {0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.3f, 0.0f})
            putFloat(out, f);
    }
    return out;
}

} // namespace benchanim
