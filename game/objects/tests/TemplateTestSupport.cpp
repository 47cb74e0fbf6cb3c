/*
 * Prepares the process once and the registries anew for each test. A gtest environment, added
 * during static initialization, registers the reflection types, the classes and the template
 * module before the first test runs. TemplateTest::SetUp then makes a fresh object manager and
 * template manager and registers the module's template types; TearDown clears what is active
 * before it releases them. The tests and the commands share these two managers, so template
 * pointers taken from them end with the test.
 */
#include "TemplateTestSupport.h"

#include "core/classes/ClassManager.h"
#include "core/console/ConsoleClass.h"
#include "core/module/CoreModule.h"
#include "core/memory/IMemoryPool.h"
#include "engine/world/module/ObjectModule.h"
#include "engine/world/templates/ObjectTemplateManager.h"
#include "engine/world/objects/SimpleObject.h"
#include "engine/world/module/WorldWrappers.h"
#include "game/objects/templates/ObjTemplQZModule.h"
#include "reflection/templates/ValueKindLayouts.h"
#include "reflection/wrappers/WrapperMan.h"

namespace templatetest {

namespace {

bool probeValue = false;

std::list<ConsoleObject*>& probeList()
{
    static std::list<ConsoleObject*> list;
    return list;
}

using enum ConsoleName;
SetConsoleClassDefaults ProbefullAccessSetConsoleClassDefaults("ObjectTemplate", fullAccess);
ConsoleProperty<bool, &probeValue> cmdProbe{probeList(), Dynamic, "templateModuleProbe"};

// As the driver does: the reflection's value types and the world's
// reflection entries, the world's classes, then the template module, whose
// init runs once, with the probe at the end of its list for that one run.
class TemplateModuleEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        vorn::addWrapperSystemWrappers();
        vorn::wrapMan->addType(new vorn::WTypeVec2("Vec2", '/'));
        addWorldWrappers();
        // The base template module's links, which the vehicle template hangs below.
        vorn::wrapMan->addInheritance<IObjectTemplate, ObjectTemplate>();
        vorn::wrapMan->addInheritance<ObjectTemplate, SimpleObjectTemplate>();
        classManager->setDefaultClass(IID_IMemoryPool, CID_MemoryPool);
        classManager->registerServer(new Module());
        auto* objects = new ObjectModule();
        classManager->registerServer(objects);
        objects->init();
        auto* module = new ObjTemplQZModule();
        classManager->registerServer(module);
        objTemplQZList().push_back(&cmdProbe);
        module->init();
        module->close();
        // Leaves the list with the module's own commands again, which the golden order test
        // counts.
        objTemplQZList().pop_back();
    }
};

// gtest takes ownership of the environment; the variable exists so that the call happens before
// main.
[[maybe_unused]] ::testing::Environment* const g_templateModule =
    ::testing::AddGlobalTestEnvironment(new TemplateModuleEnvironment);

} // namespace

ConsoleObject& moduleProbeCommand()
{
    return cmdProbe;
}

void TemplateTest::SetUp()
{
    objectManager = static_cast<IObjectManager*>(classManager->createInstance(CID_ObjectManager, IID_IObjectManager, nullptr));
    ASSERT_NE(objectManager, nullptr);
    objectTemplateManager = new ObjectTemplateManager();
    // Repeated for each test because the template manager made just above is new.
    ObjTemplQZModule::registerTemplateTypes();
}

// The active object and template are cleared while the managers still exist, and the pointers
// nulled so that nothing reaches a released manager between tests.
void TemplateTest::TearDown()
{
    objectManager->setActiveObject(nullptr);
    objectManager->release();
    objectManager = nullptr;
    objectTemplateManager->setActiveObjectTemplate(nullptr);
    objectTemplateManager->deleteAll();
    objectTemplateManager->release();
    objectTemplateManager = nullptr;
}

} // namespace templatetest
