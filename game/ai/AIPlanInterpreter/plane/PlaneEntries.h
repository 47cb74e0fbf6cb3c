#pragma once
// The interpreter entries of fixed-wing planes. The moves and the aim hand
// their point or direction to the flight controller (PlaneControl.h); the
// move in a direction steers itself onto the track through turning circles
// with three angle regulators on the fixed flight inputs; the roll runs the
// controller's roll manoeuvre; the reset lets go of controls. Stateless:
// one instance serves every bot, and what a flight remembers lives in its
// statement. The moves fly also on the step their break condition ends
// them.

#include "game/ai/AIBotActionPlan/BAPStatement.h"
#include "game/ai/AIPlanInterpreter/BAPEntry.h"

namespace vorn::qz::ai {

// Flies to the statement's point at full throttle.
class EntryPlaneMoveTo final : public BAPEntry {
public:
    bool execute(BotScript* script, Bot* bot, bool& success, bool& finished) override;
    int getTargetId() override { return BAPSTMoveTo; }
};

// Flies after an object; behind an air unit it matches speed within the
// follow distance and twice it. Ends unsuccessfully once the object is gone.
class EntryPlaneMoveToObject final : public BAPEntry {
public:
    bool execute(BotScript* script, Bot* bot, bool& success, bool& finished) override;
    int getTargetId() override { return BAPSTMoveToObject; }
};

// Follows a track through a point: onto the track's turning circle, then
// along it. A point given as a distance ahead is made on the first step, as
// the statement's own step makes it.
class EntryPlaneMoveToDirection final : public BAPEntry {
public:
    bool execute(BotScript* script, Bot* bot, bool& success, bool& finished) override;
    int getTargetId() override { return BAPSTMoveToDirection; }
};

// Points the nose along the aim: leading air targets with the plane's own
// velocity, ground targets at half throttle (bombs along the ground), else
// straight at the target or along the facing. A plane without armament,
// active weapon, mobility or control info ends the statement
// unsuccessfully.
class EntryPlaneAimAt final : public BAPEntry {
public:
    bool execute(BotScript* script, Bot* bot, bool& success, bool& finished) override;
    int getTargetId() override { return BAPSTAimAt; }
};

// Zeroes one named input, or the chosen groups.
class EntryPlaneResetControls final : public BAPEntry {
public:
    bool execute(BotScript* script, Bot* bot, bool& success, bool& finished) override;
    int getTargetId() override { return BAPSTResetControls; }
};

// Rolls towards the statement's angle, which moves on by 2 pi each time the
// roll passes the seam; the first step starts from the axes the statement
// took at its construction.
class EntryPlaneRoll final : public BAPEntry {
public:
    bool execute(BotScript* script, Bot* bot, bool& success, bool& finished) override;
    int getTargetId() override { return BAPSTRoll3d; }
};

} // namespace vorn::qz::ai
