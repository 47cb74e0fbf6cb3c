/*
 * Flies the vehicle of a player along a cubic spline and gathers frame rate figures on the way.
 * Adding points rebuilds the spline once there are enough of them; start rewinds to the curve's
 * least parameter and clears the figures, and update places the vehicle at the current parameter
 * and steps it on for the next frame. The module at the end offers the class by name and lends the
 * lexicon factory while it is open.
 */
#include "engine/tools/ToolBenchmark.h"

#include <cmath>

#include "core/classes/ClassFactory.h"
#include "engine/geometry/math/BSpline.h"
#include "engine/tools/ExcelLexicon.h"
#include "engine/world/faces/IPlayer.h"

namespace vorn::mox2::tool {

namespace {
constexpr int kDegree = 3;
constexpr int kSamplesPerSegment = 10;
// Within this of 1 a squared length counts as unit; below it as zero.
constexpr float kTolerance = 1.1920929e-7f;

// Works on the squared length: (3, 0, 4) has s = 25, is scaled by 0.2 and gives (0.6, 0, 0.8). A
// vector of almost no length gives zero instead of a division by zero.
Vec3 normalised(Vec3 v)
{
    const float s = v.dot(v);
    if (std::fabs(s - 1.0f) < kTolerance)
        return v;
    if (s < kTolerance)
        return Vec3(0.0f, 0.0f, 0.0f);
    const float inv = 1.0f / std::sqrt(s);
    return Vec3(v.x * inv, v.y * inv, v.z * inv);
}
} // namespace

ToolBenchmark::~ToolBenchmark()
{
    delete m_coherence;
    delete m_spline;
}

IBase* ToolBenchmark::queryInterface(unsigned int iid) const
{
    if (iid == IID_IBase || iid == IID_ITool || iid == IID_IToolBenchmark)
        return const_cast<ToolBenchmark*>(this);
    return nullptr;
}

IBase* ToolBenchmark::create(unsigned int iid, IBase* outer)
{
    return ClassFactory<ToolBenchmark>::create(iid, outer);
}

void ToolBenchmark::addSplinePoint(const Vec3& point)
{
    m_points.push_back(point);
    buildSpline();
}

void ToolBenchmark::buildSpline()
{
    // A cubic needs four points; with fewer, a spline built earlier stays in use, even after the
    // points were cleared.
    if (m_points.size() <= 3)
        return;
    delete m_coherence;
    delete m_spline;
    m_spline = new geom::BSpline();
    m_coherence = m_spline->createCoherence();
    m_spline->constructFromCV(kDegree, m_points, kSamplesPerSegment, true);
}

void ToolBenchmark::start(bool loop)
{
    m_loop = loop;
    if (!m_spline)
        return;
    // A looping flight comes through here too, as update calls start with m_running still set:
    // each lap counts as a restart.
    if (m_running) {
        stop();
        ++m_restartCount;
    }
    m_running = true;
    m_spline->resetCoherence(m_coherence, true);
    m_position = m_spline->getMinParameter();
    m_highestFps = -999999.0f;
    m_lowestFps = 999999.0f;
    m_meanFps = 0.0f;
}

void ToolBenchmark::update(float dt)
{
    if (!m_operator || !m_running || !m_spline)
        return;
    const Vec3 p = m_spline->evaluate(m_position, m_coherence);
    const Vec3 t = m_spline->tangent(m_position, m_coherence);

    // At dt = 0.01 both ways advance by the same m_speed.
    if (m_fpsDependentUpdate)
        m_position += m_speed;
    else
        m_position += dt * m_speed * 100.0f;
    if (m_position > m_spline->getMaxParameter()) {
        if (m_loop)
            start(m_loop);
        else
            m_running = false;
        // The frame that passes the end neither moves the vehicle nor enters the figures.
        return;
    }

    world::IObject* object = m_operator->getVehicle();
    if (object) {
        Mat4 m = object->getAbsoluteTransformation();
        const Vec3 forward = normalised(t);
        // With forward (0, 0, 1) this gives right (1, 0, 0) and then up (0, 1, 0).
        const Vec3 right = normalised(Vec3(0.0f, 1.0f, 0.0f).cross(forward));
        const Vec3 up = normalised(forward.cross(right));
        m.setRow(0, right);
        m.setRow(1, up);
        m.setRow(2, forward);
        m.setRow(3, p);
        object->setAbsoluteTransformation(m);
    }

    // No renderer here: the rate is that of the frame times the host gives.
    const float fps = 1.0f / dt;
    if (fps < m_lowestFps)
        m_lowestFps = fps;
    if (fps > m_highestFps)
        m_highestFps = fps;
    // Zero means no frame yet. Later frames weigh half each: 60, 30, 30 gives 60, 45, 37.5.
    m_meanFps = m_meanFps == 0.0f ? fps : (m_meanFps + fps) * 0.5f;
}

void ToolBenchmarkModule::getClassList(std::vector<ClassRegInfo>& list)
{
    list.push_back(ClassRegInfo{CID_ToolBenchmark, "vorn.mox2.tool.Benchmark", &ToolBenchmark::create});
}

bool ToolBenchmarkModule::init()
{
    setLexiconFactory(&ExcelLexicon::createForLocale);
    return true;
}

bool ToolBenchmarkModule::close()
{
    setLexiconFactory(nullptr);
    return true;
}

} // namespace vorn::mox2::tool
