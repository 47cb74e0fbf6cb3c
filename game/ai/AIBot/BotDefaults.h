#pragma once
// What every bot made from now on takes, set by the AI settings: the number
// of its behaviour slots and the basic weight of each (not owned). Apart
// from BotMain.h, so that the settings and the smart functions need not
// take in the whole bot; BotMain's static accessors read the same values.

namespace vorn::qz::ai {

struct BotDefaults {
    static inline unsigned char behaviourCount = 0;
    static inline float* basicWeights = nullptr;
};

} // namespace vorn::qz::ai
