#include "core/math/MathUtils.h"

#include "core/system/CpuFeatures.h"

#include <xmmintrin.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace vorn::mox2 {

Mat4& calcRotationMatrixFromAllVectors(Mat4& out, const Vec3& f, const Vec3& u, const Vec3& r,
                                       const Vec3& p)
{
    for (int i = 0; i < 3; ++i) {
        out.m[i][0] = r[i];
        out.m[i][1] = u[i];
        out.m[i][2] = f[i];
        out.m[i][3] = 0.0f;
    }
    out.m[3][0] = -p.dot(r);
    out.m[3][1] = -p.dot(u);
    out.m[3][2] = -p.dot(f);
    out.m[3][3] = 1.0f;
    return out;
}

namespace {

// The frame around an axis and its inverse, which depend on the axis alone.
struct AxisFrame {
    std::uint32_t key[3];
    Mat4 basis;
    Mat4 inverse;
    // The last turn made about the axis and the bits of its angle: a
    // soldier still in his aim turns by the same angle tick after tick.
    bool turned = false;
    std::uint32_t angle = 0;
    Mat4 turn;
};

void makeAxisFrame(AxisFrame& frame, const Vec3& axis)
{
    // Basis (v, h, a) around the axis; the auxiliary vector must not be
    // parallel to it.
    Vec3 h(0.0f, 0.0f, 1.0f);
    if (std::fabs(axis.x) < 0.1f && std::fabs(axis.y) < 0.1f)
        h.set(0.0f, 1.0f, 0.0f);
    Vec3 a = axis;
    Vec3 v;
    v.makeOrthonormalBasis(a, h); // a zero axis leaves the result undefined
    frame.basis.set(v, h, a);
    frame.inverse.setInverse(frame.basis);
}

// Most turns are about a few fixed axes (a soldier's camera turns about x
// and y every tick): the last frames made are kept, matched by the axis's
// bits.
AxisFrame& axisFrame(const Vec3& axis)
{
    constexpr unsigned kFrames = 4;
    thread_local AxisFrame frames[kFrames];
    thread_local unsigned made = 0;
    const std::uint32_t key[3] = {std::bit_cast<std::uint32_t>(axis.x), std::bit_cast<std::uint32_t>(axis.y),
                                  std::bit_cast<std::uint32_t>(axis.z)};
    const unsigned kept = std::min(made, kFrames);
    for (unsigned i = 0; i < kept; ++i)
        if (std::equal(key, key + 3, frames[i].key))
            return frames[i];
    AxisFrame& frame = frames[made++ % kFrames];
    std::copy(key, key + 3, frame.key);
    makeAxisFrame(frame, axis);
    frame.turned = false;
    return frame;
}

} // namespace

Mat4& setRotateAboutLine(Mat4& out, float angleDeg, const Vec3& axis)
{
    AxisFrame& frame = axisFrame(axis);
    const std::uint32_t angle = std::bit_cast<std::uint32_t>(angleDeg);
    if (frame.turned && frame.angle == angle) {
        std::memcpy(out.m, frame.turn.m, sizeof out.m);
        return out;
    }
    std::memcpy(out.m, frame.inverse.m, sizeof out.m);

    const float theta = clampAngle(angleDeg * DEG_TO_RAD);
    const float c = clampedCos(theta);
    const float s = clampedSin(theta);
    Mat4 rot;
    rot.set(Vec3(c, -s, 0.0f), Vec3(s, c, 0.0f), Vec3(0.0f, 0.0f, 1.0f));

    Mat4 tmp(out);
    out.rotMult(tmp, rot);
    tmp = out;
    out.mult(tmp, frame.basis);
    std::memcpy(frame.turn.m, out.m, sizeof out.m);
    frame.angle = angle;
    frame.turned = true;
    return out;
}

Mat4& rotateAboutLine(Mat4& m, const Vec3& axis, float angleDeg)
{
    if (angleDeg == 0.0f)
        return m;
    Mat4 rot;
    setRotateAboutLine(rot, angleDeg, axis);
    const Mat4 tmp(m);
    m.rotMult(tmp, rot);
    return m;
}

float rsqrtf_sse(float x)
{
    return _mm_cvtss_f32(_mm_rsqrt_ss(_mm_set_ss(x)));
}

float rsqrtf_default(float x)
{
    return 1.0f / std::sqrt(x);
}

float rsqrtf_init(float x)
{
    rsqrtf = (getCpuFeatures() & CPU_FEATURE_SSE) ? rsqrtf_sse : rsqrtf_default;
    return rsqrtf(x);
}

RsqrtFunc rsqrtf = rsqrtf_init;

} // namespace vorn::mox2
