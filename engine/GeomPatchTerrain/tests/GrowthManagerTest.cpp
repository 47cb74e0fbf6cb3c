// The growth manager's common part: pair names, the growth material map and
// its guards, the patch generator's draws, spacing and orientation.
#include <cmath>
#include <string>
#include <vector>

#include "VegetationTestSupport.h"
#include "engine/geometry/meshes/StandardMeshTemplate.h"
#include "engine/geometry/tests/WrittenFixtures.h"

namespace vegtest {
namespace {

using GenInfo = GrowthManager::GenInfo;

TEST(GrowthPairNames, SecondNameEndsInOneAfterAnM)
{
    const struct {
        const char* name;
        const char* second;
    } cases[] = {{"treem3", "treem1"}, {"bushM2", "bushM1"}, {"am7", "am1"}, {"tree", "tree"},
                 {"m2", "m2"},         {"", ""},             {"palex", "palex"}};
    for (const auto& c : cases)
        EXPECT_EQ(GrowthManager::pairName(c.name, '1'), c.second) << c.name;
}

class GrowthMapTest : public VegetationTest {
protected:
    UnderGrowthManager& under() { return *underGrowthManager; }
};

TEST_F(GrowthMapTest, MapCellsAreReadByPositionAndWrapAroundTheMap)
{
    SizedTerrain terrain(512.0f);
    TempDir::put("level/growth/undergrowthmap.raw",
                 terraintest::raw8(512, [](int x, int z) { return static_cast<std::uint8_t>((x + 3 * z) % 16); }));
    under().init();
    EXPECT_TRUE(under().initialized);
    EXPECT_FLOAT_EQ(under().materialMapScale, 1.0f);
    const struct {
        float x, z;
        int material;
    } cases[] = {{0.0f, 0.0f, 0},   {5.5f, 0.0f, 5},  {1.0f, 2.0f, 7},   {-1.5f, 0.0f, 511 % 16},
                 {-0.5f, 0.0f, 0},  {512.0f, 0.0f, 0}, {513.0f, 1.0f, 4}, {0.0f, -1.0f, (3 * 511) % 16}};
    for (const auto& c : cases)
        EXPECT_EQ(under().getMaterial(c.x, c.z), c.material) << c.x << "," << c.z;
}

TEST_F(GrowthMapTest, MissingAndShortFilesReadDefaultWhereTheyHoldNothing)
{
    SizedTerrain terrain(256.0f);
    under().materialMapSideSize = 16;
    under().init();
    EXPECT_EQ(under().getMaterial(100.0f, 100.0f), 0);

    TempDir::put("level/growth/undergrowthmap.raw", std::string(16 * 16, '\x05'));
    run("underGrowth.reloadMaterialMap");
    EXPECT_EQ(under().getMaterial(255.0f, 255.0f), 5);

    // Half the rows: the rest of the map reads 0 again, not the old cells.
    TempDir::put("level/growth/undergrowthmap.raw", std::string(16 * 8, '\x03'));
    run("underGrowth.reloadMaterialMap");
    EXPECT_EQ(under().getMaterial(0.0f, 0.0f), 3);
    EXPECT_EQ(under().getMaterial(0.0f, 200.0f), 0);

    // A file that goes away keeps the map as it is.
    std::filesystem::remove("level/growth/undergrowthmap.raw");
    under().loadMaterialMap();
    EXPECT_EQ(under().getMaterial(0.0f, 0.0f), 3);
}

TEST_F(GrowthMapTest, SideThatIsNoPowerOfTwoIsRefusedAndBlocksStayInTheMap)
{
    TempDir::put("level/growth/undergrowthmap.raw", std::string(64 * 64, '\x09'));
    {
        SizedTerrain terrain(128.0f);
        under().materialMapSideSize = 64;
        under().init();
        for (unsigned bad : {0u, 48u, 4095u}) {
            under().materialMapSideSize = bad;
            under().init();
            EXPECT_EQ(under().materialMapSideSize, 64u) << bad;
            EXPECT_EQ(under().getMaterial(127.0f, 127.0f), 9) << bad;
        }
    }
    // One cell per 256 m (the block shift would go below 0), and a map
    // larger than a block of 64 m would span (the shift above the map's).
    for (float size : {16384.0f, 8.0f}) {
        SizedTerrain terrain(size);
        under().init();
        EXPECT_EQ(under().getMaterial(size - 1.0f, size - 1.0f), 9) << size;
    }
    // No terrain: every lookup reads cell (0, 0).
    under().init();
    EXPECT_EQ(under().terrainSizeX, 0u);
    EXPECT_EQ(under().getMaterial(1000.0f, 1000.0f), 9);
}

class PatchGeneratorTest : public VegetationTest {
protected:
    OverGrowthManager& over() { return *overGrowthManager; }

    std::vector<GenInfo> generate(std::int32_t seed, int vertexBudget)
    {
        std::vector<GenInfo> out;
        over().random.mState = seed;
        over().generatePatchInfo(vertexBudget, 8192, Vec3(0, 0, 0), out);
        return out;
    }
};

TEST_F(PatchGeneratorTest, PatchOfSeed23HoldsThePlantsOfTheDraws)
{
    SizedTerrain terrain(512.0f);
    addPlant("pine", 1.0f);
    addType(over(), 0, "pine");
    over().init();
    ASSERT_FLOAT_EQ(over().patchSize, 128.0f);
    const std::vector<GenInfo> plants = generate(23, 2048);
    // From the generator's steps worked by hand: u1 and u2 place the plant,
    // u picks the type, one more draw turns it; plants 2 m apart at least.
    ASSERT_EQ(plants.size(), 125u);
    const float expected[][4] = {{96.164856f, 75.583115f, 0.475175f, -0.879891f},
                                 {40.195999f, 85.566666f, -0.907601f, -0.419833f},
                                 {20.178680f, 25.820404f, -0.047078f, -0.998891f},
                                 {103.680801f, 29.271393f, 0.999458f, -0.032914f}};
    for (int i = 0; i < 4; ++i) {
        const Mat4& m = plants[static_cast<std::size_t>(i)].transformation;
        EXPECT_NEAR(m.m[3][0], expected[i][0], 1e-4) << i;
        EXPECT_NEAR(m.m[3][2], expected[i][1], 1e-4) << i;
        EXPECT_NEAR(m.m[0][0], expected[i][2], 1e-5) << i;
        EXPECT_NEAR(m.m[0][2], expected[i][3], 1e-5) << i;
        EXPECT_TRUE(plants[static_cast<std::size_t>(i)].isGenerated);
    }
    // The same seed and data give the same plants again.
    const std::vector<GenInfo> again = generate(23, 2048);
    ASSERT_EQ(again.size(), plants.size());
    for (std::size_t i = 0; i < plants.size(); ++i)
        EXPECT_EQ(again[i].transformation.getPosition(), plants[i].transformation.getPosition());
}

TEST_F(PatchGeneratorTest, PlantsOfOneGeometryKeepTheirSpacing)
{
    SizedTerrain terrain(512.0f);
    addPlant("oak", 1.0f);
    addType(over(), 0, "oak")->minRadiusDistToEquals = 1.5f;
    over().init();
    const std::vector<GenInfo> plants = generate(4711, 2048);
    ASSERT_GT(plants.size(), 10u);
    for (std::size_t i = 0; i < plants.size(); ++i) {
        EXPECT_FLOAT_EQ(plants[i].minDistToEquals, 1.5f);
        for (std::size_t j = i + 1; j < plants.size(); ++j) {
            const Vec3 a = plants[i].transformation.getPosition();
            const Vec3 b = plants[j].transformation.getPosition();
            EXPECT_GE((a.x - b.x) * (a.x - b.x) + (a.z - b.z) * (a.z - b.z), 9.0f);
        }
    }
}

TEST_F(PatchGeneratorTest, ProbabilityShareBudgetAndUnknownNames)
{
    SizedTerrain terrain(512.0f);
    addPlant("fern", 0.0f);
    addType(over(), 0, "fern")->probability = 0.25f;
    over().init();
    // Plants without size never crowd each other: each placed plant takes
    // two attempts, an empty one takes one.
    const std::vector<GenInfo> plants = generate(99, 2048);
    EXPECT_GT(plants.size(), 40u);
    EXPECT_LT(plants.size(), 90u);
    // Fewer than 8 vertices: no attempt at all.
    EXPECT_TRUE(generate(99, 7).empty());
    // A type whose name resolves to no object template is never chosen.
    delete underGrowthManager;
    underGrowthManager = new UnderGrowthManager();
    addType(*underGrowthManager, 0, "nothing");
    underGrowthManager->init();
    std::vector<GenInfo> out;
    underGrowthManager->generatePatchInfo(2048, 8192, Vec3(0, 0, 0), out);
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(underGrowthManager->materials[0]->types[0]->geomInfoIndex, -1);
}

// Mesh files written by the geometry tests' writer; empty when it cannot run.
const std::string& meshFolder()
{
    static written_fixtures::FolderRemover remover;
    static const std::string path =
        written_fixtures::writeFolder("engine/geometry/tests/sm_files.py", "vegetation-meshes", remover);
    return path;
}

TEST_F(PatchGeneratorTest, MeshCountsOfThePlantsLimitThePatch)
{
    if (meshFolder().empty())
        GTEST_SKIP() << "the mesh writer needs GAMEHOST_SOURCE_DIR and python3";
    SizedTerrain terrain(512.0f);
    // The first block of "v9.sm" holds 4 vertices and 6 indexes; the first
    // level of detail of "empty_first_lod.sm" holds no block.
    for (auto [name, file] : {std::pair{"birch", "v9.sm"}, std::pair{"stump", "empty_first_lod.sm"}}) {
        TempDir::put(std::string("standardmesh/") + name + ".sm", written_fixtures::readFile(meshFolder(), file));
        auto* object = new PlantTemplate();
        object->setName(name);
        plants.push_back(object);
        auto* mesh = static_cast<IStandardMeshTemplate*>(geometries->createTemplate(CID_StandardMeshTemplate, name));
        ASSERT_NE(mesh, nullptr);
        mesh->setFile(name);
        geometries.forget(name);
    }
    GrowthManager::Type* birch = addType(over(), 0, "birch");
    birch->minRadiusDistToEquals = 0.0f;
    birch->minRadiusDistToOthers = 0.0f;
    over().init();
    ASSERT_GE(birch->geomInfoIndex, 0);
    const GrowthManager::GeomInfo& counted = over().geomInfos[static_cast<std::size_t>(birch->geomInfoIndex)].first;
    EXPECT_EQ(counted.vertexCount, 4);
    EXPECT_EQ(counted.indexCount, 6);
    const int stump = over().getGeomInfoInx("stump");
    ASSERT_GE(stump, 0);
    EXPECT_EQ(over().geomInfos[static_cast<std::size_t>(stump)].first.vertexCount, 0);
    EXPECT_EQ(over().geomInfos[static_cast<std::size_t>(stump)].first.indexCount, 0);

    // 256 attempts would place 128 plants; 60 indexes hold 10 of them.
    std::vector<GenInfo> out;
    over().random.mState = 23;
    over().generatePatchInfo(2048, 60, Vec3(0, 0, 0), out);
    EXPECT_EQ(out.size(), 10u);
    out.clear();
    over().generatePatchInfo(2048, 8192, Vec3(0, 0, 0), out);
    EXPECT_EQ(out.size(), 128u);
    // Fewer indexes than one plant holds: nothing at all.
    out.clear();
    over().generatePatchInfo(2048, 5, Vec3(0, 0, 0), out);
    EXPECT_TRUE(out.empty());
}

TEST_F(PatchGeneratorTest, RotationAndSignedScale)
{
    SizedTerrain terrain(512.0f);
    addPlant("reed", 0.0f);
    GrowthManager::Type* t = addType(over(), 0, "reed");
    t->rotation = {CRDNone, 90.0f, 90.0f, false};
    t->scale = {CRDUniform, 1.0f, 2.0f, true};
    over().init();
    const std::vector<GenInfo> plants = generate(7, 2048);
    ASSERT_FALSE(plants.empty());
    int negative = 0;
    for (const GenInfo& g : plants) {
        EXPECT_NEAR(g.transformation.m[0][0], 0.0f, 1e-6);
        EXPECT_NEAR(g.transformation.m[0][2], -1.0f, 1e-6);
        EXPECT_EQ(g.transformation.getRow(1), Vec3(0, 1, 0));
        EXPECT_GE(std::fabs(g.scale.x), 1.0f);
        negative += g.scale.x < 0.0f;
    }
    EXPECT_GT(negative, static_cast<int>(plants.size()) / 4);
    EXPECT_LT(negative, static_cast<int>(plants.size()) * 3 / 4);
}

} // namespace
} // namespace vegtest
