/*
 * Draws random values, maintains the 101-sample curves and converts both to and from text and
 * binary images. A curve edit or a parsed entry goes through setKeyValue, which stores the sample,
 * sets its key bit and has generateDistribution rebuild the samples in between. Console reads run
 * the stream operators on a local value and then decide what reaches the caller. Binary reads take
 * samples and key words as stored, without regenerating.
 */
#include "reflection/values/ValueKinds.h"

#include <sstream>
#include <string>

namespace vorn::mox2 {

namespace {
constexpr int kLast = OverTimeDistribution::kSamples - 1;
constexpr const char* kKindNames[] = {"CRD_NONE", "CRD_UNIFORM", "CRD_EXPONENTIAL", "CRD_NORMAL"};
// The kind text before the first '/' holds at most this many characters.
constexpr int kKindTextMax = 63;

// Reads into a temporary and stores only a value that read: a failed
// extraction would store 0 (or true) into the target.
template <class T>
bool readField(std::istream& is, T& field) {
    T value{};
    if (!(is >> value)) return false;
    field = value;
    return true;
}

// Parses on a stream of its own, so an empty kind fails only that stream: "/2/3/1" gives CRDNone
// and the caller still reads 2, 3 and 1.
ContRandDist kindFromText(const std::string& text) {
    std::istringstream in(text);
    ContRandDist kind = CRDNone;
    in >> kind;
    return kind;
}

// Index, one separating character, value. False when any part fails or
// the index lies outside the curve.
bool readEntryHead(std::istream& is, int& index) {
    char sep = 0;
    if (!(is >> index)) return false;
    if (index < 0 || index > kLast) {
        is.setstate(std::ios::failbit);
        return false;
    }
    if (!(is >> sep)) return false;
    return true;
}

// Continues after an entry when the very next character is '|'.
bool nextEntry(std::istream& is) {
    // peek skips no blanks, so in "0/1 |50/2" the space ends the curve after its first entry. When
    // the last number ran to the end of the text, peek finds the stream no longer good and sets
    // failbit, although the curve was complete.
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

float RandomDistribution::draw(Random& random) const {
    float value = 0.0f;
    switch (m_kind) {
    case CRDNone:
        value = m_a;
        break;
    case CRDUniform:
        value = uniformFromRaw(random.getRaw()) * (m_b - m_a) + m_a;
        break;
    case CRDExponential:
        value = -m_a * std::log(uniformFromRaw(random.getRaw()));
        break;
    case CRDNormal:
        value = m_a + m_b * random.getNormal();
        break;
    default:
        break;
    }
    // m_flag is tested first so that an unflagged distribution takes no extra raw value from the
    // sequence.
    if (m_flag && uniformFromRaw(random.getRaw()) <= 0.5f)
        value = -value;
    return value;
}

// Walks from sample 0 to each next key. After setKeyValue(50, 3) on a flat curve of 1, the first
// stretch is 0..50 and sample 25 becomes (25 * 1 + 25 * 3) / 50 = 2; the second finds no key after
// 50 and carries 3 on to 100. Samples that are neither a key nor sample 0 are overwritten.
void OverTimeDistribution::generateDistribution() {
    // Each stretch is written in place, its start sample first: the float
    // results depend on that order, and every user must read the same samples.
    int i = 0;
    for (;;) {
        int j = i + 1;
        while (j <= kLast && !isKey(j)) ++j;
        if (j > kLast) {
            // No key after i (so none at 100): flat from i to the end.
            m_samples[kLast] = m_samples[i];
            j = kLast;
        }
        // i is below 100 on each pass and j lies past it, so the division never meets a zero span.
        const float span = static_cast<float>(j - i);
        for (int k = i; k <= j; ++k)
            m_samples[k] = (static_cast<float>(j - k) * m_samples[i] + static_cast<float>(k - i) * m_samples[j]) / span;
        if (j >= kLast) return;
        i = j;
    }
}

void OverTimeDistribution::setKeyValue(int index, float value, bool absolute) {
    if (static_cast<unsigned>(index) > static_cast<unsigned>(kLast)) return;
    m_samples[index] = absolute ? std::fabs(value) : value;
    setKey(index);
    generateDistribution();
}

void OverTimeDistribution::clearKeys(int from, int to) {
    if (from < 0 || from > to || to > kLast) return;
    for (int i = from; i <= to; ++i) {
        // The default lasts at sample 0, the start of the first stretch. At other indices the
        // regeneration replaces it with the line between the remaining keys, or with the flat
        // tail.
        m_samples[i] = m_default;
        m_keys[i / 32] &= ~(1u << (i % 32));
        generateDistribution();
    }
}

std::ostream& operator<<(std::ostream& os, ContRandDist kind) {
    const int k = static_cast<int>(kind);
    return os << kKindNames[k >= 0 && k <= 3 ? k : 0];
}

std::istream& operator>>(std::istream& is, ContRandDist& kind) {
    std::string word;
    is >> word;
    kind = CRDNone;
    for (int k = 0; k <= 3; ++k)
        if (word == kKindNames[k]) kind = static_cast<ContRandDist>(k);
    return is;
}

std::ostream& operator<<(std::ostream& os, const RandomDistribution& d) {
    return os << d.m_kind << '/' << d.m_a << '/' << d.m_b << '/' << (d.m_flag ? 1 : 0);
}

std::istream& operator>>(std::istream& is, RandomDistribution& d) {
    char text[kKindTextMax + 1] = {};
    // Fails the stream when kKindTextMax characters come without a '/'.
    is.getline(text, sizeof text, '/');
    d.m_kind = kindFromText(text);
    // Later extractions on a failed stream do nothing, so the first field
    // that fails keeps itself and every later field as they were.
    char sep = 0;
    readField(is, d.m_a);
    is >> sep;
    readField(is, d.m_b);
    is >> sep;
    readField(is, d.m_flag);
    return is;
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
        // A key in one channel is enough to write all four samples, so an interpolated sample of
        // another channel comes back as a key.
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
    // The text carries no default, so the target's own m_default fills sample 0 when no entry
    // names it: with a default of 1, "50/3" climbs from 1 to 3 over 0..50.
    d.reset();
    do {
        int index = 0;
        float v = 0;
        if (!readEntryHead(is, index) || !(is >> v)) break;
        d.setKeyValue(index, v);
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
        for (int c = 0; c < 4 && ok; ++c) {
            char sep = 0;
            ok = static_cast<bool>(is >> v[c]) && (c == 3 || static_cast<bool>(is >> sep));
        }
        if (!ok) break;
        // Keys are set only after all four numbers have been read, so a broken entry touches no
        // channel and the four key masks stay equal.
        for (int c = 0; c < 4; ++c) d.channel(c).setKeyValue(index, v[c]);
    } while (nextEntry(is));
    return is;
}

bool ConsoleValue<RandomDistribution>::read(const std::string& text, RandomDistribution& out) {
    std::istringstream in(text);
    // Starting from out lets fields that fail to read keep the caller's values. The copy is
    // assigned back even on failure, so a bare "CRD_NORMAL" still changes the kind while the
    // result is false.
    RandomDistribution value = out;
    in >> value;
    out = value;
    return !in.fail();
}

bool ConsoleValue<OverTimeDistribution>::read(const std::string& text, OverTimeDistribution& out) {
    std::istringstream in(text);
    OverTimeDistribution value(1.0f);
    in >> value;
    // The stream state cannot serve as the test, since it may be failed after a complete curve; a
    // key proves that at least one entry was read.
    if (!value.hasKeys()) return false;
    out = value;
    return true;
}

bool ConsoleValue<OverTimeVec4Distribution>::read(const std::string& text, OverTimeVec4Distribution& out) {
    std::istringstream in(text);
    OverTimeVec4Distribution value;
    in >> value;
    // The reader keys the four channels together, so x answers for all of them.
    if (!value.x.hasKeys()) return false;
    out = value;
    return true;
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
    // One check for the full 424 bytes covers the reads below, so none of them can add a -1 to n.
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
