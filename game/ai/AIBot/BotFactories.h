#pragma once
// What the libraries above make for a bot: its plan variables, its plan
// debugger and the placeholder plan of a bot that lost its vehicle (a
// trigger of MenuSelect1 under control mask 0x4000 and behaviour id -1 that
// never ends). Each library sets its own while it is in the program and
// clears them when it goes; while one is unset, the bot skips that step.
// Apart from BotMain.h, so that a library registering or calling a factory
// need not take in the whole bot.

namespace vorn::qz::ai {

class BAPContext;
class BAPDebugger;
class BotMain;
class BotScript;

struct BotFactories {
    BAPContext* (*makeContext)(BotMain* bot) = nullptr;
    void (*destroyContext)(BAPContext* context) = nullptr;
    BAPDebugger* (*makeDebugger)(BotMain* bot) = nullptr;
    void (*destroyDebugger)(BAPDebugger* debugger) = nullptr;
    void (*clearDebugger)(BAPDebugger* debugger) = nullptr;
    BotScript* (*makeLostVehiclePlan)(BotMain* bot) = nullptr;

    // The registered factories (BotMain::factories is the same object).
    static BotFactories registered;
};

} // namespace vorn::qz::ai
