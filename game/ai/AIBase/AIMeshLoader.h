#pragma once
// Finds, loads and keeps the AI meshes: for a standard mesh file "stem_tag"
// the mesh "AIMeshes/stem_a1.sm". A name that did not load is remembered as
// failed and not tried again until reset.

#include <map>
#include <string>

#include "game/ai/AIBase/interfaces/IAIMeshLoader.h"

namespace vorn::mox2::geom {
class StandardMesh;
}

namespace vorn::qz::ai {

class AIMeshLoader : public IAIMeshLoader {
public:
    AIMeshLoader() = default;
    ~AIMeshLoader() override;

    mox2::geom::ICollisionMesh* getAIMesh(mox2::geom::IGeometry* geometry) override;
    mox2::geom::ICollisionMesh* getAIMesh(const std::string& name) override;
    bool reset() override;

    // The AI mesh name of a standard mesh file name.
    static std::string aiMeshName(const std::string& meshFile);

private:
    // Null for a name that failed to load.
    std::map<std::string, mox2::geom::StandardMesh*> m_cache;
};

} // namespace vorn::qz::ai
