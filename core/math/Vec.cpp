#include "core/math/Vec.h"

namespace vorn::mox2 {

template <typename T, typename Traits>
int BaseVector2<T, Traits>::normalize()
{
    const T s = x * x + y * y;
    if (std::fabs(s - T(1)) < Traits::unitTolerance)
        return VEC_OK; // already unit: keep it bit for bit
    if (std::fabs(s) < Traits::zeroTolerance) {
        x = y = T(0);
        return VEC_ERR_ZERO;
    }
    const T inv = T(1) / std::sqrt(s);
    x *= inv;
    y *= inv;
    return VEC_OK;
}

template <typename T, typename Traits>
int BaseVector3<T, Traits>::normalize()
{
    const T s = x * x + y * y + z * z;
    if (std::fabs(s - T(1)) < Traits::unitTolerance)
        return VEC_OK;
    if (std::fabs(s) < Traits::zeroTolerance) {
        x = y = z = T(0);
        return VEC_ERR_ZERO;
    }
    const T inv = T(1) / std::sqrt(s);
    x *= inv;
    y *= inv;
    z *= inv;
    return VEC_OK;
}

template <typename T, typename Traits>
int BaseVector3<T, Traits>::makeOrthonormalBasis(BaseVector3& a, BaseVector3& b)
{
    if (a.normalize() != VEC_OK || b.normalize() != VEC_OK)
        return VEC_ERR_BASIS;
    *this = a.cross(b);
    if (normalize() != VEC_OK)
        return VEC_ERR_BASIS;
    b = cross(a);
    b.normalize();
    a = b.cross(*this);
    return a.normalize() == VEC_OK ? VEC_OK : VEC_ERR_BASIS;
}

template class BaseVector2<float>;
template class BaseVector3<float>;

} // namespace vorn::mox2
