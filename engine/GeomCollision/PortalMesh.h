#pragma once
// The portals of one object: flat convex polygons through which objects
// pass between the sectors of a building or vehicle. Answers which portal a
// moving point crosses first (through a BSP over the portal triangles),
// reads and writes itself as a stream block, and can make its portals from
// a polygon soup: polygons sharing edges merge into one portal, flattened
// onto the plane of the first and reduced to their convex hull.

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "core/math/BoundingBox.h"
#include "engine/geometry/math/Bsp.h"
#include "core/classes/RefCounted.h"
#include "engine/geometry/faces/ICollisionMesh.h"
#include "engine/geometry/faces/IPortal.h"

namespace vorn::mox2::geom {

class PortalMesh : public RefCounted<IPortalMesh, IPortalCollider, io::IStreamPersist> {
public:
    static constexpr std::uint32_t kVersion = 4;

    PortalMesh();
    ~PortalMesh() override;

    static IBase* create(unsigned int iid, IBase* outer);

    IBase* queryInterface(unsigned int iid) const override;

    // Portal and vertex indexes must lie below the counts.
    unsigned getPortalCount() const override { return static_cast<unsigned>(m_portals.size()); }
    unsigned getPortalVertexCount(unsigned portal) const override;
    void getPortal(unsigned portal, std::vector<Vec3>& out) const override;
    const Vec3& getPortalVertex(unsigned portal, unsigned vertex) const override;

    // forward: the first crossing from front to back along from -> to, the
    // one whose end lies deepest behind its portal; otherwise the reversed
    // segment, preferring the least deep.
    bool getFirstPortalIntersection(unsigned& portal, Vec3& normal, Vec3& point, float& depth,
                                    const Mat4& transform, const Vec3& from, const Vec3& to,
                                    bool forward) const override;

    unsigned int getClassID() const override;
    // Versions 0 and 1 carry no tree, 2 and 3 one that is rebuilt. Refuses a
    // short block and any count or tree index that does not fit; the mesh
    // is then empty.
    bool load(io::IStream* stream) override;
    bool save(io::IStream* stream) override;
    bool isDirty() override { return true; }

    // Building from a polygon soup.
    void beginCreation();
    unsigned addVertex(const Vec3& v);
    // A polygon with fewer than three corners or a corner that is no vertex
    // takes an index but joins no portal.
    unsigned addPolygon(const std::vector<unsigned>& indexes);
    void endCreation();

    void calculateBoundingBox();
    void buildBsp();

    const LocalBoundingBox& getBoundingBox() const { return m_boundingBox; }
    const Bsp& getBsp() const { return m_bsp; }

    struct EdgeDef {
        unsigned low = 0;
        unsigned high = 0;
        bool operator<(const EdgeDef& o) const { return high != o.high ? high < o.high : low < o.low; }
    };

    class Creator;

private:
    void updatePortalBases();
    bool bspMatchesPortals() const;

    std::unique_ptr<Creator> m_creator;
    Bsp m_bsp;
    LocalBoundingBox m_boundingBox;
    std::vector<std::vector<Vec3>> m_portals;
    // Index of each portal's first vertex in the tree's vertex numbering.
    std::vector<std::uint32_t> m_portalBases;
};

// Row-vector look-at frame: p * m = (s, u, f) . (p - eye).
void lookAtMatrix(Mat4& m, const Vec3& eye, const Vec3& target, const Vec3& up);

} // namespace vorn::mox2::geom
