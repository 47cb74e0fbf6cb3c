#pragma once
// Quaternions for orientations: (x, y, z) is the vector part, w the scalar
// part. Rotations are unit quaternions; the conversions accept any non-zero
// length. Animation and the network encoders interpolate them with slerp.

#include "core/math/Mat4.h"

namespace vorn::mox2 {

template <typename T>
class BaseQuaternion {
public:
    T x, y, z, w;

    constexpr BaseQuaternion() : x(0), y(0), z(0), w(1) {}
    constexpr BaseQuaternion(T x_, T y_, T z_, T w_) : x(x_), y(y_), z(z_), w(w_) {}

    void set(T x_, T y_, T z_, T w_) { x = x_; y = y_; z = z_; w = w_; }
    T dot(const BaseQuaternion& q) const { return x * q.x + y * q.y + z * q.z + w * q.w; }

    // Rotation matrix of self; position 0, column 3 (0,0,0,1).
    void toMat(BaseMatrix4<T>& out) const;
    // Self = quaternion of the rotation part of m (inverse of toMat).
    void fromMat(const BaseMatrix4<T>& m);
    // Spherical interpolation from q1 (t = 0) to q2 (t = 1) along the shorter
    // arc; not renormalised. Self may be q1 or q2.
    void slerp(const BaseQuaternion& q1, const BaseQuaternion& q2, T t);
};

class Quat : public BaseQuaternion<float> {
public:
    using BaseQuaternion<float>::BaseQuaternion;
    constexpr Quat() = default;
    constexpr Quat(const BaseQuaternion<float>& q) : BaseQuaternion<float>(q) {}
};

extern template class BaseQuaternion<float>;

} // namespace vorn::mox2
