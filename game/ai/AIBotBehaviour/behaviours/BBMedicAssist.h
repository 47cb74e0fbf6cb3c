#pragma once
// The medic: among the wounded friendly units around the bot that it can
// reach and heal, the one most worth healing (warm, badly hurt, close)
// becomes the patient; patient and healing weapon go to the medic pattern.
// The more wounded around, the more urgent. Main thread only.

#include <cstdint>
#include <vector>

#include "game/ai/AIBase/BotBehaviour.h"

namespace vorn::qz::ai {

class BBPMedicAssist;

class BBMedicAssist : public BotBehaviour {
public:
    // pattern may be null (a pattern name the kind does not know): nothing
    // is urgent then.
    BBMedicAssist(unsigned char id, unsigned char evaluationGroup, BBPMedicAssist* pattern, UrgeCurve* curve,
                  float* weights);
    ~BBMedicAssist() override;

    float calculateUrgency(Bot* bot, bool full, float x) override;
    // Only equipment that carries a healing weapon.
    bool isAplicable(Information* info) override;

    std::vector<std::uint32_t> friendlyUnits; // the last full step's search

private:
    float stop(Bot* bot, int i, bool changed);

    BBPMedicAssist* m_pattern;
};

} // namespace vorn::qz::ai
