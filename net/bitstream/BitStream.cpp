#include "net/bitstream/BitStream.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "io/module/IoModule.h"

namespace vorn::mox2::io {

bool BitStream::m_relativeCompressionEnabled = true;
int32_t BitStream::m_compressionVectorBitTable[4] = {32, 20, 16, 12};
int32_t BitStream::m_highCompressionVectorBitTable[4] = {32, 12, 10, 8};

namespace {

// The switch's console command is in io's command list, and io, below this
// library, reaches the flag only through what is registered here.
[[maybe_unused]] const bool kSwitchRegistered =
    (setRelativeCompressionSwitch(&BitStream::m_relativeCompressionEnabled), true);

constexpr unsigned char lowMask(unsigned bits)
{
    return static_cast<unsigned char>(bits >= 8 ? 0xFF : (1u << bits) - 1);
}

} // namespace

BitStream::BitStream(unsigned bytes)
{
    m_ownsBuffer = true;
    init(new unsigned char[bytes], bytes);
}

BitStream::BitStream(unsigned char* buffer, unsigned bytes)
{
    init(buffer, bytes);
}

BitStream::~BitStream()
{
    if (m_ownsBuffer && m_data)
        delete[] m_data;
    m_data = nullptr;
}

void BitStream::init(unsigned char* buffer, unsigned bytes)
{
    m_data = buffer;
    m_capacity = bytes;
    reset();
}

void BitStream::resetUsed()
{
    // The eight-byte word the size ends in as well, as the writers' windows
    // reach to its end.
    const unsigned used = std::min<unsigned>(m_capacity, (getBytesUsed() + 7u) / 8u * 8u);
    clearState();
    if (m_data && used)
        std::memset(m_data, 0, used);
}

void BitStream::reset()
{
    clearState();
    if (m_data && m_capacity)
        std::memset(m_data, 0, m_capacity);
}

void BitStream::clearState()
{
    m_limitBytes = 0;
    m_limitBits = 0;
    m_readPosition = 0;
    m_writePosition = 0;
    m_size = 0;
    m_error = false;
    m_errorCode = NoError;
    m_savedWritePosition = BSPosition{};
    m_mode = BSModeWrite;
    m_checkpointActive = false;
    m_checkpoint = BSPosition{};
    m_checkpointSize = 0;
    m_savedWriteActive = false;
    m_referencePoint = Vec3(0, 0, 0);
    m_referenceValid = false;
}

void BitStream::setByteLimit(unsigned bytes)
{
    m_limitBytes = bytes;
    m_limitBits = bytes * 8;
}

bool BitStream::setData(const void* bytes, unsigned count)
{
    if (count > m_capacity)
        return false;
    if (count)
        std::memcpy(m_data, bytes, count);
    m_size = count * 8;
    return true;
}

void BitStream::setSizeBytes(unsigned bytes)
{
    if (bytes <= m_capacity)
        m_size = bytes * 8;
}

bool BitStream::setPosition(const BSPosition& p)
{
    if (p.bitPosition > m_size)
        return false;
    if (m_mode == BSModeRead)
        m_readPosition = p.bitPosition;
    else
        m_writePosition = p.bitPosition;
    m_mode = p.mode;
    return true;
}

bool BitStream::setWritePosition(const BSPosition& p)
{
    if (m_mode == BSModeRead || m_savedWriteActive)
        return false;
    m_savedWriteActive = true;
    m_savedWritePosition.bitPosition = m_writePosition;
    m_savedWritePosition.mode = m_mode;
    return setPosition(p);
}

void BitStream::restoreWritePosition()
{
    if (!m_savedWriteActive)
        return;
    m_savedWriteActive = false;
    setPosition(m_savedWritePosition);
}

void BitStream::rollbackToCheckpoint()
{
    if (!m_checkpointActive)
        return;
    const uint32_t written = m_size;
    setPosition(m_checkpoint);
    m_checkpointActive = false;
    m_size = m_checkpointSize;
    // A packet goes out in whole bytes: the bits written after the
    // checkpoint must not ride along in the last byte.
    if (m_data && written > m_size) {
        const uint32_t first = m_size / 8;
        const uint32_t end = (written + 7) / 8;
        uint32_t i = first;
        if (m_size % 8 != 0)
            m_data[i++] &= lowMask(m_size % 8);
        for (; i < end; ++i)
            m_data[i] = 0;
    }
    clearError();
}

bool BitStream::skipBits(unsigned n)
{
    if (n == 0)
        return false;
    if (m_mode == BSModeRead) {
        if (uint64_t(m_readPosition) + n > m_size) {
            setError(ReadOverrun);
            return false;
        }
        m_readPosition += n;
        return true;
    }
    const uint64_t end = uint64_t(m_writePosition) + n;
    if (end > uint64_t(m_capacity) * 8 || (m_limitBits != 0 && end > m_limitBits)) {
        setError(WriteOverrun);
        return false;
    }
    m_writePosition = static_cast<uint32_t>(end);
    if (m_writePosition > m_size)
        m_size = m_writePosition;
    return true;
}

bool BitStream::writeBits(const void* src, unsigned n)
{
    if (n == 0 || !roomFor(n))
        return false;
    // Up to 32 bits at a time, each the little-endian value of its bytes.
    const unsigned char* in = static_cast<const unsigned char*>(src);
    for (unsigned done = 0; done < n; done += 32) {
        const unsigned take = n - done < 32 ? n - done : 32;
        unsigned value = 0;
        for (unsigned i = 0; i < (take + 7) / 8; ++i)
            value |= static_cast<unsigned>(in[done / 8 + i]) << (8 * i);
        writeUnsigned(value, static_cast<int>(take));
    }
    return true;
}

// Whether count more bits may be written: an error stays, an overrun is
// marked; no bits always may, unless an error stands.
bool BitStream::roomFor(unsigned count)
{
    if (count == 0)
        return !m_error;
    if (m_error)
        return false;
    const uint64_t end = uint64_t(m_writePosition) + count;
    if (end > uint64_t(m_capacity) * 8 || (m_limitBits != 0 && end > m_limitBits)) {
        setError(WriteOverrun);
        return false;
    }
    return true;
}

bool BitStream::writeBitsFrom(const unsigned char* source, unsigned from, unsigned count)
{
    if (!roomFor(count) || count == 0)
        return !m_error;
    unsigned done = 0;
    if constexpr (std::endian::native == std::endian::little) {
        // Up to a word a step: eight bytes of the source, shifted, into the
        // buffer's eight-byte word the cursor is in (the words fields go
        // into, see writeUnsigned); the source's last bytes, short of eight,
        // are put together one by one.
        const unsigned sourceEnd = (from + count + 7) / 8;
        while (done < count) {
            const unsigned at = from + done;
            const uint32_t word = m_writePosition / 64;
            if ((uint64_t(word) + 1) * 8 > m_capacity)
                break;
            const unsigned into = m_writePosition % 64;
            unsigned take = count - done;
            take = take < 64 - into ? take : 64 - into;
            take = take < 64 - at % 8 ? take : 64 - at % 8;
            const uint64_t field = take == 64 ? ~0ull : (1ull << take) - 1;
            uint64_t value = 0;
            const unsigned first = at / 8;
            if (first + 8 <= sourceEnd)
                std::memcpy(&value, source + first, 8);
            else
                for (unsigned i = 0; first + i < sourceEnd; ++i)
                    value |= uint64_t(source[first + i]) << (8 * i);
            value = (value >> (at % 8)) & field;
            unsigned char* out = m_data + uint64_t(word) * 8;
            uint64_t bits;
            std::memcpy(&bits, out, 8);
            bits = (bits & ~(field << into)) | (value << into);
            std::memcpy(out, &bits, 8);
            m_writePosition += take;
            if (m_writePosition > m_size)
                m_size = m_writePosition;
            done += take;
        }
    }
    for (; done < count; done += 32) {
        const unsigned take = count - done < 32 ? count - done : 32;
        const unsigned at = from + done;
        const unsigned shift = at % 8;
        const unsigned char* in = source + at / 8;
        uint64_t window = 0;
        for (unsigned i = 0; i < (shift + take + 7) / 8; ++i)
            window |= uint64_t(in[i]) << (8 * i);
        writeUnsigned(static_cast<unsigned>((window >> shift) & ((1ull << take) - 1)), static_cast<int>(take));
    }
    return true;
}

// Inline in the vector writer and the word copies: once a vector or a
// short record.
inline bool BitStream::writeWord(uint64_t value, unsigned n)
{
    const uint64_t end = uint64_t(m_writePosition) + n;
    const uint32_t word = m_writePosition / 64;
    if constexpr (std::endian::native != std::endian::little)
        return false;
    if (n < 1 || n > 64 || m_error || end > uint64_t(m_capacity) * 8 || (m_limitBits != 0 && end > m_limitBits) ||
        (uint64_t(word) + 2) * 8 > m_capacity)
        return false;
    // As writeUnsigned: into the one or two words of the buffer it lies in.
    const unsigned at = m_writePosition % 64;
    const uint64_t field = n == 64 ? ~0ull : (1ull << n) - 1;
    value &= field;
    unsigned char* out = m_data + uint64_t(word) * 8;
    uint64_t low;
    std::memcpy(&low, out, 8);
    low = (low & ~(field << at)) | (value << at);
    std::memcpy(out, &low, 8);
    if (at + n > 64) {
        const unsigned over = at + n - 64;
        uint64_t high;
        std::memcpy(&high, out + 8, 8);
        high = (high & ~((1ull << over) - 1)) | (value >> (64 - at));
        std::memcpy(out + 8, &high, 8);
    }
    m_writePosition = static_cast<uint32_t>(end);
    if (m_writePosition > m_size)
        m_size = m_writePosition;
    return true;
}

bool BitStream::writeWords(const uint64_t* words, unsigned count)
{
    // A word or less (most kept records): as one field.
    if (count <= 64 && count > 0 && writeWord(words[0], count))
        return true;
    if (!roomFor(count) || count == 0)
        return !m_error;
    const uint64_t end = uint64_t(m_writePosition) + count;
    const uint64_t first = m_writePosition / 64;
    const uint64_t last = (end - 1) / 64;
    if (std::endian::native != std::endian::little || (last + 1) * 8 > m_capacity)
        return writeBitsFrom(reinterpret_cast<const unsigned char*>(words), 0, count);
    // The words between the first and the last the bits reach are stored
    // whole; in those two the bits before the cursor and after the end stay.
    const unsigned into = m_writePosition % 64;
    const uint64_t sourceWords = (uint64_t(count) + 63) / 64;
    const uint64_t span = last - first;
    const unsigned top = static_cast<unsigned>((end - 1) % 64) + 1;
    const uint64_t topMask = top < 64 ? (1ull << top) - 1 : ~0ull;
    unsigned char* out = m_data + first * 8;
    const auto load = [&](uint64_t j) {
        uint64_t bits;
        std::memcpy(&bits, out + j * 8, 8);
        return bits;
    };
    const auto store = [&](uint64_t j, uint64_t bits) { std::memcpy(out + j * 8, &bits, 8); };
    uint64_t value;
    if (into == 0) {
        for (uint64_t j = 0; j < span; ++j)
            store(j, words[j]);
        value = words[span];
    } else {
        value = (load(0) & ((1ull << into) - 1)) | (words[0] << into);
        uint64_t carry = words[0] >> (64 - into);
        for (uint64_t j = 1; j < sourceWords; ++j) {
            store(j - 1, value);
            value = (words[j] << into) | carry;
            carry = words[j] >> (64 - into);
        }
        if (span == sourceWords) {
            store(span - 1, value);
            value = carry;
        }
    }
    store(span, (load(span) & ~topMask) | (value & topMask));
    m_writePosition = static_cast<uint32_t>(end);
    if (m_writePosition > m_size)
        m_size = m_writePosition;
    return true;
}

bool BitStream::writeWordsAfter(const uint64_t head[2], unsigned headBits, const uint64_t* words, unsigned count)
{
    if (headBits > 128)
        return false;
    const uint64_t total = uint64_t(headBits) + count;
    const uint64_t end = uint64_t(m_writePosition) + total;
    if (m_error || end > uint64_t(m_capacity) * 8 || (m_limitBits != 0 && end > m_limitBits))
        return false;
    if (total == 0)
        return true;
    const uint64_t first = m_writePosition / 64;
    const uint64_t last = (end - 1) / 64;
    if (std::endian::native != std::endian::little || (last + 1) * 8 > m_capacity) {
        if (headBits > 0 && !writeWords(head, headBits))
            return false;
        return writeWords(words, count);
    }
    // The bits gather in a word that is stored each time it fills; the
    // buffer's bits before the cursor and after the end stay. `(v >> 1) >>
    // (63 - fill)` is what of v passes the stored word, none when fill is 0.
    unsigned char* out = m_data + first * 8;
    unsigned fill = m_writePosition % 64;
    uint64_t gathered;
    std::memcpy(&gathered, out, 8);
    gathered &= (1ull << fill) - 1;
    const auto put = [&](uint64_t value, unsigned n) { // n from 1 to 64, value's bits past n clear
        gathered |= value << fill;
        if (fill + n >= 64) {
            std::memcpy(out, &gathered, 8);
            out += 8;
            gathered = (value >> 1) >> (63 - fill);
        }
        fill = (fill + n) % 64;
    };
    const auto clean = [](uint64_t value, unsigned n) { return value & (~0ull >> (64 - n)); }; // n from 1 to 64
    if (headBits > 64) {
        put(head[0], 64);
        put(clean(head[1], headBits - 64), headBits - 64);
    } else if (headBits > 0) {
        put(clean(head[0], headBits), headBits);
    }
    if (count > 0) {
        const unsigned whole = (count - 1) / 64;
        for (unsigned i = 0; i < whole; ++i) {
            gathered |= words[i] << fill;
            std::memcpy(out, &gathered, 8);
            out += 8;
            gathered = (words[i] >> 1) >> (63 - fill);
        }
        const unsigned rest = count - whole * 64;
        put(clean(words[whole], rest), rest);
    }
    if (fill) {
        uint64_t bits;
        std::memcpy(&bits, out, 8);
        bits = (bits & ~((1ull << fill) - 1)) | gathered;
        std::memcpy(out, &bits, 8);
    }
    m_writePosition = static_cast<uint32_t>(end);
    if (m_writePosition > m_size)
        m_size = m_writePosition;
    return true;
}

bool BitStream::readBits(void* dst, unsigned n)
{
    if (n == 0)
        return false;
    if (uint64_t(m_readPosition) + n > m_size) {
        setError(ReadOverrun);
        return false;
    }
    unsigned char* out = static_cast<unsigned char*>(dst);
    const unsigned char* in = m_data + m_readPosition / 8;
    const unsigned shift = m_readPosition % 8;
    const unsigned byteCount = (n + 7) / 8;
    for (unsigned i = 0; i < byteCount; ++i) {
        const unsigned bits = i + 1 < byteCount || n % 8 == 0 ? 8 : n % 8;
        unsigned value = in[i] >> shift;
        // The next byte is touched only when it holds requested bits.
        if (shift + bits > 8)
            value |= static_cast<unsigned>(in[i + 1]) << (8 - shift);
        out[i] = static_cast<unsigned char>(value & lowMask(bits));
    }
    m_readPosition += n;
    return true;
}

void BitStream::writeWindow(unsigned char* out, uint64_t mask, uint64_t bits, unsigned windowBits)
{
    const unsigned byteCount = (windowBits + 7) / 8;
    for (unsigned i = 0; i < byteCount; ++i) {
        const unsigned byteMask = static_cast<unsigned>(mask >> (8 * i)) & 0xFF;
        out[i] = static_cast<unsigned char>((out[i] & ~byteMask) | (static_cast<unsigned>(bits >> (8 * i)) & 0xFF));
    }
}

namespace {

// The magnitude of INT_MIN does not fit an int; take it unsigned.
unsigned magnitudeOf(int value)
{
    return value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
}

// The sign bit, then the magnitude above it: one field.
unsigned signedField(int value) { return (value < 0 ? 1u : 0u) | (magnitudeOf(value) << 1); }

} // namespace

bool BitStream::writeSigned(int value, int n)
{
    const bool negative = value < 0;
    if (n >= 1 && n <= 32)
        return writeUnsigned(signedField(value), n);
    const unsigned magnitude = magnitudeOf(value);
    if (!writeUnsigned(negative ? 1u : 0u, 1))
        return false;
    return n > 1 ? writeUnsigned(magnitude, n - 1) : true;
}

bool BitStream::writeSignedFloat(float v, int n)
{
    if (!(v >= -1.0f && v <= 1.0f)) {
        setError(OutOfRange);
        return false;
    }
    return writeUnsigned(signedFloatField(v, n), n);
}

bool BitStream::writeUnsignedFloat(float v, int n)
{
    if (!(v >= 0.0f && v <= 1.0f)) {
        setError(OutOfRange);
        return false;
    }
    return writeUnsigned(truncatedScale(static_cast<double>(v), v, false, n), n);
}

unsigned BitStream::truncatedScale(double unit, float v, bool fromSigned, int n)
{
    // The value is defined by the long double product, truncated. The
    // double product is within 2^-20 of it (the scale is below 2^32), so
    // where it lies farther than 2^-18 from a whole number both truncate
    // alike; near one the long double product decides.
    const double scaled = unit * static_cast<double>(normalisedScale(n));
    const double whole = std::floor(scaled);
    const double fraction = scaled - whole;
    constexpr double kMargin = 1.0 / (1 << 18);
    if (fraction > kMargin && fraction < 1.0 - kMargin)
        return static_cast<unsigned>(static_cast<uint64_t>(whole));
    const long double exact = fromSigned ? (static_cast<long double>(v) + 1) * 0.5L * normalisedScale(n)
                                         : static_cast<long double>(v) * normalisedScale(n);
    return static_cast<unsigned>(static_cast<uint64_t>(exact));
}

bool BitStream::writeUnitQuaternion(const Quat& q, int n)
{
    float c[3] = {q.x, q.y, q.z};
    const auto outside = [&c] {
        for (const float f : c)
            if (!(f >= -1.0f && f <= 1.0f))
                return true;
        return false;
    };
    if (outside()) {
        // Not a unit quaternion: bring it to unit length, which keeps the
        // sign of w and leaves every component within [-1, 1].
        const long double length =
            std::sqrt(static_cast<long double>(q.x) * q.x + static_cast<long double>(q.y) * q.y +
                      static_cast<long double>(q.z) * q.z + static_cast<long double>(q.w) * q.w);
        for (float& f : c)
            f = static_cast<float>(f / length);
        if (outside()) {
            setError(OutOfRange);
            return false;
        }
    }
    return writeBool(q.w < 0) && writeSignedFloat(c[0], n) && writeSignedFloat(c[1], n) &&
           writeSignedFloat(c[2], n);
}

bool BitStream::writeCompressedVector(const Vec3& v, const Vec3& base, float precision)
{
    return writeVector(m_compressionVectorBitTable, v, base, precision);
}

bool BitStream::writeHighCompressedVector(const Vec3& v, const Vec3& base, float precision)
{
    return writeVector(m_highCompressionVectorBitTable, v, base, precision);
}

namespace {

// What a vector writer reads of its table for every vector: each narrow
// form's bound 2^(bits-1) and the margin within which the long double length
// decides, worked out when the table's entries change, not per vector.
struct VectorForms {
    int32_t table[4] = {0, 0, 0, 0};
    bool built = false;
    bool ranged[4] = {}; // bits from 2 to 32: a form the length can choose
    double bound[4] = {};
    double margin[4] = {};
    // By the length's binary exponent e (from -1, every length below 1, to
    // 64, every one from 2^64 on; index e + 1): the form, as the bounds are
    // powers of two, in bits 0-1; in bit 2 whether 2^e is a bound (a length
    // just above it is close to it), in bit 3 whether 2^(e+1) is one.
    uint8_t byExponent[66] = {};
};

constexpr int kLowestExponent = -1;
constexpr int kHighestExponent = 64;
constexpr uint64_t kMantissa = (1ull << 52) - 1;
// A length whose mantissa lies this close to either end of its range is
// taken as close to the power of two there: 2^-28 of it, wider than the
// margin of 1e-9 of a bound on both sides.
constexpr uint64_t kNearPower = 1ull << 24;

// The shortest field of the table (3, 2 then 1) whose bound 2^(bits-1) a
// long double length stays under; 0, the absolute form, when none.
unsigned closestField(const int32_t table[4], long double length)
{
    for (unsigned candidate = 3; candidate >= 1; --candidate) {
        const int bits = table[candidate];
        if (bits >= 2 && bits <= 32 && length < static_cast<long double>(1ull << (bits - 1)))
            return candidate;
    }
    return 0;
}

[[gnu::noinline]] const VectorForms& buildForms(const int32_t table[4], VectorForms& forms);

// Inline: every vector asks; the table changes only from the console.
inline const VectorForms& formsOf(const int32_t table[4], VectorForms& forms)
{
    if (forms.built && std::memcmp(forms.table, table, sizeof forms.table) == 0)
        return forms;
    return buildForms(table, forms);
}

const VectorForms& buildForms(const int32_t table[4], VectorForms& forms)
{
    std::memcpy(forms.table, table, sizeof forms.table);
    for (unsigned candidate = 1; candidate <= 3; ++candidate) {
        const int bits = table[candidate];
        forms.ranged[candidate] = bits >= 2 && bits <= 32;
        forms.bound[candidate] = forms.ranged[candidate] ? static_cast<double>(1ull << (bits - 1)) : 0.0;
        forms.margin[candidate] = forms.bound[candidate] * 1e-9;
    }
    for (int e = kLowestExponent; e <= kHighestExponent; ++e) {
        uint8_t entry = 0;
        // The shortest form whose bound 2^(bits-1) every length of [2^e,
        // 2^(e+1)) is under: e + 1 <= bits - 1.
        for (unsigned candidate = 3; candidate >= 1 && entry == 0; --candidate)
            if (forms.ranged[candidate] && e + 1 <= table[candidate] - 1)
                entry = static_cast<uint8_t>(candidate);
        for (unsigned candidate = 1; candidate <= 3; ++candidate) {
            if (!forms.ranged[candidate])
                continue;
            if (table[candidate] - 1 == e)
                entry |= 4;
            if (table[candidate] - 1 == e + 1)
                entry |= 8;
        }
        forms.byExponent[e - kLowestExponent] = entry;
    }
    forms.built = true;
    return forms;
}

// A precision's scale, 1 / precision rounded from long double; the last
// one asked is kept (the writers use a few fixed precisions).
struct KeptScale {
    uint32_t precision = 0;
    float scale = std::numeric_limits<float>::infinity(); // 1 / +0

    float of(float p)
    {
        if (std::bit_cast<uint32_t>(p) != precision) [[unlikely]] {
            precision = std::bit_cast<uint32_t>(p);
            scale = static_cast<float>(1.0L / static_cast<long double>(p));
        }
        return scale;
    }
};
// One for the vector writers, one for the compressed vector's one field
// (the soldier's position, between the other vectors of other precisions).
thread_local KeptScale vectorScale;
thread_local KeptScale fieldScale;
// One set of forms for each of the two tables.
thread_local VectorForms compressedForms;
thread_local VectorForms otherForms;

// vectorForm's work, inline in it and in the compressed vector's one field,
// where the table and its forms are known.
[[gnu::always_inline]] inline unsigned formOf(const int32_t table[4], VectorForms& formsFor, bool relative,
                                              const Vec3& v, const Vec3& base, float precision, KeptScale& kept,
                                              int q[3])
{
    float d[3];
    for (int i = 0; i < 3; ++i)
        d[i] = static_cast<float>(v[i] - base[i]);
    const float scale = kept.of(precision);

    unsigned k = 0;
    if (relative) {
        const VectorForms& forms = formsOf(table, formsFor);
        // The form is chosen on the long double length; the double length
        // is within a few parts in 2^52 of it and chooses alike unless it
        // lies that close to a field's bound, where the long double decides.
        // The bounds are powers of two: the double's exponent gives the form
        // and says whether a bound is near.
        const double squares = static_cast<double>(d[0]) * d[0] + static_cast<double>(d[1]) * d[1] +
                               static_cast<double>(d[2]) * d[2];
        const double near = std::sqrt(squares) * std::fabs(static_cast<double>(scale));
        const uint64_t raw = std::bit_cast<uint64_t>(near);
        const int biased = static_cast<int>((raw >> 52) & 0x7FF);
        const int exponent = std::clamp(biased - 1023, kLowestExponent, kHighestExponent);
        const uint8_t entry = forms.byExponent[exponent - kLowestExponent];
        const uint64_t mantissa = raw & kMantissa;
        const bool close = ((entry & 4) && mantissa < kNearPower) ||
                           ((entry & 8) && mantissa > kMantissa - kNearPower);
        if (close || biased == 0x7FF) [[unlikely]] {
            const long double length =
                std::sqrt(static_cast<long double>(d[0]) * d[0] + static_cast<long double>(d[1]) * d[1] +
                          static_cast<long double>(d[2]) * d[2]) *
                std::fabs(static_cast<long double>(scale));
            if (!std::isnan(length))
                k = closestField(table, length);
        } else {
            k = entry & 3u;
        }
    }
    // |d × scale| ≤ length < 2^31 for a relative form: the conversion
    // truncates toward zero. The product of two floats is exact in a double.
    if (k != 0)
        for (int i = 0; i < 3; ++i)
            q[i] = static_cast<int>(static_cast<double>(d[i]) * static_cast<double>(scale));
    return k;
}

} // namespace

unsigned BitStream::vectorForm(const int32_t table[4], const Vec3& v, const Vec3& base, float precision, int q[3])
{
    return formOf(table, table == m_compressionVectorBitTable ? compressedForms : otherForms,
                  m_relativeCompressionEnabled, v, base, precision, vectorScale, q);
}

bool BitStream::vectorWord(const int32_t table[4], unsigned k, const int q[3], uint64_t& value, unsigned& bits)
{
    if (k == 0 || table[k] < 1 || table[k] > 20)
        return false;
    const unsigned width = static_cast<unsigned>(table[k]);
    const uint64_t field = (1ull << width) - 1;
    value = k;
    bits = 2;
    for (int i = 0; i < 3; ++i) {
        value |= (uint64_t(signedField(q[i])) & field) << bits;
        bits += width;
    }
    return true;
}

bool BitStream::compressedVectorField(const Vec3& v, const Vec3& base, float precision, uint64_t& value,
                                      unsigned& bits)
{
    int q[3] = {0, 0, 0};
    const unsigned k = formOf(m_compressionVectorBitTable, compressedForms, m_relativeCompressionEnabled, v, base,
                              precision, fieldScale, q);
    return vectorWord(m_compressionVectorBitTable, k, q, value, bits);
}

bool BitStream::writeVector(const int32_t table[4], const Vec3& v, const Vec3& base, float precision)
{
    int q[3] = {0, 0, 0};
    const unsigned k = vectorForm(table, v, base, precision, q);
    // The form and the three fields as one field where they fit a word and
    // the stream has room for all of them; otherwise field by field, which
    // leaves a stream without room as it always did.
    uint64_t value = 0;
    unsigned n = 0;
    if (vectorWord(table, k, q, value, n) && writeWord(value, n))
        return true;
    if (!writeUnsigned(k, 2))
        return false;
    if (k == 0) {
        for (int i = 0; i < 3; ++i) {
            const float f = v[i];
            unsigned char raw[4];
            std::memcpy(raw, &f, 4);
            if (!writeBits(raw, 32))
                return false;
        }
        return true;
    }
    for (int i = 0; i < 3; ++i)
        if (!writeSigned(q[i], table[k]))
            return false;
    return true;
}

float BitStream::floatFromBytes(const unsigned char raw[4])
{
    float f;
    std::memcpy(&f, raw, 4);
    return f;
}

} // namespace vorn::mox2::io
