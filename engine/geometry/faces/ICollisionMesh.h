#pragma once
// The faces of collision geometry: the stream persistence through which a
// mesh file hands a collision mesh its own block, the triangle collision
// mesh the response code reads, and the grid mesh's interpolation switch.
// The records are fixed-width: they are read and written field by field.

#include <cstdint>

#include "core/math/BoundingBox.h"
#include "core/classes/IBase.h"
#include "core/math/Vec.h"
#include "engine/geometry/faces/IGeometry.h"
#include "io/streams/Streams.h"

namespace vorn::mox2::io {

inline constexpr unsigned int IID_IStreamPersist = 0x53CE75FE;

// An object that reads and writes its own block inside a larger stream.
class IStreamPersist : public IPersist {
public:
    // False when the block is refused; the stream position is then undefined.
    virtual bool load(IStream* stream) = 0;
    virtual bool save(IStream* stream) = 0;
    virtual bool isDirty() = 0;
};

} // namespace vorn::mox2::io

namespace vorn::mox2::geom {

// One vertex of a collision mesh: 16 bytes on disk and in memory.
struct CollisionVertex {
    Vec3 position;
    std::uint16_t material = 0;
    std::uint16_t padding = 0; // kept as read, so a block saves back unchanged
};
static_assert(sizeof(CollisionVertex) == 16);

// One triangle: three indexes into the vertex array and a material.
struct CollisionFace {
    std::uint16_t vertex[3] = {0, 0, 0};
    std::uint16_t material = 0;
};
static_assert(sizeof(CollisionFace) == 8);

class ICollisionMesh : public IBase {
public:
    virtual void setCollisionLod(int lod) = 0;
    virtual int getCollisionLod() = 0;
    virtual int getNumCollisionLods() = 0;
    virtual unsigned getVertexCount() const = 0;
    // First vertex, or null when there are none.
    virtual const CollisionVertex* getVertices() const = 0;
    virtual unsigned getFaceCount() const = 0;
    virtual const CollisionFace* getFaces() const = 0;
    virtual const LocalBoundingBox* getCollisionBoundingBox() const = 0;
};

class IGridCollisionMesh : public IVectorCollider {
public:
    // Report normals interpolated from the triangle's corner normals.
    virtual void setUsePhongInterpolation(bool on) = 0;
    virtual bool getUsePhongInterpolation() = 0;
};

// The scale of the mesh instance whose collision mesh is being tested: set
// by the instance around one hit test, on the main thread only.
extern bool g_scaled;
extern Vec3 g_scale;

} // namespace vorn::mox2::geom
