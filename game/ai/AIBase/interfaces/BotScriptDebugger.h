#pragma once
// A bot's plan debugger, which the plan interpreter tells before and after
// every statement it runs. The detail level is handed to statements when
// they describe their state (0 the lowest, no description); places are 0
// before the statement runs and 1 after it ran, other numbers are ignored.

namespace vorn::qz::ai {

class BotScript;

class BotScriptDebugger {
public:
    using DebugLevel = int;
    using DebugPlace = int;

    virtual ~BotScriptDebugger() = default;

    virtual void debug(DebugLevel level, BotScript* script, DebugPlace place, int botId) = 0;
    virtual void clear() = 0;
    virtual int getImplementation() { return 0; }
};

} // namespace vorn::qz::ai
