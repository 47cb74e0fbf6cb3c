#pragma once
// The fire behaviour of bots that fly. Each full evaluation scores the
// enemies the bot has spotted and, while none of them is its current
// target, the enemies its side knows nearby: by what the bot's weapons do
// to them and how they fared, range, facing, sight, speed, whether they
// attack the bot, the area it was sent to and its orders. The best becomes
// the firing target (a held target yields only to one 20 % better) and is
// handed with its best weapon to the three-dimensional fire pattern; its
// score, shaped by a curve and the radio orders, is the urgency. With no
// enemy worth it the bot falls back on a harmless occupied vehicle, then
// on unoccupied targets, before it stops firing.

#include <cstdint>
#include <list>

#include "game/ai/AIBase/BotBehaviour.h"
#include "game/ai/AIBotBehaviour/behaviours/BBFireTerms.h"
#include "game/ai/AIBotBehaviour/patterns/BBPFire.h"

namespace vorn::qz::ai {


class BBFire3d : public BotBehaviour, public BBPFeedbackSource {
public:
    // pattern may be null (an unknown pattern name): the behaviour then
    // never fires and plans nothing.
    BBFire3d(unsigned char behaviourId, unsigned char evaluationGroup, BBPFire* pattern, std::list<unsigned char> codes,
             UrgeCurve* urgeCurve, float* weights);
    ~BBFire3d() override;

    // full false: the stored urgency while the target still exists.
    float calculateUrgency(Bot* bot, bool full, float weight) override;
    // Makes the bot's target its firing target and hands it to the pattern.
    virtual void initializeGenerator(Bot* bot, int weapon, bool firstFlag, bool secondFlag);
    BBPFeedback* getBBPFeedback(int bot, unsigned int handle) override;

    std::int32_t* preferredWeapons;
    float lastFeedbackCleanup = 0.0f;
    fireterms::FeedbackBook feedbacks; // owned

private:
    float fullStep(Bot* bot, int i, float weight);
    float stop(Bot* bot, int i);

    BBPFire* m_pattern;
};

} // namespace vorn::qz::ai
