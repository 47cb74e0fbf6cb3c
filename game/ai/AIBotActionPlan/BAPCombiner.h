#pragma once
// Combiners run an ordered list of child statements: all at once as far as
// their control masks allow (parallel), or one after the other (serial).
// They own their children and run them through the bot's plan interpreter.
// The children sit in one array, walked every plan step, and the cursor is a
// position in it, so a child added during a step neither moves it nor is
// missed.

#include <cstddef>
#include <cstdint>
#include <list>
#include <vector>

#include "game/ai/AIBotActionPlan/BAPStatement.h"

namespace vorn::qz::ai {

class BAPCombiner : public BAPStatement {
public:
    explicit BAPCombiner(int behaviourId) : BAPStatement(0, behaviourId) {}
    // Releases the list only; the combiners delete the children.
    ~BAPCombiner() override = default;

    virtual void addStatement(BAPStatement* child) = 0;

    const std::vector<BAPStatement*>& getChildren() const { return m_children; }
    // The serial combiner's current child; null past the last.
    BAPStatement* getCurrentStatement() const
    {
        return m_current < m_children.size() ? m_children[m_current] : nullptr;
    }

protected:
    // Past the last child, whatever their number.
    static constexpr std::uint32_t kEnd = static_cast<std::uint32_t>(-1);

    void deleteChildren();
    bool pastLast() const { return m_current >= m_children.size(); }

    // First, so that it fills the statement's tail padding: a serial
    // combiner then fits one 64-byte block.
    std::uint32_t m_current = kEnd;
    std::vector<BAPStatement*> m_children;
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

    // Per child, the finished flag of its latest run (0 or 1; bytes, as a
    // packed bit costs more to write at every step than it saves).
    const std::vector<std::uint8_t>& getIsFinished() const { return m_finished; }
    // True: done when every child is; false: when the first child is.
    bool waitsForAll() const { return m_all; }

    // Statements above may keep this mask (if statements do); a child
    // added afterwards makes every kept mask be asked again.
    void markMaskKept() { m_maskKept = true; }
    // Changes whenever a kept mask of a parallel combiner changes.
    static std::uint32_t keptMaskEpoch() { return s_keptMaskEpoch; }

    AI_POOLED_CLASS;

private:
    static inline std::uint32_t s_keptMaskEpoch = 1;

    bool m_all;
    bool m_maskKept = false;
    std::vector<std::uint8_t> m_finished;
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
