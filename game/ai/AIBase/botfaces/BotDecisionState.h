#pragma once
// What a bot's last decisions left, as the strategic AI's smart functions
// report it: the urgency generator of each behaviour slot, the modifier each
// slot weighed with and the behaviour chosen. The bots' library implements
// it (Bot::decisionState).

namespace vorn::qz::ai {

class BotBehaviour;
class UrgencyGenerator;

class BotDecisionState {
public:
    // One per behaviour slot; null for a bot made without them.
    virtual UrgencyGenerator** getBehaviourUrgencyGenerators() const = 0;
    virtual float* getCurrentBehaviourMods() const = 0;
    // Null while the bot has chosen none.
    virtual BotBehaviour* getActiveBehaviour() const = 0;

protected:
    ~BotDecisionState() = default;
};

} // namespace vorn::qz::ai
