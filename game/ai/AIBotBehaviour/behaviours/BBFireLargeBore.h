#pragma once
// The fire behaviours of large-bore weapons and of guided weapons. A
// large-bore gunner (a tank's, a fixed gun's) fires at the occupied enemy
// vehicles its side knows within 850, nearer ones first; enemies it spotted
// itself are only a fallback, rated 0 by a weapon they stand inside the
// minimum range of, and a fixed gun only weighs what its camera can turn
// to. A guided weapon weighs the nearby enemies alone, single targets too.
// The best target is handed with a preferred weapon to the fire pattern
// and its score becomes the urgency; a held target is given up only for
// one 20 % better, a harmless vehicle only taken when nothing else scores.

#include <cstdint>
#include <list>

#include "game/ai/AIBase/BotBehaviour.h"
#include "game/ai/AIBotBehaviour/behaviours/BBFireTerms.h"
#include "game/ai/AIBotBehaviour/patterns/BBPFire.h"

namespace vorn::qz::ai {

class IPIMobile;

// What the large-bore and guided behaviours share: the pattern, the
// preferred weapon per bot and the feedback records, the hand-over to the
// pattern and the ending of an evaluation.
class BBFireNearbyBase : public BotBehaviour, public BBPFeedbackSource {
public:
    ~BBFireNearbyBase() override;

    // full false: the stored urgency while the target still exists.
    float calculateUrgency(Bot* bot, bool full, float weight) override;
    // own: the record whose weapons fire; ownMobile: the view that moves it
    // (null for a fixed gun).
    float calculateUrgency(Bot* bot, bool full, float weight, Information* own, IPIMobile* ownMobile);
    // The bot's target becomes its firing target and goes to the pattern;
    // a ground fire pattern takes the third flag (aim with correction),
    // others drop it.
    virtual void initializeGenerator(Bot* bot, int weapon, bool firstFlag, bool secondFlag, bool thirdFlag);
    BBPFeedback* getBBPFeedback(int bot, unsigned int handle) override;

    std::int32_t* preferredWeapons;
    float lastFeedbackCleanup = 0.0f;
    fireterms::FeedbackBook feedbacks; // owned

protected:
    // pattern may be null (an unknown pattern name): the behaviour then
    // never fires and plans nothing.
    BBFireNearbyBase(unsigned char behaviourId, unsigned char evaluationGroup, BBPFire* pattern,
                     std::list<unsigned char> codes, UrgeCurve* urgeCurve, float* weights);

    // What an evaluation knows of the bot, its weapons and the candidates
    // scored so far.
    struct Evaluation;
    // The weapons that fire for own, or null.
    virtual IPIArmament* armamentOf(Information* own, int side);
    // Scores the kind's candidates into the main choice and the fallback.
    virtual void score(Evaluation& e) = 0;
    // Sets up the evaluation of row i; false, after the stop-firing exit,
    // when the bot cannot fire (no pattern, own record, view or armament).
    bool begin(Bot* bot, int i, Information* own, IPIMobile* ownMobile, Evaluation& e);
    // The occupied vehicles the side knows within 850 (single targets too
    // when singles), as main candidates, harmless ones as fallbacks; a
    // fixed gun only weighs those its camera can turn to (cameraTest).
    void scoreNearby(Evaluation& e, bool singles, bool cameraTest);
    // The main target, else the fallback, else the stop-firing exit.
    float finish(Evaluation& e, float weight);
    float stop(Bot* bot, int i);

    BBPFire* m_pattern;
};

class BBFireLargeBore : public BBFireNearbyBase {
public:
    // secondaryArmament: rate the weapons of the own vehicle's first
    // secondary object (its gunner position), not the own ones.
    BBFireLargeBore(unsigned char behaviourId, unsigned char evaluationGroup, BBPFire* pattern,
                    std::list<unsigned char> codes, UrgeCurve* urgeCurve, float* weights,
                    bool secondaryArmament = false);
    ~BBFireLargeBore() override;

    bool secondaryArmament;

private:
    IPIArmament* armamentOf(Information* own, int side) override;
    // The spotted enemies as fallback candidates, then those nearby.
    void score(Evaluation& e) override;
};

// The nearby evaluation alone, single targets allowed.
class BBFireGuided : public BBFireNearbyBase {
public:
    BBFireGuided(unsigned char behaviourId, unsigned char evaluationGroup, BBPFire* pattern,
                 std::list<unsigned char> codes, UrgeCurve* urgeCurve, float* weights);
    ~BBFireGuided() override;

private:
    void score(Evaluation& e) override;
};

namespace fireterms {
// The side's record of the first secondary object (a vehicle's gunner
// position) of the record's AI object, or null.
Information* firstSecondaryRecord(Information* record, int side);
} // namespace fireterms

} // namespace vorn::qz::ai
