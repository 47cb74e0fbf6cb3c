#pragma once
// The AI's plane geometry: conversions between 3D vectors, plane vectors,
// plane positions and path-finding map positions, distances and lengths in
// one coordinate plane, rotations within a plane, box tests and the
// intersections of lines and boxes. Single precision throughout; inputs by
// constant reference, results into the reference arguments.

#include "core/math/Vec.h"
#include "game/ai/AIBase/AITypes.h"
#include "game/ai/AIBase/geometry/Pos2.h"

namespace vorn::mox2 {

using qz::ai::MapPos;

// Dropping an axis keeps the two named ones in order; lifting sets the
// third to 0.
void pos3ToPos2XY(const Vec3& v, Pos2& out);
void vec3ToVec2XY(const Vec3& v, Vec2& out);
void pos2ToPos3XY(const Pos2& p, Vec3& out);
void vec2ToVec3XY(const Vec2& v, Vec3& out);
void pos3ToPos2XZ(const Vec3& v, Pos2& out);
void vec3ToVec2XZ(const Vec3& v, Vec2& out);
void pos2ToPos3XZ(const Pos2& p, Vec3& out);
void vec2ToVec3XZ(const Vec2& v, Vec3& out);
void pos3ToPos2YZ(const Vec3& v, Pos2& out);
void vec3ToVec2YZ(const Vec3& v, Vec2& out);
void pos2ToPos3YZ(const Pos2& p, Vec3& out);
void vec2ToVec3YZ(const Vec2& v, Vec3& out);

// Map positions: x and z copied without scale; towards a map position each
// is truncated towards zero and the level is 0.
void mapPosToPos2XZ(const MapPos& m, Pos2& out);
void mapPosToVec2XZ(const MapPos& m, Vec2& out);
void pos2ToMapPosXZ(const Pos2& p, MapPos& out);
void vec2ToMapPosXZ(const Vec2& v, MapPos& out);

// n = (v.y, -v.x).
void getNormal(const Vec2& v, Vec2& n);
// n = (v.z, -v.x).
void getVec2NormalFromVec3XZ(const Vec3& v, Vec2& n);
void addVec3ToVec2XZ(const Vec3& a, Vec2& b);
void subVec3ToVec2XZ(const Vec3& a, Vec2& b);
void addVec3ToPos2XZ(const Vec3& a, Pos2& b);
void subVec3ToPos2XZ(const Vec3& a, Pos2& b);
void addVec2ToVec3XZ(const Vec2& a, Vec3& b);
void addVec2ToPos3XZ(const Vec2& a, Vec3& b);
void subVec2ToVec3XZ(const Vec2& a, Vec3& b);
void subVec2ToPos3XZ(const Vec2& a, Vec3& b);
Vec3& flipVec3XZ(Vec3& v);
MapPos& flipMapPosXZ(MapPos& m);

float distXZSqr(const Vec3& a, const Vec3& b);
float distXYSqr(const Vec3& a, const Vec3& b);
float distYZSqr(const Vec3& a, const Vec3& b);
float distXZ(const Vec3& a, const Vec3& b);
float distXY(const Vec3& a, const Vec3& b);
float distYZ(const Vec3& a, const Vec3& b);
float magnitudeXZSqr(const Vec3& v);
float magnitudeXYSqr(const Vec3& v);
float magnitudeYZSqr(const Vec3& v);
float magnitudeXZ(const Vec3& v);
float magnitudeXY(const Vec3& v);
float magnitudeYZ(const Vec3& v);

// Rotates v by angle radians (clamped to +-1000) within the plane into out,
// a different vector; the dropped axis of out is 0.
void rotateXY(const Vec3& v, Vec3& out, float angle);
void rotateXZ(const Vec3& v, Vec3& out, float angle);
void rotateYZ(const Vec3& v, Vec3& out, float angle);

// Borders are inside.
bool insideCornerBox(const Vec2& p, const Vec2& min, const Vec2& max);
// The box from min to the corner opposite min about centre.
bool insideCentreBox(const Vec2& p, const Vec2& min, const Vec2& centre);
Vec2& getBoxMaxCorner(const Vec2& min, const Vec2& centre, Vec2& max);
void getBoxCentre(const Vec2& min, Vec2& centre, const Vec2& max);

// Two axis-parallel segments, a1 to a2 along axisA and b1 to b2 along axisB
// (0 the first component, 1 the second), each starting at its smaller
// coordinate. Crossing segments give one point (two false), overlapping
// ones on one axis the overlap (two true).
bool getLineIntersections(const Pos2& a1, const Pos2& a2, const Pos2& b1, const Pos2& b2, Pos2& out1, Pos2& out2,
                          bool& two, int axisA, int axisB);
// The overlap of two boxes, each from its minimum corner, axis by axis; a
// box whose range on the first axis lies inside the other's ends the
// computation with a segment across it at a border of the other.
bool getBoxIntersections(const Pos2& aMin, const Pos2& aMax, const Pos2& bMin, const Pos2& bMax, Pos2& out1,
                         Pos2& out2);
// Where the line through q along dir leaves the box c1 (smaller corner) to
// c2; out is left as it was when no border is crossed.
void getIntersection(const Pos2& c1, const Pos2& c2, const Vec2& dir, const Pos2& q, Pos2& out);
// For d1 with first component 1: where the line through p along d2 meets
// the line through the origin along d1.
void lineIntersect(const Vec2& d1, const Vec2& d2, const Pos2& p, Pos2& out);

} // namespace vorn::mox2

namespace vorn::qz::ai {

struct TraceUtils {
    // Traces over the vehicle's map from start towards centre + radius x dir
    // turned by angle; reached gets the last point reached. Without path
    // finding false, and reached stays as it was.
    static bool tracePointOnCircle(const mox2::Vec2& dir, const mox2::Vec2& centre, const mox2::Vec2& start,
                                   int vehicle, float angle, float radius, mox2::Pos2& reached);
};

} // namespace vorn::qz::ai
