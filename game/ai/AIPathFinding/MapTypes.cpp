/*
 * Sizes bit sets in whole words, so 33 bits take two, and halves brushes.
 */
#include "game/ai/AIPathFinding/MapTypes.h"

namespace vorn::qz::ai {

void BitBuffer::setSize(unsigned bits)
{
    if (bits != m_size) {
        m_size = bits;
        m_words.assign((bits + 31u) / 32u, 0u);
        m_words.shrink_to_fit();
        return;
    }
    std::fill(m_words.begin(), m_words.end(), 0u);
}

Brush* getScaledBrush(const Brush* brush)
{
    // Rounding up keeps the last odd column: width 5 gives 3, and source column 4 lands in column
    // 2.
    auto* half = new Brush((brush->width + 1) / 2, (brush->height + 1) / 2);
    for (unsigned j = 0; j < brush->height; ++j)
        for (unsigned i = 0; i < brush->width; ++i)
            if (brush->isSet(i, j))
                half->set(i / 2, j / 2);
    return half;
}

} // namespace vorn::qz::ai
