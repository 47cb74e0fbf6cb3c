#pragma once
// Which vehicle position a player at a point may enter: the use key, the
// spawn points that put players into vehicles and the bots ask here.

#include "core/math/Vec.h"
#include "game/objects/services/VehicleFaces.h"

namespace vorn::mox2::world {

class IObject;
class IPlayerControlObject;

// The free position whose entry point lies nearest to position (distances
// in whole centimetres) within radius, or the entry point's own radius with
// useEntryRadius, whose vehicle is neutral or of team; null when none. The
// nearest occupied position in range goes to occupiedOut when given.
IPlayerControlObject* QZfindEntryPoint(const Vec3& position, float radius, int team, bool useEntryRadius,
                                       IPlayerControlObject** occupiedOut, bool ignored);
// The position at or above object when it is free, armoured, intact, has an
// entry point and object lies within the radius of position.
IPlayerControlObject* validateQZEntryPoint(IObject* object, const Vec3& position, float radius, bool useEntryRadius);
// The position's own entry point, nested positions not searched; or null.
IObject* getEntryPoint(IPlayerControlObject* position);
bool hasSeatObject(IPlayerControlObject* position);

// The search as the server game's use key reaches it.
qz::IEntryPointSearch& entryPointSearch();

} // namespace vorn::mox2::world
