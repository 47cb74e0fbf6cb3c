/*
 * Builds a small game world around each plug-in test and takes it down in a fixed order. World
 * objects and their templates are reference counted and listed by the fixture, which gives back
 * its one reference to each at the end; AI and weapon templates are held by unique_ptr. AI objects
 * and weapons hang on world objects as components, so the pointers the helpers return are borrowed
 * and last only as long as their object keeps them.
 */
#pragma once
// The plug-in and view tests' world: a record pool, a clock, settings with
// three battle and two strategic strengths, grids, an environment whose
// first geometry is one box, a path finder of one used vehicle, vehicles
// with mounted weapons and simple objects of chosen classes.

#include "KnowledgeFakes.h"
#include "WorldWeapons.h"

#include "engine/world/objects/SimpleObject.h"
#include "engine/world/physics/PhysicsIds.h"
#include "engine/world/physics/PointPhysicsNode.h"
#include "game/ai/AIBase/tests/PathfindingStub.h"
#include "game/ai/AIKnowledge/AIInformationGrid.h"
#include "game/ai/AIKnowledge/AIObjectPlugIns.h"
#include "game/ai/AIKnowledge/AITemplate.h"
#include "game/ai/AIKnowledge/Weapon.h"
#include "game/objects/vehicles/PlayerControlObject.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace knowledgetest {

namespace geom = vorn::mox2::geom;
using vorn::mox2::LocalBoundingBox;
using vorn::mox2::Pos2;

class BoxGeometry : public geom::IGeometry {
public:
    // Reference counting does nothing, because the geometry is a plain member of its environment
    // and must not delete itself.
    int addRef() override { return 1; }
    int release() override { return 1; }
    vorn::mox2::IBase* queryInterface(unsigned int iid) const override
    {
        return iid == geom::IID_IGeometry ? const_cast<BoxGeometry*>(this) : nullptr;
    }
    void draw(vorn::mox2::rend::IRenderView*, geom::IRenderContext*) override {}
    int getSortMode() override { return 0; }
    bool isSupported(geom::IRenderContext*) override { return true; }
    geom::IGeometryTemplate* getTemplate() override { return nullptr; }
    const LocalBoundingBox& getBoundingBox() override { return box; }
    float getRadius() override { return 1.0f; }
    void setTransformation(const Mat4&) override {}
    void setIntensity(float, float) override {}
    LocalBoundingBox box;
};

class BoxEnvironment : public FakeEnvironment {
public:
    // Every object gets the same geometry, so a change to its box shows for all of them.
    vorn::mox2::geom::IGeometry* getFirstGeometry(world::IObject*) override { return withGeometry ? &geometry : nullptr; }
    BoxGeometry geometry;
    bool withGeometry = true;
};

// Valid where the predicate says, for the vehicles it uses.
class MapPaths : public vorn::qz::ai::test::PathfindingStub {
public:
    using PathfindingStub::isValidPosition;
    bool isVehicleUsed(unsigned vehicle) override { return vehicle == 1; }
    // Only the position counts; the first argument is ignored. Until a test replaces the
    // predicate, every position is valid.
    bool isValidPosition(int, const Vec2& p) override { return valid(p); }
    std::function<bool(const Vec2&)> valid = [](const Vec2&) { return true; };
};

// A record pool, a clock, settings, an environment and the world; the
// templates and objects of a test outlive nothing they are read by.
class PlugIns : public ::testing::Test {
protected:
    PlugIns()
    {
        // The members, grids included, are already built when these values are set.
        settings.battleStrengths = 3;
        settings.strategicStrengths = 2;
    }
    // Objects go before the templates they were made from. This body runs before any member is
    // destroyed, so the pool, timer and settings are still there while the objects are released.
    ~PlugIns() override
    {
        for (world::IObject* o : objects)
            o->release();
        for (world::IObjectTemplate* t : worldTemplates)
            t->release();
    }

    AITemplate& aiTemplate(std::initializer_list<AITemplatePlugIn*> plugIns)
    {
        // Held by pointer, so the returned reference stays good when the vector grows.
        templates.push_back(std::make_unique<AITemplate>("ai"));
        for (AITemplatePlugIn* p : plugIns)
            templates.back()->addPlugIn(p);
        return *templates.back();
    }
    AIObject* attach(AITemplate& t, int side, world::IObject* object)
    {
        AIObject* ai = t.createObject(side, object);
        // The object's component slot keeps the AI object alive after the local reference is
        // released, which is why it can still be used below. By the time init runs, the AI object
        // is in place on its world object.
        object->setComponent(IID_IAIObject, ai);
        ai->release();
        ai->init();
        return ai;
    }
    world::PlayerControlObject* vehicle()
    {
        auto* t = new world::PlayerControlObjectTemplate();
        worldTemplates.push_back(t);
        auto* v = new world::PlayerControlObject(t);
        objects.push_back(v);
        return v;
    }
    world::IObject* simple(std::uint32_t classId = world::CID_SimpleObjectTemplate)
    {
        world::IObjectTemplate* t;
        if (classId == world::CID_SimpleObjectTemplate)
            t = new world::SimpleObjectTemplate();
        else
            t = new ClassTemplate(classId);
        worldTemplates.push_back(t);
        // The cast holds for both branches, since ClassTemplate derives from SimpleObjectTemplate.
        // The object is thus a SimpleObject whatever class id its template reports.
        objects.push_back(new world::SimpleObject(static_cast<world::SimpleObjectTemplate*>(t)));
        return objects.back();
    }
    // A fire arms with an AI weapon of a template selected by input.
    Weapon* mount(world::PlayerControlObject* v, int activate, int fire = 55, int magazines = 3)
    {
        weaponTemplates.push_back(std::make_unique<WeaponTemplate>());
        WeaponTemplate& t = *weaponTemplates.back();
        t.m_weaponActivate = static_cast<vorn::mox2::io::PlayerInputMap>(activate);
        t.m_weaponFire = static_cast<vorn::mox2::io::PlayerInputMap>(fire);
        ProbeFireArms* gun = weapons.gun(30, magazines);
        Weapon* w = t.createWeapon(true, gun);
        // The gun holds the weapon from here on, so the local reference can go. The weapon is in
        // place before the gun is added to the vehicle.
        gun->setComponent(IID_IWeapon, w);
        w->release();
        v->addWeapon(gun);
        return w;
    }
    // A moving point node in place of the object's own.
    void setSpeed(world::IObject* o, const Vec3& speed)
    {
        // The cast also gives null when there is no node at all, so an object stripped by
        // withoutPhysics gets a new one. A second call finds the point node and only changes its
        // speed.
        if (!dynamic_cast<world::PointPhysicsNode*>(o->m_physicsNode)) {
            auto* node = new world::PointPhysicsNode();
            o->setComponent(world::IID_IPhysicsNode, node);
            node->release();
        }
        o->m_physicsNode->setPositionalSpeed(speed);
    }
    // Returns its argument so that it can wrap a creating call, as in withoutPhysics(simple()).
    world::IObject* withoutPhysics(world::IObject* o)
    {
        o->setComponent(world::IID_IPhysicsNode, nullptr);
        return o;
    }

    // Answers its class id and no other.
    class ClassTemplate : public world::SimpleObjectTemplate {
    public:
        explicit ClassTemplate(std::uint32_t id) : m_id(id) {}
        std::uint32_t getClassID() const override { return m_id; }
        void* queryImplementation(unsigned int id) override
        {
            // Other ids go on to the base class, so the template can still be queried as a simple
            // object template.
            return id == m_id ? this : world::SimpleObjectTemplate::queryImplementation(id);
        }

    private:
        std::uint32_t m_id;
    };

    // Members are destroyed in reverse order, so the pool, declared first, outlasts all the
    // others. Likewise the environment must stay above the grids, which are built from it.
    PoolScope pools;
    FakeAITimer timer;
    FakeAISettings settings;
    BoxEnvironment environment;
    SideGrids grids{environment, 4, Vec2(-1000, -1000), Vec2(2000, 2000)};
    WorldWeapons weapons;
    std::vector<std::unique_ptr<WeaponTemplate>> weaponTemplates;
    std::vector<std::unique_ptr<AITemplate>> templates;
    std::vector<world::IObjectTemplate*> worldTemplates;
    std::vector<world::IObject*> objects;
};

template <class P>
P* plugIn(AIObject* ai, AIObjectFlags slot)
{
    // Gives null when the plug-in in the slot is not a P, so a test can check for the type as
    // well.
    return dynamic_cast<P*>(ai->getPlugIn(slot));
}

} // namespace knowledgetest
