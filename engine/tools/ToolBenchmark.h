#pragma once
// The camera fly-through benchmark: moves the object its operator controls
// along a cubic B-spline through the laid-out points, upright and looking
// along the curve, and keeps the frame rates of the flight. A headless
// server has no renderer: the frame rates are 1/dt of the frame times the
// host passes, nothing is drawn, and save writes no file.

#include <vector>

#include "core/module/ModuleBase.h"
#include "core/classes/RefCounted.h"
#include "engine/tools/ITool.h"

namespace vorn::mox2::geom {
class BSpline;
class SplineCoherence;
} // namespace vorn::mox2::geom

namespace vorn::mox2::tool {

class ToolBenchmark : public RefCounted<IToolBenchmark> {
public:
    ToolBenchmark() = default;
    ~ToolBenchmark() override;

    IBase* queryInterface(unsigned int iid) const override;
    unsigned int getClassID() const override { return CID_ToolBenchmark; }

    void setOperator(world::IPlayer* player) override { m_operator = player; }
    void setActive(bool active) override { m_active = active; }
    void updateInput(float dt, io::GameInput&, io::PlayerInput&, rend::IRenderView*) override { update(dt); }
    void update(float dt) override;
    void draw(fx::IFont*, rend::IRenderView*) override {}
    void init() override {}
    void close() override {}

    void addSplinePoint(const Vec3& point) override;
    void clearAllSplinePoints() override { m_points.clear(); }
    void save(const std::string&) const override {}
    void buildSpline() override;
    void start(bool loop) override;
    void stop() override { m_running = false; }
    void setSpeed(float speed) override { m_speed = speed; }
    void showSpline(bool show) override { m_showSpline = show; }
    void setFPSDependentUpdate(bool dependent) override { m_fpsDependentUpdate = dependent; }

    static IBase* create(unsigned int iid, IBase* outer);

    // Read by tests and hosts.
    bool isActive() const { return m_active; }
    bool isRunning() const { return m_running; }
    bool getLoop() const { return m_loop; }
    bool getShowSpline() const { return m_showSpline; }
    float getSpeed() const { return m_speed; }
    float getPosition() const { return m_position; }
    const geom::BSpline* getSpline() const { return m_spline; }
    std::size_t getPointCount() const { return m_points.size(); }
    float getHighestFps() const { return m_highestFps; }
    float getLowestFps() const { return m_lowestFps; }
    float getMeanFps() const { return m_meanFps; }
    int getRestartCount() const { return m_restartCount; }

private:
    bool m_active = false;
    bool m_running = false;
    bool m_loop = false;
    bool m_showSpline = false;
    bool m_fpsDependentUpdate = true;
    float m_speed = 1.0f;
    float m_position = 0.0f;
    std::vector<Vec3> m_points;
    geom::BSpline* m_spline = nullptr;
    geom::SplineCoherence* m_coherence = nullptr;
    world::IPlayer* m_operator = nullptr;
    float m_highestFps = 0.0f;
    float m_lowestFps = 0.0f;
    float m_meanFps = 0.0f;
    int m_restartCount = 0;
};

// Registers the benchmark class; publishes no singleton. Its init also
// hands the locale the lexicon reader (core cannot reach this library),
// and close takes it back.
class ToolBenchmarkModule : public ModuleBase {
public:
    void getClassList(std::vector<ClassRegInfo>& list) override;
    bool init() override;
    bool close() override;
};

} // namespace vorn::mox2::tool
