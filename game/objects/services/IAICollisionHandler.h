#pragma once
// The AI's view of projectiles that start and end: the AI library registers
// its handler in the slot; while the slot is empty no one is told.

namespace vorn::mox2::world {
class IObject;
}

namespace vorn::qz::ai {

class IAICollisionHandler {
public:
    // The projectile has ended its flight (detonated or reset).
    virtual void handleProjectileTimeout(mox2::world::IObject* projectile) = 0;
    // A weapon has just launched the projectile.
    virtual void handleProjectileFire(mox2::world::IObject* projectile) = 0;
    // The projectile is being destroyed.
    virtual void removeBotProjectile(mox2::world::IObject* projectile) = 0;

    static inline IAICollisionHandler* instance = nullptr;

protected:
    ~IAICollisionHandler() = default;
};

} // namespace vorn::qz::ai
