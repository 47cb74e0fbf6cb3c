// Little-endian writers of the animation benchmarks' skeleton and animation
// files, and the skeleton they share: a branching tree of named bones.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace benchanim {

// Builds whole skeleton and animation files in memory as byte strings. The small writers append to
// the end of the string they are given, so the order of calls is the file layout. Both file
// builders name the bones through the same helper, so files made for the same bone count carry
// matching names.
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
    // Copies the bit pattern instead of converting the value: 1.0f becomes 0x3f800000, written as
    // 00 00 80 3f.
    std::uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    put32(out, bits);
}

// "b<i>", with its length and terminator.
inline void putName(std::string& out, int i)
{
    std::string name = "b";
    name += std::to_string(i);
    // The length counts the terminator, so "b12" is stored as 4.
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
        // The root needs its own marker: (0 - 1) / 2 truncates to 0 and would make bone 0 its own
        // parent. Bone 5 hangs on bone 2.
        put16(out, i == 0 ? 0xffff : static_cast<std::uint16_t>((i - 1) / 2));
        for (float f : {0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.3f, 0.0f})
            putFloat(out, f);
    }
    return out;
}

// Takes values from -1 to 1, as larger ones do not fit 16 signed bits; 0.3 becomes 9830.
inline std::uint16_t quantised(double v)
{
    return static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(v * 32767.0)));
}

// Version 3: per frame a small swing of every bone, constant translations.
inline std::string swingAnimationFile(int bones, int frames, int variant)
{
    std::string out;
    put32(out, 3);
    put16(out, static_cast<std::uint16_t>(bones));
    for (int i = 0; i < bones; ++i)
        putName(out, i);
    put32(out, static_cast<std::uint32_t>(frames));
    out.push_back(15);
    for (int bone = 0; bone < bones; ++bone) {
        std::vector<std::vector<std::uint16_t>> channels(7);
        for (int f = 0; f < frames; ++f) {
            const double a = 0.3 * std::sin(0.1 * f + bone + variant);
            // Dividing by n gives the quaternion unit length: a = 0.3 gives about 0.287 and 0.958.
            const double n = std::sqrt(a * a + 1.0);
            const double q[4] = {0.0, a / n, 0.0, 1.0 / n};
            for (int c = 0; c < 4; ++c)
                channels[c].push_back(quantised(q[c]));
        }
        // The header word holds the frame count in its low byte and the run's length in words,
        // itself included, in the high byte: 30 frames give 0x1f1e.
        for (int c = 0; c < 4; ++c)
            channels[c].insert(channels[c].begin(), static_cast<std::uint16_t>(frames | ((frames + 1) << 8)));
        // One value serves all frames, marked by 0x80 beside the frame count, so frames must stay
        // below 128. The length is 2: header and value.
        for (int c = 4; c < 7; ++c)
            channels[c] = {static_cast<std::uint16_t>(frames | 0x80 | (2 << 8)), quantised(c == 5 ? 0.3 : 0.0)};
        std::size_t total = 0;
        for (const auto& c : channels)
            total += c.size();
        // Counts channel words without their size words: 30 frames give 4 * 31 + 3 * 2 = 130.
        put16(out, static_cast<std::uint16_t>(total));
        for (const auto& c : channels) {
            put16(out, static_cast<std::uint16_t>(c.size()));
            for (std::uint16_t w : c)
                put16(out, w);
        }
    }
    return out;
}

} // namespace benchanim
