#pragma once
// The patterns of the move behaviour: the bot follows its waypoint list.
// Ground vehicles and aircraft are here. The list's changed flag couples
// list and pattern: the list raises it when its goal moves on, the pattern
// lowers it when it looks at the change, so a moving goal is followed
// without a new plan on every request.

#include "game/ai/AIBotBehaviour/patterns/BBPPattern.h"

namespace vorn::qz::ai {

struct BBPVehicleValues;
class WaypointList;

class BBPGotoWaypoint : public BBPPattern {
public:
    using BBPPattern::BBPPattern;
    virtual void init(Bot* bot) = 0;

protected:
    // The steps a ground pattern's plan starts with: the bot's row and its
    // start, then its list and its vehicle's values. False, with the answer
    // to give in `stop`, when the plan ends there.
    bool startPlan(Bot* bot, WaypointList*& list, BBPVehicleValues& own, BotScript*& stop);
};

// Path-finding moves inside a move-to wrapper that carries the goal. A
// plan of its own is kept while the list is unchanged or in error, and, for
// a changed goal, while that goal lies more than four top speeds from the
// planned destination. Lists 0 to 2 only.
class BBPGotoWaypoint2d : public BBPGotoWaypoint {
public:
    using BBPGotoWaypoint::BBPGotoWaypoint;
    void init(Bot* bot) override { markInitiated(bot); }
    BotScript* createPlan(Bot* bot) override;
};

// The aircraft's move alone, no wrapper; any change of the list makes a
// new plan. Lists 5 to 7 only.
class BBPGotoWaypoint3d : public BBPGotoWaypoint {
public:
    using BBPGotoWaypoint::BBPGotoWaypoint;
    void init(Bot* bot) override { markInitiated(bot); }
    BotScript* createPlan(Bot* bot) override;
};

} // namespace vorn::qz::ai
