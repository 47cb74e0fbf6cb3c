#pragma once
// The AI's view of projectiles that end: the AI library registers its handler
// in the slot; while the slot is empty the projectiles tell no one.

namespace vorn::mox2::world {
class IObject;
}

namespace vorn::qz::ai {

class IAICollisionHandler {
public:
    // The projectile has ended its flight (detonated or reset).
    virtual void handleProjectileTimeout(mox2::world::IObject* projectile) = 0;
    // The projectile is being destroyed.
    virtual void removeBotProjectile(mox2::world::IObject* projectile) = 0;

    static inline IAICollisionHandler* instance = nullptr;

protected:
    ~IAICollisionHandler() = default;
};

} // namespace vorn::qz::ai
