#pragma once
// Object-tree lookups the cameras share: the root of an object, the nearest
// player-control object above an object, and the soldier behind an object.

#include "engine/world/faces/IObject.h"
#include "engine/world/faces/IPlayerControlObject.h"
#include "engine/world/faces/ISoldier.h"

namespace vorn::mox2::world {

// The topmost ancestor of o (o itself without a parent).
IObject* rootObjectOf(IObject* o);

// The first of start and its ancestors that is a player-control object, or
// null; owner, when given, receives that object.
IPlayerControlObject* findPlayerControlObject(IObject* start, IObject** owner = nullptr);

// The soldier face of o when o's template is a soldier template, else null.
ISoldier* soldierOf(IObject* o);

// Turns the rotation rows of m about axis by angleDeg degrees (each row,
// as a row vector, times the rotation); the position stays.
void turnRows(Mat4& m, float angleDeg, const Vec3& axis);

// Terrain height at (x, z), or false while there is no terrain.
bool terrainHeight(float x, float z, float& height);

} // namespace vorn::mox2::world
