#pragma once
// General-purpose conditions: boolean combinations, conditions over
// caller-supplied functions, a countdown, timers on the AI clock, and a
// condition evaluated once whose result several holders read.

#include <cstdint>
#include <list>
#include <span>

#include "game/ai/AIBotActionPlan/BAPStatement.h"

namespace vorn::qz::ai {

// Holds its operands in order, in one array as they are walked at every
// evaluation; the operators delete them. The first few lie in the operator
// itself: an evaluation then reads no separate block before its operands.
class BAPBoleanOp : public BAPCondition {
public:
    BAPBoleanOp() = default;
    explicit BAPBoleanOp(const std::list<BAPCondition*>& conditions);
    ~BAPBoleanOp() override;
    // The array may point into the object itself.
    BAPBoleanOp(const BAPBoleanOp&) = delete;

    virtual void addCondition(BAPCondition* condition) = 0;
    std::span<BAPCondition* const> getConditions() const { return {m_conditions, m_count}; }

protected:
    static constexpr std::uint32_t kInline = 3;

    void adoptAll();
    void deleteAll();
    // Adopts and appends.
    void append(BAPCondition* condition);
    bool empty() const { return m_count == 0; }
    BAPCondition* const* begin() const { return m_conditions; }
    BAPCondition* const* end() const { return m_conditions + m_count; }

private:
    void push(BAPCondition* condition);
    // Apart: rare, and out of the adding path.
    [[gnu::noinline]] void grow();

    BAPCondition** m_conditions = m_inline;
    std::uint32_t m_count = 0;
    std::uint32_t m_capacity = kInline;
    BAPCondition* m_inline[kInline] = {};
};

// True unless an operand is false; stops at the first false one.
class BAPConAnd final : public BAPBoleanOp {
public:
    BAPConAnd() = default;
    explicit BAPConAnd(std::list<BAPCondition*>& conditions);
    ~BAPConAnd() override { deleteAll(); }

    bool evaluate(Bot* bot) override;
    int getConditionType() const override { return 4; }
    void addCondition(BAPCondition* condition) override;

    AI_POOLED_CLASS;
};

// False unless an operand is true; stops at the first true one.
class BAPConOr final : public BAPBoleanOp {
public:
    BAPConOr() = default;
    explicit BAPConOr(std::list<BAPCondition*>& conditions);
    ~BAPConOr() override { deleteAll(); }

    bool evaluate(Bot* bot) override;
    int getConditionType() const override { return 30; }
    void addCondition(BAPCondition* condition) override;

    AI_POOLED_CLASS;
};

// The negation of its one operand: only the first condition given is taken.
class BAPConNot final : public BAPBoleanOp {
public:
    BAPConNot() = default;
    explicit BAPConNot(BAPCondition* condition);
    explicit BAPConNot(std::list<BAPCondition*>& conditions);
    ~BAPConNot() override { deleteAll(); }

    bool evaluate(Bot* bot) override;
    int getConditionType() const override { return 12; }
    // Adopts the condition only while there is no operand; otherwise the
    // caller keeps it.
    void addCondition(BAPCondition* condition) override;

    AI_POOLED_CLASS;
};

// test(data, bot). The data goes with freeData, which releases it when the
// condition goes; without one the data stays its maker's.
class BAPConGeneric1arg final : public BAPCondition {
public:
    using Test = bool (*)(void*, Bot*);
    using Free = void (*)(void*);

    BAPConGeneric1arg(void* data, Test test, Free freeData = nullptr)
        : m_data(data), m_test(test), m_freeData(freeData)
    {
    }
    ~BAPConGeneric1arg() override;

    bool evaluate(Bot* bot) override;
    int getConditionType() const override { return 7; }

    AI_POOLED_CLASS;

private:
    void* m_data;
    Test m_test;
    Free m_freeData;
};

// update(data, bot), then test(data, bot); the data as for the one-function
// form.
class BAPConGeneric2arg final : public BAPCondition {
public:
    using Update = void (*)(void*, Bot*);
    using Test = bool (*)(void*, Bot*);
    using Free = void (*)(void*);

    BAPConGeneric2arg(void* data, Update update, Test test, Free freeData = nullptr)
        : m_data(data), m_update(update), m_test(test), m_freeData(freeData)
    {
    }
    ~BAPConGeneric2arg() override;

    bool evaluate(Bot* bot) override;
    int getConditionType() const override { return 8; }

    AI_POOLED_CLASS;

private:
    void* m_data;
    Update m_update;
    Test m_test;
    Free m_freeData;
};

// The release function of data made with new T.
template <class T>
void deleteData(void* data)
{
    delete static_cast<T*>(data);
}

// False at the first count - 1 evaluations, true from then on.
class BAPConIteration final : public BAPCondition {
public:
    explicit BAPConIteration(int count) : m_count(count) {}

    bool evaluate(Bot* bot) override;
    int getConditionType() const override { return 10; }

    AI_POOLED_CLASS;

private:
    int m_count;
};

// True once every duration seconds of AI game time. Drift free re-arms from
// the due time rather than from the time of the evaluation; without startNow
// the first period starts at the first evaluation.
class BAPConTime final : public BAPCondition {
public:
    BAPConTime(float duration, bool driftFree, bool startNow);

    bool evaluate(Bot* bot) override;
    int getConditionType() const override { return 34; }

    AI_POOLED_CLASS;

private:
    float m_nextTime;
    float m_duration;
    bool m_started;
    bool m_driftFree;
};

// Like the timer, with every interval drawn from the AI's random generator
// between the two bounds; the first starts at the first evaluation.
class BAPConRandTime final : public BAPCondition {
public:
    BAPConRandTime(float firstBound, float secondBound)
        : m_firstBound(firstBound), m_secondBound(secondBound)
    {
    }

    bool evaluate(Bot* bot) override;
    int getConditionType() const override { return 35; }

    AI_POOLED_CLASS;

private:
    float drawInterval() const;

    float m_nextTime = 0.0f;
    float m_firstBound;
    float m_secondBound;
    bool m_started = false;
};

// The one holding a condition evaluates it and stores the result; its
// copies read what it stored last (false before its first evaluation).
class BAPConSharedCondition final : public BAPCondition {
public:
    explicit BAPConSharedCondition(BAPCondition* condition);
    // Shares the record, holds no condition.
    BAPConSharedCondition(const BAPConSharedCondition& other);
    ~BAPConSharedCondition() override;

    // A copy from the pool, for another holder to adopt.
    BAPConSharedCondition* getNewSharedCondition() const { return new BAPConSharedCondition(*this); }

    bool evaluate(Bot* bot) override;
    int getConditionType() const override { return 33; }

    AI_POOLED_CLASS;

private:
    struct Shared {
        bool result = false;
        int references = 1;
    };
    Shared* m_shared;
    BAPCondition* m_condition;
};

} // namespace vorn::qz::ai
