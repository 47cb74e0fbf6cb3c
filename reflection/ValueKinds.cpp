/*
 * Fills in over-time curves from their key points and turns them into text and fixed binary images
 * and back. The key mask drives the text: a curve with keys writes just those points, and reading
 * sets keys and lets generateDistribution derive the samples between them. The binary image
 * carries default, samples and mask as they stand, so reading it derives nothing. The four-channel
 * forms work channel by channel, with one index shared by the four values of a text entry.
 */
#include "reflection/ValueKinds.h"

#include <string>

namespace vorn::mox2 {

namespace {
constexpr int kLast = OverTimeDistribution::kSamples - 1;

// Writes strictly between the two ends, so key values stay as set and equal ends never reach the
// division.
void interpolate(float* s, int from, int to) {
    const float a = s[from];
    const float b = s[to];
    for (int i = from + 1; i < to; ++i)
        s[i] = a + (b - a) * static_cast<float>(i - from) / static_cast<float>(to - from);
}

// Index, one separating character, value. False when any part fails or
// the index lies outside the curve.
bool readEntryHead(std::istream& is, int& index) {
    char sep = 0;
    if (!(is >> index)) return false;
    if (index < 0 || index > kLast) return false;
    if (!(is >> sep)) return false;
    return true;
}

// Continues after an entry when the very next character is '|'.
bool nextEntry(std::istream& is) {
    // peek skips no blanks: "0/1 |50/2" ends after its first entry.
    const int c = is.peek();
    if (c != '|') return false;
    is.get();
    return true;
}
} // namespace

OverTimeDistribution::OverTimeDistribution(float v) : m_default(v), m_keys{0, 0, 0, 0} {
    for (float& s : m_samples) s = v;
}

void OverTimeDistribution::reset() {
    for (float& s : m_samples) s = m_default;
    m_keys[0] = m_keys[1] = m_keys[2] = m_keys[3] = 0;
}

// Without a key at 0, sample 0 still starts the first ramp; after the last key the curve stays
// flat. After a reset to default 1, a single key 50 of value 3 gives sample 25 = 1 + 2 * 25 / 50 =
// 2, and samples 51 to 100 = 3.
void OverTimeDistribution::generateDistribution() {
    int prev = 0;
    // prev cannot tell a key at 0 from no key at all; without keys the samples stay untouched.
    int lastKey = -1;
    for (int i = 0; i <= kLast; ++i) {
        if (!isKey(i)) continue;
        if (i > prev) interpolate(m_samples, prev, i);
        prev = i;
        lastKey = i;
    }
    if (lastKey < 0) return;
    if (!isKey(kLast)) m_samples[kLast] = m_samples[lastKey];
    interpolate(m_samples, lastKey, kLast);
}

std::ostream& operator<<(std::ostream& os, const OverTimeDistribution& d) {
    bool first = true;
    for (int i = 0; i <= kLast; ++i) {
        if (!d.isKey(i)) continue;
        if (!first) os << '|';
        first = false;
        os << i << '/' << d.m_samples[i];
    }
    if (first) os << 0 << '/' << d.m_samples[0];
    return os;
}

std::ostream& operator<<(std::ostream& os, const OverTimeVec4Distribution& d) {
    bool first = true;
    for (int i = 0; i <= kLast; ++i) {
        // A key in one channel writes all four values, interpolated ones included, so reading the
        // text back makes that index a key in every channel.
        if (!(d.x.isKey(i) || d.y.isKey(i) || d.z.isKey(i) || d.w.isKey(i))) continue;
        if (!first) os << '|';
        first = false;
        os << i;
        for (int c = 0; c < 4; ++c) os << '/' << d.channel(c).m_samples[i];
    }
    if (first) {
        os << 0;
        for (int c = 0; c < 4; ++c) os << '/' << d.channel(c).m_samples[0];
    }
    return os;
}

std::istream& operator>>(std::istream& is, OverTimeDistribution& d) {
    d.reset();
    do {
        int index = 0;
        float v = 0;
        if (!readEntryHead(is, index) || !(is >> v)) break;
        d.m_samples[index] = v;
        d.setKey(index);
        // Run after each entry, so the samples fit the keys wherever the parse ends, and entries
        // may come in any order.
        d.generateDistribution();
    } while (nextEntry(is));
    return is;
}

std::istream& operator>>(std::istream& is, OverTimeVec4Distribution& d) {
    for (int c = 0; c < 4; ++c) d.channel(c).reset();
    do {
        int index = 0;
        float v[4] = {0, 0, 0, 0};
        if (!readEntryHead(is, index)) break;
        bool ok = true;
        // No separator is read after the fourth value, which leaves the '|' for nextEntry.
        for (int c = 0; c < 4 && ok; ++c) {
            char sep = 0;
            ok = static_cast<bool>(is >> v[c]) && (c == 3 || static_cast<bool>(is >> sep));
        }
        if (!ok) break;
        for (int c = 0; c < 4; ++c) {
            d.channel(c).m_samples[index] = v[c];
            d.channel(c).setKey(index);
            d.channel(c).generateDistribution();
        }
    } while (nextEntry(is));
    return is;
}

} // namespace vorn::mox2

namespace vorn::binform {

int BinaryImage<mox2::OverTimeDistribution>::write(const mox2::OverTimeDistribution& d, unsigned char* dst) {
    int n = writeScalar(d.m_default, dst);
    for (float s : d.m_samples) n += writeScalar(s, dst + n);
    for (std::uint32_t k : d.m_keys) n += writeScalar(k, dst + n);
    return n;
}

int BinaryImage<mox2::OverTimeDistribution>::read(mox2::OverTimeDistribution& d, const unsigned char* src,
                                                  std::size_t avail) {
    // One check covers the whole image, 4 + 404 + 16 = 424 bytes; on -1 d keeps its old value.
    if (avail < kSize) return -1;
    mox2::OverTimeDistribution t;
    int n = readScalar(t.m_default, src, avail);
    for (float& s : t.m_samples) n += readScalar(s, src + n, avail - n);
    for (std::uint32_t& k : t.m_keys) n += readScalar(k, src + n, avail - n);
    // Index 101..127 of the mask name no sample.
    t.m_keys[3] &= (1u << (mox2::OverTimeDistribution::kSamples - 96)) - 1u;
    d = t;
    return n;
}

int BinaryImage<mox2::OverTimeVec4Distribution>::write(const mox2::OverTimeVec4Distribution& d,
                                                       unsigned char* dst) {
    int n = 0;
    for (int c = 0; c < 4; ++c) n += BinaryImage<mox2::OverTimeDistribution>::write(d.channel(c), dst + n);
    return n;
}

int BinaryImage<mox2::OverTimeVec4Distribution>::read(mox2::OverTimeVec4Distribution& d, const unsigned char* src,
                                                      std::size_t avail) {
    if (avail < kSize) return -1;
    mox2::OverTimeVec4Distribution t;
    int n = 0;
    for (int c = 0; c < 4; ++c)
        n += BinaryImage<mox2::OverTimeDistribution>::read(t.channel(c), src + n, avail - n);
    d = t;
    return n;
}

} // namespace vorn::binform
