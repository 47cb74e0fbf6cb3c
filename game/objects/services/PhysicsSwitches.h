#pragma once
// The switches that freeze, wake and reset the physics of an object and its
// children: the server frame, the vehicle rules and the objects themselves
// (projectiles that stick or come back from the pool) use them.

namespace vorn::mox2::world {
class IObject;
}

namespace vorn::qz {

// Update classes of an object whose physics runs with the rest / apart.
inline constexpr int kPhysicsEnabledFrequency = 0;
inline constexpr int kPhysicsDisabledFrequency = 10;

void disablePhysics(mox2::world::IObject* object, bool all);
void reenablePhysics(mox2::world::IObject* object, bool all);
bool isPhysicsDisabled(mox2::world::IObject* object);
void resetPhysics(mox2::world::IObject* object, bool all);

} // namespace vorn::qz
