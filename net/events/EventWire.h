#pragma once
// Field encoders shared by every event: fixed-width values, flags, sign and
// magnitude, raw floats, counted texts and fixed blocks; and the writer,
// reader and sizer that walk an event's one list of them. Every reader treats
// the bytes as hostile: a counted length that does not fit its field fails.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "core/math/Vec.h"
#include "net/bitstream/BitStream.h"
#include "net/events/GameEvent.h"

namespace vorn::qz::wire {

using mox2::io::BitStream;

inline void put(BitStream* s, uint32_t value, int bits)
{
    s->writeUnsigned(value, bits);
}

inline uint32_t get(BitStream* s, int bits)
{
    return s->readUnsigned(bits);
}

inline void putType(BitStream* s, GameEventType type)
{
    put(s, static_cast<uint32_t>(type), kGameEventTypeBits);
}

inline void putFlag(BitStream* s, bool flag)
{
    put(s, flag ? 1u : 0u, 1);
}

inline bool getFlag(BitStream* s)
{
    return get(s, 1) == 1;
}

// Sign bit, then the magnitude cut to bits - 1. The magnitude is taken in
// 64 bits: the lowest 32-bit value has no 32-bit negation.
inline void putSigned(BitStream* s, int32_t value, int bits)
{
    const int64_t wide = value;
    const uint64_t magnitude = static_cast<uint64_t>(wide < 0 ? -wide : wide);
    putFlag(s, value < 0);
    put(s, static_cast<uint32_t>(magnitude & ((uint64_t(1) << (bits - 1)) - 1)), bits - 1);
}

inline int32_t getSigned(BitStream* s, int bits)
{
    const bool negative = getFlag(s);
    const int64_t magnitude = get(s, bits - 1);
    return static_cast<int32_t>(negative ? -magnitude : magnitude);
}

inline void putFloat(BitStream* s, float value)
{
    uint32_t raw;
    std::memcpy(&raw, &value, sizeof raw);
    put(s, raw, 32);
}

inline float getFloat(BitStream* s)
{
    const uint32_t raw = get(s, 32);
    float value;
    std::memcpy(&value, &raw, sizeof value);
    return value;
}

// A value checked against its bound before it goes out: out of range sets
// error 4 and nothing is written.
inline void putRanged(BitStream* s, uint32_t value, uint32_t bound, int bits)
{
    if (value >= bound) {
        s->setRangeError();
        return;
    }
    put(s, value, bits);
}

// Bytes in order, each least significant bit first: the stream's raw form.
inline void putBytes(BitStream* s, const char* bytes, std::size_t count)
{
    if (count)
        s->writeBits(bytes, static_cast<unsigned>(count * 8));
}

// On a short read the bytes keep what they held; the error tells.
inline void getBytes(BitStream* s, char* bytes, std::size_t count)
{
    if (count)
        s->readBits(bytes, static_cast<unsigned>(count * 8));
}

// A counted text: 8-bit length, then the characters.
inline void putCounted(BitStream* s, const char* text, uint32_t length)
{
    put(s, length, 8);
    putBytes(s, text, length & 0xFF);
}

// Reads a counted text into a field of `size` bytes. When the length
// excludes the terminator, at most size - 1 characters fit and a zero goes
// after them; when it counts the terminator, the length may fill the field
// and the field's last byte is forced to zero. A longer length fails.
inline bool getCounted(BitStream* s, char* field, std::size_t size, bool countsTerminator, uint8_t* lengthOut = nullptr)
{
    const uint32_t length = get(s, 8);
    if (s->hasError())
        return false;
    if (length > (countsTerminator ? size : size - 1))
        return false;
    getBytes(s, field, length);
    if (length < size)
        field[length] = '\0';
    field[size - 1] = '\0';
    if (lengthOut)
        *lengthOut = static_cast<uint8_t>(length);
    return true;
}

// A fixed block: sent whole; the last byte is forced to zero on receipt so
// the text always ends inside the block.
inline void putBlock(BitStream* s, const char* block, std::size_t size)
{
    putBytes(s, block, size);
}

inline void getBlock(BitStream* s, char* block, std::size_t size)
{
    getBytes(s, block, size);
    block[size - 1] = '\0';
}

// Copies at most max characters of text and a zero into a field.
inline uint32_t copyText(char* field, const char* text, std::size_t textLength, std::size_t max)
{
    const std::size_t n = textLength < max ? textLength : max;
    std::memcpy(field, text, n);
    field[n] = '\0';
    return static_cast<uint32_t>(n);
}

// The end of every serialize and deSerialize: a set error is cleared and
// reported as false.
inline bool finish(BitStream* s)
{
    if (!s->hasError())
        return true;
    s->clearError();
    return false;
}

// The field visitors. Every event lists its fields once, in wire order, as
//     template <class V> bool fields(V& v) { return v(m_playerId, 8) && v.flag(m_on); }
// and the writer, the reader and the sizer below walk that one list. A visit
// returns false where the event cannot go on: a value out of its range, a
// count its field cannot hold, a received text longer than its field. A
// layout that depends on an earlier field tests that field after its visit,
// when it holds the value sent or the value just read.

// The bytes a counted text sends: its length, cut to its field.
template <class L>
uint32_t fitted(L length, std::size_t size)
{
    if constexpr (std::is_signed_v<L>)
        if (length < 0)
            return 0;
    return static_cast<std::size_t>(length) < size ? static_cast<uint32_t>(length) : static_cast<uint32_t>(size);
}

// The characters a short text of `bits` count bits can carry in its field
// (which keeps a byte for the zero).
inline uint32_t shortTextRoom(std::size_t size, int bits)
{
    const uint32_t most = (1u << bits) - 1;
    return size - 1 < most ? static_cast<uint32_t>(size - 1) : most;
}

class Writer {
public:
    explicit Writer(BitStream* s) : m_s(s) {}

    // A fixed-width value, cut to its bits.
    template <class T>
    bool operator()(const T& value, int bits)
    {
        put(m_s, static_cast<uint32_t>(value), bits);
        return true;
    }
    bool flag(bool value)
    {
        putFlag(m_s, value);
        return true;
    }
    template <class T>
    bool sign(const T& value, int bits)
    {
        putSigned(m_s, value, bits);
        return true;
    }
    bool real(float value)
    {
        putFloat(m_s, value);
        return true;
    }
    bool real(const mox2::Vec3& value) { return real(value.x) && real(value.y) && real(value.z); }
    // Out of range sets error 4 and writes nothing.
    template <class T>
    bool ranged(const T& value, uint32_t bound, int bits)
    {
        putRanged(m_s, value, bound, bits);
        return value < bound;
    }
    // Above its most the event is refused without an error.
    template <class T>
    bool capped(const T& value, uint32_t most, int bits)
    {
        if (value > most)
            return false;
        put(m_s, value, bits);
        return true;
    }
    // A counted text whose length leaves out the zero, and one whose length
    // counts it: the same bytes go out.
    template <std::size_t N, class L>
    bool text(const char (&field)[N], const L& length)
    {
        putCounted(m_s, field, fitted(length, N));
        return true;
    }
    template <std::size_t N, class L>
    bool textWithZero(const char (&field)[N], const L& length)
    {
        return text(field, length);
    }
    // A text after a count of `bits` bits, no longer than the count and its
    // field allow.
    template <std::size_t N, class L>
    bool shortText(const char (&field)[N], const L& length, int bits)
    {
        const uint32_t room = shortTextRoom(N, bits);
        const uint32_t n = length < room ? static_cast<uint32_t>(length) : room;
        put(m_s, n, bits);
        putBytes(m_s, field, n);
        return true;
    }
    template <std::size_t N>
    bool block(const char (&field)[N])
    {
        putBlock(m_s, field, N);
        return true;
    }
    template <std::size_t N>
    bool bytes(const unsigned char (&field)[N])
    {
        putBytes(m_s, reinterpret_cast<const char*>(field), N);
        return true;
    }
    // What the reader sets where a field does not travel, and what only the
    // reader checks: nothing to send.
    template <class T, class U>
    bool reset(const T&, const U&)
    {
        return true;
    }
    bool check(bool) { return true; }

private:
    BitStream* m_s;
};

class Reader {
public:
    explicit Reader(BitStream* s) : m_s(s) {}

    template <class T>
    bool operator()(T& value, int bits)
    {
        value = static_cast<T>(get(m_s, bits));
        return true;
    }
    bool flag(bool& value)
    {
        value = getFlag(m_s);
        return true;
    }
    template <class T>
    bool sign(T& value, int bits)
    {
        value = static_cast<T>(getSigned(m_s, bits));
        return true;
    }
    bool real(float& value)
    {
        value = getFloat(m_s);
        return true;
    }
    bool real(mox2::Vec3& value) { return real(value.x) && real(value.y) && real(value.z); }
    // The sender checks the range; the bits cannot hold much more.
    template <class T>
    bool ranged(T& value, uint32_t, int bits)
    {
        return (*this)(value, bits);
    }
    template <class T>
    bool capped(T& value, uint32_t, int bits)
    {
        return (*this)(value, bits);
    }
    template <std::size_t N, class L>
    bool text(char (&field)[N], L& length)
    {
        return counted(field, N, false, length);
    }
    template <std::size_t N, class L>
    bool textWithZero(char (&field)[N], L& length)
    {
        return counted(field, N, true, length);
    }
    template <std::size_t N, class L>
    bool shortText(char (&field)[N], L& length, int bits)
    {
        const uint32_t n = get(m_s, bits);
        if (n > shortTextRoom(N, bits))
            return false;
        length = static_cast<L>(n);
        getBytes(m_s, field, n);
        field[n] = '\0';
        return true;
    }
    template <std::size_t N>
    bool block(char (&field)[N])
    {
        getBlock(m_s, field, N);
        return true;
    }
    template <std::size_t N>
    bool bytes(unsigned char (&field)[N])
    {
        getBytes(m_s, reinterpret_cast<char*>(field), N);
        return true;
    }
    template <class T, class U>
    bool reset(T& field, const U& value)
    {
        field = value;
        return true;
    }
    bool check(bool valid) { return valid; }

private:
    template <class L>
    bool counted(char* field, std::size_t size, bool countsTerminator, L& length)
    {
        uint8_t n = 0;
        if (!getCounted(m_s, field, size, countsTerminator, &n))
            return false;
        length = static_cast<L>(n);
        return true;
    }

    BitStream* m_s;
};

// Counts the bits the writer would send.
class Sizer {
public:
    unsigned bits = 0;

    template <class T>
    bool operator()(const T&, int n)
    {
        return add(n);
    }
    bool flag(bool) { return add(1); }
    template <class T>
    bool sign(const T&, int n)
    {
        return add(n);
    }
    bool real(float) { return add(32); }
    bool real(const mox2::Vec3&) { return add(96); }
    template <class T>
    bool ranged(const T& value, uint32_t bound, int n)
    {
        return value < bound && add(n);
    }
    template <class T>
    bool capped(const T& value, uint32_t most, int n)
    {
        return value <= most && add(n);
    }
    template <std::size_t N, class L>
    bool text(const char (&)[N], const L& length)
    {
        return add(8 + 8 * fitted(length, N));
    }
    template <std::size_t N, class L>
    bool textWithZero(const char (&field)[N], const L& length)
    {
        return text(field, length);
    }
    template <std::size_t N, class L>
    bool shortText(const char (&)[N], const L& length, int n)
    {
        const uint32_t room = shortTextRoom(N, n);
        return add(n + 8 * (length < room ? static_cast<unsigned>(length) : room));
    }
    template <std::size_t N>
    bool block(const char (&)[N])
    {
        return add(8 * N);
    }
    template <std::size_t N>
    bool bytes(const unsigned char (&)[N])
    {
        return add(8 * N);
    }
    template <class T, class U>
    bool reset(const T&, const U&)
    {
        return true;
    }
    bool check(bool) { return true; }

private:
    bool add(unsigned n)
    {
        bits += n;
        return true;
    }
};

// The type number, then the fields; false when a field refuses the event.
// Either way a set error is cleared.
template <class Event>
bool writeEvent(BitStream* s, Event& event)
{
    putType(s, event.getType());
    Writer writer(s);
    const bool whole = event.fields(writer);
    return finish(s) && whole;
}

// The fields after the type number; false on a short read or a bad field.
template <class Event>
bool readEvent(BitStream* s, Event& event)
{
    Reader reader(s);
    const bool whole = event.fields(reader);
    return finish(s) && whole;
}

// Bits of the event on the wire, type number included; 0 when the writer
// would refuse it.
template <class Event>
unsigned bitsOf(Event& event)
{
    Sizer sizer;
    return event.fields(sizer) ? kGameEventTypeBits + sizer.bits : 0;
}

} // namespace vorn::qz::wire

// serialize and deSerialize of an event from its field list.
#define GAMEHOST_EVENT_FIELDS(Class)                                                                                   \
    bool Class::serialize(mox2::io::BitStream* stream)                                                                 \
    {                                                                                                                  \
        return wire::writeEvent(stream, *this);                                                                        \
    }                                                                                                                  \
    bool Class::deSerialize(mox2::io::BitStream* stream)                                                               \
    {                                                                                                                  \
        return wire::readEvent(stream, *this);                                                                         \
    }
