// The vehicle part module: its classes and their factories, the template
// type names, the engine type constants, its two console commands and the
// reflection bindings of the five templates.

#include <gtest/gtest.h>

#include "console/Console.h"
#include "console/OldConsole.h"
#include "core/classes/ClassManager.h"
#include "core/tests/ModuleTestHelpers.h"
#include "engine/WorldObjTemplVehicle/Engine.h"
#include "engine/WorldObjTemplVehicle/ObjTemplVehicleModule.h"
#include "engine/WorldObjTemplVehicle/VehicleParts.h"
#include "reflection/wrappers/WrapperMan.h"
#include "reflection/tests/WrapperAccess.h"
#include "reflection/templates/ValueKindLayouts.h"
#include "engine/world/tests/PhysicsTestSupport.h"

namespace {

using namespace physicstest;
using vorn::WNodePtr;
using wrappertest::node;
using wrappertest::read;
using wrappertest::write;

// Separates what is registered once for the suite, the class server and wrappers, from the
// template type names, which each test needs anew.
class VehicleModuleTest : public PhysicsTest {
protected:
    static void SetUpTestSuite()
    {
        // Kept for the life of the process and never deleted, because the class manager goes on
        // using it after the suite is set up.
        static ObjTemplVehicleModule* module = nullptr;
        if (!module) {
            vorn::addWrapperSystemWrappers();
            // Vec3 may already be known to the wrapper manager, so it is added only when missing.
            // The slashes are its separators, which is why a vector reads as 1/2/3 in the checks
            // below.
            if (!vorn::wrapMan->cloneType(typeid(Vec3)))
                vorn::wrapMan->addType(new vorn::WTypeVec3("Vec3", '/', '/'));
            module = new ObjTemplVehicleModule();
            classManager->registerServer(module);
            module->init();
        }
    }
    void SetUp() override
    {
        PhysicsTest::SetUp();
        // The template registry is made afresh per test: the type names
        // are registered with each one, as at start-up.
        ObjTemplVehicleModule::registerTemplateTypes();
    }

    // Runs one console line and returns its status with the answer text. Status 0 means the
    // command was accepted; an inactive command gives another value.
    static std::pair<int, std::string> run(const std::string& line)
    {
        std::string text;
        const int status = static_cast<io::OldConsole*>(io::mainConsole)->handleCommand(line, text, totalAccess);
        return {status, text};
    }
};

TEST_F(VehicleModuleTest, ListsFiveTemplateClassesAndNoSingletons)
{
    // A separate module that is neither registered nor initialised: the class and singleton lists
    // can be asked for without either.
    ObjTemplVehicleModule module;
    const auto got = moduletest::listedClasses(module);
    const std::vector<std::pair<unsigned, std::string>> expected = {
        {38006, "vorn.mox2.world.ObjectTemplate.Engine"},
        {38008, "vorn.mox2.world.ObjectTemplate.FloatingBundle"},
        {38017, "vorn.mox2.world.ObjectTemplate.Spring"},
        {38019, "vorn.mox2.world.ObjectTemplate.Wing"},
        {38062, "vorn.mox2.world.ObjectTemplate.LandingGear"},
    };
    // Compared as ordered lists, so the module must list its classes in this order, by rising ID.
    EXPECT_EQ(got, expected);
    std::vector<SingletonRegInfo> singletons;
    module.getSingletonList(singletons);
    EXPECT_TRUE(singletons.empty());
    EXPECT_EQ(module.queryInterface(IID_IClassServer), &module);
    EXPECT_EQ(module.queryInterface(IID_IPhysicsNode), nullptr);

    // The factories refuse an outer object and interfaces a template lacks.
    WingTemplate outer;
    // The interface is a valid one, so only the outer object can be the cause of the refusal. The
    // next call turns this round: no outer object, but an interface the template lacks.
    EXPECT_EQ(classManager->createInstance(CID_WingTemplate, IID_IObjectTemplate, static_cast<IObjectTemplate*>(&outer)), nullptr);
    EXPECT_EQ(classManager->createInstance(CID_WingTemplate, IID_IPhysicsNode, nullptr), nullptr);
    IBase* made = classManager->createInstance("vorn.mox2.world.ObjectTemplate.LandingGear", IID_IObjectTemplate,
                                               nullptr);
    ASSERT_NE(made, nullptr);
    auto* gear = static_cast<IObjectTemplate*>(made);
    EXPECT_EQ(gear->getClassID(), CID_LandingGearTemplate);
    // Reaching 0 shows that the factory handed over exactly one reference. The object is gone
    // after this and must not be used.
    EXPECT_EQ(gear->release(), 0);
}

TEST_F(VehicleModuleTest, ScriptsMakeTemplatesByTypeName)
{
    const std::pair<const char*, std::uint32_t> types[] = {
        {"Engine", CID_EngineTemplate}, {"FloatingBundle", CID_FloatingBundleTemplate},
        {"Spring", CID_SpringTemplate}, {"Wing", CID_WingTemplate},
        {"LandingGear", CID_LandingGearTemplate},
    };
    for (const auto& [type, classId] : types) {
        // The first argument selects the class and the second names the new template, for example
        // Engine and myEngine.
        IObjectTemplate* t = templates().createTemplate(type, std::string("my") + type);
        ASSERT_NE(t, nullptr) << type;
        EXPECT_EQ(t->getClassID(), classId);
        // createTemplate hands the caller a reference, which the test has to give back.
        t->release();
    }
}

TEST_F(VehicleModuleTest, EngineTypeConstantsAndTheStartEnginesSwitch)
{
    // A constant is run like a command without arguments, and its value comes back as text.
    EXPECT_EQ(run("c_ETTank"), std::make_pair(0, std::string("6")));
    EXPECT_EQ(run("c_ETHelicopter"), std::make_pair(0, std::string("33")));
    EXPECT_EQ(run("c_ETPlane"), std::make_pair(0, std::string("1")));

    // The flag is static and outlives the test, so it is set to a known value first and put back
    // at the end.
    EngineTemplate::m_alwaysPlaySound = false;
    // Without an argument the command reports the flag; with one it sets it.
    EXPECT_EQ(run("Sound.startEngines").second, "0");
    EXPECT_EQ(run("Sound.startEngines 1").first, 0);
    EXPECT_TRUE(EngineTemplate::m_alwaysPlaySound);
    EXPECT_EQ(run("Sound.startEngines").second, "1");
    EngineTemplate::m_alwaysPlaySound = false;
}

TEST_F(VehicleModuleTest, ListTemplatesIsActiveOnlyForAWingTemplate)
{
    // No template is active yet, so the command has nothing to act on and must fail.
    EXPECT_NE(run("ObjectTemplate.listTemplates").first, 0);
    for (const char* type : {"Engine", "Spring", "FloatingBundle", "LandingGear"}) {
        IObjectTemplate* t = templates().createTemplate(type, std::string("active") + type);
        ASSERT_NE(t, nullptr);
        // Having an active template is not enough: the command checks its class, and these four
        // are turned down.
        templates().setActiveObjectTemplate(t);
        EXPECT_NE(run("ObjectTemplate.listTemplates").first, 0) << type;
        t->release();
    }
    IObjectTemplate* wing = templates().createTemplate("Wing", "activeWing");
    ASSERT_NE(wing, nullptr);
    // Gives the wing a child, so the answer has a name to show and the later search for it can't
    // succeed by accident.
    static_cast<WingTemplate*>(wing)->addTemplate("flap");
    templates().setActiveObjectTemplate(wing);
    const auto answer = run("ObjectTemplate.listTemplates");
    EXPECT_EQ(answer.first, 0);
    // The command must pass on the template's own listing unchanged.
    EXPECT_EQ(answer.second, static_cast<WingTemplate*>(wing)->listTemplates());
    EXPECT_NE(answer.second.find("flap"), std::string::npos);
    wing->release();
}

TEST_F(VehicleModuleTest, BindingsReadAndWriteTheTemplateSettings)
{
    // The templates here live on the stack and are reached only through the bindings, with no
    // registry or console line involved.
    EngineTemplate engine;
    EXPECT_EQ(read(&engine, "engineType"), "0");
    EXPECT_EQ(read(&engine, "flightCeiling"), "2000");
    write(&engine, "engineType", "6");
    EXPECT_EQ(engine.getEngineType(), 6u);
    // An unknown type is dropped in silence: the write goes through, but the engine keeps 6.
    write(&engine, "engineType", "40");
    EXPECT_EQ(engine.getEngineType(), 6u);
    write(&engine, "numberOfGears", "9");
    EXPECT_EQ(read(&engine, "numberOfGears"), "5");

    WingTemplate wing;
    EXPECT_EQ(read(&wing, "liftRegulated"), "false");
    // liftRegulated is never written here. It turns true because the setter behind regulateToLift
    // switches it on, which a direct member binding would not do.
    write(&wing, "regulateToLift", "3.5");
    EXPECT_EQ(read(&wing, "liftRegulated"), "true");
    EXPECT_EQ(wing.getRegulateToLift(), 3.5f);
    write(&wing, "positionOffset", "1/2/3");
    EXPECT_EQ(wing.m_positionOffset, Vec3(1, 2, 3));
    write(&wing, "flapLift", "0.25");
    EXPECT_EQ(wing.m_flapLift, 0.25f);

    SpringTemplate spring;
    // Read before any write, so this is the default: the y axis is fixed and the other two are
    // free.
    EXPECT_EQ(read(&spring, "axisFixation"), "0/1/0");
    write(&spring, "strength", "2.5");
    EXPECT_EQ(spring.getStrength(), 2.5f);

    FloatingBundleTemplate floats;
    write(&floats, "hullHeight", "2");
    EXPECT_EQ(floats.m_hullHeight, 2.0f);
    // A name without a binding gives null rather than an empty wrapper, so callers can test for
    // it.
    EXPECT_EQ(vorn::wrapMan->wrapper(node(&floats), "sinkFactor"), nullptr);

    LandingGearTemplate gear;
    EXPECT_EQ(read(&gear, "gearDownHeight"), "30");
    write(&gear, "gearUpEngineInput", "0.9");
    EXPECT_EQ(gear.getGearUpEngineInput(), 0.9f);

    // Each class is linked to its base and has its creator.
    EXPECT_TRUE(vorn::wrapMan->derivesFrom(typeid(RotationalBundleTemplate*), typeid(WingTemplate*)));
    // The spring is checked on its own because its base is BundleTemplate, not the rotational one
    // the other four share. The types are given as pointers, base first.
    EXPECT_TRUE(vorn::wrapMan->derivesFrom(typeid(BundleTemplate*), typeid(SpringTemplate*)));
    for (const char* creator :
         {"EngineTemplate", "SpringTemplate", "FloatingBundleTemplate", "LandingGearTemplate", "WingTemplate"})
        EXPECT_NE(vorn::wrapMan->objectCreator(creator), nullptr) << creator;
}

} // namespace
