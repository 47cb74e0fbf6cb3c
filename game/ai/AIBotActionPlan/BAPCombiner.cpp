#include "game/ai/AIBotActionPlan/BAPCombiner.h"

namespace vorn::qz::ai {

AI_POOLED_CLASS_DEFINE(BAPCombinerParallel, s_parallelPool, 256)
AI_POOLED_CLASS_DEFINE(BAPCombinerSerial, s_serialPool, 20)

void BAPCombiner::deleteChildren()
{
    for (BAPStatement* child : m_children)
        delete child;
    m_children.clear();
    m_current = m_children.end();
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
    m_controls |= child->getControls();
    m_finished.push_back(false);
}

bool BAPCombinerParallel::execute(Bot* bot, bool& success, bool& finished)
{
    success = true;
    finished = m_all;
    std::uint64_t taken = 0;
    auto flag = m_finished.begin();
    for (m_current = m_children.begin(); m_current != m_children.end(); ++m_current, ++flag) {
        BAPStatement* child = *m_current;
        const std::uint64_t controls = child->getControls();
        if (controls & taken)
            continue;
        taken |= controls;
        bool s = true;
        bool f = false;
        runStatement(child, bot, s, f);
        success = success && s;
        finished = m_all ? finished && f : finished || f;
        *flag = f;
    }
    return true;
}

// ------------------------------------------------------------------ Serial

BAPCombinerSerial::BAPCombinerSerial(std::list<BAPStatement*>& children, int behaviourId)
    : BAPCombiner(behaviourId), m_waitForEachChild(true)
{
    m_children = children;
    for (BAPStatement* child : m_children)
        adopt(child, this);
    m_current = m_children.begin();
}

void BAPCombinerSerial::addStatement(BAPStatement* child)
{
    adopt(child, this);
    m_children.push_back(child);
    m_current = m_children.begin();
}

std::uint64_t BAPCombinerSerial::getControls()
{
    return m_current == m_children.end() ? 0 : (*m_current)->getControls();
}

bool BAPCombinerSerial::execute(Bot* bot, bool& success, bool& finished)
{
    if (m_current == m_children.end()) {
        success = true;
        finished = true;
        m_current = m_children.begin();
        return true;
    }
    runStatement(*m_current, bot, success, finished);
    if (m_waitForEachChild) {
        if (!finished)
            return true;
        if (++m_current != m_children.end()) {
            finished = false;
        } else {
            m_current = m_children.begin();
        }
        return true;
    }
    ++m_current;
    if (finished || m_current == m_children.end()) {
        finished = true;
        m_current = m_children.begin();
    }
    return true;
}

} // namespace vorn::qz::ai
