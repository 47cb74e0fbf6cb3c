#include "core/memory/SpHandlePool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <utility>

using namespace vorn::mox2;

namespace {

using Pool = SpHandlePool<int, 65535>;

// Takes every free slot of the pool; answers the last handle given.
std::uint32_t fill(Pool& pool, int* object)
{
    std::uint32_t last = 0;
    while (pool.getFirstFree() != 0)
        last = pool.allocateHandle(object);
    return last;
}

} // namespace

TEST(SpHandlePool, FreshPoolHandsOutSlotsInOrderAtGenerationZero)
{
    auto pool = std::make_unique<Pool>();
    EXPECT_EQ(pool->getFirstFree(), 1);
    EXPECT_EQ(pool->getLastFree(), 65535);
    int a = 0, b = 0, c = 0;
    EXPECT_EQ(pool->allocateHandle(&a), 1u);
    EXPECT_EQ(pool->allocateHandle(&b), 2u);
    EXPECT_EQ(pool->allocateHandle(&c), 3u);
    EXPECT_EQ(pool->resolve(1), &a);
    EXPECT_EQ(pool->resolve(3), &c);
    EXPECT_EQ(pool->resolve(0), nullptr);
    EXPECT_EQ(pool->resolve(4), nullptr) << "a free slot holds nothing";
    EXPECT_EQ(pool->resolve(0x00010001u), nullptr) << "generation differs";
}

TEST(SpHandlePool, FreedSlotComesBackLastWithTheNextGeneration)
{
    auto pool = std::make_unique<Pool>();
    int a = 0, b = 0;
    const std::uint32_t first = pool->allocateHandle(&a);
    pool->freeHandle(first);
    EXPECT_EQ(pool->getFirstFree(), 2);
    EXPECT_EQ(pool->getLastFree(), 1);
    EXPECT_EQ(pool->resolve(first), nullptr);

    for (std::uint32_t slot = 2; slot <= 65535; ++slot)
        ASSERT_EQ(pool->allocateHandle(&b), slot);
    const std::uint32_t again = pool->allocateHandle(&a);
    EXPECT_EQ(again, 0x00010001u);
    EXPECT_EQ(pool->resolve(again), &a);
    EXPECT_EQ(pool->resolve(first), nullptr) << "the old handle stays stale after reuse";
    EXPECT_EQ(pool->getFirstFree(), 0);
    EXPECT_EQ(pool->getLastFree(), 0);
}

TEST(SpHandlePool, FullPoolAnswersZeroUntilAHandleIsFreed)
{
    auto pool = std::make_unique<Pool>();
    int a = 0;
    EXPECT_EQ(fill(*pool, &a), 65535u);
    EXPECT_EQ(pool->getFirstFree(), 0);
    EXPECT_EQ(pool->getLastFree(), 0);
    EXPECT_EQ(pool->allocateHandle(&a), 0u);

    pool->freeHandle(700);
    EXPECT_EQ(pool->getFirstFree(), 700);
    EXPECT_EQ(pool->getLastFree(), 700);
    EXPECT_EQ(pool->allocateHandle(&a), 0x000102BCu);
    EXPECT_EQ(pool->allocateHandle(&a), 0u);
}

TEST(SpHandlePool, ZeroStaleAndDoubleFreesChangeNothing)
{
    auto pool = std::make_unique<Pool>();
    int a = 0, b = 0;
    const std::uint32_t h1 = pool->allocateHandle(&a);
    const std::uint32_t h2 = pool->allocateHandle(&b);
    pool->freeHandle(h1);
    const auto listBefore = std::make_pair(pool->getFirstFree(), pool->getLastFree());

    for (std::uint32_t h : {0u, h1, 0x00050002u, 0xFFFFFFFFu}) {
        pool->freeHandle(h);
        EXPECT_EQ(std::make_pair(pool->getFirstFree(), pool->getLastFree()), listBefore) << std::hex << h;
        EXPECT_EQ(pool->getSlot(1).m_generation, 1) << std::hex << h;
    }
    EXPECT_EQ(pool->resolve(h2), &b);
    EXPECT_FALSE(pool->setObject(h1, &a));
    EXPECT_FALSE(pool->setObject(0, &a));
    EXPECT_EQ(pool->resolve(h1), nullptr);
}

TEST(SpHandlePool, SetObjectNullEmptiesWithoutRetiring)
{
    auto pool = std::make_unique<Pool>();
    int a = 0, b = 0;
    const std::uint32_t h = pool->allocateHandle(&a);
    EXPECT_TRUE(pool->setObject(h, nullptr));
    EXPECT_EQ(pool->resolve(h), nullptr);
    EXPECT_EQ(pool->getFirstFree(), 2) << "the slot is not back on the free list";
    EXPECT_TRUE(pool->setObject(h, &b));
    EXPECT_EQ(pool->resolve(h), &b);
}

TEST(SpHandlePool, GenerationWrapsToZero)
{
    SpHandlePool<int, 2> pool;
    int a = 0;
    pool.allocateHandle(&a); // slot 1 stays taken, so slot 2 cycles alone
    std::uint32_t h = pool.allocateHandle(&a);
    EXPECT_EQ(h, 2u);
    for (int i = 0; i < 65535; ++i) {
        pool.freeHandle(h);
        h = pool.allocateHandle(&a);
    }
    EXPECT_EQ(h, 0xFFFF0002u);
    pool.freeHandle(h);
    EXPECT_EQ(pool.allocateHandle(&a), 2u);
}

TEST(SpHandlePool, NeverIssuesTheNoHandleValue)
{
    auto pool = std::make_unique<Pool>();
    int a = 0;
    std::uint32_t h = fill(*pool, &a);
    ASSERT_EQ(h, 65535u);
    // Only the last slot is ever free now: its generation climbs alone.
    for (int i = 0; i < 65534; ++i) {
        pool->freeHandle(h);
        h = pool->allocateHandle(&a);
    }
    EXPECT_EQ(h, 0xFFFEFFFFu);
    pool->freeHandle(h);
    h = pool->allocateHandle(&a);
    EXPECT_EQ(h, 0x0000FFFFu) << "generation 65535 is skipped for slot 65535";
    EXPECT_EQ(pool->resolve(0xFFFFFFFFu), nullptr);
}
