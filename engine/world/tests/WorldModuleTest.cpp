// The world module: its singletons, the manager replacement, the player
// flags, the registry listings, and the conventions world commands follow
// (targets, kinds, argument and result text forms), run through test
// commands declared as the world's commands are.

#include <gtest/gtest.h>

#include "core/classes/ClassFactory.h"
#include "core/classes/ClassManager.h"
#include "core/console/ConsoleClass.h"
#include "core/module/CoreModule.h"
#include "core/tests/FakeConsoleCaller.h"
#include "engine/world/faces/IPhysicsNodeManager.h"
#include "engine/world/faces/IPhysicsSystem.h"
#include "engine/world/faces/ISpawnPointManager.h"
#include "engine/world/module/ObjectModule.h"
#include "engine/world/templates/ObjectTemplateManager.h"
#include "engine/world/physics/Physics.h"
#include "engine/world/physics/PhysicsIds.h"
#include "engine/world/physics/PhysicsModule.h"
#include "engine/world/physics/PhysicsNodeManager.h"
#include "engine/world/objects/PlayerManager.h"
#include "engine/world/physics/ResponsePhysicsManager.h"
#include "engine/world/module/WorldConsoleValues.h"
#include "engine/world/module/WorldModule.h"
#include "PlayerFakes.h"
#include "WorldTestEnvironment.h"

namespace worldtest {
namespace {

// Stands in for the spawn point managers of the spawn system.
class FakeSpawnPointManager : public RefCounted<ISpawnPointManager> {
public:
    FakeSpawnPointManager() { ++live; }
    ~FakeSpawnPointManager() override { --live; }
    IBase* queryInterface(unsigned int iid) const override
    {
        return iid == IID_IBase || iid == IID_ISpawnPointManager ? const_cast<FakeSpawnPointManager*>(this)
                                                                   : nullptr;
    }
    // Success is reported without storing the point, so nothing can be read back from this
    // manager.
    bool add(ISpawnPoint*) override { return true; }
    bool remove(const ISpawnPoint*) override { return true; }
    void removeAll() override {}

    // Instances alive now, raised in the constructor and lowered in the destructor. A manager that
    // is created and then not released leaves this above 0.
    static inline int live = 0;
};

// A template answering for the bundle class and the classes below it.
class BundleLikeTemplate : public TestTemplate {
public:
    BundleLikeTemplate() : TestTemplate(CID_BundleTemplate) {}
    void* queryImplementation(unsigned int classId) override
    {
        // The cast decides which address the void pointer carries. A caller has to cast it back to
        // ObjectTemplate and not to another base or to the derived type.
        if (classId == CID_BundleTemplate || classId == CID_SimpleObjectTemplate)
            return static_cast<ObjectTemplate*>(this);
        return TestTemplate::queryImplementation(classId);
    }
};

// The class the table's modules do not offer yet: the template registry.
class LaterClassesModule : public ModuleBase {
public:
    void getClassList(std::vector<ClassRegInfo>& list) override
    {
        // The world module lists no classes itself, so the registry's singleton row needs this
        // entry to find something to create.
        list.push_back({CID_ObjectTemplateManager, "vorn.mox2.world.ObjectTemplateManager.Test",
                        &ClassFactory<ObjectTemplateManager>::create});
    }
};

// Replacement classes, by ids of their own, for the replacement functions.
constexpr std::uint32_t kOtherNodeManager = 9100241;
constexpr std::uint32_t kOtherResponseManager = 9100271;
constexpr std::uint32_t kOtherSpawnManager = 9100311;
// Appears in no class list here, so a replacement that asks for it has nothing to create.
constexpr std::uint32_t kUnknownClass = 9100999;

class ReplacementClassesModule : public ModuleBase {
public:
    void getClassList(std::vector<ClassRegInfo>& list) override
    {
        // The node and response entries offer the real classes under new ids. The spawn entry
        // offers the fake, whose live count shows whether replaced managers are deleted.
        list.push_back({kOtherNodeManager, "vorn.mox2.world.PhysicsNodeManager.Other",
                        &ClassFactory<PhysicsNodeManager>::create});
        list.push_back({kOtherResponseManager, "vorn.mox2.world.ResponsePhysicsManager.Other",
                        &ClassFactory<ResponsePhysicsManager>::create});
        list.push_back({kOtherSpawnManager, "vorn.mox2.world.SpawnPointManager.Other",
                        &ClassFactory<FakeSpawnPointManager>::create});
    }
};

// ---- test commands, declared as the world's own ----

std::list<ConsoleObject*>& testList()
{
    // The commands below are namespace-scope objects that take this list in their constructors. A
    // local static is built on the first call and so exists before the first of them.
    static std::list<ConsoleObject*> list;
    return list;
}

// Storage behind the "flag" and "number" commands. The fixture resets the flag before each test;
// the number is assigned right before it is read.
bool g_flag = false;
float g_number = 0.0f;

// The echo functions hand their argument straight back, so one call checks both directions: text
// looked up as a pointer, and the pointer written as text. A failed lookup arrives as null and
// shows the word used for null results.
IObject* echoObject(IObject* o)
{
    return o;
}
const IObjectTemplate* echoTemplate(const IObjectTemplate* t)
{
    return t;
}
IPlayer* echoPlayer(IPlayer* p)
{
    return p;
}
// Takes its object from the command's target instead of from an argument, so the active object can
// be checked through the text of the result.
IObject* itself(IObject& o)
{
    return &o;
}
const std::string& templateName(ObjectTemplate& t)
{
    return t.getName();
}

using enum vorn::mox2::ConsoleName;

// Commands defined after such a line are filed under its class name, up to the next one. The order
// of definitions therefore matters: moving "flag" below the "Object" line would make call("Test",
// "flag") miss it.
SetConsoleClassDefaults TestfullAccessSetConsoleClassDefaults("Test", fullAccess);
// One property serves several calls: without arguments it reads, with one it writes, and the tests
// also reach properties as "getFlag" and "setAbsolutePosition", names that are not spelled out in
// these declarations.
ConsoleProperty<bool, &g_flag> cmdFlag{testList(), Dynamic, "flag"};
ConsoleReadOnly<float, &g_number> cmdNumber{testList(), Dynamic, "number"};
ConsoleMethod<IObject*(IObject*), echoObject> cmdEchoObject{testList(), Dynamic, "echoObject"};
ConsoleMethod<const IObjectTemplate*(const IObjectTemplate*), echoTemplate> cmdEchoTemplate{
    testList(), Dynamic, "echoTemplate"};
ConsoleMethod<IPlayer*(IPlayer*), echoPlayer> cmdEchoPlayer{testList(), Dynamic, "echoPlayer"};

SetConsoleClassDefaults ObjectfullAccessSetConsoleClassDefaults("Object", fullAccess);
// The getter and setter run on the active object. While there is none, the command reports that it
// is not active and neither is called.
ConsoleProperty<ConsoleAs<Vec3, "Vec3">, &IObject::getAbsolutePosition, &IObject::setAbsolutePosition,
                consoleActiveObject>
    cmdPosition{testList(), Dynamic, "absolutePosition"};
ConsoleReadOnly<IObject*, itself, consoleActiveObject> cmdSelf{testList(), Dynamic, "self"};

SetConsoleClassDefaults ObjectTemplatefullAccessSetConsoleClassDefaults("ObjectTemplate", fullAccess);
ConsoleReadOnly<std::string, &IObjectTemplate::getName, consoleActiveObjectTemplate> cmdName{
    testList(), Dynamic, "activeName"};
// The extra class id narrows the target: the active template counts if it answers for the bundle
// class, so an active SimpleObject template leaves this command inactive while "activeName" works.
ConsoleReadOnly<std::string, templateName, consoleActiveTemplate<ObjectTemplate, CID_BundleTemplate>>
    cmdBundleName{testList(), Dynamic, "bundleName"};
// Declared without a target, so it can be called even when the template registry is missing; the
// function then gives an empty text.
ConsoleMethod<std::string(), objectTemplateManager_listTemplateClasses> cmdListTemplateClasses{
    testList(), Static, "listTemplateClasses"};

SetConsoleClassDefaults PlayerfullAccessSetConsoleClassDefaults("Player", fullAccess);
ConsoleReadOnly<std::string, &IPlayer::getName, consoleActivePlayer> cmdPlayerName{testList(), Dynamic, "name"};
ConsoleMethod<std::string(), playerManager_listTemplateClasses> cmdListPlayerClasses{testList(), Static,
                                                                                    "listPlayerClasses"};
ConsoleMethod<std::string(), playerManager_list> cmdList{testList(), Static, "list"};
// The target is the registry pointer itself. With a registry and no players the result is "0",
// while without a registry the command is inactive.
ConsoleReadOnly<int, &IPlayerManager::getNumberOfPlayers, consolePointee<playerManager>> cmdCount{
    testList(), Dynamic, "count"};

// ---- module ----

TEST(WorldModule, AnswersTheModuleInterfacesAndListsTheSevenSingletonsInOrder)
{
    // Starts with the test's own reference. The final release has to return 0, which also shows
    // that the successful queryInterface calls and the two listings left no reference behind.
    auto* module = new vorn::mox2::world::Module();
    for (unsigned int iid : {IID_IBase, IID_IModule, IID_IClassServer})
        EXPECT_EQ(module->queryInterface(iid), module) << iid;
    for (unsigned int iid : {0u, IID_IPersist, IID_IObjectManager, 40001u})
        EXPECT_EQ(module->queryInterface(iid), nullptr) << iid;

    std::vector<ClassRegInfo> classes;
    module->getClassList(classes);
    EXPECT_TRUE(classes.empty());

    std::vector<SingletonRegInfo> rows;
    module->getSingletonList(rows);
    struct Row {
        const char* name;
        // The slots are pointers to different interface types, so their addresses are compared as
        // untyped ones.
        void* slot;
        unsigned int iid;
        unsigned int cid;
    };
    // The ids are written as numbers and not as the named constants, so changing a constant fails
    // here. The position in the table is checked as well, so a reordered list fails too.
    const Row expected[] = {
        {"ObjectManager", &objectManager, 50010, 50012},
        {"ObjectTemplateManager", &objectTemplateManager, 50030, 50031},
        {"PlayerManager", &playerManager, 50035, 50036},
        {"BasicPhysicsSystem", &basicPhysicsSystem, 50130, 50131},
        {"PhysicsNodeManager", &physicsNodeManager, 50240, 50241},
        {"SpawnPointManager", &spawnPointManager, 50310, 50311},
        {"ResponsePhysicsManager", &responsePhysicsManager, 50270, 50271},
    };
    // Has to stop the test on a mismatch, because the loop runs over rows and would read past the
    // end of the table if the module listed more.
    ASSERT_EQ(rows.size(), std::size(expected));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].name, expected[i].name) << i;
        EXPECT_EQ(static_cast<void*>(rows[i].slot), expected[i].slot) << i;
        EXPECT_EQ(rows[i].interfaceId, expected[i].iid) << i;
        EXPECT_EQ(rows[i].defaultClassId, expected[i].cid) << i;
        EXPECT_NE(rows[i].access, nullptr) << i;
    }
    EXPECT_TRUE(module->close());
    EXPECT_EQ(module->release(), 0);
}

TEST(WorldModule, ClassManagerCreatesAllSevenSingletonsFromTheOtherModulesClasses)
{
    // The class manager below fills the same global slots that the other tests use. The
    // initialisers copy the current pointers before that happens, and the end of the test writes
    // them back.
    struct Slots {
        IObjectManager* objects = objectManager;
        IObjectTemplateManager* templates = objectTemplateManager;
        IPlayerManager* players = playerManager;
        IPhysicsSystem* physics = basicPhysicsSystem;
        IPhysicsNodeManager* nodes = physicsNodeManager;
        ISpawnPointManager* spawns = spawnPointManager;
        IResponsePhysicsManager* responses = responsePhysicsManager;
    } saved;
    {
        // A class manager of its own: it releases the singletons it made.
        ClassManager manager;
        IModule* modules[] = {new vorn::mox2::world::Module(), new ObjectModule(), new PhysicsModule(),
                              new PlayerModule(), new LaterClassesModule()};
        // Registration leaves the manager holding the module, so the test gives up its own
        // reference and the modules go away with the manager.
        for (IModule* m : modules) {
            manager.registerServer(m);
            m->release();
        }
        // Has to follow the registrations: the world module names the singletons, but their
        // classes come from the other four modules.
        manager.initSingletons();
        struct Made {
            const char* name;
            IBase* instance;
            unsigned int iid;
        };
        const Made made[] = {{"ObjectManager", objectManager, IID_IObjectManager},
                             {"ObjectTemplateManager", objectTemplateManager, IID_IObjectTemplateManager},
                             {"PlayerManager", playerManager, IID_IPlayerManager},
                             {"BasicPhysicsSystem", basicPhysicsSystem, IID_IPhysicsSystem},
                             {"PhysicsNodeManager", physicsNodeManager, IID_IPhysicsNodeManager},
                             {"SpawnPointManager", spawnPointManager, IID_ISpawnPointManager},
                             {"ResponsePhysicsManager", responsePhysicsManager, IID_IResponsePhysicsManager}};
        // A filled slot is not enough; the instance must also answer for the interface its slot is
        // declared with.
        for (const Made& m : made) {
            ASSERT_NE(m.instance, nullptr) << m.name;
            EXPECT_NE(m.instance->queryInterface(m.iid), nullptr) << m.name;
        }
    }
    // The manager went out of scope above and must have cleared the slots it filled, or the
    // globals would point at deleted singletons.
    EXPECT_EQ(objectManager, nullptr);
    EXPECT_EQ(spawnPointManager, nullptr);
    objectManager = saved.objects;
    objectTemplateManager = saved.templates;
    playerManager = saved.players;
    basicPhysicsSystem = saved.physics;
    physicsNodeManager = saved.nodes;
    spawnPointManager = saved.spawns;
    responsePhysicsManager = saved.responses;
}

TEST(WorldModule, ReplacementReleasesTheOldManagerAndTakesTheNewClassOrNothing)
{
    // The shared class manager keeps the module beyond this test, so a repeated run in the same
    // process must not offer the same ids again.
    static bool registered = false;
    if (!registered)
        classManager->registerServer(new ReplacementClassesModule());
    registered = true;

    struct Case {
        const char* name;
        void (*replace)(std::uint32_t);
        // Reads the global anew on each call, since a replacement changes it, and brings the three
        // unrelated manager types to one common base.
        IBase* (*slot)();
        std::uint32_t offered;
        std::uint32_t withoutInterface; // offered, but not this manager
    };
    // Each row borrows its wrong class from another row: the node manager is offered the response
    // manager's class, which exists but lacks the node manager interface.
    const Case cases[] = {
        {"node manager", &setPhysicsNodeManager, [] { return static_cast<IBase*>(physicsNodeManager); },
         kOtherNodeManager, kOtherResponseManager},
        {"response manager", &setResponsePhysicsManager,
         [] { return static_cast<IBase*>(responsePhysicsManager); }, kOtherResponseManager, kOtherSpawnManager},
        {"spawn manager", &setSpawnPointManager, [] { return static_cast<IBase*>(spawnPointManager); },
         kOtherSpawnManager, kOtherNodeManager},
    };
    for (const Case& c : cases) {
        c.replace(c.offered);
        IBase* first = c.slot();
        ASSERT_NE(first, nullptr) << c.name;
        // Keeps the first manager alive across the replacement. Its address then cannot be reused
        // for the second, so the inequality check means something, and the later release returns 0
        // exactly when the slot has dropped its reference.
        first->addRef();
        c.replace(c.offered);
        IBase* second = c.slot();
        ASSERT_NE(second, nullptr) << c.name;
        EXPECT_NE(second, first) << c.name;
        EXPECT_EQ(first->release(), 0) << c.name << ": the old manager keeps a reference";

        second->addRef();
        // A class that cannot be created still costs the old manager its place: the slot ends up
        // null and does not fall back to the previous one.
        c.replace(kUnknownClass);
        EXPECT_EQ(c.slot(), nullptr) << c.name;
        EXPECT_EQ(second->release(), 0) << c.name;

        c.replace(c.offered);
        // The line before filled the slot again, so the null found afterwards comes from rejecting
        // this class and is not left over from the unknown one.
        c.replace(c.withoutInterface);
        EXPECT_EQ(c.slot(), nullptr) << c.name;
    }
    // Covers the fakes that served as spawn manager and also the one requested in the response
    // manager row, which must not survive its rejection.
    EXPECT_EQ(FakeSpawnPointManager::live, 0);
}

// ---- player flags ----

struct OtherOwner {};

TEST(WorldModule, PlayerFlagsClaimTheirBitsInOrderAndABitIsClaimedOnce)
{
    EXPECT_EQ(PFIsAi.raise, 0x1u);
    EXPECT_EQ(PFIsNetwork.raise, 0x2u);
    EXPECT_EQ(PFHasUpdate.raise, 0x4u);
    // A clear mask of 0 means that setting one of these flags raises its own bit and takes no
    // other away.
    for (const auto* flag : {&PFIsAi, &PFIsNetwork, &PFHasUpdate})
        EXPECT_EQ(flag->clear, 0u);
    // The claimed bits are collected per owner type: 0x1, 0x2 and 0x4 together give 0x7.
    EXPECT_EQ(Flag32Bits<IPlayer>::usedFlags, 0x7u);

    FakePlayer bot("bot");
    bot.setFlags(PFIsAi);
    EXPECT_TRUE(bot.testFlags(PFIsAi));
    EXPECT_FALSE(bot.testFlags(PFIsNetwork));

    // Only the low five bits of the number count.
    Flag32Bits<OtherOwner>::usedFlags = 0;
    // 37 is 32 + 5, so the low five bits give 5 and the mask is 1 shifted left by 5, 0x20. The set
    // of used bits was emptied first, so that a repeated run can claim the bit again.
    const Flag32Bits<OtherOwner> high(37);
    EXPECT_EQ(high.raise, 0x20u);
    EXPECT_EQ(Flag32Bits<OtherOwner>::usedFlags, 0x20u);
    // In this style the child process starts the program anew and runs this test from the top, so
    // bit 5 is claimed there too before the statement that must die.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(Flag32Bits<OtherOwner>{5}, "flag bit 5 is already claimed");
    // Bit 1 belongs to PFIsNetwork. The claims of the two owner types are separate, so each needs
    // its own check.
    EXPECT_DEATH(Flag32Bits<IPlayer>{1}, "flag bit 1 is already claimed");
}

// ---- commands ----

class WorldCommandTest : public WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        g_flag = false; // a test may leave the property set
        // The command registry is a static shared by the tests of this fixture, so the list is
        // filed once per process and not once per test.
        static bool filed = false;
        if (!filed)
            registry().registerConsoleObjects(testList());
        filed = true;
    }
    void TearDown() override
    {
        // The registry goes before the players, so it can still reach those it lists while it is
        // being released. Clearing the pointer lets the next test start without a registry, which
        // the checks for inactive commands need.
        if (playerManager)
            playerManager->release();
        playerManager = nullptr;
        for (FakePlayer* p : m_players)
            p->release();
        WorldTest::TearDown();
    }
    static ConsoleObjects& registry()
    {
        static ConsoleObjects objects;
        return objects;
    }
    std::string call(const std::string& object, const std::string& function, std::vector<std::string> args = {})
    {
        return vorn::mox2::testing::FakeConsoleCaller{registry()}.call(object, function, std::move(args));
    }
    // Creates the registry on first use. A test that has called neither this nor addPlayer still
    // sees a null playerManager.
    PlayerManager& players()
    {
        if (!playerManager)
            playerManager = static_cast<IPlayerManager*>(PlayerManager::create(IID_IPlayerManager, nullptr));
        return *static_cast<PlayerManager*>(playerManager);
    }
    FakePlayer* addPlayer(const std::string& name)
    {
        // The reference from construction belongs to m_players and is released in TearDown, so a
        // test must not release the pointer it gets back.
        auto* p = new FakePlayer(name);
        m_players.push_back(p);
        players().addPlayer(p);
        return p;
    }

private:
    std::vector<FakePlayer*> m_players;
};

TEST_F(WorldCommandTest, EachTargetKeepsItsCommandsInactiveWhileItIsMissing)
{
    constexpr const char* kInactive = "Method is not active!";
    // No active object, template or player; no player registry.
    EXPECT_EQ(call("Object", "absolutePosition"), kInactive);
    EXPECT_EQ(call("ObjectTemplate", "activeName"), kInactive);
    EXPECT_EQ(call("ObjectTemplate", "bundleName"), kInactive);
    EXPECT_EQ(call("Player", "name"), kInactive);
    EXPECT_EQ(call("Player", "count"), kInactive);
    // Without a target a command is always active.
    EXPECT_EQ(call("Test", "flag"), "0");
    EXPECT_EQ(call("Player", "list"), "");
    // Compared with the function's own result and not with a fixed text, because the classes known
    // to the fixture's registry are not this test's concern.
    EXPECT_EQ(call("ObjectTemplate", "listTemplateClasses"), objectTemplateManager_listTemplateClasses());

    manager().setActiveObject(makeObject("tank"));
    // The lower-case "object" is deliberate coverage: the command is declared under "Object", and
    // names are matched without regard to case.
    EXPECT_EQ(call("object", "absolutePosition"), "0/0/0");

    // A template of another class leaves the one-class command inactive.
    templates().createTemplate("SimpleObject", "crate")->release();
    // No active template was set by hand; creating "crate" made it the active one. The release
    // above gave back just the reference that createTemplate returned.
    EXPECT_EQ(call("objectTemplate", "activeName"), "crate");
    EXPECT_EQ(call("ObjectTemplate", "bundleName"), kInactive);
    auto* bundle = new BundleLikeTemplate();
    bundle->setName("truck");
    templates().setActiveObjectTemplate(bundle);
    EXPECT_EQ(call("ObjectTemplate", "bundleName"), "truck");
    // Cleared before the test's last reference goes, so the registry is not left with this
    // template as its active one.
    templates().setActiveObjectTemplate(nullptr);
    bundle->release();

    players();
    EXPECT_EQ(call("Player", "count"), "0"); // the registry is there
    EXPECT_EQ(call("Player", "name"), kInactive);
    players().setActivePlayer(addPlayer("ann"));
    EXPECT_EQ(call("player", "name"), "ann");
    players().setActivePlayer(nullptr);

    // Without the registry the active template is gone too.
    IObjectTemplateManager* kept = objectTemplateManager;
    templates().createTemplate("SimpleObject", "box")->release();
    // The kept registry still has "box" as its active template, so the inactive answer below comes
    // from the missing registry and not from a missing template.
    objectTemplateManager = nullptr;
    EXPECT_EQ(call("ObjectTemplate", "activeName"), kInactive);
    EXPECT_EQ(call("ObjectTemplate", "listTemplateClasses"), "");
    objectTemplateManager = kept;
}

TEST_F(WorldCommandTest, ListingsWriteOneNamePerLineInClassOrderOrOldestFirst)
{
    // A registry of its own, so that only the registered classes show.
    IObjectTemplateManager* kept = objectTemplateManager;
    ObjectTemplateManager fresh;
    objectTemplateManager = &fresh;
    EXPECT_EQ(call("ObjectTemplate", "listTemplateClasses"), "");
    fresh.registerTemplateClass(CID_FreeCameraTemplate, "FreeCamera");
    fresh.registerTemplateClass(CID_BundleTemplate, "Bundle");
    // FreeCamera was registered first and is listed second, so the order does not follow
    // registration. Each name ends with a line break, the last one included, and an empty registry
    // gives an empty text.
    EXPECT_EQ(call("ObjectTemplate", "listTemplateClasses"), "Bundle\nFreeCamera\n");
    // The temporary registry lives on the stack, so the global must stop pointing at it before
    // this test returns.
    objectTemplateManager = kept;

    EXPECT_EQ(call("Player", "listPlayerClasses"), "");
    players().registerPlayerClass(kFakePlayerClass, "QZPlayer");
    players().registerPlayerClass(50100, "Observer");
    EXPECT_EQ(call("Player", "listPlayerClasses"), "Observer\nQZPlayer\n");

    EXPECT_EQ(call("Player", "list"), "");
    addPlayer("zed");
    addPlayer("amy");
    // Players keep the order in which they were added; sorted by name, "amy" would come first.
    EXPECT_EQ(call("Player", "list"), "zed\namy\n");
}

TEST_F(WorldCommandTest, BoolArgumentsThatDoNotReadKeepTheLastValueThatDid)
{
    // Starts opposite to the first step's result, so a call that wrote nothing would be noticed at
    // once.
    g_flag = true;
    struct Step {
        const char* text;
        const char* after;
    };
    // The argument slot keeps the last value read, from an earlier test too:
    // "0" first sets it. "true" and "2" do not read.
    const Step steps[] = {{"0", "0"}, {"true", "0"}, {"1", "1"}, {"2", "1"},
                          {"0", "0"}, {"true", "0"}, {"1abc", "1"}};
    // The steps depend on each other. "true" after "0" leaves 0, and "2" after "1" leaves 1, while
    // "1abc" reads as 1 because the text after the digit is ignored.
    for (const Step& s : steps) {
        // An argument that does not read is not reported: the call gives the same empty result as
        // a successful one, so the value has to be read back.
        EXPECT_EQ(call("Test", "flag", {s.text}), "") << s.text;
        EXPECT_EQ(call("Test", "getFlag"), s.after) << s.text;
    }
}

TEST_F(WorldCommandTest, VectorArgumentsReadComponentByComponent)
{
    manager().setActiveObject(makeObject("tank"));
    struct Case {
        const char* text;
        const char* read;
    };
    // Missing components repeat the last one read: "5" gives 5/5/5 and "1/2" gives 1/2/2. Slash
    // and comma separate, with spaces allowed around a slash, but spaces alone do not work the
    // same way: "1 2 3" loses its 2 and becomes 1/3/3.
    const Case cases[] = {{"5", "5/5/5"},         {"1/2", "1/2/2"},       {"1,2,3", "1/2/3"},
                          {"1 2 3", "1/3/3"},     {" 1 / 2 / 3", "1/2/3"}, {"0/9.81/0", "0/9.81/0"}};
    for (const Case& c : cases) {
        EXPECT_EQ(call("Object", "absolutePosition", {c.text}), "") << c.text;
        EXPECT_EQ(call("Object", "absolutePosition"), c.read) << c.text;
    }
    // Not even the first component reads: the previous value stays.
    EXPECT_EQ(call("Object", "setAbsolutePosition", {"x/1/1"}), "");
    // This is the value of the last case above, so a new case added at the end of that table
    // changes what is expected here. The readable 1/1 after the bad first component is not used.
    EXPECT_EQ(call("Object", "absolutePosition"), "0/9.81/0");
}

TEST_F(WorldCommandTest, ResultsUseTheWorldsTextForms)
{
    struct Number {
        float value;
        const char* text;
    };
    // The texts have at most six significant digits, drop trailing zeros and switch to an exponent
    // for large and small values. So -14.73f shows no rounding noise, and a million becomes 1e+06.
    for (const Number& n : {Number{1000000.0f, "1e+06"}, Number{0.1f, "0.1"}, Number{10.0f, "10"},
                            Number{-14.73f, "-14.73"}, Number{0.00001f, "1e-05"}}) {
        g_number = n.value;
        EXPECT_EQ(call("Test", "number"), n.text);
    }

    RecordingObject* named = makeObject("gate");
    named->setName("gate");
    // "anon" is just the label for the log. Without a setName call the object has no name, so its
    // text is "id" followed by its number.
    RecordingObject* unnamed = makeObject("anon");
    // The lookup ignores case, but the result shows the stored name: "GATE" comes back as "gate".
    EXPECT_EQ(call("Test", "echoObject", {"GATE"}), "gate");
    manager().setActiveObject(unnamed);
    EXPECT_EQ(call("Object", "self"), "id" + std::to_string(unnamed->m_id));
    // A pointer argument never keeps the previous call's object.
    EXPECT_EQ(call("Test", "echoObject", {"nothing"}), "NoObject");

    templates().createTemplate("SimpleObject", "crate")->release();
    EXPECT_EQ(call("Test", "echoTemplate", {"Crate"}), "crate");
    // Null results have a word per type: NoObject, NoObjectTemplate and NoPlayer. A script can
    // thus tell a failed lookup from an empty text.
    EXPECT_EQ(call("Test", "echoTemplate", {"missing"}), "NoObjectTemplate");

    addPlayer("ann");
    EXPECT_EQ(call("Test", "echoPlayer", {"ANN"}), "ann");
    EXPECT_EQ(call("Test", "echoPlayer", {"bob"}), "NoPlayer");
}

} // namespace
} // namespace worldtest
