#pragma once
// The object wrapper tree of the edition files every object and geometry
// template a script creates under the folder of that script. The edition
// library lies above geometry and the world: it implements this face and
// sets the pointer when it starts; while the pointer is null, templates are
// simply not filed. The template managers report the templates they delete.

#include <string>

namespace vorn::mox2::geom {
class IGeometryTemplate;
}

namespace vorn::mox2::world {

class IObjectTemplate;

class IObjectWrapperManager {
public:
    virtual ~IObjectWrapperManager() = default;
    // Files t in the templates of folder's sub-group; no reference kept.
    virtual void addObjectTemplate(IObjectTemplate* t, const std::string& folder) = 0;
    virtual void addGeometryTemplate(geom::IGeometryTemplate* t, const std::string& folder) = 0;
    // Takes a deleted template out of its sub-group; the groups stay.
    virtual void removeObjectTemplate(const IObjectTemplate* t) = 0;
    virtual void removeGeometryTemplate(const geom::IGeometryTemplate* t) = 0;
};

extern IObjectWrapperManager* objectWrapperManager;

} // namespace vorn::mox2::world
