// Sprite particles: the template around its particle-system template
// (defaults, forwarding, naming at preCache) and the object's update on a
// server whose particle systems stay empty, up to its removal.

#include <gtest/gtest.h>

#include <sstream>

#include "engine/effects/particles/SpriteParticle.h"
#include "EffectFakes.h"

namespace {

using namespace effectstest;

// Holds one reference to each template and releases it after the world has gone, because a sprite
// object uses its template's particle system until its own end.
class SpriteParticleTest : public EffectsTest {
protected:
    void TearDown() override
    {
        EffectsTest::TearDown();
        for (SpriteParticleNewTemplate* t : m_templates)
            t->release();
    }

    SpriteParticleNewTemplate* makeTemplate()
    {
        auto* t = new SpriteParticleNewTemplate();
        m_templates.push_back(t);
        return t;
    }

    SpriteParticleNew* spawn(const SpriteParticleNewTemplate* t)
    {
        auto* s = static_cast<SpriteParticleNew*>(t->createObject());
        s->init();
        return s;
    }

    std::vector<SpriteParticleNewTemplate*> m_templates;
};

TEST_F(SpriteParticleTest, TemplateDefaultsAndForwarding)
{
    SpriteParticleNewTemplate* t = makeTemplate();
    EXPECT_EQ(t->getClassID(), 38048u);
    EXPECT_EQ(t->queryImplementation(38048), t);
    EXPECT_EQ(t->queryImplementation(CID_ObjectTemplate), t);
    // The class answers to the general object template but not to 38011, the plain particle
    // template's class, so code must not cast between the two.
    EXPECT_EQ(t->queryImplementation(38011), nullptr);

    std::ostringstream blend;
    rend::typeToStream(blend, t->getSrcBlendMode());
    blend << ' ';
    rend::typeToStream(blend, t->getDestBlendMode());
    EXPECT_EQ(blend.str(), "BMSourceAlpha BMInvSourceAlpha");
    // Four colour channels, sampled at the start, middle and end of life, must all begin at 255.
    for (int c = 0; c < 4; ++c)
        for (int i = 0; i <= 100; i += 50)
            EXPECT_EQ(t->getColorRGBAOverTime().channel(c).m_samples[i], 255.0f) << c << "/" << i;
    EXPECT_TRUE(t->getUseMipMaps());
    EXPECT_EQ(t->getTimeToLive().m_a, 10.0f);
    EXPECT_EQ(t->getDrag().m_a, 0.0f);

    t->setTexture("fire.dds");
    EXPECT_EQ(t->getTexture(), "");
    t->setDestBlendMode(rend::BMOne);
    t->setSize(RandomDistribution{CRDUniform, 1.0f, 2.0f, true});
    t->setIsLooping(true);
    t->setNumAnimationFrames(4);
    // The setters above write through to this inner template, so it must show their values without
    // any preCache call.
    geom::ParticleSystemTemplate* system = t->getParticleSystemTemplate();
    EXPECT_EQ(system->destBlendMode, rend::BMOne);
    EXPECT_EQ(system->size.m_kind, CRDUniform);
    EXPECT_TRUE(system->isLooping);
    EXPECT_EQ(system->getNumAnimationFrames(), 4);
    // Comparing addresses shows that the getter returns the system's own field, so there is no
    // second copy to keep in step.
    EXPECT_EQ(&t->getSize(), &system->size);
}

TEST_F(SpriteParticleTest, PreCacheNamesOnlyAnUnnamedParticleSystem)
{
    SpriteParticleNewTemplate* unnamed = makeTemplate();
    unnamed->setName("muzzleFlash");
    // A range with the flag set, so that the change made by preCache shows: 2 to 5 collapses to 2
    // and the flag is cleared.
    unnamed->setTimeToLive(RandomDistribution{CRDUniform, 2.0f, 5.0f, true});
    EXPECT_TRUE(unnamed->preCache());
    m_registeredGeometry.push_back(unnamed->getParticleSystemTemplate());
    EXPECT_EQ(unnamed->getParticleSystemTemplate()->getName(), "muzzleFlash");
    EXPECT_EQ(geom::geometryTemplateManager->getTemplate("muzzleFlash"), unnamed->getParticleSystemTemplate());
    // Preparing the system made its lifetime the constant of its first value.
    EXPECT_EQ(unnamed->getTimeToLive().m_b, 2.0f);
    EXPECT_FALSE(unnamed->getTimeToLive().m_flag);
    EXPECT_FALSE(unnamed->preCache());

    SpriteParticleNewTemplate* named = makeTemplate();
    // Named before preCache, so the outer name "dust" must not replace it.
    named->getParticleSystemTemplate()->setName("sparks");
    m_registeredGeometry.push_back(named->getParticleSystemTemplate());
    named->setName("dust");
    named->preCache();
    EXPECT_EQ(named->getParticleSystemTemplate()->getName(), "sparks");
}

TEST_F(SpriteParticleTest, EmptySystemLeavesTheUpdateAndGoesAfterRemoval)
{
    SpriteParticleNewTemplate* t = makeTemplate();
    SpriteParticleNew* s = spawn(t);
    ASSERT_NE(s->getParticleSystem(), nullptr);
    EXPECT_EQ(s->m_geometry, s->getParticleSystem());
    EXPECT_EQ(s->getBoundingRadius(), 1.0f);
    // The emitter hands particles and puts the object in the update.
    s->addParticle(Vec3(1.0f, 2.0f, 3.0f), Vec3(0.0f, 1.0f, 0.0f), 0.5f, 1.0f);
    // Set by hand in place of the emitter; without this flag the tick below would not update the
    // object.
    s->updateFlags(OF_HAS_UPDATE, 0);
    EXPECT_NE(s->m_flags & (OF_VISIBLE | OF_IN_GRID), 0u);

    // Keeps the object readable through its destruction; the matching release is the last step but
    // one.
    s->addRef();
    tick(1.0f / 30.0f);
    // Finding its system empty, the object takes itself out of the update, the grid and view, yet
    // stays alive for later particles.
    EXPECT_EQ(s->m_flags & (OF_HAS_UPDATE | OF_IN_GRID | OF_VISIBLE), 0u);
    EXPECT_FALSE(s->isObjectDestroyed());
    EXPECT_EQ(s->getBoundingRadius(), 1.0f);

    // Out of the update, a removal request alone changes nothing; the next
    // update the emitter gives it destroys it.
    s->removeParticleSystem();
    tick(1.0f / 30.0f);
    EXPECT_FALSE(s->isObjectDestroyed());
    s->updateFlags(OF_HAS_UPDATE, 0);
    tick(1.0f / 30.0f);
    EXPECT_TRUE(s->isObjectDestroyed());
    // Destruction clears the object's own pointer at once, but the geometry slot still refers to
    // the system. The template's list therefore holds one instance until the last release frees
    // the object and, with it, the slot.
    EXPECT_EQ(s->getParticleSystem(), nullptr);
    EXPECT_EQ(t->getParticleSystemTemplate()->instances().size(), 1u) << "the slot still holds the system";
    s->release();
    EXPECT_TRUE(t->getParticleSystemTemplate()->instances().empty());
}

} // namespace
