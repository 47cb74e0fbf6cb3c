// The due-ghost heap must leave ghosts of equal priority in the order the
// standard heap leaves them: the wire's record order depends on it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "net/connection/DueGhostHeap.h"

using vorn::qz::DueGhostHeap;

namespace {

struct Keyed {
    float key;
    std::uint32_t id;
};

// Pops up to `pops` ids from both heaps, in order. The entries go in one
// by one, or (`fill`) as one block written in place, as the update does.
void expectSameOrder(const std::vector<float>& keys, std::size_t pops, bool fill = false)
{
    DueGhostHeap heap;
    std::vector<Keyed> reference;
    DueGhostHeap::Entry* out = fill ? heap.room(keys.size()) : nullptr;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (fill)
            *out++ = DueGhostHeap::Entry{keys[i], static_cast<std::uint32_t>(i)};
        else
            heap.push(keys[i], static_cast<std::uint32_t>(i));
        reference.push_back(Keyed{keys[i], static_cast<std::uint32_t>(i)});
    }
    if (fill)
        heap.grow(out);
    const auto less = [](const Keyed& a, const Keyed& b) { return a.key < b.key; };
    heap.make();
    std::make_heap(reference.begin(), reference.end(), less);
    for (std::size_t n = 0; n < pops && !reference.empty(); ++n) {
        std::pop_heap(reference.begin(), reference.end(), less);
        const Keyed expected = reference.back();
        reference.pop_back();
        ASSERT_FALSE(heap.empty());
        const DueGhostHeap::Entry got = heap.pop();
        ASSERT_EQ(got.id, expected.id) << "pop " << n << " of " << keys.size();
        ASSERT_EQ(got.key, expected.key);
    }
    EXPECT_EQ(heap.size(), reference.size());
}

TEST(DueGhostHeapTest, LeavesInTheStandardHeapsOrderWithManyTies)
{
    std::mt19937 random(7);
    // Sizes around the odd and even ends of the sift, a few distinct keys
    // (many ties) and many.
    for (const std::size_t size : {0u, 1u, 2u, 3u, 4u, 5u, 8u, 17u, 56u, 131u, 400u})
        for (const int distinct : {1, 3, 11, 1000}) {
            std::vector<float> keys(size);
            for (float& key : keys)
                key = 0.5f + 0.75f * static_cast<float>(random() % static_cast<unsigned>(distinct));
            expectSameOrder(keys, size);
            expectSameOrder(keys, 40, true);
        }
}

TEST(DueGhostHeapTest, SignedZeroesAndNegativeKeysTieAsTheStandardHeapsDo)
{
    // -0 and 0 compare equal, so they are ties too.
    const float values[] = {-1.5f, -0.0f, 0.0f, 2.0f, 10000.0f};
    std::mt19937 random(11);
    for (const std::size_t size : {7u, 56u, 200u}) {
        std::vector<float> keys(size);
        for (float& key : keys)
            key = values[random() % 5];
        expectSameOrder(keys, size);
        expectSameOrder(keys, size, true);
    }
}

TEST(DueGhostHeapTest, ClearedHeapStartsAgain)
{
    DueGhostHeap heap;
    heap.push(3.0f, 1);
    heap.push(5.0f, 2);
    heap.make();
    EXPECT_EQ(heap.pop().id, 2u);
    heap.clear();
    EXPECT_TRUE(heap.empty());
    heap.push(1.0f, 9);
    heap.make();
    EXPECT_EQ(heap.pop().id, 9u);
    EXPECT_TRUE(heap.empty());
    // A heap reused after growing keeps what it held.
    for (std::uint32_t id = 0; id < 100; ++id)
        heap.push(static_cast<float>(id % 7), id);
    heap.make();
    EXPECT_EQ(heap.size(), 100u);
    EXPECT_EQ(heap.pop().key, 6.0f);
}

} // namespace
