/*
 * Registers the classes the world tests need once per process, then gives each test its own object
 * manager and template registry. The global environment runs before the first test, because the
 * fixture's SetUp creates both managers by class ID and needs those registrations. TearDown
 * empties the two singleton slots again, and the object module is closed after the last test.
 */
#include "engine/world/tests/WorldTestEnvironment.h"

#include "core/classes/ClassFactory.h"
#include "core/classes/ClassManager.h"
#include "core/module/CoreModule.h"
#include "core/module/ModuleBase.h"
#include "engine/world/module/ObjectModule.h"
#include "engine/world/templates/ObjectTemplateManager.h"

namespace worldtest {

namespace {

// Classes that later modules bring: the template registry and template
// classes for the type names the tests use.
class TestTemplateModule : public ModuleBase {
public:
    // Each entry ties a class ID to a factory, and the fixture's SetUp ties short names to the
    // same IDs. "Bundle" thus leads to CID_BundleTemplate and on to
    // TestTemplateOf<CID_BundleTemplate>; an ID missing here would leave its short name without a
    // class.
    void getClassList(std::vector<ClassRegInfo>& list) override
    {
        list.push_back({CID_ObjectTemplateManager, "vorn.mox2.world.ObjectTemplateManager.Test",
                        &ClassFactory<ObjectTemplateManager>::create});
        list.push_back({CID_BundleTemplate, "vorn.mox2.world.ObjectTemplate.TestBundle",
                        &ClassFactory<TestTemplateOf<CID_BundleTemplate>>::create});
        list.push_back({kTestCameraClass, "vorn.mox2.world.ObjectTemplate.TestCamera",
                        &ClassFactory<TestTemplateOf<kTestCameraClass>>::create});
        list.push_back({CID_RotationalBundleTemplate, "vorn.mox2.world.ObjectTemplate.TestRotationalBundle",
                        &ClassFactory<TestTemplateOf<CID_RotationalBundleTemplate>>::create});
        list.push_back({CID_SimpleObjectTemplate, "vorn.mox2.world.ObjectTemplate.TestSimpleObject",
                        &ClassFactory<TestTemplateOf<CID_SimpleObjectTemplate>>::create});
    }
};

class WorldClassesEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        classManager->setDefaultClass(IID_IMemoryPool, CID_MemoryPool);
        classManager->registerServer(new Module());
        m_objects = new ObjectModule();
        classManager->registerServer(m_objects);
        classManager->registerServer(new TestTemplateModule());
        // The module is initialised after all three servers are registered, and the pointer is
        // kept so that TearDown closes this same instance.
        m_objects->init();
    }
    void TearDown() override { m_objects->close(); }

private:
    ObjectModule* m_objects = nullptr;
};

// Only the initialiser matters: it runs before main and hands the environment to the test
// framework, which owns and deletes it.
[[maybe_unused]] ::testing::Environment* const g_worldClasses =
    ::testing::AddGlobalTestEnvironment(new WorldClassesEnvironment);

} // namespace

void WorldTest::SetUp()
{
    // The log is shared between tests, so entries from the previous one must go before anything
    // new is recorded.
    callLog().calls.clear();
    objectManager = static_cast<IObjectManager*>(classManager->createInstance(CID_ObjectManager, IID_IObjectManager, nullptr));
    // A fatal failure here skips the test body but not TearDown, which is why TearDown checks both
    // slots for null.
    ASSERT_NE(objectManager, nullptr);
    objectTemplateManager = static_cast<IObjectTemplateManager*>(
        classManager->createInstance(CID_ObjectTemplateManager, IID_IObjectTemplateManager, nullptr));
    ASSERT_NE(objectTemplateManager, nullptr);
    templates().registerTemplateClass(CID_BundleTemplate, "Bundle");
    templates().registerTemplateClass(kTestCameraClass, "Camera");
    templates().registerTemplateClass(CID_RotationalBundleTemplate, "RotationalBundle");
    templates().registerTemplateClass(CID_SimpleObjectTemplate, "SimpleObject");
}

// The object manager is released while the templates still exist. The registry is emptied before
// its own release, and both slots are nulled so that no stale pointer reaches the next test.
void WorldTest::TearDown()
{
    if (objectManager)
        objectManager->release();
    objectManager = nullptr;
    if (objectTemplateManager) {
        objectTemplateManager->deleteAll();
        objectTemplateManager->release();
    }
    objectTemplateManager = nullptr;
}

RecordingObject* WorldTest::makeObject(const std::string& label)
{
    auto* object = new RecordingObject(nullptr, label);
    object->init();
    return object;
}

// The child is already initialised when it is attached.
RecordingObject* WorldTest::makeChild(IObject* parent, const std::string& label)
{
    RecordingObject* child = makeObject(label);
    parent->addChild(child);
    return child;
}

} // namespace worldtest
