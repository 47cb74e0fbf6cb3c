// The physics module's classes and the settings object.

#include "console/Console.h"
#include "console/OldConsole.h"
#include "core/classes/ClassManager.h"
#include "core/tests/ModuleTestHelpers.h"
#include "engine/world/physics/PhysicsModule.h"
#include "PhysicsTestSupport.h"

namespace physicstest {
namespace {

// The module goes into a class manager of its own: the shared one keeps
// every class registered with it for good, and later tests build objects
// without the physics classes.
class ModuleTest : public PhysicsTest {
protected:
    void SetUp() override
    {
        PhysicsTest::SetUp();
        auto* module = new PhysicsModule();
        classes.registerServer(module);
        // Drops the reference held since new. The pointer is still used on the next line, so this
        // counts on registerServer having taken a reference of its own; released before
        // registration, the module would have none left.
        module->release();
        module->init();
    }

    // Part of the fixture, so each test gets a fresh manager. It is destroyed only after TearDown
    // has run.
    ClassManager classes;
};

TEST_F(ModuleTest, ListsItsClassesInOrder)
{
    PhysicsModule module;
    const auto got = moduletest::listedClasses(module);
    // The vectors are compared element by element, so the order counts as well as the content. It
    // is not sorted by id: 50241 stands before 50221.
    const std::vector<std::pair<unsigned, std::string>> expected = {
        {50131, "vorn.mox2.world.PhysicsSystem.Basic"},
        {50211, "vorn.mox2.world.PhysicsNode.Basic"},
        {50241, "vorn.mox2.world.PhysicsNodeManager.Basic"},
        {50221, "vorn.mox2.world.ResponsePhysics.Basic"},
        {50271, "vorn.mox2.world.ResponsePhysicsManager.Basic"},
    };
    EXPECT_EQ(got, expected);
    std::vector<SingletonRegInfo> singletons;
    module.getSingletonList(singletons);
    EXPECT_TRUE(singletons.empty());
    EXPECT_EQ(module.queryInterface(IID_IModule), &module);
    EXPECT_EQ(module.queryInterface(IID_IPhysicsNode), nullptr);
}

TEST_F(ModuleTest, BodiesAreCreatedOnlyForTheirOwnInterfacesAndWithoutOuter)
{
    PhysicsNode outer;
    // A non-null outer object is enough for a refusal, as class and interface match here. The next
    // call passes no outer and asks for the wrong interface instead.
    EXPECT_EQ(classes.createInstance(CLASSNAME_PhysicsNode, IID_IPhysicsNode, &outer), nullptr);
    EXPECT_EQ(classes.createInstance(CLASSNAME_PhysicsNode, IID_IPhysicsNodeManager, nullptr), nullptr);
    IBase* made = classes.createInstance(CID_PhysicsNode, IID_IPhysicsNode, nullptr);
    ASSERT_NE(made, nullptr);
    auto* node = static_cast<IPhysicsNode*>(made);
    EXPECT_TRUE(node->getIsMobile());
    EXPECT_FALSE(node->getIsPoint());
    // queryInterface adds no reference: one release destroys the body.
    EXPECT_EQ(node->queryInterface(IID_IBase), node);
    // The returned count of 0 says this was the last reference, so node must not be used below.
    EXPECT_EQ(node->release(), 0);

    auto* manager = static_cast<IResponsePhysicsManager*>(
        classes.createInstance(CID_ResponsePhysicsManager, IID_IResponsePhysicsManager, nullptr));
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->getTerrainVectorCollider(), static_cast<geom::IVectorCollider*>(terrain));
    // Cleared after the manager was created: the answer has to follow the global at the time of
    // the call, not a pointer kept from construction.
    geom::terrainBase = nullptr;
    EXPECT_EQ(manager->getTerrainVectorCollider(), nullptr);
    manager->release();
}

TEST_F(ModuleTest, SettingsStartAtTheirDefaultsAndWindStaysStill)
{
    auto* settings = static_cast<IPhysicsSystem*>(
        classes.createInstance(CID_BasicPhysicsSystem, IID_IPhysicsSystem, nullptr));
    ASSERT_NE(settings, nullptr);
    EXPECT_FLOAT_EQ(settings->getGravity(), -14.73f);
    EXPECT_FLOAT_EQ(settings->getAirDensityZeroAtHeight(), 1000.0f);
    settings->setWind(Vec3(1, 2, 3));
    EXPECT_EQ(settings->getWind(), Vec3());
    settings->setGravity(-9.82f);
    EXPECT_FLOAT_EQ(settings->getGravity(), -9.82f);
    settings->release();
}

TEST_F(ModuleTest, StartRegistersTheGripFlagsInEveryConsole)
{
    // The values are compared as text. The last one combines two others: 4 | 32 = 36.
    const std::pair<const char*, const char*> flags[] = {
        {"c_PGFNoGrip", "0"},      {"c_PGFContactGrip", "1"}, {"c_PGFRollGrip", "2"},
        {"c_PGFEngineGrip", "4"},  {"c_PGFRollGripWhenOccupied", "8"}, {"c_PGFDummyGrip", "32"},
        {"c_PGFEngineDummyGrip", "36"},
    };
    for (auto* console : {io::mainConsole, io::remoteConsole}) {
        ASSERT_NE(console, nullptr);
        for (const auto& [name, value] : flags) {
            std::string text;
            // The cast holds only while both globals point at an OldConsole.
            EXPECT_EQ(static_cast<io::OldConsole*>(console)->handleCommand(name, text, totalAccess), 0) << name;
            EXPECT_EQ(text, value) << name;
        }
    }
}

TEST_F(ModuleTest, EveryNodeClassFitsItsPool)
{
    // Only an upper bound, as this block size is a constant of its own; the other two pools must
    // match their class exactly.
    EXPECT_LE(sizeof(PhysicsNode), kPhysicsNodeBlockSize);
    EXPECT_EQ(physicsNodePool.blockSize(), static_cast<int>(kPhysicsNodeBlockSize));
    EXPECT_EQ(pointPhysicsNodePool.blockSize(), static_cast<int>(sizeof(PointPhysicsNode)));
    EXPECT_EQ(staticPhysicsNodePool.blockSize(), static_cast<int>(sizeof(StaticPhysicsNode)));
    // A larger class derived from a pooled body is refused, not overrun.
    struct Oversized : PhysicsNode {
        // The array alone is as large as a block, so with the PhysicsNode part the object must
        // exceed it. The inherited operator new is passed the size of Oversized, which lets the
        // pool refuse it.
        char payload[kPhysicsNodeBlockSize] = {};
    };
    EXPECT_THROW((void)new Oversized(), std::bad_alloc);
}

} // namespace
} // namespace physicstest
