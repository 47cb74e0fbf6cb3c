#pragma once
// What a bot's senses keep beyond the spotted lists on Bot, as the scout
// and fire behaviours and the look statements read it: the unwatched time
// of the eight compass quadrants of its view, its attention and who is
// shooting at it. The bots' library implements it (Bot::sensing).

#include <map>

#include "game/ai/AIBase/AITypes.h"

namespace vorn::qz::ai {

class FireObject;

class BotSensing {
public:
    // 0 for an index past the eighth quadrant.
    virtual float getSensingQuadInertia(unsigned index) const = 0;
    virtual void resetSensingQuadInertia(unsigned index) = 0;
    // How far the bot's watch spreads over its quadrants: a sense statement
    // that fires sets it to 0, the scout behaviour back to 1.
    virtual float getInvAttention() const = 0;
    virtual void setInvAttention(float attention) = 0;
    // Whether attacker has shot at the bot, and since when.
    virtual bool isAttacking(AIHandle attacker, float& time) const = 0;
    // Each attacker's latest shot record, by shooter handle.
    virtual const std::map<AIHandle, FireObject*>& getAttackers() const = 0;

protected:
    ~BotSensing() = default;
};

} // namespace vorn::qz::ai
