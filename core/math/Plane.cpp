/*
 * Moves a plane with a rigid transform by turning its normal and carrying one point of the plane,
 * from which the new offset follows.
 */
#include "core/math/Plane.h"

namespace vorn::mox2 {

template <typename T>
BasePlane3<T>& BasePlane3<T>::transform(const BasePlane3& plane, const BaseMatrix4<T>& m)
{
    const BaseVector3<T> normal = m.transformVector(plane.n);
    const BaseVector3<T> foot(-plane.d * plane.n.x, -plane.d * plane.n.y, -plane.d * plane.n.z);
    const BaseVector3<T> footMoved = m.transformPoint(foot);
    // Written only after the last read of plane, which may be self.
    n = normal;
    d = -footMoved.dot(normal);
    return *this;
}

template class BasePlane3<float>;

} // namespace vorn::mox2
