#pragma once
// What the script tests build over: the six script behaviours, the bots Ann
// (0) and Bob (1) and an AI clock at 0.

#include <cstddef>
#include <vector>

#include "AIDoubles.h"
#include "ScriptDoubles.h"
#include "game/ai/AI/AISettings.h"
#include "game/ai/AIBot/BotBehaviourManager.h"
#include "game/ai/AIKnowledge/tests/KnowledgeFakes.h"

namespace aitest {

struct ScriptBotsWorld {
    ScriptBotsWorld()
    {
        defineScriptBehaviours(settings, registry);
        bots.add(1);
        bots.add(1);
        bot(0).name = "Ann";
        bot(1).name = "Bob";
    }

    BotDouble& bot(int i) { return *bots.bots[static_cast<std::size_t>(i)]; }
    // The behaviours a bot was ordered, in order.
    std::vector<unsigned char> ordered(int i)
    {
        std::vector<unsigned char> out;
        for (const BotOrder& order : bot(i).orders)
            out.push_back(order.behaviourId);
        return out;
    }

    ProgramSettingsGuard settingsGuard;
    RegistryGuard registryGuard;
    vorn::qz::ai::AISettings settings;
    vorn::qz::ai::BotBehaviourManager registry;
    BotManagerDouble bots;
    knowledgetest::FakeAITimer clock;
};

} // namespace aitest
