#pragma once
// The root of a bot's plan as the bots and behaviours hold it. The plan
// statements derive from it; parent links a root to whatever adopted it (a
// behaviour or a plan generator) and is null until one does.

namespace vorn::qz::ai {

class BotScript {
public:
    BotScript() = default;
    virtual ~BotScript() = default;
    BotScript(const BotScript&) = delete;
    BotScript& operator=(const BotScript&) = delete;

    void* parent = nullptr;
};

} // namespace vorn::qz::ai
