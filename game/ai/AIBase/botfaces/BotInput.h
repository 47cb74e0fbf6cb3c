#pragma once
// A bot's input as the plan statements and the interpreter write it: the
// player's controls it hands to its player every frame, and the reset of
// chosen groups of them. The bots' library implements it (Bot::input).

#include "io/input/PlayerInput.h"

namespace vorn::qz::ai {

class BotInput {
public:
    virtual mox2::io::PlayerInput& getInput() = 0;
    // Zeroes the inputs of the chosen groups; an aircraft keeps its throttle
    // and a live soldier his pose keys.
    virtual void resetAllControls(bool movement, bool aiming, bool actions) = 0;

protected:
    ~BotInput() = default;
};

} // namespace vorn::qz::ai
