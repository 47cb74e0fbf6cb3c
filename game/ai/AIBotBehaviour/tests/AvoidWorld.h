#pragma once
// The avoid behaviour's world: vehicles of side 1 with physical and mobile
// views, a mobile template (top speed 12, look-ahead 5) and drive controls,
// put in their side's unit grid; real bots drive them. Path finding's
// local box is a square of 40 around every point, and objects slower than
// 1 are potential obstacles.

#include <memory>
#include <vector>

#include "engine/world/objects/SimpleObject.h"
#include "game/ai/AIBase/tests/AIMainStub.h"
#include "game/ai/AIBase/tests/PathfindingStub.h"
#include "game/ai/AIBot/BotMain.h"
#include "game/ai/AIBot/tests/BotWorld.h"
#include "game/ai/AIKnowledge/AITemplate.h"
#include "game/ai/AIKnowledge/tests/KnowledgeFakes.h"
#include "game/ai/AIKnowledge/tests/ViewStubs.h"

namespace avoidtest {

using namespace vorn::qz::ai;
using vorn::mox2::Pos2;
using vorn::mox2::Vec2;
using vorn::mox2::Vec3;
namespace mox2 = vorn::mox2;

class Physical : public test::PhysicalViewStub {
public:
    float getSmallestRadius() const override { return radius; }
    float getRadius() override { return radius; }
    float getMass() override { return mass; }
    float getHealth() const override { return health; }
    int getStrengthType() override { return strengthType; }
    // A box of 2 × 2 × 2, its radius not worked out yet.
    const mox2::LocalBoundingBox& getLocalBoundingBox() override
    {
        box.min = Vec3(-1, -1, -1);
        box.max = Vec3(1, 1, 1);
        box.radiusOutdated = true;
        return box;
    }
    float radius = 2.0f;
    float mass = 1000.0f;
    float health = 1.0f;
    int strengthType = 0;
    mox2::LocalBoundingBox box;
};

class Mobile : public test::MobileViewStub {
public:
    Vec3 getSpeed() override { return speed; }
    Vec3 speed;
};

// Path finding whose local box is a square of 40 around every point.
class OpenGround : public test::PathfindingStub {
public:
    bool getBox(int, const Pos2& p, Pos2& min, Pos2& max, Pos2& centre) override
    {
        min = Pos2(p.x - 20.0f, p.y - 20.0f);
        max = Pos2(p.x + 20.0f, p.y + 20.0f);
        centre = p;
        return true;
    }
};

// A vehicle of side 1 as its side knows it.
struct Car {
    Car(knowledgetest::PoolScope& pool, const Vec3& at, const Vec3& speed, std::uint32_t types = 0)
        : aiTemplate("car"), record(&ai, types, 1.0f, 0.0f, 0.0f)
    {
        auto* mobileTemplate = new AITemplateMobile();
        mobileTemplate->m_maxSpeed = 12.0f;
        aiTemplate.addPlugIn(mobileTemplate);
        aiTemplate.addPlugIn(new AITemplateControlInfo());
        ai.m_aiTemplate = &aiTemplate;
        ai.position = at;
        record.m_types = types;
        physical = new Physical();
        mobile = new Mobile();
        mobile->speed = speed;
        record.addPlugIn(physical);
        record.addPlugIn(mobile);
        handle = pool.pool().allocateHandle(&record);
        ai.handles[1] = static_cast<int>(handle);
        object = new mox2::world::SimpleObject(bottest::Vehicle::objectTemplate());
        object->m_aiObject = &ai;
        ai.world = object;
    }
    ~Car()
    {
        object->m_aiObject = nullptr;
        object->release();
    }
    knowledgetest::FakeAIObject ai;
    AITemplate aiTemplate;
    InformationReal record;
    Physical* physical;
    Mobile* mobile;
    AIHandle handle = kNoHandle;
    mox2::world::SimpleObject* object;
};

// Vehicles in a world with real bots.
struct AvoidWorld {
    // The grids cover the square from -extent to extent.
    explicit AvoidWorld(int maxBots, float extent = 200.0f)
        : grids(world.environment, 8, Vec2(-extent, -extent), Vec2(extent, extent))
    {
        world.settings.maxBots = maxBots;
    }

    Car& car(const Vec3& at, const Vec3& speed, std::uint32_t types = 0)
    {
        cars.push_back(std::make_unique<Car>(world.pool, at, speed, types));
        grids(1, 1).addInfo(cars.back()->handle);
        return *cars.back();
    }
    std::unique_ptr<BotMain> driving(Car& vehicle, unsigned botId = 0)
    {
        auto bot = world.makeBot(botId);
        bot->setCurrentEquipment(vehicle.handle);
        return bot;
    }

    bottest::BotWorld world{4};
    knowledgetest::SideGrids grids;
    test::AIMainStub aiMain;
    test::PathfindingSetupStub setup;
    OpenGround paths;
    std::vector<std::unique_ptr<Car>> cars;
};

} // namespace avoidtest
