// fuzz-links: GeomCollision geometry io core
// The portal mesh's block (any version) from arbitrary bytes, then the
// first-crossing test both ways on whatever loaded.
#include "CollisionFuzz.h"
#include "engine/GeomCollision/PortalMesh.h"

using namespace vorn::mox2;
using namespace vorn::mox2::geom;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return collision_fuzz::loadAndTest<PortalMesh>(data, size, [](PortalMesh& mesh) {
        for (bool forward : {true, false})
            for (const auto& segment : collision_fuzz::kSegments) {
                unsigned portal = 0;
                Vec3 normal, point;
                float depth = 0;
                mesh.getFirstPortalIntersection(portal, normal, point, depth, Mat4(), segment[0], segment[1],
                                                forward);
            }
    });
}
