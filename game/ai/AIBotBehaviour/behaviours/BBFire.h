#pragma once
// The fire behaviours: for each bot, which spotted enemy to fire at and how
// pressing that is. Every spotted enemy is rated by what the bot's weapons
// can do to it and how they have fared against it, distance and range,
// sight, speed, whether it attacks the bot, the area the bot was sent to,
// radio orders and a stable per-target random preference; the best one
// becomes the firing target (a held target is given up only for one 20 %
// better) and its score the urgency. BBFireInfantery is the same behaviour
// feeding the infantry fire pattern.

#include <cstdint>
#include <list>
#include <unordered_map>

#include "game/ai/AIBase/BotBehaviour.h"
#include "game/ai/AIBotBehaviour/patterns/BBPFire.h"

namespace vorn::qz::ai {

class BBPFireInfantery;
class CustomCurve;

class BBFire : public BotBehaviour, public BBPFeedbackSource {
public:
    // pattern may be null (an unknown pattern name): the behaviour then
    // never fires and plans nothing.
    BBFire(unsigned char behaviourId, unsigned char evaluationGroup, BBPFire* pattern, std::list<unsigned char> codes,
           UrgeCurve* urgeCurve, float* weights);
    ~BBFire() override;

    // full false: the stored urgency while the target still exists.
    float calculateUrgency(Bot* bot, bool full, float weight) override;
    // Makes the bot's target its firing target and hands it to the pattern.
    virtual void initializeGenerator(Bot* bot, int weapon, bool firstFlag, bool secondFlag);
    BBPFeedback* getBBPFeedback(int bot, unsigned int handle) override;

    std::int32_t* preferredWeapons;
    float lastFeedbackCleanup = 0.0f;
    std::unordered_map<std::uint64_t, BBPFeedback*> feedbacks; // owned, by bot and target
    std::int32_t randomState = 1973272912;
    CustomCurve* randomCurve; // owned

private:
    // The pattern forgets the bot and the bot its firing target.
    float stopFiring(Bot* bot, int i);
    float fullStep(Bot* bot, int i, float weight);

    BBPFire* m_pattern;
};

class BBFireInfantery final : public BBFire {
public:
    BBFireInfantery(unsigned char behaviourId, unsigned char evaluationGroup, BBPFireInfantery* pattern,
                    std::list<unsigned char> codes, UrgeCurve* urgeCurve, float* weights);
    ~BBFireInfantery() override;
    void initializeGenerator(Bot* bot, int weapon, bool firstFlag, bool secondFlag) override;

    BBPFireInfantery* infantryPattern; // not owned
};

} // namespace vorn::qz::ai
