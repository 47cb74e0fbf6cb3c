#pragma once
// A position on a plane: on the ground plane it holds world (x, z) in its
// x and y. Directions on a plane are Vec2s.

#include "core/math/Vec.h"

namespace vorn::mox2 {

class Pos2 : public BaseVector2<float> {
public:
    using BaseVector2<float>::BaseVector2;
    constexpr Pos2() = default;
    constexpr Pos2(const BaseVector2<float>& v) : BaseVector2<float>(v) {}
};

} // namespace vorn::mox2
