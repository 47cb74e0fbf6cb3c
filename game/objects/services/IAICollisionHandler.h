#pragma once
// The AI's view of projectiles: fire, hits, misses, damage and the end of a
// flight reach it here, and each bot's followed projectile is asked here.
// The AI library's handler publishes itself in instance while it lives;
// while instance is null no one is told.

#include "core/math/Vec.h"

namespace vorn::mox2::world {
class IObject;
class IPlayer;
class Projectile;
} // namespace vorn::mox2::world

namespace vorn::qz::ai {

class IAIObject;

class IAICollisionHandler {
public:
    IAICollisionHandler() { instance = this; }
    virtual ~IAICollisionHandler() { instance = nullptr; }
    IAICollisionHandler(const IAICollisionHandler&) = delete;
    IAICollisionHandler& operator=(const IAICollisionHandler&) = delete;

    // The projectile touched other at position; other null: no object
    // (ground or water).
    virtual void handleCollision(mox2::world::IObject* projectile, mox2::world::IObject* other,
                                 const mox2::Vec3& position) = 0;
    // The projectile has ended its flight (detonated or reset).
    virtual void handleProjectileTimeout(mox2::world::IObject* projectile) = 0;
    // A weapon has just launched the projectile.
    virtual void handleProjectileFire(mox2::world::IObject* projectile) = 0;
    virtual void handleProjectileDamage(mox2::world::IObject* target, float damage, int shooterPlayerId,
                                        unsigned int weaponTemplateId, mox2::Vec3 position) = 0;
    virtual void handleProjectileMiss(int shooterPlayerId, int shotId, const mox2::Vec3& position) = 0;
    virtual void updateBotProjectiles() = 0;
    virtual bool reset() = 0;
    // The projectile is being destroyed.
    virtual void removeBotProjectile(mox2::world::IObject* projectile) = 0;

    virtual void handleIndirectProjectileHit(mox2::world::IPlayer* shooter, IAIObject* shooterAI,
                                             mox2::world::Projectile* projectile, int excludedPlayer) = 0;
    virtual void handleIndirectProjectileHit(mox2::world::IPlayer* shooter, IAIObject* shooterAI,
                                             const mox2::Vec3& impact, int excludedPlayer, bool indirect) = 0;
    // projectile may be null (a simulated shot).
    virtual void handleProjectileFire(const mox2::Vec3& position, mox2::world::Projectile* projectile,
                                      mox2::world::IPlayer* shooter) = 0;
    virtual void addBotProjectile(int botId, mox2::world::Projectile* projectile, const mox2::Vec3& target) = 0;
    virtual void removeBotProjectile(int botId) = 0;

    // The followed projectile of a bot.
    virtual bool botProjectilePassedPoint(int botId) = 0;
    virtual void botProjectilePrePostPoints(int botId, mox2::Vec3& pre, mox2::Vec3& post) = 0;
    virtual mox2::Vec3 botProjectilePrePoint(int botId) = 0;
    virtual mox2::Vec3 botProjectilePostPoint(int botId) = 0;
    virtual mox2::Vec3 botProjectileTargetPoint(int botId) = 0;
    virtual float botProjectileMaxHeight(int botId) = 0;

    static inline IAICollisionHandler* instance = nullptr;
};

} // namespace vorn::qz::ai
