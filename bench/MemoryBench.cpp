// Throughput of the global allocation functions: chunk-pool routing against
// the same calls with routing off and against the C heap directly. The
// BM_CHeap* patterns call malloc/free, so bench/allocators.py runs them again
// with other allocators preloaded and prints the ratios side by side.

#include "core/memory/AllocationRouting.h"
#include "core/module/CoreModule.h"
#include "core/memory/Malloc.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <thread>
#include <vector>

using namespace vorn::mox2;

namespace {

void startCore()
{
    static Module* module = [] {
        auto* m = new Module();
        m->init();
        return m;
    }();
    (void)module;
}

void applySizes(benchmark::internal::Benchmark* b)
{
    for (int size : {8, 12, 16, 24, 32, 64, 96, 128, 196, 256, 257, 4096})
        b->Arg(size);
}

// A batch keeps a few blocks live so the free lists are exercised, not one slot.
constexpr int kBatch = 64;

void newDeleteBatch(benchmark::State& state, bool sized = true)
{
    const std::size_t size = static_cast<std::size_t>(state.range(0));
    void* blocks[kBatch];
    for (auto _ : state) {
        for (void*& p : blocks) {
            p = ::operator new(size);
            benchmark::DoNotOptimize(p);
        }
        for (void* p : blocks) {
            if (sized)
                ::operator delete(p, size);
            else
                ::operator delete(p);
        }
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}

void BM_RoutedNewDelete(benchmark::State& state)
{
    startCore();
    setAllocationRouting(true);
    newDeleteBatch(state);
}
BENCHMARK(BM_RoutedNewDelete)->Apply(applySizes);

void BM_UnroutedNewDelete(benchmark::State& state)
{
    startCore();
    setAllocationRouting(false);
    newDeleteBatch(state);
    setAllocationRouting(true);
}
BENCHMARK(BM_UnroutedNewDelete)->Apply(applySizes);

void BM_CHeapMallocFree(benchmark::State& state)
{
    const std::size_t size = static_cast<std::size_t>(state.range(0));
    void* blocks[kBatch];
    for (auto _ : state) {
        for (void*& p : blocks) {
            p = Malloc::malloc(size);
            benchmark::DoNotOptimize(p);
        }
        for (void* p : blocks)
            Malloc::free(p);
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_CHeapMallocFree)->Apply(applySizes);

void BM_RoutedNewDeleteUnsized(benchmark::State& state)
{
    startCore();
    setAllocationRouting(true);
    newDeleteBatch(state, false);
}
BENCHMARK(BM_RoutedNewDeleteUnsized)->Apply(applySizes);

// A live set of a million blocks of 8 to 256 bytes: filled, churned (one
// random block released and a new one taken, a million times) and drained
// in random order. Routed: new/delete with routing on; CHeap: malloc/free.
constexpr std::size_t kLive = 1000000;

struct LiveSet {
    std::vector<std::size_t> sizes;
    std::vector<std::size_t> order; // a permutation of the slots
    std::vector<void*> blocks;
    LiveSet() : sizes(kLive), order(kLive), blocks(kLive)
    {
        std::uint64_t x = 0x9e3779b97f4a7c15ull;
        auto next = [&x] {
            x ^= x << 13;
            x ^= x >> 7;
            x ^= x << 17;
            return x;
        };
        for (std::size_t i = 0; i < kLive; ++i) {
            sizes[i] = 8 + next() % 249;
            order[i] = i;
        }
        for (std::size_t i = kLive; i-- > 1;)
            std::swap(order[i], order[next() % (i + 1)]);
    }
};

LiveSet& liveSet()
{
    static LiveSet* set = new LiveSet();
    return *set;
}

struct RoutedCalls {
    static void* take(std::size_t size) { return ::operator new(size); }
    static void give(void* p, std::size_t size) { ::operator delete(p, size); }
};

struct CHeapCalls {
    static void* take(std::size_t size) { return std::malloc(size); }
    static void give(void* p, std::size_t) { std::free(p); }
};

template <class Calls>
void fill(LiveSet& set)
{
    for (std::size_t i = 0; i < kLive; ++i)
        set.blocks[i] = Calls::take(set.sizes[i]);
}

template <class Calls>
void drain(LiveSet& set)
{
    for (std::size_t i : set.order)
        Calls::give(set.blocks[i], set.sizes[i]);
}

template <class Calls>
void churn(LiveSet& set)
{
    for (std::size_t k = 0; k < kLive; ++k) {
        const std::size_t i = set.order[k];
        Calls::give(set.blocks[i], set.sizes[i]);
        set.blocks[i] = Calls::take(set.sizes[kLive - 1 - k]);
        set.sizes[i] = set.sizes[kLive - 1 - k];
    }
}

template <class Calls>
void liveSetPattern(benchmark::State& state, int pattern)
{
    LiveSet& set = liveSet();
    for (auto _ : state) {
        if (pattern != 0)
            state.PauseTiming();
        fill<Calls>(set);
        if (pattern != 0)
            state.ResumeTiming();
        if (pattern == 1)
            churn<Calls>(set);
        if (pattern != 2)
            state.PauseTiming();
        drain<Calls>(set);
        if (pattern != 2)
            state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kLive));
}

void BM_RoutedLiveSet(benchmark::State& state)
{
    startCore();
    setAllocationRouting(true);
    liveSetPattern<RoutedCalls>(state, static_cast<int>(state.range(0)));
}

void BM_CHeapLiveSet(benchmark::State& state)
{
    liveSetPattern<CHeapCalls>(state, static_cast<int>(state.range(0)));
}

// Argument: 0 fill, 1 churn, 2 drain.
BENCHMARK(BM_RoutedLiveSet)->ArgName("fill0churn1drain2")->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_CHeapLiveSet)->ArgName("fill0churn1drain2")->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(5);

// Blocks taken on this thread and released on another, 64K at a time.
template <class Calls>
void releaseElsewhere(benchmark::State& state)
{
    constexpr std::size_t kBlocks = 65536;
    LiveSet& set = liveSet();
    std::vector<void*> blocks(kBlocks);
    for (auto _ : state) {
        for (std::size_t i = 0; i < kBlocks; ++i)
            blocks[i] = Calls::take(set.sizes[i]);
        std::thread other([&] {
            for (std::size_t i = 0; i < kBlocks; ++i)
                Calls::give(blocks[i], set.sizes[i]);
        });
        other.join();
    }
    // The last deferred releases go back with the next routed call.
    Calls::give(Calls::take(8), 8);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kBlocks));
}

void BM_RoutedReleaseOnOtherThread(benchmark::State& state)
{
    startCore();
    setAllocationRouting(true);
    releaseElsewhere<RoutedCalls>(state);
}
BENCHMARK(BM_RoutedReleaseOnOtherThread)->Unit(benchmark::kMillisecond);

void BM_CHeapReleaseOnOtherThread(benchmark::State& state)
{
    releaseElsewhere<CHeapCalls>(state);
}
BENCHMARK(BM_CHeapReleaseOnOtherThread)->Unit(benchmark::kMillisecond);

// Release when the 8-byte class has overflowed into a chained pool.
void BM_RoutedNewDeleteOverflowedChain(benchmark::State& state)
{
    startCore();
    setAllocationRouting(true);
    std::vector<void*> live;
    live.reserve(300000);
    for (int i = 0; i < 300000; ++i)
        live.push_back(::operator new(8));
    newDeleteBatch(state);
    for (void* p : live)
        ::operator delete(p);
}
BENCHMARK(BM_RoutedNewDeleteOverflowedChain)->Arg(8)->Arg(4096);

} // namespace
