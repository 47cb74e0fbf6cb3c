/*
 * Builds real fire arms, hand fire arms and bundles for tests and owns them until the fixture
 * ends, so a test works with plain borrowed pointers. Each builder makes a template, fills in the
 * few values that matter and keeps both template and object on a list. Shells come from a separate
 * registry that stands in the global template manager for the length of a test, so that fire arms
 * can find their projectile by name.
 */
#pragma once
// Real world weapons for the knowledge tests: the core and object modules
// (registered once per process), fire arms with magazines, hand fire arms
// and bundles, all released with the fixture; the templates outlive them.

#include "engine/world/tests/WorldModules.h"
#include "game/objects/weapons/FireArms.h"
#include "game/objects/weapons/FireArmsBundle.h"
#include "game/objects/weapons/HandFireArms.h"
#include "game/objects/weapons/ProjectileTemplate.h"
#include "engine/world/templates/ObjectTemplateManager.h"
#include "engine/world/tests/PhysicsFakes.h"

#include <memory>
#include <string>
#include <vector>

namespace knowledgetest {

namespace world = vorn::mox2::world;

using worldtest::registerWorldModules;

// A projectile template whose projectiles carry a box geometry of radius
// 0.5 (drag 0.2, mass 2).
class ShellTemplate : public world::ProjectileTemplate {
public:
    ShellTemplate()
    {
        setDrag(0.2f);
        setMass(2.0f);
    }
    world::IObject* createObject() const override
    {
        world::IObject* shell = world::ProjectileTemplate::createObject();
        // A null from the base class is handed on as it is, without a shape.
        if (shell) {
            auto* shape = new physicstest::FakeShape(vorn::mox2::Vec3(0.5f, 0.5f, 0.5f), 0.5f);
            shell->setComponent(vorn::mox2::geom::IID_IGeometry, static_cast<vorn::mox2::geom::IGeometry*>(shape));
            // Ends the maker's own reference; the shape is left to the shell.
            static_cast<vorn::mox2::geom::IGeometry*>(shape)->release();
        }
        return shell;
    }
};

// A template registry for the length of a test, with shells by name.
class TemplateRegistry {
public:
    TemplateRegistry() { world::objectTemplateManager = new world::ObjectTemplateManager(); }
    ~TemplateRegistry()
    {
        // Unregistering needs both the template and the registry alive, so it comes before either
        // is released.
        for (ShellTemplate* t : m_shells) {
            world::objectTemplateManager->unregisterTemplate(t);
            t->release();
        }
        world::objectTemplateManager->release();
        world::objectTemplateManager = nullptr;
    }
    // A copy would release the same registry and shells a second time.
    TemplateRegistry(const TemplateRegistry&) = delete;
    TemplateRegistry& operator=(const TemplateRegistry&) = delete;

    ShellTemplate* shell(const std::string& name)
    {
        auto* t = new ShellTemplate();
        t->setName(name);
        world::objectTemplateManager->registerTemplate(t);
        m_shells.push_back(t);
        return t;
    }

private:
    std::vector<ShellTemplate*> m_shells;
};

// Fire arms whose AI deviation a test reads.
class ProbeFireArms : public world::FireArms {
public:
    using FireArms::FireArms;
    // Opens the protected value that setBotSkill() on the AI weapon ends up writing.
    float aiDeviation() const { return m_aiDeviation; }
    void setHeat(float heat) { m_heat = heat; }
};

class WorldWeapons {
public:
    WorldWeapons() { registerWorldModules(); }
    ~WorldWeapons()
    {
        // Children leave their bundles while all objects still exist. Releasing first could leave
        // a parent pointer to a bundle that is already gone.
        for (world::IObject* o : m_objects)
            if (o->m_parent)
                o->m_parent->removeChild(o);
        for (world::IObject* o : m_objects)
            o->release();
        // The templates come last, because the objects refer to them up to their own release.
        for (world::IObjectTemplate* t : m_templates)
            t->release();
    }
    WorldWeapons(const WorldWeapons&) = delete;
    WorldWeapons& operator=(const WorldWeapons&) = delete;

    world::FireArmsTemplate* gunTemplate(int magSize = 30, int numOfMag = 3)
    {
        auto* t = new world::FireArmsTemplate();
        t->magSize = magSize;
        t->numOfMag = numOfMag;
        m_templates.push_back(t);
        return t;
    }
    // The pointer is borrowed: the list made by keep() holds the creation reference, and a test
    // must not release it.
    ProbeFireArms* gun(world::FireArmsTemplate* t) { return keep(new ProbeFireArms(t)); }
    ProbeFireArms* gun(int magSize = 30, int numOfMag = 3) { return gun(gunTemplate(magSize, numOfMag)); }
    world::HandFireArms* handGun(int magSize = 30, int numOfMag = 3)
    {
        auto* t = new world::HandFireArmsTemplate();
        t->magSize = magSize;
        t->numOfMag = numOfMag;
        m_templates.push_back(t);
        return keep(new world::HandFireArms(t));
    }
    // A bundle of fire arms, each with the magazines given.
    world::FireArmsBundle* bundle(const std::vector<world::IObject*>& children, float numOfMag = 3.0f)
    {
        auto* t = new world::FireArmsBundleTemplate();
        // Independent of the magazines in the children. With 3 here and two guns of two magazines
        // each, a live AI weapon counts 4 and a copy 3.
        t->numOfMag = numOfMag;
        t->reloadTime = 2.5f;
        t->roundOfFire = 4.0f;
        m_templates.push_back(t);
        auto* b = keep(new world::FireArmsBundle(t));
        for (world::IObject* child : children)
            b->addChild(child);
        return b;
    }

private:
    // Takes over the creation reference and gives back the same typed pointer, so a builder can
    // make, store and return in one expression.
    template <class T>
    T* keep(T* object)
    {
        m_objects.push_back(object);
        return object;
    }
    std::vector<world::IObject*> m_objects;
    std::vector<world::IObjectTemplate*> m_templates;
};

} // namespace knowledgetest
