// The vegetation at start-up: the geometry module's init reaches the
// vegetation entries that the terrain library hands it, the terrain
// module's init its own, the managers the driver makes are what the
// entries answer, and the overgrowth sits in the object manager's
// vegetation culler slot.

#include <gtest/gtest.h>

#include <string>

#include "DriverTestSupport.h"
#include "engine/GeomPatchTerrain/OverGrowthManager.h"
#include "engine/GeomPatchTerrain/PatchTerrainTemplate.h"
#include "engine/GeomPatchTerrain/UnderGrowthManager.h"
#include "engine/world/faces/IObjectManager.h"
#include "reflection/wrappers/SimpleWrapperMan.h"
#include "reflection/wrappers/WrapperMan.h"

using namespace vorn::mox2;

namespace {

std::string run(const std::string& line)
{
    std::string answer;
    G_simple_line_parser->execute_line(line, answer);
    return answer;
}

} // namespace

TEST(VegetationStartup, ModulesRegisterTheEntriesAndTheManagersAnswerThem)
{
    drivertest::startEngineOnce();
    auto* t = new geom::PatchTerrainTemplate();
    const vorn::WNodePtr terrain(t, typeid(geom::PatchTerrainTemplate*), false, nullptr,
                                 typeid(geom::PatchTerrainTemplate));
    EXPECT_NE(vorn::wrapMan->wrapper(terrain, "lodDistance"), nullptr);
    t->release();

    // The module table makes the object manager before the driver makes
    // the managers: the overgrowth is its vegetation culler.
    ASSERT_NE(world::objectManager, nullptr);
    geom::createVegetationManagers();
    ASSERT_NE(geom::underGrowthManager, nullptr);
    ASSERT_NE(geom::overGrowthManager, nullptr);
    auto* impl = static_cast<world::IObjectManagerForImpl*>(
        world::objectManager->queryInterface(world::IID_IObjectManagerForImpl));
    ASSERT_NE(impl, nullptr);
    EXPECT_EQ(impl->getOverGrowthCuller(), static_cast<world::ICuller*>(geom::overGrowthManager));
    geom::UnderGrowthManager* made = geom::underGrowthManager;
    // Both names lead to their manager (an unknown name would be reported
    // at the first step), whose members are then looked up.
    EXPECT_EQ(run("underGrowth.noSuchSetting"), "Error unknown function noSuchSetting");
    EXPECT_EQ(run("overGrowth.noSuchSetting"), "Error unknown function noSuchSetting");
    EXPECT_EQ(run("noSuchManager.viewDistance"), "Error unknown function noSuchManager");
    geom::overGrowthManager->patchesDirty = false;
    run("overGrowth.regeneratedPatches");
    EXPECT_TRUE(geom::overGrowthManager->patchesDirty);
    // Made once: a second call keeps the managers.
    geom::createVegetationManagers();
    EXPECT_EQ(geom::underGrowthManager, made);
}
