/*
 * Stands in for the radio, the strategic areas and a record's views by answering from public
 * fields, which a test may change between two calls. Setters of the radio write into the same maps
 * its getters read, so an order set by the code under test can be read back, while other calls are
 * only noted for the test to check. Areas are reached through their manager, which owns them and
 * uses their position in its list as their id.
 */
#pragma once
// Doubles for the waypoint tests: the radio's order strengths, strategic
// areas whose status, extent and random point the test sets, and the views
// a followed record may carry.

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "game/ai/AIBase/interfaces/AIRadio.h"
#include "game/ai/AIBase/tests/NullRadio.h"
#include "game/ai/AIBase/interfaces/AIStrategicObjectManager.h"
#include "game/ai/AIKnowledge/InformationPlugIn.h"
#include "game/ai/AIKnowledge/tests/ViewStubs.h"

namespace vorn::qz::ai::test {

class RadioStub : public NullRadio {
public:
    float getMessageStrength(menu::RadioMessage kind, int botId) const override
    {
        // Looked up with find, so asking about an order never given answers 0 and adds no entry
        // that a test would see in the map.
        const auto it = strengths.find({kind, botId});
        return it == strengths.end() ? 0.0f : it->second;
    }
    void setMessageStrength(menu::RadioMessage kind, int botId, float strength) override
    {
        strengths[{kind, botId}] = strength;
    }
    // The second argument is ignored: a kind has the same sender for whichever bot asks.
    int getMessageSender(menu::RadioMessage kind, int) override
    {
        const auto it = senders.find(kind);
        return it == senders.end() ? sender : it->second;
    }
    // Only notes the player; strengths and senders stay as they were.
    void clearFollowingBots(int playerId) override { cleared.push_back(playerId); }
    void updateDeadPeopleOrders(Bot*) override { ++deadChecks; }
    bool getPickupPoint(int botId, mox2::Vec3& out) const override
    {
        const auto it = pickupPoints.find(botId);
        // On false, out is left untouched, so a caller must not use it then.
        if (it == pickupPoints.end())
            return false;
        out = it->second;
        return true;
    }
    // Checks count before at, which would throw for a bot without an entry; such a bot counts as
    // not handled.
    bool isPickupHandled(int botId) const override { return pickupHandled.count(botId) && pickupHandled.at(botId); }
    void setPickupHandled(int botId, bool handled) override { pickupHandled[botId] = handled; }

    // Keyed by message kind first, then bot.
    std::map<std::pair<int, int>, float> strengths;
    int sender = 42;           // of every kind without its own
    std::map<int, int> senders; // by kind
    std::vector<int> cleared;
    std::map<int, mox2::Vec3> pickupPoints;
    std::map<int, bool> pickupHandled;
    int deadChecks = 0;
};

// A square area from (minX, minZ) to (maxX, maxZ).
class AreaStub : public AIStrategicArea {
public:
    AreaStub(float minX, float minZ, float maxX, float maxZ) : minX(minX), minZ(minZ), maxX(maxX), maxZ(maxZ) {}
    void randomizePos(int, float scale, mox2::Vec2& out) override
    {
        // Kept so that a test can see which scale the caller asked for; it has no effect on the
        // point, which is not held to the area's bounds either.
        lastScale = scale;
        out = randomPoint;
    }
    Status getStatus(int) override { return status; }
    float getRadius(int) override { return radius; }
    // The borders belong to the area and height is ignored: for an area from (0, 0) to (10, 10)
    // the point (10, 50, 0) is inside.
    bool isInside(const mox2::Vec3& p) override { return p.x >= minX && p.x <= maxX && p.z >= minZ && p.z <= maxZ; }
    float getTemperature(int) override { return 0.0f; }
    float getSecurity(int) override { return 1.0f; }
    float getControl(int) override { return 0.0f; }
    float getFriendlyBattleStr(int) override { return 0.0f; }
    float getHostileBattleStr(int) override { return 0.0f; }
    void getKnownEmptyVehicles(std::list<std::uint32_t>&, int) override {}

    float minX, minZ, maxX, maxZ;
    Status status = Status::Owned;
    float radius = 0.0f;
    mox2::Vec2 randomPoint;
    float lastScale = 0.0f;
};

class AreasStub : public AIStrategicObjectManager {
public:
    AIStrategicArea* getStrategicArea(int id) override
    {
        // Negative ids are refused before the cast to an unsigned index. With two areas, ids 0 and
        // 1 answer and -1 and 2 give null.
        return id >= 0 && static_cast<std::size_t>(id) < areas.size() ? areas[static_cast<std::size_t>(id)].get()
                                                                       : nullptr;
    }
    AIStrategicObject* getStrategicObject(int id) override { return getStrategicArea(id); }
    AIStrategicObject* getClosestObject(const mox2::Vec3&, int) override { return nullptr; }
    void detachLandingZone(const AILandingZone*) override {}
    // The first area added gets id 0, the next id 1. The returned reference survives later calls,
    // since the list may move its pointers but not the areas they own.
    AreaStub& add(float minX, float minZ, float maxX, float maxZ)
    {
        areas.push_back(std::make_unique<AreaStub>(minX, minZ, maxX, maxZ));
        return *areas.back();
    }
    std::vector<std::unique_ptr<AreaStub>> areas;
};

class PhysicalStub : public PhysicalViewStub {
public:
    PhysicalStub(mox2::Vec3 offset, float smallest) : offset(offset), smallest(smallest) {}
    // Both radius queries share one value, so a test cannot tell from the result which of them the
    // code used.
    float getRadius() override { return smallest; }
    mox2::Vec3 getSphereLocalOffset() const override { return offset; }
    float getSmallestRadius() const override { return smallest; }
    mox2::Vec3 offset;
    float smallest;
};

class MobileStub : public MobileViewStub {
public:
    explicit MobileStub(mox2::Vec3 speed) : speed(speed) {}
    mox2::Vec3 getSpeed() override { return speed; }
    // Derived from the vector, so the two speed queries cannot disagree: a speed of (3, 0, 4)
    // gives 5. Any vertical part counts too.
    float getSpeedMagnitude() override { return speed.length(); }
    mox2::Vec3 speed;
};

} // namespace vorn::qz::ai::test
