#pragma once
// What the networkable benchmarks share: the pools, and the bits of one
// written record against the same fields sent as raw values.

#include <benchmark/benchmark.h>

#include "core/classes/ClassManager.h"
#include "core/module/CoreModule.h"
#include "net/bitstream/BitStream.h"
#include "net/replication/Networkable.h"

namespace networkablebench {

using namespace vorn::mox2;
using namespace vorn::mox2::world;

inline void startPools()
{
    static const bool started = [] {
        classManager->setDefaultClass(IID_IMemoryPool, CID_MemoryPool);
        classManager->registerServer(new Module());
        NetworkableBase::initMemory();
        return true;
    }();
    (void)started;
}

// Writes the networkable's newest record for mask; reports its bits against
// rawBits, under the counter rawName.
template <typename N>
void measure(benchmark::State& state, N* networkable, unsigned mask, unsigned rawBits,
             const Vec3* reference = nullptr, const char* rawName = "raw_float_bits")
{
    io::BitStream stream(256);
    unsigned bits = 0;
    for (auto _ : state) {
        stream.reset();
        if (reference)
            stream.setReferencePoint(*reference);
        networkable->getNetUpdate(stream, nullptr, mask, io::StatePrecisionGhost);
        bits = stream.getSizeBits();
        benchmark::DoNotOptimize(bits);
    }
    state.counters["bits"] = bits;
    state.counters[rawName] = rawBits;
    state.counters["mask"] = mask;
}

} // namespace networkablebench
