/*
 * Checks a client's report against what the server knows: insideLevel tests the place,
 * plausibleMotion the reported speeds, and ReportGate the distance moved. The gate keeps a budget
 * of metres between calls that refills with world time and shrinks by each move taken. Positions
 * and motion that are not finite are refused before the comparisons, where NaN could slip through.
 */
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
    // Squared in double, because the square of a large finite float can overflow to infinity in
    // float.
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
    // The grid spans the level's ground: beyond it there is none to stand on.
    if (p.x < min.x || p.x > max.x || p.z < min.y || p.z > max.y)
        return false;
    if (!geom::terrainBase)
        return true;
    const float ground = geom::terrainBase->getHeight(p.x, p.z);
    const float water = geom::terrainBase->getWaterLevel(p.x, p.z, 100.0f);
    // A height that is not finite counts as 0. With ground at 30, water at -5 and a soldier's
    // bounds, surface is 30 and bottom -5, so y may run from -55 to 130.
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

double ownMove(const Vec3& from, const Vec3& to)
{
    const double dx = double(to.x) - from.x;
    // From (0, 10, 0) to (3, 0, 4) the drop counts as 0 and the move is 5.
    const double up = std::max(0.0, double(to.y) - from.y);
    const double dz = double(to.z) - from.z;
    return std::sqrt(dx * dx + up * up + dz * dz);
}

void ReportGate::start()
{
    m_clock = WorldPref::mWorldTime;
    m_allowance = -1.0f;
}

bool ReportGate::accept(const Vec3& current, const Vec3& reported, float topSpeed, const ClientReportBounds& bounds)
{
    const float rate = std::isfinite(topSpeed) && topSpeed > 0.0f ? topSpeed : 0.0f;
    // With a top speed of 10 m/s and a slack of 2 the budget is full at 12 m; a 5 m move leaves 7,
    // and 0.2 s later it is 9.
    const double full = double(rate) * Bounds::kLagTime + bounds.slack;
    const double now = WorldPref::mWorldTime;
    // A clock set back (a new round) counts as no time at all.
    const double elapsed = std::max(0.0, now - m_clock);
    // Clock and growth are stored before the report is judged, so a refused report keeps the time
    // gained and spends nothing.
    m_clock = now;
    const double before = m_allowance < 0.0f ? full : double(m_allowance);
    const double allowance = std::min(full, before + double(rate) * elapsed);
    m_allowance = float(allowance);
    if (!finiteVector(current) || !finiteVector(reported))
        return false;
    const double move = ownMove(current, reported);
    if (move > allowance)
        return false;
    // move is at most allowance here, so the result is not negative, which would read as a full
    // budget.
    m_allowance = float(allowance - move);
    return true;
}

} // namespace vorn::mox2::world::networkables
