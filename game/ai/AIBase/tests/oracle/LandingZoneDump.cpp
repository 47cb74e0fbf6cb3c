// Answers the landing zone oracle's requests, one per input line, with the
// zone's random points drawn from the shared generator; floats are given in
// decimal with nine digits and written as hexadecimal floating point.
//   side <state> <ax> <az> <bx> <bz> <side> <margin>     -> ok x z state
//   beach <state> <ax> <az> <bx> <bz> <beach>           -> answer x z state
//   approach <state> <ax> <az> <bx> <bz> <beach> <margin> <accept>
//                                                       -> answer x z state queries
// The approach's path finder accepts its accept-th query (0: none); with
// accept -1 there is no path finder.

#include <cstdint>
#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>

#include "core/math/Random.h"
#include "game/ai/AIBase/geometry/AILandingZone.h"
#include "game/ai/AIBase/interfaces/IAIPathfinding.h"
#include "game/ai/AIBase/tests/PathfindingStub.h"

using namespace vorn::mox2;
using namespace vorn::qz::ai;

namespace {

class CountingPaths : public test::PathfindingStub {
public:
    using PathfindingStub::isValidPosition;
    explicit CountingPaths(int accept) : m_accept(accept) {}
    bool isValidPosition(int, const Vec2&) override { return ++queries == m_accept; }
    int queries = 0;

private:
    int m_accept;
};

// Exact as hexadecimal floating point ("nan" for not a number).
std::string exact(float f)
{
    char text[48];
    std::snprintf(text, sizeof text, "%a", static_cast<double>(f));
    return text;
}

float readFloat(std::istream& in)
{
    float f = 0.0f;
    in >> f;
    return f;
}

AILandingZone readZone(std::istream& in, LandingZoneDirection beach = LZUndefined)
{
    const float ax = readFloat(in);
    const float az = readFloat(in);
    const float bx = readFloat(in);
    const float bz = readFloat(in);
    return AILandingZone("oracle", 0, Pos2(ax, az), Pos2(bx, bz), beach);
}

} // namespace

int main()
{
    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream in(line);
        std::string request;
        std::int32_t state = 0;
        in >> request >> state;
        Rand.mState = state;
        Pos2 out;
        if (request == "side") {
            const AILandingZone zone = readZone(in);
            int side = 0;
            in >> side;
            const float margin = readFloat(in);
            zone.getRandomPosOnSide(static_cast<LandingZoneDirection>(side), 0, out, margin);
            std::cout << "ok " << exact(out.x) << ' ' << exact(out.y) << ' ' << Rand.mState << '\n';
        } else if (request == "beach") {
            AILandingZone zone = readZone(in);
            int beach = 0;
            in >> beach;
            zone.setBeachDirection(static_cast<LandingZoneDirection>(beach));
            const int answer = zone.getBeachPosition(0, out);
            std::cout << answer << ' ' << exact(out.x) << ' ' << exact(out.y) << ' ' << Rand.mState << '\n';
        } else if (request == "approach") {
            AILandingZone zone = readZone(in);
            int beach = 0;
            in >> beach;
            zone.setBeachDirection(static_cast<LandingZoneDirection>(beach));
            const float margin = readFloat(in);
            int accept = 0;
            in >> accept;
            int queries = 0;
            bool answer = false;
            if (accept < 0) {
                answer = zone.getApproachPosition(0, out, margin);
            } else {
                CountingPaths paths(accept);
                answer = zone.getApproachPosition(0, out, margin);
                queries = paths.queries;
            }
            std::cout << answer << ' ' << exact(out.x) << ' ' << exact(out.y) << ' ' << Rand.mState << ' ' << queries
                      << '\n';
        } else {
            std::cout << "unknown\n";
        }
        std::cout.flush();
    }
    return 0;
}
