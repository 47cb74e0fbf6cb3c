#pragma once
// The bit-granular buffer every game message is packed into and parsed from.
// Values of 1 to 32 bits go in least significant bit first, without
// alignment; the value encoders (sign and magnitude, normalised floats, unit
// quaternions, vectors relative to a base) live here so that writer and
// reader agree bit for bit. Besides the two cursors the stream keeps a byte
// limit, a sticky error with a code, one checkpoint to roll a half-written
// section back to, one saved write position for headers filled in later, and
// a reference point for relative positions within one packet.
//
// The writers are out of line; the readers are small and inline.

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "core/math/Quat.h"
#include "core/math/Vec.h"

namespace vorn::mox2::io {

enum BitStreamMode : int32_t {
    BSModeWrite = 0,
    BSModeRead = 1,
};

// A captured cursor: which cursor follows from the mode.
struct BSPosition {
    uint32_t bitPosition = 0;
    int32_t mode = BSModeWrite;
};

class BitStream {
public:
    enum ErrorCode : int32_t {
        NoError = 0,
        WriteOverrun = 1,
        ReadOverrun = 2,
        OutOfRange = 4,
    };

    explicit BitStream(unsigned bytes);
    // Borrows the caller's buffer (zeroed here, never freed here).
    BitStream(unsigned char* buffer, unsigned bytes);
    ~BitStream();
    BitStream(const BitStream&) = delete;
    BitStream& operator=(const BitStream&) = delete;

    void init(unsigned char* buffer, unsigned bytes);
    // The same clearing as init over the current buffer; limits included.
    void reset();
    // The same, zeroing only the bytes the stream's size covers: every
    // writer keeps the bits past the size zero (a roll-back and a section
    // abandoned zero what they take back), so the buffer ends all zero as
    // after reset, without a pass over the lines a short packet never used.
    void resetUsed();

    void setByteLimit(unsigned bytes);
    unsigned getByteLimit() const { return m_limitBytes; }
    bool setData(const void* bytes, unsigned count);
    void setSizeBytes(unsigned bytes);
    unsigned getBytesUsed() const { return m_size / 8 + (m_size % 8 ? 1 : 0); }
    unsigned getSizeBits() const { return m_size; }
    unsigned getCapacity() const { return m_capacity; }
    const unsigned char* getData() const { return m_data; }
    unsigned char* getData() { return m_data; }
    unsigned getReadPosition() const { return m_readPosition; }
    unsigned getWritePosition() const { return m_writePosition; }

    void setMode(BitStreamMode mode) { m_mode = mode; }
    int32_t getMode() const { return m_mode; }
    bool hasError() const { return m_error; }
    int32_t getErrorCode() const { return m_errorCode; }
    void clearError()
    {
        m_error = false;
        m_errorCode = NoError;
    }
    // For encoders outside the stream that check a value's range themselves.
    void setRangeError() { setError(OutOfRange); }

    // Cursors.
    // Inline, as the checkpoint: every record sets one.
    void getPosition(BSPosition& out) const
    {
        out.mode = m_mode;
        out.bitPosition = m_mode == BSModeRead ? m_readPosition : m_writePosition;
    }
    bool setPosition(const BSPosition& p);
    bool setWritePosition(const BSPosition& p);
    void restoreWritePosition();
    void setCheckpoint()
    {
        if (m_checkpointActive)
            return;
        m_checkpointActive = true;
        getPosition(m_checkpoint);
        m_checkpointSize = m_size;
    }
    void rollbackToCheckpoint();
    void dropCheckpoint() { m_checkpointActive = false; }
    bool skipBits(unsigned n);

    // Raw bits; multi-byte sources and destinations in little-endian order.
    bool writeBits(const void* src, unsigned n);
    bool readBits(void* dst, unsigned n);
    // Writes `count` bits of `source` from its bit `from` on, as a writer
    // wrote them there (copies a record written once to other packets).
    bool writeBitsFrom(const unsigned char* source, unsigned from, unsigned count);
    // The same for `count` bits from bit 0 of `words` (little-endian words,
    // bits past `count` ignored): a word a step, for copies kept aligned.
    bool writeWords(const uint64_t* words, unsigned count);
    // The same after `headBits` bits (0 to 128) of the two words of `head`,
    // as the two written one after the other: a record's own fields before
    // bits kept from an earlier one, in one pass over the buffer's words.
    // Where the stream has no room for all of them (hasRoomFor), false,
    // nothing written and no error marked: the fields can then go one by one.
    bool writeWordsAfter(const uint64_t head[2], unsigned headBits, const uint64_t* words, unsigned count);

    // Inline: every field of every record comes through here.
    bool writeUnsigned(unsigned value, int n)
    {
        if (n < 1 || n > 32 || m_error)
            return false;
        const uint64_t end = uint64_t(m_writePosition) + unsigned(n);
        if (end > uint64_t(m_capacity) * 8 || (m_limitBits != 0 && end > m_limitBits)) {
            setError(WriteOverrun);
            return false;
        }
        if constexpr (std::endian::native == std::endian::little) {
            // The eight-byte words of the buffer from its start, each the
            // little-endian value of its bits: a field goes into the one or
            // two words it lies in, and the bits around it keep what they
            // held. Fields written one after the other read back the word
            // the last one stored at the same place, which the core hands
            // on at once (a window at every byte would not line up with it).
            const uint32_t word = m_writePosition / 64;
            const unsigned at = m_writePosition % 64;
            if ((uint64_t(word) + 2) * 8 <= m_capacity) {
                unsigned char* out = m_data + uint64_t(word) * 8;
                const uint64_t field = (1ull << n) - 1;
                uint64_t low;
                std::memcpy(&low, out, 8);
                low = (low & ~(field << at)) | ((uint64_t(value) & field) << at);
                std::memcpy(out, &low, 8);
                if (at + unsigned(n) > 64) {
                    const unsigned over = at + unsigned(n) - 64;
                    uint64_t high;
                    std::memcpy(&high, out + 8, 8);
                    high = (high & ~((1ull << over) - 1)) | ((uint64_t(value) & field) >> (64 - at));
                    std::memcpy(out + 8, &high, 8);
                }
                m_writePosition = static_cast<uint32_t>(end);
                if (m_writePosition > m_size)
                    m_size = m_writePosition;
                return true;
            }
        }
        const unsigned shift = m_writePosition % 8;
        const uint64_t mask = ((1ull << n) - 1) << shift;
        const uint64_t bits = (uint64_t(value) << shift) & mask;
        unsigned char* out = m_data + m_writePosition / 8;
        writeWindow(out, mask, bits, shift + unsigned(n));
        m_writePosition = static_cast<uint32_t>(end);
        if (m_writePosition > m_size)
            m_size = m_writePosition;
        return true;
    }
    // Writes n bits over those written at `position`, cursors and size
    // left as they are: a length filled in after what it measures.
    bool overwriteUnsigned(unsigned position, unsigned value, int n)
    {
        if (n < 1 || n > 32 || m_error || uint64_t(position) + unsigned(n) > m_size)
            return false;
        const uint32_t cursor = m_writePosition;
        m_writePosition = position;
        const bool written = writeUnsigned(value, n);
        m_writePosition = cursor;
        return written;
    }
    bool writeBool(bool b) { return writeUnsigned(b ? 1u : 0u, 1); }
    // Whether n more bits may be written (no error standing, within the
    // buffer and the limit); marks nothing, so that a writer can put several
    // fields in at once where all of them fit and write them one by one,
    // as ever, where they do not.
    bool hasRoomFor(unsigned n) const
    {
        const uint64_t end = uint64_t(m_writePosition) + n;
        return !m_error && end <= uint64_t(m_capacity) * 8 && (m_limitBits == 0 || end <= m_limitBits);
    }
    // Bits from the write cursor to the byte limit, or to the capacity
    // without one (below zero past it): what a record's least size is held
    // to before it is started.
    int64_t roomToWrite() const
    {
        const int64_t end = (m_limitBytes ? int64_t(m_limitBytes) : int64_t(m_capacity)) * 8;
        return end - int64_t(m_writePosition);
    }
    // The field writeSignedFloat writes for v in [-1, 1] (n from 1 to 32).
    static unsigned signedFloatField(float v, int n)
    {
        return truncatedScale((static_cast<double>(v) + 1.0) * 0.5, v, true, n);
    }
    // The form and fields writeCompressedVector writes, as one field of
    // `bits` bits; false where it writes them otherwise (the absolute form,
    // or fields too wide for one word).
    static bool compressedVectorField(const Vec3& v, const Vec3& base, float precision, uint64_t& value,
                                      unsigned& bits);
    bool writeSigned(int value, int n);
    bool writeSignedFloat(float v, int n);
    bool writeUnsignedFloat(float v, int n);
    bool writeUnitQuaternion(const Quat& q, int n);
    bool writeCompressedVector(const Vec3& v, const Vec3& base, float precision);
    bool writeHighCompressedVector(const Vec3& v, const Vec3& base, float precision);

    unsigned readUnsigned(int n)
    {
        if (n < 1 || n > 32)
            return 0;
        if (uint64_t(m_readPosition) + unsigned(n) > m_size) {
            setError(ReadOverrun);
            return 0;
        }
        // Only the bytes that hold requested bits are read (one to five).
        const unsigned shift = m_readPosition % 8;
        const unsigned char* in = m_data + m_readPosition / 8;
        const unsigned byteCount = (shift + unsigned(n) + 7) / 8;
        uint64_t window = 0;
        for (unsigned i = 0; i < byteCount; ++i)
            window |= uint64_t(in[i]) << (8 * i);
        m_readPosition += unsigned(n);
        return static_cast<unsigned>((window >> shift) & ((1ull << n) - 1));
    }
    bool readBool() { return readUnsigned(1) == 1; }
    int readSigned(int n)
    {
        const bool negative = readUnsigned(1) == 1;
        const unsigned magnitude = n > 1 ? readUnsigned(n - 1) : 0;
        // n - 1 ≤ 31 bits, so the magnitude fits an int.
        const int value = static_cast<int>(magnitude & 0x7FFFFFFFu);
        return negative ? -value : value;
    }
    float readSignedFloat(int n)
    {
        const long double raw = readUnsigned(n);
        return static_cast<float>(raw / normalisedScale(n) * 2 - 1);
    }
    float readUnsignedFloat(int n)
    {
        const long double raw = readUnsigned(n);
        return static_cast<float>(raw / normalisedScale(n));
    }
    void readUnitQuaternion(Quat& q, int n)
    {
        const bool negative = readBool();
        q.x = readSignedFloat(n);
        q.y = readSignedFloat(n);
        q.z = readSignedFloat(n);
        const float s = q.x * q.x + q.y * q.y + q.z * q.z;
        q.w = std::sqrt(1.0f - (s < 1.0f ? s : 1.0f));
        if (negative)
            q.w = -q.w;
    }
    void readCompressedVector(Vec3& out, const Vec3& base, float precision)
    {
        readVector(m_compressionVectorBitTable, out, base, precision);
    }
    void readHighCompressedVector(Vec3& out, const Vec3& base, float precision)
    {
        readVector(m_highCompressionVectorBitTable, out, base, precision);
    }

    // Reference point for relative positions, set by the ghost section.
    void setReferencePoint(const Vec3& p)
    {
        m_referencePoint = p;
        m_referenceValid = true;
    }
    void clearReferencePoint() { m_referenceValid = false; }
    bool hasReferencePoint() const { return m_referenceValid; }
    const Vec3& getReferencePoint() const { return m_referencePoint; }

    // Process-wide: when false the vector writers always send the absolute form.
    static bool m_relativeCompressionEnabled;
    static int32_t m_compressionVectorBitTable[4];
    static int32_t m_highCompressionVectorBitTable[4];

    // 2^n - 1, the top of an n-bit normalised float (n from 1 to 32; never 0).
    static long double normalisedScale(int n)
    {
        return n >= 32 ? 4294967295.0L : n < 1 ? 1.0L : static_cast<long double>((1ull << n) - 1);
    }

private:
    bool roomFor(unsigned count);
    void setError(int32_t code)
    {
        m_error = true;
        m_errorCode = code;
    }
    bool writeVector(const int32_t table[4], const Vec3& v, const Vec3& base, float precision);
    // The form of v against base (0, the absolute form, to 3) and, for a
    // relative form, the three fields in q.
    static unsigned vectorForm(const int32_t table[4], const Vec3& v, const Vec3& base, float precision, int q[3]);
    // The form and the fields as one field of `bits` bits, where they fit a
    // word (relative forms of up to 20 bits a field).
    static bool vectorWord(const int32_t table[4], unsigned k, const int q[3], uint64_t& value, unsigned& bits);
    // n bits (1 to 64) of value as writeUnsigned writes them; false, and
    // nothing written, on an error, without room, or at the buffer's last word.
    bool writeWord(uint64_t value, unsigned n);
    // unit × (2^n - 1) truncated, as the long double product of v gives it.
    static unsigned truncatedScale(double unit, float v, bool fromSigned, int n);
    // The bytes of a field's window one at a time (the end of the buffer).
    static void writeWindow(unsigned char* out, uint64_t mask, uint64_t bits, unsigned windowBits);
    void readVector(const int32_t table[4], Vec3& out, const Vec3& base, float precision)
    {
        const unsigned k = readUnsigned(2);
        if (k == 0) {
            float c[3] = {};
            for (float& f : c) {
                unsigned char raw[4] = {};
                readBits(raw, 32);
                f = floatFromBytes(raw);
            }
            out.set(c[0], c[1], c[2]);
            return;
        }
        const int bits = table[k];
        for (int i = 0; i < 3; ++i)
            out[i] = base[i] + static_cast<float>(readSigned(bits)) * precision;
    }
    static float floatFromBytes(const unsigned char raw[4]);
    // Cursors, size, limits, mode, checkpoint and reference point as new.
    void clearState();

    unsigned char* m_data = nullptr;
    uint32_t m_capacity = 0;
    uint32_t m_limitBytes = 0;
    uint32_t m_limitBits = 0;
    bool m_ownsBuffer = false;
    uint32_t m_readPosition = 0;
    uint32_t m_writePosition = 0;
    uint32_t m_size = 0;
    bool m_error = false;
    int32_t m_errorCode = NoError;
    BSPosition m_savedWritePosition;
    int32_t m_mode = BSModeWrite;
    bool m_checkpointActive = false;
    BSPosition m_checkpoint;
    uint32_t m_checkpointSize = 0;
    bool m_savedWriteActive = false;
    Vec3 m_referencePoint;
    bool m_referenceValid = false;
};

} // namespace vorn::mox2::io
