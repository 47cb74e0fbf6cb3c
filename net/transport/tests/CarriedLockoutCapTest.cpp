// A lock-out the server's next process takes over is never longer than its
// table's own: the saved state comes from a file outside the process, and a
// time left written into it must not hold an address out past the length
// the table gives a lock-out here.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "net/transport/NetServer.h"
#include "net/transport/SourceLimits.h"

using namespace vorn::mox2::io;

namespace {

void putU32(std::vector<uint8_t>& bytes, std::size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

} // namespace

TEST(CarriedLockoutCap, ALockLoadedWithMoreTimeLeftThanTheTableGivesEndsAtTheTablesLength)
{
    const struct {
        const char* table;
        uint32_t limit, window, lock;
    } tables[] = {
        {"the join password's", NetServer::kPasswordFailures, NetServer::kPasswordWindow, NetServer::kPasswordLockOut},
        {"the reconnect password's", NetServer::kReconnectFailures, NetServer::kReconnectLockOut,
         NetServer::kReconnectLockOut},
    };
    const uint32_t address = 0x7F000309;
    for (const auto& t : tables) {
        SCOPED_TRACE(t.table);
        PasswordLockout before(t.limit, t.window, t.lock);
        const uint32_t savedAt = 1000;
        for (uint32_t i = 0; i < t.limit; ++i)
            before.recordFailure(address, savedAt);
        ASSERT_TRUE(before.isLocked(address, savedAt));
        std::vector<uint8_t> saved;
        before.save(saved, savedAt);
        // One entry: its count of entries (u32), then address, count, time
        // since its last failure and time left of its lock-out (u32 each).
        ASSERT_GE(saved.size(), 20u);
        ASSERT_EQ(saved[0], 1u);
        putU32(saved, 16, 10 * t.lock);

        PasswordLockout after(t.limit, t.window, t.lock);
        const uint32_t now = 5000000;
        ASSERT_TRUE(after.load(saved.data(), saved.size(), now, 0));
        EXPECT_TRUE(after.isLocked(address, now + t.lock - 1));
        EXPECT_FALSE(after.isLocked(address, now + t.lock + 1)) << "held past the table's length";
    }
}
