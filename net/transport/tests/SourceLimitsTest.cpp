#include "net/transport/SourceLimits.h"

#include <gtest/gtest.h>

using namespace vorn::mox2::io;

namespace {

TEST(SourceLimits, ConstantTimeEqualsComparesLengthAndBytes)
{
    EXPECT_TRUE(constantTimeEquals("", ""));
    EXPECT_TRUE(constantTimeEquals("abc", "abc"));
    EXPECT_FALSE(constantTimeEquals("abc", "abd"));
    EXPECT_FALSE(constantTimeEquals("abc", "ab"));
    EXPECT_FALSE(constantTimeEquals("ab", std::string("ab\0", 3)));
    EXPECT_FALSE(constantTimeEquals("", "a"));
}

TEST(SourceLimits, ABusyAddressKeepsItsLimitThroughAFloodOfOthers)
{
    SendRateLimiter limiter(4, 100);
    uint32_t now = 0xFFFFFF00; // across the wrap of the clock
    int allowed = 0;
    for (int i = 0; i < 10; ++i)
        allowed += limiter.allow(42, now);
    EXPECT_EQ(allowed, 4);
    for (uint32_t other = 1000; other < 50000; ++other)
        limiter.allow(other, now);
    EXPECT_FALSE(limiter.allow(42, now)) << "not forgotten while busy";
    now += 100;
    EXPECT_TRUE(limiter.allow(42, now));
    EXPECT_FALSE(limiter.allow(42, now));
    now += 1000;
    allowed = 0;
    for (int i = 0; i < 10; ++i)
        allowed += limiter.allow(42, now);
    EXPECT_EQ(allowed, 4) << "the burst never exceeds its size";
}

TEST(SourceLimits, LockOutAfterRepeatedFailuresEndsAfterItsTime)
{
    PasswordLockout lockout(3, 1000, 5000);
    EXPECT_FALSE(lockout.recordFailure(7, 0));
    EXPECT_FALSE(lockout.recordFailure(7, 2000)) << "the first failure has aged out";
    EXPECT_FALSE(lockout.recordFailure(7, 2500));
    EXPECT_FALSE(lockout.isLocked(7, 2600));
    EXPECT_TRUE(lockout.recordFailure(7, 3000));
    EXPECT_TRUE(lockout.isLocked(7, 7999));
    EXPECT_FALSE(lockout.isLocked(8, 7999));
    EXPECT_FALSE(lockout.isLocked(7, 8000));
    EXPECT_FALSE(lockout.recordFailure(7, 8001)) << "counting starts afresh";
}

} // namespace
