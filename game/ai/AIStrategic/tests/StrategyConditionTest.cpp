/*
 * Checks how a condition turns the own and enemy state vectors into a score, and how a
 * prerequisite folds the scores of its conditions into one number. The first tests run real
 * condition classes through compare(); the later ones put stubs with preset scores behind a
 * StrategyPrerequisite, so that only weights, vetoes and clamps are at work. Most tests walk a
 * table that pairs input with expected result. Prerequisites hold plain pointers, so the
 * conditions have to stay alive through each evaluation. Floats are compared exactly, so new cases
 * need values whose results a float can hold exactly.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "game/ai/AIStrategic/StrategyCondition.h"
#include "game/ai/AIStrategic/StrategyPrerequisite.h"

namespace {

using namespace vorn::qz::ai;
using SC = StrategyCondition;
using State = std::array<float, SC::kStateEntries>;

struct CompareCase {
    SC::CompareType type;
    // An int rather than SC::Compare, so that a case can carry 9 or -1, which name no operator;
    // score() casts it.
    int compare;
    float a;
    float b;
    float target;
    float expected;
};

// a and b reach the comparison as own[0] against own[1].
float score(const CompareCase& c)
{
    State own{};
    // The indices must match the Carrier and BattleShip entries named in the constructor call,
    // since the condition finds its operands through those enumerators.
    own[0] = c.a;
    own[1] = c.b;
    SCHeterogeneous condition("c", c.type, static_cast<SC::Compare>(c.compare), SC::Friendly, SC::Carrier,
                              SC::BattleShip, c.target);
    // With side Friendly both operands come from the first vector, so passing own again as the
    // enemy has no influence on the score.
    return condition.compare(own.data(), own.data(), 1);
}

TEST(StrategyConditionTest, ComparesByTypeAndOperator)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Operators take d = a - b or q = a / b and measure it against the target t. The greater form
    // includes its bound: 5 - 4 against 1 holds. Fuzzy scores keep the distance, so 6 / 2 against
    // 1 gives 2. FuzzySqr squares that distance but keeps its sign: 1 - 4 = -3 becomes -9. A zero
    // divisor counts as 1000 in the fuzzy greater form, hence 1e6 when squared.
    const CompareCase cases[] = {
        // Crisp: +1 when it holds, else -1; Equal and Difference alike.
        {SC::Crisp, SC::Equal, 5, 5, 0, 1},
        {SC::Crisp, SC::Equal, 5, 4, 0, -1},
        {SC::Crisp, SC::Difference, 5, 5, 0, 1},
        {SC::Crisp, SC::Difference, 5, 4, 0, -1},
        {SC::Crisp, SC::EqualGreater, 5, 4, 1, 1},
        {SC::Crisp, SC::DifferenceGreater, 5, 4.5f, 1, -1},
        {SC::Crisp, SC::EqualSmaller, 5, 4.5f, 1, 1},
        {SC::Crisp, SC::DifferenceSmaller, 5, 3, 1, -1},
        {SC::Crisp, SC::Quotient, 4, 2, 2, 1},
        {SC::Crisp, SC::QuotientGreater, 1, 2, 1, -1},
        {SC::Crisp, SC::QuotientSmaller, 1, 2, 1, 1},
        // A zero divisor: fixed scores.
        {SC::Crisp, SC::Quotient, 4, 0, 0, -1},
        {SC::Crisp, SC::QuotientGreater, 4, 0, 1e9f, 1},
        {SC::Crisp, SC::QuotientSmaller, 4, 0, 1e9f, -1},
        {SC::Fuzzy, SC::Quotient, 4, 0, 0, -1000},
        {SC::Fuzzy, SC::QuotientGreater, 4, 0, 0, 1000},
        {SC::Fuzzy, SC::QuotientSmaller, 4, 0, 0, -1000},
        // Fuzzy: -|d - t|, d - t, t - d, and the same of the quotient.
        {SC::Fuzzy, SC::Equal, 5, 2, 1, -2},
        {SC::Fuzzy, SC::Difference, 2, 5, 1, -4},
        {SC::Fuzzy, SC::EqualGreater, 5, 2, 1, 2},
        {SC::Fuzzy, SC::EqualSmaller, 5, 2, 1, -2},
        {SC::Fuzzy, SC::Quotient, 6, 2, 1, -2},
        {SC::Fuzzy, SC::QuotientGreater, 6, 2, 1, 2},
        {SC::Fuzzy, SC::QuotientSmaller, 6, 2, 1, -2},
        // FuzzySqr keeps the sign of the fuzzy score.
        {SC::FuzzySqr, SC::EqualGreater, 1, 4, 0, -9},
        {SC::FuzzySqr, SC::EqualGreater, 2, 0, 0, 4},
        {SC::FuzzySqr, SC::Equal, 5, 5, 0, 0},
        {SC::FuzzySqr, SC::QuotientGreater, 4, 0, 0, 1e6f},
        // A NaN never holds crisply.
        {SC::Crisp, SC::Equal, nan, 1, 0, -1},
        {SC::Crisp, SC::EqualGreater, nan, 1, 0, -1},
        {SC::Crisp, SC::EqualSmaller, 1, nan, 0, -1},
        {SC::Crisp, SC::QuotientGreater, nan, 1, 0, -1},
        // Operators and types outside their ranges score 0.
        {SC::Crisp, 9, 5, 5, 0, 0},
        {SC::Fuzzy, -1, 5, 2, 0, 0},
        {static_cast<SC::CompareType>(3), SC::Equal, 5, 5, 0, 0},
    };
    // EXPECT_EQ lets the loop go on after a failing row, and the message is what tells the rows
    // apart.
    for (const CompareCase& c : cases)
        EXPECT_EQ(score(c), c.expected) << "type " << c.type << " compare " << c.compare << " a " << c.a << " b "
                                        << c.b << " target " << c.target;
}

// Own entry i holds i, the enemy's 100 + 2i; a fuzzy d - t with target 0
// shows which entries were compared.
TEST(StrategyConditionTest, TakesOperandsByClassAndSide)
{
    State own{};
    State enemy{};
    for (int i = 0; i < SC::kStateEntries; ++i) {
        own[static_cast<std::size_t>(i)] = static_cast<float>(i);
        // The slope of 2 against own's 1 keeps the sides apart. Naval minus Fighter is 3 - 5 = -2
        // from own but 106 - 110 = -4 from the enemy; with equal slopes both would be -2.
        enemy[static_cast<std::size_t>(i)] = 100.0f + 2.0f * static_cast<float>(i);
    }
    // A value that names no side. A constant condition then reads the enemy's entry, while the
    // conditions with two operands score 0.
    const auto other = static_cast<SC::ConditionSide>(7);
    struct Case {
        // Held through the base class, so that one loop can run all three classes by the virtual
        // compare().
        std::unique_ptr<SC> condition;
        float expected;
    };
    auto constant = [](SC::ConditionSide side) {
        // The last two arguments are the constant and then the target. Both are floats, so
        // swapping them would still compile. The score here is the entry minus 1.
        return std::make_unique<SCConstant>("k", SC::Fuzzy, SC::EqualGreater, side, SC::Naval, 1.0f, 0.0f);
    };
    auto homogeneous = [](SC::ConditionSide side) {
        return std::make_unique<SCHomogeneous>("h", SC::Fuzzy, SC::EqualGreater, side, SC::Naval, 0.0f);
    };
    auto heterogeneous = [](SC::ConditionSide side) {
        return std::make_unique<SCHeterogeneous>("x", SC::Fuzzy, SC::EqualGreater, side, SC::Naval, SC::Fighter,
                                                 0.0f);
    };
    // With Both, the first operand comes from own and the second from the enemy: homogeneous gives
    // 3 - 106 = -103, heterogeneous 3 - 110 = -107. A constant condition has a single entry to
    // read and takes the enemy's, giving 106 - 1 = 105.
    Case cases[] = {
        {constant(SC::Friendly), 3 - 1},
        {constant(SC::Enemy), 106 - 1},
        {constant(SC::Both), 106 - 1},
        {constant(other), 106 - 1},
        {homogeneous(SC::Friendly), 0},
        {homogeneous(SC::Enemy), 0},
        {homogeneous(SC::Both), 3 - 106},
        {homogeneous(other), 0},
        {heterogeneous(SC::Friendly), 3 - 5},
        {heterogeneous(SC::Enemy), 106 - 110},
        {heterogeneous(SC::Both), 3 - 110},
        {heterogeneous(other), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.condition->compare(own.data(), enemy.data(), 1), c.expected)
            << "type " << c.condition->getType() << " side " << c.condition->getConditionSide();
}

// One side supplies one value for both operands, so the difference is 0 whatever the entry holds:
// 7 - 7 meets a target of 0 but never reaches a target of 1.
TEST(StrategyConditionTest, HomogeneousOnOneSideComparesAValueWithItself)
{
    State own{};
    own[SC::Ticket] = 7.0f;
    SCHomogeneous equal("e", SC::Crisp, SC::Equal, SC::Friendly, SC::Ticket, 0.0f);
    SCHomogeneous greater("g", SC::Crisp, SC::EqualGreater, SC::Friendly, SC::Ticket, 1.0f);
    EXPECT_EQ(equal.compare(own.data(), own.data(), 1), 1.0f);
    EXPECT_EQ(greater.compare(own.data(), own.data(), 1), -1.0f);
}

TEST(StrategyConditionTest, AConditionalPastTheVectorReadsNothing)
{
    // The vectors are exactly 49 long: entry 49 would lie past them.
    std::vector<float> own(SC::kStateEntries, 5.0f);
    const auto past = static_cast<SC::Conditional>(SC::kStateEntries);
    SCConstant constant("k", SC::Crisp, SC::Equal, SC::Friendly, past, 5.0f, 0.0f);
    // Only the second operand is out of range here, so checking the first conditional alone would
    // not be enough.
    SCHeterogeneous second("x", SC::Crisp, SC::Equal, SC::Friendly, SC::Carrier, past, 0.0f);
    // A crisp comparison yields 1 or -1, so a score of 0 shows that none was made.
    EXPECT_EQ(constant.compare(own.data(), own.data(), 1), 0.0f);
    EXPECT_EQ(second.compare(own.data(), own.data(), 1), 0.0f);
}

TEST(StrategyConditionTest, NewConditionsAreRequiredAndNoAbortCondition)
{
    SCConstant k("k", SC::Fuzzy, SC::Quotient, SC::Both, SC::Time, 2.0f, 0.5f);
    SCArea area("a", "Area1", -1, Status::Hostile);
    EXPECT_EQ(k.getConditionStrength(), SC::Required);
    EXPECT_FALSE(k.isAbortCondition());
    EXPECT_EQ(k.getTargetValue(), 0.5f);
    EXPECT_EQ(k.getConstantValue(), 2.0f);
    // The type number tells the condition classes apart without a cast.
    EXPECT_EQ(k.getType(), 0);
    EXPECT_EQ(area.getType(), 3);
    EXPECT_EQ(area.getTargetValue(), 0.0f);
    EXPECT_EQ(area.getAreaId(), -1);
    EXPECT_EQ(k.setTargetValue(3.0f), 3.0f);
    EXPECT_TRUE(k.setIsAbortCondition(true));
    EXPECT_TRUE(k.getIsAbortCondition());
}

// A condition that scores what the test sets and counts its calls.
class FixedCondition : public StrategyCondition {
public:
    // The base class wants a full set of arguments, but compare() below uses none of them.
    // Strength and abort flag are not among them and go in through the setters.
    FixedCondition(float value, ConditionStrength strength, bool abort = false)
        : StrategyCondition("f", 0.0f, Equal, Friendly, Crisp, Carrier), value(value)
    {
        setConditionStrength(strength);
        setIsAbortCondition(abort);
    }
    // The vectors are never touched, which is why the prerequisite tests may pass null for both.
    float compare(const float*, const float*, int) override
    {
        ++calls;
        return value;
    }
    float value;
    int calls = 0;
};

struct Term {
    float value;
    float weight;
    // An int so that a case can carry 9 or -1, which name no strength.
    int strength;
    bool abort = false;
};

// Adds the terms to a new prerequisite in the given order and returns its result. With kept, the
// conditions pass to the caller afterwards, so their call counts can be read once the prerequisite
// is gone.
float evaluate(const std::vector<Term>& terms, bool current, std::vector<std::unique_ptr<FixedCondition>>* kept = nullptr)
{
    // Declared before p and so destroyed after it, because p only points at these objects.
    std::vector<std::unique_ptr<FixedCondition>> conditions;
    StrategyPrerequisite p("p");
    for (const Term& t : terms) {
        // Each condition sits in its own allocation, so the pointer given to p stays valid when
        // the vector grows.
        conditions.push_back(std::make_unique<FixedCondition>(t.value, static_cast<SC::ConditionStrength>(t.strength),
                                                              t.abort));
        p.addCondition(conditions.back().get(), t.weight);
    }
    const float result = p.evaluate(nullptr, nullptr, current, 1);
    if (kept)
        *kept = std::move(conditions);
    return result;
}

TEST(StrategyPrerequisiteTest, SumsWeightedScoresWithVetoesAndClamps)
{
    struct Case {
        const char* what;
        std::vector<Term> terms;
        bool current;
        float expected;
    };
    // Each term counts as value times weight, and the strength judges that product: 1 * -1 under
    // Required vetoes although the bare score is positive. A veto makes the whole result 0.
    // Advisory positive only lifts -2 to 0, so -2 and 2 sum to 2; advisory negative mirrors it. An
    // unknown strength just adds: -3 + 1 = -2. An abort term takes part only when current is true.
    const Case cases[] = {
        {"empty", {}, false, 0},
        {"required below 0 vetoes", {{1, 1, SC::Required}, {-0.5f, 1, SC::Required}, {5, 1, SC::Advisory}}, false, 0},
        {"required at 0 does not", {{0, 1, SC::Required}, {2, 1, SC::Advisory}}, false, 2},
        {"required positive vetoes", {{3, 1, SC::Advisory}, {-1, 0.5f, SC::RequiredPositive}}, false, 0},
        {"negative weight vetoes", {{3, 1, SC::Advisory}, {1, -1, SC::Required}}, false, 0},
        {"required negative above 0", {{3, 1, SC::Advisory}, {1, 1, SC::RequiredNegative}}, false, 0},
        {"required negative adds", {{-2, 1, SC::RequiredNegative}, {1, 1, SC::Advisory}}, false, -1},
        {"weights", {{1, 2, SC::Required}, {-1, 0.25f, SC::Advisory}}, false, 1.75f},
        {"advisory positive", {{-2, 1, SC::AdvisoryPositive}, {2, 1, SC::AdvisoryPositive}}, false, 2},
        {"advisory negative", {{2, 1, SC::AdvisoryNegative}, {-2, 1, SC::AdvisoryNegative}}, false, -2},
        {"unknown strength adds", {{-3, 1, 9}, {1, 1, -1}}, false, -2},
        {"abort skipped", {{1, 1, SC::Advisory}, {-0.5f, 1, SC::Required, true}}, false, 1},
        {"abort counted", {{1, 1, SC::Advisory}, {-0.5f, 1, SC::Required, true}}, true, 0},
        {"abort adds when current", {{1, 1, SC::Advisory}, {2, 1, SC::Advisory, true}}, true, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(evaluate(c.terms, c.current), c.expected) << c.what;
}

TEST(StrategyPrerequisiteTest, ConditionsAfterAVetoAreNotEvaluated)
{
    std::vector<std::unique_ptr<FixedCondition>> conditions;
    // The veto ends the evaluation, so the order of adding decides which conditions run at all.
    EXPECT_EQ(evaluate({{-1, 1, SC::Required}, {1, 1, SC::Advisory}}, false, &conditions), 0.0f);
    EXPECT_EQ(conditions[0]->calls, 1);
    EXPECT_EQ(conditions[1]->calls, 0);
}

TEST(StrategyPrerequisiteTest, KeepsPairsInOrderAndPopsFromTheFront)
{
    // These live on the stack, so the prerequisite must not delete what it is given.
    FixedCondition a(1, SC::Advisory);
    FixedCondition b(2, SC::Advisory);
    StrategyPrerequisite p("p");
    EXPECT_EQ(p.popFirstCondition(), nullptr);
    p.addCondition(&a, 1.0f);
    p.addCondition(nullptr, 1.0f);
    p.addCondition(&b, 0.5f);
    p.addCondition(&a, 1.0f);
    // The null was dropped, while the second &a counts as a pair of its own. The sum is 1 * 1 + 2
    // * 0.5 + 1 * 1 = 3.
    ASSERT_EQ(p.getConditions().size(), 3u);
    EXPECT_EQ(p.evaluate(nullptr, nullptr, false, 1), 3.0f);
    EXPECT_EQ(p.popFirstCondition(), &a);
    EXPECT_EQ(p.popFirstCondition(), &b);
    EXPECT_EQ(p.popFirstCondition(), &a);
    EXPECT_EQ(p.popFirstCondition(), nullptr);
    EXPECT_EQ(p.getName(), "p");
}

} // namespace
