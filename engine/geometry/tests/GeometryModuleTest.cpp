/*
 * Checks what the two geometry modules register, the reference rules of the installed base
 * terrain, the fixed answers of the null terrain and null height map, and the functions that reach
 * the active geometry or template. Much of this lives in process-wide state: the class manager,
 * the terrainBase slot, the template manager and the active object lookup. Registration therefore
 * runs once per process, while the fixture and the scoped helper put their slots back, so that a
 * test does not depend on the ones before it.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "GeometryTestSupport.h"
#include "engine/geometry/terrain/NullTerrain.h"
#include "engine/geometry/particles/ParticleSystem.h"
#include "engine/geometry/meshes/SimpleGeom.h"
#include "engine/geometry/meshes/SkeletonCollisionMesh.h"
#include "engine/geometry/meshes/StandardMesh.h"

namespace {

using namespace geomtest;

// Tests compare this with absolute values, so each one has to end with its tracked terrains
// destroyed; a leaked one would upset the tests that follow.
int g_liveTerrains = 0;

// A terrain that counts its instances; destruction follows the null
// terrain's rule for the base slot.
class TrackedTerrain : public NullTerrain {
public:
    TrackedTerrain() { ++g_liveTerrains; }
    ~TrackedTerrain() override { --g_liveTerrains; }
};

// Leaves the slot empty after each test, also when an assertion ended the test early.
struct BaseTerrainSlot : ::testing::Test {
    BaseTerrainSlot() { registerGeometryClasses(); }
    ~BaseTerrainSlot() override
    {
        // The slot is emptied before the release, because a dying terrain looks at the slot itself
        // and must not find its own address there.
        if (ITerrain* t = terrainBase) {
            terrainBase = nullptr;
            t->release();
        }
    }
};

TEST(GeometryModule, ClassAndSingletonLists)
{
    // The value types first, as at start-up: the entries init adds clone
    // them, once a process.
    geomtest::registerValueTypes();
    geom::Module module;
    EXPECT_EQ(module.queryInterface(IID_IModule), &module);
    EXPECT_EQ(module.queryInterface(IID_IClassServer), &module);
    EXPECT_EQ(module.queryInterface(IID_ITerrain), nullptr);

    std::vector<ClassRegInfo> classes;
    module.getClassList(classes);
    // An assertion rather than an expectation: the lines below index both entries and must not run
    // on a shorter list.
    ASSERT_EQ(classes.size(), 2u);
    EXPECT_EQ(classes[0].classId, CID_NullHeightMap);
    EXPECT_EQ(classes[0].className, "vorn.mox2.geom.HeightMap.Null");
    EXPECT_EQ(classes[1].classId, CID_NullTerrain);
    EXPECT_EQ(classes[1].className, "vorn.mox2.geom.Terrain.Null");

    std::vector<SingletonRegInfo> singletons;
    module.getSingletonList(singletons);
    ASSERT_EQ(singletons.size(), 2u);
    EXPECT_EQ(singletons[0].name, "GeometryTemplateManager");
    EXPECT_EQ(singletons[0].interfaceId, IID_IGeometryTemplateManager);
    // This class is not among the two listed above; BaseModule lists it, so the singleton depends
    // on both modules being registered.
    EXPECT_EQ(singletons[0].defaultClassId, CID_GeometryTemplateManager);
    EXPECT_EQ(singletons[1].name, "HeightMap");
    EXPECT_EQ(singletons[1].interfaceId, IID_IHeightMap);
    EXPECT_EQ(singletons[1].defaultClassId, CID_NullHeightMap);
    EXPECT_TRUE(module.init());
    EXPECT_TRUE(module.close());
}

TEST(BaseModule, ClassListAndPools)
{
    // The value types first, as at start-up: the entries init adds clone
    // them, once a process.
    geomtest::registerValueTypes();
    BaseModule module;
    EXPECT_EQ(module.queryInterface(IID_IModule), &module);
    std::vector<ClassRegInfo> classes;
    module.getClassList(classes);
    // The comparison goes by index, so the order of the module's list counts as well as its
    // content.
    const std::pair<std::uint32_t, const char*> expected[] = {
        {CID_GeometryTemplateManager, "vorn.mox2.geom.GeometryTemplateManager.Standard"},
        {CID_ParticleSystemTemplate, "vorn.mox2.geom.GeometryTemplate.ParticleSystemTemplate"},
        {CID_SimpleGeom, "vorn.mox2.geom.Geometry.SimpleGeom"},
        {CID_SimpleGeomTemplate, "vorn.mox2.geom.GeometryTemplate.SimpleGeom"},
        {CID_StandardMeshTemplate, "vorn.mox2.geom.GeometryTemplate.StandardMesh"},
        {CID_GenericHeightMap, "vorn.mox2.geom.HeightMap"},
        {CID_SkeletonCollisionMeshTemplate, "vorn.mox2.geom.GeometryTemplate.SkeletonCollisionMesh"},
        {CID_AnimatedMeshTemplate, "vorn.mox2.geom.GeometryTemplate.AnimatedMesh"},
    };
    ASSERT_EQ(classes.size(), std::size(expected));
    for (std::size_t i = 0; i < classes.size(); ++i) {
        EXPECT_EQ(classes[i].classId, expected[i].first);
        EXPECT_EQ(classes[i].className, expected[i].second);
    }
    std::vector<SingletonRegInfo> singletons;
    module.getSingletonList(singletons);
    EXPECT_TRUE(singletons.empty());

    // The default pool class has to be known before init, after which all five pool pointers are
    // expected to be set.
    registerPoolClass();
    ASSERT_TRUE(module.init());
    ASSERT_NE(ParticleSystem::m_particleSystemMemoryPool, nullptr);
    ASSERT_NE(ParticleSystem::mMemoryPool, nullptr);
    ASSERT_NE(StandardMesh::mMemoryPool, nullptr);
    ASSERT_NE(AnimatedMesh::mMemoryPool, nullptr);
    ASSERT_NE(SkeletonCollisionMesh::mMemoryPool, nullptr);
    EXPECT_TRUE(module.close());
    // The pools are static pointers that outlive the module object, so close must null them or
    // later code would find pools that are gone.
    EXPECT_EQ(ParticleSystem::m_particleSystemMemoryPool, nullptr);
    EXPECT_EQ(ParticleSystem::mMemoryPool, nullptr);
    EXPECT_EQ(StandardMesh::mMemoryPool, nullptr);
    EXPECT_EQ(AnimatedMesh::mMemoryPool, nullptr);
    EXPECT_EQ(SkeletonCollisionMesh::mMemoryPool, nullptr);
}

TEST(GeometryModule, SingletonsComeFromTheBaseModuleClasses)
{
    registerGeometryClasses();
    IBase* manager = classManager->createInstance(CID_GeometryTemplateManager, IID_IGeometryTemplateManager, nullptr);
    ASSERT_NE(manager, nullptr);
    // The class manager hands back a plain IBase, so the cast is what proves which concrete class
    // was made.
    EXPECT_NE(dynamic_cast<GeometryTemplateManager*>(manager), nullptr);
    manager->release();
    IBase* map = classManager->createInstance(CID_GenericHeightMap, IID_IHeightMap, nullptr);
    ASSERT_NE(map, nullptr);
    EXPECT_NE(map->queryInterface(IID_IHeightMapDeformable), nullptr);
    map->release();
    // Create functions refuse an outer component and unknown interfaces.
    NullHeightMap outer;
    // The class and interface are right here and the outer component alone causes the refusal; the
    // next line fails on the interface alone.
    EXPECT_EQ(classManager->createInstance(CID_NullTerrain, IID_ITerrain, &outer), nullptr);
    EXPECT_EQ(classManager->createInstance(CID_NullTerrain, IID_IHeightMap, nullptr), nullptr);
}

TEST_F(BaseTerrainSlot, TheSlotHoldsAReferenceOfItsOwn)
{
    auto* terrain = new TrackedTerrain();
    EXPECT_EQ(setTerrainBase(terrain), terrain);
    EXPECT_EQ(terrainBase, terrain);
    // One reference from new and one taken by the slot. The helper adds a reference and returns
    // what release reports, which is the count as it was before.
    EXPECT_EQ(refCount(terrain), 2);

    // Installing it again changes nothing.
    EXPECT_EQ(setTerrainBase(terrain), terrain);
    EXPECT_EQ(refCount(terrain), 2);

    // The object that showed the terrain goes; the terrain stays installed.
    terrain->release();
    // The count went from 2 to 1, and the one left is the slot's.
    EXPECT_EQ(g_liveTerrains, 1);
    EXPECT_EQ(terrainBase, terrain);

    // Replacing it empties the slot before the release destroys it.
    ITerrain* null = setTerrainBase(nullptr);
    ASSERT_NE(null, nullptr);
    EXPECT_EQ(g_liveTerrains, 0);
    EXPECT_EQ(terrainBase, null);
    EXPECT_FLOAT_EQ(null->getHeight(3.0f, 4.0f), 10.0f);
    // The slot holds the sole reference, so the returned pointer is borrowed and the caller must
    // not release it.
    EXPECT_EQ(refCount(null), 1);
}

TEST_F(BaseTerrainSlot, EachNullInstallMakesAFreshNullTerrain)
{
    // Nothing but the slot holds this terrain, so it is gone once the next one is installed. The
    // pointer must not be followed after that, nor compared with the second, which may get the
    // same address.
    ITerrain* first = setTerrainBase(nullptr);
    auto* watched = new TrackedTerrain();
    setTerrainBase(watched);
    watched->release();
    ITerrain* second = setTerrainBase(nullptr);
    EXPECT_EQ(g_liveTerrains, 0);
    EXPECT_NE(second, nullptr);
    EXPECT_EQ(terrainBase, second);
    (void)first;
}

TEST_F(BaseTerrainSlot, ADyingTerrainClearsOnlyItsOwnSlot)
{
    auto* installed = new TrackedTerrain();
    setTerrainBase(installed);
    installed->release();
    {
        // Another terrain dying leaves the slot alone.
        auto* other = new TrackedTerrain();
        other->release();
    }
    EXPECT_EQ(terrainBase, installed);
    // A terrain whose last holder is the slot clears it as it goes.
    terrainBase->release();
    // The release above gave up the slot's own reference. Had the slot kept the pointer, the
    // fixture's destructor would release a deleted object.
    EXPECT_EQ(terrainBase, nullptr);
    EXPECT_EQ(g_liveTerrains, 0);
}

TEST(NullTerrain, FlatGroundAndConstantWater)
{
    NullTerrain t;
    Vec3 n(5.0f, 5.0f, 5.0f);
    EXPECT_FLOAT_EQ(t.getSizeX(), -1.0f);
    EXPECT_FLOAT_EQ(t.getSizeZ(), -1.0f);
    // Height above the flat ground at 10: 12 - 10 = 2.
    EXPECT_FLOAT_EQ(t.getAltitude(Vec3(5.0f, 12.0f, 7.0f)), 2.0f);
    EXPECT_FLOAT_EQ(t.getHeightAndNormal(1.0f, 2.0f, n), 10.0f);
    EXPECT_EQ(n, Vec3(0.0f, 1.0f, 0.0f));
    // The third argument has no influence: 500 here and 0 below both give 70.
    EXPECT_FLOAT_EQ(t.getWaterLevel(1.0f, 2.0f, 500.0f), 70.0f);
    EXPECT_FLOAT_EQ(t.getWaterLevel(-9.0f, 2.0f, 0.0f), 70.0f);
    EXPECT_FALSE(t.getWaterVisible());
    EXPECT_EQ(t.getMaterial(1.0f, 1.0f), 0);
    EXPECT_FLOAT_EQ(t.getSlope(1.0f, 1.0f), 0.0f);
    EXPECT_FLOAT_EQ(t.getXZScale(), 0.0f);
    EXPECT_FLOAT_EQ(t.getIntensity(Vec3()), 0.0f);
    EXPECT_EQ(t.getWaterPatches(), nullptr);
    EXPECT_EQ(t.getShadowAmbient(), Vec3());
    t.setTextureLodFactor(4.0f);
    // The setter is accepted but stores nothing.
    EXPECT_FLOAT_EQ(t.getTextureLodFactor(), 0.0f);

    // Both faces answer, without a reference.
    EXPECT_EQ(t.queryInterface(IID_ITerrain), static_cast<ITerrain*>(&t));
    EXPECT_EQ(t.queryInterface(IID_IVectorCollider), static_cast<IVectorCollider*>(&t));
    EXPECT_EQ(t.queryInterface(IID_IHeightMap), nullptr);
}

TEST(NullTerrain, HitTest)
{
    // A hit and written outputs are separate columns because a ray can miss and still fill in the
    // normal, point and dot.
    struct Case {
        float startY;
        Vec3 movement;
        bool hit;
        bool outputsWritten;
        float normalDot;
    };
    // The start height is tested first: 10.001 misses although moving down by 1 would cross 10. At
    // or below 10 the outputs are written, and the dot of the movement, not normalised, with the
    // up normal decides: -1 hits, while 0 and -0.000001 do not.
    const Case cases[] = {
        {10.0f, Vec3(0.0f, -1.0f, 0.0f), true, true, -1.0f},
        {10.001f, Vec3(0.0f, -1.0f, 0.0f), false, false, 0.0f},
        {9.0f, Vec3(1.0f, 0.0f, 0.0f), false, true, 0.0f},
        {9.0f, Vec3(0.0f, -0.000001f, 0.0f), false, true, -0.000001f},
    };
    NullTerrain terrain;
    const IVectorCollider& collider = terrain;
    for (const Case& c : cases) {
        // Values the collider would not produce, so that an output left alone can be told from a
        // written one.
        const Vec3 untouched(-7.0f, -7.0f, -7.0f);
        Vec3 normal = untouched, point = untouched;
        float dot = 99.0f, end = 99.0f, hitDistance = 99.0f;
        const bool hit = collider.getDistanceToGeometry(false, Mat4(), Vec3(3.0f, c.startY, 4.0f), c.movement,
                                                        normal, point, dot, end, hitDistance, nullptr);
        SCOPED_TRACE(c.startY);
        EXPECT_EQ(hit, c.hit);
        // Both distances are written in every case, even on a miss, and are signed: a start at 9
        // gives -1.
        EXPECT_FLOAT_EQ(end, c.startY - 10.0f);
        EXPECT_FLOAT_EQ(hitDistance, c.startY - 10.0f);
        if (c.outputsWritten) {
            EXPECT_EQ(normal, Vec3(0.0f, 1.0f, 0.0f));
            // The start point moved vertically onto the ground, keeping its x and z.
            EXPECT_EQ(point, Vec3(3.0f, 10.0f, 4.0f));
            EXPECT_FLOAT_EQ(dot, c.normalDot);
        } else {
            EXPECT_EQ(normal, untouched);
            EXPECT_EQ(point, untouched);
            EXPECT_FLOAT_EQ(dot, 99.0f);
        }
    }
}

TEST(NullHeightMap, EmptyEverywhere)
{
    NullHeightMap map;
    Vec3 out(1.0f, 2.0f, 3.0f);
    EXPECT_EQ(map.getSizeX(), -1);
    EXPECT_EQ(map.getSizeZ(), -1);
    EXPECT_EQ(map.getHeight(0, 0), -1);
    EXPECT_EQ(map.getHeight(-5, 1000), -1);
    EXPECT_EQ(map.getDataPtr(), nullptr);
    EXPECT_FALSE(map.intersectRay(Vec3(), Vec3(1.0f, 0.0f, 1.0f), Vec3(1.0f, -1.0f, 1.0f), out));
    // A miss leaves the output point as the caller set it.
    EXPECT_EQ(out, Vec3(1.0f, 2.0f, 3.0f));
}

// The active object's geometry, as the world library will hand it out.
SimpleGeom* g_activeGeometry = nullptr;
// The lookup is registered as a plain function pointer and can carry no state, hence the global it
// reads.
IBase* activeComponent(std::uint32_t componentId, std::uint32_t interfaceId)
{
    if (!g_activeGeometry || componentId != IID_IGeometry)
        return nullptr;
    return g_activeGeometry->queryInterface(interfaceId);
}

TEST(GeometryModule, AccessorsOfTheActiveObjectAndTemplate)
{
    ScopedTemplateManager manager;
    EXPECT_EQ(getGeometry(), nullptr) << "no lookup registered yet";
    EXPECT_EQ(getSimpleGeomTemplate(), nullptr);

    // The earlier lookup is kept so that it can be put back below.
    const ActiveObjectComponentLookup previous = setActiveObjectComponentLookup(&activeComponent);
    EXPECT_EQ(getGeometry(), nullptr) << "no active object";
    SimpleGeom geometry;
    g_activeGeometry = &geometry;
    EXPECT_EQ(getGeometry(), static_cast<IGeometry*>(&geometry));
    EXPECT_EQ(getSimpleGeom(), static_cast<ISimpleGeom*>(&geometry));
    EXPECT_EQ(getScaleable(), static_cast<IScaleable*>(&geometry));
    // Cleared before the geometry on the stack goes out of scope, as the global would otherwise
    // point at a dead object.
    g_activeGeometry = nullptr;
    setActiveObjectComponentLookup(previous);

    IGeometryTemplate* t = manager->createTemplate(CID_SimpleGeomTemplate, "box");
    // Noted before the assertion, so the template is unregistered even if the test stops there.
    manager.forget("box");
    ASSERT_NE(t, nullptr);
    // Creating a template also makes it the active one, which is what the accessor reads.
    EXPECT_EQ(getSimpleGeomTemplate(), t->queryInterface(IID_ISimpleGeomTemplate));
    manager->createTemplate(CID_ParticleSystemTemplate, "smoke");
    manager.forget("smoke");
    EXPECT_EQ(getSimpleGeomTemplate(), nullptr) << "the active template is of another kind";
}

TEST(GeometryModule, TemplatePointerTextForms)
{
    ScopedTemplateManager manager;
    std::ostringstream none;
    none << static_cast<IGeometryTemplate*>(nullptr);
    EXPECT_EQ(none.str(), "No geometry template");

    IGeometryTemplate* tree = manager->createTemplate(CID_SimpleGeomTemplate, "Tree");
    manager.forget("Tree");
    std::ostringstream named;
    named << tree;
    EXPECT_EQ(named.str(), "Tree");

    IGeometryTemplate* read = nullptr;
    // Leading blanks are skipped, one word is taken, and the name is matched without regard to
    // case.
    std::istringstream("  TREE rest") >> read;
    EXPECT_EQ(read, tree);
    std::istringstream("unknown") >> read;
    // A word that names no template sets the pointer to null, unlike a missing word, tested last.
    EXPECT_EQ(read, nullptr);

    // A type name and a colon make a template, but only mesh types come back.
    read = tree;
    // The pointer starts out as tree, so the null below shows that the read wrote to it.
    std::istringstream("SimpleGeom:crate") >> read;
    EXPECT_EQ(read, nullptr);
    // The template was made and is active although the read gave null, and its name is the whole
    // word, prefix included.
    IGeometryTemplate* made = manager->getActive();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->getName(), "SimpleGeom:crate");
    EXPECT_EQ(made->getClassID(), CID_SimpleGeomTemplate);
    // Done by hand because the scoped manager skips names with a colon in its clean-up.
    EXPECT_TRUE(manager->unregisterTemplate(made));

    // Without a word the pointer keeps its value.
    read = tree;
    std::istringstream("   ") >> read;
    EXPECT_EQ(read, tree);
}

} // namespace
