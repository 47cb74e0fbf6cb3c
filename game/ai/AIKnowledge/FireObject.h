#pragma once
// A shot record: where fire came from and went to, how strong the shooter
// is and how much the shot counts. The collision handler makes one when a
// shot lands near a bot or hits it; the bot keeps it as incoming fire.

#include "core/math/Vec.h"
#include "game/ai/AIKnowledge/ClassPool.h"

#include <vector>

namespace vorn::qz::ai {

class FireObject {
public:
    // Copies the shooter's first IAISettings::getNBattleStrengths() values of
    // strengths (none while no settings exist).
    FireObject(mox2::Vec3 from, mox2::Vec3 to, float* strengths, bool hit, float time, float weight, bool grenade);

    bool isGrenade() const { return m_grenade; }
    // Whether point lies within radius of the infinite line of fire, in the
    // ground plane; fire without a ground direction is near every point.
    bool isWithinRadius(const mox2::Vec3& point, float radius) const;

    AI_POOLED_CLASS;

    bool m_hit;
    std::vector<float> m_strengths;
    mox2::Vec3 m_from;
    mox2::Vec3 m_to;
    float m_time;
    float m_weight;
    bool m_grenade;
};

} // namespace vorn::qz::ai
