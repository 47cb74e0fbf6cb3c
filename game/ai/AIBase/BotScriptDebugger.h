#pragma once
// The plan debugger's detail level, which statements are handed when they
// describe their state; 0 is the lowest. The debugger itself comes with the
// plan interpreter (CONNECT: [A23]).

namespace vorn::qz::ai {

class BotScriptDebugger {
public:
    using DebugLevel = int;
};

} // namespace vorn::qz::ai
