/*
 * Builds the six planes of a view volume in view space, carries them to the world and tests points
 * and spheres against the result. Of the planes, a setup writes the view set alone, so the tests
 * keep answering for the old volume until transform() runs; setNearDist and setFarDist refresh
 * their own world plane at once. The corner points are computed on demand and do not follow later
 * plane changes by themselves.
 */
#include "core/math/Frustum.h"

#include "core/math/MathUtils.h"

#include <algorithm>
#include <cmath>

namespace vorn::mox2 {

Frustum::Frustum()
{
    // Planes and points are zero from their constructors; the transformation
    // starts as the identity.
}

void Frustum::setupFrustum(float fov, float aspect, float nearDist, float farDist)
{
    m_nearDist = nearDist;
    m_farDist = farDist;
    // With d = near the plane value at depth z is near - z: for near 2, depth 1 gives +1, outside,
    // and depth 5 gives -3. The four side planes pass through the eye, hence their zero d.
    m_viewPlanes[NEAR].set(Vec3(0.0f, 0.0f, -1.0f), nearDist);
    m_viewPlanes[FAR].set(Vec3(0.0f, 0.0f, 1.0f), -farDist);
    // Horizontal half-angle as an angle ratio, not a ratio of tangents.
    const float h = (fov / 2.0f) / aspect;
    m_viewPlanes[LEFT].set(Vec3(-clampedCos(h), 0.0f, -clampedSin(h)), 0.0f);
    m_viewPlanes[RIGHT].set(Vec3(clampedCos(h), 0.0f, -clampedSin(h)), 0.0f);
    const float v = fov / 2.0f;
    m_viewPlanes[TOP].set(Vec3(0.0f, clampedCos(v), -clampedSin(v)), 0.0f);
    m_viewPlanes[BOTTOM].set(Vec3(0.0f, -clampedCos(v), -clampedSin(v)), 0.0f);
}

void Frustum::setupOrtho(float width, float height, float nearDist, float farDist)
{
    m_viewPlanes[NEAR].set(Vec3(0.0f, 0.0f, -1.0f), -nearDist);
    m_viewPlanes[FAR].set(Vec3(0.0f, 0.0f, 1.0f), -farDist);
    // The sides are parallel here, so half the extent sits in d: width 4 puts the left plane at x
    // = -2.
    m_viewPlanes[LEFT].set(Vec3(-1.0f, 0.0f, 0.0f), -width / 2.0f);
    m_viewPlanes[RIGHT].set(Vec3(1.0f, 0.0f, 0.0f), -width / 2.0f);
    m_viewPlanes[TOP].set(Vec3(0.0f, 1.0f, 0.0f), -height / 2.0f);
    m_viewPlanes[BOTTOM].set(Vec3(0.0f, -1.0f, 0.0f), -height / 2.0f);
    for (Plane3& p : m_viewPlanes)
        p.n.normalize();
    m_nearDist = nearDist;
    m_farDist = farDist;
}

int Frustum::setupPlanes(const Vec3& min, const Vec3& max)
{
    m_viewPlanes[NEAR].set(Vec3(0.0f, 0.0f, -1.0f), min.z);
    m_viewPlanes[FAR].set(Vec3(0.0f, 0.0f, 1.0f), -max.z);
    m_viewPlanes[LEFT].set(Vec3(-1.0f, 0.0f, 0.0f), min.x);
    m_viewPlanes[RIGHT].set(Vec3(1.0f, 0.0f, 0.0f), -max.x);
    m_viewPlanes[TOP].set(Vec3(0.0f, -1.0f, 0.0f), min.y);
    m_viewPlanes[BOTTOM].set(Vec3(0.0f, 1.0f, 0.0f), -max.y);
    return 0;
}

void Frustum::setNearDist(float d)
{
    // The negated test also turns away a not-a-number.
    if (!(d > 0.0f))
        return;
    m_nearDist = d;
    m_viewPlanes[NEAR].set(Vec3(0.0f, 0.0f, -1.0f), d);
    m_worldPlanes[NEAR].transform(m_viewPlanes[NEAR], m_transformation);
}

void Frustum::setFarDist(float d)
{
    if (!(d > 0.0f))
        return;
    m_farDist = d;
    m_viewPlanes[FAR].set(Vec3(0.0f, 0.0f, 1.0f), -d);
    m_worldPlanes[FAR].transform(m_viewPlanes[FAR], m_transformation);
}

void Frustum::setFov(float fov, float aspect) { setupFrustum(fov, aspect, m_nearDist, m_farDist); }

void Frustum::transform(const Mat4& m)
{
    for (int i = 0; i < 6; ++i)
        m_worldPlanes[i].transform(m_viewPlanes[i], m);
    // Kept so that setNearDist, setFarDist and calculatePoints can work later without being given
    // the matrix again.
    m_transformation = m;
    m_position = m.getPosition();
}

unsigned int Frustum::getOutcode(const Vec3& p) const
{
    unsigned int code = 0;
    // A zero code means p is within or on all six planes. Points whose codes share a bit all lie
    // outside that one plane.
    for (int i = 0; i < 6; ++i)
        if (m_worldPlanes[i].distance(p) > 0.0f)
            code |= 1u << i;
    return code;
}

bool Frustum::inside(const Vec3& centre, float radius) const
{
    // Each plane is tested alone, so a sphere close to an edge of the volume can pass while still
    // outside it.
    for (const Plane3& p : m_worldPlanes)
        if (p.distance(centre) > radius)
            return false;
    return true;
}

void Frustum::calculatePoints()
{
    const Plane3& side = m_viewPlanes[LEFT];
    const Plane3& top = m_viewPlanes[TOP];
    const float depth[2] = {m_nearDist, m_farDist};
    for (int k = 0; k < 2; ++k) {
        const float z = depth[k];
        const float x = side.n.z * z - side.d;
        const float y = top.n.z * z - top.d;
        m_viewPoints[4 * k + 0] = Vec3(x, y, z);
        m_viewPoints[4 * k + 1] = Vec3(x, -y, z);
        m_viewPoints[4 * k + 2] = Vec3(-x, y, z);
        m_viewPoints[4 * k + 3] = Vec3(-x, -y, z);
    }
    for (int i = 0; i < 8; ++i)
        m_worldPoints[i] = m_transformation.transformPoint(m_viewPoints[i]);
}

void Frustum::calculateBoundingSphere(Vec3& centre, float& radius)
{
    // Refreshes the stored corners, so the sphere follows the latest view planes and matrix.
    calculatePoints();
    Vec3 sum(0.0f, 0.0f, 0.0f);
    for (const Vec3& p : m_worldPoints)
        sum += p;
    centre = sum * (1.0f / 8.0f);
    float r2 = 0.0f;
    for (const Vec3& p : m_worldPoints)
        r2 = std::max(r2, (p - centre).lengthSquared());
    radius = std::sqrt(r2);
}

bool Frustum::operator==(const Frustum& other) const
{
    // Exact comparison of the world planes alone: frustums whose world planes are still zero are
    // equal whatever their setup.
    for (int i = 0; i < 6; ++i) {
        const Plane3& a = m_worldPlanes[i];
        const Plane3& b = other.m_worldPlanes[i];
        if (!(a.n.x == b.n.x && a.n.y == b.n.y && a.n.z == b.n.z && a.d == b.d))
            return false;
    }
    return true;
}

bool insideFrustum(const Frustum& frustum, const Vec3& centre, float radius, bool& centreInside)
{
    static constexpr int order[6] = {Frustum::NEAR, Frustum::FAR, Frustum::LEFT,
                                     Frustum::RIGHT, Frustum::TOP, Frustum::BOTTOM};
    bool allNegative = true;
    for (int i : order) {
        const float dist = frustum.getPlane(i).distance(centre);
        if (dist > radius)
            return false;
        // The sign bit, unlike dist < 0, also accepts -0.0. With radius 2, a distance of 1.5
        // passes the test above but clears the flag.
        allNegative = allNegative && std::signbit(dist);
    }
    centreInside = allNegative;
    return true;
}

} // namespace vorn::mox2
