// The terrain template's settings and class entry, and the water surfaces
// the terrain builds from them.
#include <gtest/gtest.h>

#include <cmath>

#include "TerrainTestSupport.h"

namespace {

using namespace terraintest;

// A template made with new starts with the defaults listed here and one reference, which the
// release at the end gives back. The setters are then tried for what they keep: a wave height is
// ignored, while a number of lods is stored as given.
TEST(PatchTerrainTemplates, DefaultsAndStoredSettings)
{
    auto* t = new PatchTerrainTemplate();
    EXPECT_EQ(t->getWorldSize(), 4096.0f);
    EXPECT_EQ(t->getYScale(), 0.6f);
    EXPECT_EQ(t->getWaterLevel(), 70.0f);
    EXPECT_EQ(t->getWaterBelowLevel(), -70.0f);
    EXPECT_EQ(t->getSeaFloorLevel(), 5.0f);
    EXPECT_EQ(t->getMaterialSize(), 256);
    EXPECT_EQ(t->getMaterialMap(), "materialmap");
    EXPECT_EQ(t->getCellSize(), 32);
    EXPECT_EQ(t->getWaterCellSize(), 256);
    EXPECT_FALSE(t->getDrawWaterBelowTerrain());
    EXPECT_TRUE(t->getCullBackFaces());
    EXPECT_EQ(t->getTexBaseName(), "qz");
    EXPECT_EQ(t->getDetailTexName(), "detailmap.tga");
    EXPECT_EQ(t->getWaterTexName(), "Texture/Water");
    EXPECT_EQ(t->getWaterTexScale().y, 0.012f);
    EXPECT_EQ(t->getTargetTriCount(), 5000);
    EXPECT_EQ(t->getLodDistance(), 450.0f);
    EXPECT_EQ(t->getNumLodsUsed(), 3);
    t->setWaveHeight(3.0f);
    EXPECT_EQ(t->getWaveHeight(), 0.0f) << "the water stays flat";
    t->setNumLodsUsed(9);
    EXPECT_EQ(t->getNumLodsUsed(), 9) << "the template's own setters do not clamp";
    // The first call reports true and a repeat false, so the order of these two lines matters.
    EXPECT_TRUE(t->preCache());
    EXPECT_FALSE(t->preCache());
    EXPECT_EQ(t->getClassID(), CID_PatchTerrainTemplate);
    EXPECT_EQ(t->queryInterface(IID_IGeometry), nullptr);
    EXPECT_EQ(t->queryInterface(IID_ITerrainTemplate), static_cast<ITerrainTemplate*>(t));
    // Zero here shows that no call above, the successful queryInterface among them, left a
    // reference behind.
    EXPECT_EQ(t->release(), 0);
}

TEST(PatchTerrainTemplates, ClassEntryAndTheActiveTemplateLookups)
{
    registerTerrainModule();
    // Only its being non-null matters: create is expected to refuse an outer object, so nothing
    // may read through this address.
    IBase* outer = reinterpret_cast<IBase*>(0x10);
    EXPECT_EQ(PatchTerrainTemplate::create(IID_IGeometryTemplate, outer), nullptr);
    EXPECT_EQ(PatchTerrainTemplate::create(IID_ITerrain, nullptr), nullptr);
    std::string name;
    ASSERT_TRUE(classManager->getClassName(CID_PatchTerrainTemplate, name));
    EXPECT_EQ(name, "vorn.mox2.geom.GeometryTemplate.PatchTerrain");

    geomtest::ScopedTemplateManager manager;
    EXPECT_EQ(getPatchTerrainTemplate(), nullptr);
    IGeometryTemplate* terrain = manager->createTemplate("PatchTerrain", "ground");
    manager.forget("ground");
    ASSERT_NE(terrain, nullptr);
    // No call here names an active template: creating one is enough for the lookups to find it.
    EXPECT_EQ(getPatchTerrainTemplate(), terrain->queryInterface(IID_ITerrainTemplate));
    EXPECT_EQ(static_cast<IGeometryTemplate*>(getRealPatchTerrainTemplate()), terrain);

    // Another class offering the terrain template face is no patch terrain template.
    struct OtherTerrainTemplate : PatchTerrainTemplate {
        // Still a PatchTerrainTemplate to C++, but with another class id, so the lookup of the
        // real class has to go by id to turn it down.
        unsigned int getClassID() const override { return 0x12345678u; }
    };
    auto* other = new OtherTerrainTemplate();
    manager->addTemplate(other, "other");
    manager.forget("other");
    // This gives up the test's own reference; the manager's keeps the template alive for the
    // lookups below.
    other->release();
    EXPECT_NE(getPatchTerrainTemplate(), nullptr);
    EXPECT_EQ(getRealPatchTerrainTemplate(), nullptr);

    // A template without the terrain face becomes the active one, so the terrain lookups come back
    // empty.
    manager->createTemplate("SimpleGeom", "box");
    manager.forget("box");
    EXPECT_EQ(getPatchTerrainTemplate(), nullptr);
    EXPECT_EQ(getPatchShaderBuilder(), nullptr);
}

struct WaterPatches : TerrainFixture, ::testing::Test {
    PatchTerrainTemplate* t = nullptr;
    // The terrain goes before the template it was built from. A test that stops before making a
    // template leaves t null.
    ~WaterPatches() override
    {
        dropBaseTerrain();
        if (t)
            t->release();
    }
};

TEST_F(WaterPatches, DefaultGridOverAWorldOf4096)
{
    t = smallTemplate(64, 4096.0f, [](int, int) { return 200; });
    // Replaces the size smallTemplate chooses, which splits the same world into only 4 x 4 cells
    // in the next test.
    t->setWaterCellSize(256);
    PatchTerrain* terrain = build(t);
    ASSERT_NE(terrain, nullptr);
    const WaterPatch& water = *terrain->getWaterPatches();
    // 4096 / 256 gives 16 cells a side, 16 * 16 = 256 in all. The radius is 256 * sqrt(2) =
    // 362.04, a cell's whole diagonal. The first centre lies half a cell in, at 128, and the last
    // at 15 * 256 + 128 = 3968.
    EXPECT_EQ(water.getCellCount(), 256);
    EXPECT_NEAR(water.getCellRadius(), 362.04f, 0.01f);
    const Vec3 first = water.getCells().front().placement.getPosition();
    const Vec3 last = water.getCells().back().placement.getPosition();
    EXPECT_EQ(first.x, 128.0f);
    EXPECT_EQ(first.y, 70.0f);
    EXPECT_EQ(first.z, 128.0f);
    EXPECT_EQ(last.x, 3968.0f);
    EXPECT_EQ(last.z, 3968.0f);
    EXPECT_EQ(water.getCells().back().column, 15);
    EXPECT_EQ(water.getCells().back().row, 15);
    EXPECT_FALSE(water.isBelowTerrain());
    EXPECT_EQ(terrain->getWaterBelowPatches()->getCellCount(), 0) << "only drawn water below gets cells";
    EXPECT_EQ(terrain->getWaterBelowPatches()->getWaterLevel(), -70.0f);
}

TEST_F(WaterPatches, CellsUnderTheGroundAreHidden)
{
    // Ground 200 high, one sample at 50 (under the 70 water). A cell's 17 x 17
    // test points run from its centre one cell size on, 64 apart, on the
    // samples: (2048, 1024) is one of cell (1, 0)'s and no other cell's.
    t = smallTemplate(64, 4096.0f, [](int x, int z) { return std::uint16_t(x == 32 && z == 16 ? 50 : 200); });
    // Has to come before the build: without it the surface below gets no cells, and the loop over
    // them would check nothing.
    t->setDrawWaterBelowTerrain(true);
    PatchTerrain* terrain = build(t);
    ASSERT_NE(terrain, nullptr);
    const std::vector<PatchWaterCell>& cells = terrain->getWaterPatches()->getCells();
    ASSERT_EQ(cells.size(), 16u);
    for (const PatchWaterCell& cell : cells) {
        SCOPED_TRACE(testing::Message() << cell.column << ", " << cell.row);
        // Cells are 1024 wide here, so cell (1, 0) has its centre at (1536, 512) and its points
        // reach to (2560, 1536), which takes in the low sample.
        EXPECT_EQ(cell.hidden, !(cell.column == 1 && cell.row == 0));
    }
    // The water below (at -70) is never wet where there is ground above 0.
    for (const PatchWaterCell& cell : terrain->getWaterBelowPatches()->getCells())
        EXPECT_FALSE(cell.hidden);
    EXPECT_TRUE(terrain->getWaterBelowPatches()->isBelowTerrain());
}

TEST_F(WaterPatches, TheWaveFunctionIsFlatWithoutWaves)
{
    t = smallTemplate(64, 4096.0f, [](int, int) { return 200; });
    PatchTerrain* terrain = build(t);
    ASSERT_NE(terrain, nullptr);
    const WaterPatch& water = *terrain->getWaterPatches();
    EXPECT_EQ(water.getWaveHeight(), 0.0f);
    EXPECT_NEAR(water.waterWave(0.0f, 0.0f), 0.0f, 1e-6f);
    // The wave shape itself is not zero: 0.25 gives sin(0.25 * 4) = sin(1). The wave height of 0
    // keeps it out of the level, which stays at 70, and out of the normal, which points straight
    // up.
    EXPECT_NEAR(water.waterWave(0.25f, 0.0f), std::sin(1.0f), 1e-5f);
    EXPECT_EQ(water.getWaterLevel(123.0f, 456.0f, 2.5f), 70.0f);
    const Vec3 n = water.waterNormal(10.0f, 20.0f, 1.0f);
    EXPECT_EQ(n.y, 1.0f);
}

} // namespace
