#pragma once
// View volume used by the cullers, the AI's perception and the render view.
// Planes are set up in view space (camera looking along +z, +x right, +y
// up), then carried to the world by transform(). Plane numbering: 0 left,
// 1 right, 2 top, 3 bottom, 4 near, 5 far; a point is outside a plane when
// n.p + d > 0, and its outcode has bit i set when it is outside world plane i.

#include "core/math/Plane.h"

namespace vorn::mox2 {

class Frustum {
public:
    enum PlaneIndex { LEFT = 0, RIGHT = 1, TOP = 2, BOTTOM = 3, NEAR = 4, FAR = 5 };

    // Zero-filled; usable after a setup and transform().
    Frustum();

    // Perspective: fov is the vertical field of view (radians), aspect the
    // height-to-width ratio; the horizontal half-angle is (fov/2)/aspect.
    void setupFrustum(float fov, float aspect, float nearDist, float farDist);
    // Box-shaped volume; its near face lies at z = -near.
    void setupOrtho(float width, float height, float nearDist, float farDist);
    // Volume between two view-space corners (plane 2 is the -y side here).
    int setupPlanes(const Vec3& min, const Vec3& max);
    // Move the near or far plane; values not greater than 0 are ignored.
    void setNearDist(float d);
    void setFarDist(float d);
    void setFov(float fov, float aspect);

    // View space to world: world planes, transformation and position.
    void transform(const Mat4& m);

    unsigned int getOutcode(const Vec3& p) const;
    // False when the sphere lies wholly outside one world plane.
    bool inside(const Vec3& centre, float radius) const;

    void calculatePoints();
    void calculateBoundingSphere(Vec3& centre, float& radius);

    bool operator==(const Frustum& other) const;

    const Plane3& getViewPlane(int i) const { return m_viewPlanes[i]; }
    const Plane3& getPlane(int i) const { return m_worldPlanes[i]; }
    const Vec3& getPosition() const { return m_position; }
    const Mat4& getTransformation() const { return m_transformation; }
    float getNearDist() const { return m_nearDist; }
    float getFarDist() const { return m_farDist; }
    const Vec3& getViewPoint(int i) const { return m_viewPoints[i]; }
    const Vec3& getPoint(int i) const { return m_worldPoints[i]; }

private:
    Plane3 m_viewPlanes[6];
    Plane3 m_worldPlanes[6];
    Vec3 m_position;
    Mat4 m_transformation;
    float m_nearDist = 0.0f;
    float m_farDist = 0.0f;
    Vec3 m_viewPoints[8];
    Vec3 m_worldPoints[8];
};

// Sphere test of the cullers, planes visited in the order near, far, left,
// right, top, bottom. On true, centreInside tells whether the centre is
// inside every plane (all six distances negative, -0.0 included); on false
// centreInside is not written.
bool insideFrustum(const Frustum& frustum, const Vec3& centre, float radius, bool& centreInside);

} // namespace vorn::mox2
