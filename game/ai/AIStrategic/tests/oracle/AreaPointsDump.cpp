// Answers the area points oracle's requests, one per input line, with an
// area's random points drawn from the shared generator; floats are given in
// decimal with nine digits and written as hexadecimal floating point.
//   point <state> <cx> <cz> <px> <pz> <side> <scale>   -> x z state
// The area has the corner (cx, cz) and the position (px, pz).

#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>

#include "core/math/Random.h"
#include "game/ai/AIStrategic/StrategicArea.h"

using namespace vorn::mox2;
using namespace vorn::qz::ai;

namespace {

std::string exact(float f)
{
    char text[48];
    std::snprintf(text, sizeof text, "%a", static_cast<double>(f));
    return text;
}

} // namespace

int main()
{
    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream in(line);
        std::string kind;
        long state = 0;
        float cx = 0, cz = 0, px = 0, pz = 0, scale = 0;
        int side = 0;
        in >> kind >> state >> cx >> cz >> px >> pz >> side >> scale;
        Rand.mState = static_cast<std::int32_t>(state);
        StrategicArea area("oracle", Pos2(cx, cz), Pos2(px, pz), 0.0f);
        Vec2 out(-1.0f, -1.0f);
        area.randomizePos(side, scale, out);
        std::cout << exact(out.x) << " " << exact(out.y) << " " << Rand.mState << std::endl;
    }
    return 0;
}
