// fuzz-links: geometry GeomCollision io core
// Mesh files from arbitrary bytes: header, collision slots (each collider
// made by class id and reading its own block) and levels of detail; then
// instances of whatever loaded sweep segments through every slot.
#include "CollisionFuzz.h"
#include "core/classes/ClassManager.h"
#include "engine/GeomCollision/CollisionModule.h"
#include "engine/geometry/meshes/StandardMesh.h"

using namespace vorn::mox2;
using namespace vorn::mox2::geom;

namespace {

template <class Template>
void loadAndSweep(const uint8_t* data, size_t size, bool onlyHighest)
{
    io::IMemStream* stream = collision_fuzz::streamOf(data, size);
    if (!stream)
        return;
    auto* t = new Template();
    t->onlyUseHigestLod = onlyHighest;
    if (t->load(stream)) {
        auto* mesh = t->createInstance();
        mesh->setScale(Vec3(1.5f, 1.0f, 0.5f));
        for (int slot = 0; slot < mesh->getNumCollisionLods() && slot < 8; ++slot) {
            mesh->setCollisionLod(slot);
            mesh->getVertexCount();
            mesh->getFaceCount();
            mesh->getCollisionBoundingBox();
            for (const auto& segment : collision_fuzz::kSegments) {
                Vec3 normal, point;
                float normalDot = 0, endDistance = 0, hitDistance = 0;
                int material = 0;
                mesh->getDistanceToGeometry(false, Mat4(), segment[0], segment[1] - segment[0], normal, point,
                                            normalDot, endDistance, hitDistance, &material);
            }
        }
        t->getLodDistance(t->getLodCount());
        mesh->release();
    }
    t->release();
    stream->release();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool registered = [] {
        classManager->registerServer(new CollisionModule());
        return true;
    }();
    (void)registered;
    loadAndSweep<StandardMeshTemplate>(data, size, true);
    loadAndSweep<AnimatedMeshTemplate>(data, size, false);
    return 0;
}
