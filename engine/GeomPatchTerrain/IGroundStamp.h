#pragma once
// A terrain whose ground answers may be kept: while its stamp stays the
// same, the height, normal and material at a point are the same as before.

#include <cstdint>

#include "core/classes/IBase.h"

namespace vorn::mox2::geom {

inline constexpr unsigned int IID_IGroundStamp = 0x3D5A91C7u;

class IGroundStamp : public IBase {
public:
    // Never 0 for a terrain that keeps; a number no other state of any
    // terrain has shown. 0: nothing may be kept.
    virtual std::uint64_t groundStamp() const = 0;
};

} // namespace vorn::mox2::geom
