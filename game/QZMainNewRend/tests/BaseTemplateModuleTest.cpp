// The base template module in the driver's table: the template registry
// exists after start-up, knows the seven script type names, and a level's
// free camera template is created, configured and used as the scripts do.

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "DriverTestSupport.h"
#include "console/Console.h"
#include "core/console/ConsoleObjects.h"
#include "core/strings/StringUtils.h"
#include "engine/WorldObjTemplBase/ObjTemplBaseModule.h"
#include "engine/world/cameras/FreeCamera.h"
#include "engine/world/objects/ObjectManager.h"
#include "engine/world/faces/IObjectTemplate.h"
#include "game/objects/items/Item.h"
#include "game/objects/items/Kit.h"
#include "game/objects/rounds/SonarObject.h"
#include "game/objects/rounds/SupplyDepot.h"
#include "game/QZMainNewRend/driver/Setup.h"

using namespace vorn::mox2;
using namespace vorn::mox2::world;

namespace {

// Appends the newline that ends a console line and hands back the text the console put into the
// result. Tests judge a command by that text alone.
std::string scriptLine(const std::string& line)
{
    std::string result;
    io::mainConsole->executeLine(line + "\n", result, false, false, false, true, true);
    return result;
}

// The engine, its console and both managers are shared by the whole process, so whatever one test
// registers is still there for the next. Clearing before and after each test keeps them
// independent of their order.
class BaseTemplateModule : public ::testing::Test {
protected:
    void SetUp() override
    {
        drivertest::startEngineOnce();
        // A fatal failure in SetUp keeps the test body from running, which is why the tests use
        // the console and the template manager without checking them again.
        ASSERT_NE(io::mainConsole, nullptr);
        ASSERT_NE(objectTemplateManager, nullptr);
        // The scripts define their templates anew: none left by an earlier
        // test under the same name.
        clear();
    }
    void TearDown() override { clear(); }
    // The objects before their templates: an object left in the process's
    // manager would outlive its template.
    static void clear()
    {
        // The global is held through another type, and static_cast checks nothing at run time:
        // this relies on the global really being an ObjectManager.
        static_cast<ObjectManager*>(objectManager)->deleteAllRegisteredObjects();
        objectTemplateManager->deleteAll();
    }
};

} // namespace

TEST_F(BaseTemplateModule, RegistryKnowsTheSevenTypeNamesInClassIdOrder)
{
    EXPECT_EQ(objectTemplateManager->getClassNameFromTemplateClassID(CID_FreeCameraTemplate), "FreeCamera");
    // An id that belongs to no template class yields this fixed text rather than an empty string.
    EXPECT_EQ(objectTemplateManager->getClassNameFromTemplateClassID(CID_ObjectTemplateManager),
              "UnknownTemplateClass");
    // With the vehicle part module's five names, the game template module's,
    // the effect module's six, the LOD module's one and the edition module's
    // five among them, and the AI module's one.
    EXPECT_EQ(scriptLine("ObjectTemplate.listTemplateClasses"),
              "Bundle\nCamera\nEffectBundle\nEmitter\nEngine\nEntryPoint\nFloatingBundle\nLensFlare\nLight\n"
              "Particle\nRotationalBundle\nSimpleObject\nSpring\nWing\n"
              "FreeCamera\n"
              // The spawn system takes the name over with its own class.
              "Item\nQZSoldier\nFireArms\nProjectile\nKit\nHandFireArms\nFireArmsBundle\nFlag\nAnimatedBundle\nSpawnPoint\n"
              "SpriteParticle\nObjectSpawner\nFlagBase\nKitPart\nSupplyDepot\nControlPoint\nLodObject\nLandingGear\nObstacle\nAreaObject\nClusterProjectile\nWinch\n"
              "Hook\n"
              "WireLink\nMusicPlayer\nTurbulence\nPlayerControlObject\nSeatObject\nSonarObject\n"
              // The AI's placeholder object.
              "DummyObject\n");
}

TEST_F(BaseTemplateModule, FreeCameraTemplateMakesFreeCamerasAndAnswersForBundlesNotCameras)
{
    // Creating a template answers with its name and also makes it the active one, which the
    // following commands act on without naming it.
    EXPECT_EQ(scriptLine("ObjectTemplate.create FreeCamera MultiPlayerFreeCamera"), "MultiPlayerFreeCamera");
    IObjectTemplate* active = objectTemplateManager->getActiveObjectTemplate();
    ASSERT_NE(active, nullptr);
    EXPECT_EQ(active->getClassID(), CID_FreeCameraTemplate);
    EXPECT_EQ(scriptLine("ObjectTemplate.name"), "MultiPlayerFreeCamera");

    // The template commands of simple objects and bundles find it; those
    // of cameras do not.
    EXPECT_EQ(findActiveTemplate(CID_SimpleObjectTemplate), static_cast<void*>(active->queryImplementation(CID_SimpleObjectTemplate)));
    // The equality above would also hold if both sides were null, so this line is what shows that
    // the template was found.
    EXPECT_NE(findActiveTemplate(CID_SimpleObjectTemplate), nullptr);
    EXPECT_NE(findActiveTemplate(CID_BundleTemplate), nullptr);
    // Despite its name, a free camera template does not answer for the camera class, so a null is
    // the expected result here and for rotational bundles below.
    EXPECT_EQ(findActiveTemplate(CID_CameraTemplate), nullptr);
    EXPECT_EQ(findActiveTemplate(CID_RotationalBundleTemplate), nullptr);

    // The created object is given up through release(), not delete, hence the custom deleter. It
    // goes at the end of the test body, before TearDown deletes the template it was made from.
    std::unique_ptr<IObject, void (*)(IObject*)> camera(active->createObject(),
                                                        [](IObject* o) { o->release(); });
    ASSERT_NE(camera, nullptr);
    // A non-null pointer alone would accept any kind of object; the cast shows that the template
    // made the concrete class.
    EXPECT_NE(dynamic_cast<FreeCamera*>(camera.get()), nullptr);
}

TEST_F(BaseTemplateModule, NetworkableInfoReachesTheActiveTemplateThroughTheReflectedTree)
{
    scriptLine("ObjectTemplate.create FreeCamera MultiPlayerFreeCamera");
    IObjectTemplate* active = objectTemplateManager->getActiveObjectTemplate();
    ASSERT_NE(active, nullptr);
    // With an argument the property is set and the answer is empty; without one, as in the last
    // line of the test, it is read back. Between the two, the getter shows that the value reached
    // the template itself and not just the console.
    EXPECT_EQ(scriptLine("objectTemplate.networkableInfo CamInfo"), "");
    EXPECT_EQ(active->getNetworkableInfo(), "CamInfo");
    EXPECT_EQ(scriptLine("objectTemplate.networkableInfo"), "CamInfo");
}

TEST_F(BaseTemplateModule, CommandsStayReachableAfterClose)
{
    IModule* const* table = vorn::qz::driverModules();
    IModule* module = nullptr;
    // The table ends with a null pointer. The module is picked by its type, so its position in the
    // table does not matter.
    for (int i = 0; table[i]; ++i)
        if (dynamic_cast<ObjTemplBaseModule*>(table[i]))
            module = table[i];
    ASSERT_NE(module, nullptr);
    // The engine keeps running and nothing in this test opens the module again, so the command
    // after it runs against a closed module.
    EXPECT_TRUE(module->close());
    EXPECT_EQ(scriptLine("ObjectTemplate.create SimpleObject rock_1"), "rock_1");
}

TEST_F(BaseTemplateModule, DemoModObjectScriptDefinesTheFreeCamera)
{
    std::ifstream in(std::string(GAMEHOST_REPO_DIR) + "/mods/demo/content/objects/demo.con");
    // Stops here when the script can't be opened; otherwise a missing file would look like a
    // script that defines nothing.
    ASSERT_TRUE(in);
    std::stringstream script;
    script << in.rdbuf();
    std::string result;
    // The whole script goes over in one call, line breaks included. Its result text is not
    // examined; the templates it leaves behind are the evidence.
    io::mainConsole->executeLine(script.str(), result, false, false, false, true, true);
    // Looked up by name, because the script defines other templates too and the active one need
    // not be the camera.
    IObjectTemplate* camera = objectTemplateManager->getTemplate("MultiPlayerFreeCamera");
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->getClassID(), CID_FreeCameraTemplate);
    EXPECT_EQ(camera->getNetworkableInfo(), "CamInfo");
}

// Uses no fixture, so it starts the engine itself and clears the managers in its last two lines.
TEST(DemoModObjects, KitsPerTeamKitPartsOnBonesADepotAndAnObstacle)
{
    drivertest::startEngineOnce();
    std::ifstream in(std::string(GAMEHOST_REPO_DIR) + "/mods/demo/content/objects/demo.con");
    ASSERT_TRUE(in);
    std::stringstream script;
    script << in.rdbuf();
    std::string result;
    io::mainConsole->executeLine(script.str(), result, false, false, false, true, true);

    for (int team : {1, 2}) {
        SCOPED_TRACE(team);
        // Since static_cast verifies nothing, the class id passed to getTemplate is what ties the
        // returned pointer to KitTemplate. The lookups below follow the same pattern with their
        // own ids.
        auto* kit = static_cast<KitTemplate*>(
            objectTemplateManager->getTemplate("DemoKitTeam" + std::to_string(team), CID_KitTemplate));
        ASSERT_NE(kit, nullptr);
        EXPECT_EQ(kit->getTeam(), team);
        // The two teams must have different kit types, and the kit index must be the number of
        // that type: team 2's kit has the index KTAssaultAlt.
        EXPECT_EQ(kit->getType(), team == 1 ? vorn::qz::KTAssault : vorn::qz::KTAssaultAlt);
        EXPECT_EQ(kit->getKitIndex(), static_cast<int>(kit->getType()));
        EXPECT_FALSE(kit->getKitIcon().empty());
        EXPECT_EQ(kit->getWeaponIcons().size(), 3u);
        // Fatal, unlike its neighbours, because the next lines read the entries 0 to 2.
        ASSERT_EQ(kit->getNoTemplates(), 3);
        EXPECT_EQ(kit->getTemplate(0), "DemoHandRifle");
        EXPECT_EQ(kit->getTemplate(1), "DemoPistol");
        EXPECT_EQ(kit->getTemplate(2), "DemoMedicPack");
    }
    for (const auto& [name, bone] : {std::pair{"DemoSoldierHead", "bip01 head"}, std::pair{"DemoSoldierBody", "bip01 spine1"}}) {
        auto* part = static_cast<KitPartTemplate*>(objectTemplateManager->getTemplate(name, CID_KitPartTemplate));
        ASSERT_NE(part, nullptr) << name;
        // Only the bone name from the script is lowered, so the expected names in the list above
        // must be written in lower case.
        EXPECT_EQ(getLowerCase(part->getBoneName()), bone);
        EXPECT_EQ(part->getTeamGeometries().size(), 2u) << name;
    }
    auto* depot = static_cast<SupplyDepotTemplate*>(
        objectTemplateManager->getTemplate("DemoSupplyDepot", CID_SupplyDepotTemplate));
    ASSERT_NE(depot, nullptr);
    EXPECT_EQ(depot->getAmmoSupplies().size(), 1u);
    // Only the sign of the heal rate is fixed, so the content may tune it, whereas the obstacle's
    // damage below must be exactly 10.
    EXPECT_GT(depot->getHealRate(), 0.0f);
    auto* wire = static_cast<ObstacleTemplate*>(objectTemplateManager->getTemplate("DemoBarbedWire", CID_ObstacleTemplate));
    ASSERT_NE(wire, nullptr);
    EXPECT_EQ(wire->getDamage(), 10.0f);
    // Objects go before templates here too, for the reason given at the fixture's clear().
    static_cast<ObjectManager*>(objectManager)->deleteAllRegisteredObjects();
    objectTemplateManager->deleteAll();
}
