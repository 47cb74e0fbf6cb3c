#pragma once
// The fire behaviours of bots that do not work a gun themselves. An unarmed
// bot weighs how threatening and how worth attacking the enemies it spotted
// within 250 are: that raises its fire inclination, but it never competes
// for the bot's plan (its urgency is 0). The driver of an artillery vehicle,
// whose gun is worked from a gunner position, scores as the large-bore
// gunner would from that position while somebody sits there, and as an
// unarmed bot otherwise; the fire pattern is shared, initialised by the
// large-bore scoring and asked for plans by the driver.

#include <cstdint>
#include <list>

#include "game/ai/AIBase/BotBehaviour.h"
#include "game/ai/AIBotBehaviour/patterns/BBPFire.h"

namespace vorn::qz::ai {

class BBFireLargeBore;

class BBFireUnarmed final : public BotBehaviour {
public:
    BBFireUnarmed(unsigned char behaviourId, unsigned char evaluationGroup);
    ~BBFireUnarmed() override;

    // Always 0; the bot's fire inclination takes what the threats are
    // worth.
    float calculateUrgency(Bot* bot, bool full, float weight) override;

    float* threatUrgencies; // per bot
};

class BBFireArtilleryDriver final : public BotBehaviour, public BBPFeedbackSource {
public:
    // pattern may be null (an unknown pattern name): the driver then never
    // fires and plans nothing.
    BBFireArtilleryDriver(unsigned char behaviourId, unsigned char evaluationGroup, BBPFire* pattern,
                          std::list<unsigned char> codes, UrgeCurve* urgeCurve, float* weights);
    ~BBFireArtilleryDriver() override;

    float calculateUrgency(Bot* bot, bool full, float weight) override;
    // The large-bore component's record: the pattern reports to the driver.
    BBPFeedback* getBBPFeedback(int bot, unsigned int handle) override;

    BBFireUnarmed* unarmed;     // owned
    BBFireLargeBore* largeBore; // owned
};

} // namespace vorn::qz::ai
