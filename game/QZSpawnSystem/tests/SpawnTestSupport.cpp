/*
 * Sets up the modules once for the whole test program and builds a new world around each test. The
 * environment registers and initialises the modules, and the fixture then creates its managers
 * through the class manager they filled. Points, carriers and templates made by the helpers are
 * kept in lists, from which TearDown releases them. Points must be destroyed through the fixture's
 * own helper, or the list would keep a dead pointer.
 */
#include "SpawnTestSupport.h"

#include <algorithm>

#include "core/classes/ClassManager.h"
#include "core/module/CoreModule.h"
#include "core/memory/IMemoryPool.h"
#include "engine/world/module/ObjectModule.h"
#include "engine/world/templates/ObjectTemplateManager.h"
#include "engine/world/module/WorldIds.h"
#include "engine/world/module/WorldModule.h"
#include "engine/world/module/WorldPref.h"
#include "game/QZSpawnSystem/QZSpawnSystemModule.h"

namespace spawntest {

namespace {

class SpawnClassesEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        classManager->setDefaultClass(IID_IMemoryPool, CID_MemoryPool);
        classManager->registerServer(new vorn::mox2::Module());
        m_objects = new ObjectModule();
        classManager->registerServer(m_objects);
        m_objects->init();
        objectTemplateManager = new ObjectTemplateManager();
        m_spawn = new vorn::qz::QZSpawnSystemModule();
        classManager->registerServer(m_spawn);
        m_spawn->init();
    }
    void TearDown() override
    {
        m_spawn->close();
        m_objects->close();
        objectTemplateManager->deleteAll();
        objectTemplateManager->release();
        objectTemplateManager = nullptr;
    }

private:
    ObjectModule* m_objects = nullptr;
    vorn::qz::QZSpawnSystemModule* m_spawn = nullptr;
};

// This runs during static initialisation, before main, so linking this file in is enough.
// GoogleTest takes ownership of the environment and deletes it.
[[maybe_unused]] ::testing::Environment* const g_spawnClasses =
    ::testing::AddGlobalTestEnvironment(new SpawnClassesEnvironment);

} // namespace

void SpawnTest::SetUp()
{
    WorldPref::mWorldTime = 0.0;
    objectManager =
        static_cast<IObjectManager*>(classManager->createInstance(CID_ObjectManager, IID_IObjectManager, nullptr));
    ASSERT_NE(objectManager, nullptr);
    spawnPointManager = static_cast<ISpawnPointManager*>(
        classManager->createInstance(vorn::qz::CID_QZSpawnPointManager, IID_ISpawnPointManager, nullptr));
    ASSERT_NE(vorn::qz::getQZSpawnPointManager(), nullptr);
    m_game = new SpawnGame();
    vorn::qz::game = m_game;
    m_terrain = new SizedTerrain(-100.0f);
}

void SpawnTest::TearDown()
{
    // Points go first, while the manager they leave, the game they ask and their templates still
    // exist. Each call removes the last entry, so the loop ends.
    while (!m_points.empty())
        destroy(m_points.back());
    for (Object* carrier : m_carriers)
        carrier->release();
    m_carriers.clear();
    if (spawnPointManager)
        spawnPointManager->release();
    spawnPointManager = nullptr;
    vorn::qz::game = nullptr;
    m_game->release();
    m_terrain->release();
    for (QZSpawnPointTemplate* t : m_templates)
        t->release();
    m_templates.clear();
    objectTemplateManager->deleteAll();
    objectManager->release();
    objectManager = nullptr;
}

QZSpawnPointTemplate* SpawnTest::makeTemplate(std::int32_t group)
{
    auto* t = new QZSpawnPointTemplate();
    t->m_group = group;
    m_templates.push_back(t);
    return t;
}

QZSpawnPoint* SpawnTest::makePoint(QZSpawnPointTemplate* t, const Vec3& position, IObject* parent)
{
    auto* point = static_cast<QZSpawnPoint*>(t->createObject());
    // The parent takes a reference of its own: destruction drops both.
    if (parent)
        parent->addChild(point);
    // The position is set before init, so the point already has its place when it is initialised.
    point->setAbsolutePosition(position);
    point->init();
    m_points.push_back(point);
    return point;
}

Object* SpawnTest::makeCarrier()
{
    auto* carrier = new Object();
    m_carriers.push_back(carrier);
    return carrier;
}

void SpawnTest::destroy(QZSpawnPoint* point)
{
    // The point must still be in the list: erasing the end iterator is undefined, so destroying a
    // point twice is not allowed.
    m_points.erase(std::find(m_points.begin(), m_points.end(), point));
    point->immediateDestroy();
}

} // namespace spawntest
