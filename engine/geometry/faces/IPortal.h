#pragma once
// Portals: the flat openings through which objects pass between the sectors
// of a building or vehicle, and the test of which portal a moving point
// crosses first.

#include <vector>

#include "core/classes/IBase.h"
#include "core/math/Mat4.h"
#include "core/math/Vec.h"
#include "engine/geometry/faces/GeometryIds.h"

namespace vorn::mox2::geom {

class IPortalMesh : public IBase {
public:
    virtual unsigned getPortalCount() const = 0;
    virtual unsigned getPortalVertexCount(unsigned portal) const = 0;
    // out becomes a copy of the portal's vertices.
    virtual void getPortal(unsigned portal, std::vector<Vec3>& out) const = 0;
    virtual const Vec3& getPortalVertex(unsigned portal, unsigned vertex) const = 0;
};

class IPortalCollider : public IBase {
public:
    // The first portal the segment from `from` to `to` crosses, with the
    // mesh placed by transform (a rigid transformation).
    virtual bool getFirstPortalIntersection(unsigned& portal, Vec3& normal, Vec3& point, float& depth,
                                            const Mat4& transform, const Vec3& from, const Vec3& to,
                                            bool forward) const = 0;
};

} // namespace vorn::mox2::geom
