#pragma once
// The urgency generator that stands for all of one bot's behaviours: its
// slots hold the bot's behaviour of each id (null where it has none), and
// taking the active urgency over picks the slot that answers the highest,
// which becomes the chosen generator. The bot fills the slots; the merger
// owns neither them nor the weights it is given.

#include "game/ai/AIBase/interfaces/UrgencyGenerator.h"

namespace vorn::qz::ai {

class UrgencyMerger : public UrgencyGenerator {
public:
    UrgencyMerger(int size, float* weights, UrgencyGenerator** generators);
    UrgencyMerger(const UrgencyMerger&) = delete;
    UrgencyMerger& operator=(const UrgencyMerger&) = delete;

    // The chosen generator's values, 0 without one.
    float getUrgency(Bot* bot) override;
    float getActiveUrgency(Bot* bot) override;
    // The first slot with the highest urgency above 0 becomes the chosen
    // one; none when no slot answers above 0.
    float updateActiveUrgency(Bot* bot) override;
    // True when every generator says so (true for none).
    bool hasChangedTarget(Bot* bot) override;
    bool quotientChanged(Bot* bot, float lo, float hi) override;
    // True as soon as one generator left its band or changed its target.
    bool hasChanged(Bot* bot, float lo, float hi) override;
    BotBehaviour* getChosenGenerator() override { return m_chosen; }
    void reset(Bot* bot) override;

    int getSize() const { return m_size; }

protected:
    int m_size;
    float* m_weights;
    UrgencyGenerator** m_generators;
    BotBehaviour* m_chosen = nullptr;
};

// Chooses among the slots at random, each by the share of its squared
// urgency; nothing in the server makes one.
class RandomSquareMerger : public UrgencyMerger {
public:
    using UrgencyMerger::UrgencyMerger;

    float updateActiveUrgency(Bot* bot) override;
};

} // namespace vorn::qz::ai
