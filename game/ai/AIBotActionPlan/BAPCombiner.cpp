#include "game/ai/AIBotActionPlan/BAPCombiner.h"

namespace vorn::qz::ai {

// The serial combiner's step reads all of it: keep it to one block.
static_assert(sizeof(BAPCombinerSerial) == 64);

AI_POOLED_CLASS_DEFINE(BAPCombinerParallel, s_parallelPool, 256)
AI_POOLED_CLASS_DEFINE(BAPCombinerSerial, s_serialPool, 20)

void BAPCombiner::deleteChildren()
{
    for (BAPStatement* child : m_children)
        delete child;
    m_children.clear();
    m_current = kEnd;
}

// ---------------------------------------------------------------- Parallel

BAPCombinerParallel::BAPCombinerParallel(std::list<BAPStatement*>& children, int behaviourId, bool all)
    : BAPCombiner(behaviourId), m_all(all)
{
    for (BAPStatement* child : children)
        addStatement(child);
}

void BAPCombinerParallel::addStatement(BAPStatement* child)
{
    adopt(child, this);
    m_children.push_back(child);
    const std::uint64_t controls = m_controls | child->getControls();
    if (m_maskKept && controls != m_controls)
        ++s_keptMaskEpoch;
    m_controls = controls;
    m_finished.push_back(false);
}

bool BAPCombinerParallel::execute(Bot* bot, bool& success, bool& finished)
{
    // The flags build up in locals: the children cannot see the caller's.
    bool allSucceeded = true;
    bool done = m_all;
    std::uint64_t taken = 0;
    // Every child is read for its mask: ask for them all at once rather than
    // waiting on memory child by child.
    for (BAPStatement* child : m_children)
        __builtin_prefetch(child);
    __builtin_prefetch(m_finished.data(), 1);
    // The size is read again after every child: one added meanwhile runs too.
    for (std::size_t i = 0; i < m_children.size(); ++i) {
        BAPStatement* child = m_children[i];
        const std::uint64_t controls = child->getControls();
        if (controls & taken)
            continue;
        taken |= controls;
        m_current = static_cast<std::uint32_t>(i);
        bool s = true;
        bool f = false;
        runStatement(child, bot, s, f);
        allSucceeded = allSucceeded && s;
        done = m_all ? done && f : done || f;
        m_finished[i] = f;
    }
    m_current = kEnd;
    success = allSucceeded;
    finished = done;
    return true;
}

// ------------------------------------------------------------------ Serial

BAPCombinerSerial::BAPCombinerSerial(std::list<BAPStatement*>& children, int behaviourId)
    : BAPCombiner(behaviourId), m_waitForEachChild(true)
{
    m_children.assign(children.begin(), children.end());
    for (BAPStatement* child : m_children)
        adopt(child, this);
    m_current = 0;
}

void BAPCombinerSerial::addStatement(BAPStatement* child)
{
    adopt(child, this);
    m_children.push_back(child);
    m_current = 0;
}

std::uint64_t BAPCombinerSerial::getControls()
{
    return pastLast() ? 0 : m_children[m_current]->getControls();
}

bool BAPCombinerSerial::execute(Bot* bot, bool& success, bool& finished)
{
    if (pastLast()) {
        success = true;
        finished = true;
        m_current = 0;
        return true;
    }
    runStatement(m_children[m_current], bot, success, finished);
    if (m_waitForEachChild) {
        if (!finished)
            return true;
        if (++m_current < m_children.size()) {
            finished = false;
        } else {
            m_current = 0;
        }
        return true;
    }
    ++m_current;
    if (finished || pastLast()) {
        finished = true;
        m_current = 0;
    }
    return true;
}

} // namespace vorn::qz::ai
