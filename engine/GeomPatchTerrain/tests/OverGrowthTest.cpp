// The two managers: patch layout and its guards, plants as world objects
// outside the grid that answer the object manager's queries, the culler
// switches and the one-plant filter test, scene-object import and export,
// and the undergrowth's patch size.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "VegetationTestSupport.h"
#include "core/console/ConsoleObjects.h"
#include "engine/world/objects/ObjectFlags.h"
#include "engine/world/objects/ObjectPredicator.h"

namespace vegtest {
namespace {

using world::CullerEntryId;
using world::IObject;

// Gives the same answer for any object and counts the calls of predicate, so a test can tell a
// query that asks the filter once from one that asks it per plant.
class Filter : public world::ObjectPredicator {
public:
    explicit Filter(bool answer) : m_answer(answer) {}
    bool predicate(IObject*) override
    {
        ++calls;
        return m_answer;
    }
    unsigned int getFlags() const override { return 0; }
    bool performCulling(IObject*) override { return true; }
    int calls = 0;

private:
    bool m_answer;
};

class OverGrowthTest : public VegetationTest {
protected:
    OverGrowthManager& over() { return *overGrowthManager; }

    // Sums the plants patch by patch without using the queries under test, so their results can be
    // checked against it. Without patches there is nothing to walk, hence the early 0.
    std::size_t plantCount()
    {
        std::size_t n = 0;
        if (!over().hasPatches())
            return 0;
        for (int z = 0; z < over().patchCountZ; ++z)
            for (int x = 0; x < over().patchCountX; ++x)
                n += over().getPatch(x, z)->plants.size();
        return n;
    }
    std::vector<CullerEntryId> all()
    {
        std::vector<CullerEntryId> ids;
        over().getAllObjects(ids);
        return ids;
    }
    std::vector<CullerEntryId> around(const Vec3& c, float r, world::ObjectPredicator* f)
    {
        std::vector<CullerEntryId> ids;
        over().getObjects(c, r, ids, f);
        return ids;
    }
};

TEST_F(OverGrowthTest, PatchLayoutFollowsTerrainAndDensity)
{
    SizedTerrain terrain(2048.0f);
    over().init();
    EXPECT_FLOAT_EQ(over().patchSize, 128.0f);
    EXPECT_EQ(over().patchCountX, 16);
    EXPECT_EQ(over().patchCountZ, 16);
    ASSERT_TRUE(over().hasPatches());
    EXPECT_EQ(over().getPatch(15, 15)->origin, Vec3(1920.0f, 0.0f, 1920.0f));
    EXPECT_EQ(over().getPatch(3, 4)->vertexBudget, 2048);
    EXPECT_EQ(over().getPatch(3, 4)->indexBudget, 8192);
    // Half the density halves the vertex budget, 2048 to 1024. The new scale first drops the
    // patches, so getPatch is used again only after regeneratedPatches has rebuilt them.
    over().setDensityScale(0.5f);
    EXPECT_FALSE(over().hasPatches());
    over().regeneratedPatches();
    EXPECT_EQ(over().getPatch(0, 0)->vertexBudget, 1024);

    // No size and no view: both refused, the layout stays.
    for (float bad : {0.0f, -10.0f, std::nanf("")}) {
        over().setViewDistance(bad);
        EXPECT_FLOAT_EQ(over().patchSize, 128.0f) << bad;
        EXPECT_TRUE(over().hasPatches()) << bad;
    }
}

// The hook in the test below is a lambda without captures and cannot reach a local list, so the
// warnings gather in this static one, which is emptied before each value.
std::vector<std::string>& patchWarnings()
{
    static std::vector<std::string> warnings;
    return warnings;
}

// A geometry tree from the mod sets the view distance: one that would cut
// the terrain into more than 1024 patches a side (each kept and filled at
// once) is refused with a warning, and the layout stays.
TEST_F(OverGrowthTest, AViewDistanceThatMakesTooManyPatchesIsRefused)
{
    SizedTerrain terrain(2048.0f);
    over().init();
    ASSERT_FLOAT_EQ(over().patchSize, 128.0f);
    const ConsoleWarningHook previous =
        setConsoleWarningHook([](const std::string& m) { patchWarnings().push_back(m); });
    // A patch is about a quarter of the view distance: 7.9 m asks for 1.975 m patches, and 2048 /
    // 1.975 is about 1037 a side, just over the limit. The last two values give counts too large
    // for an int, so the limit has to be judged before such a conversion.
    for (float tiny : {7.9f, 0.001f, 1e-30f, std::numeric_limits<float>::denorm_min()}) {
        patchWarnings().clear();
        over().setViewDistance(tiny);
        EXPECT_FLOAT_EQ(over().patchSize, 128.0f) << tiny;
        EXPECT_EQ(over().patchCountX, 16) << tiny;
        EXPECT_TRUE(over().hasPatches()) << tiny;
        ASSERT_EQ(patchWarnings().size(), 1u) << tiny;
        EXPECT_NE(patchWarnings()[0].find("refused: the terrain would take more than 1024 patches a side"),
                  std::string::npos)
            << patchWarnings()[0];
    }
    setConsoleWarningHook(previous);
    over().setViewDistance(8.0f); // 2 m patches, 1024 a side
    EXPECT_FLOAT_EQ(over().patchSize, 2.0f);
    EXPECT_EQ(over().patchCountX, 1024);
}

// Two ways to end with no patches: no terrain, then patches larger than the terrain. Scene-object
// import is switched on so that init is also tried with it while no patch could take an object.
TEST_F(OverGrowthTest, WithoutRoomForAPatchThereAreNoPatchesAndNoAnswers)
{
    addPlant("pine", 1.0f);
    addType(over(), 0, "pine");
    over().importSceneObjectsEnabled = true;
    over().init();
    EXPECT_EQ(over().patchCountX, 0);
    EXPECT_FALSE(over().hasPatches());
    EXPECT_TRUE(all().empty());
    Filter yes(true);
    EXPECT_TRUE(around(Vec3(0, 0, 0), 1e6f, &yes).empty());

    // Patches of 500 m do not fit on 256 m of terrain.
    SizedTerrain small(256.0f);
    // The field is written directly, without the new layout that setViewDistance brings, so init
    // is what works out the count: 256 / 500 leaves 0.
    over().viewDistance = 2000.0f;
    over().init();
    EXPECT_EQ(over().patchCountX, 0);
    EXPECT_FALSE(over().hasPatches());
}

TEST_F(OverGrowthTest, PlantsAreObjectsOutsideTheGridThatAnswerQueries)
{
    SizedTerrain terrain(512.0f);
    PlantTemplate* pine = addPlant("pine", 1.0f);
    addType(over(), 0, "pine");
    over().init();
    EXPECT_FLOAT_EQ(over().fadeRange, 0.0f);
    EXPECT_FLOAT_EQ(over().closeToGroundFadeAlpha, 1.0f);
    const std::size_t n = plantCount();
    ASSERT_GT(n, 100u);
    EXPECT_EQ(static_cast<std::size_t>(pine->made), n);
    EXPECT_EQ(all().size(), n);
    EXPECT_FALSE(pine->getFlags() & 2u);

    const GrowthManager::GenInfo& first = over().getPatch(0, 0)->plants.front();
    IObject* plant = first.object;
    ASSERT_NE(plant, nullptr);
    // The plant has to stay out of the grid: the whole-world query below expects n objects, and
    // one held by both the grid and the manager could be reported twice.
    EXPECT_FALSE(plant->m_flags & world::OF_IN_GRID);
    EXPECT_EQ(plant->getAbsolutePosition(), first.transformation.getPosition());

    // The object manager's ray query finds the plant on the segment.
    const Vec3 p = plant->getAbsolutePosition();
    world::ObjectVector hits;
    // The query takes a start and a span, not two end points: the segment runs along x from 5 m
    // before the plant to 5 m past it.
    world::objectManager->getObjectsFromGrid(Vec3(p.x - 5.0f, p.y, p.z), Vec3(10.0f, 0.0f, 0.0f), hits, nullptr,
                                             false);
    EXPECT_NE(std::find(hits.begin(), hits.end(), plant), hits.end());
    world::ObjectVector everything;
    world::objectManager->getAllObjectsFromGrid(everything);
    EXPECT_EQ(everything.size(), n);

    // Radius: nothing without a filter; the filter is asked once, for the
    // last plant, and then every plant in range comes back.
    EXPECT_TRUE(around(p, 3.0f, nullptr).empty());
    Filter no(false), yes(true);
    EXPECT_TRUE(around(p, 3.0f, &no).empty());
    EXPECT_EQ(no.calls, 1);
    // On a 512 m terrain no two points are more than about 724 m apart, so a radius of 1000 m must
    // return n plants wherever the centre lies.
    const std::vector<CullerEntryId> found = around(p, 1000.0f, &yes);
    EXPECT_EQ(found.size(), n);
    EXPECT_EQ(yes.calls, 1);

    // The frustum query stays off until switched on.
    Frustum box;
    box.setupPlanes(Vec3(-1e5f, -1e5f, -1e5f), Vec3(1e5f, 1e5f, 1e5f));
    std::vector<CullerEntryId> inside, partial;
    over().getObjects(box, inside, partial, &yes);
    EXPECT_TRUE(inside.empty() && partial.empty());
    over().cullerFrustumEnable = true;
    over().getObjects(box, inside, partial, &yes);
    EXPECT_EQ(inside.size() + partial.size(), n);

    // Switches: each query's own, the global one and the manager's enable.
    over().cullerAllEnable = false;
    EXPECT_TRUE(all().empty());
    over().cullerAllEnable = true;
    over().enable = false;
    EXPECT_TRUE(all().empty());
    over().enable = true;
    over().cullerRayEnable = false;
    // The list still holds the plant of the first ray query, which would hide that this one adds
    // nothing.
    hits.clear();
    world::objectManager->getObjectsFromGrid(Vec3(p.x - 5.0f, p.y, p.z), Vec3(10.0f, 0.0f, 0.0f), hits, nullptr,
                                             false);
    EXPECT_TRUE(hits.empty());
    over().cullerRayEnable = true;

    // A new view distance removes every plant until the patches grow again.
    over().setViewDistance(200.0f);
    EXPECT_TRUE(all().empty());
    EXPECT_TRUE(around(p, 1000.0f, &yes).empty());
    over().regeneratedPatches();
    EXPECT_FALSE(all().empty());
    // 200 / 4 asks for 50 m patches; 512 / 50 = 10.24 is cut to 10 a side, and the size is
    // stretched to 51.2 m so that they span the terrain.
    EXPECT_FLOAT_EQ(over().patchSize, 512.0f / 10.0f);
}

TEST_F(OverGrowthTest, SceneObjectsAreTakenOverAndGivenBack)
{
    SizedTerrain terrain(512.0f);
    PlantTemplate* first = addPlant("treem1", 2.0f, true);
    addPlant("treem2", 2.0f, true);
    // Cells read material 0 when there is no map file, so a type in the last material grows
    // nothing of its own and the patch holds just the imported plant.
    addType(over(), GrowthManager::kMaterialCount - 1, "treem1");

    // A scene object of "treem1" in the grid.
    IObject* scene = first->createObject();
    scene->init();
    Mat4 at;
    at.setPosition(Vec3(300.0f, 0.0f, 40.0f));
    scene->setAbsoluteTransformation(at);
    scene->updateComponents();
    auto* impl = static_cast<world::IObjectManagerForImpl*>(
        world::objectManager->queryInterface(world::IID_IObjectManagerForImpl));
    scene->updateFlags(world::OF_HAS_COLLISION, 0);
    impl->addObjectToGrid(scene);
    world::ObjectVector before;
    world::objectManager->getAllObjectsFromGrid(before);
    ASSERT_EQ(before.size(), 1u);

    over().importSceneObjectsEnabled = true;
    over().init();
    // With 128 m patches, x 300 falls in column 2 (300 / 128 = 2.3) and z 40 in row 0.
    OverGrowthManager::ScenePatch* patch = over().getPatch(2, 0);
    ASSERT_EQ(patch->importedCount, 1);
    const GrowthManager::GenInfo& taken = patch->plants.front();
    EXPECT_FALSE(taken.isGenerated);
    // The scene object was a treem1, yet the entry lists treem2 first; the name ending in 1 takes
    // the second place of the pair.
    EXPECT_EQ(over().geomInfos[static_cast<std::size_t>(taken.geomInfoIndex)].first.name, "treem2");
    EXPECT_EQ(over().geomInfos[static_cast<std::size_t>(taken.geomInfoIndex)].second.name, "treem1");
    EXPECT_FLOAT_EQ(taken.radius, 2.0f);
    ASSERT_NE(taken.object, nullptr);
    // The import makes a fresh object at the same place and destroys the scene's own, so a pointer
    // to the scene object must not be relied on after init.
    EXPECT_NE(taken.object, scene);
    EXPECT_EQ(taken.object->getAbsolutePosition(), Vec3(300.0f, 0.0f, 40.0f));
    EXPECT_FALSE(taken.object->m_flags & world::OF_IN_GRID);
    EXPECT_TRUE(scene->isObjectDestroyed());

    const int madeBefore = first->made;
    over().exportSceneObjects();
    EXPECT_EQ(first->made, madeBefore + 1);
    std::vector<IObject*> back;
    // Destroyed objects are passed over, so the scene object taken by the import does not count;
    // what remains is the one treem1 that the export created.
    for (const auto& [id, o] : world::objectManager->getAllRegisteredObjects())
        if (o->m_template == first && !o->isObjectDestroyed())
            back.push_back(o);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0]->getAbsolutePosition(), Vec3(300.0f, 0.0f, 40.0f));
    EXPECT_TRUE(back[0]->m_flags & world::OF_SAVEABLE);
    EXPECT_TRUE(all().empty());
}

TEST_F(OverGrowthTest, UndergrowthPatchSizeSpansTheTile)
{
    UnderGrowthManager& under = *underGrowthManager;
    EXPECT_FLOAT_EQ(under.getViewDistance(), 70.0f);
    // The size comes from the 256 m tile and not from a terrain: 70 / 4 = 17.5 m, and 256 / 17.5 =
    // 14.6 is cut to 14 patches a tile.
    EXPECT_FLOAT_EQ(under.patchSize, 256.0f / 14.0f);
    EXPECT_EQ(under.materialMapFilename, "level/growth/underGrowthMap");
    under.patchesDirty = false;
    // Setting the values already in force must not mark the patches dirty, or an unchanged setting
    // would make them grow again.
    under.setViewDistance(70.0f);
    under.setDensityScale(1.0f);
    EXPECT_FALSE(under.patchesDirty);
    under.setViewDistance(0.0f);
    EXPECT_FLOAT_EQ(under.getViewDistance(), 70.0f);
    under.setViewDistance(100.0f);
    EXPECT_TRUE(under.patchesDirty);
    // 100 / 4 = 25 m gives 10.24, cut to 10 patches a tile, hence 25.6 m. Below, a density above 1
    // is held at 1.
    EXPECT_FLOAT_EQ(under.patchSize, 25.6f);
    under.setDensityScale(3.0f);
    EXPECT_FLOAT_EQ(under.getDensityScale(), 1.0f);
}

} // namespace
} // namespace vegtest
