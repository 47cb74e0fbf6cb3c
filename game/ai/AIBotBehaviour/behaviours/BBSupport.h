#pragma once
// The support-role ratings: each kind rates a set of candidate objects for
// a bot (weak harmless enemies to close with, things to blow up, objects
// reported over the radio, unmanned fixed weapons, ordered mines, enemies
// worth reporting, damaged friendly objects, supplies of the bot's domain),
// keeps the best as the bot's target and turns the best rating, or the sum
// of them, into the urgency. An object the bot was ordered to see to counts
// the bot memory's order strength. They never initialise their plan
// generator, so they plan nothing of their own.

#include <cstdint>
#include <list>

#include "game/ai/AIBase/BotBehaviour.h"
#include "game/ai/AIBase/Bot.h"

namespace vorn::qz::ai {

class Information;

// The shared shape: construction with per-bot targets, and one full step
// over a candidate list.
class BBSupportRating : public BotBehaviour {
public:
    ~BBSupportRating() override;

    // full false: the stored urgency, or 0 for the kinds that keep none.
    float calculateUrgency(Bot* bot, bool full, float x) final;

protected:
    struct Shape {
        bool targets = true;   // per-bot targets at all
        bool needsOwn = true;  // without the bot's equipment nothing is rated
        bool cheapZero = false; // the cheap step answers (and stores) 0
    };
    BBSupportRating(unsigned char behaviourId, unsigned char evaluationGroup, PlanGenerator* generator,
                    std::list<unsigned char> codes, UrgeCurve* urgeCurve, float* weights, Shape shape);
    // The urgency from x after a full step of bot row i; own is the bot's
    // equipment (null only for a kind that does not need it).
    virtual float fullStep(Bot* bot, int i, Information* own, float x) = 0;

    enum class Total {
        Best,       // the best rating
        Sum,        // the sum of the ratings
        RunningSum, // each candidate rated by the sum so far, the best of them
    };
    struct Outcome {
        float total = 0.0f; // best or sum, times the order strength as the orders say
        int resolved = 0;   // candidates that resolved
    };
    // Rates the candidates (handles or spotted records) of bot row i with
    // rate(handle, info, O), O the evaluation's order factor, a negative
    // answer leaving the candidate out; the best one above 0 becomes the
    // target.
    template <class Candidates, class Rate>
    Outcome rateCandidates(Bot* bot, int i, const Candidates& candidates, Total total, Rate rate);

private:
    Shape m_shape;
};

// Harmless enemy units whose armour is weak against the bot.
class BBCombatMovement final : public BBSupportRating {
public:
    BBCombatMovement(unsigned char behaviourId, unsigned char evaluationGroup, PlanGenerator* generator,
                     std::list<unsigned char> codes, UrgeCurve* urgeCurve, float* weights);

private:
    float fullStep(Bot* bot, int i, Information* own, float x) override;
};

// Enemy units and structures to blow up, by condition over distance.
class BBExplosives final : public BBSupportRating {
public:
    BBExplosives(unsigned char behaviourId, unsigned char evaluationGroup, PlanGenerator* generator,
                 UrgeCurve* urgeCurve, float* weights);

private:
    float fullStep(Bot* bot, int i, Information* own, float x) override;
};

// Objects reported over the radio; the more of them, the more urgent,
// against the scale the float points to (not owned, above 0).
class BBIndirect final : public BBSupportRating {
public:
    BBIndirect(unsigned char behaviourId, unsigned char evaluationGroup, PlanGenerator* generator,
               float* urgencyScale, UrgeCurve* urgeCurve, float* weights);

private:
    float fullStep(Bot* bot, int i, Information* own, float x) override;

    float* urgencyScale;
};

// Unmanned fixed weapons to man near the bot.
class BBManWpn final : public BBSupportRating {
public:
    BBManWpn(unsigned char behaviourId, unsigned char evaluationGroup, PlanGenerator* generator, UrgeCurve* urgeCurve,
             float* weights);

private:
    float fullStep(Bot* bot, int i, Information* own, float x) override;
};

// Mines the bot was ordered to lay: never urgent, no targets.
class BBMine final : public BBSupportRating {
public:
    BBMine(unsigned char behaviourId, unsigned char evaluationGroup, PlanGenerator* generator, UrgeCurve* urgeCurve,
           float* weights);

private:
    float fullStep(Bot* bot, int i, Information* own, float x) override;
};

// Spotted enemies worth reporting.
class BBRadio final : public BBSupportRating {
public:
    BBRadio(unsigned char behaviourId, unsigned char evaluationGroup, PlanGenerator* generator, UrgeCurve* urgeCurve,
            float* weights);

private:
    float fullStep(Bot* bot, int i, Information* own, float x) override;
};

// Damaged friendly objects (not units, structures, low-priority or living
// things).
class BBRepair final : public BBSupportRating {
public:
    BBRepair(unsigned char behaviourId, unsigned char evaluationGroup, PlanGenerator* generator, UrgeCurve* urgeCurve,
             float* weights);

private:
    float fullStep(Bot* bot, int i, Information* own, float x) override;
};

// Supply objects sharing a domain (air, ground, sea, living) with the bot's
// equipment.
class BBResupply final : public BBSupportRating {
public:
    BBResupply(unsigned char behaviourId, unsigned char evaluationGroup, PlanGenerator* generator,
               std::list<unsigned char> codes, UrgeCurve* urgeCurve, float* weights);

private:
    float fullStep(Bot* bot, int i, Information* own, float x) override;
};

} // namespace vorn::qz::ai
