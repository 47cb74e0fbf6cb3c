#pragma once
// Runs crypto_oracle.py (python3-cryptography and hashlib) and hands back its
// one-line answer; hexadecimal helpers for its arguments.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace vorn::network::test {

inline std::string hexOf(const unsigned char* data, size_t n)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < n; ++i) {
        out += digits[data[i] >> 4];
        out += digits[data[i] & 15];
    }
    return out;
}

inline std::vector<unsigned char> bytesOf(const std::string& hex)
{
    std::vector<unsigned char> out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<unsigned char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

// The oracle's answer, or "" when it failed.
inline std::string askOracle(const std::string& arguments)
{
    const char* source = std::getenv("GAMEHOST_SOURCE_DIR");
    if (!source)
        return "";
    const std::string command =
        std::string("python3 '") + source + "/net/transport/tests/crypto_oracle.py' " + arguments;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return "";
    std::string out;
    char line[4096];
    while (std::fgets(line, sizeof line, pipe))
        out += line;
    if (::pclose(pipe) != 0)
        return "";
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
        out.pop_back();
    return out;
}

} // namespace vorn::network::test
