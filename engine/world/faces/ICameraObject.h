#pragma once
// A view point a player looks through: the cameras of vehicles, weapon
// stations and soldiers, and the free camera of dead and spectating
// players. The game asks it for the view transformation and switches its
// view mode.

#include <cstdint>

#include "core/classes/IBase.h"
#include "core/math/Mat4.h"

namespace vorn::mox2::world {

class IObject;

inline constexpr unsigned int IID_ICameraObject = 50023;

// View modes; 0 stands for the inside view (3).
using CameraViewMode = int;
inline constexpr CameraViewMode CVM_DEFAULT = 0;
inline constexpr CameraViewMode CVM_INSIDE = 3;
inline constexpr CameraViewMode CVM_CHASE = 12;
inline constexpr CameraViewMode CVM_FRONT_CHASE = 13;
inline constexpr CameraViewMode CVM_FLY_BY = 14;
inline constexpr CameraViewMode CVM_TRACE = 16;
inline constexpr CameraViewMode CVM_EXTERN_TRACE = 17;
inline constexpr CameraViewMode CVM_TRACK_OBJECT = 18;

// Object id of no object for the trace views.
inline constexpr std::uint32_t NO_TRACE_OBJECT = 0xFFFFFFFFu;

class ICameraObject : public IBase {
public:
    virtual bool getTransformation(float dt, Mat4& out) = 0;
    virtual bool setViewMode(CameraViewMode mode, IObject* target, bool useHudOffset) = 0;
    virtual CameraViewMode getViewMode() const = 0;
    virtual bool getUseOutsideHudOffset() const = 0;
    virtual void setUseOutsideHudOffset(bool use) = 0;
    virtual bool isActive() const = 0;
    virtual void setIsActive(bool active) = 0;
    virtual void setShowAll(bool showAll) = 0;
    virtual bool getShowAll() const = 0;
    virtual int getCameraId() = 0;
    virtual void prevViewMode() = 0;
    virtual void setTraceObjectId(unsigned int id) = 0;
    virtual std::uint32_t getTraceObjectId() = 0;
    virtual void setExternCameraTrans(Mat4 m) = 0;
    virtual const Mat4& getExternCameraTrans() = 0;
    virtual bool getToggleMouseLook() = 0;
    virtual void applyShakeAnimation(int state) = 0;
    virtual void setTemporaryTransformation(const Mat4& m, float seconds) = 0;
};

} // namespace vorn::mox2::world
