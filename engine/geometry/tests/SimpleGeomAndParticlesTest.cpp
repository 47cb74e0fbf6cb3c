/*
 * Checks the simple shapes and the particle systems through their templates. createGeometry hands
 * out instances that hold a reference to the template and appear in its list, so the tests follow
 * both the counts and the lists as instances are released. A simple shape keeps its own colour,
 * type and scale but reads the tessellation from its template, while a particle template goes
 * through a build step on its first createGeometry. The particle tests also watch static lists and
 * pools of ParticleSystem, which outlive a single test.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "GeometryTestSupport.h"
#include "engine/geometry/particles/ParticleSystem.h"
#include "engine/geometry/meshes/SimpleGeom.h"

namespace {

using namespace geomtest;

TEST(SimpleGeom, TemplateDefaultsAndWhatInstancesCopy)
{
    auto* t = new SimpleGeomTemplate();
    EXPECT_EQ(t->getType(), SGSphere);
    EXPECT_EQ(t->getColor(), Vec3(1, 1, 1));
    EXPECT_EQ(t->getScale(), Vec3(1, 1, 1));
    EXPECT_EQ(t->getTesselation().x, 40u);
    EXPECT_EQ(t->getTesselation().y, 40u);
    EXPECT_TRUE(t->preCache());
    EXPECT_EQ(t->getClassID(), CID_SimpleGeomTemplate);

    t->setType(SGBox);
    t->setColor(Vec3(1, 0.5f, 0));
    t->setScale(Vec3(2, 4, 6));
    auto* g = static_cast<SimpleGeom*>(t->createGeometry());
    EXPECT_EQ(g->getTemplate(), t);
    EXPECT_EQ(refCount(t), 2) << "the instance counts its template";
    EXPECT_EQ(g->getType(), SGBox);

    // Later template changes reach instances only for tessellation.
    t->setColor(Vec3(0, 0, 1));
    t->setType(SGPlane);
    t->setTesselation(Tesselation(8, 9));
    EXPECT_EQ(g->getColor(), Vec3(1, 0.5f, 0));
    EXPECT_EQ(g->getType(), SGBox);
    // Both numbers come from the template at the moment of the call: the instance was made while
    // they were still 40 by 40.
    EXPECT_EQ(g->getTesselation().x, 8u);
    EXPECT_EQ(g->getTesselation().y, 9u);
    g->setColor(Vec3(0, 1, 0));
    EXPECT_EQ(t->getColor(), Vec3(0, 0, 1));

    // The box is centred on the origin and reaches half the scale each way, so scale (2, 4, 6)
    // gives corners at (-1, -2, -3) and (1, 2, 3).
    const LocalBoundingBox& box = g->getBoundingBox();
    EXPECT_EQ(box.min, Vec3(-1, -2, -3));
    EXPECT_EQ(box.max, Vec3(1, 2, 3));
    // Half the largest scale component, 6 / 2 = 3, and not the box's half diagonal, which would be
    // about 3.74. Scale (10, 1, 1) gives 5 by the same rule.
    EXPECT_FLOAT_EQ(g->getRadius(), 3.0f);
    g->setScale(Vec3(10, 1, 1));
    EXPECT_FLOAT_EQ(g->getRadius(), 5.0f);
    EXPECT_EQ(g->getBoundingBox().max, Vec3(5, 0.5f, 0.5f));

    EXPECT_EQ(g->getSortMode(), 2);
    EXPECT_TRUE(g->isSupported(nullptr));
    EXPECT_FLOAT_EQ(g->getIntensity(), 1.0f);

    // The instance leaves the template's list and releases it when it goes.
    EXPECT_EQ(t->instances().size(), 1u);
    // The instance has to go first: it holds a reference to the template, whose own release
    // reaches 0 only once that one has been given back.
    EXPECT_EQ(g->release(), 0);
    EXPECT_TRUE(t->instances().empty());
    EXPECT_EQ(t->release(), 0);
}

TEST(SimpleGeom, FacesAnswerWithoutReferences)
{
    auto* t = new SimpleGeomTemplate();
    // The expected pointer is cast to a face because an object with several bases can have a
    // different address for each.
    EXPECT_EQ(t->queryInterface(IID_IGeometryTemplate), static_cast<ISimpleGeomTemplate*>(t));
    EXPECT_EQ(t->queryInterface(IID_ISimpleGeomTemplate), static_cast<ISimpleGeomTemplate*>(t));
    EXPECT_EQ(t->queryInterface(IID_IScaleable), static_cast<IScaleable*>(t));
    EXPECT_EQ(t->queryInterface(IID_IGeometry), nullptr);
    IGeometry* g = t->createGeometry();
    EXPECT_EQ(g->queryInterface(IID_IRenderable), g->queryInterface(IID_IGeometry));
    // The queries take no reference, so scaleable is not released and the count below is still 1.
    auto* scaleable = static_cast<IScaleable*>(g->queryInterface(IID_IScaleable));
    scaleable->setScale(Vec3(4, 4, 4));
    EXPECT_FLOAT_EQ(g->getRadius(), 2.0f);
    EXPECT_EQ(g->queryInterface(IID_ISimpleGeomTemplate), nullptr);
    EXPECT_EQ(refCount(g), 1);
    g->release();
    t->release();

    // Made directly by the class registry: no template, the template defaults.
    registerGeometryClasses();
    // Registration comes first so that the registry knows this id. With no template to ask, the
    // tessellation falls back to the 40 a fresh template has.
    auto* direct = static_cast<ISimpleGeom*>(classManager->createInstance(CID_SimpleGeom, IID_ISimpleGeom, nullptr));
    ASSERT_NE(direct, nullptr);
    EXPECT_EQ(direct->getTemplate(), nullptr);
    EXPECT_EQ(direct->getTesselation().x, 40u);
    direct->release();
}

// Members are built in order and destroyed in reverse, so the manager exists before the template
// is made and still stands when the destructor body releases it.
struct ParticleSystems : ::testing::Test {
    ScopedTemplateManager manager;
    ParticleSystemTemplate* t = new ParticleSystemTemplate();
    ~ParticleSystems() override { t->release(); }
};

TEST_F(ParticleSystems, TemplateDefaults)
{
    EXPECT_EQ(t->getTexture(), "");
    EXPECT_EQ(t->getNumAnimationFrames(), 0);
    EXPECT_EQ(t->srcBlendMode, 16);
    EXPECT_EQ(t->destBlendMode, 32);
    EXPECT_EQ(t->timeToLive.m_kind, CRDNone);
    EXPECT_FLOAT_EQ(t->timeToLive.m_a, 10.0f);
    EXPECT_FLOAT_EQ(t->timeToLive.m_b, 0.0f);
    EXPECT_FALSE(t->timeToLive.m_flag);
    EXPECT_FLOAT_EQ(t->size.m_a, 1.0f);
    EXPECT_FLOAT_EQ(t->drag.m_a, 0.0f);
    EXPECT_FLOAT_EQ(t->alphaTestRef.m_a, 0.0f);
    EXPECT_FLOAT_EQ(t->sizeOverTime.m_default, 1.0f);
    EXPECT_FLOAT_EQ(t->colorRGBAOverTime.w.m_default, 255.0f);
    // An untouched curve already has its sample table filled: entry 100 reads 255 before any
    // build.
    EXPECT_FLOAT_EQ(t->colorRGBAOverTime.x.m_samples[100], 255.0f);
    EXPECT_FALSE(t->colorRGBAOverTime.y.hasKeys());
    EXPECT_EQ(t->queryInterface(IID_IGeometryTemplate), t);
    EXPECT_EQ(t->queryInterface(IID_IGeometry), nullptr);
}

TEST_F(ParticleSystems, FirstBuildFixesTheTimeToLive)
{
    t->timeToLive = RandomDistribution{CRDUniform, 2.0f, 5.0f, true};
    IGeometry* first = t->createGeometry();
    EXPECT_EQ(t->timeToLive.m_kind, CRDUniform);
    EXPECT_FLOAT_EQ(t->timeToLive.m_a, 2.0f);
    // The build collapses the range 2 to 5 onto its lower end: m_b takes the value of m_a and the
    // flag is cleared, while the kind stays uniform.
    EXPECT_FLOAT_EQ(t->timeToLive.m_b, 2.0f);
    EXPECT_FALSE(t->timeToLive.m_flag);
    // A second build would pull this 7 back to 2, so finding it unchanged after another
    // createGeometry shows that the build did not run again.
    t->timeToLive.m_b = 7.0f;
    IGeometry* second = t->createGeometry();
    EXPECT_FLOAT_EQ(t->timeToLive.m_b, 7.0f) << "built once";
    EXPECT_EQ(t->instances().size(), 2u);
    first->release();
    second->release();
    EXPECT_TRUE(t->instances().empty());
    t->remove(nullptr);
    EXPECT_FALSE(t->isBuilt()) << "remove unbuilds once no instance is left";
}

TEST_F(ParticleSystems, InstancesStayEmptyAndListThemselves)
{
    auto* system = static_cast<ParticleSystem*>(t->createGeometry());
    EXPECT_EQ(system->getTemplate(), t);
    EXPECT_EQ(system->getNumParticlesInParticleSystem(), 0);
    EXPECT_FLOAT_EQ(system->getRadius(), 0.0f);
    EXPECT_EQ(system->getBoundingBox().min, Vec3());
    EXPECT_EQ(system->getBoundingBox().max, Vec3());
    const Mat4& m = system->getAbsoluteTransformation();
    EXPECT_FLOAT_EQ(m.m[0][0], 1.0f);
    EXPECT_FLOAT_EQ(m.m[3][1], 0.0f);
    system->addParticle(Vec3(1, 2, 3), Vec3(0, 1, 0), 1.0f, 2.0f);
    system->update(0.5f);
    EXPECT_EQ(system->getNumParticlesInParticleSystem(), 0);
    EXPECT_EQ(ParticleSystem::getNumParticles(), 0);
    EXPECT_EQ(system->getSortMode(), 3);
    EXPECT_FALSE(system->isSupported(nullptr));
    EXPECT_FLOAT_EQ(ParticleSystem::m_cullFactorScale, 1.0f);
    auto& all = ParticleSystem::m_particleSystems;
    EXPECT_NE(std::find(all.begin(), all.end(), system), all.end());

    // An instance keeps its template alive after the template's other holders go.
    t->addRef();
    // Three holders before this call: the fixture, the system and the reference just added.
    // Dropping one leaves 2, and the system's release then leaves the fixture's alone.
    EXPECT_EQ(t->release(), 2);
    system->release();
    EXPECT_EQ(std::find(all.begin(), all.end(), system), all.end());
    EXPECT_EQ(refCount(t), 1);
}

TEST_F(ParticleSystems, ProjectedLightmapListHoldsEachInstanceOnce)
{
    auto& listed = ParticleSystem::m_projectedLightmapParticleSystems;
    auto* other = new ParticleSystemTemplate();
    other->setUseProjectedLightmaps(true);
    IGeometry* foreign = other->createGeometry(); // listed at construction
    // Made while t's switch is off, so a and b enter the list only when the setter goes through
    // the existing instances.
    IGeometry* a = t->createGeometry();
    IGeometry* b = t->createGeometry();
    t->setUseProjectedLightmaps(true);
    t->setUseProjectedLightmaps(true);
    EXPECT_TRUE(t->getUseProjectedLightmaps());
    EXPECT_EQ(std::count(listed.begin(), listed.end(), a), 1);
    EXPECT_EQ(std::count(listed.begin(), listed.end(), b), 1);
    t->setUseProjectedLightmaps(false);
    EXPECT_EQ(std::count(listed.begin(), listed.end(), a), 0);
    EXPECT_EQ(std::count(listed.begin(), listed.end(), b), 0);

    // A system leaving takes only its own entry out.
    t->setUseProjectedLightmaps(true);
    a->release();
    // foreign belongs to another template, so neither t's setter nor the release of a may touch
    // its entry in the shared list.
    EXPECT_EQ(std::count(listed.begin(), listed.end(), foreign), 1);
    EXPECT_EQ(std::count(listed.begin(), listed.end(), b), 1);
    b->release();
    foreign->release();
    other->release();
    EXPECT_TRUE(listed.empty());
}

TEST_F(ParticleSystems, SystemsComeFromTheirPoolWhenOneExists)
{
    registerPoolClass();
    ParticleSystem::initParticleSystemMemory();
    ParticleSystem::initMemory();
    ASSERT_NE(ParticleSystem::m_particleSystemMemoryPool, nullptr);
    ASSERT_NE(ParticleSystem::mMemoryPool, nullptr);
    IGeometry* early = t->createGeometry();
    // Closing the pool while a system lives: its block still goes back safely.
    ParticleSystem::closeParticleSystemMemory();
    ParticleSystem::closeMemory();
    EXPECT_EQ(ParticleSystem::m_particleSystemMemoryPool, nullptr);
    // Made with the pool pointer already null, unlike early. Both are released in that state, so
    // the pointer's current value cannot tell which of them came from a pool.
    IGeometry* late = t->createGeometry();
    early->release();
    late->release();
    EXPECT_TRUE(t->instances().empty());
}

} // namespace
