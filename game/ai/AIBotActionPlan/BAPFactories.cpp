// What the bots make of this library: every bot's plan context, and the
// placeholder plan of a bot that lost its vehicle (MenuSelect1 pressed when
// always, broken off never, under mask 0x4000 and behaviour id -1).
#include "game/ai/AIBotActionPlan/BAPFactories.h"

#include "game/ai/AIBot/BotMain.h"
#include "game/ai/AIBotActionPlan/BAPContext.h"
#include "game/ai/AIBotActionPlan/BAPWeaponActions.h"

namespace vorn::qz::ai {

namespace {

BAPContext* makeContext(BotMain*) { return new BAPContext(); }

// The bot's plan is gone by now, so nothing points at the variables.
void destroyContext(BAPContext* context)
{
    context->clear();
    delete context;
}

BotScript* makeLostVehiclePlan(BotMain*)
{
    return new BAPATrigger(mox2::io::PIMenuSelect1, new BAPConTrue(), new BAPConFalse(), 0x4000, -1);
}

// Registered while the library is in the program.
struct Registration {
    Registration() { registerBotActionPlanFactories(); }
    ~Registration() { unregisterBotActionPlanFactories(); }
} registration;

} // namespace

void registerBotActionPlanFactories()
{
    BotMain::factories.makeContext = makeContext;
    BotMain::factories.destroyContext = destroyContext;
    BotMain::factories.makeLostVehiclePlan = makeLostVehiclePlan;
}

void unregisterBotActionPlanFactories()
{
    BotMain::factories.makeContext = nullptr;
    BotMain::factories.destroyContext = nullptr;
    BotMain::factories.makeLostVehiclePlan = nullptr;
}

} // namespace vorn::qz::ai
