/*
 * Builds shot records in pooled memory, with their own copy of the shooter's strengths, and
 * measures how far a point lies from the line of fire.
 */
#include "game/ai/AIKnowledge/FireObject.h"

#include "game/ai/AIBase/interfaces/IAISettings.h"

#include <cmath>

namespace vorn::qz::ai {

AI_POOLED_CLASS_DEFINE(FireObject, g_fireObjectPool, 64)

FireObject::FireObject(mox2::Vec3 from, mox2::Vec3 to, float* strengths, bool hit, float time, float weight,
                       bool grenade)
    : m_hit(hit), m_from(from), m_to(to), m_time(time), m_weight(weight), m_grenade(grenade)
{
    const int count = IAISettings::instance ? IAISettings::instance->getNBattleStrengths() : 0;
    // Otherwise m_strengths stays empty, so readers must check its size.
    if (count > 0 && strengths)
        m_strengths.assign(strengths, strengths + count);
}

bool FireObject::isWithinRadius(const mox2::Vec3& point, float radius) const
{
    // Perpendicular to the shot on the ground: for fire along x it is (0, 1), so a point 3 off in
    // z gives 3.
    mox2::Vec2 normal(-(m_to.z - m_from.z), m_to.x - m_from.x);
    normal.normalize(); // (0, 0) for fire without a ground direction
    const mox2::Vec2 offset(point.x - m_from.x, point.z - m_from.z);
    return std::fabs(offset.dot(normal)) <= radius;
}

} // namespace vorn::qz::ai
