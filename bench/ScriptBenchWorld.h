#pragma once
// What the script benchmarks run over: four behaviours (Idle, Fire, MoveTo,
// Move) and one bot, Ann, the only bot of the bot manager.

#include <string>

#include "game/ai/AI/AISettings.h"
#include "game/ai/AIBase/tests/BotStub.h"
#include "game/ai/AIBase/tests/NullBotManager.h"
#include "game/ai/AIBot/BotBehaviourManager.h"

namespace scriptbench {

using namespace vorn::qz::ai;

// The Parallel of both benchmarks holds this many If flows.
constexpr int kIfs = 33;

class OneBot : public test::NullBotManager {
public:
    OneBot() { bot.name = "Ann"; }
    unsigned getBotCount() const override { return 1; }
    Bot* getBot(unsigned index) const override { return index == 0 ? &bot : nullptr; }
    Bot* getBotFromName(const std::string& name) const override { return name == bot.name ? &bot : nullptr; }
    mutable test::BotStub bot{0, 1};
};

struct World {
    World()
    {
        settings.setNBehaviours(4);
        const char* names[] = {"Idle", "Fire", "MoveTo", "Move"};
        for (int i = 0; i < 4; ++i)
            registry.setBehaviourName(i, names[i]);
    }

    AISettings settings;
    BotBehaviourManager registry;
    OneBot bots;
};

} // namespace scriptbench
