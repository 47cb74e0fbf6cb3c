#pragma once
// A bot for the fire behaviour tests whose attacker (and since when), fire
// inclination and the objects below it the test sets and reads.

#include "game/ai/AIBot/BotMain.h"

namespace infantrytest {

using namespace vorn::qz::ai;

class FireBot : public BotMain {
public:
    using BotMain::BotMain;
    bool isAttacking(AIHandle attacker, float& time) const override
    {
        if (attacker != attackerHandle)
            return BotMain::isAttacking(attacker, time);
        time = attackSince;
        return true;
    }
    void addToFireInclination(float amount) override { inclination += amount; }
    Handles& getObjectsPotentiallyBelowBot() override { return below; }
    Handles below;
    AIHandle attackerHandle = kNoHandle;
    float attackSince = 0.0f;
    float inclination = 0.0f;
};

} // namespace infantrytest
