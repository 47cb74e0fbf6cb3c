/*
 * Builds the world that the editing command tests run in. A process-wide environment registers the
 * core, world and tool modules with the class manager before the first test, and the fixture then
 * creates an object manager and a template manager for each test. Both are kept in globals that
 * tests and helpers read directly, so SetUp has to fill them before a command runs, and TearDown
 * sets them back to null. Tests add templates with makeTemplate and send console lines through
 * run.
 */
#include "ObjectAdminTestWorld.h"

#include "console/OldConsole.h"
#include "core/classes/ClassFactory.h"
#include "core/classes/ClassManager.h"
#include "core/module/CoreModule.h"
#include "core/module/ModuleBase.h"
#include "engine/tools/ObjectAdmin.h"
#include "engine/tools/ObjectModule.h"
#include "engine/world/cameras/Camera.h"
#include "engine/world/module/ObjectModule.h"
#include "engine/world/templates/ObjectTemplateManager.h"

namespace tooltest {

IObject* SizedTemplate::createObject() const
{
    return new SizedObject(this);
}

namespace {

class ToolTestClasses : public ModuleBase {
public:
    void getClassList(std::vector<ClassRegInfo>& list) override
    {
        list.push_back({CID_ObjectTemplateManager, "vorn.mox2.world.ObjectTemplateManager.ToolTest",
                        &ClassFactory<ObjectTemplateManager>::create});
        list.push_back({CID_CameraTemplate, "vorn.mox2.world.ObjectTemplate.ToolTestCamera",
                        &ClassFactory<CameraTemplate>::create});
    }
};

class ToolEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        classManager->setDefaultClass(IID_IMemoryPool, CID_MemoryPool);
        classManager->registerServer(new Module());
        m_objects = new world::ObjectModule();
        classManager->registerServer(m_objects);
        classManager->registerServer(new ToolTestClasses());
        m_objects->init();
        m_tools = new tool::ObjectModule();
        classManager->registerServer(m_tools);
        m_tools->init();
    }
    void TearDown() override { m_objects->close(); }

private:
    world::ObjectModule* m_objects = nullptr;
    tool::ObjectModule* m_tools = nullptr;
};

// Runs during static initialisation, so the environment is known before the tests start.
// googletest owns and deletes it; the variable exists only to make the call happen.
[[maybe_unused]] ::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new ToolEnvironment);

} // namespace

const Vec3 ToolWorld::kCameraPosition(1.0f, 2.0f, 3.0f);
const Vec3 ToolWorld::kCameraForward(1.0f, 0.0f, 0.0f);

void ToolWorld::SetUp()
{
    // This global outlives a test and the console can change it, so each test starts again from 5.
    tool::noRadiusCreateDistanceFromCamera = 5.0f;
    objectManager = static_cast<IObjectManager*>(classManager->createInstance(CID_ObjectManager, IID_IObjectManager, nullptr));
    ASSERT_NE(objectManager, nullptr);
    objectTemplateManager = static_cast<IObjectTemplateManager*>(
        classManager->createInstance(CID_ObjectTemplateManager, IID_IObjectTemplateManager, nullptr));
    ASSERT_NE(objectTemplateManager, nullptr);
    objectManager->initGrid(Vec2(-1024, -1024), Vec2(1024, 1024), 0, Vec3());
    objectTemplateManager->registerTemplateClass(CID_CameraTemplate, "Camera");
    objectTemplateManager->registerTemplateClass(CID_SimpleObjectTemplate, "SimpleObject");
    IObject* camera = objectManager->getCamera();
    ASSERT_NE(camera, nullptr);
    // Looking along +X: the camera's forward (Z) row is +X.
    Mat4 view;
    // Row 0 is up cross forward, (0,1,0) x (1,0,0) = (0,0,-1), which keeps the basis orthonormal
    // and unmirrored.
    view.setRow(0, Vec3(0, 0, -1));
    view.setRow(1, Vec3(0, 1, 0));
    view.setRow(2, kCameraForward);
    view.setPosition(kCameraPosition);
    camera->setAbsoluteTransformation(view);
    previousScripts = io::setScriptFileSource(&scripts);
}

void ToolWorld::TearDown()
{
    // The console's source points at a member of this fixture, so the earlier one must return
    // before the fixture is destroyed.
    io::setScriptFileSource(previousScripts);
    objectManager->setActiveObject(nullptr);
    objectManager->release();
    objectManager = nullptr;
    // Templates go after the object manager, because a SizedObject reads its radius through its
    // template.
    objectTemplateManager->deleteAll();
    objectTemplateManager->release();
    objectTemplateManager = nullptr;
}

// The caller gets a borrowed pointer and must not release it; it is valid until the template is
// deleted, at the latest in TearDown.
SizedTemplate* ToolWorld::makeTemplate(const std::string& name, float radius, std::uint32_t classId)
{
    auto* t = new SizedTemplate();
    t->classId = classId;
    t->radius = radius;
    t->setName(name);
    // The registry holds the template from here on.
    t->release();
    return t;
}

std::string ToolWorld::run(const std::string& line, AccessType access)
{
    std::string text;
    lastStatus = static_cast<io::OldConsole*>(io::mainConsole)->handleCommand(line, text, access);
    return text;
}

} // namespace tooltest
