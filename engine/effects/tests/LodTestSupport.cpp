/*
 * Registers the module's classes and runs its init once per test program, then gives each LodTest
 * the same starting state. SetUp saves the distance factor and the render view before replacing
 * them, and TearDown puts them back, so a test must leave both hooks paired. The object helpers
 * build recording objects in the fixture's world, with templates made on first use and found by
 * name afterwards.
 */
#include "LodTestSupport.h"

#include "core/classes/ClassManager.h"
#include "core/module/CoreModule.h"
#include "engine/effects/lod/ObjTemplLodModule.h"

namespace lodtest {

namespace {

class LodModuleEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        classManager->setDefaultClass(IID_IMemoryPool, CID_MemoryPool);
        auto* module = new ObjTemplLodModule();
        classManager->registerServer(module);
        module->init();
    }
};

// The initializer does the work: it runs before main and hands the environment to googletest,
// which owns it and calls its SetUp ahead of the first test.
[[maybe_unused]] ::testing::Environment* const g_lodModule =
    ::testing::AddGlobalTestEnvironment(new LodModuleEnvironment);

} // namespace

void LodTest::SetUp()
{
    WorldTest::SetUp();
    ObjTemplLodModule::registerTemplateTypes();
    // Created only while the global is null, so one manager serves later tests too; TearDown
    // empties it with deleteAll.
    if (!lodSelectorTemplateManager)
        lodSelectorTemplateManager = static_cast<ILodSelectorTemplateManager*>(classManager->createInstance(
            CID_LodSelectorTemplateManager, IID_ILodSelectorTemplateManager, nullptr));
    ASSERT_NE(lodSelectorTemplateManager, nullptr);
    // TearDown indexes by geometryLodMode again, so a test that changes the mode must restore it
    // first.
    auto& settings = geom::geometryLodSettings[geom::geometryLodMode];
    m_savedFactor = settings.distanceLodFactor;
    settings.distanceLodFactor = 1.0f;
    m_savedView = rend::renderView;
    rend::renderView = nullptr;
    DistCompareLodSelector2::m_comparisonLodSelectorValue = 0;
    ILodObject::m_forceHighestLod = false;
}

void LodTest::TearDown()
{
    lodSelectorTemplateManager->deleteAll();
    geom::geometryLodSettings[geom::geometryLodMode].distanceLodFactor = m_savedFactor;
    rend::renderView = m_savedView;
    DistCompareLodSelector2::m_comparisonLodSelectorValue = 0;
    WorldTest::TearDown();
}

IObjectTemplate* LodTest::objectTemplate(const std::string& name)
{
    if (IObjectTemplate* t = templates().getTemplate(name))
        return t;
    IObjectTemplate* t = templates().createTemplate("SimpleObject", name);
    t->release(); // the registry keeps it
    return t;
}

worldtest::RecordingObject* LodTest::rootAt(const Vec3& p, const std::string& templateName)
{
    auto* o = new worldtest::RecordingObject(templateName.empty() ? nullptr : objectTemplate(templateName),
                                             templateName.empty() ? "root" : templateName);
    o->init();
    o->setAbsolutePosition(p);
    return o;
}

worldtest::RecordingObject* LodTest::childOf(IObject* parent, const std::string& templateName)
{
    auto* o = new worldtest::RecordingObject(templateName.empty() ? nullptr : objectTemplate(templateName),
                                             templateName.empty() ? "child" : templateName);
    // Attached before init, so that init already runs with the parent in place.
    parent->addChild(o);
    o->init();
    return o;
}

} // namespace lodtest
