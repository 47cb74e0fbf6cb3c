#pragma once
// The AI's side of projectiles: fire, hits, misses, damage and the end of a
// flight warn the bots near the shooter or the line of fire, feed the
// shooting bot's statistics, leave smoke clouds, and follow each bot's last
// shot so that it can correct its aim. One per AI main object; it publishes
// itself in IAICollisionHandler::instance. Main thread only.

#include <vector>

#include "core/math/Vec.h"
#include "game/objects/services/IAICollisionHandler.h"

namespace vorn::qz::ai {

class Bot;

class AICollisionHandler : public IAICollisionHandler {
public:
    // Slots for the settings' maximum number of bots (none for an unset -1).
    AICollisionHandler();
    ~AICollisionHandler() override = default;

    void handleCollision(mox2::world::IObject* projectile, mox2::world::IObject* other,
                         const mox2::Vec3& position) override;
    void handleProjectileTimeout(mox2::world::IObject* projectile) override;
    void handleProjectileFire(mox2::world::IObject* projectile) override;
    void handleProjectileDamage(mox2::world::IObject* target, float damage, int shooterPlayerId,
                                unsigned int weaponTemplateId, mox2::Vec3 position) override;
    void handleProjectileMiss(int shooterPlayerId, int shotId, const mox2::Vec3& position) override;
    void updateBotProjectiles() override;
    bool reset() override;
    void removeBotProjectile(mox2::world::IObject* projectile) override;

    void handleIndirectProjectileHit(mox2::world::IPlayer* shooter, IAIObject* shooterAI,
                                     mox2::world::Projectile* projectile, int excludedPlayer) override;
    void handleIndirectProjectileHit(mox2::world::IPlayer* shooter, IAIObject* shooterAI, const mox2::Vec3& impact,
                                     int excludedPlayer, bool indirect) override;
    void handleProjectileFire(const mox2::Vec3& position, mox2::world::Projectile* projectile,
                              mox2::world::IPlayer* shooter) override;
    void addBotProjectile(int botId, mox2::world::Projectile* projectile, const mox2::Vec3& target) override;
    void removeBotProjectile(int botId) override;

    // A bot id outside the slots reads as an empty entry.
    bool botProjectilePassedPoint(int botId) override;
    void botProjectilePrePostPoints(int botId, mox2::Vec3& pre, mox2::Vec3& post) override;
    mox2::Vec3 botProjectilePrePoint(int botId) override;
    mox2::Vec3 botProjectilePostPoint(int botId) override;
    mox2::Vec3 botProjectileTargetPoint(int botId) override;
    float botProjectileMaxHeight(int botId) override;

    int slots() const { return static_cast<int>(m_entries.size()); }

    // The horizontal (x, z) distance from p to the segment a to b.
    static float distanceXZToSegment(const mox2::Vec3& p, const mox2::Vec3& a, const mox2::Vec3& b);

private:
    struct Entry {
        mox2::world::Projectile* projectile = nullptr;
        bool active = false;
        bool passed = false;
        mox2::Vec3 pre;
        mox2::Vec3 post;
        mox2::Vec3 start;
        mox2::Vec3 target;
        float startToTarget = 0.0f; // squared, horizontal
        float maxHeight = 0.0f;
    };

    Entry* entry(int botId);
    void addWeaponStatistics(Bot* bot, mox2::world::Projectile* projectile);

    std::vector<Entry> m_entries;
};

} // namespace vorn::qz::ai
