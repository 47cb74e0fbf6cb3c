#pragma once
// Deployed objects: a weapon of magazine kind 3 puts down a mine, a charge
// or a placeable station instead of firing. The shot checks the place; when
// it ends, the object is spawned there, or an object the soldier had taken
// back is put down again, and the deploy goes into the event log.

#include <string>

#include "core/math/Mat4.h"

namespace vorn::mox2::world {

class FireArmsTemplate;
class IObject;
class IObjectTemplate;

// How far above the fire point objects are put down, and how far above
// the terrain a taken-back object sits with deployOnGround.
inline constexpr float kDeployHeight = 1.0f;
inline constexpr float kDeployAboveGround = 0.1f;

// The fire position moved by the projectile position through the fire
// frame's axes, raised by kDeployHeight.
Vec3 deployPoint(const Mat4& fire, const Vec3& projectilePosition);
// True when the weapon, held by a soldier, may deploy at the point: not
// while parachuting (when checked), and with spawnOverGroundOnly only
// inside the world, standing on the terrain and not seated in a vehicle.
bool canDeploy(const IObject* weapon, const FireArmsTemplate& t, const Vec3& point, bool checkParachute);
// Puts the stored object down at the point (the stored object becomes null)
// or, without one, spawns the projectile template there on a server.
// Answers the deployed object's name for the log, "" when none was named.
std::string deployObject(const FireArmsTemplate& t, const IObjectTemplate* projectileTemplate,
                         IObject*& storedObject, const Mat4& fire, Vec3 point);
// "deployObject" for the player in the weapon's nearest control object;
// an empty name is logged as "unknown".
void logDeploy(IObject* weapon, const std::string& name);

} // namespace vorn::mox2::world
