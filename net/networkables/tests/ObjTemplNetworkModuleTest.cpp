// The networkables module: its class list, the replication commands run as
// a level script through the console, the networkable factory slot that
// gives world objects their networkable, the network-id slot, and the
// player-control-object networkable, which replicates nothing.

#include <gtest/gtest.h>

#include <sstream>

#include "console/Console.h"
#include "core/classes/ClassManager.h"
#include "core/tests/ModuleTestHelpers.h"
#include "engine/world/objects/ObjectServices.h"
#include "io/module/IoModule.h"
#include "net/networkables/ObjTemplNetworkModule.h"
#include "net/networkables/PlayerControlObjectNetworkable.h"
#include "engine/WorldObjTemplVehicle/VehicleParts.h"
#include "net/networkables/SpringNetworkable.h"
#include "NetworkablesFakes.h"

using namespace nettest;

namespace {

// Runs the networkables module through the slots and console commands that other code reaches it
// by, without a level or a connection. The module is registered and initialised once for the
// suite, while each test gets its own info manager and registry, put into the global pointers by
// SetUp and taken out by TearDown. Script lines go through run(), which gives back one result text
// per line for the tests to check by position. The last test needs none of this and drives a
// player-control-object networkable directly, next to a fake one in the same descriptor.
class ModuleTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        static ObjTemplNetworkModule* module = nullptr;
        // The static pointer outlives the suite, so a repeated run in the same process finds it
        // set and does not register a second module with the class manager.
        if (!module) {
            module = new ObjTemplNetworkModule();
            classManager->registerServer(module);
            module->init();
        }
    }
    void SetUp() override
    {
        io::networkableInfoManager = static_cast<io::INetworkableInfoManager*>(
            NetworkableInfoManager::create(io::IID_INetworkableInfoManager, nullptr));
        io::networkManager = &registry;
    }
    void TearDown() override
    {
        // The registry is a member of the fixture and dies with it, so the global must not go on
        // pointing at it.
        io::networkManager = nullptr;
        // The manager never frees its records; the test does.
        std::vector<io::INetworkableInfo*> records;
        // The records have to be collected while the manager can still look them up, and released
        // after it is gone. Only ids 0 to 7 are searched, so a test that makes more records than
        // that needs a higher limit here.
        for (int id = 0; id < 8; ++id)
            if (io::INetworkableInfo* info = io::networkableInfoManager->getInfo(id))
                records.push_back(info);
        io::networkableInfoManager->release();
        io::networkableInfoManager = nullptr;
        for (io::INetworkableInfo* info : records)
            info->release();
    }
    // Runs the lines as a script; answers each line's result text.
    static std::vector<std::string> run(const std::string& script)
    {
        std::vector<std::string> results;
        std::istringstream lines(script);
        for (std::string line; std::getline(lines, line);) {
            std::string result;
            // getline strips the line end, so it is put back before the line is executed.
            io::mainConsole->executeLine(line + "\n", result, false, false, false, true, true);
            // A result is stored even when it is empty, which keeps results[i] in step with line i
            // of the script.
            results.push_back(result);
        }
        return results;
    }
    io::NetworkManager registry;
};

} // namespace

TEST_F(ModuleTest, ListsTheInfoManagerAndTheKindsInTableOrder)
{
    ObjTemplNetworkModule module;
    const auto got = moduletest::listedClasses(module);
    // The comparison covers order as well as content, and the order is not numeric: 39003 comes
    // after 39005, and 39007 before 39006. A kind added to the module needs its row at the same
    // place here.
    const std::vector<std::pair<unsigned, std::string>> expected = {
        {3435981307u, "vorn.mox2.world.NetworkableInfoManager.Standard"},
        {39000, "vorn.mox2.world.Networkable.SimpleObject"},
        {39001, "vorn.mox2.world.Networkable.RotationalBundle"},
        {39002, "vorn.mox2.world.Networkable.FreeCamera"},
        {39004, "vorn.mox2.world.Networkable.Spring"},
        {39005, "vorn.mox2.world.Networkable.Item"},
        {39003, "vorn.mox2.world.Networkable.QZSoldier"},
        {39007, "vorn.mox2.world.Networkable.PlayerControlObject"},
        {39006, "vorn.mox2.world.Networkable.Kit"},
        {39008, "vorn.mox2.world.Networkable.Projectile"},
        {39009, "vorn.mox2.world.Networkable.FireArms"},
        {39010, "vorn.mox2.world.Networkable.ControlPoint"},
        {39011, "vorn.mox2.world.Networkable.Engine"},
        {39016, "vorn.mox2.world.Networkable.WinchNetworkable"},
        {39017, "vorn.mox2.world.Networkable.WireLinkNetworkable"},
        {39015, "vorn.mox2.world.Networkable.MusicPlayerNetworkable"},
        {39018, "vorn.mox2.world.Networkable.HookNetworkable"},
    };
    EXPECT_EQ(got, expected);
    std::vector<SingletonRegInfo> singletons;
    module.getSingletonList(singletons);
    EXPECT_TRUE(singletons.empty());
    EXPECT_EQ(module.queryInterface(IID_IModule), &module);
    EXPECT_EQ(module.queryInterface(40001), nullptr);
}

TEST_F(ModuleTest, LevelScriptMakesRecordsAndSetsTheSwitches)
{
    // Results are counted from 0, so the queries of the prediction mode are 0, 2 and 4, the second
    // createNewInfo is 10, the setIsUnique after it 11, and the spring fix queries 12 and 14.
    const std::vector<std::string> results = run("game.globalPredictionMode\n"
                                                 "game.globalPredictionMode PMCubic\n"
                                                 "game.globalPredictionMode\n"
                                                 "game.globalPredictionMode Cubic\n"
                                                 "game.globalPredictionMode\n"
                                                 "networkableInfo.createNewInfo Tank\n"
                                                 "networkableInfo.setPredictionMode PMUsePhysics\n"
                                                 "networkableInfo.setBasePriority 1000\n"
                                                 "networkableInfo.setIsUnique 1\n"
                                                 "networkableInfo.setForceNetworkableId 1\n"
                                                 "networkableInfo.createNewInfo tank\n"
                                                 "networkableInfo.setIsUnique 0\n"
                                                 "networkableInfo.enableSpringFix\n"
                                                 "networkableInfo.enableSpringFix 0\n"
                                                 "networkableInfo.enableSpringFix\n");
    ASSERT_EQ(results.size(), 15u);
    EXPECT_EQ(results[0], "PMLinear");
    EXPECT_EQ(results[2], "PMCubic");
    EXPECT_EQ(results[4], "PMNone") << "an unknown word reads as PMNone";
    EXPECT_EQ(results[11], "Method is not active!") << "a duplicate name leaves no active record";
    EXPECT_EQ(results[12], "1");
    EXPECT_EQ(results[14], "0");
    // The switch is a static that the script has just turned off. It is turned on again, as result
    // 12 found it, so that later tests do not inherit the change.
    SpringNetworkable::globalUseSpringFix = true;

    io::INetworkableInfo* tank = io::networkableInfoManager->getInfo("TANK");
    ASSERT_NE(tank, nullptr);
    EXPECT_EQ(tank->getPredictionMode(), io::PMUsePhysics);
    // The script asked for 1000; the record holds 255.
    EXPECT_EQ(tank->getBasePriority(), 255.0f);
    // Still true although the script later ran setIsUnique 0: that line came after the refused
    // duplicate "tank", when no record was active, so it could not reach this one.
    EXPECT_TRUE(tank->getIsUnique());
    EXPECT_TRUE(tank->getForceNetworkableId());

    // Without the registry or the info manager their commands are inactive.
    io::networkManager = nullptr;
    // TearDown looks up and releases records through this pointer, so it is kept and put back
    // before anything is checked.
    auto* manager = io::networkableInfoManager;
    io::networkableInfoManager = nullptr;
    const std::vector<std::string> idle = run("game.globalPredictionMode\nnetworkableInfo.createNewInfo Jeep\n");
    io::networkableInfoManager = manager;
    EXPECT_EQ(idle, (std::vector<std::string>{"Method is not active!", "Method is not active!"}));
}

TEST_F(ModuleTest, FactorySlotGivesObjectsTheirKindWithTheTemplatesInfo)
{
    ASSERT_NE(networkableFactory, nullptr);
    io::INetworkableInfo* info = io::networkableInfoManager->createNewInfo("Crate");
    info->setBasePriority(-1);
    worldtest::ClassTemplate crateTemplate(38000), ghostTemplate(38000), turretTemplate(38100);
    // Record names are matched without regard to case: "crate" here and "Crate" on the turret's
    // template both find the record made above.
    crateTemplate.setNetworkableInfo("crate");
    ghostTemplate.setNetworkableInfo("NoSuchInfo");
    turretTemplate.setNetworkableInfo("Crate");
    world::Object crate(&crateTemplate), ghost(&ghostTemplate), turret(&turretTemplate);

    ASSERT_TRUE(setNetworkableComp(&crate, CID_SimpleObjectNetworkable));
    auto* made = dynamic_cast<SimpleObjectNetworkable*>(crate.m_networkable);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->m_networkableInfo, info);
    // The base priority of the record, -1, arrives in the networkable unchanged.
    EXPECT_EQ(made->m_priority, -1.0f);
    EXPECT_EQ(made->m_owner, &crate);

    EXPECT_FALSE(setNetworkableComp(&ghost, CID_SimpleObjectNetworkable)) << "an unknown info makes none";
    EXPECT_EQ(ghost.m_networkable, nullptr);
    ASSERT_TRUE(setNetworkableComp(&turret, CID_PlayerControlObjectNetworkable));
    EXPECT_NE(dynamic_cast<PlayerControlObjectNetworkable*>(turret.m_networkable), nullptr);
    // The turret's template names a record that exists, so a missing info cannot be what makes
    // this fail.
    EXPECT_FALSE(setNetworkableComp(&turret, 39999)) << "a class no module offers";

    // The id slot: ids of networkables, objects of the registry.
    ASSERT_NE(networkIds, nullptr);
    // The two directions use different sources, so both are filled by hand: networkIdOf reads the
    // id from the object's networkable, objectOf looks in the registry's map.
    made->m_networkId = 640;
    registry.getObjectMap()[640] = &crate;
    EXPECT_EQ(networkIds->networkIdOf(&crate), 640);
    // The ghost got no networkable above, and 0 is the answer for an object without one.
    EXPECT_EQ(networkIds->networkIdOf(&ghost), 0);
    EXPECT_EQ(networkIds->objectOf(640), &crate);
    EXPECT_EQ(networkIds->objectOf(641), nullptr);
    // The crate is local to this test and the registry outlives it, so the entry must go before
    // the crate does.
    registry.getObjectMap().erase(640);

    SpringTemplate wheelTemplate;
    wheelTemplate.setNetworkableInfo("Crate");
    Spring wheel(&wheelTemplate);
    // No class id is passed here, unlike the calls above: the spring picks its own kind.
    wheel.initNetworkableComp();
    auto* spring = dynamic_cast<SpringNetworkable*>(wheel.m_networkable);
    ASSERT_NE(spring, nullptr);
    EXPECT_EQ(spring->m_owner, &wheel);
}

TEST(PlayerControlObjectNetworkable, ReplicatesNothingAndTakesNoBits)
{
    world::Object turret;
    auto* pco = static_cast<NetworkableBase*>(
        PlayerControlObjectNetworkable::create(io::IID_INetworkable, nullptr));
    ASSERT_NE(pco, nullptr);
    ASSERT_TRUE(pco->init(&turret));
    EXPECT_EQ(getNetworkableOwner(pco), &turret);
    EXPECT_EQ(pco->getMinimumBitSize(), 0);
    EXPECT_EQ(pco->getGhostStateMask(), 0xFFFFFFFFu);
    unsigned mask = 0;
    pco->updateStateMask(&mask);
    EXPECT_EQ(mask, 0u);

    // In a descriptor, the next networkable's record starts where its own
    // would have begun.
    world::Object gun;
    repltest::FakeNetworkable* next = repltest::attach(&gun);
    next->current = 0xAB;
    unsigned nextMask = 0;
    next->updateStateMask(&nextMask);
    io::NetworkableDescriptor descriptor;
    // The silent networkable goes first on purpose. Were it to write or read a single bit, the
    // fake's record behind it would shift and the sizes below would no longer be 12.
    descriptor.m_properties = {io::UniqueNetProperty{{pco}}, io::UniqueNetProperty{{next}}};
    io::NetworkManager registry;
    BitStream s(64);
    ASSERT_TRUE(registry.getNetUpdate(s, &descriptor, nullptr, io::StatePrecisionFull, false));
    EXPECT_EQ(s.getSizeBits(), 12u);
    s.setMode(io::BSModeRead);
    ASSERT_TRUE(registry.setNetUpdate(s, &descriptor, 10.0f, false));
    // The reader has to stop exactly where the writer did, at bit 12.
    EXPECT_EQ(s.getReadPosition(), 12u);
    EXPECT_TRUE(pco->m_firstUpdate) << "it never reads an update";
    BaseLineData baseline;
    EXPECT_TRUE(pco->getBaseLine(baseline));
    // Success with the cursor unmoved means that it adds no record to the baseline. A simple
    // object's networkable moves the cursor on by 100 for each record.
    EXPECT_EQ(baseline.m_cursor, 0);
    pco->release();
    // The gun lives until the end of the test, so it is detached first and never points at a
    // released networkable.
    gun.m_networkable = nullptr;
    next->release();
}
