#pragma once
// What the strategic AI reads of a record beyond position and side: its unit
// view, whether the unit is occupied, and its combat strength type.

#include "game/ai/AIKnowledge/AIObject.h"
#include "game/ai/AIKnowledge/AIObjectPlugIns.h"
#include "game/ai/AIKnowledge/Information.h"
#include "game/ai/AIKnowledge/InformationPlugIns.h"

namespace vorn::qz::ai {

inline IPIUnit* unitOf(Information* r)
{
    return r->hasPlugIn(IPTUnit) ? static_cast<IPIUnit*>(r->getPlugIn(IPTUnit)) : nullptr;
}

// Whether somebody sits in the nearest player-controlled object up the
// chain of the record's object.
inline bool unitOccupied(Information* r)
{
    AIObject* object = r->m_object;
    auto* unit = object ? static_cast<AIObjectUnit*>(object->getPlugIn(AIOUnit)) : nullptr;
    return unit && unit->isOccupied();
}

// -1 without a physical view.
inline int strengthTypeOf(Information* r)
{
    auto* physical = r->hasPlugIn(IPTPhysical) ? static_cast<IPIPhysical*>(r->getPlugIn(IPTPhysical)) : nullptr;
    return physical ? physical->getStrengthType() : -1;
}

} // namespace vorn::qz::ai
