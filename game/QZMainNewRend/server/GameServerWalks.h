#pragma once
// The walks over an object and its children that the server frame and the
// vehicle rules use to update, move, collide, freeze or reset what a player
// controls, and the process-wide count of ticks the frame skipped.

#include "game/objects/services/PhysicsSwitches.h"

namespace vorn::mox2::world {
class IObject;
}

namespace vorn::qz {

void performHandleUpdate(float dt, mox2::world::IObject* object, unsigned int flags, bool all);
void performMobilePhysicsUpdate(float dt, mox2::world::IObject* object, bool all, bool links);
void performMobileCollisionUpdate(float dt, mox2::world::IObject* object, bool all);
void enableObject(mox2::world::IObject* object, bool all);
void disableObject(mox2::world::IObject* object, bool all);

} // namespace vorn::qz

namespace vorn::mox2::world {

class ICameraObject;

// Steps the camera's view mode forwards or backwards to the next one it
// accepts; after 20 refusals the mode stays as it was.
void toggleViewMode(ICameraObject* camera, bool forward);

} // namespace vorn::mox2::world
