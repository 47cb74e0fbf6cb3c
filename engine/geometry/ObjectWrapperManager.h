#pragma once
// The object wrapper tree of the game objects files every geometry template
// a script creates under the folder of that script. The game-object library
// lies above geometry: it implements this face and sets the pointer when it
// starts; while the pointer is null, templates are simply not filed.

#include <string>

namespace vorn::mox2::geom {
class IGeometryTemplate;
}

namespace vorn::mox2::world {

class IObjectWrapperManager {
public:
    virtual ~IObjectWrapperManager() = default;
    // Files t in the geometry templates of folder's sub-group; no reference kept.
    virtual void addGeometryTemplate(geom::IGeometryTemplate* t, const std::string& folder) = 0;
};

extern IObjectWrapperManager* objectWrapperManager;

} // namespace vorn::mox2::world
