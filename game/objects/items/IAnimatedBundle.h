#pragma once
// The face of a bundle that owns a skeleton and an animation instance:
// weapons, control points and the soldier pose their bones through it.

#include <cstdint>
#include <string>

#include "core/classes/IBase.h"
#include "core/math/Mat4.h"

namespace vorn::mox2::world {

inline constexpr std::uint32_t IID_IAnimatedBundle = 50334;

class IAnimatedBundle : public IBase {
public:
    virtual void setRelativeBoneTransform(int bone, const Mat4& matrix) = 0;
    virtual void setPostAbsoluteBoneTransform(int bone, const Mat4& matrix) = 0;
    virtual void setAnimationState(const std::string& name) = 0;
    virtual void setAnimationState(int state, bool reset) = 0;
    virtual void setGeometry(const std::string& name) = 0;
    virtual void setFrame(float frame) = 0;
};

} // namespace vorn::mox2::world
