// A lock-out the server's next process takes over is never longer than its
// table's own: the remote console's and the in-game remote command's
// records come from a file outside the process, and a time left written
// into them must not hold an address out past the length given here.

#include <gtest/gtest.h>

#include <vector>

#include "console/RemoteAdminServer.h" // the console's own lock-out length
#include "core/strings/LockoutRecords.h"

using namespace vorn::mox2;

TEST(CarriedLockoutCap, ARecordLoadedWithMoreTimeLeftThanTheTableGivesEndsAtTheTablesLength)
{
    const double lockSeconds = io::RemoteAdminSettings{}.lockOutTime;
    const double savedAt = 100.0;
    // Written as a file could say it: ten lock-outs' time left, for a tracked
    // address and for the record the addresses without a place share.
    const LockoutRecord tracked{"127.0.3.9", 3, savedAt, savedAt + 10 * lockSeconds};
    const LockoutRecord shared{"", 3, savedAt, savedAt + 10 * lockSeconds};
    std::vector<std::uint8_t> bytes;
    saveLockoutRecords(bytes, {tracked}, shared, savedAt);

    const double now = 5000.0;
    std::vector<LockoutRecord> loaded;
    LockoutRecord loadedShared;
    ASSERT_TRUE(loadLockoutRecords(bytes.data(), bytes.size(), 16, lockSeconds, now, 0, loaded, loadedShared));
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded[0].address, "127.0.3.9");
    EXPECT_GT(loaded[0].lockedUntil, now) << "still locked out";
    EXPECT_LE(loaded[0].lockedUntil, now + lockSeconds) << "held past the table's length";
    EXPECT_GT(loadedShared.lockedUntil, now);
    EXPECT_LE(loadedShared.lockedUntil, now + lockSeconds);
}
