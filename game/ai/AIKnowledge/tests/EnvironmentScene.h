#pragma once
// A scene for the environment tests and benchmark: an object manager with a
// grid over the AI's world, boxes with AI objects in it, records of the
// test's choosing in the record pool, and the environment itself over
// settings with two sides. The grid of boxes alone serves tests that bring
// their own pool and settings.

#include "KnowledgeFakes.h"
#include "WorldWeapons.h"

#include "engine/world/objects/Object.h"
#include "engine/world/objects/ObjectManager.h"
#include "engine/world/tests/BoxGeometry.h"
#include "game/ai/AIBase/InformationType.h"
#include "game/ai/AIBase/tests/BotStub.h"
#include "game/ai/AIKnowledge/QZEnvironment.h"

#include <memory>
#include <vector>

namespace knowledgetest {

namespace world = vorn::mox2::world;

// A unit, cover or other view of a record: only its type matters.
class TypeView : public test::PhysicalViewStub {
public:
    explicit TypeView(int type, float smallestRadius = 1.0f)
        : m_type(type), m_radius(smallestRadius)
    {
    }
    int getType() override { return m_type; }
    void setTime() override {}
    void setTime(float) override {}
    float getHealth() const override { return 1.0f; }
    float getRadius() override { return m_radius; }
    Vec3 getSphereLocalOffset() const override { return {}; }
    float getSmallestRadius() const override { return m_radius; }

private:
    int m_type;
    float m_radius;
};

// The world's object manager with a grid over the AI's world, and boxes in
// its grid.
class BoxGrid {
public:
    BoxGrid()
    {
        registerWorldModules();
        auto* manager = new world::ObjectManager();
        world::objectManager = manager;
        manager->initGrid(Vec2(0, 0), Vec2(4096, 4096), 0, Vec3());
    }
    ~BoxGrid()
    {
        // The tests' AI objects may be gone already: they hold no count.
        for (world::IObject* object : objects) {
            object->m_aiObject = nullptr;
            object->release();
        }
        world::objectManager->release();
        world::objectManager = nullptr;
    }
    BoxGrid(const BoxGrid&) = delete;
    BoxGrid& operator=(const BoxGrid&) = delete;

    // A box of half size at position with an AI object of the side, in the
    // object grid.
    world::IObject* box(const Vec3& position, float half, FakeAIObject* ai = nullptr)
    {
        auto* object = new world::Object();
        object->init();
        auto* geometry = new worldtest::BoxGeometry(half);
        object->setComponent(vorn::mox2::geom::IID_IGeometry, geometry);
        geometry->release();
        if (ai) {
            // The fake answers no interface: it is placed in its slot.
            object->m_aiObject = ai;
            ai->world = object;
        }
        object->updateFlags(world::OF_VISIBLE | world::OF_HAS_COLLISION, 0);
        object->updateFlags(world::OF_IN_GRID, 0);
        object->setAbsolutePosition(position);
        objects.push_back(object);
        return object;
    }
    void settle() { static_cast<world::ObjectManager*>(world::objectManager)->updateObjectsInGrid(); }

    std::vector<world::IObject*> objects;
};

class EnvironmentScene : public BoxGrid {
public:
    EnvironmentScene() { environment = std::make_unique<QZEnvironment>(); }
    ~EnvironmentScene()
    {
        environment.reset();
        for (auto& [handle, record] : records) {
            pools.pool().freeHandle(handle);
            delete record;
        }
    }

    // A record at position of the side with the types (bit numbers) and
    // views, in the grid of gridSide (-1: its own side's).
    std::uint32_t record(const Vec3& position, int side, std::vector<InformationType> types,
                         std::vector<int> views, bool unitGrid, int gridSide = -1)
    {
        std::uint32_t mask = 0;
        for (InformationType t : types)
            mask |= 1u << t;
        auto* r = new InformationDummy(position, side, mask);
        for (int v : views)
            r->addPlugIn(new CountingView(v, nullptr, 1.0f)); // only its type matters
        const std::uint32_t handle = pools.pool().allocateHandle(r);
        records.emplace_back(handle, r);
        environment->getInformationGrid(gridSide < 0 ? side : gridSide, unitGrid)->addInfo(handle);
        return handle;
    }
    Information* resolve(std::uint32_t handle) { return pools.pool().resolve(handle); }

    PoolScope pools;
    FakeAITimer timer;
    FakeAISettings settings;
    std::unique_ptr<QZEnvironment> environment;
    std::vector<std::pair<std::uint32_t, Information*>> records;
};

} // namespace knowledgetest
