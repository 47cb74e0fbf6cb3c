// The registry's per-frame state-mask pass: every descriptor samples the
// first networkable of each property into its mask word. Measured over
// 2,000 descriptors of three properties, per descriptor, beside a plain loop
// that samples the same networkables without the registry.
//
// bench-links: replication world

#include <cstdint>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "core/classes/ClassManager.h"
#include "core/module/CoreModule.h"
#include "engine/world/objects/Object.h"
#include "net/bitstream/BitStream.h"
#include "net/replication/NetworkManager.h"

using namespace vorn::mox2;
using namespace vorn::mox2::io;

namespace {

// Compares the cost of finding changed properties through the replication registry with the cost
// of asking the same networkables directly. Both benchmarks share one scene, move a third of its
// objects each frame and then collect one mask word per property. The registry version goes
// through descriptors and a mask object, the plain version through an array of networkables.
// Moving the objects is part of the timed loop in both, so it weighs on them equally.
struct PoseUpdate {
    float time;
    double exactTime;
    float position[3];
    float speed;
};

// Samples a pose that the benchmark moves a little every frame.
class PoseNetworkable : public world::HistoryNetworkable<PoseUpdate> {
public:
    void predict(float) override {}
    // The first three values are the position and the fourth is the speed, as sample reads them.
    float pose[4] = {};

protected:
    void sample(PoseUpdate& now) override
    {
        for (int i = 0; i < 3; ++i)
            now.position[i] = pose[i];
        now.speed = pose[3];
    }
    // Bit 0 stands for the position and bit 1 for the speed. Bits are only added, so the caller
    // must start from a cleared word. A move of x from 0 to 0.25 sets 0x1 alone.
    void compare(const PoseUpdate& previous, const PoseUpdate& now, unsigned& mask) override
    {
        if (previous.position[0] != now.position[0] || previous.position[1] != now.position[1] ||
            previous.position[2] != now.position[2])
            mask |= 0x1u;
        if (previous.speed != now.speed)
            mask |= 0x2u;
    }
    // Writes nothing and reports success; these benchmarks build masks and send no records.
    bool writeRecord(BitStream&, const PoseUpdate&, BaseLineData*, unsigned, int) override { return true; }
    void readRecord(BitStream&, PoseUpdate&, BaseLineData*) override {}
};

constexpr int kDescriptors = 2000;
constexpr int kProperties = 3;

struct Scene {
    Scene()
    {
        // The memory pool class and the module are registered before initMemory, and initMemory
        // runs before the first networkable is created.
        classManager->setDefaultClass(IID_IMemoryPool, CID_MemoryPool);
        classManager->registerServer(new Module());
        world::NetworkableBase::initMemory();
        for (int d = 0; d < kDescriptors; ++d) {
            auto* descriptor = new NetworkableDescriptor();
            for (int p = 0; p < kProperties; ++p) {
                objects.push_back(std::make_unique<world::Object>());
                auto* n = new PoseNetworkable();
                n->init(objects.back().get());
                objects.back()->m_networkable = n;
                networkables.push_back(n);
                descriptor->m_properties.push_back(UniqueNetProperty{{n}});
            }
            registry.addDescriptor(descriptor, registry.assignId(0));
        }
        // Copied once so that the timed loop walks a plain vector and not the registry's map.
        for (auto& [id, descriptor] : registry.getDescriptorMap())
            descriptors.push_back(descriptor);
    }
    // A third of the objects move each frame.
    void move(std::uint32_t frame)
    {
        // With three properties per descriptor, a step of 3 hits the same property of each one:
        // frame 4 moves entries 1, 4, 7 and so on. Every descriptor thus has exactly one moved
        // property per frame, which would no longer hold with another kProperties.
        for (std::size_t i = frame % 3; i < networkables.size(); i += 3)
            networkables[i]->pose[0] += 0.25f;
    }

    NetworkManager registry;
    std::vector<std::unique_ptr<world::Object>> objects;
    std::vector<PoseNetworkable*> networkables;
    std::vector<NetworkableDescriptor*> descriptors;
};

Scene& scene()
{
    // Created on first use and never deleted, so poses carry over from one benchmark to the next.
    static Scene* s = new Scene();
    return *s;
}

void BM_RegistryStateMaskPass(benchmark::State& state)
{
    Scene& s = scene();
    NetworkableStateMask mask;
    std::uint32_t frame = 0;
    std::uint64_t changed = 0;
    for (auto _ : state) {
        s.move(frame++);
        for (NetworkableDescriptor* descriptor : s.descriptors) {
            // One mask serves all descriptors, so it is cleared to keep the bits of one out of the
            // next.
            mask.clear(kProperties, 0);
            s.registry.updateStateMask(descriptor, &mask);
            changed += mask.m_mask[0] | mask.m_mask[1] | mask.m_mask[2];
        }
    }
    benchmark::DoNotOptimize(changed);
    state.counters["ns_per_descriptor"] = benchmark::Counter(
        double(state.iterations()) * kDescriptors, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RegistryStateMaskPass)->Unit(benchmark::kMicrosecond);

void BM_PlainStateMaskLoop(benchmark::State& state)
{
    Scene& s = scene();
    std::uint32_t words[kProperties];
    std::uint32_t frame = 0;
    std::uint64_t changed = 0;
    for (auto _ : state) {
        s.move(frame++);
        for (std::size_t d = 0; d < kDescriptors; ++d) {
            for (int p = 0; p < kProperties; ++p) {
                words[p] = 0;
                // Networkables lie in creation order, so property 1 of descriptor 2 is entry 7.
                s.networkables[d * kProperties + p]->updateStateMask(&words[p]);
            }
            // The sum has no meaning of its own; it gives the masks a use, so the compiler cannot
            // drop the work.
            changed += words[0] | words[1] | words[2];
        }
    }
    benchmark::DoNotOptimize(changed);
    state.counters["ns_per_descriptor"] = benchmark::Counter(
        double(state.iterations()) * kDescriptors, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PlainStateMaskLoop)->Unit(benchmark::kMicrosecond);

} // namespace
