#pragma once
// The simplified meshes that path finding draws into its maps instead of the
// visual ones, found by the object geometry or by name and kept loaded.

#include <string>

namespace vorn::mox2::geom {
class IGeometry;
class ICollisionMesh;
} // namespace vorn::mox2::geom

namespace vorn::qz::ai {

class IAIMeshLoader {
public:
    IAIMeshLoader() { instance = this; }
    virtual ~IAIMeshLoader() { instance = nullptr; }
    IAIMeshLoader(const IAIMeshLoader&) = delete;
    IAIMeshLoader& operator=(const IAIMeshLoader&) = delete;

    // Null when the geometry is no standard mesh or its AI mesh does not load.
    virtual mox2::geom::ICollisionMesh* getAIMesh(mox2::geom::IGeometry* geometry) = 0;
    virtual mox2::geom::ICollisionMesh* getAIMesh(const std::string& name) = 0;
    virtual bool reset() = 0;

    static inline IAIMeshLoader* instance = nullptr;
};

} // namespace vorn::qz::ai
