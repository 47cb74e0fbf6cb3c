#pragma once
// The go-to-waypoint patterns of boats (including the landing on a beach)
// and of soldiers, who stand up before every move.

#include "game/ai/AIBotBehaviour/patterns/BBPGotoWaypoint.h"

namespace vorn::qz::ai {

class BAPStatement;

// Any change of the list makes a new plan; without one the plan is kept
// whatever the goal. Inside a landing zone the boat drives straight at the
// beach with the pitch input held, in a loop that never ends by itself.
// Lists 0 to 4.
class BBPGotoWaypointBoat : public BBPGotoWaypoint {
public:
    using BBPGotoWaypoint::BBPGotoWaypoint;
    void init(Bot* bot) override { markInitiated(bot); }
    BotScript* createPlan(Bot* bot) override;
};

// The ground pattern's re-planning in the opposite sense: a changed goal
// within four top speeds of the planned destination keeps the plan. Lists
// 0 to 2.
class BBPGotoWaypointSoldier : public BBPGotoWaypoint {
public:
    using BBPGotoWaypoint::BBPGotoWaypoint;
    void init(Bot* bot) override { markInitiated(bot); }
    BotScript* createPlan(Bot* bot) override;
    // Standing, in every pose state; the bot is not read.
    BAPStatement* createPosePlan(Bot* bot);
};

} // namespace vorn::qz::ai
