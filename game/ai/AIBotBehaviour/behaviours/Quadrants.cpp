/*
 * Maps positions and directions to eight compass quadrants and back to look directions, and reads
 * the strengths with which sources in them are weighed. The centre table answers which quadrant a
 * direction falls in, while the base table is crossed with a record's up axis to give a look
 * direction. Both tables share the quadrant numbering, so their rows must stay in the same order.
 */
#include "game/ai/AIBotBehaviour/behaviours/Quadrants.h"

#include <algorithm>
#include <cmath>

#include "core/math/Random.h"
#include "game/ai/AIKnowledge/FireObject.h"
#include "game/ai/AIKnowledge/Information.h"
#include "game/ai/AIKnowledge/InformationPlugIns.h"

namespace vorn::qz::ai::quadrants {

using mox2::Vec3;

const Vec3 north(0.0f, 0.0f, 1.0f);
const Vec3 east(1.0f, 0.0f, 0.0f);
const Vec3 northEast(0.70710677f, 0.0f, 0.70710677f);
const Vec3 southEast(0.70710677f, 0.0f, -0.70710677f);

namespace {

constexpr float kDiagonal = 0.70710677f;

const Vec3 kCentres[8] = {
    {0.0f, 0.0f, 1.0f},           {0.0f, 0.0f, -1.0f},          {1.0f, 0.0f, 0.0f},
    {-1.0f, 0.0f, 0.0f},          {kDiagonal, 0.0f, kDiagonal}, {-kDiagonal, 0.0f, -kDiagonal},
    {kDiagonal, 0.0f, -kDiagonal}, {-kDiagonal, 0.0f, kDiagonal},
};

// Row i is chosen so that (0, 1, 0) cross the row gives centre i: for row 0, (-1, 0, 0) gives (0,
// 0, 1).
const Vec3 kBases[8] = {
    {-1.0f, 0.0f, 0.0f},           {1.0f, 0.0f, 0.0f},           {0.0f, 0.0f, 1.0f},
    {0.0f, 0.0f, -1.0f},           {-kDiagonal, 0.0f, kDiagonal}, {kDiagonal, 0.0f, -kDiagonal},
    {kDiagonal, 0.0f, kDiagonal},  {-kDiagonal, 0.0f, -kDiagonal},
};

} // namespace

const Vec3& centreDirection(int quadrant) { return kCentres[quadrant & 7]; }
const Vec3& baseVector(int quadrant) { return kBases[quadrant & 7]; }

void computeQuadrants(int& axisQuadrant, int& diagonalQuadrant, const Vec3& from, const Vec3& to)
{
    // The diagonals bound the axis quadrants and the axes bound the diagonal ones. For d = (1, 0,
    // 3), a is about 2.83 and b about -1.41, which gives 0; n = 3 and e = 1 give 4.
    const Vec3 d = to - from;
    const float a = d.dot(northEast);
    const float b = d.dot(southEast);
    if (a >= 0.0f)
        axisQuadrant = b < 0.0f ? 0 : 2;
    else
        axisQuadrant = b >= 0.0f ? 1 : 3;
    const float n = d.dot(north);
    const float e = d.dot(east);
    if (n >= 0.0f)
        diagonalQuadrant = e >= 0.0f ? 4 : 7;
    else
        diagonalQuadrant = e >= 0.0f ? 6 : 5;
}

int closestQuadFromDirection(Vec3 direction)
{
    direction.y = 0.0f;
    if (direction.normalize() == mox2::VEC_ERR_ZERO)
        return 0;
    // Centres are 45 degrees apart, so the 25 degree cones overlap and the lower index wins: 24
    // degrees east of north gives 0, although north-east is nearer.
    for (int q = 0; q < 8; ++q)
        if (direction.dot(kCentres[q]) >= cos25)
            return q;
    return -1;
}

Vec3 rotateVec3in2d(const Vec3& v, float angle)
{
    angle = std::clamp(angle, -1000.0f, 1000.0f);
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    return Vec3(v.x * c - v.z * s, 0.0f, v.x * s + v.z * c);
}

Vec3 getQuadRecommendedLookDirection(Information* info, int quadrant, float spread)
{
    const float u = drawUniform();
    // With u = 0.75 and spread 1 the angle is half of 22.5 degrees.
    const float angle = (2.0f * u - 1.0f) * spread * 0.3926991f;
    const Vec3 r = rotateVec3in2d(baseVector(quadrant), angle);
    return info->getTransformation().getRow(1).cross(r);
}

int closestQuadFromPlanarDirection(const Vec3& direction)
{
    // The dot product is a cosine only for a direction of horizontal length 1, so callers should
    // pass one.
    for (int q = 0; q < 8; ++q)
        if (direction.x * kCentres[q].x + direction.z * kCentres[q].z >= cos25)
            return q;
    return -1;
}

Vec3 getQuadLookDirection(Information* info, int quadrant)
{
    return info->getTransformation().getRow(1).cross(baseVector(quadrant));
}

float fireStrength(const FireObject& fire, int type, float now)
{
    if (type < 0 || static_cast<std::size_t>(type) >= fire.m_strengths.size())
        return 0.0f;
    // The added 1 gives full strength at age 0; strength 6 with weight 0.5 falls to 2 after 4
    // seconds.
    return fire.m_strengths[static_cast<std::size_t>(type)] / ((now - fire.m_time) * fire.m_weight + 1.0f);
}

float battleStrength(Information* info, int type)
{
    auto* unit = info ? static_cast<IPIUnit*>(info->getPlugIn(IPTUnit)) : nullptr;
    if (!unit || type < 0 || static_cast<std::size_t>(type) >= unit->m_battleStrengths.size())
        return 0.0f;
    return unit->m_battleStrengths[static_cast<std::size_t>(type)];
}

float drawUniform() { return mox2::uniformFromRaw(mox2::Rand.getRaw()); }

} // namespace vorn::qz::ai::quadrants
