#pragma once
// The look-at frame shared by the cameras and the game server.

#include "core/math/Mat4.h"

namespace vorn::mox2 {

// m becomes the frame at eye whose forward axis (row 2) points at target,
// its right axis square to up. Eye on target gives the identity rotation;
// a forward axis along up keeps rows 0 and 1 as (1,0,0) and (0,1,0); a zero
// up gives zero rows 0 and 1.
template <class T>
BaseMatrix4<T>& calcLookAtMatrix(BaseMatrix4<T>& m, const BaseVector3<T>& eye, const BaseVector3<T>& target,
                                 const BaseVector3<T>& up)
{
    constexpr T eps = T(1.1920929e-7);
    m.setIdentity();
    BaseVector3<T> z(target.x - eye.x, target.y - eye.y, target.z - eye.z);
    if (z.length() >= eps) {
        z.normalize();
        m.setRow(2, z);
        const T d = z.dot(up);
        if (std::fabs(d - T(1)) >= eps && std::fabs(d + T(1)) >= eps) {
            BaseVector3<T> x = up.cross(z);
            x.normalize();
            BaseVector3<T> y = z.cross(x);
            y.normalize();
            m.setRow(0, x);
            m.setRow(1, y);
        }
    }
    m.setRow(3, eye);
    return m;
}

inline Mat4& calcLookAtMatrix(Mat4& m, const Vec3& eye, const Vec3& target, const Vec3& up)
{
    calcLookAtMatrix<float>(m, eye, target, up);
    return m;
}

} // namespace vorn::mox2
