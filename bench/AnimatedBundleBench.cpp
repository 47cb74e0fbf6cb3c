// bench-links: objects BoneAnimation WorldObjTemplBase world geometry io core
// The visual update of 64 animated bundles of 10 parts each, every part
// placing one bone of the bundle's 10-bone skeleton, which is then
// transformed: one pass over all 64 against the 1/30 s simulation tick
// ("tick_share" is the share of a tick one pass takes).

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/classes/ClassManager.h"
#include "core/module/CoreModule.h"
#include "core/memory/IMemoryPool.h"
#include "engine/BoneAnimation/Skeleton.h"
#include "engine/world/faces/IObjectManager.h"
#include "engine/world/module/ObjectModule.h"
#include "engine/world/templates/ObjectTemplateManager.h"
#include "game/objects/items/AnimatedBundle.h"
#include "io/files/FileManager.h"
#include "io/archives/FlatArchive.h"
#include "io/module/IoSingletons.h"
#include "io/files/UnixFileSystem.h"

using namespace vorn::mox2;
using namespace vorn::mox2::world;

namespace {

// Builds one bundle template and its skeleton file through the engine's own managers, then times
// the visual update of the objects made from it. The Bench constructor works in a fixed order:
// class servers, object and template managers, file system, then templates and bundles, as later
// steps use the globals set by earlier ones. The benchmark function only walks the finished list.
constexpr int kBundles = 64;
constexpr int kParts = 10;
constexpr double kTick = 1.0 / 30.0;

struct Bench {
    Bench()
    {
        classManager->setDefaultClass(IID_IMemoryPool, CID_MemoryPool);
        classManager->registerServer(new Module());
        auto* objects = new ObjectModule();
        classManager->registerServer(objects);
        objects->init();
        vorn::anim::Skeleton::initMemory();
        // Asked for by class id, so the servers are registered first.
        objectManager =
            static_cast<IObjectManager*>(classManager->createInstance(CID_ObjectManager, IID_IObjectManager, nullptr));
        objectTemplateManager = new ObjectTemplateManager();

        auto* unix = static_cast<io::IFileSystem*>(io::UnixFileSystem::create(io::IID_IFileSystem, nullptr));
        auto* archives =
            static_cast<io::IArchiveHandler*>(io::FlatArchiveHandler::create(io::IID_IArchiveHandler, nullptr));
        io::fileManager = static_cast<io::IFileManager*>(io::FileManager::create(io::IID_IFileManager, nullptr));
        io::fileManager->setBaseSystem(unix);
        io::fileManager->addArchiveHandler(archives);

        // The skeleton file is written by the template's own editor writer.
        const auto folder = std::filesystem::temp_directory_path() / ("gamehost-bundle-bench-" + std::to_string(getpid()));
        // The process id in the name keeps runs going on at the same time apart.
        std::filesystem::create_directories(folder);
        std::filesystem::current_path(folder);

        auto* part = new SimpleObjectTemplate();
        part->setName("part");
        part->release();
        auto* t = new AnimatedBundleTemplate();
        t->setName("gun");
        t->release();
        for (int i = 0; i < kParts; ++i) {
            // The part is found by name, so it must have been named before this. Index i is the
            // part just added, which puts the parts at x = 0 to 9.
            t->addTemplate("part");
            t->setPosition(Vec3(static_cast<float>(i), 0.5f, 0.25f), i);
            t->useAsBone(Vec3());
        }
        // A failure throws, so no timing is taken from a half-built bundle.
        if (!t->buildSkeleton("gun.skl"))
            throw std::runtime_error("the skeleton was not written");
        t->createSkeleton("gun.skl");
        // The benchmark reads bone kParts - 1, index 9, so the skeleton read back must hold all
        // ten bones.
        if (!t->getSkeleton() || t->getSkeleton()->getBoneCount() != kParts)
            throw std::runtime_error("the skeleton was not read");
        for (int i = 0; i < kBundles; ++i) {
            auto* bundle = static_cast<AnimatedBundle*>(t->createObject());
            bundle->init();
            bundles.push_back(bundle);
        }
        // The folder goes last, once the skeleton has been read and the bundles are made.
        std::filesystem::remove_all(folder);
    }

    std::vector<AnimatedBundle*> bundles;
};

void BM_VisualUpdate64Bundles(benchmark::State& state)
{
    // Static, because the library may call this function several times to settle the iteration
    // count, while the managers set up here are global to the process.
    static Bench bench;
    for (auto _ : state) {
        for (AnimatedBundle* bundle : bench.bundles)
            bundle->handleVisualUpdate(static_cast<float>(kTick), 10.0f);
        benchmark::DoNotOptimize(bench.bundles.front()->getSkeleton()->bone(kParts - 1).absolute);
    }
    // Rate and invert together give elapsed time / (iterations * kTick): a pass of 1 ms gives
    // 0.001 * 30 = 0.03, or 3% of a tick.
    state.counters["tick_share"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kTick,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_VisualUpdate64Bundles)->Unit(benchmark::kMicrosecond);

} // namespace
