/*
 * Compares dangers by kind and source, finds where a source stands, and sorts an offset into one
 * axis sector and one diagonal sector.
 */
#include "game/ai/AIBotBehaviour/behaviours/DangerObject.h"

#include "game/ai/AIKnowledge/FireObject.h"
#include "game/ai/AIKnowledge/Information.h"

namespace vorn::qz::ai {

bool DangerObject::operator==(const DangerObject& other) const
{
    if (isInformation() != other.isInformation() || isFireObject() != other.isFireObject())
        return false;
    // An enemy handle is resolved again here, so two dangers with the same handle stop being equal
    // once that record is gone.
    const void* source = getPointer();
    return source && source == other.getPointer();
}

bool FireDanger::getPosition(mox2::Vec3& out)
{
    if (!fireObject)
        return false;
    out = fireObject->m_from;
    return true;
}

bool InfoDanger::getPosition(mox2::Vec3& out)
{
    Information* info = resolveInformation(handle);
    if (!info)
        return false;
    out = info->getPosition();
    return true;
}

void* InfoDanger::getPointer() const { return handle == kNoHandle ? nullptr : resolveInformation(handle); }

DangerSectors dangerSectors(const mox2::Vec3& d)
{
    // For d = (1, 0, -2) the axis sector is 2; the sum -1 and the difference 3 give diagonal
    // sector 6.
    DangerSectors s{};
    if (d.z >= 0.0f)
        s.axis = d.x < 0.0f ? 0 : 1;
    else
        s.axis = d.x >= 0.0f ? 2 : 3;
    const float a = d.x + d.z;
    const float b = d.x - d.z;
    if (a >= 0.0f)
        s.diagonal = b < 0.0f ? 4 : 5;
    else
        s.diagonal = b >= 0.0f ? 6 : 7;
    return s;
}

} // namespace vorn::qz::ai
