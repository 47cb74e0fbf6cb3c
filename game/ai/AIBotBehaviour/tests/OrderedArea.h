#pragma once
// The strategic side of a bot's orders for the behaviour tests: an AI main
// object whose strategic AI of side 1 orders every bot to one strategic
// object, and the strategic object manager holding that object (number 0),
// whose neighbours lie at the offsets the test sets, or an area of it that
// spans a band of x.

#include <cstdint>
#include <list>
#include <vector>

#include "core/math/Vec.h"
#include "game/ai/AIBase/interfaces/AIStrategicObjectManager.h"
#include "game/ai/AIBase/tests/AIMainStub.h"
#include "game/ai/AIBase/tests/NeutralSAI.h"

namespace vorn::qz::ai::test {

class OrderingSAI : public NeutralSAI {
public:
    std::int32_t getBotOrderedPos(std::int32_t) const override { return orderedPos; }
    std::int32_t orderedPos = 0;
};

class NeighbouredObject : public virtual AIStrategicObject {
public:
    void randomizePos(int, float, mox2::Vec2& out) override { out = mox2::Vec2(0.0f, 0.0f); }
    float getTemperature(int) override { return 0.0f; }
    float getSecurity(int) override { return 1.0f; }
    float getControl(int) override { return 0.0f; }
    float getFriendlyBattleStr(int) override { return 0.0f; }
    float getHostileBattleStr(int) override { return 0.0f; }
    Status getStatus(int) override { return Status::Owned; }
    float getRadius(int) override { return 0.0f; }
    void getNeighbourOffsets(int side, std::vector<mox2::Vec2>& out) override
    {
        if (side == 1)
            out.insert(out.end(), offsets.begin(), offsets.end());
    }
    std::vector<mox2::Vec2> offsets;
};

// Inside for the points whose x lies in [minX, maxX].
class BandArea : public NeighbouredObject, public AIStrategicArea {
public:
    bool isInside(const mox2::Vec3& point) override { return point.x >= minX && point.x <= maxX; }
    void getKnownEmptyVehicles(std::list<std::uint32_t>&, int) override {}
    float minX = 0.0f, maxX = 0.0f;
};

class OneObjectManager : public AIStrategicObjectManager {
public:
    AIStrategicArea* getStrategicArea(int) override { return nullptr; }
    AIStrategicObject* getStrategicObject(int number) override { return number == 0 ? ordered : nullptr; }
    AIStrategicObject* getClosestObject(const mox2::Vec3&, int) override { return nullptr; }
    void detachLandingZone(const AILandingZone*) override {}
    NeighbouredObject object;
    AIStrategicObject* ordered = &object; // number 0
};

// The instance of the AI main object while it lives.
class OrderingMain : public AIMainStub {
public:
    ISAI* getSAI(int side) override { return side == 1 ? &sai : nullptr; }
    OrderingSAI sai;
};

} // namespace vorn::qz::ai::test
