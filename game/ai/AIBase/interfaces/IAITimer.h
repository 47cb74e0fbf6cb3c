#pragma once
// The AI clock: game time and the last simulation step, advanced once per AI
// frame, and the wall-clock time spent in the current AI frame, against
// which every time-sliced AI part measures its budget.

namespace vorn::qz::ai {

class IAITimer {
public:
    IAITimer() { instance = this; }
    virtual ~IAITimer() { instance = nullptr; }
    IAITimer(const IAITimer&) = delete;
    IAITimer& operator=(const IAITimer&) = delete;

    virtual float getGameTime() = 0;
    virtual float getTimeIncrease() = 0;
    // Seconds since the current AI frame started.
    virtual double getUpdateTime() = 0;
    virtual bool reset() = 0;

    // The clock of the AI main object; null while none exists.
    static inline IAITimer* instance = nullptr;
};

} // namespace vorn::qz::ai
