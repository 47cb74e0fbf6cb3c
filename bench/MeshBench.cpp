// bench-links: geometry io core
// bench-sources: io/tests/support/ArchiveWriter.cpp
// The skeleton hit test over 20 collision bones against its floor, 20 bare
// segment-to-segment distances; and loading a mesh file whose large levels
// of detail are skipped, from a flat archive (plain and LZO), against
// reading the same file whole through the same archive. Bytes per second
// are the figure to compare.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/classes/ClassManager.h"
#include "engine/geometry/meshes/SkeletonCollisionMesh.h"
#include "engine/geometry/meshes/StandardMesh.h"
#include "engine/geometry/tests/FakeSkeleton.h"
#include "io/files/FileManager.h"
#include "io/archives/FlatArchive.h"
#include "io/module/IOFileModule.h"
#include "io/module/IoSingletons.h"
#include "io/streams/StreamIO.h"
#include "io/files/UnixFileSystem.h"
#include "io/tests/ArchiveWriter.h"

using namespace vorn::mox2;
using namespace vorn::mox2::geom;
using namespace vorn::mox2::io;

namespace {

// Runs two comparisons, each over a fixture that its benchmarks share. BoneScene builds a skeleton
// that is either hit-tested through the collision mesh or walked bone by bone with the bare
// distance function. MeshArchive writes a generated mesh into an archive in a temporary directory
// and mounts it, after which the mesh is either built by its template or read whole. Both fixtures
// set process-wide state in their constructor and clear it in their destructor, so only one of a
// kind may be alive at a time.
constexpr int kBones = 20;

// A chain of 20 collision bones and a shot that passes them all closely,
// so that every bone is tested.
struct BoneScene {
    vorn::anim::Skeleton skeleton;
    skeletontest::FakeAnimation animation;
    SkeletonCollisionMeshTemplate* tmpl = new SkeletonCollisionMeshTemplate();
    // Created from tmpl, so it has to stay declared after it: members are initialised in
    // declaration order.
    SkeletonCollisionMesh* mesh = static_cast<SkeletonCollisionMesh*>(tmpl->createGeometry());
    Vec3 from{0.3f, 0.05f, -2.0f};
    // A displacement, not an end point: the shot runs from z = -2 to z = 2.
    Vec3 move{0.0f, 0.0f, 4.0f};

    BoneScene()
    {
        int parent = skeleton.addBone(-1, Vec3(0, 0, 0));
        // Starts at 1 because the root added above is not a collision bone. The skeleton ends up
        // with 21 bones, and the 20 added here each form a segment with their parent.
        for (int i = 1; i <= kBones; ++i) {
            const int bone = skeleton.addBone(parent, Vec3(0.05f * (i % 3), 0.1f * i, 0.02f * (i % 5)));
            skeleton.setSkeletonCollisionBone(bone, 0.01f, i % 4 == 0 ? 0.5f : 0.0f, i);
            parent = bone;
        }
        setAnimationServices(&animation);
        mesh->setSkeleton(&skeleton);
    }
    ~BoneScene()
    {
        // The animation object is a member and dies with the scene, so the services are reset
        // before that happens.
        setAnimationServices(nullptr);
        mesh->release();
        tmpl->release();
    }
};

void BM_SkeletonHitTest20Bones(benchmark::State& state)
{
    BoneScene scene;
    Mat4 placed;
    placed.setRow(3, Vec3(5, 0, 5));
    // The mesh and the start of the shot are shifted by the same (5, 0, 5), so the shot passes the
    // bones as it would at the origin. The move is a direction and needs no shift.
    const Vec3 from = scene.from + Vec3(5, 0, 5);
    for (auto _ : state) {
        Vec3 normal, point;
        float dot = 0, end = 0, hit = 0;
        int material = 0;
        benchmark::DoNotOptimize(scene.mesh->getDistanceToGeometry(false, placed, from, scene.move, normal, point,
                                                                   dot, end, hit, &material));
    }
    state.SetItemsProcessed(state.iterations() * kBones);
}
BENCHMARK(BM_SkeletonHitTest20Bones);

void BM_SegmentDistance20Bare(benchmark::State& state)
{
    BoneScene scene;
    const Vec3 end = scene.from + scene.move;
    for (auto _ : state) {
        float sum = 0.0f;
        // Skips bone 0, whose parent is -1 and would index outside the array. No placement is
        // applied here, so the unshifted start point is the right one.
        for (int i = 1; i <= kBones; ++i) {
            const auto& bone = scene.skeleton.bones[i];
            sum += checkCapsuleCollision(scene.skeleton.bones[bone.parent].absolute.getPosition(),
                                         bone.absolute.getPosition(), scene.from, end);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kBones);
}
BENCHMARK(BM_SegmentDistance20Bare);

// A version-10 mesh file of about 9 MB: no collision slots and four LODs of
// four blocks, each 512 KiB of vertices and 48 KiB of indexes.
std::string largeMeshFile()
{
    std::string out;
    auto u32 = [&](uint32_t v) { fixture::putU32(out, v); };
    auto f32 = [&](float f) {
        uint32_t bits;
        // Copies the float's bits into an integer, so the value is written exactly and without
        // breaking the aliasing rules.
        std::memcpy(&bits, &f, 4);
        u32(bits);
    };
    u32(10);
    u32(0);
    for (float v : {-1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f})
        f32(v);
    out.push_back('\0');
    u32(0);
    u32(4);
    const uint32_t vertexSize = 32, vertexCount = 16384, indexCount = 24576;
    for (int lod = 0; lod < 4; ++lod) {
        u32(4);
        for (int b = 0; b < 4; ++b) {
            // The name is stored as its length followed by its characters without a terminator, so
            // 5 has to change along with the text.
            u32(5);
            out += "block";
            for (int k = 0; k < 3; ++k)
                f32(0.0f);
            for (uint32_t v : {0u, 7u, vertexSize, vertexCount, indexCount, 0u})
                u32(v);
        }
        // The data of a level follows the headers of all its four blocks, in the same order. Each
        // block is 32 * 16384 + 24576 * 2 = 573440 bytes, and lod * 4 + b gives each its own seed
        // from 0 to 15.
        for (int b = 0; b < 4; ++b)
            out += fixture::patternBytes(vertexSize * vertexCount + indexCount * 2, static_cast<uint32_t>(lod * 4 + b));
    }
    return out;
}

struct MeshArchive {
    std::filesystem::path root;
    IFileSystem* unix = nullptr;
    IArchiveHandler* flat = nullptr;
    IFileManager* files = nullptr;
    size_t fileSize = 0;

    explicit MeshArchive(FACompression compression)
    {
        classManager->registerServer(new IOFileModule());
        // mkdtemp overwrites the X characters in place, so this has to be a writable array and not
        // a pointer to a literal.
        char pattern[] = "/tmp/gamehost-mesh-bench-XXXXXX";
        root = mkdtemp(pattern);
        // The relative paths below depend on this directory, which is changed for the whole
        // process.
        std::filesystem::current_path(root);
        const std::string mesh = largeMeshFile();
        fileSize = mesh.size();
        std::filesystem::create_directories("mod/archives");
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the archive is mounted from disk.
        std::ofstream("mod/archives/standardmesh.mxa", std::ios::binary)
            << fixture::FlatArchiveWriter(compression).add("standardmesh/large.sm", mesh).build();
        unix = static_cast<IFileSystem*>(UnixFileSystem::create(IID_IFileSystem, nullptr));
        flat = static_cast<IArchiveHandler*>(FlatArchiveHandler::create(IID_IArchiveHandler, nullptr));
        files = static_cast<IFileManager*>(FileManager::create(IID_IFileManager, nullptr));
        files->setBaseSystem(unix);
        files->addArchiveHandler(flat);
        // The directory was created as mod/archives, so mounting relies on a lookup that ignores
        // case.
        files->addArchive("mod/Archives", "standardmesh.mxa");
        fileManager = files;
    }
    ~MeshArchive()
    {
        // Cleared before the release, so the global never points at a manager that has been given
        // up.
        fileManager = nullptr;
        files->release();
        flat->release();
        unix->release();
        // Steps out of the temporary directory before it is deleted.
        std::filesystem::current_path("/tmp");
        std::filesystem::remove_all(root);
    }
};

void loadSkippingLods(benchmark::State& state, FACompression compression)
{
    // Declared before the template and so destroyed after it is released, with the file manager in
    // place for every build.
    MeshArchive archive(compression);
    auto* t = new StandardMeshTemplate();
    t->init("large");
    for (auto _ : state) {
        if (!t->build()) {
            state.SkipWithError("the mesh did not load");
            break;
        }
    }
    t->release();
    // Counts the whole file even though parts of it are skipped. Time saved by skipping therefore
    // shows as a higher rate than that of the full read.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * archive.fileSize));
}

void readWhole(benchmark::State& state, FACompression compression)
{
    MeshArchive archive(compression);
    // Allocated once outside the loop, so the timing covers opening, reading and releasing the
    // stream but not the buffer.
    std::vector<char> buffer(archive.fileSize);
    for (auto _ : state) {
        INonlinearStream* s = fileManager->open("StandardMesh/large.sm", FMOpen, FARead, 0);
        if (!s) {
            state.SkipWithError("the mesh did not open");
            break;
        }
        benchmark::DoNotOptimize(readFull(s, buffer.data(), static_cast<unsigned>(buffer.size())));
        s->release();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * archive.fileSize));
}

void BM_MeshLoadSkippingLods_Plain(benchmark::State& state)
{
    loadSkippingLods(state, FACNone);
}
void BM_MeshReadWhole_Plain(benchmark::State& state)
{
    readWhole(state, FACNone);
}
void BM_MeshLoadSkippingLods_Lzo(benchmark::State& state)
{
    loadSkippingLods(state, FACLZO);
}
void BM_MeshReadWhole_Lzo(benchmark::State& state)
{
    readWhole(state, FACLZO);
}
BENCHMARK(BM_MeshLoadSkippingLods_Plain);
BENCHMARK(BM_MeshReadWhole_Plain);
BENCHMARK(BM_MeshLoadSkippingLods_Lzo);
BENCHMARK(BM_MeshReadWhole_Lzo);

} // namespace
