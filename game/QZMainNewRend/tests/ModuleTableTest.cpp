// The module table as the start-up runs it: the standard resource and cache
// managers can be created by name, while the server's singletons stay the
// null versions; the world singletons are made from the world's classes.

#include <gtest/gtest.h>

#include "DriverTestSupport.h"
#include "core/classes/ClassManager.h"
#include "core/console/ConsoleObjects.h"
#include "engine/world/faces/IObjectManager.h"
#include "engine/world/faces/IObjectTemplate.h"
#include "engine/world/faces/IPhysicsNodeManager.h"
#include "engine/world/faces/IPhysicsSystem.h"
#include "engine/world/faces/IPlayerManager.h"
#include "engine/world/faces/ISpawnPointManager.h"
#include "engine/world/module/WorldModule.h"
#include "engine/world/objects/Object.h"
#include "engine/world/objects/ObjectServices.h"
#include "engine/world/templates/ObjectTemplate.h"
#include "engine/world/physics/Physics.h"
#include "io/module/IoSingletons.h"
#include "io/files/ResourceManager.h"
#include "core/module/FxModule.h"
#include "engine/BoneAnimation/AnimModule.h"
#include "engine/geometry/faces/AnimationServices.h"
#include "game/QZMainNewRend/driver/Setup.h"
#include "engine/world/faces/IEngineDrive.h"
#include "engine/world/faces/IMaterialManager.h"
#include "game/QZMaterialSystem/QZMaterialSystemModule.h"
#include "game/QZScoreSystem/IScoreManager.h"
#include "game/QZScoreSystem/ScoreSystemModule.h"
#include "game/QZSpawnSystem/QZSpawnPoint.h"
#include "game/QZSpawnSystem/QZSpawnPointManager.h"
#include "game/QZSpawnSystem/QZSpawnSystemModule.h"
#include "io/module/IoModule.h"
#include "net/replication/NetworkManager.h"
#include "net/replication/Networkable.h"
#include "core/memory/IMemoryPool.h"
#include "net/replication/NetworkModule.h"
#include "net/transport/UDPSocket.h"
#include "console/OldConsole.h"
#include "game/objects/templates/ObjTemplQZModule.h"
#include "net/networkables/ObjTemplNetworkModule.h"
#include "engine/WorldObjTemplBase/ObjTemplBaseModule.h"
#include "engine/WorldObjTemplVehicle/ObjTemplVehicleModule.h"
#include "engine/effects/module/ObjTemplFxModule.h"
#include "engine/effects/lod/ObjTemplLodModule.h"
#include "engine/tools/ObjectModule.h"
#include "engine/tools/ToolBenchmark.h"
#include "engine/tools/ToolIds.h"

using namespace vorn::mox2;

// Checks the driver's module table and what its modules leave behind once the engine has started:
// classes, singletons, template types, console commands and constants. The order tests walk the
// table from driverModules up to its null entry and find a module's index by its dynamic type;
// reading positions needs no started engine. The other checks go through the class manager, the
// console registry or the global singleton pointers. Those globals last for the whole process, so
// tests that make a manager also replace, release or empty it.
TEST(ModuleTable, ResourceModuleRegistersStandardManagersBesideNullSingletons)
{
    drivertest::startEngineOnce();
    struct Case {
        const char* name;
        unsigned int iid;
    };
    // Only the name and the interface id are given, so a pass means that the class manager knows
    // both classes by name.
    for (const Case& c : {Case{"vorn.mox2.io.ResourceManager.Standard", io::IID_IResourceManager},
                          Case{"vorn.mox2.io.CacheManager.Standard", io::IID_ICacheManager}}) {
        IBase* made = classManager->createInstance(c.name, c.iid, nullptr);
        ASSERT_NE(made, nullptr) << c.name;
        // createInstance hands over a reference, and the test has to give it back.
        made->release();
    }
    ASSERT_NE(io::resourceManager, nullptr);
    ASSERT_NE(io::cacheManager, nullptr);
    // The null and the standard manager both answer this interface, so it cannot tell them apart;
    // the statistics interface below does.
    EXPECT_NE(io::resourceManager->queryInterface(io::IID_IResourceManager), nullptr);
    // The null resource manager keeps no statistics; the standard one would.
    EXPECT_EQ(io::resourceManager->queryInterface(io::IID_IResourceStats), nullptr);
}

TEST(ModuleTable, AnimationAndNetworkModulesTakeTheirPlacesAfterEffects)
{
    IModule* const* table = vorn::qz::driverModules();
    // An index of -1 means not found. count is also the loop variable and ends at the null entry
    // that closes the table.
    int effects = -1, animation = -1, network = -1, objectEditing = -1, count = 0;
    for (; table[count]; ++count) {
        if (dynamic_cast<fx::Module*>(table[count]))
            effects = count;
        if (dynamic_cast<animationTools::AnimModule*>(table[count]))
            animation = count;
        if (dynamic_cast<io::NetworkModule*>(table[count]))
            network = count;
        if (dynamic_cast<tool::ObjectModule*>(table[count]))
            objectEditing = count;
    }
    // Needed for the next check to mean anything: without an effects module the index would stay
    // -1, and an animation module in the first place would still satisfy 0 == -1 + 1.
    EXPECT_GE(effects, 0);
    EXPECT_EQ(animation, effects + 1);
    // The object editing commands come right after the animation module.
    EXPECT_EQ(objectEditing, animation + 1);
    // Only the order matters here; other modules may stand between the two, unlike the direct
    // neighbours above.
    EXPECT_GT(network, objectEditing);
}

TEST(ModuleTable, AnimationModuleFilesItsCommandsConstantsAndServices)
{
    drivertest::startEngineOnce();
    // handleCommand is called on the concrete console, so the cast depends on the engine start
    // having put an OldConsole in this slot.
    auto& console = *static_cast<io::OldConsole*>(io::mainConsole);
    for (const auto& [name, value] : {std::pair{"c_AsmLooping", "1"}, std::pair{"c_AsmPlayLooping", "1"},
                                      std::pair{"c_AsmPlayOnce", "0"}, std::pair{"c_True", "1"},
                                      std::pair{"c_False", "0"}}) {
        // A new string for each constant, so the value of the one before cannot make a check pass.
        std::string text;
        // A constant is read by giving its bare name as the command: the call returns 0 on success
        // and puts the value into text.
        EXPECT_EQ(console.handleCommand(name, text, fullAccess), 0) << name;
        EXPECT_EQ(text, value) << name;
    }
    EXPECT_NE(mainConsoleObjects().getConsoleObject("AnimationStateMachine", "createState"), nullptr);
    EXPECT_NE(geom::animationServices(), nullptr);
}

TEST(ModuleTable, MultiPlayerStartCreatesTheRegistryAndTheSocketManager)
{
    // The start must be what creates the registry, so nothing may have left one behind in this
    // process.
    ASSERT_EQ(io::networkManager, nullptr);
    vorn::qz::Setup setup;
    ASSERT_TRUE(setup.initMultiPlayer());
    ASSERT_NE(io::networkManager, nullptr);
    EXPECT_EQ(io::networkManager->getNextFreeId(), 513);
    EXPECT_NE(io::socketManager, nullptr);
    // The managers outlive the setup as globals, so the test deletes them itself. The pointers go
    // back to null because the first assertion needs that if the test is run again in the same
    // process.
    delete io::networkManager;
    io::networkManager = nullptr;
    delete io::socketManager;
    io::socketManager = nullptr;
}

TEST(ModuleTable, WorldModuleMakesTheWorldSingletonsWhoseClassesTheTableOffers)
{
    drivertest::startEngineOnce();
    using namespace vorn::mox2::world;
    EXPECT_NE(objectManager, nullptr);
    EXPECT_NE(playerManager, nullptr);
    EXPECT_NE(basicPhysicsSystem, nullptr);
    EXPECT_NE(physicsNodeManager, nullptr);
    EXPECT_NE(responsePhysicsManager, nullptr);
    EXPECT_NE(spawnPointManager, nullptr);
    // Its class comes with the base template module.
    EXPECT_NE(objectTemplateManager, nullptr);

    ConsoleObjects& registry = mainConsoleObjects();
    // Type names are matched as text, so the spelling with the namespace needs a conversion of its
    // own to reach the same script name.
    for (const char* type : {"IObject*", "world::IObject*"})
        EXPECT_EQ(registry.typeAsString(type), "object") << type;
    // The same holds for const: all four spellings must give "objectTemplate".
    for (const char* type : {"IObjectTemplate*", "world::IObjectTemplate*", "const IObjectTemplate*",
                             "const world::IObjectTemplate*"})
        EXPECT_EQ(registry.typeAsString(type), "objectTemplate") << type;
    // A type without a conversion comes back unchanged, which is how a missing registration would
    // show above.
    EXPECT_EQ(registry.typeAsString("IPlayer*"), "IPlayer*");
    // A name already converted keeps its first conversion.
    EXPECT_FALSE(registry.registerTypeConversion("IObject*", "thing"));
    // The refused call must also leave the stored conversion alone, not just return false.
    EXPECT_EQ(registry.typeAsString("IObject*"), "object");
}

TEST(ModuleTable, ScoreSystemComesAfterTheNetworkAndMakesTheScoreManager)
{
    drivertest::startEngineOnce();
    IModule* const* table = vorn::qz::driverModules();
    int network = -1, score = -1;
    for (int i = 0; table[i]; ++i) {
        if (dynamic_cast<io::NetworkModule*>(table[i]))
            network = i;
        if (dynamic_cast<world::ScoreSystemModule*>(table[i]))
            score = i;
    }
    // Later is enough, not directly after: the material system stands right before the score
    // system.
    EXPECT_GT(score, network);

    // As the start-up does once the modules run, from no manager (an
    // earlier test of the process may have made one).
    if (world::scoreManager) {
        // The slot is a plain global, so it is set to null by hand after the release;
        // setScoreManager then starts from an empty slot.
        world::scoreManager->release();
        world::scoreManager = nullptr;
    }
    // The manager is chosen by class id. The call both returns it and fills the global slot, and
    // the two are checked one after the other.
    ASSERT_NE(world::setScoreManager(50361), nullptr);
    ASSERT_NE(world::scoreManager, nullptr);
    // The manager must offer the networkable interface as well as its own.
    EXPECT_NE(world::scoreManager->queryInterface(io::IID_INetworkable), nullptr);
    ConsoleObject* kill = mainConsoleObjects().getConsoleObject("scoreManager", "kill");
    ASSERT_NE(kill, nullptr);
    // Called with no arguments, the command answers with a text, so the comparison is with "3" and
    // not with a number.
    EXPECT_EQ(kill->execute(nullptr, 0), "3");
    // A class nobody offers leaves the slot empty.
    EXPECT_EQ(world::setScoreManager(12345), nullptr);
    // The manager made above is not kept when the new class is unknown: the slot is emptied, and
    // later tests in the process find it so.
    EXPECT_EQ(world::scoreManager, nullptr);
}

TEST(ModuleTable, MaterialSystemStandsBeforeTheScoreSystemAndMakesTheTable)
{
    drivertest::startEngineOnce();
    IModule* const* table = vorn::qz::driverModules();
    int network = -1, material = -1, score = -1;
    for (int i = 0; table[i]; ++i) {
        if (dynamic_cast<io::NetworkModule*>(table[i]))
            network = i;
        if (dynamic_cast<world::QZMaterialSystemModule*>(table[i]))
            material = i;
        if (dynamic_cast<world::ScoreSystemModule*>(table[i]))
            score = i;
    }
    EXPECT_GT(material, network);
    // Stricter than the check before it: the score system has to be the very next entry after the
    // material system.
    EXPECT_EQ(material + 1, score);
    EXPECT_NE(world::armorFactory, nullptr) << "the module's init fills the factory";

    // As the start-up does once the modules run; a second call starts empty.
    ASSERT_NE(world::setMaterialManager(world::CID_MaterialManager), nullptr);
    // Marks the first manager, so that the next call can be shown to make a new one: material 4
    // must be gone afterwards.
    world::materialManager->setMaterial(4);
    ASSERT_NE(world::setMaterialManager(world::CID_MaterialManager), nullptr);
    EXPECT_EQ(world::materialManager->getMaterialPtr(4), nullptr);
    // The same call fills this second slot, which is why both are checked again when an unknown
    // class empties them.
    ASSERT_NE(world::materialPhysics, nullptr);
    // No material 3 has been set on the new manager, so 1.0 is the friction given for a material
    // that is not there.
    EXPECT_FLOAT_EQ(world::materialPhysics->getFrictionForMaterial(3), 1.0f);
    // Despite its name this is the console command "material" of the materialManager object, not a
    // material.
    ConsoleObject* material3 = mainConsoleObjects().getConsoleObject("materialManager", "material");
    ASSERT_NE(material3, nullptr);
    // A class nobody offers empties both slots.
    EXPECT_EQ(world::setMaterialManager(12345), nullptr);
    EXPECT_EQ(world::materialManager, nullptr);
    EXPECT_EQ(world::materialPhysics, nullptr);
}

TEST(ModuleTable, SpawnSystemIsLastAndTakesOverSpawnPointsAndTheirManager)
{
    drivertest::startEngineOnce();
    IModule* const* table = vorn::qz::driverModules();
    int last = -1;
    for (int i = 0; table[i]; ++i)
        last = i;
    // Stops the test on an empty table, where last would still be -1 and table[last] would read
    // before the array.
    ASSERT_GE(last, 0);
    EXPECT_NE(dynamic_cast<vorn::qz::QZSpawnSystemModule*>(table[last]), nullptr);
    // Its init ran after the base templates': the script name is the game's.
    ASSERT_NE(world::objectTemplateManager, nullptr);
    // The script name "SpawnPoint" must lead to the game's template class, so scripts that create
    // a spawn point get that type without naming it differently.
    EXPECT_EQ(world::objectTemplateManager->getClassIDFromTemplateClassName("SpawnPoint"),
              vorn::qz::CID_QZSpawnPointTemplate);
    EXPECT_NE(mainConsoleObjects().getConsoleObject("spawnPointManager", "listSpawnPoints"), nullptr);

    // As the start-up does once the modules run.
    world::setSpawnPointManager(vorn::qz::CID_QZSpawnPointManager);
    // This accessor gives a manager only while the current one is of the game's class; the end of
    // the test shows it turning null.
    ASSERT_NE(vorn::qz::getQZSpawnPointManager(), nullptr);
    EXPECT_NE(world::spawnPointManager->queryInterface(io::IID_INetworkable), nullptr);
    // Both accessors must lead to the same object, not to two managers that each hold their own
    // spawn points.
    EXPECT_EQ(vorn::qz::getSpawnPointManagerFace(), vorn::qz::getQZSpawnPointManager());
    // Goes back to the world's plain manager. Both game accessors must then answer null, and later
    // tests find the plain manager in the slot.
    world::setSpawnPointManager(world::CID_SpawnPointManager);
    EXPECT_EQ(vorn::qz::getQZSpawnPointManager(), nullptr);
    EXPECT_EQ(vorn::qz::getSpawnPointManagerFace(), nullptr);
}

TEST(ModuleTable, NetworkablesModuleGivesTheInfoManagerAndRealNetworkables)
{
    drivertest::startEngineOnce();
    ASSERT_NE(io::networkableInfoManager, nullptr);
    ASSERT_NE(world::networkableFactory, nullptr);
    // The tests start the table without the program's default classes: the
    // history pool needs the pool class the program names.
    classManager->setDefaultClass(IID_IMemoryPool, CID_MemoryPool);
    // Has to follow the choice of the pool class and come before the first networkable is made,
    // since the history pool is set up here.
    world::NetworkableBase::initMemory();
    // Made before the template is told its name below, because the template refers to the record
    // only by that name.
    io::INetworkableInfo* info = io::networkableInfoManager->createNewInfo("ModuleTableCrate");
    ASSERT_NE(info, nullptr);
    {
        // A minimal template made just for this test. createObject can answer null because the
        // crate is constructed directly and never through the template.
        struct Template : world::ObjectTemplate {
            std::uint32_t getClassID() const override { return 38000; }
            world::IObject* createObject() const override { return nullptr; }
        } crateTemplate;
        crateTemplate.setNetworkableInfo("ModuleTableCrate");
        // Declared after its template, so it is destroyed first and never holds a pointer to a
        // dead template. The enclosing block ends its life before the record is deleted.
        world::Object crate(&crateTemplate);
        // The crate gets its networkable by class id. The fatal checks here and on the next line
        // protect the calls through the pointer further down.
        ASSERT_TRUE(world::setNetworkableComp(&crate, world::CID_SimpleObjectNetworkable));
        ASSERT_NE(crate.m_networkable, nullptr);
        EXPECT_NE(crate.m_networkable->queryInterface(io::IID_INetworkableObject), nullptr);
        EXPECT_EQ(crate.m_networkable->getMinimumBitSize(), 10);
    }
    // A deleted record stays alive for the networkables made from it; with
    // the crate gone, the test's own record goes too.
    io::networkableInfoManager->deleteInfo("ModuleTableCrate");
    // The pointer from createNewInfo is a reference of its own, which deleteInfo does not give
    // back.
    info->release();
}

TEST(ModuleTable, GameTemplateModuleIsTwentiethAfterTheNetworkables)
{
    IModule* const* table = vorn::qz::driverModules();
    int networkables = -1, templates = -1;
    for (int i = 0; table[i]; ++i) {
        if (dynamic_cast<world::ObjTemplNetworkModule*>(table[i]))
            networkables = i;
        if (dynamic_cast<world::ObjTemplQZModule*>(table[i]))
            templates = i;
    }
    EXPECT_GE(networkables, 0);
    // The place is checked relative to the networkables module, so a module added further up the
    // table does not upset the test.
    EXPECT_EQ(templates, networkables + 1);
    // Its init has run with the table's: its constants are defined.
    drivertest::startEngineOnce();
    // Reading the constant through the console shows that the module's init has run, not just that
    // the module is listed.
    std::string text;
    EXPECT_EQ(static_cast<io::OldConsole*>(io::mainConsole)->handleCommand("c_SstKilled", text, fullAccess), 0);
    EXPECT_EQ(text, "21");
}

TEST(ModuleTable, LodModuleComesAfterTheGameTemplatesAndMakesTheSelectorManager)
{
    IModule* const* table = vorn::qz::driverModules();
    int templates = -1, lod = -1;
    for (int i = 0; table[i]; ++i) {
        if (dynamic_cast<world::ObjTemplQZModule*>(table[i]))
            templates = i;
        if (dynamic_cast<world::ObjTemplLodModule*>(table[i]))
            lod = i;
    }
    // The positions are read before the engine is started, as the table exists without it; the
    // checks after the start need the modules' init.
    EXPECT_GT(lod, templates);
    drivertest::startEngineOnce();
    ASSERT_NE(world::lodSelectorTemplateManager, nullptr);
    EXPECT_NE(world::lodServices, nullptr);
    EXPECT_EQ(world::objectTemplateManager->getClassIDFromTemplateClassName("LodObject"), world::CID_LodObjectTemplate);
    ConsoleObject* create = mainConsoleObjects().getConsoleObject("LodSelectorTemplate", "create");
    ASSERT_NE(create, nullptr);
    // The first argument is the kind of selector and the second the name for the new template,
    // which the command gives back as its result.
    std::string args[] = {"DistanceSelector", "ModuleTableLod"};
    EXPECT_EQ(create->execute(args, 2), "ModuleTableLod");
    // The manager is shared by the whole process, so the template made here is removed; its name
    // is then free if the test runs again.
    world::lodSelectorTemplateManager->deleteAll();
}

TEST(ModuleTable, BenchmarkModuleRegistersTheToolClassAndTheLexiconReaderOnly)
{
    drivertest::startEngineOnce();
    IModule* const* table = vorn::qz::driverModules();
    int animation = -1, benchmark = -1, network = -1;
    for (int i = 0; table[i]; ++i) {
        if (dynamic_cast<animationTools::AnimModule*>(table[i]))
            animation = i;
        if (dynamic_cast<tool::ToolBenchmarkModule*>(table[i]))
            benchmark = i;
        if (dynamic_cast<io::NetworkModule*>(table[i]))
            network = i;
    }
    // The benchmark module has to lie strictly between the animation and the network module, with
    // no fixed distance to either.
    EXPECT_GT(benchmark, animation);
    EXPECT_LT(benchmark, network);

    IBase* made = classManager->createInstance("vorn.mox2.tool.Benchmark", tool::IID_IToolBenchmark, nullptr);
    ASSERT_NE(made, nullptr);
    // Only the registration is under test, so the new instance is given back at once.
    made->release();
    // The locale can make readers; the tool library's own module is not in
    // the table: no lexicon class by name, no benchmark singleton, no commands.
    tool::ILexicon* lexicon = tool::createLexicon();
    ASSERT_NE(lexicon, nullptr);
    lexicon->release();
    // The reader made above came from createLexicon, so it does not show a registered class;
    // asking by name must fail even though the locale can make readers.
    EXPECT_EQ(classManager->createInstance("vorn.mox2.tool.Lexicon.Excel", tool::IID_ILexicon, nullptr), nullptr);
    auto& console = *static_cast<io::OldConsole*>(io::mainConsole);
    std::string text;
    // The return value is left aside: the test looks for the message that the console puts into
    // text for an object it does not know.
    console.handleCommand("toolBenchmark.start 1", text, fullAccess);
    EXPECT_NE(text.find("Unknown object or method"), std::string::npos) << text;
}

TEST(ModuleTable, EditionModuleRegistersTheFiveTemplateTypes)
{
    drivertest::startEngineOnce();
    ASSERT_NE(vorn::mox2::world::objectTemplateManager, nullptr);
    // A class id of 0 is the answer for a name nobody registered, so anything else proves that the
    // type is known to scripts.
    for (const char* type : {"Winch", "Hook", "WireLink", "Turbulence", "MusicPlayer"})
        EXPECT_NE(vorn::mox2::world::objectTemplateManager->getClassIDFromTemplateClassName(type), 0u) << type;
}

TEST(ModuleTable, EffectModuleFollowsTheBaseTemplatesAndNamesTheEffectTemplates)
{
    IModule* const* table = vorn::qz::driverModules();
    int base = -1, fx = -1, vehicle = -1;
    for (int i = 0; table[i]; ++i) {
        if (dynamic_cast<world::ObjTemplBaseModule*>(table[i]))
            base = i;
        if (dynamic_cast<world::ObjTemplFxModule*>(table[i]))
            fx = i;
        if (dynamic_cast<world::ObjTemplVehicleModule*>(table[i]))
            vehicle = i;
    }
    // The three modules must follow each other without a gap: with the base templates at 5, for
    // example, effects would have to be at 6 and vehicles at 7.
    EXPECT_EQ(fx, base + 1);
    EXPECT_EQ(vehicle, fx + 1);
    drivertest::startEngineOnce();
    for (const char* name : {"EffectBundle", "Emitter", "LensFlare", "Light", "Particle", "SpriteParticle"})
        EXPECT_NE(world::objectTemplateManager->getClassIDFromTemplateClassName(name), 0u) << name;
    // The counter-check to the loop above: a name that is not registered gives 0, even though it
    // begins like a known one.
    EXPECT_EQ(world::objectTemplateManager->getClassIDFromTemplateClassName("SpriteParticleNew"), 0u);
    EXPECT_NE(world::effectServices, nullptr);
}
