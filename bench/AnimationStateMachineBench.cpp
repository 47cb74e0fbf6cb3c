// bench-links: BoneAnimation geometry io core
// The animation step of 64 soldiers, each with a lower- and an upper-body
// instance (128 instances), on a machine of 40 states with 20 input
// transitions each and animations of 60 tracks played onto 60-bone
// skeletons: checkTransitions, updateState and updateAnimations apart and
// together. "tick_share" is the time of one round over the 1/30 s tick, a
// fraction (the library prints it with a trailing "s").

#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "AnimationFiles.h"
#include "core/classes/ClassManager.h"
#include "core/module/CoreModule.h"
#include "engine/BoneAnimation/AnimationStateMachine.h"
#include "engine/BoneAnimation/AnimationStateMachineInstance.h"
#include "engine/BoneAnimation/Skeleton.h"
#include "io/files/FileManager.h"
#include "io/module/IOFileModule.h"
#include "io/module/IoSingletons.h"
#include "io/streams/MemStream.h"
#include "io/files/UnixFileSystem.h"

using namespace vorn::mox2;
using namespace vorn::anim;

namespace {

using namespace benchanim;

constexpr int kBones = 60;
constexpr int kFrames = 60;
constexpr int kSoldiers = 64;
constexpr int kStatesPerHalf = 20;
constexpr int kTransitions = 20;
constexpr int kAnimationFiles = 4;
constexpr float kTick = 1.0f / 30.0f;

std::string animationFile(int variant)
{
    return swingAnimationFile(kBones, kFrames, variant);
}

std::filesystem::path g_folder;

void startEngine()
{
    auto* core = new vorn::mox2::Module();
    core->init();
    classManager->registerServer(core);
    classManager->registerServer(new io::IOFileModule());
    classManager->setDefaultClass(IID_IMemoryPool, CID_MemoryPool);
    Skeleton::initMemory();
    char pattern[] = "/tmp/gamehost-asm-bench-XXXXXX";
    g_folder = mkdtemp(pattern);
    std::filesystem::current_path(g_folder);
    std::filesystem::create_directory("animations");
    for (int i = 0; i < kAnimationFiles; ++i)
        std::ofstream("animations/a" + std::to_string(i) + ".baf", std::ios::binary) << animationFile(i);
    auto* files = static_cast<io::IFileManager*>(io::FileManager::create(io::IID_IFileManager, nullptr));
    auto* unix = static_cast<io::IFileSystem*>(io::UnixFileSystem::create(io::IID_IFileSystem, nullptr));
    files->setBaseSystem(unix);
    unix->release();
    io::fileManager = files;
}

// Two rings of 20 states (lower body, upper body). Every state has 20
// transitions on inputs 3..10 that ask for more than the soldiers give but
// its last, which leads to the next state of the ring while input 9 is
// held; every third state plays once and then returns to the next state.
void buildMachine()
{
    AnimationStateMachine::init();
    AnimationStateMachine& m = *AnimationStateMachine::getActiveAnimationStateMachine();
    for (int half = 0; half < 2; ++half) {
        for (int s = 0; s < kStatesPerHalf; ++s) {
            const std::string prefix = half == 0 ? "Lb_" : "Ub_";
            m.createState(prefix + std::to_string(s));
            AnimationState& state = *m.getActiveState();
            const std::string next = prefix + std::to_string((s + 1) % kStatesPerHalf);
            const bool once = s % 3 == 2;
            state.addAnimation("animations/a" + std::to_string(s % kAnimationFiles) + ".baf", 0.8f, !once);
            if (half == 1)
                state.addAnimation("animations/a" + std::to_string((s + 1) % kAnimationFiles) + ".baf", 1.0f, !once);
            for (int t = 0; t < kTransitions - 1; ++t) {
                state.addTransitionOne(3 + t % 8, 2.0f, 3.0f, prefix + std::to_string((s + t + 2) % kStatesPerHalf));
                state.addToLatestTransition(12, 0.5f, 1.0f);
            }
            state.addTransitionOne(9, 0.5f, 1.0f, next);
            state.setMorphFactor(5.0f);
            if (once)
                state.addTransitionWhenDone(next);
        }
    }
}

struct Scene {
    std::vector<Skeleton*> skeletons;
    std::vector<AnimationStateMachineInstance> instances;
    std::vector<io::PlayerInput> inputs;
    int tick = 0;

    Scene()
    {
        startEngine();
        buildMachine();
        io::IMemStream* stream = [] {
            auto* memory = new io::MemStream();
            const std::string bytes = skeletonFile(kBones);
            memory->write(bytes.data(), static_cast<unsigned>(bytes.size()));
            memory->seek(io::SOBegin, 0);
            return static_cast<io::IMemStream*>(memory);
        }();
        bool ok = false;
        Skeleton base("bench", ok, stream);
        stream->release();
        if (!ok)
            std::abort();
        instances.resize(2 * kSoldiers);
        inputs.resize(kSoldiers);
        for (int i = 0; i < kSoldiers; ++i) {
            Skeleton* copy = Skeleton::create();
            *copy = base;
            skeletons.push_back(copy);
            instances[2 * i].reset(i % kStatesPerHalf, true);
            instances[2 * i + 1].reset(kStatesPerHalf + i % kStatesPerHalf, true);
            for (int input = 0; input < io::kPlayerInputCount; ++input)
                inputs[i].setEnabled(input, true);
        }
        for (int i = 0; i < 90; ++i) // past the first entries and blends
            round(true, true, true);
    }

    ~Scene()
    {
        std::error_code ignored;
        std::filesystem::remove_all(g_folder, ignored);
    }

    // Each soldier holds input 9 for one tick in 20, at its own phase.
    void advanceInputs()
    {
        ++tick;
        for (int i = 0; i < kSoldiers; ++i) {
            inputs[i].m_values[9] = (tick + i) % 20 == 0 ? 1.0f : 0.0f;
            inputs[i].m_values[3] = 0.5f * static_cast<float>((tick + i) % 3);
        }
    }

    void round(bool check, bool update, bool pose)
    {
        advanceInputs();
        float s0, s1, s2;
        for (int i = 0; i < kSoldiers; ++i) {
            for (int half = 0; half < 2; ++half) {
                AnimationStateMachineInstance& instance = instances[2 * i + half];
                if (check)
                    instance.checkTransitions(inputs[i], s0, s1, s2);
                if (update)
                    instance.updateState(kTick, 1, "DefaultMulti");
                if (pose)
                    instance.updateAnimations(*skeletons[i], 1, -1);
            }
        }
    }
};

Scene& scene()
{
    static Scene s;
    return s;
}

void run(benchmark::State& state, bool check, bool update, bool pose)
{
    Scene& s = scene();
    for (auto _ : state) {
        s.round(check, update, pose);
        benchmark::DoNotOptimize(s.skeletons[0]->bone(kBones - 1).local.m[3][0]);
    }
    state.counters["tick_share"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kTick, benchmark::Counter::kIsRate |
                                                                                benchmark::Counter::kInvert);
}

void BM_CheckTransitions128(benchmark::State& state)
{
    run(state, true, false, false);
}
BENCHMARK(BM_CheckTransitions128);

void BM_UpdateState128(benchmark::State& state)
{
    run(state, false, true, false);
}
BENCHMARK(BM_UpdateState128);

void BM_UpdateAnimations128(benchmark::State& state)
{
    run(state, false, false, true);
}
BENCHMARK(BM_UpdateAnimations128);

void BM_AnimationStep128(benchmark::State& state)
{
    run(state, true, true, true);
}
BENCHMARK(BM_AnimationStep128);

} // namespace
