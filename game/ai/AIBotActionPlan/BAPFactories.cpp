// What the bots make of this library: every bot's plan context, and the
// placeholder plan of a bot that lost its vehicle (MenuSelect1 pressed when
// always, broken off never, under mask 0x4000 and behaviour id -1), and
// the aimer of the AI environment's lobbed-shot test.
#include "game/ai/AIBotActionPlan/BAPFactories.h"

#include "game/ai/AIBase/interfaces/IAimer.h"
#include "game/ai/AIBot/BotFactories.h"
#include "game/ai/AIBotActionPlan/actions/Aimer.h"
#include "game/ai/AIBotActionPlan/BAPContext.h"
#include "game/ai/AIBotActionPlan/actions/BAPWeaponActions.h"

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

class EnvironmentAimer : public IAimer {
public:
    void setBallistics(float drag, float inverseDrag, float gravity, float exitVelocity) override
    {
        m_aimer.m_drag = drag;
        m_aimer.m_inverseDrag = inverseDrag;
        m_aimer.m_gravity = gravity;
        m_aimer.m_exitVelocity = exitVelocity;
    }
    bool addTargetSample(const mox2::Vec3& position, const mox2::Vec3& velocity, float time) override
    {
        return m_aimer.addTargetSample(position, velocity, time);
    }
    bool getFiringDirection(float time, float precision, bool indirect, mox2::Vec3& direction,
                            mox2::Vec3& aimPoint, float* impactTime) override
    {
        return m_aimer.getFiringDirection(time, precision, indirect, direction, aimPoint, impactTime);
    }
    float getVerticalExtreme() const override { return m_aimer.getVerticalExtreme(); }

private:
    Aimer m_aimer;
};

IAimer* makeAimer() { return new EnvironmentAimer(); }

// Registered while the library is in the program.
struct Registration {
    Registration() { registerBotActionPlanFactories(); }
    ~Registration() { unregisterBotActionPlanFactories(); }
} registration;

} // namespace

void registerBotActionPlanFactories()
{
    BotFactories::registered.makeContext = makeContext;
    BotFactories::registered.destroyContext = destroyContext;
    BotFactories::registered.makeLostVehiclePlan = makeLostVehiclePlan;
    IAimer::factory = makeAimer;
}

void unregisterBotActionPlanFactories()
{
    BotFactories::registered.makeContext = nullptr;
    BotFactories::registered.destroyContext = nullptr;
    BotFactories::registered.makeLostVehiclePlan = nullptr;
    IAimer::factory = nullptr;
}

} // namespace vorn::qz::ai
