#pragma once
// The grid vocabulary of the path-finding maps besides MapPos: a bit set of
// 32-bit words and the brush, a stamp of set cells centred on a cell.

#include <cstdint>
#include <vector>

namespace vorn::qz::ai {

// Bit i is bit (i mod 32) of word i / 32. No bounds checks: callers keep
// bit numbers below the size.
class BitBuffer {
public:
    BitBuffer() = default;
    explicit BitBuffer(unsigned bits) { setSize(bits); }

    // Resizes when the size changes; in every case all bits end up cleared.
    void setSize(unsigned bits);
    unsigned getSize() const { return m_size; }
    std::uint32_t* words() { return m_words.data(); }
    const std::uint32_t* words() const { return m_words.data(); }
    unsigned wordCount() const { return static_cast<unsigned>(m_words.size()); }

    bool testBit(unsigned bit) const { return (m_words[bit >> 5] >> (bit & 31u)) & 1u; }
    void setBit(unsigned bit) { m_words[bit >> 5] |= 1u << (bit & 31u); }
    void unSetBit(unsigned bit)
    {
        const std::uint32_t mask = 1u << (bit & 31u);
        if (m_words[bit >> 5] & mask)
            m_words[bit >> 5] &= ~mask;
    }

private:
    unsigned m_size = 0;
    std::vector<std::uint32_t> m_words;
};

// Cell (i, j) of the stamp is bit i + j * width. Placed for a stamp centred on
// (x, z), its cell (0, 0) lands on (x - width / 2, z - height / 2).
struct Brush {
    unsigned width = 0;
    unsigned height = 0;
    BitBuffer bits;

    Brush() = default;
    Brush(unsigned w, unsigned h) : width(w), height(h), bits(w * h) {}
    bool isSet(unsigned i, unsigned j) const { return bits.testBit(i + j * width); }
    void set(unsigned i, unsigned j) { bits.setBit(i + j * width); }
};

// A new brush of half the size (rounded up) whose cell is set when any of
// the up to four source cells it covers is set. The caller deletes it.
Brush* getScaledBrush(const Brush* brush);

} // namespace vorn::qz::ai
