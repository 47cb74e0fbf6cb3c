// AI meshes written by the geometry tests' independent mesh writer.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/geometry/tests/MeshFixtures.h"
#include "engine/geometry/meshes/StandardMesh.h"
#include "game/ai/AIBase/AIMeshLoader.h"

namespace {

using namespace vorn::mox2;
using vorn::qz::ai::AIMeshLoader;
using vorn::qz::ai::IAIMeshLoader;

// Supplies both kinds of mesh the loader deals with: AI mesh files on disk under aimeshes, all
// with the bytes of slots.sm, and object meshes loaded from memory. An object's file name is set
// by hand, so it is independent of the bytes loaded.
struct AIMeshLoaderTest : meshfixtures::MeshFiles {
    static void placeAIMesh(const std::string& as) { TempDir::put("aimeshes/" + as + ".sm", meshfixtures::bytes("slots.sm")); }

    // A standard mesh instance of the given file name, as an object shows it.
    geom::IGeometry* objectMesh(const std::string& file)
    {
        // The template's reference is dropped once the instance exists, which leaves the caller
        // only the returned mesh to release.
        auto* t = new geom::StandardMeshTemplate();
        t->setFile(file);
        t->load(meshStream);
        geom::IGeometry* mesh = t->createInstance();
        t->release();
        return mesh;
    }

    // The base may skip the test, in which case no stream is opened. GoogleTest still calls
    // TearDown then, which is why the stream is checked for null there.
    void SetUp() override
    {
        MeshFiles::SetUp();
        if (IsSkipped())
            return;
        meshStream = meshfixtures::memoryStream(meshfixtures::bytes("v9.sm"));
    }
    void TearDown() override
    {
        if (meshStream)
            meshStream->release();
    }

    io::IMemStream* meshStream = nullptr;
};

// The name is cut at its last underscore, so "tower_big_m2" keeps "tower_big". Without an
// underscore the whole name is the stem, and an empty stem still gives "_a1".
TEST(AIMeshNameTest, StemUpToTheLastUnderscoreGetsTheA1Tag)
{
    const std::pair<const char*, const char*> cases[] = {
        {"bunker_m1", "bunker_a1"}, {"tower_big_m2", "tower_big_a1"}, {"rock", "rock_a1"},
        {"crate_", "crate_a1"},     {"_x", "_a1"},                    {"", "_a1"},
    };
    for (const auto& [file, name] : cases)
        EXPECT_EQ(AIMeshLoader::aiMeshName(file), name) << file;
}

// "bunker_m1" and "bunker_m2" both map to "bunker_a1", so the second request has to return the
// same pointer as the first, as does a request by that name.
TEST_F(AIMeshLoaderTest, ObjectsOfOneMeshShareOneLoadedAIMesh)
{
    placeAIMesh("bunker_a1");
    placeAIMesh("tower_big_a1");
    AIMeshLoader loader;
    EXPECT_EQ(IAIMeshLoader::instance, &loader);
    geom::IGeometry* first = objectMesh("bunker_m1");
    geom::IGeometry* second = objectMesh("bunker_m2");
    geom::IGeometry* tower = objectMesh("tower_big_m2");

    geom::ICollisionMesh* mesh = loader.getAIMesh(first);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(loader.getAIMesh(second), mesh);
    EXPECT_EQ(loader.getAIMesh("bunker_a1"), mesh);
    geom::ICollisionMesh* towerMesh = loader.getAIMesh(tower);
    ASSERT_NE(towerMesh, nullptr);
    EXPECT_NE(towerMesh, mesh);
    // The AI mesh's own collision slots are read.
    EXPECT_EQ(mesh->getNumCollisionLods(), 3);

    // Only the object meshes are released here; the AI meshes were not handed over by the loader.
    for (geom::IGeometry* g : {first, second, tower})
        g->release();
}

// The loader remembers failures as well as loaded meshes. Adding or removing a file therefore has
// no effect until reset forgets both, after which the next request goes to the disk again.
TEST_F(AIMeshLoaderTest, AMissingMeshIsLookedForOnceUntilReset)
{
    AIMeshLoader loader;
    EXPECT_EQ(loader.getAIMesh("hut_a1"), nullptr);
    // Once failed, the file is not looked for again, even when it appears.
    placeAIMesh("hut_a1");
    EXPECT_EQ(loader.getAIMesh("hut_a1"), nullptr);
    EXPECT_TRUE(loader.reset());
    EXPECT_NE(loader.getAIMesh("hut_a1"), nullptr);
    // A loaded mesh is kept: its file is not read again either.
    std::filesystem::remove("aimeshes/hut_a1.sm");
    EXPECT_NE(loader.getAIMesh("hut_a1"), nullptr);
    EXPECT_TRUE(loader.reset());
    EXPECT_EQ(loader.getAIMesh("hut_a1"), nullptr);
}

TEST_F(AIMeshLoaderTest, OnlyStandardMeshesHaveAIMeshes)
{
    AIMeshLoader loader;
    // The cast selects the overload that takes a geometry over the one that takes a name.
    EXPECT_EQ(loader.getAIMesh(static_cast<geom::IGeometry*>(nullptr)), nullptr);
    {
        AIMeshLoader second;
        EXPECT_EQ(IAIMeshLoader::instance, &second);
    }
    // The later loader clears the pointer when it is destroyed and does not put the earlier one
    // back, although that one is still alive.
    EXPECT_EQ(IAIMeshLoader::instance, nullptr);
}

} // namespace
