#pragma once
// Plane n.p + d = 0 whose positive side is its outside: p lies outside when
// n.p + d > 0. Frustums and collision code carry planes between frames.

#include "core/math/Mat4.h"

namespace vorn::mox2 {

template <typename T>
class BasePlane3 {
public:
    BaseVector3<T> n;
    T d;

    constexpr BasePlane3() : n(), d(0) {}
    constexpr BasePlane3(const BaseVector3<T>& normal, T dist) : n(normal), d(dist) {}

    void set(const BaseVector3<T>& normal, T dist) { n = normal; d = dist; }
    // Signed distance (for a unit normal) of p; positive outside.
    T distance(const BaseVector3<T>& p) const { return n.x * p.x + n.y * p.y + n.z * p.z + d; }

    // Self = plane carried by the rigid transform m. Self may be plane.
    BasePlane3& transform(const BasePlane3& plane, const BaseMatrix4<T>& m);
};

using Plane3 = BasePlane3<float>;

extern template class BasePlane3<float>;

} // namespace vorn::mox2
