#pragma once
// Small value types that bound members hold and the reflection library
// describes: the sphere, the random value description, the over-time curves
// of the effects and the class kind of the game modes. Their text forms and
// fixed little-endian images are what settings trees store, so their layout
// is fixed here and never dumped as host memory.

#include "core/console/ConsoleArgs.h"
#include "core/math/Random.h"
#include "core/math/Vec.h"
#include "reflection/values/BinaryForm.h"

#include <cmath>
#include <cstdint>
#include <istream>
#include <ostream>
#include <string>

namespace vorn::mox2 {

// A centre and a flag.
struct Sphere {
    Vec3 centre;
    bool flag = false;

    Sphere() = default;
    Sphere(const Vec3& c, bool f) : centre(c), flag(f) {}
};

// Kinds of a random distribution.
enum ContRandDist : int { CRDNone = 0, CRDUniform = 1, CRDExponential = 2, CRDNormal = 3 };

// A value drawn afresh on each use: the constant m_a, uniform between m_a
// and m_b, exponential with mean m_a, or normal with mean m_a and deviation
// m_b; m_flag negates half of the values (random sign).
struct RandomDistribution {
    ContRandDist m_kind = CRDNone;
    float m_a = 1.0f;
    float m_b = 0.0f;
    bool m_flag = false;

    // One value from `random`. The kind's own raw values come first, then one
    // more for the random sign when the flag is set (also for the constant).
    // Every weapon, effect and plant draws through here, so the order of the
    // raw values is part of what scripts see.
    float draw(Random& random) const;
};

// A curve given at 101 points (index 0..100). Samples between key points
// are interpolated by generateDistribution.
struct OverTimeDistribution {
    static constexpr int kSamples = 101;

    float m_default;
    float m_samples[kSamples];
    std::uint32_t m_keys[4];

    OverTimeDistribution() : OverTimeDistribution(1.0f) {}
    explicit OverTimeDistribution(float v);

    bool isKey(int i) const { return i >= 0 && i < kSamples && (m_keys[i / 32] >> (i % 32) & 1u) != 0; }
    void setKey(int i) {
        if (i >= 0 && i < kSamples) m_keys[i / 32] |= 1u << (i % 32);
    }
    bool hasKeys() const { return (m_keys[0] | m_keys[1] | m_keys[2] | m_keys[3]) != 0; }
    // Every sample to the default value, no keys.
    void reset();
    // The samples as the straight lines through the keys: sample 0 always
    // starts the first stretch, and after the last key the curve stays at
    // that key's value. Without keys the curve is constant at sample 0.
    void generateDistribution();

    // Sample `index` becomes a key of `value` (of its absolute value when
    // asked) and the curve is regenerated; an index outside 0..100 changes
    // nothing.
    void setKeyValue(int index, float value, bool absolute = false);
    // Keys from..to go back to the default value, one regeneration per
    // index; ignored as a whole unless 0 <= from <= to <= 100.
    void clearKeys(int from, int to);
    // The curve at normalised time t, linear between samples. t is clamped
    // to 0..1; a t that is not a number (0/0 of a zero lifetime) reads as 1.
    float valueAt(float t) const
    {
        if (std::isnan(t) || t > 1.0f)
            t = 1.0f;
        else if (t < 0.0f)
            t = 0.0f;
        const float p = t * 100.0f;
        const int i = static_cast<int>(p);
        if (i >= kSamples - 1)
            return m_samples[kSamples - 1];
        const float f = p - static_cast<float>(i);
        return (1.0f - f) * m_samples[i] + f * m_samples[i + 1];
    }
};

// Four channels x, y, z, w.
struct OverTimeVec4Distribution {
    OverTimeDistribution x, y, z, w;

    OverTimeDistribution& channel(int i) {
        OverTimeDistribution* const c[4] = {&x, &y, &z, &w};
        return *c[i & 3];
    }
    const OverTimeDistribution& channel(int i) const {
        const OverTimeDistribution* const c[4] = {&x, &y, &z, &w};
        return *c[i & 3];
    }
};

// "CRD_NONE", "CRD_UNIFORM", "CRD_EXPONENTIAL", "CRD_NORMAL"; any other
// value is written "CRD_NONE". The reader takes one word and matches it with
// case; any other word gives CRDNone and leaves the stream good (no word at
// all gives CRDNone and fails it, as any word extraction does).
// (The reflection tree names the kinds "CRDNone" etc.; both forms stay.)
std::ostream& operator<<(std::ostream& os, ContRandDist kind);
std::istream& operator>>(std::istream& is, ContRandDist& kind);
// "kind/a/b/flag" (CRD_NONE/1/0/0). The reader takes the kind up to the
// first '/' (at most 63 characters) and always sets it; then a, one
// non-blank separator, b, one separator and the flag, 0 or 1. A field that
// does not read fails the stream and keeps its old value and the old values
// of every later field.
std::ostream& operator<<(std::ostream& os, const RandomDistribution& d);
std::istream& operator>>(std::istream& is, RandomDistribution& d);

// "i/v|i/v..." over the keys; "0/v" for a curve without keys.
std::ostream& operator<<(std::ostream& os, const OverTimeDistribution& d);
std::ostream& operator<<(std::ostream& os, const OverTimeVec4Distribution& d);
// Resets the curve, then reads entries while they are separated by '|'.
// An entry that does not read, or whose index lies outside 0..100, ends
// the parse; what was read before it stays.
std::istream& operator>>(std::istream& is, OverTimeDistribution& d);
std::istream& operator>>(std::istream& is, OverTimeVec4Distribution& d);

// Console arguments and results of these types. A distribution that does
// not read keeps the fields it kept in the reader; a curve argument starts
// from the flat 1.0 curve without keys, so the keys it names are its only
// keys, and one whose first entry does not read keeps the last value.
template <>
struct ConsoleValue<RandomDistribution> {
    static constexpr const char* typeName = "RandomDistribution";
    static bool read(const std::string& text, RandomDistribution& out);
    static void write(std::ostream& out, const RandomDistribution& value) { out << value; }
};
template <>
struct ConsoleValue<OverTimeDistribution> {
    static constexpr const char* typeName = "OverTimeDistribution";
    static bool read(const std::string& text, OverTimeDistribution& out);
    static void write(std::ostream& out, const OverTimeDistribution& value) { out << value; }
};
template <>
struct ConsoleValue<OverTimeVec4Distribution> {
    static constexpr const char* typeName = "OverTimeVec4Distribution";
    static bool read(const std::string& text, OverTimeVec4Distribution& out);
    static void write(std::ostream& out, const OverTimeVec4Distribution& value) { out << value; }
};

} // namespace vorn::mox2

namespace vorn::qz {
// The four classes of a game mode. Game modes take it as their nested
// GameMode::GMClassType.
enum GMClassType : int { Scout = 0, Assault = 1, Heavy_Assault = 2, Engineer = 3 };
} // namespace vorn::qz

namespace vorn::binform {

// 424 bytes: default value, 101 samples, four key words.
template <>
struct BinaryImage<mox2::OverTimeDistribution> {
    static constexpr std::size_t kSize = 4 + 4 * mox2::OverTimeDistribution::kSamples + 16;
    static std::size_t size(const mox2::OverTimeDistribution&) { return kSize; }
    static int write(const mox2::OverTimeDistribution& d, unsigned char* dst);
    static int read(mox2::OverTimeDistribution& d, const unsigned char* src, std::size_t avail);
};

// 1696 bytes: the four channels' images in order.
template <>
struct BinaryImage<mox2::OverTimeVec4Distribution> {
    static constexpr std::size_t kSize = 4 * BinaryImage<mox2::OverTimeDistribution>::kSize;
    static std::size_t size(const mox2::OverTimeVec4Distribution&) { return kSize; }
    static int write(const mox2::OverTimeVec4Distribution& d, unsigned char* dst);
    static int read(mox2::OverTimeVec4Distribution& d, const unsigned char* src, std::size_t avail);
};

template <>
inline constexpr bool streamsInPlace<mox2::OverTimeDistribution> = true;
template <>
inline constexpr bool streamsInPlace<mox2::OverTimeVec4Distribution> = true;

} // namespace vorn::binform
