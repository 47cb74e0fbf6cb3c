#pragma once
// A behaviour of the bots; the AI settings own the ones in their tables.

namespace vorn::qz::ai {

class BotBehaviour {
public:
    virtual ~BotBehaviour() = default;
};

} // namespace vorn::qz::ai
