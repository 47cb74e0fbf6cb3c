/*
 * Evaluates the conditions that plans test: and, or, not, callbacks, a countdown, timers and a
 * result shared between copies. Operators hold their operands in an array that starts inside the
 * object and moves to the heap when full, and they evaluate them in the order added. Several
 * conditions change state when evaluated, so how often and in what order evaluate is called is
 * part of their meaning.
 */
#include "game/ai/AIBotActionPlan/BAPLogic.h"

#include <algorithm>
#include <climits>

#include "game/ai/AIBase/CodeCheckpoints.h"
#include "game/ai/AIBase/interfaces/IAIMain.h"
#include "game/ai/AIBase/interfaces/IAITimer.h"

namespace vorn::qz::ai {

AI_POOLED_CLASS_DEFINE(BAPConAnd, s_andPool, 256)
AI_POOLED_CLASS_DEFINE(BAPConOr, s_orPool, 10)
AI_POOLED_CLASS_DEFINE(BAPConNot, s_notPool, 10)
AI_POOLED_CLASS_DEFINE(BAPConGeneric1arg, s_generic1Pool, 5)
AI_POOLED_CLASS_DEFINE(BAPConGeneric2arg, s_generic2Pool, 5)
AI_POOLED_CLASS_DEFINE(BAPConIteration, s_iterationPool, 5)
AI_POOLED_CLASS_DEFINE(BAPConTime, s_timePool, 10)
AI_POOLED_CLASS_DEFINE(BAPConRandTime, s_randTimePool, 10)
AI_POOLED_CLASS_DEFINE(BAPConSharedCondition, s_sharedPool, 128)

namespace {

// Without a timer instance the time reads as 0.
float gameTime() { return IAITimer::instance ? IAITimer::instance->getGameTime() : 0.0f; }

} // namespace

// ------------------------------------------------------- Boolean operators

BAPBoleanOp::BAPBoleanOp(const std::list<BAPCondition*>& conditions)
{
    for (BAPCondition* condition : conditions)
        push(condition);
}

// Frees the array only; the conditions in it are freed by deleteAll.
BAPBoleanOp::~BAPBoleanOp()
{
    if (m_conditions != m_inline)
        delete[] m_conditions;
}

void BAPBoleanOp::grow()
{
    const std::uint32_t capacity = m_capacity * 2;
    auto* grown = new BAPCondition*[capacity];
    std::copy(m_conditions, m_conditions + m_count, grown);
    // The first array is a member of the object and must not be deleted; only later ones come from
    // new.
    if (m_conditions != m_inline)
        delete[] m_conditions;
    m_conditions = grown;
    m_capacity = capacity;
}

void BAPBoleanOp::push(BAPCondition* condition)
{
    if (m_count == m_capacity)
        grow();
    m_conditions[m_count++] = condition;
}

// The base constructor just stores the pointers, so the and and or constructors call this
// afterwards to make themselves the parent of each.
void BAPBoleanOp::adoptAll()
{
    for (BAPCondition* condition : *this)
        adopt(condition, this);
}

void BAPBoleanOp::append(BAPCondition* condition)
{
    adopt(condition, this);
    push(condition);
}

void BAPBoleanOp::deleteAll()
{
    for (BAPCondition* condition : *this)
        delete condition;
    m_count = 0;
}

BAPConAnd::BAPConAnd(std::list<BAPCondition*>& conditions) : BAPBoleanOp(conditions) { adoptAll(); }

void BAPConAnd::addCondition(BAPCondition* condition) { append(condition); }

// Stops at the first condition that is false, so later ones are not evaluated and a countdown or
// timer among them does not advance in that step. With no conditions the result is true.
bool BAPConAnd::evaluate(Bot* bot)
{
    checkpointPassed("AIBotActionPlan/BAPConAnd", __LINE__);
    for (BAPCondition* condition : *this)
        if (!condition->evaluate(bot))
            return false;
    return true;
}

BAPConOr::BAPConOr(std::list<BAPCondition*>& conditions) : BAPBoleanOp(conditions) { adoptAll(); }

void BAPConOr::addCondition(BAPCondition* condition) { append(condition); }

// Stops at the first condition that holds; with no conditions the result is false.
bool BAPConOr::evaluate(Bot* bot)
{
    checkpointPassed("AIBotActionPlan/BAPConOr", __LINE__);
    for (BAPCondition* condition : *this)
        if (condition->evaluate(bot))
            return true;
    return false;
}

BAPConNot::BAPConNot(BAPCondition* condition) { addCondition(condition); }

BAPConNot::BAPConNot(std::list<BAPCondition*>& conditions)
{
    if (!conditions.empty())
        addCondition(conditions.front());
}

void BAPConNot::addCondition(BAPCondition* condition)
{
    // Holds one operand at most: once there is one, a further condition is neither stored nor
    // adopted.
    if (empty())
        append(condition);
}

bool BAPConNot::evaluate(Bot* bot)
{
    checkpointPassed("AIBotActionPlan/BAPConNot", __LINE__);
    return !(*begin())->evaluate(bot);
}

// ------------------------------------------------------ Function conditions

BAPConGeneric1arg::~BAPConGeneric1arg()
{
    if (m_data && m_freeData)
        m_freeData(m_data);
}

bool BAPConGeneric1arg::evaluate(Bot* bot)
{
    checkpointPassed("AIBotActionPlan/BAPConGeneric1arg", __LINE__);
    return m_test(m_data, bot);
}

BAPConGeneric2arg::~BAPConGeneric2arg()
{
    if (m_data && m_freeData)
        m_freeData(m_data);
}

bool BAPConGeneric2arg::evaluate(Bot* bot)
{
    checkpointPassed("AIBotActionPlan/BAPConGeneric2arg", __LINE__);
    // The update runs before every test, so the test sees data refreshed in the same call.
    m_update(m_data, bot);
    return m_test(m_data, bot);
}

// --------------------------------------------------------------- Countdown

bool BAPConIteration::evaluate(Bot*)
{
    checkpointPassed("AIBotActionPlan/BAPConIteration", __LINE__);
    // Stops counting at the lowest value instead of overflowing.
    if (m_count > INT_MIN)
        --m_count;
    // A count of 3 gives false, false, then true on the third call, and true on every call after
    // that.
    return m_count <= 0;
}

// ------------------------------------------------------------------ Timers

BAPConTime::BAPConTime(float duration, bool driftFree, bool startNow)
    : m_nextTime(gameTime() + duration), m_duration(duration), m_started(startNow), m_driftFree(driftFree)
{
}

bool BAPConTime::evaluate(Bot*)
{
    checkpointPassed("AIBotActionPlan/BAPConTime", __LINE__);
    const float now = gameTime();
    // Without startNow the interval begins at the first evaluation, replacing the deadline set in
    // the constructor.
    if (!m_started) {
        m_started = true;
        m_nextTime = now + m_duration;
    }
    if (now < m_nextTime)
        return false;
    // With a duration of 2 and a deadline of 10 tested at 10.5, the next deadline is 12 when drift
    // free and 12.5 otherwise. A drift-free timer tested late catches up: at 15 it is true three
    // times, as the deadline moves to 12, 14 and 16.
    m_nextTime = (m_driftFree ? m_nextTime : now) + m_duration;
    return true;
}

float BAPConRandTime::drawInterval() const
{
    const float r = IAIMain::instance ? IAIMain::instance->getAIRandomValue() : 1.0f;
    // The bounds may come in either order: r = 1 gives the first, r = 0 the second, and bounds 2
    // and 6 with r = 0.25 give 5. Without an AI main instance the first bound is used.
    return r * (m_firstBound - m_secondBound) + m_secondBound;
}

bool BAPConRandTime::evaluate(Bot*)
{
    checkpointPassed("AIBotActionPlan/BAPConTime", __LINE__);
    const float now = gameTime();
    if (!m_started) {
        m_started = true;
        m_nextTime = now + drawInterval();
    }
    if (now < m_nextTime)
        return false;
    m_nextTime = now + drawInterval();
    return true;
}

// -------------------------------------------------------- Shared condition

BAPConSharedCondition::BAPConSharedCondition(BAPCondition* condition)
    : m_shared(new Shared()), m_condition(condition)
{
    adopt(m_condition, this);
}

// A copy takes no condition of its own, only a counted reference to the shared result.
BAPConSharedCondition::BAPConSharedCondition(const BAPConSharedCondition& other)
    : BAPCondition(other), m_shared(other.m_shared), m_condition(nullptr)
{
    ++m_shared->references;
}

BAPConSharedCondition::~BAPConSharedCondition()
{
    delete m_condition;
    // The result outlives the object that computes it as long as a copy still refers to it.
    if (--m_shared->references == 0)
        delete m_shared;
}

bool BAPConSharedCondition::evaluate(Bot* bot)
{
    // Only the object holding the condition refreshes the result; copies return what it stored
    // last, so it has to be evaluated before them for their answer to be current.
    if (m_condition)
        m_shared->result = m_condition->evaluate(bot);
    return m_shared->result;
}

} // namespace vorn::qz::ai
