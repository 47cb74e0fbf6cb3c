#pragma once
// Small pieces the networkable kinds share: magnitudes sent in N bits
// (clamped into range rather than failing the record), the little-endian
// floats of baseline records, and the raw form of a compressed vector.

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "core/math/Vec.h"
#include "net/bitstream/BitStream.h"

namespace vorn::mox2::world::networkables {

inline constexpr std::int64_t kMaxMagnitude = 0x7FFFFFFF;

// A maximum taken as a whole number: truncated, NaN and negatives 0.
inline std::int64_t wholeMagnitude(float value)
{
    if (!(value > 0.0f))
        return 0;
    if (value >= float(kMaxMagnitude))
        return kMaxMagnitude;
    return std::int64_t(value);
}

// The smallest N, at least 1, with 2^N - 1 >= maximum + 1.
inline int magnitudeBits(std::int64_t maximum)
{
    int bits = 1;
    while (bits < 32 && (std::int64_t(1) << bits) - 1 < maximum + 1)
        ++bits;
    return bits;
}

// A value sent in the field of `maximum`: below 0 is 0, above it the maximum.
inline std::int64_t clampMagnitude(std::int64_t value, std::int64_t maximum)
{
    return value < 0 ? 0 : (value > maximum ? maximum : value);
}

// Hit points rounded up to a whole number, within 32 bits.
inline std::int32_t roundedUpHitPoints(float hitPoints)
{
    if (std::isnan(hitPoints))
        return 0;
    const double up = std::ceil(double(hitPoints));
    if (up >= double(kMaxMagnitude))
        return std::int32_t(kMaxMagnitude);
    if (up <= -double(kMaxMagnitude))
        return -std::int32_t(kMaxMagnitude);
    return std::int32_t(up);
}

inline void storeFloat(std::uint8_t* block, int slot, float value)
{
    std::uint32_t bits;
    std::memcpy(&bits, &value, 4);
    for (int i = 0; i < 4; ++i)
        block[4 * slot + i] = std::uint8_t(bits >> (8 * i));
}

inline float loadFloat(const std::uint8_t* block, int slot)
{
    std::uint32_t bits = 0;
    for (int i = 0; i < 4; ++i)
        bits |= std::uint32_t(block[4 * slot + i]) << (8 * i);
    float value;
    std::memcpy(&value, &bits, 4);
    return value;
}

inline void storeVector(std::uint8_t* block, int slot, const Vec3& v)
{
    storeFloat(block, slot, v.x);
    storeFloat(block, slot + 1, v.y);
    storeFloat(block, slot + 2, v.z);
}

inline Vec3 loadVector(const std::uint8_t* block, int slot)
{
    return Vec3(loadFloat(block, slot), loadFloat(block, slot + 1), loadFloat(block, slot + 2));
}

// The compressed-vector form's raw case: index 0 in 2 bits, three floats.
inline bool writeRawVector(io::BitStream& stream, const Vec3& v)
{
    bool ok = stream.writeUnsigned(0, 2);
    for (int i = 0; i < 3; ++i) {
        const float f = v[i];
        if constexpr (std::endian::native == std::endian::little) {
            // The float's bytes in order are its bits as one field.
            ok = stream.writeUnsigned(std::bit_cast<std::uint32_t>(f), 32) && ok;
        } else {
            unsigned char raw[4];
            std::memcpy(raw, &f, 4);
            ok = stream.writeBits(raw, 32) && ok;
        }
    }
    return ok;
}

} // namespace vorn::mox2::world::networkables

namespace vorn::mox2::world::networkables {

// A limit taken from a template: one that is not finite sends nothing.
inline float finiteLimit(float limit)
{
    return std::isfinite(limit) ? std::fabs(limit) : 0.0f;
}

// value / limit in `bits` as a signed normalised float. A limit of 0 sends 0;
// a value outside [-limit, limit] is sent as the nearest end (NaN as 0), as
// a failed record would be retried every packet and never replicated again.
inline bool writeScaledFloat(io::BitStream& stream, float value, float limit, int bits)
{
    limit = finiteLimit(limit);
    float f = limit == 0.0f ? 0.0f : value / limit;
    if (std::isnan(f))
        f = 0.0f;
    f = f < -1.0f ? -1.0f : (f > 1.0f ? 1.0f : f);
    return stream.writeSignedFloat(f, bits);
}

inline float readScaledFloat(io::BitStream& stream, float limit, int bits)
{
    return stream.readSignedFloat(bits) * finiteLimit(limit);
}

// An angle brought into [-180, 180] by whole turns.
inline float wrapDegrees(float angle)
{
    if (angle >= -180.0f && angle <= 180.0f)
        return angle;
    float a = std::fmod(angle, 360.0f);
    if (a > 180.0f)
        a -= 360.0f;
    else if (a < -180.0f)
        a += 360.0f;
    return a;
}

// The two records around t in a ring of 16 (oldest first): lo the last at or
// before t, hi the first at or after it. False with fewer than 2 records,
// t before the oldest, or t after the newest.
template <typename Update>
bool findEmbracingRecords(const Update* history, int count, int oldest, float t, unsigned& lo, unsigned& hi)
{
    if (!history || count <= 1 || history[oldest].time > t)
        return false;
    lo = unsigned(oldest);
    for (int i = 1; i < count; ++i) {
        hi = unsigned((oldest + i) % 16);
        if (history[hi].time >= t)
            return true;
        lo = hi;
    }
    return false;
}

} // namespace vorn::mox2::world::networkables

namespace vorn::mox2::world::networkables {

// Four records around t for cubic interpolation: p1 and p2 embrace t, p0
// lies before p1 and p3 after p2. False with 3 records or fewer, or when p1
// is the oldest or p2 the newest.
template <typename Update>
bool findEmbracingRecords2(const Update* history, int count, int oldest, int newest, float t, unsigned& p0,
                           unsigned& p1, unsigned& p2, unsigned& p3)
{
    if (count <= 3 || !findEmbracingRecords(history, count, oldest, t, p1, p2))
        return false;
    if (int(p2) == newest || int(p1) == oldest)
        return false;
    p0 = (p1 + 15) % 16;
    p3 = (p2 + 1) % 16;
    return true;
}

} // namespace vorn::mox2::world::networkables

#include "core/math/Quat.h"

namespace vorn::mox2::world::networkables {

inline bool finite(const Vec3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

inline bool finite(const Quat& q)
{
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

// Exact, component by component.
inline bool sameVector(const Vec3& a, const Vec3& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

} // namespace vorn::mox2::world::networkables
