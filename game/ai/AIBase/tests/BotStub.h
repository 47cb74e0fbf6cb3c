#pragma once
// A bot double for the behaviour and waypoint tests: an id, a side, a plan
// with its lock and a path-position removal distance, all set by the test.

#include "game/ai/AIBase/Bot.h"
#include "game/ai/AIBase/BotScript.h"

namespace vorn::qz::ai::test {

class BotStub : public Bot {
public:
    explicit BotStub(int id = 0, int side = 1) : id(id), side(side) {}
    ~BotStub() override { delete plan; }

    bool isDeactivated() override { return false; }
    bool isDead() override { return false; }
    AIPlayer* getPlayer() override { return nullptr; }
    int getPlayerId() override { return 100 + id; }
    int getSide() override { return side; }
    int getBotId() override { return id; }
    AIHandle getCurrentEquipment() override { return kNoHandle; }
    AIHandle getFiringTarget() override { return kNoHandle; }
    SpottedObject* getSpottedObjectFromHandle(AIHandle) override { return nullptr; }
    WaypointList* getWaypoints() override { return nullptr; }
    BotScript* getPlan() override { return plan; }
    void setPlan(BotScript* p) override { plan = p; }
    bool getPlanLock() const override { return planLock; }
    float getMaxPathPosRemovalDistance() const override { return removalDistance; }
    void setLodLevel(BotLodLevel) override {}
    BotLodLevel getLodLevel() override { return BLLFull; }
    void event_projectile(FireObject*, AIHandle) override {}
    void event_shotHit(int, mox2::world::IObject*, const mox2::Vec3&) override {}
    void event_shotMissed(int, const mox2::Vec3&) override {}
    void event_shotTimeOut(int) override {}
    mox2::Vec3 event_firing(bool& follow, int, const mox2::Vec3& p) override
    {
        follow = false;
        return p;
    }

    int id;
    int side;
    BotScript* plan = nullptr; // owned
    bool planLock = false;
    float removalDistance = 0.0f;
};

} // namespace vorn::qz::ai::test
