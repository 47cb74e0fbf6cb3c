// Answers the value oracle's requests, one per input line, with the shared
// draw and curve code; floats are written as their bit patterns.
//   raw <state> <n>                           -> n raw values
//   draw <kind> <a> <b> <flag> <state> <n>    -> n draws and the state after each
//   curve <default> <index>:<value>... @ <t>... -> the 101 samples, then one read per t
// Parameters given as 0x........ are float bit patterns.

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>

#include "reflection/values/ValueKinds.h"

using namespace vorn::mox2;

namespace {

float readFloat(std::istream& in)
{
    std::string word;
    in >> word;
    if (word.rfind("0x", 0) == 0) {
        const std::uint32_t bits = static_cast<std::uint32_t>(std::stoul(word, nullptr, 16));
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return f;
    }
    return std::stof(word);
}

std::string bits(float f)
{
    std::uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    char text[16];
    std::snprintf(text, sizeof text, "%08x", b);
    return text;
}

} // namespace

int main()
{
    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream in(line);
        std::string op;
        in >> op;
        std::ostringstream out;
        if (op == "raw") {
            Random r;
            int n = 0;
            in >> r.mState >> n;
            for (int i = 0; i < n; ++i)
                out << (i ? " " : "") << r.getRaw();
        } else if (op == "draw") {
            int kind = 0, flag = 0, n = 0;
            in >> kind;
            RandomDistribution d;
            d.m_kind = static_cast<ContRandDist>(kind);
            d.m_a = readFloat(in);
            d.m_b = readFloat(in);
            in >> flag;
            d.m_flag = flag != 0;
            Random r;
            in >> r.mState >> n;
            for (int i = 0; i < n; ++i) {
                const float v = d.draw(r);
                out << (i ? " " : "") << bits(v) << ":" << r.mState;
            }
        } else if (op == "curve") {
            OverTimeDistribution c(readFloat(in));
            std::string word;
            while (in >> word && word != "@") {
                const auto colon = word.find(':');
                std::istringstream value(word.substr(colon + 1));
                c.setKeyValue(std::stoi(word.substr(0, colon)), readFloat(value));
            }
            for (int i = 0; i <= 100; ++i)
                out << (i ? " " : "") << bits(c.m_samples[i]);
            out << " @";
            while (in >> word) {
                std::istringstream t(word);
                out << " " << bits(c.valueAt(readFloat(t)));
            }
        } else {
            out << "?";
        }
        std::cout << out.str() << "\n";
    }
    return 0;
}
