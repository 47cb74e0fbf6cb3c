// Particle emitters: the template's setters, the interval rule, the run
// rule on and off a game server, start and stop, the delay and looping
// schedule, the placement and speed of each particle from a known
// generator state, sprite systems and spawn effects.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/effects/particles/SpriteParticle.h"
#include "engine/world/physics/PointPhysicsNode.h"
#include "EmitterFakes.h"

namespace {

using namespace effectstest;

constexpr float kDt = 1.0f / 30.0f;

class EmitterTest : public EmitterTestBase {};

TEST_F(EmitterTest, TemplateClassAndCheckedSetters)
{
    auto* t = named(new EmitterTemplate(), "e");
    EXPECT_EQ(t->getClassID(), 38005u);
    for (unsigned id : {38005u, 38014u, 37999u})
        EXPECT_EQ(t->queryImplementation(id), t) << id;
    EXPECT_EQ(t->queryImplementation(38001), nullptr);

    t->setIntensity(CRDUniform, -1.0f, -3.0f, true);
    EXPECT_EQ(t->getIntensity().m_a, 0.0f);
    EXPECT_EQ(t->getIntensity().m_b, 3.0f);
    EXPECT_FALSE(t->getIntensity().m_flag);
    t->setDelay(CRDUniform, 5.0f, 2.0f, true);
    EXPECT_EQ(t->getDelay().m_a, 2.0f);
    EXPECT_EQ(t->getDelay().m_b, 5.0f);
    t->setPositionalSpeedInUp(CRDUniform, -1.0f, -3.0f, true); // stored as given
    EXPECT_EQ(t->getPositionalSpeedInUp().m_a, -1.0f);
    EXPECT_TRUE(t->getPositionalSpeedInUp().m_flag);

    t->setIntensityOverTime(50, -2.0f);
    EXPECT_EQ(t->getIntensityOverTime().m_samples[50], 2.0f);
    t->setIntensityOverTime(101, 5.0f);
    EXPECT_FALSE(t->getIntensityOverTime().isKey(100));

    for (float p : {-0.1f, 1.1f, NAN})
        t->setStartProbability(p);
    EXPECT_EQ(t->getStartProbability(), 1.0f);
    t->setStartProbability(0.25f);
    EXPECT_EQ(t->getStartProbability(), 0.25f);

    t->setForceHostPlay(true);
    EXPECT_TRUE(t->dontCullWithViewFrustum);
    t->setLodDistance(50.0f);
    t->setDontCullWithViewFrustum(false);
    EXPECT_EQ(t->getLodDistance(), 20000.0f);
    EXPECT_TRUE(t->dontCullWithViewFrustum);
}

TEST_F(EmitterTest, IntervalFromIntensityCurveSpeedAndScale)
{
    auto* t = emitterTemplate("e", "");
    Emitter* e = make(t);
    e->mTimeToLive = 2.0f;
    e->mAge = 1.0f;
    struct Case {
        float intensity, atSpeed, speed, scale, interval;
    } cases[] = {
        {10.0f, 0.0f, 0.0f, 1.0f, 0.1f},
        {0.0f, 0.0f, 0.0f, 1.0f, 100.0f},      // nothing to emit
        {-5.0f, 0.0f, 0.0f, 1.0f, 100.0f},     // negative reads 0
        {INFINITY, 0.0f, 0.0f, 1.0f, 0.01f},   // not finite: 100 a second
        {1e30f, 0.0f, 0.0f, 1.0f, 0.01f},      // huge: as fast as an infinite one
        {10.0f, 20.0f, 5.0f, 1.0f, 0.4f},      // a quarter of the speed
        {10.0f, 1e-8f, 5.0f, 1.0f, 0.1f},      // speed rule off below 2^-23
        {10.0f, 0.0f, 0.0f, 0.5f, 0.2f},       // Game.intensityScale
    };
    for (const Case& c : cases) {
        t->setIntensity(RandomDistribution{CRDNone, c.intensity, 0.0f, false});
        t->setIntensityAtSpeed(c.atSpeed);
        g_intensityScale = c.scale;
        EXPECT_FLOAT_EQ(e->calcInvItensity(*t, c.speed), c.interval) << c.intensity << " " << c.speed;
    }
    g_intensityScale = 1.0f;
    // The curve at the normalised age; a zero lifetime reads its end.
    t->setIntensity(RandomDistribution{CRDNone, 10.0f, 0.0f, false});
    t->setIntensityAtSpeed(0.0f);
    t->setIntensityOverTime(50, 2.0f);
    t->setIntensityOverTime(100, 4.0f);
    EXPECT_FLOAT_EQ(e->calcInvItensity(*t, 0.0f), 0.05f);
    e->mTimeToLive = 0.0f;
    e->mAge = 0.0f;
    EXPECT_FLOAT_EQ(e->calcInvItensity(*t, 0.0f), 0.025f);
}

// Who runs: a game server plays only host and spawn effects; elsewhere
// everything but spawn effects; the particle switch leaves host effects.
TEST_F(EmitterTest, RunRuleOnAndOffTheGameServer)
{
    movingTemplate("p");
    struct Case {
        bool server, hostPlay, spawn, noParticles, starts, emits;
    } cases[] = {
        {true, false, false, false, false, false}, {true, true, false, false, true, true},
        {true, false, true, false, true, false},  {true, false, true, true, true, false},
        {true, true, false, true, true, true},     {false, false, false, false, true, false},
        {false, false, true, false, false, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        objectGame = c.server ? &m_game : nullptr;
        Emitter::mDebugNoParticles = c.noParticles;
        auto* t = emitterTemplate("e" + std::to_string(++n), "p");
        if (c.hostPlay)
            t->setForceHostPlay(true);
        t->isSpawnEffect = c.spawn;
        Emitter* e = make(t);
        e->handleMessage(static_cast<TemplateMessage>(0), nullptr);
        EXPECT_EQ(e->mPlaying, c.starts) << n;
        const std::size_t before = objectsOf(templates().getTemplate("p")).size() + m_game.spawns.size();
        e->handleUpdate(kDt, 3);
        const std::size_t after = objectsOf(templates().getTemplate("p")).size() + m_game.spawns.size();
        // Without host play a child template keeps only the schedule.
        EXPECT_EQ(after > before, c.emits) << n;
        if (c.starts) {
            EXPECT_EQ(e->m_flags & (OF_HAS_UPDATE | 0x1000u | OF_DISABLED), OF_HAS_UPDATE | 0x1000u) << n;
        }
    }
}

// Intensity 10 for a one-second play at 30 updates a second: ten
// particles, placed and sped from the draws in their fixed order.
TEST_F(EmitterTest, GoldenParticlesFromAKnownGeneratorState)
{
    SimpleObjectTemplate* child = movingTemplate("p");
    auto* t = emitterTemplate("e", "p");
    t->setForceHostPlay(true);
    t->setIntensity(RandomDistribution{CRDNone, 10.0f, 0.0f, false});
    t->setTimeToLive(RandomDistribution{CRDNone, 1.0f, 0.0f, false});
    t->setPositionalSpeedInUp(CRDUniform, 0.0f, 2.0f, false);
    t->setRelativePositionInRight(CRDUniform, 0.0f, 1.0f, false);
    Emitter* e = make(t);
    e->setAbsolutePosition(Vec3(10.0f, 0.0f, 0.0f));
    e->handleMessage(static_cast<TemplateMessage>(0), nullptr);

    std::vector<int> madeAt;
    for (int update = 1; update <= 30; ++update) {
        EXPECT_TRUE(e->mPlaying) << update;
        const std::size_t before = objectsOf(child).size();
        tick(kDt);
        if (objectsOf(child).size() > before)
            madeAt.push_back(update);
    }
    // The play ends at the update whose age passes the lifetime, and the
    // parentless emitter goes.
    EXPECT_TRUE(objectsOf(t).empty());
    EXPECT_EQ(madeAt, (std::vector<int>{1, 3, 6, 9, 12, 15, 18, 21, 24, 27}));

    // The start drew one value; then two per particle: up speed, right
    // offset (constant rotational speeds draw nothing).
    Random expected;
    expected.getRaw();
    const std::vector<IObject*> made = objectsOf(child);
    ASSERT_EQ(made.size(), 10u);
    for (std::size_t i = 0; i < made.size(); ++i) {
        const float offsetOf = i == 0 ? 0.0f : 0.033333328f; // the emission's time into its step
        const float up = uniformFromRaw(expected.getRaw()) * 2.0f;
        const float right = uniformFromRaw(expected.getRaw());
        const Vec3 p = made[i]->getAbsolutePosition();
        EXPECT_FLOAT_EQ(p.x, 10.0f + right) << i;
        EXPECT_NEAR(p.y, up * offsetOf, 1e-6f) << i;
        EXPECT_EQ(p.z, 0.0f) << i;
        const Vec3 v = made[i]->m_physicsNode->getPositionalSpeed();
        EXPECT_FLOAT_EQ(v.y, up) << i;
        EXPECT_EQ(v.x, 0.0f);
    }
    EXPECT_EQ(Rand.mState, expected.mState);
}

TEST_F(EmitterTest, MinimumParticlesComeAtOnceAndIntensityZeroWaits100Seconds)
{
    SimpleObjectTemplate* child = movingTemplate("p");
    auto* t = emitterTemplate("e", "p");
    t->setForceHostPlay(true);
    t->setIntensity(RandomDistribution{CRDNone, 0.0f, 0.0f, false});
    t->setTimeToLive(RandomDistribution{CRDNone, 200.0f, 0.0f, false});
    t->minGeneratedParticles = 5;
    Emitter* e = make(t);
    e->handleMessage(static_cast<TemplateMessage>(0), nullptr);
    tick(kDt);
    EXPECT_EQ(objectsOf(child).size(), 5u);
    for (int i = 0; i < 99 * 30; ++i)
        e->handleUpdate(kDt, 3);
    EXPECT_EQ(objectsOf(child).size(), 5u);
    EXPECT_EQ(e->mEmittedCount, 5);

    // A huge minimum comes 256 an update.
    auto* many = emitterTemplate("many", "p");
    many->setForceHostPlay(true);
    many->setIntensity(RandomDistribution{CRDNone, 0.0f, 0.0f, false});
    many->minGeneratedParticles = 600;
    Emitter* m = make(many);
    m->handleMessage(static_cast<TemplateMessage>(0), nullptr);
    for (int expected : {256, 512, 600, 600}) {
        m->handleUpdate(kDt, 3);
        EXPECT_EQ(m->mEmittedCount, expected);
    }
}

TEST_F(EmitterTest, DelayRunsDownAndItsRemainderIsTheFirstStep)
{
    SimpleObjectTemplate* child = movingTemplate("p");
    auto* t = emitterTemplate("e", "p");
    t->setForceHostPlay(true);
    t->setDelay(RandomDistribution{CRDNone, 0.5f, 0.0f, false});
    t->setIntensity(RandomDistribution{CRDNone, 0.0f, 0.0f, false});
    t->minGeneratedParticles = 1;
    Emitter* e = make(t);
    e->handleMessage(static_cast<TemplateMessage>(0), nullptr);
    e->handleUpdate(0.4f, 3);
    EXPECT_NEAR(e->mDelay, 0.1f, 1e-6f);
    EXPECT_EQ(e->mAge, 0.0f);
    EXPECT_TRUE(objectsOf(child).empty());
    e->handleUpdate(0.4f, 3);
    EXPECT_EQ(e->mDelay, 0.0f);
    EXPECT_NEAR(e->mAge, 0.1f, 1e-6f); // the delay that remained, not 0.3
    EXPECT_EQ(objectsOf(child).size(), 1u);
    // The update flag word 4 skips the update altogether.
    e->handleUpdate(0.4f, 4);
    EXPECT_NEAR(e->mAge, 0.1f, 1e-6f);
}

TEST_F(EmitterTest, LoopingRedrawsAndAStartKeepsAZeroLifetime)
{
    movingTemplate("p");
    auto* t = emitterTemplate("e", "p");
    t->setForceHostPlay(true);
    t->setLooping(true);
    t->setTimeToLive(RandomDistribution{CRDNone, 0.0f, 0.0f, false});
    t->setIntensity(RandomDistribution{CRDNone, 0.0f, 0.0f, false});
    Emitter* e = make(t);
    e->handleMessage(static_cast<TemplateMessage>(0), nullptr);
    EXPECT_EQ(e->mTimeToLive, 0.0f); // kept after a start
    e->handleUpdate(kDt, 3);
    EXPECT_TRUE(e->mPlaying);
    EXPECT_EQ(e->mTimeToLive, 0.01f); // the looping redraw's floor
    EXPECT_EQ(e->mAge, 0.0f);
    EXPECT_NEAR(e->mNextEmission, 99.99f, 1e-4f); // the new interval less this step

    // A stop message on a parentless looping emitter only stops it.
    e->handleMessage(static_cast<TemplateMessage>(1), nullptr);
    EXPECT_FALSE(e->mPlaying);
    EXPECT_FALSE(e->isObjectDestroyed());
    EXPECT_EQ(e->m_flags & (OF_HAS_UPDATE | OF_DISABLED), OF_DISABLED);
    // A play that is not looping ends by destroying the parentless emitter.
    t->setLooping(false);
    e->handleMessage(static_cast<TemplateMessage>(0), nullptr);
    e->handleUpdate(kDt, 3);
    EXPECT_TRUE(e->isObjectDestroyed());
}

TEST_F(EmitterTest, StartProbabilityRestartAndTheParentBundlesCount)
{
    movingTemplate("p");
    auto* t = emitterTemplate("e", "p");
    t->setStartProbability(0.0f);
    auto* bt = named(new EffectBundleTemplate(), "b");
    bt->setTimeToLive(RandomDistribution{CRDNone, 0.0f, 0.0f, false});
    bt->addTemplate("e");
    auto* bundle = make<EffectBundle>(bt);
    auto* e = static_cast<Emitter*>(bundle->m_firstChild);
    ASSERT_NE(e, nullptr);

    e->handleMessage(static_cast<TemplateMessage>(0), nullptr);
    EXPECT_FALSE(e->mPlaying);
    EXPECT_EQ(bundle->mNumEmittersPlaying, 1); // counted though it did not start
    EXPECT_FALSE(bundle->m_flags & OF_DISABLED);

    t->setForceEmission(true);
    e->handleMessage(static_cast<TemplateMessage>(0), nullptr);
    EXPECT_TRUE(e->mPlaying);
    e->mAge = 0.5f;
    e->handleMessage(static_cast<TemplateMessage>(0), nullptr); // playing: ignored
    EXPECT_EQ(e->mAge, 0.5f);
    EXPECT_EQ(bundle->mNumEmittersPlaying, 2);
    t->allowRestart = true;
    e->handleMessage(static_cast<TemplateMessage>(0), nullptr);
    EXPECT_EQ(e->mAge, 0.0f);
    EXPECT_EQ(bundle->mNumEmittersPlaying, 3);
    // A member emitter that stops stays with its bundle.
    e->handleMessage(static_cast<TemplateMessage>(1), nullptr);
    EXPECT_FALSE(e->isObjectDestroyed());
    EXPECT_EQ(bundle->mNumEmittersPlaying, 3);
}

TEST_F(EmitterTest, SpawnEffectsGoThroughTheGameAndNothingComesOfAnEmptySpawn)
{
    objectGame = &m_game;
    SimpleObjectTemplate* child = movingTemplate("p");
    auto* t = emitterTemplate("e", "p");
    t->isSpawnEffect = true;
    t->setForceHostPlay(true);
    t->setTimeToLive(RandomDistribution{CRDNone, 1.0f, 0.0f, false});
    t->setIntensity(RandomDistribution{CRDNone, 30.0f, 0.0f, false});
    Emitter* e = make(t);
    e->setAbsolutePosition(Vec3(1.0f, 2.0f, 3.0f));
    e->handleMessage(static_cast<TemplateMessage>(0), nullptr);
    m_game.spawnsObjects = false;
    e->handleUpdate(kDt, 3);
    ASSERT_EQ(m_game.spawns.size(), 1u);
    EXPECT_EQ(m_game.spawns[0].objectTemplate, child);
    EXPECT_TRUE(m_game.spawns[0].position == Vec3(1.0f, 2.0f, 3.0f));
    EXPECT_TRUE(objectsOf(child).empty());
    EXPECT_EQ(e->mEmittedCount, 1);

    m_game.spawnsObjects = true;
    e->handleUpdate(kDt, 3);
    ASSERT_EQ(m_game.spawns.size(), 2u);
    const std::vector<IObject*> made = objectsOf(child);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0]->m_parent, nullptr);
}

TEST_F(EmitterTest, AddChildKeepsObjectsUnderTheEmitterAndStartsEmitters)
{
    movingTemplate("p");
    auto* inner = emitterTemplate("inner", "p");
    inner->setForceHostPlay(true);
    auto* t = emitterTemplate("e", "inner");
    t->setForceHostPlay(true);
    t->setAddChild(true);
    t->setNoPhysics(true);
    t->setIntensity(RandomDistribution{CRDNone, 0.0f, 0.0f, false});
    t->minGeneratedParticles = 1;
    Emitter* e = make(t);
    e->handleMessage(static_cast<TemplateMessage>(0), nullptr);
    e->handleUpdate(kDt, 3);
    auto* child = dynamic_cast<Emitter*>(e->m_firstChild);
    ASSERT_NE(child, nullptr);
    EXPECT_TRUE(child->mPlaying); // sent the start message
    // The first visual update reaches the first child's components.
    e->handleVisualUpdate(kDt, 0.0f);
}

class SpriteEmitterTest : public EmitterTest {
protected:
    SpriteParticleNewTemplate* spriteTemplate(const std::string& name)
    {
        SpriteParticleNewTemplate* t = named(new SpriteParticleNewTemplate(), name);
        // Its first object names and registers the particle-system template.
        m_registeredGeometry.push_back(t->getParticleSystemTemplate());
        return t;
    }
    Emitter* spriteEmitter(bool overDamage)
    {
        auto* t = emitterTemplate("e", "s");
        t->setForceHostPlay(true);
        t->setAddChild(true);
        t->setHasOverDamage(overDamage);
        t->setIntensity(RandomDistribution{CRDNone, 0.0f, 0.0f, false});
        t->minGeneratedParticles = 2;
        return make(t);
    }
};

TEST_F(SpriteEmitterTest, OneSpriteSystemFedOutsideTheEmitter)
{
    SpriteParticleNewTemplate* st = spriteTemplate("s");
    Emitter* e = spriteEmitter(false);
    e->handleMessage(static_cast<TemplateMessage>(0), nullptr);
    e->handleUpdate(kDt, 3);
    ASSERT_EQ(objectsOf(st).size(), 1u) << "one system for both particles";
    SpriteParticleNew* sprite = e->getSpriteSystem();
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->m_parent, nullptr) << "sprite systems are never children";
    EXPECT_EQ(sprite->m_flags & 0x1c02u, 0x1c02u);
    EXPECT_EQ(e->mEmittedCount, 2);

    // The system goes when the world removes it: the emitter lets go.
    sprite->immediateDestroy();
    EXPECT_EQ(e->getSpriteSystem(), nullptr);
}

TEST_F(SpriteEmitterTest, DamageNeedsTheRootsArmourForStaticColourSprites)
{
    SpriteParticleNewTemplate* st = spriteTemplate("s");
    st->setHasStaticColor(true);
    Emitter* e = spriteEmitter(true);
    e->handleMessage(static_cast<TemplateMessage>(0), nullptr);
    // Without an armour the particles are not added, yet counted.
    e->handleUpdate(kDt, 3);
    EXPECT_EQ(e->mEmittedCount, 2);
    EXPECT_NE(e->getSpriteSystem(), nullptr);
}

TEST_F(SpriteEmitterTest, DestroyingTheEmitterHandsItsSystemBackToTheUpdate)
{
    spriteTemplate("s");
    Emitter* e = spriteEmitter(false);
    e->handleMessage(static_cast<TemplateMessage>(0), nullptr);
    e->handleUpdate(kDt, 3);
    SpriteParticleNew* sprite = e->getSpriteSystem();
    ASSERT_NE(sprite, nullptr);
    sprite->updateFlags(0, OF_HAS_UPDATE);
    e->immediateDestroy();
    EXPECT_TRUE(sprite->m_flags & OF_HAS_UPDATE);
    // Empty and asked to go, it goes in its next update.
    tick(kDt);
    EXPECT_TRUE(objectsOf(templates().getTemplate("s")).empty());
}

TEST_F(EmitterTest, ScheduleOnlyEmittersCatchUpWithoutObjects)
{
    objectGame = &m_game;
    SimpleObjectTemplate* child = movingTemplate("p");
    auto* t = emitterTemplate("e", "p");
    t->isSpawnEffect = true; // runs on the server, yet without host play
    t->setIntensity(RandomDistribution{CRDNone, 1.0f, 0.0f, false});
    t->setTimeToLive(RandomDistribution{CRDNone, 10.0f, 0.0f, false});
    Emitter* e = make(t);
    e->handleMessage(static_cast<TemplateMessage>(0), nullptr);
    for (int i = 0; i < 44; ++i)
        e->handleUpdate(kDt, 3);
    EXPECT_EQ(e->mNextEmission, 0.0f); // 1.5 s not yet passed
    for (int i = 0; i < 3; ++i)
        e->handleUpdate(kDt, 3);
    EXPECT_EQ(e->mNextEmission, 2.0f);
    EXPECT_TRUE(objectsOf(child).empty());
    EXPECT_TRUE(m_game.spawns.empty());
}

} // namespace
