#pragma once
// Fixed-width little-endian images of scalar values, shared by the value
// descriptors. Binary tree files keep these bytes, so their layout must not
// depend on the host's struct layout or word size.

#include <bit>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace vorn::binform {

// True for the types that have a scalar image (integers, floating point,
// bool and enumerations); everything else has no default image.
template <class T>
inline constexpr bool hasScalarImage =
    std::is_arithmetic_v<T> || std::is_enum_v<T>;

template <class T>
constexpr std::size_t scalarSize() {
    if constexpr (std::is_same_v<T, bool>) return 1;
    else return sizeof(T);
}

template <class T>
int writeScalar(const T& v, unsigned char* dst) {
    if constexpr (std::is_same_v<T, bool>) {
        dst[0] = v ? 1 : 0;
        return 1;
    } else if constexpr (std::is_enum_v<T>) {
        return writeScalar(static_cast<std::underlying_type_t<T>>(v), dst);
    } else if constexpr (std::is_floating_point_v<T>) {
        using U = std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>;
        static_assert(sizeof(T) == sizeof(U), "unsupported floating-point width");
        return writeScalar(std::bit_cast<U>(v), dst);
    } else {
        using U = std::make_unsigned_t<T>;
        U u = static_cast<U>(v);
        for (std::size_t i = 0; i < sizeof(T); ++i) {
            dst[i] = static_cast<unsigned char>(u & 0xFFu);
            if constexpr (sizeof(U) > 1) u = static_cast<U>(u >> 8);
        }
        return static_cast<int>(sizeof(T));
    }
}

// Reads one scalar; -1 when fewer than its width of bytes are available.
template <class T>
int readScalar(T& v, const unsigned char* src, std::size_t avail) {
    if (avail < scalarSize<T>()) return -1;
    if constexpr (std::is_same_v<T, bool>) {
        v = src[0] != 0;
        return 1;
    } else if constexpr (std::is_enum_v<T>) {
        std::underlying_type_t<T> u{};
        int n = readScalar(u, src, avail);
        v = static_cast<T>(u);
        return n;
    } else if constexpr (std::is_floating_point_v<T>) {
        using U = std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>;
        U u{};
        int n = readScalar(u, src, avail);
        v = std::bit_cast<T>(u);
        return n;
    } else {
        using U = std::make_unsigned_t<T>;
        std::uint64_t u = 0;
        for (std::size_t i = sizeof(T); i-- > 0;) u = (u << 8) | src[i];
        v = static_cast<T>(static_cast<U>(u));
        return static_cast<int>(sizeof(T));
    }
}

// A value type with an image of its own (a fixed record written field by
// field) specialises BinaryImage beside its definition with
//   static std::size_t size(const T&);
//   static int write(const T&, unsigned char* dst);
//   static int read(T&, const unsigned char* src, std::size_t avail); // -1: does not fit
template <class T>
struct BinaryImage;

template <class T>
concept hasCustomImage = requires(const T& v, T& w, unsigned char* d, const unsigned char* s, std::size_t n) {
    { BinaryImage<T>::size(v) } -> std::convertible_to<std::size_t>;
    { BinaryImage<T>::write(v, d) } -> std::convertible_to<int>;
    { BinaryImage<T>::read(w, s, n) } -> std::convertible_to<int>;
};

// Streamed value types whose extraction reads into the held value itself
// (it keeps what it has read when the text stops parsing) set this.
template <class T>
inline constexpr bool streamsInPlace = false;

// Length of a zero-terminated text within `avail` bytes; -1 when no
// terminator lies inside them.
inline long boundedTextLength(const unsigned char* src, std::size_t avail) {
    if (avail == static_cast<std::size_t>(-1))
        return static_cast<long>(std::strlen(reinterpret_cast<const char*>(src)));
    const void* end = std::memchr(src, 0, avail);
    if (!end) return -1;
    return static_cast<const unsigned char*>(end) - src;
}

} // namespace vorn::binform
