#pragma once
// The medic's plan: select the best healing weapon for the patient, go to
// a wounded friend (or stay, to treat oneself) and use the weapon on the
// patient while the patient is at most 95 % healthy, there and within
// reach. A plan stays while it is aimed at the same patient.

#include <cstdint>

#include "game/ai/AIBotBehaviour/patterns/BBPPattern.h"

namespace vorn::qz::ai {

class BBPMedicAssist final : public BBPPattern {
public:
    explicit BBPMedicAssist(int behaviourId);
    ~BBPMedicAssist() override;

    // patient: the record to heal (may be the bot's own soldier);
    // weaponIndex: the healing weapon the behaviour rates best.
    void init(unsigned patient, int weaponIndex, Bot* bot);
    BotScript* createPlan(Bot* bot) override;

    std::uint32_t* patients;
    int* weaponIndices;
};

} // namespace vorn::qz::ai
