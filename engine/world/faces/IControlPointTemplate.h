#pragma once
// What the free camera reads of a control point's template: where the
// spectators' camera hangs relative to the control point.

#include "core/math/Vec.h"

namespace vorn::mox2::world {

class IControlPointTemplate {
public:
    // The template's "freeCamOffset".
    virtual const Vec3& getFreeCamOffset() const = 0;

protected:
    ~IControlPointTemplate() = default;
};

} // namespace vorn::mox2::world
