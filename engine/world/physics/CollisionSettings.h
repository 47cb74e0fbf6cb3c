#pragma once
// The driver's collision settings as the physics reads them. The world lies
// below the driver, so the values live here; the game's console variables
// ("Game.collisionFactor" and the others) set them.

namespace vorn::mox2::world {

struct CollisionSettings {
    // Rigid bodies: collision check interval = factor / squared speed,
    // every frame from maxCollVelSqr on, at most maxCollInterval frames.
    float collisionFactor = 50.0f;
    float maxCollVelSqr = 25.0f;
    int maxCollInterval = 6;
    // Objects under the terrain meet only objects marked as below ground.
    bool useBelowGroundCulling = false;
    // The entry point test of the local player's vehicle: its search radius,
    // and whether it draws what it finds through the debug renderer.
    float tunnelEntryRadius = 10.0f;
    bool debugEntryPoints = false;
};

extern CollisionSettings collisionSettings;

} // namespace vorn::mox2::world
