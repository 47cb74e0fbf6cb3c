#pragma once
// Editor tools: a tool is driven by its host once per frame on behalf of
// an operator player. The benchmark tool flies the operator's controlled
// object along a curve laid out by console commands.

#include <string>

#include "core/classes/IBase.h"
#include "core/math/Vec.h"
#include "engine/tools/ToolIds.h"
#include "io/input/PlayerInput.h"

namespace vorn::mox2 {
namespace rend {
class IRenderView;
}
namespace fx {
class IFont;
}
namespace world {
class IPlayer;
}
} // namespace vorn::mox2

namespace vorn::mox2::tool {

class ITool : public IPersist {
public:
    virtual void setOperator(world::IPlayer* player) = 0;
    virtual void setActive(bool active) = 0;
    virtual void updateInput(float dt, io::GameInput& gameInput, io::PlayerInput& playerInput,
                             rend::IRenderView* view) = 0;
    // dt is the frame time in seconds; hosts pass a positive one.
    virtual void update(float dt) = 0;
    virtual void draw(fx::IFont* font, rend::IRenderView* view) = 0;
    virtual void init() = 0;
    virtual void close() = 0;
};

class IToolBenchmark : public ITool {
public:
    virtual void addSplinePoint(const Vec3& point) = 0;
    virtual void clearAllSplinePoints() = 0;
    virtual void save(const std::string& file) const = 0;
    virtual void buildSpline() = 0;
    virtual void start(bool loop) = 0;
    virtual void stop() = 0;
    virtual void setSpeed(float speed) = 0;
    virtual void showSpline(bool show) = 0;
    virtual void setFPSDependentUpdate(bool dependent) = 0;
};

} // namespace vorn::mox2::tool
