/*
 * Supplies the out-of-line parts of the two null objects: interface lookup, references to static
 * vectors, and a ground test against the plane y = 10 that needs no geometry.
 */
#include "engine/geometry/terrain/NullTerrain.h"

#include "engine/geometry/module/GeometryModule.h"

namespace vorn::mox2::geom {

IBase* NullHeightMap::queryInterface(unsigned int iid) const
{
    if (iid == IID_IBase || iid == IID_IHeightMap)
        return const_cast<NullHeightMap*>(this);
    return nullptr;
}

NullTerrain::~NullTerrain()
{
    forgetTerrainBase(this);
}

IBase* NullTerrain::queryInterface(unsigned int iid) const
{
    auto* self = const_cast<NullTerrain*>(this);
    if (iid == IID_IBase || iid == IID_ITerrain)
        return static_cast<ITerrain*>(self);
    if (iid == IID_IVectorCollider)
        return static_cast<IVectorCollider*>(self);
    return nullptr;
}

const Vec3& NullTerrain::getShadowAmbient()
{
    // The return type is a reference, so the vector has to outlive the call; a plain local would
    // dangle.
    static const Vec3 zero;
    return zero;
}

const Vec3& NullTerrain::getShadowStaticObjectsCullBox()
{
    static const Vec3 zero;
    return zero;
}

bool NullTerrain::getDistanceToGeometry(bool, const Mat4&, const Vec3& position, const Vec3& movement,
                                        Vec3& outNormal, Vec3& outPoint, float& normalDot,
                                        float& endDistance, float& hitDistance, int*) const
{
    // Both distances are written even on a miss. With y = 14 they are 4 and the normal, point and
    // normalDot stay untouched; with y = 8 they are -2 and a downward movement.y makes it a hit.
    const float d = position.y - kGroundHeight;
    endDistance = d;
    hitDistance = d;
    if (d > 0.0f)
        return false;
    outNormal = Vec3(0.0f, 1.0f, 0.0f);
    outPoint = Vec3(position.x, kGroundHeight, position.z);
    normalDot = movement.y;
    return normalDot < -0.00001f;
}

} // namespace vorn::mox2::geom
