#include "net/networkables/ClientReportBounds.h"

#include <algorithm>
#include <cmath>

#include "engine/geometry/faces/ITerrain.h"
#include "engine/geometry/module/GeometryModule.h"
#include "engine/world/faces/IObjectManager.h"
#include "engine/world/module/WorldPref.h"

namespace vorn::mox2::world::networkables {

namespace {

using Bounds = ClientReportBounds;

bool finiteVector(const Vec3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

double lengthOf(const Vec3& v)
{
    return std::sqrt(double(v.x) * v.x + double(v.y) * v.y + double(v.z) * v.z);
}

} // namespace

bool insideLevel(const Vec3& p, const ClientReportBounds& bounds)
{
    if (!finiteVector(p))
        return false;
    Vec2 min, max;
    if (!objectManager || !objectManager->getGridExtent(min, max))
        return true;
    if (p.x < min.x - Bounds::kEdgeMargin || p.x > max.x + Bounds::kEdgeMargin ||
        p.z < min.y - Bounds::kEdgeMargin || p.z > max.y + Bounds::kEdgeMargin)
        return false;
    if (!geom::terrainBase)
        return true;
    const float ground = geom::terrainBase->getHeight(p.x, p.z);
    const float water = geom::terrainBase->getWaterLevel(p.x, p.z, 100.0f);
    const float surface = std::max(std::isfinite(ground) ? ground : 0.0f, std::isfinite(water) ? water : 0.0f);
    const float bottom = std::min({0.0f, std::isfinite(water) ? water : 0.0f, surface});
    return p.y >= bottom - Bounds::kDepthMargin && p.y <= surface + bounds.air;
}

bool plausibleMotion(const Vec3& speed, std::initializer_list<Vec3> others, const ClientReportBounds& bounds)
{
    if (!finiteVector(speed) || lengthOf(speed) > bounds.speed)
        return false;
    for (const Vec3& v : others)
        if (!finiteVector(v) || lengthOf(v) > Bounds::kMaxAcceleration)
            return false;
    return true;
}

void ReportGate::start()
{
    m_lastAccepted = WorldPref::mWorldTime;
}

bool ReportGate::accept(const Vec3& current, const Vec3& reported, const ClientReportBounds& bounds)
{
    const double now = WorldPref::mWorldTime;
    // A clock set back (a new round) counts as no time at all.
    const double elapsed = std::clamp(now - m_lastAccepted, 0.0, Bounds::kMaxElapsed);
    const double allowed = Bounds::kSlack + bounds.speed * elapsed;
    if (!finiteVector(current) || !finiteVector(reported) || lengthOf(reported - current) > allowed)
        return false;
    m_lastAccepted = now;
    return true;
}

} // namespace vorn::mox2::world::networkables
