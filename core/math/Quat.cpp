#include "core/math/Quat.h"

#include "core/math/MathUtils.h"

namespace vorn::mox2 {

template <typename T>
void BaseQuaternion<T>::toMat(BaseMatrix4<T>& out) const
{
    const T s = T(2) / (x * x + y * y + z * z + w * w);
    out.m[0][0] = T(1) - s * (y * y + z * z);
    out.m[0][1] = s * (x * y - w * z);
    out.m[0][2] = s * (x * z + w * y);
    out.m[1][0] = s * (x * y + w * z);
    out.m[1][1] = T(1) - s * (x * x + z * z);
    out.m[1][2] = s * (y * z - w * x);
    out.m[2][0] = s * (x * z - w * y);
    out.m[2][1] = s * (y * z + w * x);
    out.m[2][2] = T(1) - s * (x * x + y * y);
    out.m[0][3] = out.m[1][3] = out.m[2][3] = T(0);
    out.m[3][0] = out.m[3][1] = out.m[3][2] = T(0);
    out.m[3][3] = T(1);
}

template <typename T>
void BaseQuaternion<T>::fromMat(const BaseMatrix4<T>& m)
{
    const T trace = m.m[0][0] + m.m[1][1] + m.m[2][2];
    if (trace > T(0)) {
        const T k = std::sqrt(trace + T(1));
        w = k / T(2);
        const T h = T(0.5) / k;
        x = h * (m.m[2][1] - m.m[1][2]);
        y = h * (m.m[0][2] - m.m[2][0]);
        z = h * (m.m[1][0] - m.m[0][1]);
        return;
    }
    static constexpr int next[3] = {1, 2, 0};
    int i = m.m[1][1] > m.m[0][0] ? 1 : 0;
    if (m.m[2][2] > m.m[i][i])
        i = 2;
    const int j = next[i];
    const int k = next[j];
    const T s = std::sqrt(m.m[i][i] - (m.m[k][k] + m.m[j][j]) + T(1));
    T v[3];
    v[i] = s / T(2);
    const T h = T(0.5) / s;
    w = h * (m.m[k][j] - m.m[j][k]);
    v[j] = h * (m.m[i][j] + m.m[j][i]);
    v[k] = h * (m.m[i][k] + m.m[k][i]);
    x = v[0];
    y = v[1];
    z = v[2];
}

template <typename T>
void BaseQuaternion<T>::slerp(const BaseQuaternion& q1, const BaseQuaternion& q2, T t)
{
    const T d = q1.dot(q2);
    T s0, s1;
    auto weights = [&](T c) {
        // c is clamped to [-1, 1]; a not-a-number passes through.
        if (c < T(-1))
            c = T(-1);
        if (c > T(1))
            c = T(1);
        const T omega = std::acos(c);
        const T sinOmega = clampedSin(omega);
        s0 = clampedSin((T(1) - t) * omega) / sinOmega;
        s1 = clampedSin(t * omega) / sinOmega;
    };
    if (d < T(0)) {
        if (T(1) + d <= 1e-6) {
            s0 = T(1) - t;
            s1 = t;
        } else {
            weights(-d);
        }
        s1 = -s1; // run towards -q2
    } else if (T(1) - d <= 1e-6) {
        s0 = T(1) - t;
        s1 = t;
    } else {
        weights(d);
    }
    w = s0 * q1.w + s1 * q2.w;
    x = s0 * q1.x + s1 * q2.x;
    y = s0 * q1.y + s1 * q2.y;
    z = s0 * q1.z + s1 * q2.z;
}

template class BaseQuaternion<float>;

} // namespace vorn::mox2
