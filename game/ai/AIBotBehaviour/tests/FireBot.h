#pragma once
// A bot for the fire behaviour tests whose attacker (and since when), fire
// inclination and the objects below it the test sets and reads, and the
// occupied enemy cars they rate.

#include "game/ai/AIBot/BotMain.h"
#include "game/ai/AIBotBehaviour/tests/InfantryWorld.h"
#include "game/ai/AIKnowledge/tests/ScoutCars.h"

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

// A car of the fleet at `at`, its driver's position taken, with a physical
// view (strength type 2), the temperature and the strength against type 2.
inline knowledgetest::ScoutCar occupiedCar(knowledgetest::ScoutCars& fleet, const Vec3& at, float strength,
                                           float temperature)
{
    knowledgetest::ScoutCar c = fleet.build(0, at);
    fleet.occupy(c.driver);
    c.record->addPlugIn(new Physical());
    c.record->m_basicTemp = temperature;
    dynamic_cast<IPIUnit*>(c.record->getPlugIn(IPTUnit))->m_battleStrengths = {0.0f, 0.0f, strength};
    return c;
}

// Seen now and on the bot's list of spotted enemies.
inline void spotCar(BotMain& bot, const knowledgetest::ScoutCar& c)
{
    bot.event_SpottedEnemyObject(c.handle(), Vec3(), 0, c.record);
    bot.getSpottedEnemyObjects().push_back(bot.getSpottedObjectFromHandle(c.handle()));
}

} // namespace infantrytest
