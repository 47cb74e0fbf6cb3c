/*
 * Brings up the object and vegetation systems for each test and takes them down again. Class,
 * value type and wrapper registration happens once a process, triggered by a base class of the
 * fixture so that it precedes the fixture's members. SetUp then fills the global manager slots
 * with fresh instances before the vegetation managers are made, and TearDown empties them with the
 * vegetation managers first. Plants and growth types are added by the tests in between, and plants
 * are matched to their geometry by name.
 */
#include "VegetationTestSupport.h"

#include "core/classes/ClassFactory.h"
#include "core/classes/ClassManager.h"
#include "core/module/ModuleBase.h"
#include "engine/world/objects/ObjectManager.h"
#include "engine/world/module/ObjectModule.h"
#include "engine/world/templates/ObjectTemplateManager.h"
#include "io/module/IoModule.h"
#include "reflection/wrappers/SimpleWrapperMan.h"
#include "reflection/wrappers/WrapperMan.h"
#include "reflection/templates/ValueKindLayouts.h"

namespace vegtest {

namespace {

// Adds the template manager to the class list, so that SetUp can create it through the class
// manager by its ID.
class RegistryModule : public ModuleBase {
public:
    void getClassList(std::vector<ClassRegInfo>& list) override
    {
        list.push_back({world::CID_ObjectTemplateManager, "vorn.mox2.world.ObjectTemplateManager.VegTest",
                        &ClassFactory<world::ObjectTemplateManager>::create});
    }
};

void registerOnce()
{
    static const bool done = [] {
        // Value types first, as at engine start-up.
        static const char* kindNames[] = {"CRDNone", "CRDUniform", "CRDExponential", "CRDNormal"};
        // Once a process, shared with the terrain fixtures: a second set of
        // the wrapper system's entries would be refused and lost.
        geomtest::registerValueTypes();
        // The count has to match the length of kindNames, and the names stand in the order of the
        // enum's values.
        vorn::wrapMan->addType(new vorn::WTypeEnum<ContRandDist>("ContRandDist", 4, kindNames));
        // The slashes separate the parts in text, as in "CRDUniform/-180/180/false".
        vorn::wrapMan->addType(new vorn::WTypeRandDist("RandDist", '/', '/', '/'));
        terraintest::registerTerrainModule();
        auto* objects = new world::ObjectModule();
        classManager->registerServer(objects);
        classManager->registerServer(new RegistryModule());
        objects->init();
        addGeomUnderGrowthWrappers();
        // Tree files through the file manager, as the io module sets them.
        io::addIOWrappers();
        return true;
    }();
    (void)done;
}

} // namespace

RegisteredOnce::RegisteredOnce() { registerOnce(); }

void VegetationTest::SetUp()
{
    world::objectManager = static_cast<world::IObjectManager*>(
        classManager->createInstance(world::CID_ObjectManager, world::IID_IObjectManager, nullptr));
    ASSERT_NE(world::objectManager, nullptr);
    world::objectTemplateManager = static_cast<world::IObjectTemplateManager*>(
        classManager->createInstance(world::CID_ObjectTemplateManager, world::IID_IObjectTemplateManager, nullptr));
    ASSERT_NE(world::objectTemplateManager, nullptr);
    createVegetationManagers();
}

void VegetationTest::TearDown()
{
    // The undergrowth manager is deleted outright, while the overgrowth manager is reference
    // counted. Its slot is cleared first, and its scene objects are exported while the object
    // manager still exists.
    delete underGrowthManager;
    underGrowthManager = nullptr;
    if (OverGrowthManager* o = overGrowthManager) {
        overGrowthManager = nullptr;
        o->exportSceneObjects();
        o->release();
    }
    // The object manager lets go of the culler and the world's objects.
    static_cast<world::IObjectManagerForImpl*>(world::objectManager->queryInterface(world::IID_IObjectManagerForImpl))
        ->deleteAllRegisteredObjects();
    world::objectManager->release();
    world::objectManager = nullptr;
    world::objectTemplateManager->deleteAll();
    world::objectTemplateManager->release();
    world::objectTemplateManager = nullptr;
    // These are the references from addPlant, given up only after the objects and the template
    // manager are gone.
    for (PlantTemplate* p : plants)
        p->release();
}

PlantTemplate* VegetationTest::addPlant(const std::string& name, float radius, bool mesh)
{
    // The shared name is the link: a PlantTemplate looks up the geometry template under its own
    // name when it creates an object.
    auto* t = new PlantTemplate();
    t->setName(name);
    plants.push_back(t);
    auto* g = new PlantGeomTemplate(radius, mesh);
    g->setName(name);
    geometries->addTemplate(g, name);
    g->release();
    geometries.forget(name);
    return t;
}

GrowthManager::Type* VegetationTest::addType(GrowthManager& m, int material, const std::string& geometry)
{
    auto* t = new GrowthManager::Type();
    t->geometryName = geometry;
    // The material's list holds bare pointers, so a test that empties the list itself must delete
    // the types.
    m.materials[static_cast<std::size_t>(material)]->types.push_back(t);
    return t;
}

std::string VegetationTest::run(const std::string& line)
{
    std::string answer;
    G_simple_line_parser->execute_line(line, answer);
    return answer;
}

} // namespace vegtest
