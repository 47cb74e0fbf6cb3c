// Answers the regulator model's requests, one per input line, with the
// server's regulators; every number goes both ways as a float bit pattern
// (8 hex digits).
//   linear <target> <current> <previous> <output> <gain> <lookAhead> <tolerance> <dt> -> output
//   angle <error> <errorChange> <output> <gain> <lookAhead> <tolerance> <dt> -> output

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>

#include "game/ai/AIBase/interfaces/IAITimer.h"
#include "game/ai/AIPlanInterpreter/ControlFunctions.h"

namespace {

class Timer : public vorn::qz::ai::IAITimer {
public:
    float getGameTime() override { return 0.0f; }
    float getTimeIncrease() override { return increase; }
    double getUpdateTime() override { return 0.0; }
    bool reset() override { return true; }
    float increase = 0.0f;
};

float readFloat(std::istringstream& in)
{
    std::string word;
    in >> word;
    const auto bits = static_cast<std::uint32_t>(std::stoul(word, nullptr, 16));
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

void writeFloat(float value)
{
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    std::printf("%08x\n", static_cast<unsigned>(bits));
}

} // namespace

int main()
{
    Timer timer;
    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream in(line);
        std::string op;
        in >> op;
        float f[8];
        const int n = op == "linear" ? 8 : op == "angle" ? 7 : 0;
        if (n == 0) {
            std::printf("?\n");
            continue;
        }
        for (int i = 0; i < n; ++i)
            f[i] = readFloat(in);
        if (op == "linear") {
            timer.increase = f[7];
            vorn::qz::ai::updateLinear(f[0], f[1], f[2], f[3], f[4], f[5], f[6]);
            writeFloat(f[3]);
        } else {
            timer.increase = f[6];
            vorn::qz::ai::updateAngle(f[0], f[1], f[2], f[3], f[4], f[5]);
            writeFloat(f[2]);
        }
    }
    return 0;
}
