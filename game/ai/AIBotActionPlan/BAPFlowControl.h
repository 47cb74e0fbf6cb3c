#pragma once
// Flow statements: end the plan on a condition, choose between two
// branches, wait for a condition, repeat a statement while a condition
// holds. They claim no controls of their own; sub-statements run through
// the bot's plan interpreter and conditions are evaluated directly.

#include <cstdint>

#include "game/ai/AIBotActionPlan/BAPStatement.h"

namespace vorn::qz::ai {

class BAPFlowControl : public BAPStatement {
public:
    explicit BAPFlowControl(int behaviourId) : BAPStatement(0, behaviourId) {}
};

class BAPFlowCEnd final : public BAPFlowControl {
public:
    enum EndType : std::int32_t {
        // Condition true: failure and finished; false: the plan goes on.
        FailWhen = 0,
        // Success, finished when the condition holds.
        FinishWhen = 1,
        // Success, finished when the condition does not hold.
        FinishUnless = 2,
    };

    // The condition is optional.
    BAPFlowCEnd(int behaviourId, EndType endType, BAPCondition* condition);
    ~BAPFlowCEnd() override { delete m_condition; }

    bool execute(Bot* bot, bool& success, bool& finished) override;
    std::uint64_t getControls() override { return 0; }
    BAPStatementType getId() override { return BAPSTPlanEnd; }
    bool hasDefault() override { return true; }

    AI_POOLED_CLASS;

private:
    BAPCondition* m_condition;
    EndType m_endType;
};

class BAPFlowCIf final : public BAPFlowControl {
public:
    static int miId;

    // Either branch may be null; with retest the condition is tested at
    // every step, else once per run of a branch.
    BAPFlowCIf(BAPCondition* condition, BAPStatement* trueStatement, BAPStatement* falseStatement, int behaviourId,
               bool retest);
    ~BAPFlowCIf() override;

    bool execute(Bot* bot, bool& success, bool& finished) override;
    std::uint64_t getControls() override;
    BAPStatementType getId() override { return static_cast<BAPStatementType>(miId); }
    bool hasDefault() override { return true; }
    void debug(BotScriptDebugger::DebugLevel level, std::string& text) override;

    BAPCondition* getCondition() const { return m_condition; }
    BAPStatement* getTrueStatement() const { return m_trueStatement; }
    BAPStatement* getFalseStatement() const { return m_falseStatement; }
    BAPStatement* getActiveStatement() const { return branch(m_active); }
    // The condition is tested on every step, not only between runs.
    bool getRetest() const { return m_retest; }
    // The mask given last is kept: no statement below can change it.
    bool keepsControls() const;

    AI_POOLED_CLASS;

private:
    // How the branches' mask can change. Only a serial combiner's moves
    // with its current child; a parallel combiner's changes only when a
    // child is added to it; the other statements' masks are fixed, or those
    // of the statements they hold. So with no serial combiner among the
    // statements whose masks make up the union, the union is kept and read
    // from here until a kept parallel mask changes.
    enum class MaskKind : std::uint8_t { Unknown, Kept, Asked };
    // The branch being run; None between runs.
    enum Branch : std::uint8_t { None, True, False };

    std::uint64_t branchControls(bool& kept);
    BAPStatement* branch(std::uint8_t which) const
    {
        return which == True ? m_trueStatement : which == False ? m_falseStatement : nullptr;
    }

    // Laid out in one 64-byte block, the small fields first: a step reads
    // the front, and the kept mask sits in the statement's own mask field
    // (an if has none of its own). Each line less is a wait less on a cold
    // plan.
    std::uint32_t m_maskEpoch = 0; // of the kept mask
    bool m_retest;
    MaskKind m_maskKind = MaskKind::Unknown;
    std::uint8_t m_active = None;
    BAPCondition* m_condition;
    BAPStatement* m_trueStatement;
    BAPStatement* m_falseStatement;
};

// Finished, with success, when the condition holds.
class BAPFlowCWait final : public BAPFlowControl {
public:
    static int miId;

    BAPFlowCWait(BAPCondition* condition, int behaviourId);
    ~BAPFlowCWait() override { delete m_condition; }

    bool execute(Bot* bot, bool& success, bool& finished) override;
    std::uint64_t getControls() override { return 0; }
    BAPStatementType getId() override { return static_cast<BAPStatementType>(miId); }
    bool hasDefault() override { return true; }

    AI_POOLED_CLASS;

private:
    BAPCondition* m_condition;
};

// Runs the loop statement while the condition holds; finished only when the
// condition is found false or after a break.
class BAPFlowCWhile final : public BAPFlowControl {
public:
    static int miId;

    // Tests the condition only between passes of the loop statement.
    BAPFlowCWhile(BAPCondition* condition, BAPStatement* loopStatement, int behaviourId)
        : BAPFlowCWhile(condition, loopStatement, true, behaviourId)
    {
    }
    BAPFlowCWhile(BAPCondition* condition, BAPStatement* loopStatement, bool testOnlyBetweenPasses,
                  int behaviourId);
    ~BAPFlowCWhile() override;

    bool execute(Bot* bot, bool& success, bool& finished) override;
    std::uint64_t getControls() override { return m_loopStatement->getControls(); }
    BAPStatementType getId() override { return static_cast<BAPStatementType>(miId); }
    bool hasDefault() override { return true; }

    // The next step ends the loop.
    void breakLoop() { m_breakRequested = true; }
    BAPCondition* getCondition() const { return m_condition; }
    BAPStatement* getLoopStatement() const { return m_loopStatement; }
    // False: the condition is tested on every call, not only between passes.
    bool testsOnlyBetweenPasses() const { return m_testOnlyBetweenPasses; }

    AI_POOLED_CLASS;

private:
    BAPCondition* m_condition;
    BAPStatement* m_loopStatement;
    bool m_breakRequested = false;
    bool m_testNext = true;
    bool m_testOnlyBetweenPasses;
};

} // namespace vorn::qz::ai
