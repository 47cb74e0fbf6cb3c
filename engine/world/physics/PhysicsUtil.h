#pragma once
// Small helpers the physics bodies and collision responses share.

#include <cmath>

#include "core/math/Mat4.h"
#include "core/math/Vec.h"
#include "engine/geometry/faces/IGeometry.h"
#include "engine/world/faces/IObject.h"
#include "engine/world/faces/IObjectTemplate.h"
#include "engine/world/module/WorldIds.h"
#include "engine/world/objects/WorldUtils.h"
#include "engine/world/physics/PhysicsIds.h"

namespace vorn::mox2::world::physics {

// Shared answers handed out by reference.
inline const Vec3& zeroVector()
{
    static const Vec3 zero;
    return zero;
}

inline const Vec3& unitVector()
{
    static const Vec3 unit(1.0f, 1.0f, 1.0f);
    return unit;
}

inline const Mat4& identityMatrix()
{
    static const Mat4 identity;
    return identity;
}

inline bool isFinite(const Vec3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// True when one of the sixteen entries is not finite.
inline bool checkMat4ForNAN(const Mat4& m)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (!std::isfinite(m(r, c)))
                return true;
    return false;
}

// The topmost ancestor (the object itself for a root), cached in the object.
inline IObject* rootObject(const IObject* object)
{
    if (!object)
        return nullptr;
    if (object->m_flags & OF_ROOT || !object->m_parent)
        return const_cast<IObject*>(object);
    IObject*& cached = object->getCachedRootParent();
    if (!cached)
        cached = rootObject(object->m_parent);
    return cached;
}

inline bool hasTemplateClass(const IObject* object, std::uint32_t classId)
{
    return object && object->m_template && object->m_template->getClassID() == classId;
}

inline bool isSoldier(const IObject* object)
{
    return hasTemplateClass(object, CID_QZSoldierTemplate);
}

// The object's geometry: its own, else that of the highest level of its
// level-of-detail child, so that an object whose shape sits in its levels
// drags, rotates, collides and is listed like one with a geometry of its own.
inline geom::IGeometry* findGeometry(IObject* object)
{
    if (!object)
        return nullptr;
    if (object->m_geometry)
        return object->m_geometry;
    return findLodGeometry(object, CID_LodObjectTemplate, CID_DistCompareLodSelector, CID_PlayerControlObjectTemplate);
}

// The object's collision mesh: its own, else its level-of-detail child's.
inline geom::ICollisionMesh* findCollisionMesh(IObject* object)
{
    if (!object)
        return nullptr;
    if (auto* mesh = static_cast<geom::ICollisionMesh*>(
            object->queryComponent(geom::IID_IGeometry, geom::IID_ICollisionMesh)))
        return mesh;
    return findLodCollisionMesh(object, CID_LodObjectTemplate, CID_DistCompareLodSelector,
                                CID_PlayerControlObjectTemplate);
}

// Projection of u on the axis e; zero when e is zero.
inline Vec3 project(const Vec3& u, const Vec3& e)
{
    const float ee = e.dot(e);
    if (ee == 0.0f)
        return Vec3();
    return e * (u.dot(e) / ee);
}

inline Vec3 boxSize(const LocalBoundingBox& box)
{
    return box.max - box.min;
}

} // namespace vorn::mox2::world::physics
