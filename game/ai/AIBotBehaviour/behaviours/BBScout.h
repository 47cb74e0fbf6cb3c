#pragma once
// The behaviour that decides where a bot looks. It scores the eight
// compass quadrants around the bot from the time each went unwatched, the
// fire it received, the enemies it hears and those it recently lost sight
// of, picks the most interesting quadrant and a look direction into it
// (towards the strongest source there, or a spread around its centre) and
// hands the direction to its scout pattern. Each bot has a placeholder
// record that stands at the source it looks towards. Main thread only.

#include <cstdint>
#include <list>
#include <vector>

#include "core/math/Vec.h"
#include "game/ai/AIBase/BotBehaviour.h"

namespace vorn::qz::ai {

class AIObjectControlInfo;
class BBPScout;
class BotSensing;
class Information;
class InformationDummy;
namespace quadrants {
struct QuadrantDanger;
}

class BBScout : public BotBehaviour {
public:
    // pattern may be null (a pattern name the kind does not know).
    BBScout(unsigned char id, unsigned char evaluationGroup, BBPScout* pattern, std::list<unsigned char> codes,
            UrgeCurve* curve, float* weights);
    ~BBScout() override;

    float calculateUrgency(Bot* bot, bool full, float x) override;
    // Keeps the placeholder and the bot's scouting state.
    void reset(Bot* bot) override;

    float* scoutInterest;
    float* lastUpdateTimes;
    float* quadrantTimes;
    std::int32_t* scoutQuadrants;

private:
    // The bot's placeholder record, registered anew when its handle no
    // longer resolves to it.
    InformationDummy* placeholder(int i);
    // The time the scouted quadrant has been watched, and the attention.
    void updateAttention(Bot* bot, BotSensing* senses, int i, float now);
    // Where to look for quadrant c: at its strongest source (moving the
    // placeholder there), else the quadrant's recommended look.
    mox2::Vec3 lookDirection(int i, Information* own, BotSensing* senses, AIObjectControlInfo* control, bool canTurn,
                             const quadrants::QuadrantDanger& danger, int c);

    BBPScout* m_pattern;
    std::vector<InformationDummy*> m_placeholders; // owned
};

} // namespace vorn::qz::ai
