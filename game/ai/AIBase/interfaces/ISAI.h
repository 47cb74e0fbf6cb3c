#pragma once
// The strategic AI of one side, as everything else reaches it: the AI main
// object drives it, the bot manager and the behaviour patterns report bot
// events and read orders back, the strategic objects and areas assign and
// release bots, the influence map hands back its world-state vectors and the
// spawn choice counts spawns. The strategic library implements it (and makes
// it); the interface holds no state and takes no locks, since every call
// comes from the main thread.
//
// Sides are 1 and 2 (0 is neutral and has no strategic AI), bots are named
// by bot id and strategic objects by their index in the strategic object
// manager's list, -1 for none. A position is one in the ordered set of bot
// ids that a strategic object keeps per side; the callee advances it past
// the bot it removes.

#include <cstdint>
#include <set>
#include <string>

#include "core/math/Vec.h"

namespace vorn::qz::ai {

class Bot;
class SAIMap;
class Strategy;

class ISAI {
public:
    using BotPosition = std::set<std::int32_t>::iterator;

    // Makes the strategic AI of a side; only the AI main object calls it.
    static ISAI* create(int side, int mapX, int mapY, mox2::Vec2 worldMin, mox2::Vec2 worldMax);

    virtual void addStrategy(Strategy* strategy) = 0;
    // Stages of the strategic cycle within budget seconds.
    virtual void update(float budget) = 0;
    // Records the ten hottest squares of the influence map.
    virtual void renderStats() = 0;
    // Queues a bot of the side; it is registered at the next preparation.
    virtual void addBot(Bot* bot) = 0;
    virtual void setBotIsDead(std::int32_t botId) = 0;
    virtual void setBotIsAlive(std::int32_t botId) = 0;
    virtual void removeBot(Bot* bot) = 0;
    virtual void setMapXDimension(int cells) = 0;
    virtual void setMapYDimension(int cells) = 0;
    virtual const SAIMap* getStrategicMap() const = 0;
    virtual SAIMap* getMutableStrategicMap() = 0;
    virtual bool isEnemy(int side) const = 0;
    virtual bool isFriend(int side) const = 0;
    // Six entries each, by combat strength type: smoothed enemy strength and
    // unit count.
    virtual float* getEnemyStrengths(int side) const = 0;
    virtual float* getEnemyTypes(int side) const = 0;
    // Fills the strategic entries of the side's and the enemy's world-state
    // vectors.
    virtual void updateStates(float* own, float* enemy) = 0;
    virtual void setBotHasChangedEquipment(std::int32_t botId) = 0;
    // Releases every bot of the side assigned to the object; the number
    // released.
    virtual int releaseUnitsFromObject(std::int32_t objectId, int side) = 0;
    virtual bool releaseUnitFromObject(std::int32_t objectId, BotPosition& position, int side) = 0;
    // Consumes a found-dead mark.
    virtual bool foundDeadBot(std::int32_t botId) = 0;
    virtual bool hasChangedEquipment(std::int32_t botId) = 0;
    virtual void equipmentChangedFinished(std::int32_t botId) = 0;
    // Assigns the available bot at position to the object; the object the
    // bot was at before.
    virtual std::int32_t assignBot(BotPosition& position, std::int32_t objectId, std::int32_t botId,
                                   bool attacker) = 0;
    virtual bool strategicObjectsHasChanged() = 0;
    virtual void registerTeleporter(std::int32_t botId) = 0;
    // Heat and weight of a strategy of the side; (0, 0) past the last.
    virtual mox2::Vec2 getStrategyHeat(unsigned index) = 0;
    virtual std::string listStrategies() = 0;
    virtual Strategy* getActiveStrategy() = 0;
    virtual void addSpawnToPoint(int spawnGroupId) = 0;
    virtual int getSpawnsToPoint(int spawnGroupId) const = 0;
    // Strategic object ids; a bot without a record answers -22, -44 and -1.
    virtual std::int32_t getBotCurrentPos(std::int32_t botId) const = 0;
    virtual std::int32_t getBotOrderedPos(std::int32_t botId) const = 0;
    virtual std::int32_t getBotLastOrderedPos(std::int32_t botId) const = 0;

    // The AI main object's level restart resets every side through this.
    virtual bool reset() = 0;

    virtual ~ISAI() = default;
};

} // namespace vorn::qz::ai
