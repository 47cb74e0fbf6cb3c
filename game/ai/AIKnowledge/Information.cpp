#include "game/ai/AIKnowledge/Information.h"

#include "engine/geometry/faces/ITerrain.h"
#include "engine/geometry/module/GeometryModule.h"
#include "game/ai/AIBase/interfaces/IAITimer.h"
#include "game/ai/AIBase/curves/ShapingCurves.h"
#include "game/ai/AIKnowledge/AIObject.h"
#include "game/ai/AIKnowledge/IAIEnvironment.h"
#include "game/ai/AIKnowledge/IAIInformationGrid.h"
#include "game/ai/AIKnowledge/InformationPlugIns.h"

#include <algorithm>
#include <typeinfo>

namespace vorn::qz::ai {

using mox2::Mat4;
using mox2::Vec3;

InformationManager* informationManager = nullptr;

AI_POOLED_CLASS_DEFINE(InformationReal, g_realPool, 512)
AI_POOLED_CLASS_DEFINE(InformationKnown, g_knownPool, 30)

namespace {

// The water surface is asked from this height.
constexpr float kWaterProbeHeight = 100.0f;

} // namespace

// ---------------------------------------------------------------- Information

Information::Information(AIObject* object, float lastUpdate) : m_lastUpdate(lastUpdate), m_object(object) {}

Information::~Information()
{
    for (InformationPlugIn*& view : m_plugIns) {
        delete view;
        view = nullptr;
    }
}

float Information::altitudeAt(const Vec3& p)
{
    const mox2::geom::ITerrain* terrain = mox2::geom::terrainBase;
    // Without a terrain the ground is the plane y = 0, without water.
    if (!terrain)
        return p.y;
    return std::min(terrain->getAltitude(p), p.y - terrain->getWaterLevel(p.x, p.z, kWaterProbeHeight));
}

float Information::getAltitude() { return altitudeAt(getPosition()); }

float Information::getAltitude(const Vec3& offset) { return lowestAltitude(offset, 10); }

float Information::lowestAltitude(const Vec3& offset, int steps)
{
    const float length = offset.length();
    Vec3 point = getPosition();
    float result = altitudeAt(point);
    const Vec3 step = offset * (1.0f / static_cast<float>(steps));
    const float increment = length / static_cast<float>(steps);
    // The first step is taken without a sample.
    float walked = increment;
    point += step;
    while (walked < length) {
        point += step;
        result = std::min(result, altitudeAt(point));
        walked += increment;
    }
    return result;
}

Vec3 Information::getFaceing() { return getTransformation().getRow(2); }

bool Information::addPlugIn(InformationPlugIn* view)
{
    const int type = view->getType();
    if (type < 0 || type >= IPTNumberOfTypes || m_plugIns[type])
        return false;
    m_plugIns[type] = view;
    m_plugInMask |= 1u << type;
    m_firstPass = FirstPass::Unknown;
    return true;
}

bool Information::removePlugIn(int type)
{
    if (type < 0 || type >= IPTNumberOfTypes || !m_plugIns[type])
        return false;
    delete m_plugIns[type];
    m_plugIns[type] = nullptr;
    m_plugInMask &= ~(1u << type);
    m_firstPass = FirstPass::Unknown;
    return true;
}

namespace {

// Whether the first pass of a refresh (the physical view, then the unit
// condition) can be left to the pass over every view with the same result:
// the own physical views read the same plug-in answers twice at one time,
// the own unit view computes its condition again in its own refresh, and
// the own cover and mobile views refreshed between never read it. Other
// classes (a test's stand-ins) get both passes.
bool conditionPassRepeated(InformationPlugIn* const* views)
{
    InformationPlugIn* physical = views[IPTPhysical];
    InformationPlugIn* cover = views[IPTCover];
    InformationPlugIn* mobile = views[IPTMobile];
    const std::type_info& p = typeid(*physical);
    return typeid(*views[IPTUnit]) == typeid(IPIUnit) &&
           (p == typeid(IPIPhysicalReal) || p == typeid(IPIPhysicalKnown)) &&
           (!cover || typeid(*cover) == typeid(IPICover)) &&
           (!mobile || typeid(*mobile) == typeid(IPIMobileReal) || typeid(*mobile) == typeid(IPIMobileKnown));
}

} // namespace

void Information::refreshViews(float time)
{
    // The views' classes are fixed while the views are: the answer is kept
    // until one is added or removed.
    if (m_firstPass == FirstPass::Unknown)
        m_firstPass = m_plugIns[IPTUnit] && m_plugIns[IPTPhysical] && !conditionPassRepeated(m_plugIns)
                          ? FirstPass::Run
                          : FirstPass::LeftOut;
    if (m_firstPass == FirstPass::Run) {
        InformationPlugIn* view = m_plugIns[IPTUnit];
        m_plugIns[IPTPhysical]->setTime(time);
        // IPIUnit is final: a unit view of that exact class is one, found
        // without the cast's search (a test's stand-in of the type is not).
        if (typeid(*view) == typeid(IPIUnit))
            static_cast<IPIUnit*>(view)->updateCondition();
    }
    for (InformationPlugIn* view : m_plugIns)
        if (view)
            view->setTime(time);
}

// ------------------------------------------------------------ InformationReal

InformationReal::InformationReal(AIObject* object, std::uint32_t types, float basicTemp, float time,
                                 float allowedTimeDiff)
    : Information(object, time - 2.0f * allowedTimeDiff)
{
    m_types = types;
    m_allowedTimeDiff = allowedTimeDiff;
    m_temperature = basicTemp;
    m_basicTemp = basicTemp;
}

void InformationReal::setTime(float time)
{
    // The time is not kept: every refresh after the first runs too.
    if (time > m_allowedTimeDiff + m_lastUpdate)
        refreshViews(time);
}

void InformationReal::setTime(float time, float) { setTime(time); }

const Vec3& InformationReal::getPosition() { return m_object->getPosition(); }

const Mat4& InformationReal::getTransformation() { return m_object->getTransformation(); }

int InformationReal::getSide() { return m_object->getSide(); }

// ----------------------------------------------------------- InformationKnown

InformationKnown::InformationKnown(AIObject* object, std::uint32_t types, float time, float degeneration,
                                   float basicTemp, float allowedTimeDiff, int ownerSide)
    : Information(object, -1.0f), m_lastSeen(time), m_degeneration(degeneration), m_side(object->getSide()),
      m_ownerSide(ownerSide)
{
    m_types = types;
    m_allowedTimeDiff = allowedTimeDiff;
    m_temperature = basicTemp;
    m_basicTemp = basicTemp;
}

void InformationKnown::setTime(float time)
{
    if (time > m_allowedTimeDiff + m_lastUpdate) {
        m_position = m_object->getPosition();
        m_transformation = m_object->getTransformation(); // affine: column 3 is (0, 0, 0, 1)
        m_side = m_object->getSide();
        refreshViews(time);
        m_lastUpdate = time;
        // The owner side's grid follows the snapshot; skipped while no
        // environment exists.
        if (m_object->isPrimary() && IAIEnvironment::instance) {
            if (IAIInformationGrid* grid = IAIEnvironment::instance->getInformationGrid(m_ownerSide, hasPlugIn(IPTUnit)))
                grid->addAndUpdatePosition(static_cast<std::uint32_t>(m_object->getInformation(m_ownerSide)));
        }
    }
    m_lastSeen = time;
}

void InformationKnown::setTime(float time, float security)
{
    const float wanted = std::clamp(security, 0.0f, 1.0f);
    if (getSecurity() >= wanted)
        return;
    setTime(time);
    if (wanted != 0.0f) {
        // Refresh once more as if seen that much earlier.
        m_lastUpdate = -1.0f;
        setTime(time - 1.0f / (m_degeneration * wanted));
    } else {
        m_lastSeen = 0.0f;
    }
}

float InformationKnown::getSecurity(float time)
{
    const float age = time - m_lastSeen;
    // No ageing time: trusted at the sighting, not at all after it.
    if (m_degeneration == 0.0f)
        return age > 0.0f ? 0.0f : 1.0f;
    return 1.0f - SCurve::calculate(age / m_degeneration);
}

float InformationKnown::getSecurity()
{
    // Without an AI clock the record is as fresh as its last sighting.
    return getSecurity(IAITimer::instance ? IAITimer::instance->getGameTime() : m_lastSeen);
}

// ----------------------------------------------------------- InformationDummy

InformationDummy::InformationDummy(const Vec3& position, const Mat4& transformation, int side, std::uint32_t types)
    : Information(nullptr, -1.0f), m_position(position), m_transformation(transformation), m_side(side),
      m_name("DummyInformation")
{
    m_types = types;
}

InformationDummy::InformationDummy(const Vec3& position, int side, std::uint32_t types)
    : Information(nullptr, -1.0f), m_position(position), m_side(side)
{
    m_types = types;
    m_transformation.setRow(0, Vec3(0.0f, 0.0f, 1.0f));
    m_transformation.setRow(1, Vec3(0.0f, 1.0f, 0.0f));
    m_transformation.setRow(2, Vec3(1.0f, 0.0f, 0.0f));
    m_transformation.setRow(3, position);
}

} // namespace vorn::qz::ai
