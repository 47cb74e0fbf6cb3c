#pragma once
// How the compound descriptors reach the parts of the engine's compound
// value types, in the order of their text form.

#include "reflection/values/ValueKinds.h"
#include "reflection/templates/ComplexTypes.h"

namespace vorn {

template <>
struct ComplexLayout<mox2::Vec2> {
    static float& c0(mox2::Vec2& v) { return v.x; }
    static float& c1(mox2::Vec2& v) { return v.y; }
};
template <>
struct ComplexLayout<mox2::Vec3> {
    static float& c0(mox2::Vec3& v) { return v.x; }
    static float& c1(mox2::Vec3& v) { return v.y; }
    static float& c2(mox2::Vec3& v) { return v.z; }
};
template <>
struct ComplexLayout<mox2::Vec4> {
    static float& c0(mox2::Vec4& v) { return v.x; }
    static float& c1(mox2::Vec4& v) { return v.y; }
    static float& c2(mox2::Vec4& v) { return v.z; }
    static float& c3(mox2::Vec4& v) { return v.w; }
};
template <>
struct ComplexLayout<mox2::BaseVector2<int>> {
    static int& c0(mox2::BaseVector2<int>& v) { return v.x; }
    static int& c1(mox2::BaseVector2<int>& v) { return v.y; }
};
template <>
struct ComplexLayout<mox2::Sphere> {
    static mox2::Vec3& c0(mox2::Sphere& v) { return v.centre; }
    static bool& c1(mox2::Sphere& v) { return v.flag; }
};
template <>
struct ComplexLayout<mox2::RandomDistribution> {
    static mox2::ContRandDist& c0(mox2::RandomDistribution& v) { return v.m_kind; }
    static float& c1(mox2::RandomDistribution& v) { return v.m_a; }
    static float& c2(mox2::RandomDistribution& v) { return v.m_b; }
    static bool& c3(mox2::RandomDistribution& v) { return v.m_flag; }
};

using WTypeVec2 = WTypeComplexPair<mox2::Vec2, float, float>;
using WTypeVec3 = WTypeComplexTripple<mox2::Vec3, float, float, float>;
using WTypeVec4 = WTypeComplexQuad<mox2::Vec4, float, float, float, float>;
using WTypeSphere = WTypeComplexPair<mox2::Sphere, mox2::Vec3, bool>;
using WTypeIntVec2 = WTypeComplexPair<mox2::BaseVector2<int>, int, int>;
using WTypeRandDist = WTypeComplexQuad<mox2::RandomDistribution, mox2::ContRandDist, float, float, bool>;

} // namespace vorn
