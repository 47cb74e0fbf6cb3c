// The vegetation and terrain entries of the reflection tree: ranges, what a
// saved tree holds (against a golden file), the material and type lists,
// the tree files of both managers, and a level whose vegetation comes from
// its tree files and whose plants answer ray casts.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "VegetationTestSupport.h"
#include "reflection/wrappers/Wrapper.h"
#include "reflection/wrappers/WrapperMan.h"
#include "reflection/templates/FileHandling.h"

namespace vegtest {
namespace {

using vorn::WNodePtr;
using vorn::Wrapper;

// The node is built from the bare pointer and the static type T, so the object has to stay alive
// for as long as the node is used.
template <class T>
WNodePtr nodeOf(T* object)
{
    return WNodePtr(object, typeid(T*), false, nullptr, typeid(T));
}

// An unknown entry fails the test but still returns an empty string, so the remaining checks run.
// Executing with 0 arguments is the read form.
std::string read(const WNodePtr& node, const char* name)
{
    Wrapper* w = vorn::wrapMan->wrapper(node, name);
    EXPECT_NE(w, nullptr) << name;
    std::string answer;
    if (w) {
        w->execute(0, node, &answer);
    }
    return answer;
}

// The new value is held by the wrapper, not passed to execute, so priming, setting and executing
// belong together in this order. The count of 1 makes it a write.
void write(const WNodePtr& node, const char* name, const std::string& value)
{
    Wrapper* w = vorn::wrapMan->wrapper(node, name);
    ASSERT_NE(w, nullptr) << name;
    w->primeArgument(node);
    w->setArgs({value});
    w->execute(1, node, nullptr);
}

// Read in binary so that line endings reach the comparison unchanged. A file that cannot be opened
// gives an empty string.
std::string fileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool noPlantsAnswer(OverGrowthManager* m)
{
    std::vector<world::CullerEntryId> ids;
    m->getAllObjects(ids);
    return ids.empty();
}

class VegetationWrappersTest : public VegetationTest {
protected:
    // The base set-up has to run first because it makes the managers; the folder is then ready
    // before a test saves a tree into it.
    void SetUp() override
    {
        VegetationTest::SetUp();
        std::filesystem::create_directories("level/growth");
    }
};

TEST_F(VegetationWrappersTest, TerrainTemplateRanges)
{
    auto* t = new PatchTerrainTemplate();
    const WNodePtr node = nodeOf(t);
    const struct {
        const char* name;
        const char* value;
        // Pairs of a written value and what is read back. numLodsUsed is held to 1 to 4, so 0
        // becomes 1 and 9 becomes 4, and lodDistance to 0 to 9999. The two cell sizes have no
        // range: even -7 is kept as written.
        const char* stored;
    } cases[] = {{"numLodsUsed", "0", "1"},           {"numLodsUsed", "9", "4"},     {"numLodsUsed", "2", "2"},
                 {"lodDistance", "-5", "0"},          {"lodDistance", "20000", "9999"},
                 {"cellSize", "-7", "-7"},            {"waterCellSize", "100000", "100000"}};
    for (const auto& c : cases) {
        write(node, c.name, c.value);
        EXPECT_EQ(read(node, c.name), c.stored) << c.name << " " << c.value;
    }
    t->release();
}

TEST_F(VegetationWrappersTest, ManagerSettingsAreClampedAndReachTheSetters)
{
    // A value out of range is no error: the answer is empty and the nearest limit is stored, here
    // 2000 for 5000.
    EXPECT_EQ(run("underGrowth.viewDistance 5000"), "");
    EXPECT_FLOAT_EQ(underGrowthManager->getViewDistance(), 2000.0f);
    run("overGrowth.viewDistance 5000");
    EXPECT_FLOAT_EQ(overGrowthManager->getViewDistance(), 2000.0f);
    // Looks beyond the distance itself: the patch size must be 500 once the view distance is held
    // at 2000.
    EXPECT_FLOAT_EQ(overGrowthManager->patchSize, 500.0f);
    run("overGrowth.fadeRange 3");
    EXPECT_FLOAT_EQ(overGrowthManager->fadeRange, 1.0f);
    run("underGrowth.materialMapSideSize 9000");
    EXPECT_EQ(underGrowthManager->materialMapSideSize, 4096u);

    const WNodePtr over = nodeOf(overGrowthManager);
    // An entry without arguments can be read but not written.
    Wrapper* inUse = vorn::wrapMan->wrapper(over, "closeDistCurrentlyInUse");
    ASSERT_NE(inUse, nullptr);
    EXPECT_EQ(inUse->numArgs(), 0);
    EXPECT_EQ(read(over, "closeDistCurrentlyInUse"), "0");
    EXPECT_EQ(vorn::wrapMan->wrapper(nodeOf(underGrowthManager), "importSceneObjects"), nullptr);

    // The file name depends on the object behind the node, and it carries no extension; that is
    // added when the tree is saved.
    for (auto [node, file] : {std::pair{nodeOf(underGrowthManager), "level/growth/underGrowth"},
                              std::pair{over, "level/growth/overGrowth"}}) {
        auto* w = dynamic_cast<vorn::FileHandlingWrapper*>(vorn::wrapMan->wrapper(node, "FILE"));
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->fileInfo()->filename(node), file);
    }
}

TEST_F(VegetationWrappersTest, MaterialsAreFixedAndTypesComeAndGo)
{
    const WNodePtr under = nodeOf(underGrowthManager);
    auto* materials = dynamic_cast<vorn::ListWrapper*>(vorn::wrapMan->wrapper(under, "materials"));
    ASSERT_NE(materials, nullptr);
    EXPECT_FALSE(materials->isMutable());
    EXPECT_EQ(materials->numItems(under), 17);
    // The list of materials refuses additions, so the item is never needed and null will do here.
    EXPECT_FALSE(materials->addItem(under, nullptr));
    EXPECT_TRUE(materials->activateItem(under, std::string("pavelRoad")));
    EXPECT_STREQ(materials->listItem()->name(), "pavelRoad");

    GrowthManager::Material* grass = underGrowthManager->materials[2];
    const WNodePtr material = nodeOf(grass);
    auto* types = dynamic_cast<vorn::ListWrapper*>(vorn::wrapMan->wrapper(material, "types"));
    ASSERT_NE(types, nullptr);
    EXPECT_TRUE(types->isMutable());
    Wrapper* creator = vorn::wrapMan->objectCreator("UnderGrowthType");
    ASSERT_NE(creator, nullptr);
    // The creator returns the address of a pointer to the new object, hence the cast to a pointer
    // to pointer. addItem takes the same form, which is why it is given &made.
    auto* made = *static_cast<GrowthManager::Type* const*>(dynamic_cast<vorn::ObjectCreator*>(creator)->create());
    made->geometryName = "bush";
    ASSERT_TRUE(types->addItem(material, &made));
    ASSERT_EQ(grass->types.size(), 1u);
    // A type is addressed by its geometry name, so "bush" works in the path only because
    // geometryName was set above. Index 2 of the materials is dryGrass.
    EXPECT_EQ(run("underGrowth.materials.dryGrass.types.bush.rotation"), "CRDUniform/-180/180/false");
    EXPECT_EQ(run("underGrowth.materials.dryGrass.types.bush.scale"), "CRDNone/1/0/false");
    // Probability 1.5 is lowered to 1 and a normalScale of 0 raised to 0.1, while
    // minRadiusDistToEquals has no lower limit at 0 and keeps -3.
    run("underGrowth.materials.dryGrass.types.bush.probability 1.5");
    run("underGrowth.materials.dryGrass.types.bush.normalScale 0");
    run("underGrowth.materials.dryGrass.types.bush.minRadiusDistToEquals -3");
    EXPECT_FLOAT_EQ(made->probability, 1.0f);
    EXPECT_FLOAT_EQ(made->normalScale, 0.1f);
    EXPECT_FLOAT_EQ(made->minRadiusDistToEquals, -3.0f);
    EXPECT_EQ(made->geomInfoIndex, -1);
    ASSERT_TRUE(types->activateItem(material, 0));
    // Removal takes the type out of the list without destroying it, so the test deletes it below.
    types->removeActiveItem(material);
    EXPECT_TRUE(grass->types.empty());
    delete made;
}

TEST_F(VegetationWrappersTest, SavedUndergrowthTreeMatchesTheGoldenFile)
{
    auto* t = new GrowthManager::Type();
    t->geometryName = "grass01";
    t->probability = 0.5f;
    underGrowthManager->materials[3]->types.push_back(t);
    // The answer repeats the name as the manager gives it, while the file on disk is in lower case
    // and ends in .wst.
    EXPECT_EQ(run("underGrowth.FILE.saveTree"), "Success saving tree to file \"level/growth/underGrowth\"");
    const std::string saved = fileText("level/growth/undergrowth.wst");
    // The expected file belongs to the source tree, so its root comes from the environment, or is
    // the current directory if the variable is unset.
    const char* src = std::getenv("GAMEHOST_SOURCE_DIR");
    const std::string golden = fileText(std::string(src ? src : ".") +
                                        "/engine/GeomPatchTerrain/tests/golden/underGrowth.wst");
    EXPECT_EQ(saved, golden);
    // These settings are not part of a saved tree. Checking them by name tells which one slipped
    // in, where the full comparison only shows a difference.
    for (const char* left : {"enable", "drawDebugCorners", "closeToGround"})
        EXPECT_EQ(saved.find(left), std::string::npos) << left;
}

TEST_F(VegetationWrappersTest, LevelGrowsItsPlantsFromTreeFiles)
{
    SizedTerrain terrain(512.0f);
    addPlant("spruce", 1.0f);
    // The geometries file as the tools write it: saved, then edited.
    addType(*overGrowthManager, 0, "spruce")->probability = 0.5f;
    ASSERT_EQ(run("overGrowth.FILE.saveTree"), "Success saving tree to file \"level/growth/overGrowth\"");
    std::string text = fileText("level/growth/overgrowth.wst");
    const std::size_t at = text.find("probability");
    ASSERT_NE(at, std::string::npos);
    // The search starts at "probability", so an earlier 0.5 is left alone. The changed value
    // proves later that init took the type from this file and not from memory.
    text.replace(text.find("0.5", at), 3, "0.8");
    // The geometries file leaves the density to the level's own tree.
    const std::size_t density = text.find("densityScale");
    ASSERT_NE(density, std::string::npos);
    // Removes the whole line with its newline. If the newline before it is at 10 and its own at
    // 25, 15 characters go, from 11 to 25.
    text.erase(text.rfind('\n', density) + 1, text.find('\n', density) - text.rfind('\n', density));
    TempDir::put("standardmesh/overgrowthgeometries.wst", text);
    // The list does not own what it points to, so the types are deleted before it is cleared. Any
    // type found after init must then come from the file.
    for (GrowthManager::Type* t : overGrowthManager->materials[0]->types)
        delete t;
    overGrowthManager->materials[0]->types.clear();

    // The level's own settings tree and material map.
    run("overGrowth.densityScale 0.25");
    // Saved at 0.25 and then set to 1, so that reading 0.25 after the load can only come from the
    // file.
    run("overGrowth.FILE.saveTree");
    run("overGrowth.densityScale 1");
    run("overGrowth.FILE.loadTree");
    EXPECT_FLOAT_EQ(overGrowthManager->getDensityScale(), 0.25f);

    overGrowthManager->init();
    ASSERT_EQ(overGrowthManager->materials[0]->types.size(), 1u);
    EXPECT_FLOAT_EQ(overGrowthManager->materials[0]->types[0]->probability, 0.8f);
    EXPECT_FLOAT_EQ(overGrowthManager->fadeRange, 0.0f);
    ASSERT_TRUE(overGrowthManager->hasPatches());
    EXPECT_EQ(overGrowthManager->getPatch(0, 0)->vertexBudget, 512);
    // Refers into the patch itself, so it is used only before the second init below.
    const std::vector<GrowthManager::GenInfo>& plants = overGrowthManager->getPatch(1, 1)->plants;
    ASSERT_FALSE(plants.empty());
    const Vec3 p = plants.back().object->getAbsolutePosition();
    world::ObjectVector hits;
    // The ray starts 50 above the plant and runs 100 straight down, so it passes through the
    // plant's position and ends 50 below it.
    world::objectManager->getObjectsFromGrid(Vec3(p.x, p.y + 50.0f, p.z), Vec3(0.0f, -100.0f, 0.0f), hits, nullptr,
                                             false);
    EXPECT_NE(std::find(hits.begin(), hits.end(), plants.back().object), hits.end());

    // The next level load reads the file again: its types replace the old.
    overGrowthManager->init();
    // Still one type and not two: loading again must not append to the list.
    EXPECT_EQ(overGrowthManager->materials[0]->types.size(), 1u);
    EXPECT_FALSE(noPlantsAnswer(overGrowthManager));
}

} // namespace
} // namespace vegtest
