// fuzz-links: GeomCollision geometry io core
// The simple collision mesh's block from arbitrary bytes, then the swept
// tests on whatever loaded.
#include "CollisionFuzz.h"
#include "engine/GeomCollision/SimpleCollisionMesh.h"

using namespace vorn::mox2;
using namespace vorn::mox2::geom;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return collision_fuzz::loadAndTest<SimpleCollisionMesh>(data, size, [](SimpleCollisionMesh& mesh) {
        for (const auto& segment : collision_fuzz::kSegments) {
            Vec3 normal, point;
            float normalDot = 0, endDistance = 0, hitDistance = 0;
            int material = 0;
            mesh.getDistanceToGeometry(false, Mat4(), segment[0], segment[1] - segment[0], normal, point, normalDot,
                                       endDistance, hitDistance, &material);
        }
    });
}
