/*
 * Sets up the world that the material tests run in and records what happens there. A global
 * environment registers and initialises the modules once for the whole run, and the fixture then
 * builds fresh managers and a recording game around each test. The game's callbacks write to one
 * shared event list, which the fixture empties before each test.
 */
#include "MaterialTestSupport.h"

#include "core/classes/ClassManager.h"
#include "core/module/CoreModule.h"
#include "core/memory/IMemoryPool.h"
#include "engine/world/module/ObjectModule.h"
#include "engine/world/objects/ObjectServices.h"
#include "engine/world/templates/ObjectTemplateManager.h"
#include "engine/world/module/WorldIds.h"
#include "game/QZMaterialSystem/QZMaterialSystemModule.h"

namespace materialtest {

std::vector<std::string>& events()
{
    static std::vector<std::string> list;
    return list;
}

bool RecordingGame::giveDamage(IObject* object, float damage, int attackerId, int, int, Vec3, int, bool, bool)
{
    damages.push_back(damage);
    events().push_back("giveDamage " + std::to_string(damage) + " by " + std::to_string(attackerId));
    // The hit is recorded before the armour sees it, so events caused by the armour follow it in
    // the list. An object without armour is only recorded.
    if (applyDamage && object)
        if (auto* armor = static_cast<IArmor*>(object->queryComponent(IID_IArmor, IID_IArmor)))
            armor->damage(damage);
    return false;
}

void RecordingGame::handleExplosion(const Vec3& position, float radius, int material, float damage, int attackerId,
                                    IArmor*, int, int, float force, IObject* source, float, bool canTeamKill, bool)
{
    char line[160];
    // snprintf cuts the text at the buffer's size, and %g drops trailing zeros, so a radius of 2
    // reads "r2".
    std::snprintf(line, sizeof line, "explosion at %g,%g,%g r%g m%d d%g by %d f%g tk%d src%s", position.x, position.y,
                  position.z, radius, material, damage, attackerId, force, canTeamKill ? 1 : 0,
                  source ? "yes" : "no");
    events().push_back(line);
}

namespace {

class MaterialClassesEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        // Set before the modules are registered and initialised, so the pool class is already
        // known to them.
        classManager->setDefaultClass(IID_IMemoryPool, CID_MemoryPool);
        classManager->registerServer(new Module());
        m_objects = new ObjectModule();
        classManager->registerServer(m_objects);
        m_objects->init();
        m_materials = new QZMaterialSystemModule();
        classManager->registerServer(m_materials);
        m_materials->init();
    }
    void TearDown() override
    {
        // Closed in the reverse order of their initialisation.
        m_materials->close();
        m_objects->close();
    }

private:
    ObjectModule* m_objects = nullptr;
    QZMaterialSystemModule* m_materials = nullptr;
};

// Runs during static initialisation, before the tests start. GoogleTest takes ownership of the
// environment and deletes it.
[[maybe_unused]] ::testing::Environment* const g_materialClasses =
    ::testing::AddGlobalTestEnvironment(new MaterialClassesEnvironment);

} // namespace

void MaterialTest::SetUp()
{
    // The list is a static that outlives each test, so without this a test would see its
    // predecessor's events.
    events().clear();
    objectManager =
        static_cast<IObjectManager*>(classManager->createInstance(CID_ObjectManager, IID_IObjectManager, nullptr));
    ASSERT_NE(objectManager, nullptr);
    objectTemplateManager = new ObjectTemplateManager();
    ASSERT_NE(setMaterialManager(CID_MaterialManager), nullptr);
    m_game = new RecordingGame();
    vorn::qz::game = m_game;
}

void MaterialTest::TearDown()
{
    // The global is cleared before the release, so it never points to a game that is gone.
    vorn::qz::game = nullptr;
    if (m_game)
        m_game->release();
    m_game = nullptr;
    releaseMaterialManager();
    if (objectManager)
        objectManager->release();
    objectManager = nullptr;
    if (objectTemplateManager) {
        objectTemplateManager->deleteAll();
        objectTemplateManager->release();
    }
    objectTemplateManager = nullptr;
}

TestTemplate* MaterialTest::addTemplate(const std::string& name, std::uint32_t classId)
{
    auto* t = new TestTemplate(name, classId);
    objectTemplateManager->registerTemplate(t);
    // Drops the reference held from construction. The registry keeps the template alive, so the
    // returned pointer is good until TearDown calls deleteAll.
    t->release();
    return t;
}

} // namespace materialtest
