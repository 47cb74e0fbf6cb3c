#include <gtest/gtest.h>

#include "core/memory/WrappedArray.h"

namespace {

using vorn::mox2::WrappedArray;

TEST(WrappedArrayTest, InsertWritesOnlyInsideTheUsedRange)
{
    WrappedArray<int> ring(4);
    EXPECT_TRUE(ring.empty());
    ring.setHead(3);
    ring.setTail(5); // wraps: slots 3 and 0 in use
    EXPECT_EQ(ring.tail(), 1);
    EXPECT_EQ(ring.size(), 2);
    EXPECT_EQ(ring.freeRoom(), 1);
    ring.insert(0, 7);
    ring.insert(1, 8);
    ring.insert(2, 9); // beyond the tail
    ring.insert(4, 9); // beyond the capacity
    EXPECT_EQ(ring[0], 7);
    EXPECT_EQ(ring[1], 8);
    EXPECT_EQ(ring[2], 0);
}

} // namespace
