#pragma once
// Taking cover in vehicles and aircraft. The vehicle kind weighs the fire
// aimed at the bot and the occupied enemies it sees in eight directions,
// takes the strongest direction's source as the danger, looks among the
// cover objects around the bot for the best place behind one as seen from
// that danger, and hands danger and cover point to its pattern; it keeps
// the danger per bot to tell a new source from the old one. The aircraft
// kind only weighs the fire it receives and the enemy aircraft pointing at
// it, and lets its pattern fly the evasion. Main thread only.

#include <cstdint>

#include "game/ai/AIBase/BotBehaviour.h"

namespace vorn::qz::ai {

class BBPTakeCover;
class BBPTakeCover3d;
class DangerObject;

class BBTakeCover : public BotBehaviour {
public:
    // pattern may be null (a pattern name the kind does not know): nothing
    // is urgent then.
    BBTakeCover(unsigned char id, unsigned char evaluationGroup, BBPTakeCover* pattern,
                std::list<unsigned char> codes, UrgeCurve* curve, float* weights);
    ~BBTakeCover() override;

    // May be negative: a danger too weak to hide from.
    float calculateUrgency(Bot* bot, bool full, float x) override;
    // The base reset, and the bot's danger is forgotten.
    void reset(Bot* bot) override;

    DangerObject** dangers; // per bot, owned; null for none
    std::int32_t dangerCount;

private:
    float stop(Bot* bot, int i, DangerObject* previous);

    BBPTakeCover* m_pattern;
};

class BBTakeCover3d : public BotBehaviour {
public:
    BBTakeCover3d(unsigned char id, unsigned char evaluationGroup, BBPTakeCover3d* pattern,
                  std::list<unsigned char> codes, UrgeCurve* curve, float* weights);
    ~BBTakeCover3d() override;

    float calculateUrgency(Bot* bot, bool full, float x) override;

private:
    BBPTakeCover3d* m_pattern;
};

} // namespace vorn::qz::ai
