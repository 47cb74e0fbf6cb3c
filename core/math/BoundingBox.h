#pragma once
// Boxes for culling and collision. LocalBoundingBox is axis-aligned in an
// object's own frame and grows point by point; BoundingBox keeps eight
// corners, so after a transformation it is an oriented box that can be
// tested against a frustum or another oriented box.
//
// Corner i takes x from max when bit 2 is set, y when bit 1 is set, z when
// bit 0 is set: corner 0 is the min corner, corner 7 the max corner.

#include "core/math/Mat4.h"

#include <cstdint>

namespace vorn::mox2 {

class Frustum;

inline constexpr float BOX_EMPTY_EXTENT = 999999.0f;
inline constexpr float RAY_MISS = 1e30f;

class LocalBoundingBox {
public:
    Vec3 min{BOX_EMPTY_EXTENT, BOX_EMPTY_EXTENT, BOX_EMPTY_EXTENT};
    Vec3 max{-BOX_EMPTY_EXTENT, -BOX_EMPTY_EXTENT, -BOX_EMPTY_EXTENT};
    float radius = 0.0f;       // largest distance from the local origin to a corner
    float centreRadius = 0.0f; // largest distance from the box centre to a corner
    bool radiusOutdated = true;

    void calcRadius();
    // Corner i = 0..7 (only the low three bits of i are used).
    Vec3 getCorner(int i) const;
    void expand(const Vec3& p);
    void expand(float x, float y, float z);

    // True unless the box carried by m lies wholly outside one frustum plane
    // named in planeMask (bit i = plane i). m must not be null.
    bool inside(const Frustum* frustum, const Mat4* m, std::uint8_t planeMask) const;

    // Segment from origin to origin + delta: the parameter t in [0, 1] where
    // it enters the box, 0 when origin is inside, RAY_MISS when it misses.
    // normalOut (may be null) receives the face normal, or -delta normalised
    // when origin is inside.
    float rayIntersect(const Vec3& origin, const Vec3& delta, Vec3* normalOut) const;
};

class BoundingBox {
public:
    Vec3 corners[8];

    void initWithLocalBoundingBox(const LocalBoundingBox& box);
    // Every corner p becomes p*m (position included).
    void transform(const Mat4& m);
    // False when all eight corners lie outside one common world plane.
    bool inside(const Frustum& frustum) const;
    Vec3 getMin() const;
    Vec3 getMax() const;
    Vec3 getCentre() const;
    // Separating-axis overlap test of the two oriented boxes, with a slack
    // of 0.01 so that boxes just touching count as overlapping.
    bool intersect(const BoundingBox& other) const;
};

} // namespace vorn::mox2
