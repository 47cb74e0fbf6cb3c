#pragma once
// Typed values on any stream, in the one fixed encoding: little-endian
// scalars in their natural width, bool as one byte, strings as a 32-bit
// length and the bytes. The plain read/write report nothing; the safe
// flavour answers whether the whole value moved. Every count, and every
// length of a plain string read, is checked against the bytes the stream
// still holds before anything is allocated. A safe string read whose length
// reads gets that many characters, zero where none arrived; one whose length
// is refused stays as it was.
// Boxes and vectors (plain flavour only, for the mesh, terrain and culler
// files) are their corners or components as 32-bit floats.

#include <bit>
#include <cstdint>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "io/streams/Streams.h"
#include "core/math/BoundingBox.h"
#include "core/strings/StringUtils.h"

namespace vorn::mox2::io {

// Longest string the safe readers accept.
inline constexpr unsigned int kMaxSafeStringLength = 999999;
inline constexpr unsigned int kMaxSafeWideStringLength = 499999;

namespace detail {

template <typename T>
inline constexpr bool isEncodedScalar =
    std::is_same_v<T, bool> || std::is_same_v<T, char> || std::is_same_v<T, unsigned char> ||
    std::is_same_v<T, short> || std::is_same_v<T, unsigned short> || std::is_same_v<T, int> ||
    std::is_same_v<T, unsigned int> || std::is_same_v<T, long long> ||
    std::is_same_v<T, unsigned long long> || std::is_same_v<T, float> || std::is_same_v<T, double>;

template <typename T>
void encodeScalar(T value, unsigned char* out)
{
    if constexpr (std::is_same_v<T, bool>) {
        out[0] = value ? 1 : 0;
    } else {
        using U = std::conditional_t<sizeof(T) == 1, uint8_t,
                  std::conditional_t<sizeof(T) == 2, uint16_t,
                  std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>>>;
        const U bits = std::bit_cast<U>(value);
        for (size_t i = 0; i < sizeof(T); ++i)
            out[i] = static_cast<unsigned char>(bits >> (8 * i));
    }
}

template <typename T>
T decodeScalar(const unsigned char* in)
{
    if constexpr (std::is_same_v<T, bool>) {
        return in[0] != 0;
    } else {
        using U = std::conditional_t<sizeof(T) == 1, uint8_t,
                  std::conditional_t<sizeof(T) == 2, uint16_t,
                  std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>>>;
        U bits = 0;
        for (size_t i = 0; i < sizeof(T); ++i)
            bits |= static_cast<U>(static_cast<U>(in[i]) << (8 * i));
        return std::bit_cast<T>(bits);
    }
}

template <typename T>
bool writeScalar(IStream* stream, T value)
{
    unsigned char bytes[sizeof(T)];
    encodeScalar(value, bytes);
    return stream->write(bytes, sizeof(T)) == sizeof(T);
}

template <typename T>
bool readScalar(IStream* stream, T& value)
{
    unsigned char bytes[sizeof(T)];
    if (stream->read(bytes, sizeof(T)) != sizeof(T))
        return false;
    value = decodeScalar<T>(bytes);
    return true;
}

// Fewest bytes one encoded value of T can take: bounds element counts.
template <typename T>
struct MinEncodedSize {
    static constexpr unsigned int value = isEncodedScalar<T> ? sizeof(T) : 1;
};
template <>
struct MinEncodedSize<std::string> {
    static constexpr unsigned int value = 4;
};
template <>
struct MinEncodedSize<std::wstring> {
    static constexpr unsigned int value = 4;
};
template <typename E>
struct MinEncodedSize<std::vector<E>> {
    static constexpr unsigned int value = 4;
};
template <typename K, typename V, typename C>
struct MinEncodedSize<std::map<K, V, C>> {
    static constexpr unsigned int value = 4;
};

// True when `count` values of at least `each` bytes can still be in the stream.
inline bool countFits(IStream* stream, uint64_t count, uint64_t each)
{
    return count * each <= stream->getAvailableBytes();
}

} // namespace detail

// --- plain writers ---------------------------------------------------------
#define GAMEHOST_IO_SCALAR_WRITE(T) \
    inline void write(IStream* stream, T value) { detail::writeScalar<T>(stream, value); } \
    inline bool safeWrite(IStream* stream, T value) { return detail::writeScalar<T>(stream, value); }
GAMEHOST_IO_SCALAR_WRITE(bool)
GAMEHOST_IO_SCALAR_WRITE(char)
GAMEHOST_IO_SCALAR_WRITE(short)
GAMEHOST_IO_SCALAR_WRITE(int)
GAMEHOST_IO_SCALAR_WRITE(float)
GAMEHOST_IO_SCALAR_WRITE(double)
GAMEHOST_IO_SCALAR_WRITE(unsigned char)
GAMEHOST_IO_SCALAR_WRITE(unsigned short)
GAMEHOST_IO_SCALAR_WRITE(unsigned int)
GAMEHOST_IO_SCALAR_WRITE(long long)
GAMEHOST_IO_SCALAR_WRITE(unsigned long long)
#undef GAMEHOST_IO_SCALAR_WRITE

// A bare C string would silently pick the bool overload.
void write(IStream* stream, const char* text) = delete;
bool safeWrite(IStream* stream, const char* text) = delete;

void write(IStream* stream, const std::string& value);
void write(IStream* stream, const std::wstring& value);
void write(IStream* stream, const std::ostringstream& value);
void write(IStream* stream, const void* data, unsigned int size);
bool safeWrite(IStream* stream, const std::string& value);
bool safeWrite(IStream* stream, const std::wstring& value);
bool safeWrite(IStream* stream, const std::ostringstream& value);
bool safeWrite(IStream* stream, const void* data, unsigned int size);
// The minimum corner x, y, z, then the maximum corner: 24 bytes.
void write(IStream* stream, const LocalBoundingBox& box);

// --- readers ---------------------------------------------------------------
// A short scalar read leaves the target as it was.
#define GAMEHOST_IO_SCALAR_READ(T) \
    inline void read(IStream* stream, T& value) { detail::readScalar<T>(stream, value); } \
    inline bool safeRead(IStream* stream, T& value) { return detail::readScalar<T>(stream, value); }
GAMEHOST_IO_SCALAR_READ(bool)
GAMEHOST_IO_SCALAR_READ(char)
GAMEHOST_IO_SCALAR_READ(short)
GAMEHOST_IO_SCALAR_READ(int)
GAMEHOST_IO_SCALAR_READ(float)
GAMEHOST_IO_SCALAR_READ(double)
GAMEHOST_IO_SCALAR_READ(unsigned char)
GAMEHOST_IO_SCALAR_READ(unsigned short)
GAMEHOST_IO_SCALAR_READ(unsigned int)
GAMEHOST_IO_SCALAR_READ(long long)
GAMEHOST_IO_SCALAR_READ(unsigned long long)
#undef GAMEHOST_IO_SCALAR_READ

// Plain string reads: a length of 0 or less, or one longer than the stream
// still holds, gives the empty string.
void read(IStream* stream, std::string& value);
void read(IStream* stream, std::wstring& value);
void read(IStream* stream, void* buffer, unsigned int size);
bool safeRead(IStream* stream, std::string& value);
bool safeRead(IStream* stream, std::wstring& value);
bool safeRead(IStream* stream, void* buffer, unsigned int size);
// The 24 bytes of write(LocalBoundingBox), then the radii are recomputed.
// A short read sets only the coordinates whose four bytes all arrived.
void read(IStream* stream, LocalBoundingBox& box);
// x, y, z: 12 bytes; a short read as for the box.
void read(IStream* stream, Vec3& value);
// Reads until `size` bytes came or the stream ends; the count read (a read
// may deliver less than asked without having reached the end).
unsigned int readFull(IStream* stream, void* buffer, unsigned int size);
// Seeks to an absolute 64-bit offset; false when it lies beyond what a
// stream position can hold or the seek fails.
bool seekTo(INonlinearStream* stream, uint64_t offset);

// Element by element: a 32-bit count, then the elements. A count that does
// not read, or that more elements than the stream holds would need, leaves
// the vector empty; otherwise it takes the count's size, and the elements
// are read in order up to the first that fails.
template <typename T>
bool safeRead(IStream* stream, std::vector<T>& values)
{
    unsigned int count = 0;
    if (!safeRead(stream, count) || !detail::countFits(stream, count, detail::MinEncodedSize<T>::value)) {
        values.clear();
        return false;
    }
    values.resize(count);
    for (T& value : values)
        if (!safeRead(stream, value))
            return false;
    return true;
}

// As raw bytes: the count, then count * sizeof(T) bytes in one read. A count
// that does not read, or one beyond the stream, leaves the vector as it was.
// Fixed-width PODs only.
template <typename T>
bool safeReadBytes(IStream* stream, std::vector<T>& values)
{
    static_assert(std::is_trivially_copyable_v<T>, "raw element reads need a plain type");
    unsigned int count = 0;
    if (!safeRead(stream, count) || !detail::countFits(stream, count, sizeof(T)))
        return false;
    values.resize(count);
    const unsigned int bytes = static_cast<unsigned int>(count * sizeof(T));
    return bytes == 0 || stream->read(values.data(), bytes) == bytes;
}

// The count, then key/value pairs; a present key (any case) takes the new
// value and other entries stay. The pairs read before a failure stay merged;
// a count that does not read, or one beyond the stream, changes nothing.
template <typename T>
bool safeRead(IStream* stream, std::map<std::string, T, NoCaseStringCompare>& values)
{
    unsigned int count = 0;
    if (!safeRead(stream, count) ||
        !detail::countFits(stream, count, 4ull + detail::MinEncodedSize<T>::value))
        return false;
    for (unsigned int i = 0; i < count; ++i) {
        std::string key;
        T value{};
        if (!safeRead(stream, key) || !safeRead(stream, value))
            return false;
        values[key] = std::move(value);
    }
    return true;
}

} // namespace vorn::mox2::io
