#pragma once
// Scout cameras: a weapon of magazine kind 2 puts up a projectile that
// hovers above the shooter and looks at the point he aims at; the game
// lets his side see through it. The weapon keeps the id of its last camera
// and sets off the old one when it places a new one.

#include "core/math/Mat4.h"

namespace vorn::mox2::world {

class IObject;
class IPlayer;

// How far a camera looks for the point it aims at, and how high above the
// weapon it hovers.
inline constexpr float kScoutCameraAimRange = 10000.0f;
inline constexpr float kScoutCameraHeight = 30.0f;

// True when the player's vehicle keeps him from placing a camera.
bool scoutCameraBlocked(IPlayer* player);
// Sets off the camera of that id while it still exists as a projectile.
void detonateScoutCamera(int cameraId);
// The nearer hit of the objects with collisions and the terrain on the
// line from the fire frame's position along its forward axis; false when
// nothing lies within range.
bool scoutCameraAimPoint(const Mat4& fire, Vec3& aimPoint);
// The camera frame above the fire position, looking at the aim point.
Mat4 scoutCameraFrame(const Vec3& firePosition, const Vec3& aimPoint);
// Puts a new camera at the fire frame; with an aim point it rises above
// the weapon, looks at it, records its owner and is registered with the game.
void aimScoutCamera(IObject* camera, const Mat4& fire, IPlayer* player);

} // namespace vorn::mox2::world
