#pragma once
// Doubles for the emitter and effect bundle tests: a game face that records
// what it is asked to spawn (and can answer nothing), a terrain with water,
// and a fixture that registers templates by name, runs the object manager's
// ticks and leaves the emitter switches as it found them.

#include <string>
#include <vector>

#include "engine/effects/bundles/EffectBundle.h"
#include "engine/effects/bundles/EffectServices.h"
#include "engine/effects/particles/Emitter.h"
#include "engine/world/objects/ObjectServices.h"
#include "EffectFakes.h"
#include "engine/world/tests/TerrainFake.h"

namespace effectstest {

// The running game as the emitter sees it: a game server or not; spawns
// are recorded and made from the template unless the test says none.
class RecordingGame : public IObjectGame {
public:
    struct Spawn {
        const IObjectTemplate* objectTemplate;
        Vec3 position;
        Vec3 rotation;
    };

    bool getIsAiLevel() override { return false; }
    bool isGameServer() override { return gameServer; }
    void giveDamage(IObject*, double, int, int, int, const Vec3&, int, bool, bool) override {}
    void destroyObject(IObject*) override {}
    void handleCollision(IObject*, IObject*, const Vec3&, const Vec3&, const Vec3&, int, int) override {}
    void handleCollisionForProjectile(IObject*, IObject*, const Vec3&, const Vec3&, const Vec3&, int, int) override {}
    void playEffect(const Vec3&, const IObjectTemplate*, const Vec3&) override {}
    std::vector<IObject*>& spawnMultipleObjects(const IObjectTemplate*, int) override { return m_none; }
    IObject* spawnObject(const IObjectTemplate* t, const Vec3& position, const Vec3& rotation) override
    {
        spawns.push_back({t, position, rotation});
        if (!spawnsObjects)
            return nullptr;
        IObject* object = t->createObject();
        object->setAbsolutePosition(position);
        object->init();
        return object;
    }

    bool gameServer = true;
    bool spawnsObjects = true;
    std::vector<Spawn> spawns;

private:
    std::vector<IObject*> m_none;
};

class EmitterTestBase : public EffectsTest {
protected:
    void SetUp() override
    {
        EffectsTest::SetUp();
        m_savedDebug = Emitter::mDebugNoParticles;
        m_savedScale = g_intensityScale;
        Emitter::mDebugNoParticles = false;
        g_intensityScale = 1.0f;
        registerEffectServices();
    }
    void TearDown() override
    {
        EffectsTest::TearDown();
        objectGame = nullptr;
        unregisterEffectServices();
        Emitter::mDebugNoParticles = m_savedDebug;
        g_intensityScale = m_savedScale;
    }

    // A template registered under name; the registry holds it.
    template <class T>
    T* named(T* t, const std::string& name)
    {
        t->setName(name);
        t->release();
        return t;
    }
    EmitterTemplate* emitterTemplate(const std::string& name, const std::string& child)
    {
        auto* t = named(new EmitterTemplate(), name);
        t->setTemplate(child);
        // No turn of the axes between particles unless a test asks.
        t->setStartRotation(CRDNone, 0.0f, 0.0f, false);
        return t;
    }
    // A template whose objects have a point physics node.
    SimpleObjectTemplate* movingTemplate(const std::string& name)
    {
        auto* t = named(new SimpleObjectTemplate(), name);
        t->setHasMobilePhysics(true);
        t->setHasPointPhysics(true);
        return t;
    }
    template <class O = Emitter>
    O* make(const IObjectTemplate* t, IObject* parent = nullptr)
    {
        auto* o = static_cast<O*>(t->createObject());
        if (parent)
            parent->addChild(o);
        o->init();
        return o;
    }
    // The objects made since the start of the test, in the order made,
    // whose template is t.
    std::vector<IObject*> objectsOf(const IObjectTemplate* t)
    {
        std::vector<IObject*> out;
        for (const auto& [id, o] : manager().getAllRegisteredObjects())
            if (o->m_template == t)
                out.push_back(o);
        return out;
    }

    RecordingGame m_game;

private:
    bool m_savedDebug = false;
    float m_savedScale = 1.0f;
};

} // namespace effectstest
