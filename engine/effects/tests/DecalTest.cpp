// Decals: the quad placed from a position and a normal, the full emitter
// overwriting its first mark, and the manager in the world's slot handing
// emitters to the objects that ask for them.

#include <gtest/gtest.h>

#include "core/classes/ClassFactory.h"
#include "engine/effects/scene/Decal.h"
#include "engine/world/objects/SimpleObject.h"
#include "io/module/System.h"
#include "EffectFakes.h"

namespace {

using namespace effectstest;

class DecalTest : public EffectsTest {
protected:
    void TearDown() override
    {
        EffectsTest::TearDown();
        for (SimpleObjectTemplate* t : m_templates)
            t->release();
    }

    std::vector<SimpleObjectTemplate*> m_templates;
};

TEST(DecalEmitterTest, QuadFollowsTheNormalUnnormalised)
{
    struct Case {
        Vec3 normal;
        Vec3 offsets[4]; // from P, vertices in order
    };
    const Vec3 p(10.0f, 20.0f, 30.0f);
    const Case cases[] = {
        // Straight up: both axes vanish and the mark is a point.
        {Vec3(0, 1, 0), {Vec3(), Vec3(), Vec3(), Vec3()}},
        // T = (0, 0, -1), B = (0, 1, 0).
        {Vec3(1, 0, 0), {Vec3(0, 1, -1), Vec3(0, 1, 1), Vec3(0, -1, 1), Vec3(0, -1, -1)}},
        // A normal of length 2: T = (2, 0, 0), B = (0, 4, 0).
        {Vec3(0, 0, 2), {Vec3(2, 4, 0), Vec3(-2, 4, 0), Vec3(-2, -4, 0), Vec3(2, -4, 0)}},
        // Tilted: T = (0, 0, -1), B = (-1, 1, 0).
        {Vec3(1, 1, 0), {Vec3(-1, 1, -1), Vec3(-1, 1, 1), Vec3(1, -1, 1), Vec3(1, -1, -1)}},
    };
    const float uv[4][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
    for (const Case& c : cases) {
        auto* emitter = new DecalEmitter();
        const float before = static_cast<float>(io::System::getExactTime());
        emitter->addDecal(p, c.normal, 7);
        const float after = static_cast<float>(io::System::getExactTime());
        ASSERT_EQ(emitter->getDecals().size(), 1u);
        const Decal& d = emitter->getDecals()[0];
        for (int i = 0; i < 4; ++i) {
            const DecalVertex& v = d.vertices[i];
            EXPECT_EQ(v.position, p + c.offsets[i])
                << "normal (" << c.normal.x << "," << c.normal.y << "," << c.normal.z << ") vertex " << i;
            EXPECT_EQ(v.u, uv[i][0]);
            EXPECT_EQ(v.v, uv[i][1]);
            EXPECT_EQ(v.color, 0xffffffffu);
        }
        EXPECT_EQ(d.kind, 7);
        EXPECT_GE(d.time, before);
        EXPECT_LE(d.time, after);
        EXPECT_EQ(emitter->release(), 0);
    }
}

TEST(DecalEmitterTest, AFullEmitterOverwritesItsFirstDecalEachTime)
{
    auto* emitter = new DecalEmitter();
    for (int kind = 0; kind < 128; ++kind)
        emitter->addDecal(Vec3(static_cast<float>(kind), 0, 0), Vec3(0, 1, 0), kind);
    ASSERT_EQ(emitter->getDecals().size(), 128u);

    const std::vector<Decal>& decals = emitter->getDecals();
    emitter->addDecal(Vec3(500, 0, 0), Vec3(0, 1, 0), 1000);
    ASSERT_EQ(decals.size(), 128u);
    EXPECT_EQ(decals[0].kind, 1000);
    EXPECT_EQ(decals[127].kind, 127);
    emitter->addDecal(Vec3(600, 0, 0), Vec3(0, 1, 0), 2000);
    ASSERT_EQ(decals.size(), 128u);
    // Not a ring: the second mark is never reached.
    EXPECT_EQ(decals[0].kind, 2000);
    EXPECT_EQ(decals[0].vertices[2].position, Vec3(600, 0, 0));
    EXPECT_EQ(decals[1].kind, 1);
    EXPECT_EQ(decals[127].kind, 127);
    EXPECT_EQ(emitter->release(), 0);
}

TEST_F(DecalTest, EmitterAnswersItsFacesAndKeepsItsObject)
{
    auto* emitter = new DecalEmitter();
    IBase* decalFace = emitter->queryInterface(IID_IDecalEmitter);
    ASSERT_NE(decalFace, nullptr);
    EXPECT_EQ(emitter->queryInterface(IID_IBase), decalFace);
    auto* component = static_cast<IObjectComponent*>(emitter->queryInterface(IID_IObjectComponent));
    ASSERT_NE(component, nullptr);
    EXPECT_EQ(emitter->queryInterface(IID_IDecalManager), nullptr);

    // Both faces share one count and one owner.
    EXPECT_EQ(component->addRef(), 2);
    IObject* owner = makeObject("owner");
    component->setObject(owner);
    EXPECT_EQ(emitter->getObject(), owner);
    EXPECT_EQ(component->release(), 1);
    EXPECT_EQ(emitter->release(), 0);
}

TEST_F(DecalTest, ManagerFillsTheWorldSlotWhileItLives)
{
    ASSERT_EQ(decalManager, nullptr);
    auto* manager = new DecalManager();
    EXPECT_EQ(decalManager, manager);
    EXPECT_EQ(manager->queryInterface(IID_IBase), static_cast<IBase*>(manager));
    EXPECT_EQ(manager->queryInterface(IID_IDecalManager), static_cast<IBase*>(manager));
    EXPECT_EQ(manager->queryInterface(IID_IDecalEmitter), nullptr);

    // An object whose template asks for decals gets an emitter that knows it.
    auto* t = new SimpleObjectTemplate();
    m_templates.push_back(t);
    t->setHasDecalEmitter(true);
    IObject* object = t->createObject();
    object->init();
    auto* emitter = static_cast<DecalEmitter*>(
        static_cast<IDecalEmitter*>(object->queryComponent(IID_IDecalEmitter, IID_IDecalEmitter)));
    ASSERT_NE(emitter, nullptr);
    ASSERT_EQ(manager->getEmitters().size(), 1u);
    EXPECT_EQ(manager->getEmitters()[0], emitter);
    EXPECT_EQ(emitter->getObject(), object);
    emitter->addDecal(Vec3(1, 2, 3), Vec3(0, 0, 1), 4);

    // The manager goes first: the object keeps its emitter and its marks.
    object->addRef();
    emitter->addRef();
    EXPECT_EQ(manager->release(), 0);
    EXPECT_EQ(decalManager, nullptr);
    EXPECT_EQ(object->queryComponent(IID_IDecalEmitter, IID_IDecalEmitter), static_cast<IDecalEmitter*>(emitter));
    EXPECT_EQ(emitter->getDecals().size(), 1u);
    EXPECT_EQ(emitter->release(), 1) << "the object still holds it";
    object->release();
}

TEST_F(DecalTest, AnEarlierManagerLeavesALaterOnesSlot)
{
    // Made as the class manager makes it, through its class's create function.
    IBase* made = ClassFactory<DecalManager>::create(IID_IDecalManager, nullptr);
    ASSERT_NE(made, nullptr);
    auto* first = static_cast<DecalManager*>(made);
    EXPECT_EQ(decalManager, first);
    auto* second = new DecalManager();
    EXPECT_EQ(decalManager, second);
    first->release();
    EXPECT_EQ(decalManager, second);
    second->release();
    EXPECT_EQ(decalManager, nullptr);
}

} // namespace
