/*
 * Reduces an array of urgency generators to one answer. updateActiveUrgency makes the choice and
 * keeps it in m_chosen; getUrgency and getActiveUrgency forward to that choice, so until the next
 * update they answer for the last one made. The change queries and reset go to the slots instead,
 * whichever is chosen.
 */
#include "game/ai/AIBot/UrgencyMerger.h"

#include "core/math/Random.h"
#include "game/ai/AIBase/BotBehaviour.h"

namespace vorn::qz::ai {

// Keeps the two pointers without copying the arrays, so both must outlive the merger. A negative
// size becomes 0 and the loops do nothing.
UrgencyMerger::UrgencyMerger(int size, float* weights, UrgencyGenerator** generators)
    : m_size(size > 0 ? size : 0), m_weights(weights), m_generators(generators)
{
}

float UrgencyMerger::getUrgency(Bot* bot) { return m_chosen ? m_chosen->getUrgency(bot) : 0.0f; }

float UrgencyMerger::getActiveUrgency(Bot* bot) { return m_chosen ? m_chosen->getActiveUrgency(bot) : 0.0f; }

float UrgencyMerger::updateActiveUrgency(Bot* bot)
{
    m_chosen = nullptr;
    float best = 0.0f;
    for (int i = 0; i < m_size; ++i) {
        UrgencyGenerator* g = m_generators[i];
        const float value = g ? g->updateActiveUrgency(bot) : 0.0f;
        // A null slot counts as 0 and cannot pass this test, so g is valid inside. Of 0.4, 0.7,
        // 0.7 the second slot wins, as a tie does not replace it.
        if (value > best) {
            m_chosen = g->getChosenGenerator();
            best = value;
        }
    }
    return best;
}

bool UrgencyMerger::hasChangedTarget(Bot* bot)
{
    for (int i = 0; i < m_size; ++i)
        if (UrgencyGenerator* g = m_generators[i]; g && !g->hasChangedTarget(bot))
            return false;
    return true;
}

bool UrgencyMerger::quotientChanged(Bot* bot, float lo, float hi)
{
    for (int i = 0; i < m_size; ++i)
        if (UrgencyGenerator* g = m_generators[i]; g && !g->quotientChanged(bot, lo, hi))
            return false;
    return true;
}

bool UrgencyMerger::hasChanged(Bot* bot, float lo, float hi)
{
    // Unlike the two queries above, one changed generator is enough, and with no generators the
    // answer is false.
    for (int i = 0; i < m_size; ++i)
        if (UrgencyGenerator* g = m_generators[i]; g && (g->quotientChanged(bot, lo, hi) || g->hasChangedTarget(bot)))
            return true;
    return false;
}

void UrgencyMerger::reset(Bot* bot)
{
    for (int i = 0; i < m_size; ++i)
        if (UrgencyGenerator* g = m_generators[i])
            g->reset(bot);
}

float RandomSquareMerger::updateActiveUrgency(Bot* bot)
{
    float sum = 0.0f;
    // Updates every slot first, so the second loop can read the active urgencies without updating
    // again.
    for (int i = 0; i < m_size; ++i)
        if (UrgencyGenerator* g = m_generators[i]) {
            const float u = g->updateActiveUrgency(bot);
            sum += u * u;
        }
    float threshold = mox2::uniformFromRaw(mox2::Rand.getRaw()) * sum;
    m_chosen = nullptr;
    for (int i = 0; i < m_size; ++i) {
        UrgencyGenerator* g = m_generators[i];
        if (!g)
            continue;
        const float active = g->getActiveUrgency(bot);
        threshold -= active;
        // No slot is chosen while nothing is urgent (0 / 0).
        if (active / sum > 0.01f)
            m_chosen = g->getChosenGenerator();
        if (threshold <= 0.0f && m_chosen)
            return active;
    }
    return 0.0f;
}

} // namespace vorn::qz::ai
