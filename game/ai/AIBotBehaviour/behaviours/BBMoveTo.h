#pragma once
// Following the bot's waypoint list. BBMoveTo rates the list as the list
// itself does, scaled by the players' "go" and "hold position" calls; a
// pickup request or a follow-me call from a player replaces the bot's
// waypoints first. Its urgency also feeds the bot's move inclination.
// BBMoveToFixed plans nothing and is never chosen: it only adds to the
// move inclination while the bot is away from the strategic position it is
// ordered to. Main thread only.

#include <list>

#include "game/ai/AIBase/BotBehaviour.h"

namespace vorn::qz::ai {

class BBPGotoWaypoint;

class BBMoveTo : public BotBehaviour {
public:
    // pattern may be null (a pattern name the kind does not know): nothing
    // is urgent then.
    BBMoveTo(unsigned char id, unsigned char evaluationGroup, BBPGotoWaypoint* pattern,
             std::list<unsigned char> codes, UrgeCurve* curve, float* weights);

    float calculateUrgency(Bot* bot, bool full, float x) override;

private:
    // Pickup and follow-me calls turned into waypoints; answers the factor
    // the follow-me leaves (0 when sender or bot is not on foot).
    float applyRadioOrders(Bot* bot, int i, float factor);

    BBPGotoWaypoint* m_pattern;
};

class BBMoveToFixed : public BotBehaviour {
public:
    BBMoveToFixed(unsigned char id, unsigned char evaluationGroup);
    ~BBMoveToFixed() override;

    // Always 0; feeds the move inclination.
    float calculateUrgency(Bot* bot, bool full, float x) override;

    float* fixedUrgencies; // per bot
};

} // namespace vorn::qz::ai
