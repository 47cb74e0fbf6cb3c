// bench-links: objects BoneAnimation WorldObjTemplBase world geometry io core
// Posing 64 soldiers on a 22-bone biped skeleton: near the camera (full
// pose: aim bones, twist, all bones) and far from it (the reduced bone
// mask, no aim), one pass over all 64 against the 1/30 s simulation tick
// ("tick_share" is the share of a tick one pass takes).

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/classes/ClassManager.h"
#include "core/module/CoreModule.h"
#include "core/memory/IMemoryPool.h"
#include "engine/BoneAnimation/Skeleton.h"
#include "engine/world/cameras/Camera.h"
#include "engine/world/faces/IObjectManager.h"
#include "engine/world/module/ObjectModule.h"
#include "engine/world/templates/ObjectTemplateManager.h"
#include "engine/world/module/WorldIds.h"
#include "game/objects/soldier/QZSoldier.h"
#include "game/objects/soldier/QZSoldierTemplate.h"
#include "io/files/FileManager.h"
#include "io/archives/FlatArchive.h"
#include "io/module/IoSingletons.h"
#include "io/files/UnixFileSystem.h"

using namespace vorn::mox2;
using namespace vorn::mox2::world;

namespace {

// Each iteration of either benchmark updates all of these soldiers once, so a reported time is for
// 64 updates, not one.
constexpr int kSoldiers = 64;
constexpr double kTick = 1.0 / 30.0;

// The position in this list is the bone's index in the skeleton file. It also fixes the parent,
// since bipedSkeleton links each entry to the one before it, whatever the names suggest.
const char* const kBones[] = {"Bip01", "Bip01 Pelvis", "Bip01 Spine", "Bip01 Spine1", "Bip01 Spine2",
                              "Bip01 Neck", "Bip01 Head", "Bip01 Ponytail", "Bip01 L Clavicle",
                              "Bip01 L UpperArm", "Bip01 L Forearm", "Bip01 L Hand", "Bip01 R Clavicle",
                              "Bip01 R UpperArm", "Bip01 R Forearm", "Bip01 R Hand", "Bip01 L Thigh",
                              "Bip01 L Calf", "Bip01 L Foot", "Bip01 R Thigh", "Bip01 R Calf", "Bip01 R Foot"};

void put(std::string& out, const void* data, std::size_t size)
{
    out.append(static_cast<const char*>(data), size);
}

// The low byte goes first whatever the host's byte order: 0x1234 is written as 34 12.
void putU16(std::string& out, std::uint16_t v)
{
    const unsigned char b[2] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8)};
    put(out, b, 2);
}

void putU32(std::string& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) {
        const unsigned char b = static_cast<unsigned char>(v >> (8 * i));
        put(out, &b, 1);
    }
}

void putF32(std::string& out, float f)
{
    // The float's bits are copied, not converted, so putU32 can write them low byte first: 1.0f is
    // 0x3F800000 and comes out as 00 00 80 3F.
    std::uint32_t bits;
    static_assert(sizeof bits == sizeof f);
    std::memcpy(&bits, &f, sizeof f);
    putU32(out, bits);
}

// The skeleton file: version 1, the bone count, then per bone its name
// (16-bit length with the terminating zero), its parent (0xFFFF: root) and
// the three matrix columns of four rows; a chain, one unit apart.
std::string bipedSkeleton()
{
    std::string out;
    const std::uint32_t count = sizeof kBones / sizeof *kBones;
    putU32(out, 1);
    putU32(out, count);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::string name = kBones[i];
        // The length counts the terminating zero that the next write includes: "Bip01" has five
        // characters and is stored with length 6.
        putU16(out, static_cast<std::uint16_t>(name.size() + 1));
        put(out, name.c_str(), name.size() + 1);
        putU16(out, i == 0 ? 0xFFFF : static_cast<std::uint16_t>(i - 1));
        // Three identity rows and a last row with the offset. The loops below write it column by
        // column, so for bone 3 the second column comes out as 0, 1, 0, 0.3.
        const float m[4][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0.1f * static_cast<float>(i), 0}};
        for (int c = 0; c < 3; ++c)
            for (int r = 0; r < 4; ++r)
                putF32(out, m[r][c]);
    }
    return out;
}

struct Bench {
    Bench()
    {
        // The memory pool class and both modules are registered before anything is created by
        // class id, as the object manager is below.
        classManager->setDefaultClass(IID_IMemoryPool, CID_MemoryPool);
        classManager->registerServer(new Module());
        auto* objects = new ObjectModule();
        classManager->registerServer(objects);
        objects->init();
        vorn::anim::Skeleton::initMemory();
        objectManager =
            static_cast<IObjectManager*>(classManager->createInstance(CID_ObjectManager, IID_IObjectManager, nullptr));
        auto* templates = new ObjectTemplateManager();
        objectTemplateManager = templates;

        // The file manager needs its base system and archive handler in place before
        // createSkeleton reads the skeleton further down.
        auto* unix = static_cast<io::IFileSystem*>(io::UnixFileSystem::create(io::IID_IFileSystem, nullptr));
        auto* archives =
            static_cast<io::IArchiveHandler*>(io::FlatArchiveHandler::create(io::IID_IArchiveHandler, nullptr));
        io::fileManager = static_cast<io::IFileManager*>(io::FileManager::create(io::IID_IFileManager, nullptr));
        io::fileManager->setBaseSystem(unix);
        io::fileManager->addArchiveHandler(archives);

        // The process id in the name keeps benchmark processes running side by side out of each
        // other's folder.
        const auto folder =
            std::filesystem::temp_directory_path() / ("gamehost-soldier-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        std::filesystem::current_path(folder);
        // The temporary stream closes at the end of this statement, so the whole file is on disk
        // before it is read. Its relative name works because the working folder was changed first.
        std::ofstream("biped.skl", std::ios::binary) << bipedSkeleton();

        // The object manager's camera decides near and far.
        templates->registerTemplateClass(CID_CameraTemplate, "Camera");
        auto* cameraTemplate = new CameraTemplate();
        cameraTemplate->setName("ObjectManagerCamera");
        cameraTemplate->release();
        camera = objectManager->getCamera();
        if (!camera)
            throw std::runtime_error("no camera");

        auto* t = new QZSoldierTemplate();
        t->setName("soldier");
        t->release();
        t->createSkeleton("biped.skl");
        if (!t->getSkeleton())
            throw std::runtime_error("the skeleton was not read");
        // The limit lies between the two camera distances used below, 10 and 500, so one benchmark
        // falls on each side of it.
        t->lodDistance = 100.0f;
        for (int i = 0; i < kSoldiers; ++i) {
            auto* soldier = static_cast<QZSoldier*>(t->createObject());
            soldier->init();
            // All soldiers get the same aim and state, which lets run check the first one on
            // behalf of the rest.
            soldier->setAim(5.0f, 10.0f);
            soldier->setStateBits(SB_STRAFING_POSITIVE);
            soldiers.push_back(soldier);
        }
        std::filesystem::remove_all(folder);
    }

    // Camera distance for all soldiers, measured once before the passes.
    void placeCamera(float distance)
    {
        // The camera moves before the soldiers update their visible sets, so they work from the
        // new distance. No soldier is given a position of its own, so one camera position serves
        // them all.
        camera->setAbsolutePosition(Vec3(distance, 0.0f, 0.0f));
        for (QZSoldier* soldier : soldiers)
            soldier->updateVisibleSets();
    }

    IObject* camera = nullptr;
    std::vector<QZSoldier*> soldiers;
};

Bench& bench()
{
    // Built on the first call and shared by both benchmarks. Setup happens outside the timed loop,
    // and afterwards only the camera distance changes between them.
    static Bench b;
    return b;
}

void run(benchmark::State& state, float distance, int expectedMask)
{
    Bench& b = bench();
    b.placeCamera(distance);
    // One untimed update gives the first soldier a bone mask for the new distance. If it differs
    // from the expected one, SkipWithError keeps the timed loop from running, so no figure is
    // reported for the wrong level of detail.
    b.soldiers.front()->updateAnimations(static_cast<float>(kTick));
    if (b.soldiers.front()->getLastBoneMask() != expectedMask)
        state.SkipWithError("the soldiers were not posed with the expected bone mask");
    for (auto _ : state) {
        for (QZSoldier* soldier : b.soldiers)
            soldier->updateAnimations(static_cast<float>(kTick));
        // Marks a resulting bone matrix as used, so the compiler can't drop the work that produced
        // it.
        benchmark::DoNotOptimize(b.soldiers.front()->getSkeleton()->bone(6).absolute);
    }
    // The rate is simulated seconds per measured second, and inverting it gives the share of a
    // tick. For example, 100 passes in 0.1 s simulate 3.33 s, a rate of 33.3, which inverts to
    // 0.03: a 1 ms pass takes 3% of a tick.
    state.counters["tick_share"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kTick,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_UpdateAnimations64SoldiersNear(benchmark::State& state)
{
    // Distance 10 is inside the limit of 100, and -1 is a mask with every bit set.
    run(state, 10.0f, -1);
}
BENCHMARK(BM_UpdateAnimations64SoldiersNear)->Unit(benchmark::kMicrosecond);

void BM_UpdateAnimations64SoldiersFar(benchmark::State& state)
{
    // Distance 500 is beyond the limit, and the expected mask has just bits 2 and 16 set.
    run(state, 500.0f, 0x10004);
}
BENCHMARK(BM_UpdateAnimations64SoldiersFar)->Unit(benchmark::kMicrosecond);

} // namespace
