#pragma once
// Client side of the remote administration framing, for tests and
// benchmarks: 32-bit little-endian counts and lengths, zero-terminated texts.

#include <cstdint>
#include <string>
#include <vector>

namespace vorn::mox2::io::wire {

inline std::string word(std::uint32_t value)
{
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[static_cast<std::size_t>(i)] = static_cast<char>(value >> (8 * i));
    return bytes;
}

// A message: the string count, then each string as its length (text + 1) and
// the text with its zero byte.
inline std::string message(const std::vector<std::string>& strings)
{
    std::string bytes = word(static_cast<std::uint32_t>(strings.size()));
    for (const std::string& text : strings)
        bytes += word(static_cast<std::uint32_t>(text.size() + 1)) + text + std::string(1, '\0');
    return bytes;
}

} // namespace vorn::mox2::io::wire
