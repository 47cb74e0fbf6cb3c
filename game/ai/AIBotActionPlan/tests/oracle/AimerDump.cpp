// Answers the aimer model's requests, one per input line, with the server's
// aimer; every number goes both ways as a float bit pattern (8 hex digits).
//   fire <k> <g> <v> <p> <indirect> <pos xyz> <vel xyz> <sample time> <now>
//     -> ok, direction xyz, aim point xyz, impact time, vertical extreme, steps
//   aim <pos xyz> <vel xyz> <drag> <g> <v> <p> <indirect>
//     -> ok, direction xyz, flight time, vertical extreme
//   nearest <k> <g> <v> <pos xyz> <vel xyz> <direction xyz>
//     -> ok, position xyz, flight time
//   iterate <k> <g> <v> <elevation> <start distance> <start height> <target distance> <dt>
//     -> time, height
// Outputs not written by the call stay at the bit pattern 7fc00001.

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>

#include "game/ai/AIBase/CodeCheckpoints.h"
#include "game/ai/AIBotActionPlan/actions/Aimer.h"

using namespace vorn::qz::ai;
using vorn::mox2::Vec3;

namespace {

float unset()
{
    const std::uint32_t bits = 0x7fc00001u;
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

float readFloat(std::istream& in)
{
    std::string word;
    in >> word;
    const std::uint32_t bits = static_cast<std::uint32_t>(std::stoul(word, nullptr, 16));
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

Vec3 readVec(std::istream& in)
{
    const float x = readFloat(in), y = readFloat(in);
    return Vec3(x, y, readFloat(in));
}

void write(float f)
{
    std::uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    std::printf(" %08x", b);
}

void write(const Vec3& v)
{
    write(v.x);
    write(v.y);
    write(v.z);
}

// The search's step count is the value of its last step checkpoint.
int stepsTaken()
{
    for (int back = 0; back < kCodeCheckpoints; ++back) {
        const int i = (currentCheckpoint - back + kCodeCheckpoints) % kCodeCheckpoints;
        if (codeCheckpointsInt[i] > 0)
            return codeCheckpointsInt[i];
    }
    return 0;
}

} // namespace

int main()
{
    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream in(line);
        std::string op;
        in >> op;
        Aimer aimer;
        const float u = unset();
        Vec3 direction(u, u, u), point(u, u, u);
        float time = u, height = u;
        if (op == "fire") {
            aimer.m_drag = readFloat(in);
            aimer.m_gravity = readFloat(in);
            aimer.m_exitVelocity = readFloat(in);
            const float precision = readFloat(in);
            const bool indirect = readFloat(in) != 0.0f;
            const Vec3 position = readVec(in), velocity = readVec(in);
            const float sampleTime = readFloat(in), now = readFloat(in);
            aimer.addTargetSample(position, velocity, sampleTime);
            for (int& value : codeCheckpointsInt)
                value = 0;
            const bool ok = aimer.getFiringDirection(now, precision, indirect, direction, point, &time);
            std::printf("%d", ok ? 1 : 0);
            write(direction);
            write(point);
            write(time);
            write(aimer.getVerticalExtreme());
            std::printf(" %d\n", stepsTaken());
        } else if (op == "aim") {
            const Vec3 position = readVec(in), velocity = readVec(in);
            const float drag = readFloat(in), g = readFloat(in), v = readFloat(in), precision = readFloat(in);
            const bool indirect = readFloat(in) != 0.0f;
            const bool ok = aimer.aimAt(position, velocity, drag, g, v, precision, indirect, direction, &time);
            std::printf("%d", ok ? 1 : 0);
            write(direction);
            write(time);
            write(aimer.getVerticalExtreme());
            std::printf("\n");
        } else if (op == "nearest") {
            aimer.m_drag = readFloat(in);
            aimer.m_gravity = readFloat(in);
            aimer.m_exitVelocity = readFloat(in);
            const Vec3 position = readVec(in), velocity = readVec(in), along = readVec(in);
            aimer.addTargetSample(position, velocity, 0.0f);
            const bool ok = aimer.getNearestImpactPoint(along, point, time);
            std::printf("%d", ok ? 1 : 0);
            write(point);
            write(time);
            std::printf("\n");
        } else if (op == "iterate") {
            aimer.m_drag = readFloat(in);
            aimer.m_gravity = readFloat(in);
            aimer.m_exitVelocity = readFloat(in);
            const float elevation = readFloat(in), startDistance = readFloat(in), startHeight = readFloat(in);
            const float targetDistance = readFloat(in), dt = readFloat(in);
            aimer.iterationTargeting(elevation, startDistance, startHeight, targetDistance, dt, time, height);
            write(time);
            write(height);
            std::printf("\n");
        } else {
            std::printf("?\n");
        }
        std::fflush(stdout);
    }
    return 0;
}
