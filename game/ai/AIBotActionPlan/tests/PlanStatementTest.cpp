// The statement and condition roots: constant conditions, the default debug
// text, the type numbers, every class's pool, a root deleting its tree back
// into the pools, and the bot's factories of this library.
#include <gtest/gtest.h>

#include "PlanFixture.h"
#include "game/ai/AIBotActionPlan/BAPCombiner.h"
#include "game/ai/AIBotActionPlan/BAPContext.h"
#include "game/ai/AIBotActionPlan/BAPFlowControl.h"
#include "game/ai/AIBotActionPlan/BAPLogic.h"
#include "game/ai/AIBotActionPlan/actions/BAPWeaponActions.h"

namespace plantest {
namespace {

namespace io = vorn::mox2::io;

// Both constants are evaluated with a null bot, so neither may touch its argument. The type
// numbers 36 and 6 return in the lost vehicle test below, where they identify the press and break
// conditions.
TEST(PlanConditions, ConstantsAnswerForAnyBotAndCarryTheirTypes)
{
    BAPConTrue yes;
    BAPConFalse no;
    EXPECT_TRUE(yes.evaluate(nullptr));
    EXPECT_FALSE(no.evaluate(nullptr));
    EXPECT_EQ(yes.getConditionType(), 36);
    EXPECT_EQ(no.getConditionType(), 6);
    // A condition starts without an owner; a trigger that takes it sets the pointer to itself.
    EXPECT_EQ(yes.owner, nullptr);

    BAPVariable<int> a(nullptr, 1);
    BAPVariable<float> f(nullptr, 1.0f);
    // The int and float instantiations share type number 41, so the number alone does not tell
    // which operand type a comparison holds. The operation arguments, first and third, may be
    // null. The variables live on the stack, so the condition must not delete them.
    EXPECT_EQ(BAPConOpLessThan<int>(nullptr, &a, nullptr, &a).getConditionType(), 41);
    EXPECT_EQ(BAPConOpLessThan<float>(nullptr, &f, nullptr, &f).getConditionType(), 41);
}

TEST(PlanStatements, TypesFlagsAndTheDefaultDebugText)
{
    BAPCombinerParallel parallel(1);
    BAPCombinerSerial serial(1);
    BAPFlowCEnd end(1, BAPFlowCEnd::FinishWhen, nullptr);
    // The statements delete the heap conditions and children they are given, so only the roots may
    // stand on the stack here. Both branches of the if may be null.
    BAPFlowCIf branch(new BAPConTrue(), nullptr, nullptr, 1, false);
    BAPFlowCWait wait(new BAPConTrue(), 1);
    BAPFlowCWhile loop(new BAPConTrue(), new BAPCombinerSerial(1), 1);
    BAPATrigger trigger(io::PIFire, new BAPConTrue(), new BAPConFalse(), 1u << 8, 1);
    BAPATriggerContinously hold(io::PIFire, new BAPConTrue(), nullptr, new BAPConFalse(), 1u << 8, 1);
    struct Case {
        BAPStatement* statement;
        BAPStatementType id;
        bool hasDefault;
    };
    // In this table only the two triggers answer false to hasDefault. None of the statements has
    // been added to another one, so each parent must still be null.
    const Case cases[] = {{&parallel, BAPSTParallel, true}, {&serial, BAPSTSerial, true},
                          {&end, BAPSTPlanEnd, true},       {&branch, BAPSTIf, true},
                          {&wait, BAPSTWait, true},         {&loop, BAPSTWhile, true},
                          {&trigger, BAPSTTrigger, false},  {&hold, BAPSTTriggerContinously, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.statement->getId(), c.id);
        EXPECT_EQ(c.statement->hasDefault(), c.hasDefault) << c.id;
        EXPECT_EQ(c.statement->parent, nullptr) << c.id;
    }
    // These ids are compared with bare numbers. The table above compares enumerator with
    // enumerator and would still pass if the enum were reordered; these lines would not.
    EXPECT_EQ(BAPFlowCIf::miId, 3);
    EXPECT_EQ(BAPFlowCWait::miId, 4);
    EXPECT_EQ(BAPFlowCWhile::miId, 5);
    EXPECT_EQ(BAPSTPhysicsEnable, 31);

    for (int level : {0, 1, 7}) {
        // The text starts filled to show that the default debug replaces it instead of appending,
        // whatever the level.
        std::string text = "old";
        parallel.debug(level, text);
        EXPECT_EQ(text, "Standard debug.");
    }
}

// One expected pool. The reference binds to the class's own pool object, and size is the sizeof of
// the class that draws from it.
struct PoolCase {
    const vorn::mox2::MemoryPool& pool;
    const char* name;
    int blocks;
    std::size_t size;
};

// A chunk must be exactly blocks times object size, with no room for headers: 20 blocks of a 16
// byte class would give 320. Adding a member to a class changes both sides together, while
// changing a block count needs an edit here.
TEST(PlanPools, EveryClassHasItsOwnNamedPool)
{
    // Instantiations of one template share a name, so BAPVariable appears twice with different
    // sizes. A pool's name therefore does not identify it; its address does.
    const PoolCase cases[] = {
        {BAPConTrue::memoryPool(), "BAPConTrue", 20, sizeof(BAPConTrue)},
        {BAPConFalse::memoryPool(), "BAPConFalse", 20, sizeof(BAPConFalse)},
        {BAPCombinerParallel::memoryPool(), "BAPCombinerParallel", 256, sizeof(BAPCombinerParallel)},
        {BAPCombinerSerial::memoryPool(), "BAPCombinerSerial", 20, sizeof(BAPCombinerSerial)},
        {BAPFlowCEnd::memoryPool(), "BAPFlowCEnd", 10, sizeof(BAPFlowCEnd)},
        {BAPFlowCIf::memoryPool(), "BAPFlowCIf", 10, sizeof(BAPFlowCIf)},
        {BAPFlowCWait::memoryPool(), "BAPFlowCWait", 10, sizeof(BAPFlowCWait)},
        {BAPFlowCWhile::memoryPool(), "BAPFlowCWhile", 10, sizeof(BAPFlowCWhile)},
        {BAPConAnd::memoryPool(), "BAPConAnd", 256, sizeof(BAPConAnd)},
        {BAPConOr::memoryPool(), "BAPConOr", 10, sizeof(BAPConOr)},
        {BAPConNot::memoryPool(), "BAPConNot", 10, sizeof(BAPConNot)},
        {BAPConGeneric1arg::memoryPool(), "BAPConGeneric1arg", 5, sizeof(BAPConGeneric1arg)},
        {BAPConGeneric2arg::memoryPool(), "BAPConGeneric2arg", 5, sizeof(BAPConGeneric2arg)},
        {BAPConIteration::memoryPool(), "BAPConIteration", 5, sizeof(BAPConIteration)},
        {BAPConTime::memoryPool(), "BAPConTime", 10, sizeof(BAPConTime)},
        {BAPConRandTime::memoryPool(), "BAPConRandTime", 10, sizeof(BAPConRandTime)},
        {BAPConSharedCondition::memoryPool(), "BAPConSharedCondition", 128, sizeof(BAPConSharedCondition)},
        {BAPAChangeWeapon::memoryPool(), "BAPAChangeWeapon", 10, sizeof(BAPAChangeWeapon)},
        {BAPATrigger::memoryPool(), "BAPATrigger", 10, sizeof(BAPATrigger)},
        {BAPATriggerContinously::memoryPool(), "BAPATriggerContinously", 10, sizeof(BAPATriggerContinously)},
        {BAPVariable<int>::memoryPool(), "BAPVariable", 64, sizeof(BAPVariable<int>)},
        {BAPVariable<vorn::mox2::Vec3>::memoryPool(), "BAPVariable", 64, sizeof(BAPVariable<vorn::mox2::Vec3>)},
        {BAPOpAdd<int>::memoryPool(), "BAPOpAdd", 64, sizeof(BAPOpAdd<int>)},
        {BAPConOpLessThan<int>::memoryPool(), "BAPConOpLessThan", 64, sizeof(BAPConOpLessThan<int>)},
        {BAPConOpLessThan<float>::memoryPool(), "BAPConOpLessThan", 64, sizeof(BAPConOpLessThan<float>)},
    };
    for (const PoolCase& c : cases) {
        EXPECT_STREQ(c.pool.getName(), c.name);
        EXPECT_EQ(c.pool.getBlocksPerChunk(), c.blocks) << c.name;
        // The product is computed as size_t and cast back, so that the comparison with the pool's
        // int does not mix signed and unsigned.
        EXPECT_EQ(c.pool.getChunkSize(), static_cast<int>(c.blocks * c.size)) << c.name;
    }
    // Each instantiation draws from a pool of its own.
    EXPECT_NE(&BAPVariable<int>::memoryPool(), &BAPVariable<float>::memoryPool());
    EXPECT_NE(&BAPConOpLessThan<int>::memoryPool(), &BAPConOpLessThan<float>::memoryPool());
}

// Nothing in this tree is ever executed; it is only built and deleted. A leaked object leaves its
// pool's count above the starting value and one freed twice could pull it below, so equality is
// checked, not just a decrease.
TEST(PlanPools, DeletingARootReturnsEveryObjectToItsPoolOnce)
{
    // There is one entry for each pooled class used in the tree. The serial combiner must stay
    // first, because the check before the delete reads index 0.
    const vorn::mox2::MemoryPool* pools[] = {
        &BAPCombinerSerial::memoryPool(), &BAPCombinerParallel::memoryPool(), &BAPFlowCIf::memoryPool(),
        &BAPFlowCWhile::memoryPool(),     &BAPATrigger::memoryPool(),         &BAPConAnd::memoryPool(),
        &BAPConNot::memoryPool(),         &BAPConTrue::memoryPool(),          &BAPConFalse::memoryPool(),
        &BAPConTime::memoryPool(),        &BAPConIteration::memoryPool(),     &BAPConOpLessThan<int>::memoryPool(),
        &BAPOpAdd<int>::memoryPool(),
    };
    // The pools are shared by the whole test program, so the counts are compared with those at the
    // start and not with zero.
    std::vector<int> before;
    for (const auto* pool : pools)
        before.push_back(pool->getBlocksInUse());

    // The variables have no context and live on the stack, outside the tree's ownership. They must
    // outlive the delete, and the tree must not free them although the comparison and the addition
    // point to them.
    BAPVariable<int> counter(nullptr, 0);
    BAPVariable<int> one(nullptr, 1);
    BAPVariable<int> limit(nullptr, 3);
    // The scripted statements are counted by their destructors, since the pools listed above do
    // not cover them. One hangs below the parallel and one below the loop's if, which makes two.
    int deaths = 0;
    auto* root = new BAPCombinerSerial(5);
    auto* parallel = new BAPCombinerParallel(5);
    parallel->addStatement(new BAPATrigger(io::PIFire, new BAPConTrue(), new BAPConFalse(), 1u << 8, 5));
    parallel->addStatement(new ScriptedStatement({{true, true}}, 0, 'a', nullptr, &deaths));
    // The nested conditions test ownership over several levels: the if owns the and, which owns
    // the not, which owns the constant.
    auto* both = new BAPConAnd();
    both->addCondition(new BAPConNot(new BAPConFalse()));
    both->addCondition(new BAPConTime(2.0f, false, true));
    root->addStatement(new BAPFlowCIf(both, parallel, nullptr, 5, false)); // null branch skipped
    root->addStatement(new BAPFlowCWhile(
        new BAPConOpLessThan<int>(new BAPOpAdd<int>(&counter, &counter, &one), &counter, nullptr, &limit),
        new BAPFlowCIf(new BAPConIteration(2), new ScriptedStatement({{true, true}}, 0, 'b', nullptr, &deaths),
                       nullptr, 5, true),
        5));
    // Shows that the root really came from its pool. Without this, unchanged counts after the
    // delete would prove nothing.
    EXPECT_NE(pools[0]->getBlocksInUse(), before[0]);
    delete root;
    for (std::size_t i = 0; i < std::size(pools); ++i)
        EXPECT_EQ(pools[i]->getBlocksInUse(), before[i]) << pools[i]->getName();
    EXPECT_EQ(deaths, 2);
}

TEST_F(PlanTest, TheBotGetsItsContextAndLostVehiclePlanFromTheFactories)
{
    ASSERT_NE(bot->getScriptContext(), nullptr);
    // Taken before the variables are made, so a context that failed to free its int variable would
    // leave the count one higher.
    const int inUse = BAPVariable<int>::memoryPool().getBlocksInUse();
    // The results of new are dropped on purpose: construction with a context enters the variable
    // there, and the context frees it later.
    new BAPVariable<int>(bot->getScriptContext(), 4);
    new BAPVariable<float>(bot->getScriptContext(), 2.0f);
    EXPECT_EQ(bot->getScriptContext()->getVariables().size(), 2u);
    // A bot going away frees the variables still in its context.
    bot.reset();
    EXPECT_EQ(BAPVariable<int>::memoryPool().getBlocksInUse(), inUse);

    ASSERT_NE(BotMain::factories.makeLostVehiclePlan, nullptr);
    // The bot is already gone and the factory gets null, so making this plan must not need a bot.
    BotScript* plan = BotMain::factories.makeLostVehiclePlan(nullptr);
    auto* trigger = dynamic_cast<BAPATrigger*>(plan);
    ASSERT_NE(trigger, nullptr);
    EXPECT_EQ(trigger->m_input, io::PIMenuSelect1);
    // 0x4000 is 1 << 14, a mask with the single bit 14 set.
    EXPECT_EQ(trigger->getControls(), 0x4000u);
    EXPECT_EQ(trigger->getBehaviourId(), -1);
    ASSERT_NE(trigger->m_pressCondition, nullptr);
    ASSERT_NE(trigger->m_breakCondition, nullptr);
    // Types 36 and 6 are the constant true and false conditions, so the press condition always
    // holds and the break condition never does.
    EXPECT_EQ(trigger->m_pressCondition->getConditionType(), 36);
    EXPECT_EQ(trigger->m_breakCondition->getConditionType(), 6);
    EXPECT_EQ(trigger->m_pressCondition->owner, trigger);
    EXPECT_EQ(trigger->m_breakCondition->owner, trigger);
    EXPECT_FALSE(trigger->m_pressed);
    // No bot has taken this plan, so the test must free it, and does so through the base class
    // pointer.
    delete plan;
}

// The order matters: the bot must first be updated while it has a vehicle, because the plan
// answers a loss, not merely the lack of one.
TEST_F(PlanTest, ABotThatLostItsVehicleHoldsTheTriggerPlan)
{
    bottest::Vehicle tank(world.pool, 1u << ITGround, 0);
    world.player.setIsAlive(true);
    world.player.vehicle = tank.object;
    bot->updateBotVehicle(nullptr);
    bot->updateBot();
    // Only the player's pointer is cleared. The bot is not told, so decisionMaking has to find the
    // loss itself.
    world.player.vehicle = nullptr;
    bot->decisionMaking(1.0);
    auto* trigger = dynamic_cast<BAPATrigger*>(bot->getPlan());
    ASSERT_NE(trigger, nullptr);
    // Here the bot holds the plan as its parent, so unlike the factory's plan above it is not
    // deleted by the test.
    EXPECT_EQ(trigger->parent, bot.get());
    EXPECT_EQ(trigger->m_input, io::PIMenuSelect1);
}

} // namespace
} // namespace plantest
