// Logic, time and shared conditions: AND and OR stopping early (before an
// iteration or a timer counts), NOT's single operand, function conditions
// and their data, the countdown, the timers and the shared result.
#include <cmath>
#include <list>
#include <vector>

#include <gtest/gtest.h>

#include "PlanFixture.h"
#include "game/ai/AIBotActionPlan/BAPLogic.h"

namespace plantest {
namespace {

// Each empty operator answers with its neutral value: an AND finds no false operand to stop at, an
// OR no true one. Code that builds an operator and adds nothing therefore gets a condition that
// holds or fails without depending on the bot.
TEST_F(PlanTest, EmptyAndIsTrueAndEmptyOrIsFalse)
{
    EXPECT_TRUE(BAPConAnd().evaluate(bot.get()));
    EXPECT_FALSE(BAPConOr().evaluate(bot.get()));
}

TEST_F(PlanTest, AndAndOrStopBeforeLaterOperands)
{
    // AND(false, iteration): the countdown is never touched; OR(true, timer)
    // likewise.
    auto* iteration = new BAPConIteration(2);
    // Both operands are raw heap pointers. The operator built from the list becomes their owner
    // and deletes them, while the list itself is left as it was; the test keeps its pointer only
    // to look at the operand while the operator is alive.
    std::list<BAPCondition*> andList{new BAPConFalse(), iteration};
    BAPConAnd conjunction(andList);
    EXPECT_EQ(andList.size(), 2u);
    EXPECT_EQ(iteration->owner, &conjunction);
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(conjunction.evaluate(bot.get()));
    // A count of 2 gives false, then true. Had even one of the three AND evaluations reached the
    // countdown, this direct call would be at least its second and would return true.
    EXPECT_FALSE(iteration->evaluate(bot.get())) << "still at its first count";

    setTime(10.0f);
    // Started at construction, the timer is due at 11, so it is long overdue when the clock is
    // moved to 20.
    auto* timer = new BAPConTime(1.0f, false, true);
    std::list<BAPCondition*> orList{new BAPConTrue(), timer};
    BAPConOr disjunction(orList);
    setTime(20.0f);
    EXPECT_TRUE(disjunction.evaluate(bot.get()));
    // An evaluation inside the OR would have fired the timer and re-armed it to 21, and this call
    // at the same time 20 would then return false.
    EXPECT_TRUE(timer->evaluate(bot.get())) << "its period was not used up by the OR";

    struct Case {
        std::vector<bool> operands;
        bool andResult, orResult;
        // A count of 0 shows the early stop: with {true, false} the AND must go on to the second
        // operand, while the OR is settled by the first and leaves its second untouched.
        std::size_t andEvaluations, orEvaluations; // of the last operand
    };
    const Case cases[] = {
        {{true, true}, true, true, 1, 0},
        {{true, false}, false, true, 1, 0},
        {{false, true}, false, true, 0, 1},
        {{false, false}, false, false, 0, 1},
    };
    for (const Case& c : cases) {
        BAPConAnd a;
        BAPConOr o;
        // The two operators need separate operands, since an operand has a single owner that
        // deletes it, and a shared one would also mix the two evaluation counts.
        auto* lastA = new ScriptedCondition({c.operands[1]});
        auto* lastO = new ScriptedCondition({c.operands[1]});
        a.addCondition(new ScriptedCondition({c.operands[0]}));
        a.addCondition(lastA);
        o.addCondition(new ScriptedCondition({c.operands[0]}));
        o.addCondition(lastO);
        EXPECT_EQ(lastA->owner, &a);
        EXPECT_EQ(a.evaluate(bot.get()), c.andResult);
        EXPECT_EQ(o.evaluate(bot.get()), c.orResult);
        EXPECT_EQ(lastA->evaluations, c.andEvaluations);
        EXPECT_EQ(lastO->evaluations, c.orEvaluations);
    }
}

// Operands past the few an operator holds in itself: from a list, added
// later, or both; every one is kept in order, adopted, walked and deleted.
TEST_F(PlanTest, AndAndOrKeepManyOperandsInOrder)
{
    // The pairs give operators of 1 to 9 operands and reach the larger sizes in different ways,
    // such as 4 from the list and none added, or none from the list and 5 added. The empty pair is
    // skipped because it has no last operand to decide the result.
    for (std::size_t fromList : {0u, 2u, 3u, 4u}) {
        for (std::size_t added : {0u, 1u, 5u}) {
            const std::size_t n = fromList + added;
            if (n == 0)
                continue;
            int deaths = 0;
            {
                // AND of trues ending in a false, OR of falses ending in a
                // true: each operand runs once and the last decides.
                std::vector<ScriptedCondition*> andOps, orOps;
                std::list<BAPCondition*> andList, orList;
                for (std::size_t i = 0; i < n; ++i) {
                    // With n = 3 the AND gets true, true, false and the OR gets false, false,
                    // true. No operand before the last can stop the walk, which is why each
                    // evaluation count below must be exactly 1.
                    andOps.push_back(new ScriptedCondition({i + 1 < n}, &deaths));
                    orOps.push_back(new ScriptedCondition({i + 1 == n}, &deaths));
                    if (i < fromList) {
                        andList.push_back(andOps.back());
                        orList.push_back(orOps.back());
                    }
                }
                BAPConAnd a(andList);
                BAPConOr o(orList);
                // The rest are added from index fromList on, so position i in the operator has to
                // match position i in andOps and orOps whichever way the operand came in.
                for (std::size_t i = fromList; i < n; ++i) {
                    a.addCondition(andOps[i]);
                    o.addCondition(orOps[i]);
                }
                EXPECT_FALSE(a.evaluate(bot.get()));
                EXPECT_TRUE(o.evaluate(bot.get()));
                // The sizes are asserted, not just expected, because the loop below indexes up to
                // n and would read past the end of a shorter sequence.
                ASSERT_EQ(a.getConditions().size(), n);
                ASSERT_EQ(o.getConditions().size(), n);
                for (std::size_t i = 0; i < n; ++i) {
                    SCOPED_TRACE(testing::Message() << fromList << " from the list, " << added << " added, #" << i);
                    EXPECT_EQ(a.getConditions()[i], andOps[i]);
                    EXPECT_EQ(o.getConditions()[i], orOps[i]);
                    EXPECT_EQ(andOps[i]->owner, &a);
                    EXPECT_EQ(orOps[i]->owner, &o);
                    EXPECT_EQ(andOps[i]->evaluations, 1u);
                    EXPECT_EQ(orOps[i]->evaluations, 1u);
                }
            }
            // Both operators have left their scope here and each deleted its own n operands: 4
            // from the list plus 5 added gives 18. A lower number would mean that an operand was
            // dropped without being freed.
            EXPECT_EQ(deaths, static_cast<int>(2 * n));
        }
    }
}

TEST_F(PlanTest, NotAdoptsOnlyItsFirstOperand)
{
    int deaths = 0;
    auto* first = new ScriptedCondition({false}, &deaths);
    auto* second = new ScriptedCondition({true}, &deaths);
    {
        // The NOT takes the first list entry only. The second keeps a null owner through the
        // constructor and through addCondition, so nobody but the test will delete it.
        std::list<BAPCondition*> list{first, second};
        BAPConNot negation(list);
        EXPECT_EQ(first->owner, &negation);
        EXPECT_EQ(second->owner, nullptr);
        negation.addCondition(second);
        EXPECT_EQ(second->owner, nullptr) << "a second operand stays with the caller";
        EXPECT_EQ(negation.getConditions().size(), 1u);
        // The result is the inverse of the first operand, scripted false. Had the second, scripted
        // true, been used instead, this would be false.
        EXPECT_TRUE(negation.evaluate(bot.get()));
        EXPECT_EQ(negation.getConditionType(), 12);
    }
    EXPECT_EQ(deaths, 1);
    // The NOT destroyed only the operand it adopted, so the second is still alive and has to be
    // freed by hand; this comes after the count of 1 was checked.
    delete second;
    BAPConNot single(new BAPConTrue());
    EXPECT_FALSE(single.evaluate(bot.get()));
}

// Data block handed to the function conditions as void*. Its destructor adds to a counter that it
// does not own and that must outlive it, which lets the test see when, and whether, a block is
// released.
struct Counted {
    explicit Counted(int* deaths) : deaths(deaths) {}
    ~Counted() { ++*deaths; }
    int* deaths;
    int updates = 0;
    int limit = 2;
};

TEST_F(PlanTest, FunctionConditionsCallTheirFunctionsAndFreeTheirData)
{
    int deaths = 0;
    {
        // The lambdas capture nothing, so they convert to plain function pointers and all their
        // state comes through data. The cast is valid only while that pointer really refers to a
        // Counted, which also has to be the type given to deleteData.
        auto test = [](void* data, Bot*) { return static_cast<Counted*>(data)->updates >= 2; };
        auto update = [](void* data, Bot*) { ++static_cast<Counted*>(data)->updates; };
        BAPConGeneric1arg one(new Counted(&deaths), test, deleteData<Counted>);
        BAPConGeneric2arg two(new Counted(&deaths), update, test, deleteData<Counted>);
        EXPECT_FALSE(one.evaluate(bot.get()));
        EXPECT_FALSE(two.evaluate(bot.get()));
        // The update runs before the test: updates is 1 at the first evaluation and 2 at the
        // second, which meets the limit of 2. With the test first, the second evaluation would
        // still see 1 and return false.
        EXPECT_TRUE(two.evaluate(bot.get()));
        EXPECT_EQ(one.getConditionType(), 7);
        EXPECT_EQ(two.getConditionType(), 8);
        // Null data, or data without a release function, is not freed.
        Counted kept(&deaths);
        BAPConGeneric1arg none(nullptr, [](void* data, Bot*) { return data == nullptr; }, deleteData<Counted>);
        // Being declared after the block it borrows, this condition is destroyed before it and
        // never holds a dangling pointer.
        BAPConGeneric1arg borrowed(&kept, test);
        EXPECT_TRUE(none.evaluate(bot.get()));
        EXPECT_EQ(deaths, 0);
    }
    EXPECT_EQ(deaths, 3); // both owned blocks, then the kept one
}

TEST_F(PlanTest, IterationCountsDown)
{
    struct Case {
        int count;
        std::vector<bool> expected;
    };
    // A count of 3 gives false twice and true from the third evaluation on; it does not start
    // over. Counts of 1, 0 and below are true at once.
    const Case cases[] = {{3, {false, false, true, true}}, {1, {true, true}}, {0, {true}}, {-5, {true}}};
    for (const Case& c : cases) {
        BAPConIteration iteration(c.count);
        for (std::size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_EQ(iteration.evaluate(bot.get()), c.expected[i]) << c.count << " at " << i;
    }
    // The lowest int guards the decrement: counting further down from here would be signed
    // overflow, which is undefined. Two evaluations are made so that a step taken by the first
    // would show in the second.
    BAPConIteration lowest(INT_MIN);
    EXPECT_TRUE(lowest.evaluate(bot.get()));
    EXPECT_TRUE(lowest.evaluate(bot.get()));
}

TEST_F(PlanTest, TimersOnTheAIClock)
{
    struct Case {
        float made;
        float duration;
        bool driftFree, startNow;
        std::vector<std::pair<float, bool>> evaluations;
    };
    const Case cases[] = {
        // Re-armed from 12.5 to 14.5.
        {10.0f, 2.0f, false, true, {{11.0f, false}, {12.5f, true}, {13.0f, false}, {14.4f, false}, {14.5f, true}}},
        // Drift free: re-armed from 12 to 14.
        {10.0f, 2.0f, true, true, {{11.0f, false}, {12.5f, true}, {13.0f, false}, {14.0f, true}}},
        // The first period starts at the first evaluation.
        {0.0f, 2.0f, true, false, {{20.0f, false}, {21.9f, false}, {22.0f, true}}},
    };
    for (const Case& c : cases) {
        // The clock is set before the timer is built, because a timer with startNow counts its
        // first period from construction. One timer then runs through all evaluations of its case,
        // so their times must not go backwards.
        setTime(c.made);
        BAPConTime timer(c.duration, c.driftFree, c.startNow);
        EXPECT_EQ(timer.getConditionType(), 34);
        for (const auto& [time, expected] : c.evaluations) {
            setTime(time);
            // A deadline counts as reached when the time equals it, as at 14.5 in the first case.
            // The second case fires late at 12.5 as well, but its next deadline is counted from
            // 12, the moment it was due.
            EXPECT_EQ(timer.evaluate(bot.get()), expected) << "made " << c.made << " at " << time;
        }
    }
}

TEST_F(PlanTest, RandomTimerDrawsEachIntervalBetweenItsBounds)
{
    // The intervals are those of the AI generator from its starting state:
    // the first drawn at the first evaluation, each next one when it fires.
    vorn::mox2::Random expected;
    // The larger bound comes first. Building the timer draws nothing, so the twin generator above
    // is still in step when the first interval is drawn.
    BAPConRandTime timer(16.0f, 2.0f);
    EXPECT_EQ(timer.getConditionType(), 35);
    EXPECT_EQ(aiMain.draws, 0);
    float now = 100.0f;
    setTime(now);
    EXPECT_FALSE(timer.evaluate(bot.get()));
    for (int period = 0; period < 20; ++period) {
        // The factor 14 is 16 - 2, the width of the range. A uniform value of 0.5 would give an
        // interval of 9; the lower bound is never reached, the upper one can be.
        const float interval = vorn::mox2::uniformFromRaw(expected.getRaw()) * 14.0f + 2.0f;
        ASSERT_GT(interval, 2.0f);
        ASSERT_LE(interval, 16.0f);
        // The clock goes just short of the deadline, then onto it. As the timer fires exactly
        // there, the next interval counts from that time, which is why now advances by the same
        // interval.
        setTime(now + interval - 0.01f);
        EXPECT_FALSE(timer.evaluate(bot.get())) << period;
        setTime(now + interval);
        EXPECT_TRUE(timer.evaluate(bot.get())) << period;
        now += interval;
    }
    // One draw at the first evaluation plus one for each of the 20 firings; the evaluations that
    // come too early draw nothing.
    EXPECT_EQ(aiMain.draws, 21);
}

TEST_F(PlanTest, SharedConditionCopiesReadTheHoldersLatestResult)
{
    int deaths = 0;
    auto* inner = new ScriptedCondition({true, false}, &deaths);
    auto* holder = new BAPConSharedCondition(inner);
    EXPECT_EQ(inner->owner, holder);
    // The copy is an object of its own without an owner, so the test has to delete it; what it has
    // in common with the holder is the recorded result.
    BAPConSharedCondition* copy = holder->getNewSharedCondition();
    EXPECT_EQ(copy->owner, nullptr);
    EXPECT_FALSE(copy->evaluate(bot.get())) << "nothing evaluated yet";
    EXPECT_TRUE(holder->evaluate(bot.get()));
    EXPECT_TRUE(copy->evaluate(bot.get()));
    EXPECT_TRUE(copy->evaluate(bot.get()));
    EXPECT_EQ(inner->evaluations, 1u) << "copies do not evaluate the condition";
    // The script's second entry is false. Only the holder moves the script on, and the copy then
    // reports the new result without an evaluation of its own.
    EXPECT_FALSE(holder->evaluate(bot.get()));
    EXPECT_FALSE(copy->evaluate(bot.get()));
    EXPECT_EQ(copy->getConditionType(), 33);

    // The record outlives the holder until its last copy goes.
    delete holder;
    // The inner condition died with its holder, so the copy must answer from the record alone; the
    // last result stored there was false.
    EXPECT_EQ(deaths, 1);
    EXPECT_FALSE(copy->evaluate(bot.get()));
    delete copy;
}

} // namespace
} // namespace plantest
