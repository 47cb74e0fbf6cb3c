#pragma once
// The closed loops' world: the engine's modules, a flat patch terrain over
// 1024 world units with its water at a chosen depth above the ground, the
// physics managers, bodies with a shape, mass and contact response, and one
// server tick of a vehicle's update and the physics at 1/30 s.

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "bench/RollingHills.h"
#include "core/classes/ClassManager.h"
#include "core/module/CoreModule.h"
#include "engine/GeomPatchTerrain/PatchTerrainTemplate.h"
#include "engine/WorldObjTemplVehicle/Engine.h"
#include "engine/WorldObjTemplVehicle/PhysicsEngine.h"
#include "engine/geometry/module/GeometryModule.h"
#include "engine/geometry/terrain/HeightMap.h"
#include "engine/world/module/ObjectModule.h"
#include "engine/world/objects/Object.h"
#include "engine/world/physics/BasicPhysicsSystem.h"
#include "engine/world/physics/PhysicsModule.h"
#include "engine/world/physics/PhysicsNodeManager.h"
#include "engine/world/physics/ResponsePhysics.h"
#include "engine/world/physics/ResponsePhysicsManager.h"
#include "engine/world/tests/PhysicsFakes.h"
#include "game/ai/AIBase/tests/AIMainStub.h"
#include "game/ai/AIBot/tests/BotWorld.h"
#include "game/ai/AIBotActionPlan/actions/BAPLookActions.h"
#include "game/ai/AIPlanInterpreter/tests/GroundWorld.h"
#include "game/objects/vehicles/PlayerControlObject.h"
#include "game/objects/vehicles/PlayerControlObjectTemplate.h"


namespace vehicleloop {


using namespace groundtest;
namespace mw = vorn::mox2::world;
namespace geom = vorn::mox2::geom;
using physicstest::attachComponent;
using physicstest::FakeShape;

inline constexpr float kDt = 1.0f / 30.0f;
inline constexpr int kSide = 256;
inline constexpr float kWorldSize = 1024.0f;

// Flat ground at one height everywhere, above the terrain's water.
inline std::string flatFile(int side)
{
    std::string bytes;
    for (int i = 0; i < side * side; ++i)
        bytes += std::string("\x00\x90", 2);
    return bytes;
}

inline void startEngineOnce()
{
    static bool started = [] {
        using namespace vorn::mox2;
        classManager->setDefaultClass(IID_IMemoryPool, CID_MemoryPool);
        classManager->registerServer(new Module());
        auto* objects = new mw::ObjectModule();
        classManager->registerServer(objects);
        objects->init();
        auto* physics = new mw::PhysicsModule();
        classManager->registerServer(physics);
        physics->init();
        mw::basicPhysicsSystem = new mw::BasicPhysicsSystem();
        geom::heightMap = new geom::HeightMap();
        return true;
    }();
    (void)started;
}

inline mw::IObject* withPhysics(mw::IObject* o, const Vec3& half, float radius, float mass, std::uint8_t grip)
{
    o->m_flags |= mw::OF_HAS_COLLISION;
    attachComponent<geom::IGeometry>(o, geom::IID_IGeometry, new FakeShape(half, radius));
    auto* node = new mw::PhysicsNode();
    node->setCompositeObject(o);
    node->setMass(mass);
    attachComponent<mw::IPhysicsNode>(o, mw::IID_IPhysicsNode, node);
    auto* response = new mw::ResponsePhysics();
    response->setObject(o);
    response->setPermanentGrip(grip);
    attachComponent<mw::IResponsePhysics>(o, mw::IID_IResponsePhysics, response);
    return o;
}

// The bot's record (a Car, or any record with its AI object and motion
// view) follows the body.
template <class Record>
void mirror(Record& record, mw::IObject* body)
{
    record.ai.transformation = body->getAbsoluteTransformation();
    record.ai.position = body->getAbsolutePosition();
    record.motion->velocity = body->m_physicsNode->getPositionalSpeed();
    record.motion->rotation = body->m_physicsNode->getRotationalSpeed();
}

// Tears a vehicle's whole tree down: no part it lets go of becomes a new
// root of the test's collision manager on the way.
inline void destroyVehicle(mw::IObject* body)
{
    mw::IResponsePhysicsManager* manager = mw::responsePhysicsManager;
    manager->removeObject(body);
    mw::responsePhysicsManager = nullptr;
    body->immediateDestroy();
    mw::responsePhysicsManager = manager;
}

// The managers and the terrain of one test.
struct Scene {
    physicstest::ScanningObjectManager* objects = nullptr;
    geom::IGeometry* terrainGeometry = nullptr;
    float ground = 0.0f;
    float water = 0.0f;

    // The terrain with its water depth above the flat ground (a negative
    // depth keeps the template's water level); false without a terrain.
    bool start(float depth = -1.0f)
    {
        objects = new physicstest::ScanningObjectManager();
        mw::objectManager = objects;
        mw::physicsNodeManager = new mw::PhysicsNodeManager();
        mw::responsePhysicsManager = new mw::ResponsePhysicsManager();
        if (!makeTerrain(-1.0f))
            return false;
        ground = geom::terrainBase->getHeight(500.0f, 500.0f);
        if (depth >= 0.0f) {
            terrainGeometry->release();
            if (!makeTerrain(ground + depth))
                return false;
        }
        water = geom::terrainBase->getWaterLevel(500.0f, 500.0f, 100.0f);
        return true;
    }
    void stop()
    {
        geom::setTerrainBase(nullptr); // the slot lets go of ours
        if (terrainGeometry)
            terrainGeometry->release();
        mw::responsePhysicsManager->release();
        mw::responsePhysicsManager = nullptr;
        mw::physicsNodeManager->release();
        mw::physicsNodeManager = nullptr;
        objects->release();
        mw::objectManager = nullptr;
    }
    // The vehicle's update and the physics of one tick.
    void step(mw::IObject* vehicle)
    {
        vehicle->handleUpdate(kDt, 0);
        mw::physicsNodeManager->update(kDt, 0, nullptr);
        mw::responsePhysicsManager->resetCachedCollisionObjects();
        mw::responsePhysicsManager->reset();
        mw::responsePhysicsManager->update(kDt, nullptr);
    }

private:
    bool makeTerrain(float waterLevel)
    {
        auto* level = new geom::PatchTerrainTemplate();
        level->setFile("levels/test/heightmap");
        level->setWorldSize(kWorldSize);
        if (waterLevel >= 0.0f)
            level->setWaterLevel(waterLevel);
        terrainGeometry = nullptr;
        bench::loadFromMemory(flatFile(kSide), [&] { terrainGeometry = level->createGeometry(); });
        level->release();
        if (!terrainGeometry)
            return false;
        // Making the terrain installed it as the base terrain.
        return true;
    }
};

} // namespace vehicleloop
