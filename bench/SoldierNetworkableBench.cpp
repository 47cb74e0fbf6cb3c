// The soldier networkable: bits per update of a running, looking soldier
// written against its client's 72-byte baseline record (with the same
// fields as raw 32-bit values beside it), and predict over 64 soldiers
// with full histories in each prediction mode, in ns per soldier.
//
// bench-links: networkables replication WorldObjTemplVehicle world bitstream io console core

#include <bit>
#include <cmath>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "core/classes/ClassManager.h"
#include "core/module/CoreModule.h"
#include "net/bitstream/BitStream.h"
#include "net/networkables/QZSoldierNetworkable.h"
#include "net/networkables/tests/GameObjectDoubles.h"
#include "net/replication/NetworkManager.h"
#include "net/replication/NetworkableInfo.h"

using namespace vorn::mox2;
using namespace vorn::mox2::world;

namespace {

void startPools()
{
    static const bool started = [] {
        classManager->setDefaultClass(IID_IMemoryPool, CID_MemoryPool);
        classManager->registerServer(new Module());
        NetworkableBase::initMemory();
        return true;
    }();
    (void)started;
}

// One frame of running and looking around: position, speed, heading, look
// angles, stance and inputs change.
void run(nettest::SoldierDouble& s, float t)
{
    const float heading = 0.3f + 0.01f * t;
    s.place(Vec3(100.0f + 6.0f * t, 12.0f, -40.0f + 2.0f * t),
            Quat(0.0f, std::sin(heading / 2), 0.0f, std::cos(heading / 2)));
    s.node->positionalSpeed = Vec3(6.0f + 0.1f * std::sin(t), -0.2f, 2.0f);
    s.aimYaw = 20.0f * std::sin(t);
    s.aimPitch = -10.0f + 5.0f * std::cos(t);
    s.strafeTwist = 0.25f;
    s.strafeRamp = 40;
    s.throttleRamp = 127;
}

// Raw widths of the fields of mask: vectors 3 x 32, the rotation 4 x 32,
// angles, stance and the 32-bit ones 32, the rest as sent.
unsigned rawBits(unsigned mask)
{
    static const unsigned widths[14] = {96, 96, 128, 32, 32, 3, 3, 7, 32, 96, 96, 13, 1, 32 + 16};
    unsigned bits = 14 + 1;
    for (unsigned bit = 0; bit < 14; ++bit)
        if (mask & (1u << bit))
            bits += widths[bit];
    return bits;
}

void BM_RunningSoldierAgainstBaseline(benchmark::State& state)
{
    startPools();
    nettest::SoldierDouble soldier;
    auto* n = nettest::attachNetworkable<QZSoldierNetworkable>(&soldier);
    run(soldier, 0.0f);
    unsigned mask = 0;
    n->updateStateMask(&mask);
    io::BaseLineData baseline;
    n->getBaseLine(baseline); // what the client acknowledged a few frames ago
    for (int frame = 1; frame <= 6; ++frame) {
        run(soldier, float(frame) / 30.0f);
        mask = 0;
        n->updateStateMask(&mask);
    }
    io::BitStream stream(256);
    unsigned bits = 0;
    for (auto _ : state) {
        stream.reset();
        baseline.m_cursor = 0;
        n->getNetUpdate(stream, &baseline, mask, io::StatePrecisionFull);
        bits = stream.getSizeBits();
        benchmark::DoNotOptimize(bits);
    }
    state.counters["bits"] = bits;
    state.counters["raw_bits"] = rawBits(mask);
    state.counters["mask"] = mask;
}
BENCHMARK(BM_RunningSoldierAgainstBaseline);

void BM_Predict64Soldiers(benchmark::State& state)
{
    startPools();
    constexpr int kSoldiers = 64;
    io::NetworkManager registry;
    io::networkManager = &registry;
    NetworkableInfo info;
    info.setPredictionMode(io::PredictionMode(state.range(0)));
    nettest::SoldierDouble server;
    auto* writer = nettest::attachNetworkable<QZSoldierNetworkable>(&server);
    std::vector<std::unique_ptr<nettest::SoldierDouble>> soldiers;
    std::vector<QZSoldierNetworkable*> networkables;
    for (int i = 0; i < kSoldiers; ++i) {
        soldiers.push_back(std::make_unique<nettest::SoldierDouble>());
        networkables.push_back(nettest::attachNetworkable<QZSoldierNetworkable>(soldiers.back().get(), &info));
    }
    // 16 records, 50 ms apart.
    for (int record = 0; record < 16; ++record) {
        run(server, float(record) / 20.0f);
        unsigned mask = 0;
        writer->updateStateMask(&mask);
        io::BitStream stream(256);
        writer->getNetUpdate(stream, nullptr, 0x3DFF, io::StatePrecisionFull);
        for (QZSoldierNetworkable* n : networkables) {
            stream.setMode(io::BSModeRead);
            stream.setPosition(io::BSPosition{0, io::BSModeRead});
            n->setNetUpdate(stream, 1000.0f + 50.0f * float(record), false, nullptr);
        }
    }
    float time = 0.0f;
    for (auto _ : state) {
        // Across the history and up to 300 ms past its end.
        time = time >= 1000.0f ? 0.0f : time + 7.0f;
        for (QZSoldierNetworkable* n : networkables)
            n->predict(1200.0f + time);
        benchmark::DoNotOptimize(soldiers.front()->getAbsoluteTransformation());
    }
    state.counters["ns_per_soldier"] = benchmark::Counter(
        double(kSoldiers), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    io::networkManager = nullptr;
}
BENCHMARK(BM_Predict64Soldiers)->ArgName("mode")->Arg(io::PMNone)->Arg(io::PMLinear)->Arg(io::PMCubic);

} // namespace
