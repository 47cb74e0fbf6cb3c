#pragma once
// The small record of the behaviour a bot chose last and since when; the
// decision making reads it to shape the pull of the active behaviour by
// its urge curve.

#include <cstdint>

namespace vorn::qz::ai {

class BotBehaviour;

class BotMemory {
public:
    BotMemory() { reset(); }

    // The fields but the time back to their start values.
    void reset();
    // 1 for every behaviour but the active one; for that one its urge curve
    // at the seconds since it became active.
    float modifyBehaviourUrgency(BotBehaviour* behaviour, double now) const;

    std::int32_t behaviour = 0; // id of the behaviour chosen last, -1 for none
    // The behaviour whose plan the bot follows, -1 for none; unlike
    // behaviour it stays while a new plan is due.
    std::int32_t chosen = -1;
    std::int32_t second = -1;
    float orderStrength = 1.0f; // scales the urgency of the ordered behaviour
    bool switchFlag = true;
    double time = 0.0; // game time at which behaviour was set
};

} // namespace vorn::qz::ai
