// Particles: the template's class answers and parameter setters, the four
// draws at construction, flags, physics node and geometry, and the update
// over the object manager's ticks (curves on the node, scale, opacity,
// destruction at the end of life).

#include <gtest/gtest.h>

#include "engine/effects/particles/Particle.h"
#include "engine/world/physics/PointPhysicsNode.h"
#include "EffectFakes.h"

namespace {

using namespace effectstest;

// Keeps the templates that its tests make. Particles read their template during updates, so each
// template holds the reference from its construction until the world is gone, and TearDown then
// gives it back.
class ParticleTest : public EffectsTest {
protected:
    void TearDown() override
    {
        // The particles go with the world, before their templates.
        EffectsTest::TearDown();
        for (ParticleTemplate* t : m_templates)
            t->release();
    }

    ParticleTemplate* makeTemplate()
    {
        auto* t = new ParticleTemplate();
        m_templates.push_back(t);
        return t;
    }

    // A particle as the emitter makes it: created, then initialised.
    Particle* spawn(const ParticleTemplate* t)
    {
        auto* p = static_cast<Particle*>(t->createObject());
        p->init();
        return p;
    }

    // Key indexes are hundredths of the lifetime: 0 is birth and 100 the end. With a lifetime of
    // 1, a key at 50 is therefore reached at age 0.5.
    static OverTimeDistribution curve(std::initializer_list<std::pair<int, float>> keys)
    {
        OverTimeDistribution c(1.0f);
        for (const auto& [index, value] : keys)
            c.setKeyValue(index, value);
        return c;
    }

    std::vector<ParticleTemplate*> m_templates;
};

TEST_F(ParticleTest, TemplateAnswersItsClassAndClipsItsParameterSetters)
{
    ParticleTemplate* t = makeTemplate();
    EXPECT_EQ(t->getClassID(), 38011u);
    EXPECT_EQ(t->queryImplementation(38011), t);
    EXPECT_EQ(t->queryImplementation(CID_ObjectTemplate), t);
    EXPECT_EQ(t->queryImplementation(CID_SimpleObjectTemplate), nullptr);
    EXPECT_NE(t->queryInterface(IID_IObjectTemplate), nullptr);
    EXPECT_EQ(t->queryInterface(IID_IPersist), nullptr);

    struct Case {
        float a, b, clippedA, clippedB;
    };
    // The expected pairs follow from three steps: a negative first value becomes 0, the second
    // loses its sign, and the two are put in ascending order. So (4, -1) becomes (4, 1) and then
    // (1, 4), while (-1, -3) becomes (0, 3).
    const Case cases[] = {{-1.0f, -3.0f, 0.0f, 3.0f}, {5.0f, 2.0f, 2.0f, 5.0f}, {4.0f, -1.0f, 1.0f, 4.0f}};
    for (const Case& c : cases) {
        t->setTimeToLive(CRDUniform, c.a, c.b, true);
        EXPECT_EQ(t->getTimeToLive().m_a, c.clippedA) << c.a << "," << c.b;
        EXPECT_EQ(t->getTimeToLive().m_b, c.clippedB) << c.a << "," << c.b;
        // The setter was passed true here; for a lifetime the flag is dropped, whereas the gravity
        // modifier below keeps both its flag and its negative values.
        EXPECT_FALSE(t->getTimeToLive().m_flag);
        t->setSize(CRDNormal, c.a, c.b, true);
        EXPECT_EQ(t->getSize().m_a, c.clippedA);
        EXPECT_EQ(t->getSize().m_kind, CRDNormal);
    }
    t->setGravityModifier(CRDUniform, -1.0f, -3.0f, true);
    EXPECT_EQ(t->getGravityModifier().m_a, -1.0f);
    EXPECT_TRUE(t->getGravityModifier().m_flag);

    // Size samples lose their sign and drag samples keep it. Index 101 lies past the last sample,
    // 100, so that call must leave the curve without keys.
    t->setSizeOverTime(10, -2.0f);
    t->setDragOverTime(10, -2.0f);
    t->setGravityModifierOverTime(101, 5.0f);
    EXPECT_EQ(t->getSizeOverTime().m_samples[10], 2.0f);
    EXPECT_EQ(t->getDragOverTime().m_samples[10], -2.0f);
    EXPECT_FALSE(t->getGravityModifierOverTime().hasKeys());
    // A range whose start lies after its end clears nothing, so the key at 10 survives until the
    // full range 0 to 100 is cleared.
    t->clearSizeOverTime(11, 10);
    EXPECT_TRUE(t->getSizeOverTime().isKey(10));
    t->clearSizeOverTime(0, 100);
    EXPECT_FALSE(t->getSizeOverTime().hasKeys());
}

TEST_F(ParticleTest, DefaultsGiveAStaticParticleWithoutDrawsOrGeometry)
{
    ParticleTemplate* t = makeTemplate();
    Particle* p = spawn(t);
    EXPECT_EQ(Rand.mState, Random::kDefaultState) << "constant values draw nothing";
    EXPECT_EQ(p->getTimeToLive(), 10.0f);
    EXPECT_EQ(p->getSize(), 1.0f);
    EXPECT_EQ(p->getGravityModifier(), 1.0f);
    EXPECT_EQ(p->getDrag(), 0.0f);
    // The mask includes OF_HAS_COLLISION but the expected value does not, so this also checks that
    // collision is off.
    EXPECT_EQ(p->m_flags & (OF_DYNAMIC | OF_HAS_UPDATE | OF_HAS_COLLISION), OF_DYNAMIC | OF_HAS_UPDATE);
    ASSERT_NE(p->m_physicsNode, nullptr);
    EXPECT_FALSE(p->m_physicsNode->getIsMobile());
    // The particle has a physics node, but an immobile one does not enter the node registry.
    EXPECT_TRUE(m_nodes.nodes.empty());
    EXPECT_EQ(p->m_geometry, nullptr);
    // The counter follows live particles: it goes up with the spawn and must return to 0 on
    // destruction, which makes it a leak check in the tests below.
    EXPECT_EQ(Particle::mNoParticlesDebug, 1);
    p->immediateDestroy();
    EXPECT_EQ(Particle::mNoParticlesDebug, 0);
}

TEST_F(ParticleTest, FourDrawsInOrderWithClampedLifetimeAndSize)
{
    ParticleTemplate* t = makeTemplate();
    // Each value range tells which raw value a draw took.
    t->setTimeToLive(RandomDistribution{CRDUniform, 1.0f, 2.0f, false});
    t->setSize(RandomDistribution{CRDUniform, 10.0f, 20.0f, false});
    t->setGravityModifier(RandomDistribution{CRDUniform, 100.0f, 200.0f, false});
    t->setDrag(RandomDistribution{CRDUniform, 1000.0f, 2000.0f, false});
    // A fresh generator starts in the same state as Rand, so it replays the raw values the
    // particle took. Reading one per statement fixes the order: lifetime, size, gravity modifier,
    // drag.
    Random expected;
    Particle* p = spawn(t);
    EXPECT_EQ(p->getTimeToLive(), uniformFromRaw(expected.getRaw()) + 1.0f);
    // A uniform draw is the raw fraction times the width of the range plus its lower end; for 10
    // to 20 that is times 10 plus 10. The lifetime above has width 1, so its factor is left out.
    EXPECT_EQ(p->getSize(), uniformFromRaw(expected.getRaw()) * 10.0f + 10.0f);
    EXPECT_EQ(p->getGravityModifier(), uniformFromRaw(expected.getRaw()) * 100.0f + 100.0f);
    EXPECT_EQ(p->getDrag(), uniformFromRaw(expected.getRaw()) * 1000.0f + 1000.0f);
    // Equal end states show that the particle took exactly these four raw values and no more.
    EXPECT_EQ(Rand.mState, expected.mState);

    // Negative lifetime and size are stored as 0; gravity and drag keep
    // their sign.
    t->setTimeToLive(RandomDistribution{CRDNone, -2.0f, 0.0f, false});
    t->setSize(RandomDistribution{CRDNone, -3.0f, 0.0f, false});
    t->setGravityModifier(RandomDistribution{CRDNone, -4.0f, 0.0f, false});
    t->setDrag(RandomDistribution{CRDNone, -5.0f, 0.0f, false});
    Particle* q = spawn(t);
    EXPECT_EQ(q->getTimeToLive(), 0.0f);
    EXPECT_EQ(q->getSize(), 0.0f);
    EXPECT_EQ(q->getGravityModifier(), -4.0f);
    EXPECT_EQ(q->getDrag(), -5.0f);
}

TEST_F(ParticleTest, MobileNodeJoinsTheNodeRegistryAndLeavesWithTheParticle)
{
    ParticleTemplate* t = makeTemplate();
    t->hasMobilePhysics = true;
    t->setDrag(RandomDistribution{CRDNone, 0.25f, 0.0f, false});
    t->setGravityModifier(RandomDistribution{CRDNone, 2.0f, 0.0f, false});
    t->setGravityModifierOverTime(curve({{0, 1.0f}, {100, 3.0f}}));
    t->setDragOverTime(curve({{0, 0.0f}, {100, 4.0f}}));
    t->setTimeToLive(RandomDistribution{CRDNone, 1.0f, 0.0f, false});
    Particle* p = spawn(t);
    ASSERT_NE(p->m_physicsNode, nullptr);
    EXPECT_TRUE(p->m_physicsNode->getIsMobile());
    ASSERT_EQ(m_nodes.nodes.size(), 1u);
    EXPECT_EQ(m_nodes.nodes[0], p->m_physicsNode);
    EXPECT_EQ(p->m_physicsNode->getCompositeObject(), p);
    EXPECT_EQ(p->m_physicsNode->getDrag(), 0.25f);

    // The curves scale the drawn values on the node in every update.
    tick(0.5f);
    // An update reads the curves at the age it starts with. The three ticks start at ages 0, 0.5
    // and 1, so the gravity curve gives 1, 2 and 3, and the drawn 2 becomes 2, 4 and 6. Drag goes
    // from 0.25 * 0 to 0.25 * 2 = 0.5.
    EXPECT_FLOAT_EQ(p->m_physicsNode->getGravityModifier(), 2.0f);
    EXPECT_FLOAT_EQ(p->m_physicsNode->getDrag(), 0.0f);
    tick(0.5f);
    EXPECT_FLOAT_EQ(p->m_physicsNode->getGravityModifier(), 4.0f);
    EXPECT_FLOAT_EQ(p->m_physicsNode->getDrag(), 0.5f);
    // Past its lifetime the curves read their last sample.
    p->addRef();
    // This update starts at the full lifetime and destroys the particle; the extra reference keeps
    // it readable for the checks that follow.
    tick(0.5f);
    EXPECT_FLOAT_EQ(p->m_physicsNode->getGravityModifier(), 6.0f);
    EXPECT_TRUE(p->isObjectDestroyed());
    p->release();
    EXPECT_TRUE(m_nodes.nodes.empty());
    EXPECT_EQ(m_nodes.removed, 1);
    EXPECT_EQ(Particle::mNoParticlesDebug, 0);
}

TEST_F(ParticleTest, GeometryTemplateIsLookedUpOncePerTemplate)
{
    FakeMeshTemplate* mesh = addMeshTemplate("spark");
    ParticleTemplate* found = makeTemplate();
    // The differing case is deliberate: the lookup must still find "spark".
    found->setGeometry("SPARK");
    EXPECT_TRUE(found->preCache());
    EXPECT_EQ(mesh->preCached, 1);
    // The first call did the work and answered true; a repeat answers false and does not reach the
    // mesh template again.
    EXPECT_FALSE(found->preCache());
    Particle* a = spawn(found);
    Particle* b = spawn(found);
    EXPECT_EQ(mesh->made, 2);
    EXPECT_NE(a->m_geometry, nullptr);
    EXPECT_NE(b->m_geometry, nullptr);
    EXPECT_NE(a->m_geometry, b->m_geometry);

    // Missing at the first particle: not asked again, even once it exists.
    ParticleTemplate* missing = makeTemplate();
    missing->setGeometry("smoke");
    Particle* c = spawn(missing);
    // Added between the two spawns, so that a second lookup would succeed and show up in the made
    // count.
    FakeMeshTemplate* smoke = addMeshTemplate("smoke");
    Particle* d = spawn(missing);
    EXPECT_EQ(c->m_geometry, nullptr);
    EXPECT_EQ(d->m_geometry, nullptr);
    EXPECT_EQ(smoke->made, 0);

    // A template that makes no geometry leaves the particle without one;
    // it still ages and dies.
    FakeMeshTemplate* empty = addMeshTemplate("nothing");
    empty->makesGeometry = false;
    ParticleTemplate* none = makeTemplate();
    none->setGeometry("nothing");
    none->setTimeToLive(RandomDistribution{CRDNone, 0.05f, 0.0f, false});
    none->setSizeModifier(Vec3(1.0f, 1.0f, 1.0f));
    none->setAlphaOverTime(curve({{0, 0.5f}}));
    spawn(none);
    // The first tick starts at age 0 and leaves the particle alive; the second starts at 0.1, past
    // its lifetime of 0.05, and destroys it. The four particles spawned earlier have the default
    // lifetime of 10 and remain.
    tick(0.1f);
    tick(0.1f);
    EXPECT_EQ(Particle::mNoParticlesDebug, 4);
}

TEST_F(ParticleTest, DestroyedInTheUpdateThatStartsAtItsLifetimeWithTheAgeAdvanced)
{
    ParticleTemplate* t = makeTemplate();
    t->setTimeToLive(RandomDistribution{CRDNone, 0.1f, 0.0f, false});
    Particle* p = spawn(t);
    p->addRef();
    // These updates start at ages 0, 0.04 and 0.08, all below 0.1, although the third one ends at
    // 0.12. The lifetime is compared with the starting age.
    for (int update = 1; update <= 3; ++update) {
        tick(0.04f);
        EXPECT_FALSE(p->isObjectDestroyed()) << update;
    }
    tick(0.04f); // starts at age 0.12
    EXPECT_TRUE(p->isObjectDestroyed());
    // The destroying update still adds its own step: 0.12 + 0.04.
    EXPECT_FLOAT_EQ(p->getAge(), 0.16f);
    p->release();
    EXPECT_EQ(Particle::mNoParticlesDebug, 0);

    // A negative lifetime is 0: gone in the first update, whose curves
    // read the end (0/0) without harm.
    t->setTimeToLive(RandomDistribution{CRDNone, 3.0f, 0.0f, true});
    t->setAlphaOverTime(curve({{0, 1.0f}, {100, 0.0f}}));
    Rand.mState = 1581099984; // the sign draw negates
    Particle* q = spawn(t);
    EXPECT_EQ(q->getTimeToLive(), 0.0f);
    tick(0.04f);
    // Checked through the counter because the test holds no reference to this particle, and the
    // pointer must not be used after the tick.
    EXPECT_EQ(Particle::mNoParticlesDebug, 0);
}

TEST_F(ParticleTest, ScaleFromThePositiveSizeModifiers)
{
    FakeMeshTemplate* mesh = addMeshTemplate("spark");
    ParticleTemplate* t = makeTemplate();
    t->setGeometry("spark");
    t->setSize(RandomDistribution{CRDNone, 3.0f, 0.0f, false});
    // Only a positive modifier scales its axis by the size: x is 3 * 2 = 6, while the 0 and the -1
    // leave y and z at 1.
    t->setSizeModifier(Vec3(2.0f, 0.0f, -1.0f));
    spawn(t);
    tick(1.0f / 30.0f);
    ASSERT_EQ(mesh->last->scales.size(), 1u);
    const Vec3 scale = mesh->last->scales[0];
    EXPECT_EQ(scale.x, 6.0f);
    EXPECT_EQ(scale.y, 1.0f);
    EXPECT_EQ(scale.z, 1.0f);

    // All modifiers 0: no scaling at all.
    t->setSizeModifier(Vec3(0.0f, 0.0f, 0.0f));
    // The new particle makes a new geometry, so last now refers to one that has recorded no
    // scales.
    spawn(t);
    tick(1.0f / 30.0f);
    EXPECT_TRUE(mesh->last->scales.empty());
}

TEST_F(ParticleTest, OpacityOnlyWithAKeyAtZeroAndAValueOtherThanOne)
{
    FakeMeshTemplate* mesh = addMeshTemplate("spark");
    ParticleTemplate* t = makeTemplate();
    t->setGeometry("spark");
    t->setTimeToLive(RandomDistribution{CRDNone, 1.0f, 0.0f, false});

    t->setAlphaOverTime(curve({{50, 0.5f}, {100, 0.0f}}));
    spawn(t);
    for (int i = 0; i < 4; ++i)
        tick(0.25f);
    EXPECT_TRUE(mesh->last->opacities.empty()) << "no key at 0";

    // Values between keys are interpolated: age 0.25 lies halfway from 1 at key 0 to 0.5 at key
    // 50, giving 0.75.
    t->setAlphaOverTime(curve({{0, 1.0f}, {50, 0.5f}, {100, 0.0f}}));
    spawn(t);
    for (int i = 0; i < 4; ++i)
        tick(0.25f);
    // Ages 0 (value 1: no call), 0.25, 0.5, 0.75.
    const std::vector<float> expected = {0.75f, 0.5f, 0.25f};
    // The size is asserted first, since the loop indexes both lists; four updates must leave three
    // calls.
    ASSERT_EQ(mesh->last->opacities.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_FLOAT_EQ(mesh->last->opacities[i], expected[i]) << i;
}

} // namespace
