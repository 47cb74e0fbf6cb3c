// Throughput of the global allocation functions: chunk-pool routing against
// the same calls with routing off and against the C heap directly.

#include "core/AllocationRouting.h"
#include "core/CoreModule.h"
#include "core/Malloc.h"

#include <benchmark/benchmark.h>

#include <new>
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

void newDeleteBatch(benchmark::State& state)
{
    const std::size_t size = static_cast<std::size_t>(state.range(0));
    void* blocks[kBatch];
    for (auto _ : state) {
        for (void*& p : blocks) {
            p = ::operator new(size);
            benchmark::DoNotOptimize(p);
        }
        for (void* p : blocks)
            ::operator delete(p, size);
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
