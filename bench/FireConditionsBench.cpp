// The conditions an infantry fire step asks, for each of 64 bots in turn:
// ground precision against the bot's aim action, weapon heat, magazine,
// distance to the target, the target inside the player's view and the line
// of fire to it (the environment's line test is a double that answers at
// once, so its own cost is not in the figure). Time per bot.
//
// bench-links: AIBotActionPlan AIBot AIPathFinding AIKnowledge objects world core

#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "core/math/Mat4.h"
#include "game/ai/AIBase/InformationType.h"
#include "game/ai/AIBot/tests/BotWorld.h"
#include "game/ai/AIBotActionPlan/actions/BAPAimActions.h"
#include "game/ai/AIBotActionPlan/conditions/BAPObjectConditions.h"
#include "game/ai/AIBotActionPlan/conditions/BAPPrecisionConditions.h"
#include "game/ai/AIBotActionPlan/conditions/BAPWeaponConditions.h"
#include "game/ai/AIKnowledge/Weapon.h"
#include "game/objects/weapons/FireArms.h"

using namespace vorn::qz::ai;
using vorn::mox2::Mat4;
using vorn::mox2::Vec3;

namespace {

// Sets up 64 bots one unit apart along z, each with its own vehicle and a target vehicle further
// along x, then times six fire conditions for one bot per iteration. Each bot has its own aim
// action, target and condition objects, while a single fire arm, held-weapon variable and ammo
// variable serve them all. An aim action must find its solution before the loop starts, because
// the precision condition is handed that same action. The shared objects have to outlive the
// conditions, which sets the order of the clean-up at the end.
struct FireStep {
    std::unique_ptr<BAPAAimAtObject> aim;
    std::vector<std::unique_ptr<BAPCondition>> conditions;
};

void BM_InfantryFireConditions(benchmark::State& state)
{
    constexpr unsigned kBots = 64;
    bottest::BotWorld world(1);
    WeaponTemplate weaponTemplate;
    weaponTemplate.m_exitVelocity = 400.0f;
    weaponTemplate.m_gravityModifier = 1.0f;
    auto* gunTemplate = new vorn::mox2::world::FireArmsTemplate();
    auto* gun = new vorn::mox2::world::FireArms(gunTemplate);
    // The cast relies on createWeapon giving the fire arm kind for a FireArms object, and the
    // writes to m_mags and m_heat depend on it.
    auto* known = static_cast<WeaponFireArmKnown*>(weaponTemplate.createWeapon(false, gun));
    known->m_mags = {12, 30};
    // A heat of 0.4 lies between the 0.9 and 0.3 given to the heat condition below.
    known->m_heat = 0.4f;
    BAPContext context;
    auto* held = new BAPVariable<Weapon*>(&context, known);
    auto* ammo = new BAPVariable<int>(&context, 20);

    std::vector<std::unique_ptr<BotMain>> bots;
    std::vector<std::unique_ptr<bottest::Vehicle>> vehicles;
    std::vector<FireStep> steps(kBots);
    Mat4 weapon;
    weapon.setPosition(Vec3(0, 1.5f, 0));
    for (unsigned i = 0; i < kBots; ++i) {
        bots.push_back(world.makeBot(i));
        vehicles.push_back(std::make_unique<bottest::Vehicle>(world.pool, 1u << ITSoldier, 0, 1));
        bots.back()->setCurrentEquipment(vehicles.back()->handle);
        vehicles.back()->ai.position = Vec3(0, 0, static_cast<float>(i));
        vehicles.push_back(std::make_unique<bottest::Vehicle>(world.pool, 1u << ITSoldier, 0, 2));
        // The reference stays valid while the vector grows, since the vector moves only the owning
        // pointers and not the vehicles.
        bottest::Vehicle& target = *vehicles.back();
        target.ai.position = Vec3(50.0f + static_cast<float>(i), 0, static_cast<float>(i));
        FireStep& step = steps[i];
        step.aim = std::make_unique<BAPAAimAtObject>(bots.back().get(), target.handle, Vec3(), nullptr, 0, 1, false,
                                                     true, nullptr, nullptr);
        Vec3 aimVec;
        // The 400 and 1 repeat the exit velocity and gravity modifier of the weapon template, so
        // change them together.
        if (!step.aim->getAimVec(weapon, Vec3(), Vec3(), aimVec, 0.75f, 0.0f, 400.0f, 1.0f, false,
                                 bots.back().get())) {
            state.SkipWithError("no aim at the target");
            return;
        }
        step.conditions.push_back(std::make_unique<BAPCConPrecision>(target.handle, step.aim.get(), 1.0f, false));
        step.conditions.push_back(std::make_unique<BAPConWeaponHeat>(held, 0.9f, 0.3f));
        step.conditions.push_back(std::make_unique<BAPConWeaponMagAmmo>(held, ammo, false));
        // The distance is 50 + i, from 50 for the first bot to 113 for the last, so all targets
        // lie within 150.
        step.conditions.push_back(std::make_unique<BAPConObjectDistance>(target.handle, 150.0f, true, false));
        step.conditions.push_back(
            std::make_unique<BAPConObjectInsideFrustum>(target.handle, BAPConObjectInsideFrustum::TTPlayerCamera));
        step.conditions.push_back(std::make_unique<BAPConLineOfFire>(target.ai.position, false, SPStanding));
    }

    unsigned next = 0;
    for (auto _ : state) {
        Bot* bot = bots[next].get();
        // The loop does not stop at a condition that fails, so an iteration costs all six whatever
        // they answer.
        for (auto& condition : steps[next].conditions)
            benchmark::DoNotOptimize(condition->evaluate(bot));
        if (++next == kBots)
            next = 0;
    }
    state.SetItemsProcessed(state.iterations());
    // The conditions go first because they were built on pointers to the variables, and the
    // variable on the weapon.
    steps.clear();
    context.clear();
    known->release();
    gun->release();
    gunTemplate->release();
}
BENCHMARK(BM_InfantryFireConditions);

} // namespace
