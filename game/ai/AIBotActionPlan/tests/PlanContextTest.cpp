// The plan context and its variables, the addition expression and the
// less-than comparison.
#include <cmath>
#include <climits>
#include <limits>

#include <gtest/gtest.h>

#include "game/ai/AIBotActionPlan/BAPContext.h"

namespace plantest {
namespace {

using namespace vorn::qz::ai;

TEST(PlanContext, ClearDeletesEveryVariableOnceInCreationOrder)
{
    // The pools are shared by the whole process, so usage is compared with these starting counts
    // and not with zero.
    const int ints = BAPVariable<int>::memoryPool().getBlocksInUse();
    const int vectors = BAPVariable<vorn::mox2::Vec3>::memoryPool().getBlocksInUse();
    BAPContext context;
    context.clear(); // empty: nothing happens
    // The constructor enters the variable in the context, which from then on owns it; the test
    // deletes none of the three itself.
    auto* a = new BAPVariable<int>(&context, 3);
    auto* b = new BAPVariable<vorn::mox2::Vec3>(&context, vorn::mox2::Vec3(1, 2, 3));
    auto* c = new BAPVariable<Weapon*>(&context, nullptr);
    EXPECT_EQ(a->context, &context);
    EXPECT_EQ(a->value, 3);
    EXPECT_EQ(b->value.y, 2.0f);
    EXPECT_EQ(context.getVariables(), (std::list<BotScriptVariable*>{a, b, c}));
    EXPECT_EQ(BAPVariable<int>::memoryPool().getBlocksInUse(), ints + 1);
    context.clear();
    EXPECT_TRUE(context.getVariables().empty());
    EXPECT_EQ(BAPVariable<int>::memoryPool().getBlocksInUse(), ints);
    EXPECT_EQ(BAPVariable<vorn::mox2::Vec3>::memoryPool().getBlocksInUse(), vectors);
    // Clearing again finds an empty list, so nothing is deleted twice.
    context.clear();
}

TEST(PlanContext, AdditionCountsAndWrapsAround)
{
    BAPContext context;
    auto* counter = new BAPVariable<int>(&context, 0);
    auto* step = new BAPVariable<int>(&context, 5);
    // The result is also the left operand, so each evaluation builds on the last: 5, 10, 15.
    BAPOpAdd<int> add(counter, counter, step);
    EXPECT_EQ(add.getResultVariable(), counter);
    for (int i = 1; i <= 3; ++i) {
        add.evaluate();
        EXPECT_EQ(counter->value, 5 * i);
    }
    counter->value = INT_MAX;
    step->value = 1;
    add.evaluate();
    // The sum has to wrap to the smallest int. Overflow in plain signed addition is undefined in
    // C++, so this result depends on how the operator forms the sum.
    EXPECT_EQ(counter->value, INT_MIN);
    context.clear();
}

TEST(PlanContext, LessThanRefreshesItsSidesAndComparesTheValues)
{
    BAPContext context;
    auto* counter = new BAPVariable<int>(&context, 0);
    auto* one = new BAPVariable<int>(&context, 1);
    auto* limit = new BAPVariable<int>(&context, 2);
    // counter + 1 < 2: true once, then false.
    BAPConOpLessThan<int> counting(new BAPOpAdd<int>(counter, counter, one), counter, nullptr, limit);
    EXPECT_TRUE(counting.evaluate(nullptr));
    EXPECT_FALSE(counting.evaluate(nullptr));
    EXPECT_EQ(counter->value, 2);
    // Without expressions only the current values count.
    BAPConOpLessThan<int> plain(nullptr, one, nullptr, limit);
    EXPECT_TRUE(plain.evaluate(nullptr));
    EXPECT_EQ(one->value, 1);

    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float left, right;
        bool expected;
    };
    // Equal values are not less, and a NaN on either side makes the comparison false.
    const Case cases[] = {{1.0f, 2.0f, true}, {2.0f, 2.0f, false}, {3.0f, 2.0f, false}, {nan, 2.0f, false},
                          {1.0f, nan, false}};
    for (const Case& c : cases) {
        // Without a context these variables are on no list, so they can live on the stack and are
        // destroyed at the end of each pass.
        BAPVariable<float> left(nullptr, c.left);
        BAPVariable<float> right(nullptr, c.right);
        EXPECT_EQ(BAPConOpLessThan<float>(nullptr, &left, nullptr, &right).evaluate(nullptr), c.expected)
            << c.left << " < " << c.right;
    }
    context.clear();
}

} // namespace
} // namespace plantest
