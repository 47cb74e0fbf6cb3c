#pragma once
// The base of the fire patterns, and the face through which a fire pattern
// reports to the behaviour that feeds it that firing at a target failed.
// The target and the weapon to favour are kept per bot; the two flags of
// init are kept once per pattern, so the most recent init of any bot wins.

#include <cstdint>

#include "game/ai/AIBotBehaviour/patterns/BBPPattern.h"

namespace vorn::qz::ai {

class BotBehaviour;

// When one bot's firing at a target last failed, in game seconds; a fresh
// record reads as never. A failure is the bot's own: it says that he cannot
// hit the target from where he stands, not that his team mates cannot.
struct BBPFeedback {
    float time = -10000.0f;
};

// Implemented by the fire behaviours beside BotBehaviour.
class BBPFeedbackSource {
public:
    virtual ~BBPFeedbackSource() = default;
    // The bot's record of the target, made on first use; never null.
    virtual BBPFeedback* getBBPFeedback(int bot, unsigned int handle) = 0;
};

class BBPFire : public BBPPattern {
public:
    explicit BBPFire(int behaviourId);
    ~BBPFire() override;

    // target: the target's information handle; preferredWeapon: the index
    // in the bot's armament of the weapon to favour.
    virtual void init(Bot* bot, unsigned int target, int preferredWeapon, bool firstFlag, bool secondFlag) = 0;
    // Names the concrete class: 0 this base, 2 ground, 3 ground driver,
    // 4 three-dimensional, 5 infantry.
    virtual int getImplementationType() { return 0; }

    void setUrgencyGenerator(BotBehaviour* behaviour);
    // The feeding behaviour's record of the bot's firing at the target, or
    // null while no behaviour with feedback feeds the pattern.
    BBPFeedback* getFeedback(int bot, unsigned int handle);

    std::uint32_t* targets;
    std::int32_t* preferredWeapons;
    bool firstFlag = false;
    bool secondFlag = false;
    BotBehaviour* urgencyGenerator = nullptr; // not owned

protected:
    // Marks the bot initiated and stores its target and weapon; false,
    // storing nothing, for a bot beyond the arrays.
    bool storeTarget(Bot* bot, unsigned int target, int preferredWeapon);

private:
    BBPFeedbackSource* m_feedback = nullptr;
};

} // namespace vorn::qz::ai
