// fuzz-links: GeomCollision geometry io core
// The collision tree's block from arbitrary bytes, then the candidate query
// and a save of whatever loaded.
#include <vector>

#include "CollisionFuzz.h"
#include "engine/geometry/math/Bsp.h"

using namespace vorn::mox2;
using namespace vorn::mox2::geom;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return collision_fuzz::loadAndTest<Bsp>(data, size, [](Bsp& bsp) {
        std::vector<const Bsp::Face*> faces;
        for (const auto& segment : collision_fuzz::kSegments)
            bsp.getCollidingFaces(faces, segment[0], segment[1]);
        io::IMemStream* out = static_cast<io::IMemStream*>(new io::MemStream());
        bsp.save(out);
        out->release();
    });
}
