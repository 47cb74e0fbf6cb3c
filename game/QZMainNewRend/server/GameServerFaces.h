#pragma once
// What the server game's spawning, vehicle and collision rules reach of the
// soldiers, seats, spawn groups and projectiles. Their libraries implement
// these faces (beside IObject or the template)
// or register a slot; while a slot is empty or an object offers no face,
// the step that needs it is skipped as for an absent object.

#include <cstdint>
#include <string>

#include "core/math/Vec.h"
#include "game/objects/services/VehicleFaces.h"
#include "game/objects/soldier/GameSoldierFaces.h"
#include "game/objects/templates/GameTemplateIds.h"
#include "game/objects/weapons/ProjectileFaces.h"

namespace vorn::mox2::world {
class IArmor;
class IObject;
class IObjectTemplate;
class IPlayerControlObject;
} // namespace vorn::mox2::world

namespace vorn::qz {

using mox2::world::CID_KitTemplate;
using mox2::world::CID_SupplyDepotTemplate;

// The armour of an object or of its nearest ancestor that has one.
mox2::world::IArmor* findArmorUp(mox2::world::IObject* object);
// The first player-control object met walking up from object (itself
// first), with the object that is it; nulls without one.
mox2::world::IPlayerControlObject* findControlUp(mox2::world::IObject* object,
                                                 mox2::world::IObject** controlObject = nullptr);

} // namespace vorn::qz
