/*
 * Exercises three pools behind one interface: MemoryPool hands out fixed-size blocks from chunks,
 * MemoryPoolIndexable also numbers its blocks, and MemoryPoolNull passes requests on to the global
 * allocation functions. A full MemoryPool or MemoryPoolIndexable chains a further pool, and
 * callers keep talking to the first one. MemoryPool chunks can also be looked up by address
 * through chunkOwner, which is how a block finds its way back to the right pool. The report, the
 * chunk lookup and the instance hook are shared by the process, so tests use distinct pool names
 * and restore the hook.
 */
#include "core/memory/AllocationRouting.h"
#include "core/memory/Malloc.h"
#include "core/memory/MemoryPool.h"
#include "core/memory/MemoryPoolIndexable.h"
#include "core/memory/MemoryPoolNull.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <sstream>
#include <vector>

using namespace vorn::mox2;

namespace {

// The report line of the registered pool with that name, or "".
std::string reportLine(const char* name)
{
    std::istringstream in(MemoryPool::report());
    std::string line;
    // The name must be followed by a space, so a pool whose name merely begins with the wanted one
    // does not match.
    while (std::getline(in, line))
        if (line.rfind(name, 0) == 0 && line.size() > std::strlen(name) && line[std::strlen(name)] == ' ')
            return line;
    return "";
}

bool isAligned(const void* p, std::uintptr_t alignment)
{
    return reinterpret_cast<std::uintptr_t>(p) % alignment == 0;
}

} // namespace

TEST(MemoryPool, InitRoundsBlockSizeAndCountsBlocksPerChunk)
{
    // Block sizes round up to a multiple of 4, and the chunk count divides by that rounded size:
    // 10 becomes 12, and 100 / 12 gives 8. The stride is the distance between blocks, rounded to 8
    // below 16 bytes and to 16 from there on, so 12 takes 16 and 196 takes 208. The count does not
    // use the stride; 100 / 16 would give just 6.
    struct Case {
        int blockSize, chunkBytes, wantBlock, wantPerChunk, wantStride;
    };
    const Case cases[] = {
        {1, 64, 4, 16, 8},        {10, 100, 12, 8, 16},    {8, 2097152, 8, 262144, 8}, {16, 262176, 16, 16386, 16},
        {24, 1572864, 24, 65536, 32}, {196, 1605632, 196, 8192, 208}, {256, 1048576, 256, 4096, 256},
    };
    for (const Case& c : cases) {
        MemoryPool pool;
        pool.init("InitCase", c.blockSize, c.chunkBytes, false);
        EXPECT_EQ(pool.getBlockSize(), c.wantBlock) << c.blockSize;
        EXPECT_EQ(pool.getBlocksPerChunk(), c.wantPerChunk) << c.blockSize;
        EXPECT_EQ(pool.getBlockStride(), c.wantStride) << c.blockSize;
        EXPECT_EQ(pool.getChunkCount(), 0) << "no chunk before the first alloc";
    }
}

TEST(MemoryPool, BlocksAreAlignedAndDoNotOverlap)
{
    for (int blockSize : {4, 8, 12, 16, 24, 196}) {
        MemoryPool pool("Overlap", blockSize, blockSize * 20, false, true);
        // Small blocks promise 8-byte alignment; from 16 bytes on it is 16. The rounded size
        // decides, not the requested one.
        const std::uintptr_t alignment = pool.getBlockSize() >= 16 ? 16 : 8;
        std::vector<unsigned char*> blocks;
        for (int i = 0; i < 20; ++i) {
            auto* b = static_cast<unsigned char*>(pool.alloc(blockSize));
            ASSERT_TRUE(isAligned(b, alignment)) << blockSize;
            // Fills the whole block with its own number, 1 to 20, so a stray write from a
            // neighbour shows up and can be traced to a block.
            std::memset(b, i + 1, pool.getBlockSize());
            blocks.push_back(b);
        }
        // Freeing writes a pointer-sized link into a block; the neighbours keep their bytes.
        for (int i = 0; i < 20; i += 2)
            pool.free(blocks[i]);
        for (int i = 1; i < 20; i += 2)
            for (int k = 0; k < pool.getBlockSize(); ++k)
                ASSERT_EQ(blocks[i][k], i + 1) << "block size " << blockSize << " block " << i << " byte " << k;
        // The odd blocks are freed after their bytes were checked, because freeing overwrites the
        // start of a block.
        for (int i = 1; i < 20; i += 2)
            pool.free(blocks[i]);
        EXPECT_EQ(pool.getBlocksInUse(), 0);
    }
}

TEST(MemoryPool, ReusesLastFreedBlockAndKeepsPeak)
{
    MemoryPool pool("Reuse", 32, 32 * 8, false, true);
    void* a = pool.alloc(32);
    void* b = pool.alloc(32);
    void* c = pool.alloc(32);
    EXPECT_EQ(pool.getBlocksInUse(), 3);
    pool.free(b);
    EXPECT_EQ(pool.getBlocksInUse(), 2);
    EXPECT_EQ(pool.getPeakInUse(), 3);
    // The free list is last in, first out, so the block just released comes back. The count
    // returns to 3, which equals the peak and leaves it unchanged.
    EXPECT_EQ(pool.alloc(32), b);
    pool.free(a);
    pool.free(b);
    pool.free(c);
    EXPECT_EQ(pool.getBlocksInUse(), 0);
    EXPECT_EQ(pool.getPeakInUse(), 3);
}

TEST(MemoryPool, FullChunkChainsOnePoolReportedOnTheFirst)
{
    {
        MemoryPool pool("ChainTestPool", 10, 100, false, true);
        // The pool is listed as soon as it exists, but with no chunk yet it counts zero pools and
        // the percentage must come out as 0.0 despite a capacity of zero.
        EXPECT_NE(reportLine("ChainTestPool").find("numPools: 0, capacity num: 0    mem: 0    , used num: 0    max: 0    mem: 0     (0.0%)"),
                  std::string::npos)
            << reportLine("ChainTestPool");
        std::vector<void*> blocks;
        // A chunk holds 100 / 12 = 8 blocks, so the ninth allocation is the one that chains a
        // second pool.
        for (int i = 0; i < 9; ++i)
            blocks.push_back(pool.alloc(12));
        ASSERT_NE(pool.getNextPool(), nullptr);
        EXPECT_EQ(pool.getNextPool()->getNextPool(), nullptr);
        EXPECT_EQ(pool.getChunkCount(), 2);
        // The line sums the whole chain: capacity 2 * 8 = 16, chunk memory 2 * 100 = 200, used
        // memory 9 * 12 = 108, and 9 / 16 = 56.25 percent, printed with one decimal.
        EXPECT_EQ(reportLine("ChainTestPool"),
                  "ChainTestPool             allocSize: 12  numPools: 2, capacity num: 16   mem: 200  , used num: 9    max: 9    mem: 108   (56.2%)");
        // The chained pool has no line of its own.
        EXPECT_EQ(std::count(memoryPoolVector().begin(), memoryPoolVector().end(), pool.getNextPool()), 0);
        // A block of the chained pool goes back to it.
        EXPECT_TRUE(pool.tryFree(blocks[8]));
        // The first pool is still full, so the allocation moves on to the chained pool and finds
        // the block just released there.
        EXPECT_EQ(pool.alloc(12), blocks[8]);
        for (void* b : blocks)
            pool.free(b);
        EXPECT_EQ(pool.getBlocksInUse(), 0);
    }
    // Looked up after the scope has closed, so the destructor has already taken the pool off the
    // list.
    EXPECT_EQ(reportLine("ChainTestPool"), "") << "a destroyed pool leaves the report";
}

// Long chains: a released block goes back to the pool of the chain holding
// it, the next allocation comes from the first pool in chain order with a
// free block, and every chunk is found by address until its pool is gone.
TEST(MemoryPool, LongChainsFindOwnerAndFirstFreePoolInChainOrder)
{
    constexpr int kPools = 200; // past the first index table and bit word
    std::vector<void*> first, second;
    {
        MemoryPool a("ChainIndexA", 16, 64, false, true); // four blocks a chunk
        MemoryPool b("ChainIndexB", 16, 64, false, true);
        // At four blocks a chunk, 800 allocations fill exactly 200 pools in each chain and leave
        // no free block behind.
        for (int i = 0; i < kPools * 4; ++i) {
            first.push_back(a.alloc(16));
            second.push_back(b.alloc(16)); // interleaves the two chains' chunks
        }
        EXPECT_EQ(a.getChunkCount(), kPools);
        for (std::size_t i = 0; i < first.size(); ++i) {
            ASSERT_TRUE(a.owns(first[i])) << i;
            ASSERT_FALSE(a.owns(second[i])) << i;
            // chunkOwner returns the pool that holds the chunk, which may be deep in the chain;
            // getFirstPool leads from there to the pool the caller knows.
            ASSERT_EQ(MemoryPool::chunkOwner(first[i])->getFirstPool(), &a) << i;
            ASSERT_EQ(MemoryPool::chunkOwner(second[i])->getFirstPool(), &b) << i;
        }
        // Freed in two pools far apart: refilled lowest chain position first.
        const std::size_t late = 4 * 150 + 2, early = 4 * 70 + 1;
        EXPECT_FALSE(b.tryFree(first[late]));
        EXPECT_TRUE(a.tryFree(first[late]));
        EXPECT_TRUE(a.tryFree(first[early]));
        EXPECT_EQ(a.getBlocksInUse(), kPools * 4 - 2);
        EXPECT_EQ(a.alloc(16), first[early]);
        EXPECT_EQ(a.alloc(16), first[late]);
        // All full again: the next block chains one more pool.
        void* extra = a.alloc(16);
        // The chain grew to 201 pools. The extra one stays after its block is freed, as the
        // unchanged count further down shows.
        EXPECT_EQ(a.getChunkCount(), kPools + 1);
        EXPECT_EQ(MemoryPool::chunkOwner(extra)->getFirstPool(), &a);
        a.free(extra);
        // Released in any order, every block returns to its pool.
        for (std::size_t i = first.size(); i-- > 0;)
            a.free(first[i]);
        EXPECT_EQ(a.getBlocksInUse(), 0);
        EXPECT_EQ(a.getChunkCount(), kPools + 1);
        // The blocks were freed from last to first, so first[0] was the latest release in the
        // first pool and sits at the head of its free list.
        EXPECT_EQ(a.alloc(16), first[0]);
    }
    // The chunks left with their pools.
    EXPECT_EQ(MemoryPool::chunkOwner(first[5]), nullptr);
    // The old block addresses serve as lookup keys here and are not read through, since their
    // memory has been released.
    EXPECT_EQ(MemoryPool::chunkOwner(second[5]), nullptr);
}

// Large chunks span many 64 KiB granules and may share their first and last
// with small chunks or heap blocks: every block is found, nothing past the
// chunk is claimed, and a granule freed by one pool still finds the other.
TEST(MemoryPool, LargeAndSmallChunksShareGranules)
{
    std::vector<void*> small;
    // Declared outside the inner scope so that the small pools outlive the big one and can be
    // looked up after its chunk has gone.
    std::vector<std::unique_ptr<MemoryPool>> smallPools;
    MemoryPool* large = nullptr;
    void* first = nullptr;
    void* last = nullptr;
    {
        MemoryPool big("GranuleBig", 256, 256 * 1500, false, true); // 384,000 bytes, not a granule multiple
        // Kept for comparison after big is destroyed; it must not be dereferenced then.
        large = &big;
        for (int i = 0; i < 8; ++i) {
            smallPools.push_back(std::make_unique<MemoryPool>("GranuleSmall", 16, 64, false, true));
            small.push_back(smallPools.back()->alloc(16));
        }
        std::vector<void*> blocks;
        // Exactly 1500 blocks fill the single chunk, so the first and last blocks mark its two
        // ends. This counts on a new chunk handing out blocks in rising address order.
        for (int i = 0; i < 1500; ++i)
            blocks.push_back(big.alloc(256));
        first = blocks.front();
        last = blocks.back();
        for (void* block : blocks)
            ASSERT_EQ(MemoryPool::chunkOwner(block), &big);
        // The neighbouring byte may belong to another pool or to none, so the test rules out big
        // instead of expecting null.
        EXPECT_NE(MemoryPool::chunkOwner(static_cast<char*>(first) - 1), &big);
        EXPECT_NE(MemoryPool::chunkOwner(static_cast<char*>(last) + 256), &big);
        for (std::size_t i = 0; i < small.size(); ++i)
            ASSERT_EQ(MemoryPool::chunkOwner(small[i]), smallPools[i].get()) << i;
        // Half of the small pools leave: the others are still found.
        for (std::size_t i = 0; i < small.size(); i += 2)
            smallPools[i].reset();
        // Removing a small chunk must clear its own entry in a granule and leave the entries of
        // the others sharing it.
        for (std::size_t i = 1; i < small.size(); i += 2)
            ASSERT_EQ(MemoryPool::chunkOwner(small[i]), smallPools[i].get()) << i;
        for (void* block : blocks)
            big.free(block);
    }
    EXPECT_NE(MemoryPool::chunkOwner(first), large);
    EXPECT_NE(MemoryPool::chunkOwner(last), large);
    for (std::size_t i = 1; i < small.size(); i += 2)
        EXPECT_EQ(MemoryPool::chunkOwner(small[i]), smallPools[i].get()) << i;
}

TEST(MemoryPool, ForeignPointersGoToTheHeap)
{
    MemoryPool pool("Foreign", 16, 160, false, true);
    void* own = pool.alloc(16);
    void* heap = Malloc::malloc(40);
    // tryFree reports a foreign pointer and leaves it allocated, which is why the same pointer can
    // still go to free below.
    EXPECT_FALSE(pool.tryFree(heap));
    EXPECT_TRUE(pool.owns(own));
    EXPECT_FALSE(pool.owns(heap));
    pool.free(heap); // released to the C heap; the sanitizer build checks it
    pool.free(nullptr);
    // Neither the heap block nor the null pointer touched the pool's count; own is the one block
    // in use.
    EXPECT_EQ(pool.getBlocksInUse(), 1);
    pool.free(own, __FILE__, __LINE__);
    EXPECT_EQ(pool.getBlocksInUse(), 0);
}

TEST(MemoryPoolDeathTest, OverwrittenFreeListStopsTheProcess)
{
    // The threadsafe style runs the test again in a fresh process, so the expected crash does not
    // depend on threads already running in this one.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            MemoryPool pool("Corrupt", 16, 160, false, true);
            void* a = pool.alloc(16);
            pool.free(a);
            static char outside[16];
            char* bad = outside;
            std::memcpy(a, &bad, sizeof bad); // write into a freed block
            pool.alloc(16);                   // takes a, head becomes `outside`
            pool.alloc(16);                   // head outside the chunk: trap
        },
        "");
}

TEST(MemoryPool, ComponentInterface)
{
    // The second argument of create must be null. This address is no real object, so create has to
    // turn it down without calling through it.
    int dummy = 0;
    EXPECT_EQ(MemoryPool::create(IID_IMemoryPool, reinterpret_cast<IBase*>(&dummy)), nullptr);
    EXPECT_EQ(MemoryPool::create(IID_IModule, nullptr), nullptr);
    // The three functions share one signature, so each class passes through the same steps with
    // nothing but the interface in view.
    for (auto create : {&MemoryPool::create, &MemoryPoolIndexable::create, &MemoryPoolNull::create}) {
        IBase* object = create(IID_IMemoryPool, nullptr);
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->queryInterface(IID_IBase), object);
        EXPECT_EQ(object->queryInterface(IID_IMemoryPool), object);
        EXPECT_EQ(object->queryInterface(IID_IModule), nullptr);
        // create returns an object that already holds one reference for the caller; the release at
        // the end of the loop body gives it up.
        EXPECT_EQ(object->addRef(), 2);
        EXPECT_EQ(object->release(), 1);
        auto* pool = static_cast<IMemoryPool*>(object);
        // A created pool has no block size yet, so init has to come before the first alloc.
        pool->init("Component", 24, 24 * 8, false);
        void* p = pool->alloc(24, __FILE__, __LINE__);
        ASSERT_NE(p, nullptr);
        std::memset(p, 0x5a, 24);
        pool->free(p, __FILE__, __LINE__);
        EXPECT_EQ(object->release(), 0);
    }
}

TEST(MemoryPool, CreateMemoryPoolGoesThroughTheInstanceHook)
{
    const MemoryPoolInstanceHook saved = getMemoryPoolInstanceHook();
    // Without a hook there is nothing to create the object, and the caller gets null instead of a
    // crash.
    setMemoryPoolInstanceHook(nullptr);
    EXPECT_EQ(createMemoryPool("Hooked", 16, 160, false, 0), nullptr);

    // A stand-in for the class manager with CID_MemoryPool as the default class.
    setMemoryPoolInstanceHook([](unsigned classId, unsigned iid) -> IBase* {
        // Class id 0 stands for the default, so callers need not name a class. An id that is not
        // listed yields null, which createMemoryPool passes on.
        if (classId == 0 || classId == CID_MemoryPool)
            return MemoryPool::create(iid, nullptr);
        if (classId == CID_MemoryPoolNull)
            return MemoryPoolNull::create(iid, nullptr);
        return nullptr;
    });
    EXPECT_EQ(createMemoryPool("Hooked", 16, 160, false, 12345), nullptr) << "unknown class id";
    IMemoryPool* pool = createMemoryPool("HookedPool", 20, 200, false, 0);
    ASSERT_NE(pool, nullptr);
    // The downcast holds because the hook answers id 0 with a MemoryPool. The sizes checked next
    // show that createMemoryPool has also run init: 200 / 20 = 10 blocks.
    auto* standard = static_cast<MemoryPool*>(pool);
    EXPECT_EQ(standard->getBlockSize(), 20);
    EXPECT_EQ(standard->getBlocksPerChunk(), 10);
    EXPECT_NE(reportLine("HookedPool"), "");
    EXPECT_EQ(pool->release(), 0);
    setMemoryPoolInstanceHook(saved);
}

TEST(MemoryPoolIndexable, RunningIndexesAcrossTheChain)
{
    // Here the third argument of init is a number of blocks, not bytes as in MemoryPool: 40 blocks
    // fit, and the 41st, index 40, opens the chained pool.
    MemoryPoolIndexable pool;
    pool.init("Indexed", 12, 40, false);
    std::vector<void*> blocks;
    for (int i = 0; i < 41; ++i) {
        blocks.push_back(pool.alloc(12));
        ASSERT_TRUE(isAligned(blocks.back(), 8));
    }
    ASSERT_NE(pool.getNextPool(), nullptr);
    EXPECT_EQ(pool.getNextPool()->getNextPool(), nullptr);
    for (int i = 0; i < 41; ++i) {
        EXPECT_EQ(pool.getIndexFromPtr(blocks[i]), i);
        EXPECT_EQ(pool.getPtrFromIndex(i), blocks[i]);
    }
    // The second argument is a base added to the index: 100 + 40 = 140.
    EXPECT_EQ(pool.getIndexFromPtr(blocks[40], 100), 140);
    int outside = 0;
    EXPECT_EQ(pool.getIndexFromPtr(&outside), -1);
    EXPECT_EQ(pool.getPtrFromIndex(41), nullptr);
    EXPECT_EQ(pool.getPtrFromIndex(-1), nullptr);

    pool.free(blocks[3]);
    EXPECT_EQ(pool.getPtrFromIndex(3), nullptr);
    // The search includes the start index itself; 3 is free at this point, so it moves on to 4.
    EXPECT_EQ(pool.getNextValidIndex(3), 4);
    EXPECT_EQ(pool.alloc(12), blocks[3]);

    for (int i = 0; i < 40; ++i)
        pool.free(blocks[i]);
    // Indexes run on across pools, so the first block of the second pool is 40 and not 0.
    EXPECT_EQ(pool.getNextValidIndex(0), 40) << "continues into the chained pool";
    pool.free(blocks[40]);
    EXPECT_EQ(pool.getNextValidIndex(0), -1);
    EXPECT_EQ(pool.getNextValidIndex(-5), -1);
}

TEST(MemoryPoolIndexable, SkipsFullWordsAndReleasesEmptiedOverflowPool)
{
    MemoryPoolIndexable pool;
    pool.init(nullptr, 16, 64, true);
    std::vector<void*> blocks;
    for (int i = 0; i < 65; ++i)
        blocks.push_back(pool.alloc(16));
    ASSERT_NE(pool.getNextPool(), nullptr);
    pool.free(blocks[40]);
    EXPECT_EQ(pool.alloc(16), blocks[40]) << "the scan finds the hole after a full word";
    // Block 64 is the sole block of the second pool, so freeing it leaves that pool empty. Unlike
    // MemoryPool, which keeps emptied chunks, this class drops it, and pointers to the chained
    // pool become invalid.
    pool.free(blocks[64]);
    EXPECT_EQ(pool.getNextPool(), nullptr) << "emptied overflow pool released";
    for (int i = 0; i < 64; ++i)
        pool.free(blocks[i]);
    EXPECT_EQ(pool.getNextValidIndex(0), -1);
}

TEST(MemoryPoolNull, ForwardsToTheGlobalAllocationFunctions)
{
    MemoryPoolNull pool;
    pool.init("Null", 16, 160, false);
    // 300 bytes is far above the block size of 16: this pool does not hold requests to the sizes
    // given to init.
    void* a = pool.alloc(300);
    void* b = pool.alloc(8, __FILE__, __LINE__);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    std::memset(a, 1, 300);
    pool.free(a);
    pool.free(b, __FILE__, __LINE__);
    pool.free(nullptr);
}
