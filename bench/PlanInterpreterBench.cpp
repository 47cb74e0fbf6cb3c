// The plan interpreter's cost per bot per plan tick (a tick is 33 ms): for
// 32, 64 and 128 bots, each with a ten-statement plan (a parallel root over
// a serial combiner of an info wrapper around a fire trigger, a sense and a
// pose statement, a continuous trigger, a reset, and a second serial
// combiner of a trigger and a sense), every statement run through a real
// interpreter with the real action entries and the combiners' own steps.
// Reports the time per bot and the heap allocations per tick (expected 0).
// A second case times the walk itself on a fight-shaped plan: a parallel
// root over an end test, three ifs retested every step (and/or/not trees
// with a shared condition), a while over a serial pair and a child whose
// mask collides, with leaves that only hold, so nearly all of the time is
// the combiners', flow statements' and conditions' own. Its cold form steps
// 16384 such plans in turn (about 40 MiB of statements, more than the
// last-level cache holds), so every plan step starts from memory, as a
// bot's does in the server after the rest of the tick has run.
//
// bench-links: AIPlanInterpreter AIBotBehaviour AIBotActionPlan AIBot AIPathFinding AIKnowledge objects world core

#include <cstdint>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "core/memory/AllocationRouting.h"
#include "game/ai/AIBase/InformationType.h"
#include "game/ai/AIBot/tests/BotWorld.h"
#include "game/ai/AIBotActionPlan/actions/BAPBasicActions.h"
#include "game/ai/AIBotActionPlan/BAPCombiner.h"
#include "game/ai/AIBotActionPlan/BAPFlowControl.h"
#include "game/ai/AIBotActionPlan/BAPLogic.h"
#include "game/ai/AIBotActionPlan/actions/BAPMoveActions.h"
#include "game/ai/AIBotActionPlan/actions/BAPWeaponActions.h"
#include "game/ai/AIBotActionPlan/BAPWrappers.h"
#include "game/ai/AIPlanInterpreter/ActionEntries.h"
#include "game/ai/AIPlanInterpreter/BAPInterpreter.h"

using namespace vorn::qz::ai;
namespace io = vorn::mox2::io;

namespace {

BAPStatement* tenStatementPlan(AIHandle target)
{
    auto* root = new BAPCombinerParallel(1);
    auto* first = new BAPCombinerSerial(1);
    first->addStatement(new BAPIWFire(
        target, false, false, 0, 0, new BAPATrigger(io::PIFire, new BAPConTrue(), new BAPConFalse(), 1u << 8, 1), 1));
    first->addStatement(new BAPASense(new BAPConTrue(), new BAPConFalse(), 1));
    first->addStatement(new BAPASoldierPose(SPStanding, new BAPConTrue(), new BAPConFalse(), 1));
    root->addStatement(first);
    root->addStatement(
        new BAPATriggerContinously(io::PIAltFire, new BAPConTrue(), nullptr, new BAPConFalse(), 1u << 23, 1));
    root->addStatement(new BAPAResetControls(false, false, true, 1));
    auto* second = new BAPCombinerSerial(1);
    second->addStatement(new BAPATrigger(io::PIMenuSelect1, new BAPConTrue(), new BAPConFalse(), 1u << 12, 1));
    second->addStatement(new BAPASense(new BAPConFalse(), new BAPConFalse(), 1));
    root->addStatement(second);
    return root;
}

void BM_InterpreterTick(benchmark::State& state)
{
    const auto nBots = static_cast<unsigned>(state.range(0));
    bottest::BotWorld world(1);
    knowledgetest::PoolScope& pool = world.pool;
    bottest::Vehicle soldier(pool, 1u << ITSoldier, 0);
    bottest::Vehicle target(pool, 1u << ITSoldier, 0, 2);
    world.player.setIsAlive(true);

    EntryTrigger trigger;
    EntryTriggerContinously continuous;
    EntrySense sense;
    EntrySoldierPose pose;
    EntryInfoWrapper wrapper;
    BAPInterpreter interpreter(32);
    for (BAPEntry* entry : std::initializer_list<BAPEntry*>{&trigger, &continuous, &sense, &pose, &wrapper})
        interpreter.addEntry(entry);
    for (BAPStatementType type : {BAPSTParallel, BAPSTSerial, BAPSTResetControls})
        interpreter.activateEntry(type, BLLFull);

    std::vector<std::unique_ptr<BotMain>> bots;
    std::vector<std::unique_ptr<BAPStatement>> plans;
    for (unsigned i = 0; i < nBots; ++i) {
        bots.push_back(world.makeBot(i));
        BotMain& bot = *bots.back();
        bot.setPlanInterpreter(&interpreter);
        bot.setCurrentEquipment(soldier.handle);
        bot.isJustSpawned(); // past the first step after spawning
        for (int input : {int(io::PIFire), int(io::PIAltFire), int(io::PIMenuSelect1)})
            bot.getInput().setEnabled(input, true);
        plans.emplace_back(tenStatementPlan(target.handle));
    }

    const unsigned before = vorn::mox2::g_memAllocatedCnt.load();
    std::int64_t ticks = 0;
    for (auto _ : state) {
        for (unsigned i = 0; i < nBots; ++i) {
            bool success = true;
            bool finished = false;
            interpreter.execute(plans[i].get(), bots[i].get(), success, finished);
            benchmark::DoNotOptimize(finished);
        }
        ++ticks;
    }
    const unsigned allocations = vorn::mox2::g_memAllocatedCnt.load() - before;
    state.counters["ns_per_bot"] = benchmark::Counter(static_cast<double>(ticks) * nBots,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["heap_allocs_per_tick"] = static_cast<double>(allocations) / static_cast<double>(ticks);
    plans.clear();
    bots.clear();
}
BENCHMARK(BM_InterpreterTick)->Arg(32)->Arg(64)->Arg(128);

// A leaf that holds its controls and never ends; it counts its steps.
class Hold final : public BAPAction {
public:
    Hold(std::uint64_t controls, std::int64_t* steps) : BAPAction(controls, 1), m_steps(steps) {}
    bool execute(Bot*, bool& success, bool& finished) override
    {
        ++*m_steps;
        success = true;
        finished = false;
        return true;
    }
    BAPStatementType getId() override { return BAPSTIdle; }
    bool hasDefault() override { return true; }

private:
    std::int64_t* m_steps;
};

BAPCondition* both(BAPCondition* a, BAPCondition* b)
{
    auto* all = new BAPConAnd();
    all->addCondition(a);
    all->addCondition(b);
    return all;
}

BAPCondition* either(BAPCondition* a, BAPCondition* b)
{
    auto* any = new BAPConOr();
    any->addCondition(a);
    any->addCondition(b);
    return any;
}

// Eleven leaves, six of which run each step.
BAPStatement* fightPlan(std::int64_t* steps)
{
    auto* shared = new BAPConSharedCondition(new BAPConTrue());
    auto* root = new BAPCombinerParallel(1, false);
    root->addStatement(
        new BAPFlowCEnd(1, BAPFlowCEnd::FailWhen, either(new BAPConFalse(), new BAPConNot(new BAPConTrue()))));
    auto* move = new BAPCombinerSerial(1);
    move->addStatement(new Hold(0b11, steps));
    move->addStatement(new Hold(0b11, steps));
    root->addStatement(move);
    root->addStatement(new BAPFlowCIf(both(new BAPConTrue(), both(new BAPConNot(new BAPConFalse()), shared)),
                                      new Hold(0b100, steps), new Hold(0b100, steps), 1, true));
    auto* fire = new BAPCombinerParallel(1);
    fire->addStatement(new Hold(0b1000, steps));
    fire->addStatement(new Hold(0, steps));
    root->addStatement(
        new BAPFlowCIf(either(new BAPConFalse(), shared->getNewSharedCondition()), fire, nullptr, 1, true));
    root->addStatement(new BAPFlowCIf(both(new BAPConFalse(), new BAPConTrue()), new Hold(0b10000, steps),
                                      new Hold(0b100000, steps), 1, true));
    auto* pose = new BAPCombinerSerial(1);
    pose->addStatement(new Hold(0b1000000, steps));
    pose->addStatement(new Hold(0b1000000, steps));
    root->addStatement(new BAPFlowCWhile(new BAPConTrue(), pose, false, 1));
    root->addStatement(new Hold(0b1, steps)); // collides with the move: never runs
    return root;
}

// The move and look of an assault: ifs nested three deep under a parallel
// root, each retested at every step, as the fire patterns build them; the
// conditions hold still, so the same path runs at every step (three
// leaves: the root's hold, the approach and the look).
BAPStatement* nestedIfPlan(std::int64_t* steps)
{
    auto* root = new BAPCombinerParallel(1);
    auto* inBand = new BAPConSharedCondition(new BAPConFalse());
    auto* moving = new BAPCombinerParallel(1, false);
    moving->addStatement(new BAPFlowCIf(
        inBand, new Hold(0b1, steps),
        new BAPFlowCIf(new BAPConFalse(),
                       new BAPFlowCIf(new BAPConTrue(), new BAPFlowCEnd(1, BAPFlowCEnd::FailWhen, nullptr),
                                      new Hold(0b1, steps), 1, true),
                       new Hold(0b1, steps), 1, true),
        1, true));
    auto* fire = new BAPCombinerParallel(1);
    fire->addStatement(new Hold(0b100, steps));
    fire->addStatement(new Hold(0b1000, steps));
    moving->addStatement(new BAPFlowCIf(new BAPConNot(inBand->getNewSharedCondition()), new Hold(0b10, steps),
                                        new BAPFlowCIf(new BAPConTrue(), fire, new Hold(0b10000, steps), 1, true), 1,
                                        true));
    root->addStatement(new Hold(0, steps));
    root->addStatement(moving);
    return root;
}

using PlanMaker = BAPStatement* (*)(std::int64_t*);

struct FightWorld {
    explicit FightWorld(unsigned nPlans, PlanMaker make = fightPlan)
    {
        world.player.setIsAlive(true);
        for (BAPStatementType type : {BAPSTParallel, BAPSTSerial, BAPSTPlanEnd, BAPSTIf, BAPSTWhile, BAPSTIdle})
            interpreter.activateEntry(type, BLLFull);
        for (unsigned i = 0; i < kBots; ++i) {
            bots.push_back(world.makeBot(i));
            bots.back()->setPlanInterpreter(&interpreter);
            bots.back()->isJustSpawned(); // past the first step after spawning
        }
        for (unsigned i = 0; i < nPlans; ++i)
            plans.emplace_back(make(&leafSteps));
    }
    ~FightWorld()
    {
        plans.clear();
        bots.clear();
    }

    void step(unsigned plan)
    {
        bool success = true;
        bool finished = false;
        interpreter.execute(plans[plan].get(), bots[plan % kBots].get(), success, finished);
        benchmark::DoNotOptimize(finished);
    }

    // Six leaves a step in the fight plan (move, aim, fire's two, the third
    // if's else, pose), three in the nested one: another figure means the
    // walk changed.
    void report(benchmark::State& state, double planSteps) const
    {
        state.counters["ns_per_bot"] =
            benchmark::Counter(planSteps, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
        state.counters["leaf_steps_per_bot"] = static_cast<double>(leafSteps) / planSteps;
    }

    static constexpr unsigned kBots = 64;
    bottest::BotWorld world{1};
    BAPInterpreter interpreter{32};
    std::int64_t leafSteps = 0;
    std::vector<std::unique_ptr<BotMain>> bots;
    std::vector<std::unique_ptr<BAPStatement>> plans;
};

// Every bot's plan in turn, per iteration: all of it stays in the caches.
void BM_InterpreterFightWalk(benchmark::State& state)
{
    FightWorld fight(FightWorld::kBots);
    std::int64_t ticks = 0;
    for (auto _ : state) {
        for (unsigned i = 0; i < FightWorld::kBots; ++i)
            fight.step(i);
        ++ticks;
    }
    fight.report(state, static_cast<double>(ticks) * FightWorld::kBots);
}
BENCHMARK(BM_InterpreterFightWalk);

// One plan step per iteration, over more plans than the caches hold.
void walkCold(benchmark::State& state, PlanMaker make)
{
    constexpr unsigned kPlans = 16384;
    FightWorld fight(kPlans, make);
    unsigned next = 0;
    std::int64_t steps = 0;
    for (auto _ : state) {
        fight.step(next);
        next = next + 1 == kPlans ? 0 : next + 1;
        ++steps;
    }
    fight.report(state, static_cast<double>(steps));
}

void BM_InterpreterFightWalkCold(benchmark::State& state) { walkCold(state, fightPlan); }
BENCHMARK(BM_InterpreterFightWalkCold);

// The nested ifs' plan.
void BM_InterpreterNestedIfWalkCold(benchmark::State& state) { walkCold(state, nestedIfPlan); }
BENCHMARK(BM_InterpreterNestedIfWalkCold);

} // namespace
