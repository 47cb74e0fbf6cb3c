// The simple object networkable on the sending side. Bits of one ghost
// update of a moving crate (position and rotation changed) written raw,
// against the packet's reference point and against the crate's 100-byte
// baseline record; and the registry's state-mask pass over 2,000 simple
// objects, per object.
//
// bench-links: networkables replication world bitstream io console core

#include <cmath>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "core/classes/ClassManager.h"
#include "core/module/CoreModule.h"
#include "core/math/Quat.h"
#include "engine/world/objects/Object.h"
#include "net/bitstream/BitStream.h"
#include "net/networkables/SimpleObjectNetworkable.h"
#include "net/replication/NetworkManager.h"

using namespace vorn::mox2;
using namespace vorn::mox2::io;

namespace {

// Measures the cost of writing one ghost update and of the registry's mask pass. The benchmarks
// work through Crate, whose constructor calls startPools before it makes an object and its
// networkable; moveTo changes the transform and sample asks for the state mask. The ghost cases
// share ghostUpdate, which settles the mask and the baseline before the loop, so that resetting
// the stream and writing are all that is timed. The registry case wraps each crate's networkable
// in a descriptor and moves the crates with the clock paused.
void startPools()
{
    static const bool started = [] {
        classManager->setDefaultClass(IID_IMemoryPool, CID_MemoryPool);
        classManager->registerServer(new Module());
        world::NetworkableBase::initMemory();
        return true;
    }();
    (void)started;
}

// A crate with its networkable, moved along a slow turning path.
struct Crate {
    Crate()
    {
        startPools();
        networkable = static_cast<world::SimpleObjectNetworkable*>(static_cast<world::NetworkableBase*>(
            world::SimpleObjectNetworkable::create(IID_INetworkable, nullptr)));
        networkable->init(&object);
        object.setComponent(world::IID_INetworkable, static_cast<world::NetworkableBase*>(networkable));
        // Drops the creating reference. The raw pointer kept in the crate owns nothing, so later
        // calls through it rely on the object's component staying in place.
        static_cast<world::NetworkableBase*>(networkable)->release();
    }
    void moveTo(float step)
    {
        // Sine and cosine of one angle give a unit quaternion. The angle is half the turn, so step
        // 1 turns the crate 0.02 rad about y.
        Quat turn(0, std::sin(step * 0.01f), 0, std::cos(step * 0.01f));
        Mat4 m;
        turn.toMat(m);
        m.setPosition(Vec3(100 + step * 0.25f, 12.5f, -40 + step * 0.125f));
        object.setAbsoluteTransformation(m);
    }
    unsigned sample()
    {
        unsigned mask = 0;
        networkable->updateStateMask(&mask);
        return mask;
    }
    world::Object object;
    world::SimpleObjectNetworkable* networkable = nullptr;
};

enum class Reference { Raw, Point, Baseline };

void ghostUpdate(benchmark::State& state, Reference reference)
{
    Crate crate;
    crate.moveTo(0);
    crate.sample();
    BaseLineData baseline;
    // The baseline is taken at step 0, before the crate moves, so the update at step 1 has a
    // difference to write against it.
    crate.networkable->getBaseLine(baseline);
    crate.moveTo(1);
    const unsigned mask = crate.sample() & crate.networkable->getGhostStateMask();
    BitStream stream(1024);
    unsigned bits = 0;
    for (auto _ : state) {
        // Without the reset, the size read below would add up over the iterations instead of being
        // that of one update.
        stream.reset();
        if (reference == Reference::Point)
            stream.setReferencePoint(Vec3(100, 12, -40));
        // Rewound so that every iteration reads the baseline record from its start.
        baseline.m_cursor = 0;
        crate.networkable->getNetUpdate(stream, reference == Reference::Baseline ? &baseline : nullptr, mask,
                                        StatePrecisionGhost);
        bits = stream.getSizeBits();
        benchmark::DoNotOptimize(bits);
    }
    state.counters["bits"] = bits;
    state.counters["mask"] = mask;
}

void BM_GhostUpdateRawPosition(benchmark::State& state)
{
    ghostUpdate(state, Reference::Raw);
}
void BM_GhostUpdateReferencePoint(benchmark::State& state)
{
    ghostUpdate(state, Reference::Point);
}
void BM_GhostUpdateBaseline(benchmark::State& state)
{
    ghostUpdate(state, Reference::Baseline);
}
BENCHMARK(BM_GhostUpdateRawPosition);
BENCHMARK(BM_GhostUpdateReferencePoint);
BENCHMARK(BM_GhostUpdateBaseline);

// The registry's per-frame pass: every object moved, sampled and compared.
void BM_UpdateStateMask2000SimpleObjects(benchmark::State& state)
{
    constexpr int kObjects = 2000;
    // Crates are held by pointer because each networkable was given the address of its crate's
    // object, which must not move when the vector grows. The descriptors, declared later, are
    // destroyed first.
    std::vector<std::unique_ptr<Crate>> crates;
    std::vector<std::unique_ptr<NetworkableDescriptor>> descriptors;
    for (int i = 0; i < kObjects; ++i) {
        crates.push_back(std::make_unique<Crate>());
        auto descriptor = std::make_unique<NetworkableDescriptor>();
        descriptor->m_properties.push_back(UniqueNetProperty{{crates.back()->networkable}});
        descriptors.push_back(std::move(descriptor));
    }
    NetworkManager registry;
    NetworkableStateMask mask;
    float step = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A new step each iteration gives every object a changed transform to detect.
        step += 1;
        for (auto& crate : crates)
            crate->moveTo(step);
        state.ResumeTiming();
        for (auto& descriptor : descriptors)
            registry.updateStateMask(descriptor.get(), &mask);
        benchmark::DoNotOptimize(mask);
    }
    // Inverted, the rate is seconds per object: a pass of 100 µs over 2,000 objects gives 50e-9.
    state.counters["ns_per_object"] =
        benchmark::Counter(double(kObjects), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_UpdateStateMask2000SimpleObjects);

} // namespace
