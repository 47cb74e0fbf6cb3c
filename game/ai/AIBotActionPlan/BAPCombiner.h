#pragma once
// Combiners run an ordered list of child statements: all at once as far as
// their control masks allow (parallel), or one after the other (serial).
// They own their children and run them through the bot's plan interpreter.

#include <cstdint>
#include <list>

#include "game/ai/AIBotActionPlan/BAPStatement.h"

namespace vorn::qz::ai {

class BAPCombiner : public BAPStatement {
public:
    explicit BAPCombiner(int behaviourId) : BAPStatement(0, behaviourId), m_current(m_children.end()) {}
    // Releases the list only; the combiners delete the children.
    ~BAPCombiner() override = default;

    virtual void addStatement(BAPStatement* child) = 0;

    const std::list<BAPStatement*>& getChildren() const { return m_children; }
    // The serial combiner's current child; null past the last.
    BAPStatement* getCurrentStatement() const { return m_current == m_children.end() ? nullptr : *m_current; }

protected:
    void deleteChildren();

    std::list<BAPStatement*> m_children;
    std::list<BAPStatement*>::iterator m_current;
};

// Runs, in every step, each child whose mask shares no bit with the masks of
// the children already run in that step. Finished when every child that ran
// finished (all) or when any did.
class BAPCombinerParallel final : public BAPCombiner {
public:
    explicit BAPCombinerParallel(int behaviourId) : BAPCombinerParallel(behaviourId, true) {}
    BAPCombinerParallel(int behaviourId, bool all) : BAPCombiner(behaviourId), m_all(all) {}
    BAPCombinerParallel(std::list<BAPStatement*>& children, int behaviourId)
        : BAPCombinerParallel(children, behaviourId, true)
    {
    }
    BAPCombinerParallel(std::list<BAPStatement*>& children, int behaviourId, bool all);
    ~BAPCombinerParallel() override { deleteChildren(); }

    bool execute(Bot* bot, bool& success, bool& finished) override;
    // The union of the children's masks as they were when each was added.
    std::uint64_t getControls() override { return m_controls; }
    BAPStatementType getId() override { return BAPSTParallel; }
    bool hasDefault() override { return true; }
    void addStatement(BAPStatement* child) override;

    // Per child, the finished flag of its latest run.
    const std::list<bool>& getIsFinished() const { return m_finished; }
    // True: done when every child is; false: when the first child is.
    bool waitsForAll() const { return m_all; }

    AI_POOLED_CLASS;

private:
    bool m_all;
    std::list<bool> m_finished;
};

// Runs its current child; with waitForEachChild the child runs until it
// finishes, else the combiner moves on after every step and ends its run
// when a child finishes.
class BAPCombinerSerial final : public BAPCombiner {
public:
    explicit BAPCombinerSerial(int behaviourId) : BAPCombinerSerial(behaviourId, true) {}
    BAPCombinerSerial(int behaviourId, bool waitForEachChild)
        : BAPCombiner(behaviourId), m_waitForEachChild(waitForEachChild)
    {
    }
    BAPCombinerSerial(std::list<BAPStatement*>& children, int behaviourId);
    ~BAPCombinerSerial() override { deleteChildren(); }

    bool execute(Bot* bot, bool& success, bool& finished) override;
    // The current child's mask, asked now; 0 without children.
    std::uint64_t getControls() override;
    BAPStatementType getId() override { return BAPSTSerial; }
    bool hasDefault() override { return true; }
    // Appends the child and starts again at the first one.
    void addStatement(BAPStatement* child) override;

    AI_POOLED_CLASS;

private:
    bool m_waitForEachChild;
};

} // namespace vorn::qz::ai
