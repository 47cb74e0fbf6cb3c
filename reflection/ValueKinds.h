#pragma once
// Small value types that bound members hold and the reflection library
// describes: the sphere, the random value description, the over-time curves
// of the effects and the class kind of the game modes. Their text forms and
// fixed little-endian images are what settings trees store, so their layout
// is fixed here and never dumped as host memory.

#include "core/Vec.h"
#include "reflection/BinaryForm.h"

#include <cstdint>
#include <istream>
#include <ostream>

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

struct RandomDistribution {
    ContRandDist m_kind = CRDNone;
    float m_a = 1.0f;
    float m_b = 0.0f;
    bool m_flag = false;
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
    void generateDistribution();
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

// "i/v|i/v..." over the keys; "0/v" for a curve without keys.
std::ostream& operator<<(std::ostream& os, const OverTimeDistribution& d);
std::ostream& operator<<(std::ostream& os, const OverTimeVec4Distribution& d);
// Resets the curve, then reads entries while they are separated by '|'.
// An entry that does not read, or whose index lies outside 0..100, ends
// the parse; what was read before it stays.
std::istream& operator>>(std::istream& is, OverTimeDistribution& d);
std::istream& operator>>(std::istream& is, OverTimeVec4Distribution& d);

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
