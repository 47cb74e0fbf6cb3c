// bench-links: objects BoneAnimation WorldObjTemplBase world geometry io core
// A full server tick of 64 soldiers: each takes a player's input (running
// and strafing with mouse look), its tick update and its frame update; the
// hit-test skeletons are refreshed at their random phases (every 0.5 to
// 1.5 s, a full animation evaluation each). One pass over all 64 against
// the 1/30 s simulation tick: "tick_share" is the share of a tick one pass
// takes. Ticks run at the server's 30 Hz (bench/PacedFrames.h).

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "AnimationFiles.h"
#include "bench/PacedFrames.h"
#include "core/classes/ClassManager.h"
#include "core/module/CoreModule.h"
#include "core/memory/IMemoryPool.h"
#include "core/system/SimulationRate.h"
#include "engine/BoneAnimation/AnimationStateMachine.h"
#include "engine/BoneAnimation/Skeleton.h"
#include "engine/world/faces/IObjectManager.h"
#include "engine/world/module/ObjectModule.h"
#include "engine/world/objects/ObjectServices.h"
#include "engine/world/templates/ObjectTemplateManager.h"
#include "engine/world/physics/PhysicsNode.h"
#include "engine/world/physics/PointResponsePhysics.h"
#include "engine/world/module/WorldIds.h"
#include "game/objects/soldier/QZSoldier.h"
#include "game/objects/soldier/QZSoldierTemplate.h"
#include "io/files/FileManager.h"
#include "io/module/IoSingletons.h"
#include "io/files/UnixFileSystem.h"

using namespace vorn::mox2;
using namespace vorn::mox2::world;
using namespace benchanim;

namespace {

constexpr int kSoldiers = 64;
// The skeleton file and both animation files are made with this one count, so their bones agree.
constexpr int kBones = 22;
constexpr int kFrames = 60;
// Seconds per tick, passed to the update calls. It has to agree with g_simulationFps, which the
// set-up sets to 30.
constexpr float kTick = 1.0f / 30.0f;

std::string animationFile(int variant)
{
    return swingAnimationFile(kBones, kFrames, variant);
}

// The server game, as far as the soldiers ask.
class ServerGame : public IObjectGame {
public:
    bool getIsAiLevel() override { return false; }
    bool isGameServer() override { return true; }
    void giveDamage(IObject*, double, int, int, int, const Vec3&, int, bool, bool) override {}
    void destroyObject(IObject*) override {}
    void handleCollision(IObject*, IObject*, const Vec3&, const Vec3&, const Vec3&, int, int) override {}
    void handleCollisionForProjectile(IObject*, IObject*, const Vec3&, const Vec3&, const Vec3&, int, int) override {}
    void playEffect(const Vec3&, const IObjectTemplate*, const Vec3&) override {}
    // The result is a reference, so it needs a list that outlives the call; the member none
    // serves, and it stays empty.
    std::vector<IObject*>& spawnMultipleObjects(const IObjectTemplate*, int) override { return none; }
    IObject* spawnObject(const IObjectTemplate*, const Vec3&, const Vec3&) override { return nullptr; }
    std::vector<IObject*> none;
};

struct Bench {
    Bench()
    {
        classManager->setDefaultClass(IID_IMemoryPool, CID_MemoryPool);
        classManager->registerServer(new Module());
        auto* objects = new ObjectModule();
        classManager->registerServer(objects);
        objects->init();
        // Comes before the template creates its skeleton below.
        vorn::anim::Skeleton::initMemory();
        objectManager =
            static_cast<IObjectManager*>(classManager->createInstance(CID_ObjectManager, IID_IObjectManager, nullptr));
        objectTemplateManager = new ObjectTemplateManager();
        objectGame = &game;
        g_simulationFps = 30.0f;

        auto* unix = static_cast<io::IFileSystem*>(io::UnixFileSystem::create(io::IID_IFileSystem, nullptr));
        io::fileManager = static_cast<io::IFileManager*>(io::FileManager::create(io::IID_IFileManager, nullptr));
        // The files written below are read back through this manager, so it needs its base system
        // before the animations and the skeleton are loaded.
        io::fileManager->setBaseSystem(unix);

        // The process id in the name keeps benches that run at the same time out of each other's
        // folder.
        const auto folder =
            std::filesystem::temp_directory_path() / ("gamehost-soldier-tick-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder / "animations");
        // The files are written and loaded by relative names, so the working directory, which is
        // process-wide, must be this folder until loading is done.
        std::filesystem::current_path(folder);
        // The temporary stream closes at the end of the statement, so the file is complete on disk
        // before anything reads it.
        std::ofstream("soldier.skl", std::ios::binary) << skeletonFile(kBones);
        for (int i = 0; i < 2; ++i)
            std::ofstream("animations/a" + std::to_string(i) + ".baf", std::ios::binary) << animationFile(i);

        vorn::anim::AnimationStateMachine::init();
        vorn::anim::AnimationStateMachine& m = *vorn::anim::AnimationStateMachine::getActiveAnimationStateMachine();
        // The code relies on createState making the new state the active one: the animation is
        // added through getActiveState, so a0 goes to Lb_Run and a1 to Ub_Run.
        m.createState("Lb_Run");
        m.getActiveState()->addAnimation("animations/a0.baf", 1.0f, true);
        m.createState("Ub_Run");
        m.getActiveState()->addAnimation("animations/a1.baf", 1.0f, true);

        auto* t = new QZSoldierTemplate();
        t->setName("soldier");
        t->release();
        t->createSkeleton("soldier.skl");
        // Stops the set-up here, since soldiers without a skeleton would skip the animation work
        // this bench is meant to time.
        if (!t->getSkeleton())
            throw std::runtime_error("the skeleton was not read");
        // The names must match the states created above.
        t->setAnimationState(0, "Lb_Run");
        t->setAnimationState(1, "Ub_Run");
        t->turnLeftAngle = t->turnRightAngle = 45.0f;
        t->pointUpAngle = t->pointDownAngle = 30.0f;
        // A fixed seed makes the std::rand sequence the same on each run, so anything the set-up
        // draws from it repeats.
        std::srand(1);
        for (int i = 0; i < kSoldiers; ++i) {
            auto* soldier = static_cast<QZSoldier*>(t->createObject());
            soldier->init();
            auto* node = new PhysicsNode();
            node->setCompositeObject(soldier);
            soldier->setComponent(IID_IPhysicsNode, node);
            // The soldier has the node as its component by now, so the creation reference is
            // dropped and the pointer is not used again. The response below is handled the same
            // way.
            node->release();
            auto* response = new StaticResponsePhysics();
            soldier->setComponent(IID_IResponsePhysics, response);
            response->release();
            // Three units apart along x: soldier 0 stands at x = 0 and soldier 63 at x = 189.
            soldier->setAbsolutePosition(Vec3(static_cast<float>(i) * 3.0f, 1.0f, 0.0f));
            soldiers.push_back(soldier);
        }
        // Leaves the folder before deleting it. The skeleton and animations must be fully loaded
        // by this point, as their files are gone afterwards.
        std::filesystem::current_path(std::filesystem::temp_directory_path());
        std::filesystem::remove_all(folder);

        // Enables the inputs with indices 0 to 54, which is done before their values are set.
        for (int i = 0; i < 55; ++i)
            input.setEnabled(i, true);
        // These values are set once and never changed, so each soldier gets the same input on each
        // tick and keeps running and turning.
        input.setInput(io::PIThrottle, 1.0f);
        input.setInput(io::PIYaw, 1.0f);
        input.setInput(io::PIMouseLookX, 0.05f);
        input.setInput(io::PIMouseLookY, 0.02f);
    }

    ServerGame game;
    io::PlayerInput input;
    std::vector<QZSoldier*> soldiers;
};

Bench& bench()
{
    static Bench b;
    return b;
}

void BM_SoldierTick64(benchmark::State& state)
{
    Bench& b = bench();
    bench::PacedFrames frames;
    for (auto _ : state) {
        // The pass is handed over as a callback so that the pacing helper can run it and report
        // its time through state; waiting for the next tick need not count as work.
        frames.frame(state, [&] {
            for (QZSoldier* soldier : b.soldiers) {
                // Input, tick update and frame update run back to back for one soldier before the
                // next one starts.
                soldier->handlePlayerInput(nullptr, b.input, kTick);
                soldier->handleUpdate(kTick, 3);
                soldier->handleFrameUpdate(kTick);
            }
        });
        benchmark::DoNotOptimize(b.soldiers.front()->getCollisionSkeleton());
    }
    frames.report(state);
}
// Manual time means the benchmark library takes the time reported for each iteration and not the
// wall clock around it. At 30 Hz, 90 iterations cover 3 seconds, long enough for a skeleton
// refreshed every 1.5 s to come up twice.
BENCHMARK(BM_SoldierTick64)->UseManualTime()->Iterations(90)->Unit(benchmark::kMicrosecond);

} // namespace
