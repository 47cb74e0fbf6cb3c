#pragma once
// Plan variables: values that the statements of one plan share (a counter,
// a magazine count, an aim vector). The bot's plan context owns them; the
// patterns clear it when they drop or replace the plan, and statements and
// conditions only point at them. Expressions compute into variables and
// belong to the statement or condition that holds them.

#include <cstdint>
#include <list>

#include "core/math/Vec.h"
#include "game/ai/AIBotActionPlan/BAPStatement.h"

namespace vorn::qz::ai {

class Weapon;

// One pool per instantiation of a class template, all under the template's
// name; a chunk holds blocksPerChunk objects of the instantiation's size.
#define BAP_POOLED_TEMPLATE                                                                                            \
    static void* operator new(std::size_t size) { return s_pool.alloc(size); }                                       \
    static void operator delete(void* block) { s_pool.free(block); }                                                 \
    static const ::vorn::mox2::MemoryPool& memoryPool() { return s_pool.pool(); }                                    \
                                                                                                                       \
private:                                                                                                               \
    static ClassPool s_pool;                                                                                           \
                                                                                                                       \
public:

class BotScriptVariable {
public:
    BotScriptVariable() = default;
    virtual ~BotScriptVariable() = default;
    BotScriptVariable(const BotScriptVariable&) = delete;
    BotScriptVariable& operator=(const BotScriptVariable&) = delete;
};

class BAPContext {
public:
    BAPContext() = default;
    // Releases the list only: the owner clears first to free the variables.
    ~BAPContext() = default;
    BAPContext(const BAPContext&) = delete;
    BAPContext& operator=(const BAPContext&) = delete;

    // Takes ownership; variables stay in creation order.
    void add(BotScriptVariable* variable) { m_variables.push_back(variable); }
    // Deletes every variable, first to last, and empties the list.
    void clear();
    const std::list<BotScriptVariable*>& getVariables() const { return m_variables; }

private:
    std::list<BotScriptVariable*> m_variables;
};

// Made for one bot's context, to which it appends itself; a variable without
// a context belongs to its maker.
template <class T>
class BAPVariable final : public BotScriptVariable {
public:
    BAPVariable(BAPContext* context, const T& value) : context(context), value(value)
    {
        if (context)
            context->add(this);
    }

    BAP_POOLED_TEMPLATE

    BAPContext* context;
    T value;
};

class BAPExpression {
public:
    BAPExpression() = default;
    virtual ~BAPExpression() = default;
    BAPExpression(const BAPExpression&) = delete;
    BAPExpression& operator=(const BAPExpression&) = delete;

    virtual void evaluate() = 0;
    virtual BotScriptVariable* getResultVariable() const = 0;
};

// result := first + second; result may be one of the operands (a counter).
template <class T>
class BAPOpAdd final : public BAPExpression {
public:
    BAPOpAdd(BAPVariable<T>* result, BAPVariable<T>* first, BAPVariable<T>* second)
        : m_result(result), m_first(first), m_second(second)
    {
    }

    void evaluate() override;
    BAPVariable<T>* getResultVariable() const override { return m_result; }

    BAP_POOLED_TEMPLATE

private:
    BAPVariable<T>* m_result;
    BAPVariable<T>* m_first;
    BAPVariable<T>* m_second;
};

// left < right, each side refreshed by its expression first when it has one.
template <class T>
class BAPConOpLessThan final : public BAPCondition {
public:
    BAPConOpLessThan(BAPExpression* leftExpression, BAPVariable<T>* left, BAPExpression* rightExpression,
                     BAPVariable<T>* right)
        : m_leftExpression(leftExpression), m_left(left), m_rightExpression(rightExpression), m_right(right)
    {
    }
    ~BAPConOpLessThan() override
    {
        delete m_leftExpression;
        delete m_rightExpression;
    }

    bool evaluate(Bot*) override
    {
        if (m_leftExpression)
            m_leftExpression->evaluate();
        if (m_rightExpression)
            m_rightExpression->evaluate();
        return m_left->value < m_right->value;
    }
    int getConditionType() const override { return 41; }

    BAP_POOLED_TEMPLATE

private:
    BAPExpression* m_leftExpression;
    BAPVariable<T>* m_left;
    BAPExpression* m_rightExpression;
    BAPVariable<T>* m_right;
};

extern template class BAPVariable<int>;
extern template class BAPVariable<float>;
extern template class BAPVariable<bool>;
extern template class BAPVariable<unsigned int>;
extern template class BAPVariable<Weapon*>;
extern template class BAPVariable<mox2::Vec3>;
extern template class BAPOpAdd<int>;
extern template class BAPConOpLessThan<int>;
extern template class BAPConOpLessThan<float>;

} // namespace vorn::qz::ai
