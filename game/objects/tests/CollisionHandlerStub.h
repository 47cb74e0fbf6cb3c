/*
 * Gives tests a complete handler to derive from, so that a double overrides only the calls it
 * watches. No call stores anything: adding or removing a bot projectile does not change a later
 * answer, so the calls need no order.
 */
#pragma once
// An AI collision handler double: it publishes itself while it lives and
// every operation answers its empty value; tests override what they watch.

#include "game/objects/services/IAICollisionHandler.h"

namespace gametest {

class CollisionHandlerStub : public vorn::qz::ai::IAICollisionHandler {
public:
    using IObject = vorn::mox2::world::IObject;
    using IPlayer = vorn::mox2::world::IPlayer;
    using Projectile = vorn::mox2::world::Projectile;
    using Vec3 = vorn::mox2::Vec3;

    void handleCollision(IObject*, IObject*, const Vec3&) override {}
    void handleProjectileTimeout(IObject*) override {}
    void handleProjectileFire(IObject*) override {}
    void handleProjectileDamage(IObject*, float, int, unsigned int, Vec3) override {}
    void handleProjectileMiss(int, int, const Vec3&) override {}
    void updateBotProjectiles() override {}
    // Unlike the other yes-or-no answer below, this one is true, so a caller sees the reset as
    // done.
    bool reset() override { return true; }
    void removeBotProjectile(IObject*) override {}
    void handleIndirectProjectileHit(IPlayer*, vorn::qz::ai::IAIObject*, Projectile*, int) override {}
    void handleIndirectProjectileHit(IPlayer*, vorn::qz::ai::IAIObject*, const Vec3&, int, bool) override {}
    void handleProjectileFire(const Vec3&, Projectile*, IPlayer*) override {}
    void addBotProjectile(int, Projectile*, const Vec3&) override {}
    void removeBotProjectile(int) override {}
    bool botProjectilePassedPoint(int) override { return false; }
    // Both vectors are left as the caller passed them, so they need values before the call.
    void botProjectilePrePostPoints(int, Vec3&, Vec3&) override {}
    Vec3 botProjectilePrePoint(int) override { return {}; }
    Vec3 botProjectilePostPoint(int) override { return {}; }
    Vec3 botProjectileTargetPoint(int) override { return {}; }
    float botProjectileMaxHeight(int) override { return 0.0f; }
};

} // namespace gametest
