#pragma once
// A bot as the AI core and the lower AI libraries see it: who it plays, its
// side and state, what it uses and knows, and the events the projectile
// hooks send it. The bots' library implements it.

#include "core/math/Vec.h"
#include "game/ai/AIBase/AITypes.h"

namespace vorn::mox2::world {
class IObject;
}

namespace vorn::qz::ai {

class AIPlayer;
class BotScript;
class FireObject;
class WaypointList;

class Bot {
public:
    // What the bot remembers of one object it has spotted.
    struct SpottedObject;

    virtual ~Bot() = default;

    virtual bool isDeactivated() = 0;
    virtual bool isDead() = 0;
    virtual AIPlayer* getPlayer() = 0;
    virtual int getPlayerId() = 0;
    virtual int getSide() = 0;
    // The row of every per-bot table, 0 to the maximum number of bots - 1.
    virtual int getBotId() = 0;
    // The record of the vehicle the bot is in, or of its soldier.
    virtual AIHandle getCurrentEquipment() = 0;
    virtual AIHandle getFiringTarget() = 0;
    virtual SpottedObject* getSpottedObjectFromHandle(AIHandle handle) = 0;
    virtual WaypointList* getWaypoints() = 0;
    // The bot's current plan, null for none; setPlan stores the pointer only.
    virtual BotScript* getPlan() = 0;
    virtual void setPlan(BotScript* plan) = 0;
    // While locked, behaviours leave the current plan in place.
    virtual bool getPlanLock() const = 0;
    // How near a path position must come before it counts as passed.
    virtual float getMaxPathPosRemovalDistance() const = 0;
    virtual void setLodLevel(BotLodLevel level) = 0;
    virtual BotLodLevel getLodLevel() = 0;

    // The bot takes the record.
    virtual void event_projectile(FireObject* record, AIHandle shooter) = 0;
    virtual void event_shotHit(int shotId, mox2::world::IObject* hit, const mox2::Vec3& position) = 0;
    virtual void event_shotMissed(int shotId, const mox2::Vec3& position) = 0;
    virtual void event_shotTimeOut(int shotId) = 0;
    // The aimed point; follow tells whether the bot follows the shot.
    virtual mox2::Vec3 event_firing(bool& follow, int shotId, const mox2::Vec3& position) = 0;
};

} // namespace vorn::qz::ai
