#pragma once
// What a bot runs its current vehicle with, as the plan statements and the
// interpreter's entries reach it: the plan interpreter of its vehicle kind,
// the landing zone it is bound for and the request to re-read its equipment
// after a vehicle change. The bots' library implements it
// (Bot::equipmentState).

namespace vorn::qz::ai {

class AILandingZone;
class PlanInterpreter;

class BotEquipment {
public:
    // Null while the vehicle kind has none.
    virtual PlanInterpreter* getPlanInterpreter() const = 0;
    // Null while the bot is bound for none.
    virtual AILandingZone* getLandingZone() const = 0;
    // The next decision re-reads the vehicle the bot is in.
    virtual void setUpdateCurrentEquipment() = 0;

protected:
    ~BotEquipment() = default;
};

} // namespace vorn::qz::ai
