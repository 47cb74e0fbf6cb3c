#pragma once
// What the strategic AI reads of a bot: the record of its current
// equipment, that record's vehicle type and path-finding vehicle from the
// templates of its AI object, and its strategic strengths.

#include <cstdint>
#include <vector>

#include "game/ai/AIBase/Bot.h"
#include "game/ai/AIBase/interfaces/IBotManager.h"
#include "game/ai/AIKnowledge/AIObject.h"
#include "game/ai/AIKnowledge/AITemplate.h"
#include "game/ai/AIStrategicMap/RecordViews.h"

namespace vorn::qz::ai {

inline Bot* botById(std::int32_t id)
{
    IBotManager* bots = IBotManager::instance;
    return bots && id >= 0 ? bots->getBotFromId(static_cast<unsigned>(id)) : nullptr;
}

// Null for a stale handle.
inline Information* equipmentOf(Bot* bot)
{
    return bot ? resolveInformation(bot->getCurrentEquipment()) : nullptr;
}

// A unit template's vehicle type unless set.
constexpr int kUnsetVehicleType = 777;

// The unit template's vehicle type; the unset value without one.
inline int vehicleTypeOf(Information* r)
{
    AIObject* object = r->m_object;
    AITemplate* t = object ? object->getAITemplate() : nullptr;
    auto* unit = t ? static_cast<AITemplateUnit*>(t->getPlugIn(AIOUnit)) : nullptr;
    return unit ? unit->m_equipmentType : kUnsetVehicleType;
}

// The mobile template's path-finding vehicle; -1 without a mobile view.
inline int pathVehicleOf(Information* r)
{
    if (!r->hasPlugIn(IPTMobile))
        return -1;
    AIObject* object = r->m_object;
    AITemplate* t = object ? object->getAITemplate() : nullptr;
    auto* mobile = t ? static_cast<AITemplateMobile*>(t->getPlugIn(AIOMobile)) : nullptr;
    return mobile ? mobile->m_vehicleNumber : -1;
}

// Entry i of the unit's strategic strengths (0 attack, 1 defence), 0 past
// the end.
inline float strategicStrength(IPIUnit* unit, std::size_t i)
{
    return i < unit->m_strategicStrengths.size() ? unit->m_strategicStrengths[i] : 0.0f;
}

// The sum of the strategic strengths over their number; 0 for none.
inline float meanStrength(IPIUnit* unit)
{
    const std::vector<float>& s = unit->m_strategicStrengths;
    if (s.empty())
        return 0.0f;
    float sum = 0.0f;
    for (float v : s)
        sum += v;
    return sum / static_cast<float>(s.size());
}

} // namespace vorn::qz::ai
