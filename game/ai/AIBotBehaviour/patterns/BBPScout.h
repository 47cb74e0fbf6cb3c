#pragma once
// The patterns of the scout behaviour: the bot watches a direction. A
// vehicle that can turn but cannot aim its view that way within its yaw
// limits turns first; a soldier takes a pose that answers incoming fire.
// The plan is kept while the wanted direction stays within the planned
// one's cone (dot product above 0.95).

#include "core/math/Vec.h"
#include "game/ai/AIBotBehaviour/patterns/BBPPattern.h"

namespace vorn::qz::ai {

class BAPStatement;

class BBPScout : public BBPPattern {
public:
    explicit BBPScout(int behaviourId);
    ~BBPScout() override;
    // Stores the direction normalised: within 2^-23 of unit length as
    // given, shorter than that squared the zero vector.
    virtual void init(const mox2::Vec3& direction, Bot* bot);
    // Resets the vehicle's movement and action inputs on every request.
    BotScript* createPlan(Bot* bot) override;

    mox2::Vec3* directions; // per bot

protected:
    // The bot's current root when it is a scout plan of this pattern for
    // direction.
    BAPStatement* scoutRoot(Bot* bot, const mox2::Vec3& direction);
    // That root, kept; else null, the old plan and its state gone.
    BAPStatement* keptScout(Bot* bot, const mox2::Vec3& direction);
};

class BBPScoutInfantery : public BBPScout {
public:
    using BBPScout::BBPScout;
    void init(const mox2::Vec3& direction, Bot* bot) override;
    BotScript* createPlan(Bot* bot) override;
};

} // namespace vorn::qz::ai
