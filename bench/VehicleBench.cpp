// One simulated frame of 40 driven vehicles on a height-map terrain: each
// vehicle is a body with an engine and four driven wheels (five parts), the
// bodies packed so that they touch their neighbours. A frame runs what the
// server's tick runs for them: the engines' update, the node manager's step
// and the collision pass with object contacts, terrain contact, friction
// and the engines' load feedback. The counter "tick_share" is the frame's
// time over 1/30 s. Frames run at the server's 30 Hz (bench/PacedFrames.h).
//
// bench-links: WorldObjTemplVehicle world GeomPatchTerrain geometry io

#include <vector>

#include <benchmark/benchmark.h>

#include "bench/PacedFrames.h"
#include "bench/PhysicsModules.h"
#include "bench/RollingHillsTerrain.h"
#include "core/classes/ClassManager.h"
#include "core/module/CoreModule.h"
#include "engine/GeomPatchTerrain/PatchTerrain.h"
#include "engine/GeomPatchTerrain/PatchTerrainTemplate.h"
#include "engine/WorldObjTemplVehicle/Engine.h"
#include "engine/WorldObjTemplVehicle/PhysicsEngine.h"
#include "engine/geometry/module/GeometryModule.h"
#include "engine/geometry/terrain/HeightMap.h"
#include "engine/world/physics/BasicPhysicsSystem.h"
#include "engine/world/objects/Object.h"
#include "engine/world/module/ObjectModule.h"
#include "engine/world/physics/PhysicsModule.h"
#include "engine/world/physics/PhysicsNodeManager.h"
#include "engine/world/physics/ResponsePhysics.h"
#include "engine/world/physics/ResponsePhysicsManager.h"
#include "engine/world/tests/PhysicsFakes.h"

using namespace vorn::mox2;
using namespace vorn::mox2::world;
using physicstest::attachComponent;
using physicstest::FakeShape;
using physicstest::ScanningObjectManager;

namespace {

constexpr float kDt = 1.0f / 30.0f;
constexpr int kSide = 256;
constexpr float kWorldSize = 1024.0f;
constexpr int kVehicles = 40;
constexpr int kFramesBeforeReset = 300;

void startEngine()
{
    static bool started = [] {
        bench::startPhysicsModules();
        bench::startRollingHillsTerrain(kWorldSize, kSide);
        return true;
    }();
    (void)started;
}

world::Object* part(const Vec3& half, float radius, std::uint8_t grip, IObject* parent, const Vec3& offset)
{
    auto* o = new world::Object();
    o->init();
    o->m_flags |= OF_HAS_COLLISION;
    attachComponent<geom::IGeometry>(o, geom::IID_IGeometry, new FakeShape(half, radius));
    auto* node = new PhysicsNode();
    node->setCompositeObject(o);
    node->setMass(parent ? 50.0f : 1500.0f);
    attachComponent<IPhysicsNode>(o, IID_IPhysicsNode, node);
    auto* response = new ResponsePhysics();
    response->setObject(o);
    response->setPermanentGrip(grip);
    attachComponent<IResponsePhysics>(o, IID_IResponsePhysics, response);
    if (parent) {
        parent->addChild(o);
        o->setRelativePosition(offset);
    }
    return o;
}

struct Fleet {
    std::vector<world::Object*> bodies;
    std::vector<Engine*> engines;
    std::vector<Vec3> starts;
    io::PlayerInput input;

    explicit Fleet(EngineTemplate* t)
    {
        input.setEnabled(io::PIThrottle, true);
        input.setInput(io::PIThrottle, 1.0f);
        for (int i = 0; i < kVehicles; ++i) {
            // Rows of eight, a little closer than their size: every body
            // touches its neighbours.
            const float x = 400.0f + static_cast<float>(i % 8) * 1.9f;
            const float z = 400.0f + static_cast<float>(i / 8) * 3.9f;
            const float y = geom::terrainBase->getHeight(x, z) + 0.9f; // wheels on the ground
            world::Object* body = part(Vec3(1.0f, 0.5f, 2.0f), 2.3f, PGFContactGrip, nullptr, Vec3());
            body->setAbsolutePosition(Vec3(x, y, z));
            physicsNodeManager->addPhysicsNode(body->m_physicsNode);
            responsePhysicsManager->addObject(body);
            auto* engine = new Engine(t);
            body->addChild(engine);
            engine->init();
            engine->handleMessage(static_cast<TemplateMessage>(4), nullptr);
            for (int w = 0; w < 4; ++w)
                part(Vec3(0.15f, 0.4f, 0.4f), 0.6f, PGFEngineGrip, engine,
                     Vec3(w % 2 ? 1.0f : -1.0f, -0.5f, w / 2 ? 1.4f : -1.4f));
            bodies.push_back(body);
            engines.push_back(engine);
            starts.push_back(body->getAbsolutePosition());
        }
    }

    void reset()
    {
        for (std::size_t i = 0; i < bodies.size(); ++i) {
            bodies[i]->setAbsoluteTransformation(Mat4());
            bodies[i]->setAbsolutePosition(starts[i]);
            bodies[i]->m_physicsNode->reset();
        }
    }

    void frame()
    {
        for (Engine* e : engines) {
            e->handlePlayerInput(nullptr, input, kDt);
            e->handleUpdate(kDt, 0);
        }
        physicsNodeManager->update(kDt, 0, nullptr);
        responsePhysicsManager->resetCachedCollisionObjects();
        responsePhysicsManager->reset();
        responsePhysicsManager->update(kDt, nullptr);
    }
};

void BM_VehicleFrame40(benchmark::State& state)
{
    startEngine();
    auto* objects = new ScanningObjectManager();
    objectManager = objects;
    physicsNodeManager = new PhysicsNodeManager();
    responsePhysicsManager = new ResponsePhysicsManager();
    auto* t = new EngineTemplate();
    t->setEngineType(2);
    t->setNumberOfGears(4);
    t->setMaxRotation(Vec3(30.0f, 0.0f, 1.0f));
    t->setMinRotation(Vec3(-30.0f, 0.0f, -1.0f));
    t->setInputToRoll(io::PIThrottle);
    t->setAutomaticReset(true);
    t->setAcceleration(Vec3(100.0f, 0.0f, 2.0f));
    {
        Fleet fleet(t);
        int frames = 0;
        bench::PacedFrames paced;
        for (auto _ : state) {
            paced.frame(state, [&] { fleet.frame(); });
            if (++frames == kFramesBeforeReset) {
                fleet.reset();
                frames = 0;
            }
        }
        paced.report(state);
        // What the last frame touched: wheels on the ground, bodies against
        // bodies, engines fed back by their wheels.
        int grounded = 0, touching = 0, fed = 0;
        for (std::size_t i = 0; i < fleet.bodies.size(); ++i) {
            Vec3 point;
            for (IObject* w = fleet.engines[i]->getChild(); w; w = w->m_nextSibling)
                grounded += w->m_responsePhysics && w->m_responsePhysics->getIsIntersectingTerrain(point);
            touching += fleet.bodies[i]->m_physicsNode->getColliding();
            fed += fleet.engines[i]->engineNode()->m_previousFeedbackRpm != 0.0f;
        }
        state.counters["wheels_grounded"] = grounded;
        state.counters["bodies_touching"] = touching;
        state.counters["engines_fed"] = fed;
    }
    responsePhysicsManager->release();
    responsePhysicsManager = nullptr;
    physicsNodeManager->release();
    physicsNodeManager = nullptr;
    objects->release();
    objectManager = nullptr;
    t->release();
}
BENCHMARK(BM_VehicleFrame40)->UseManualTime()->Iterations(90)->Unit(benchmark::kMicrosecond);

} // namespace
