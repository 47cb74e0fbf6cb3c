/*
 * Stateless helpers for the cameras: they climb the parent chain, recognise soldiers, turn matrix
 * axes and read the terrain height. A failed search gives null, and absent terrain gives false.
 */
#include "engine/world/cameras/CameraSupport.h"

#include "core/classes/KeptCast.h"
#include "core/math/MathUtils.h"
#include "engine/world/faces/IObjectTemplate.h"
#include "engine/geometry/module/GeometryModule.h"

namespace vorn::mox2::world {

IObject* rootObjectOf(IObject* o)
{
    while (o && o->m_parent)
        o = o->m_parent;
    return o;
}

IPlayerControlObject* findPlayerControlObject(IObject* start, IObject** owner)
{
    // The search includes start itself, so owner may be start.
    for (IObject* o = start; o; o = o->m_parent) {
        if (auto* pco = static_cast<IPlayerControlObject*>(o->queryInterface(IID_IPlayerControlObject))) {
            if (owner)
                *owner = o;
            return pco;
        }
    }
    if (owner)
        *owner = nullptr;
    return nullptr;
}

ISoldier* soldierOf(IObject* o)
{
    // The class is checked before the cast, so other objects give null.
    if (!o || !o->m_template || o->m_template->getClassID() != CID_QZSoldierTemplate)
        return nullptr;
    return mox2::keptCast<ISoldier>(o);
}

void turnRows(Mat4& m, float angleDeg, const Vec3& axis)
{
    Mat4 r;
    setRotateAboutLine(r, angleDeg, axis);
    // Row 3, the position, is left alone: the matrix turns in place.
    for (int row = 0; row < 3; ++row)
        m.setRow(row, r.transformVector(m.getRow(row)));
}

bool terrainHeight(float x, float z, float& height)
{
    // On false, height keeps the caller's value.
    if (!geom::terrainBase)
        return false;
    height = geom::terrainBase->getHeight(x, z);
    return true;
}

} // namespace vorn::mox2::world
