#pragma once
// Field encoders shared by every event: fixed-width values, flags, sign and
// magnitude, raw floats, counted texts and fixed blocks. Every reader treats
// the bytes as hostile: a counted length that does not fit its field fails.

#include <cstddef>
#include <cstdint>
#include <cstring>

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

// The many events of one or two plain fields.
template <class A>
bool writeOne(BitStream* s, GameEventType type, A a, int bitsA)
{
    putType(s, type);
    put(s, static_cast<uint32_t>(a), bitsA);
    return finish(s);
}

template <class A, class B>
bool writeTwo(BitStream* s, GameEventType type, A a, int bitsA, B b, int bitsB)
{
    putType(s, type);
    put(s, static_cast<uint32_t>(a), bitsA);
    put(s, static_cast<uint32_t>(b), bitsB);
    return finish(s);
}

template <class A>
bool readOne(BitStream* s, A& a, int bitsA)
{
    a = static_cast<A>(get(s, bitsA));
    return finish(s);
}

template <class A, class B>
bool readTwo(BitStream* s, A& a, int bitsA, B& b, int bitsB)
{
    a = static_cast<A>(get(s, bitsA));
    b = static_cast<B>(get(s, bitsB));
    return finish(s);
}

// A read that stopped early on a bad field: same cleanup.
inline bool fail(BitStream* s)
{
    s->clearError();
    return false;
}

} // namespace vorn::qz::wire
