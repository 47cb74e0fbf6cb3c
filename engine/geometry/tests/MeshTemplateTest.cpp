// Mesh templates and their ".sm" files: header versions, the LOD-keeping
// rule, collision slots made by class id, damaged files refused whole,
// where files are opened from and what a missing one does.

#include <cmath>

#include "MeshFixtures.h"
#include "engine/geometry/meshes/StandardMesh.h"

namespace {

using namespace meshfixtures;
using namespace vorn::mox2::geom;

// Names the file but does not open it; that waits for a build, preCache or reload. The caller owns
// the returned reference.
template <class T>
T* makeTemplate(const std::string& file)
{
    auto* t = new T();
    t->init(file);
    return t;
}

// Loads fixture `name` from memory into a fresh template of kind T.
template <class T>
struct Loaded {
    // The stream is kept as long as the template, so a test can ask how far the load has read.
    explicit Loaded(const std::string& name, bool onlyHighest = true)
        : stream(memoryStream(bytes(name))), t(new T())
    {
        // Must be set before the load, which decides while reading how many LODs to keep.
        t->onlyUseHigestLod = onlyHighest;
        ok = t->load(stream);
    }
    ~Loaded()
    {
        t->release();
        stream->release();
    }
    io::IMemStream* stream;
    T* t;
    bool ok = false;
};

// The version decides whether a flag byte follows. Version 10 has one, and a value of 1 there sets
// firstLodOnly; versions 8 and 9 leave it false.
TEST_F(MeshFiles, HeaderVersionsBoxAndFlag)
{
    struct Case {
        const char* file;
        std::uint32_t version;
        bool firstLodOnly;
    };
    for (const Case& c : {Case{"v8.sm", 8, false}, Case{"v9.sm", 9, false}, Case{"v10_flag0.sm", 10, false},
                          Case{"v10_flag1.sm", 10, true}}) {
        Loaded<StandardMeshTemplate> m(c.file);
        ASSERT_TRUE(m.ok) << c.file;
        EXPECT_EQ(m.t->version(), c.version) << c.file;
        EXPECT_EQ(m.t->firstLodOnly(), c.firstLodOnly) << c.file;
        EXPECT_NEAR(m.t->radius(), std::sqrt(14.0f), 1e-5f) << c.file;
        EXPECT_EQ(m.t->boundingBox().min.z, -3.0f);
        EXPECT_EQ(m.t->boundingBox().max.y, 2.0f);
        // Versions 8 and 9 carry no flag byte: the whole file reads.
        EXPECT_EQ(m.stream->getAvailableBytes(), 0u) << c.file;
    }
    for (const char* file : {"v7.sm", "v11.sm"}) {
        Loaded<StandardMeshTemplate> m(file);
        EXPECT_FALSE(m.ok) << file;
        // Two words of four bytes make 8, so an unsupported version is refused before anything
        // that depends on the layout is read.
        EXPECT_EQ(m.stream->getPosition(), 8u) << file << ": nothing after the first two words";
    }
}

TEST_F(MeshFiles, StandardTemplatesKeepTheFirstLodAnimatedOnesMayKeepAll)
{
    {
        // The switch is off and the file's flag is 0, which would let an animated template keep
        // all three LODs; a standard one still keeps one.
        Loaded<StandardMeshTemplate> m("v10_flag0.sm", false);
        ASSERT_TRUE(m.ok);
        EXPECT_EQ(m.t->getLodCount(), 1u);
        EXPECT_EQ(m.t->lod0VertexCount(), 4);
        EXPECT_EQ(m.t->lod0IndexCount(), 6);
        EXPECT_EQ(m.t->getLodDistance(0), 0.0f);
        EXPECT_EQ(m.t->getLodDistance(1), 0.0f) << "beyond the kept count";
    }
    struct Case {
        const char* file;
        bool onlyHighest;
        unsigned kept;
    };
    // Either switch is enough to cut the LODs down to one: onlyUseHigestLod on the template or the
    // flag in the file. The three LODs stay when neither is set, as with v9.sm, which has no flag.
    for (const Case& c : {Case{"v10_flag0.sm", true, 1}, Case{"v10_flag0.sm", false, 3}, Case{"v10_flag1.sm", false, 1},
                          Case{"v9.sm", false, 3}}) {
        Loaded<AnimatedMeshTemplate> m(c.file, c.onlyHighest);
        ASSERT_TRUE(m.ok) << c.file;
        EXPECT_EQ(m.t->getLodCount(), c.kept) << c.file << " onlyUseHigestLod " << c.onlyHighest;
        // LODs that are not kept must still be read through, or the stream would stop in the
        // middle of the file.
        EXPECT_EQ(m.stream->getAvailableBytes(), 0u) << "every LOD is read";
    }
    {
        Loaded<AnimatedMeshTemplate> m("v9.sm", false);
        EXPECT_EQ(m.t->getLodDistance(2), 300.0f);
        EXPECT_EQ(m.t->getLodDistance(3), 0.0f);
    }
    for (const char* file : {"no_lods.sm", "empty_first_lod.sm"}) {
        Loaded<StandardMeshTemplate> m(file);
        ASSERT_TRUE(m.ok) << file;
        // A missing first block is not an error: the load succeeds, and -1 tells "never set" apart
        // from a real count of 0.
        EXPECT_EQ(m.t->lod0VertexCount(), -1) << file << ": no first block, the counts stay";
        EXPECT_EQ(m.t->lod0IndexCount(), -1) << file;
    }
    Loaded<StandardMeshTemplate> trailing("trailing.sm");
    ASSERT_TRUE(trailing.ok);
    // Seven extra bytes at the end do not fail the load; they are left in the stream.
    EXPECT_EQ(trailing.stream->getAvailableBytes(), 7u) << "nothing after the last LOD is read";
}

// A slot can hold a collider, a collider that is also a collision mesh, or nothing. Callers
// therefore have to check each pointer by itself.
TEST_F(MeshFiles, CollisionSlotsAreMadeByClassId)
{
    Loaded<StandardMeshTemplate> m("slots.sm");
    ASSERT_TRUE(m.ok);
    ASSERT_EQ(m.t->collisionSlotCount(), 3u);
    EXPECT_NE(m.t->collider(0), nullptr);
    ASSERT_NE(m.t->collisionMesh(0), nullptr);
    EXPECT_EQ(m.t->collisionMesh(0)->getFaceCount(), 2u);
    // An empty slot keeps its place, so the grid mesh after it is still found at index 2.
    EXPECT_EQ(m.t->collider(1), nullptr);
    EXPECT_EQ(m.t->collisionMesh(1), nullptr);
    EXPECT_NE(m.t->collider(2), nullptr) << "the grid mesh is a collider";
    EXPECT_EQ(m.t->collisionMesh(2), nullptr) << "but no collision mesh";
    // Index 3 is one past the end and gives null, not an out-of-range read.
    EXPECT_EQ(m.t->collider(3), nullptr);

    Loaded<StandardMeshTemplate> empty("no_slots_mesh.sm");
    ASSERT_TRUE(empty.ok);
    // The slot count says nothing about content: two slots are counted here although the first has
    // no collider.
    EXPECT_EQ(empty.t->collisionSlotCount(), 2u);
    EXPECT_EQ(empty.t->collider(0), nullptr);
}

// Counts, class ids, products and cuts that do not fit fail the whole load.
TEST_F(MeshFiles, DamagedFilesLeaveTheTemplateUnbuilt)
{
    const char* damaged[] = {
        "bad_unknown_class.sm",       "bad_portal_class.sm",       "bad_collider_block.sm",
        "bad_huge_slot_count.sm",     "bad_huge_lod_count.sm",     "bad_huge_block_count.sm",
        "bad_negative_vertex_size.sm", "bad_wrapping_product.sm",  "bad_negative_index_count.sm",
        "bad_long_name.sm",           "bad_cut_3.sm",              "bad_cut_20.sm",
        "bad_cut_35.sm",              "bad_cut_549.sm",            "bad_cut_978.sm",
        "bad_cut_1017.sm",
    };
    for (const char* file : damaged) {
        // Each damaged file takes the place of the one before it under the same name, and a new
        // template is made each time so that no state carries over.
        place(file, "damaged");
        auto* t = makeTemplate<StandardMeshTemplate>("damaged");
        // The result says that this call was the first pre-cache, not that the load worked.
        // Success has to be read from isBuilt. A damaged file also does not end the process, as a
        // missing one does.
        EXPECT_TRUE(t->preCache()) << file;
        EXPECT_FALSE(t->isBuilt()) << file;
        EXPECT_EQ(t->createGeometry(), nullptr) << file;
        t->release();
    }
}

// The fixtures carry different header versions, so version() tells which of the possible files was
// opened.
TEST_F(MeshFiles, FilesOpenUnderTheirPathArchivesFirst)
{
    place("v9.sm", "crate");
    auto* t = makeTemplate<StandardMeshTemplate>("crate");
    EXPECT_EQ(t->getPath(), "StandardMesh/");
    EXPECT_TRUE(t->build());

    // The name is put together as path + file + ".sm", so a folder has to be given with its
    // trailing slash, as in the default "StandardMesh/".
    t->setPath("other");
    EXPECT_FALSE(t->build()) << "no separator is added: otherCrate.sm";
    TempDir::put("othercrate.sm", bytes("v8.sm"));
    // The failed build does not spoil the template: the same object builds once the file exists.
    EXPECT_TRUE(t->build());
    EXPECT_EQ(t->version(), 8u);
    t->release();

    // A mounted archive comes before the loose file.
    TempDir::put("mod/archives/standardmesh.mxa",
                 fixture::FlatArchiveWriter().add("standardmesh/crate.sm", bytes("v10_flag1.sm")).build());
    // The loose crate.sm of version 9 is still in place, so reading version 10 shows that the
    // archive was asked first.
    ASSERT_TRUE(files->addArchive("mod/Archives", "standardmesh.mxa"));
    auto* packed = makeTemplate<StandardMeshTemplate>("crate");
    EXPECT_TRUE(packed->build());
    EXPECT_EQ(packed->version(), 10u);
    packed->release();
}

// The way the file is asked for decides what its absence does: reload returns with the template
// unbuilt, getVertexData returns false, and preCache exits the process with code 1 after naming
// the path.
TEST_F(MeshFiles, AMissingFileEndsALevelLoadButNotAReload)
{
    auto* t = makeTemplate<StandardMeshTemplate>("absent");
    t->reload();
    EXPECT_FALSE(t->isBuilt()) << "a reload at run time leaves the template unbuilt";
    auto* animated = makeTemplate<AnimatedMeshTemplate>("absent");
    std::vector<Vec3> vertices;
    EXPECT_FALSE(animated->getVertexData(vertices));
    animated->release();
    // EXPECT_EXIT runs the call in a child process, so this process goes on and still has to
    // release the template.
    EXPECT_EXIT(t->preCache(), ::testing::ExitedWithCode(1), "StandardMesh/absent\\.sm");
    t->release();
}

TEST_F(MeshFiles, PreCacheBuildsOnceAndCreateGeometryNeedsABuiltTemplate)
{
    place("slots.sm", "hut");
    auto* t = makeTemplate<StandardMeshTemplate>("hut");
    // On an unbuilt template this returns null and also uses up the single pre-cache. The preCache
    // below then does nothing, although hut.sm is in place.
    EXPECT_EQ(t->createGeometry(), nullptr);
    EXPECT_TRUE(t->precacheDone());
    EXPECT_FALSE(t->preCache()) << "createGeometry already counted as the pre-cache";
    EXPECT_FALSE(t->isBuilt());

    // A fresh template is needed, since the first one no longer builds through preCache.
    auto* u = makeTemplate<StandardMeshTemplate>("hut");
    EXPECT_TRUE(u->preCache());
    EXPECT_TRUE(u->isBuilt());
    EXPECT_FALSE(u->preCache());
    IGeometry* g = u->createGeometry();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(geomtest::refCount(u), 2) << "the instance holds its template";
    g->release();
    EXPECT_EQ(geomtest::refCount(u), 1);

    // A reload replaces the slots that every instance reads.
    place("no_slots_mesh.sm", "hut");
    // Unlike preCache, reload reads the file again on a built template: the slot count drops from
    // 3 to 2. Pointers taken from the old slots should not be kept across it.
    u->reload();
    EXPECT_EQ(u->collisionSlotCount(), 2u);
    t->release();
    u->release();
}

TEST_F(MeshFiles, SettersAndTheLodDistanceTable)
{
    auto* t = makeTemplate<StandardMeshTemplate>("x");
    EXPECT_EQ(t->getFile(), "x");
    t->setTextureFadeMaxDist(100.0f);
    EXPECT_EQ(t->getTextureFadeMaxDist(), 100.0f);
    // The factor fits the inverse square of the distance: 1 / (100 * 100) = 0.0001.
    EXPECT_FLOAT_EQ(t->textureFadeFactor(), 0.0001f);
    EXPECT_FLOAT_EQ(t->getCullFactor(), 0.03f);
    EXPECT_EQ(t->getAlphaLodDistance(), 100.0f);
    EXPECT_EQ(t->getTriangleSortLodDistance(), 10.0f);
    EXPECT_TRUE(t->onlyUseHigestLod);

    // Indexes outside the ten entries are ignored, not written.
    for (unsigned index : {10u, 12u, 0xFFFFFFFFu})
        t->setLodDistance(index, 5.0f);
    Loaded<AnimatedMeshTemplate> m("v9.sm", false);
    m.t->setLodDistance(1, 75.0f);
    // The table has entries 0 to 9, so 10 is the first index outside it: the write is dropped and
    // the read below gives 0.
    m.t->setLodDistance(10, 9.0f);
    EXPECT_EQ(m.t->getLodDistance(1), 75.0f);
    EXPECT_EQ(m.t->getLodDistance(10), 0.0f);
    // The largest unsigned value is a case of its own, because a check written as index + 1 would
    // wrap to 0 and let it through.
    EXPECT_EQ(m.t->getLodDistance(0xFFFFFFFFu), 0.0f);

    EXPECT_EQ(t->queryInterface(IID_IAnimatedMeshTemplate), nullptr);
    EXPECT_NE(m.t->queryInterface(IID_IAnimatedMeshTemplate), nullptr);
    for (unsigned iid : {IID_IBase, IID_IPersist, IID_IGeometryTemplate, IID_IStandardMeshTemplate})
        EXPECT_EQ(t->queryInterface(iid), static_cast<IStandardMeshTemplate*>(t));
    // IStringInit and IScaleable are separate bases with their own addresses, so each id must
    // return its own base and not the IStandardMeshTemplate pointer.
    EXPECT_EQ(t->queryInterface(IID_IStringInit), static_cast<IStringInit*>(t));
    EXPECT_EQ(t->queryInterface(IID_IScaleable), static_cast<IScaleable*>(t));
    t->release();
}

TEST_F(MeshFiles, NamingRegistersWithTheTemplateManager)
{
    IGeometryTemplate* t = manager->createTemplate(CID_StandardMeshTemplate, "Barrel");
    ASSERT_NE(t, nullptr);
    manager.forget("Barrel");
    // Lookup ignores case: the template was created as "Barrel" and is found as "barrel". Setting
    // the same name again below keeps it registered.
    EXPECT_EQ(manager->getTemplate("barrel"), t);
    t->setName("Barrel");
    EXPECT_EQ(manager->getTemplate("Barrel"), t);
    // A "type:file" name makes a working mesh template on the spot.
    IGeometryTemplate* byFile = manager->getTemplate("StandardMesh:props/crate");
    ASSERT_NE(byFile, nullptr);
    EXPECT_EQ(static_cast<IStandardMeshTemplate*>(byFile->queryInterface(IID_IStandardMeshTemplate))->getFile(),
              "props/crate");
    // The lookup made this template and the manager holds it, so it is removed through the manager
    // and not by a release here.
    manager->unregisterTemplate(byFile);
}

} // namespace
