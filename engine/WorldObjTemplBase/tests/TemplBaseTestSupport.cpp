/*
 * Brings up the modules a single time per process and gives the tests two ways in: call() goes
 * through the console command table, while read() and write() go through the wrapper that wrapMan
 * finds for a node. The fixture empties the template registry before and after each test, because
 * the registry lives on between tests.
 */
#include "TemplBaseTestSupport.h"

#include "core/classes/ClassManager.h"
#include "core/module/CoreModule.h"
#include "core/memory/IMemoryPool.h"
#include "core/module/ModuleStartup.h"
#include "engine/WorldObjTemplBase/ObjTemplBaseModule.h"
#include "engine/world/module/ObjectModule.h"
#include "engine/world/physics/PhysicsModule.h"
#include "engine/world/module/WorldModule.h"
#include "reflection/templates/ValueKindLayouts.h"

namespace templbasetest {

void startModulesOnce()
{
    // A function-local static runs its initializer once, so later calls fall straight through.
    static const bool started = [] {
        vorn::addWrapperSystemWrappers();
        vorn::wrapMan->addType(new vorn::WTypeVec3("Vec3", '/', '/'));
        // Core gives the block pools and physics the node pools that
        // objects made from templates take.
        static IModule* const table[] = {new vorn::mox2::Module(), new world::Module(), new ObjectModule(),
                                         new ObjTemplBaseModule(), new PhysicsModule(), nullptr};
        static const DefaultClassSetting defaults[] = {{IID_IMemoryPool, CID_MemoryPool}};
        startModules(table, defaults, {});
        return true;
    }();
    (void)started;
}

std::string call(const std::string& object, const std::string& function, std::vector<std::string> args)
{
    const vorn::mox2::testing::FakeConsoleCaller caller{mainConsoleObjects()};
    return caller.call(object, function, std::move(args));
}

void TemplBaseTest::SetUp()
{
    startModulesOnce();
    ASSERT_NE(objectTemplateManager, nullptr);
    objectTemplateManager->deleteAll();
}

void TemplBaseTest::TearDown()
{
    objectTemplateManager->deleteAll();
}

std::string read(const vorn::WNodePtr& node, const char* name)
{
    vorn::Wrapper* w = vorn::wrapMan->wrapper(node, name);
    if (!w)
        return "<none>";
    std::string answer;
    // Mode 0 reads into the answer; write() uses mode 1, which applies the argument set just
    // before it.
    w->execute(0, node, &answer);
    return answer;
}

void write(const vorn::WNodePtr& node, const char* name, const std::string& value)
{
    vorn::Wrapper* w = vorn::wrapMan->wrapper(node, name);
    // A failed assertion leaves only write(); the calling test carries on.
    ASSERT_NE(w, nullptr) << name;
    w->setArgs({value});
    w->execute(1, node, nullptr);
}

} // namespace templbasetest
