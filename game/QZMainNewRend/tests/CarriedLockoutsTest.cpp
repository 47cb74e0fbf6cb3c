// The file of lock-outs carried over the restart between maps: its layout
// both ways, the time spent outside a process, and the files refused whole.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "console/RemoteAdminServer.h"
#include "game/QZMainNewRend/driver/CarriedLockouts.h"
#include "net/transport/NetServer.h"

using namespace vorn;

namespace {

using Bytes = std::vector<std::uint8_t>;

// The console's table with one address locked out.
Bytes consolePart()
{
    // The clock lambda holds this variable by reference, so it must be declared before the server
    // and outlive it.
    double time = 100.0;
    mox2::io::RemoteAdminSettings settings;
    settings.clock = [&] { return time; };
    mox2::io::Server console("127.0.0.1", 0, "admin", "pw", settings);
    // The count comes from the settings, so the address is locked out whatever the default limit
    // is.
    for (int i = 0; i < settings.maxFailedLogins; ++i)
        console.recordLoginFailure("127.0.3.1", "wrong user name or password");
    Bytes part;
    console.saveLockouts(part);
    return part;
}

// The part of a transport that has locked nobody out. The server is given up with release() rather
// than delete, and the bytes remain because they were written into the local vector.
Bytes transportPart()
{
    auto* server = new mox2::io::NetServer();
    Bytes part;
    server->saveLockouts(part);
    server->release();
    return part;
}

// Transport is written before the remote console; the refusal test relies on that order when it
// computes where the second part starts. The fixed time makes each call describe the same moment.
qz::CarriedLockoutFile sample()
{
    qz::CarriedLockoutFile file;
    file.writtenMs = 1767225600123;
    file.parts[qz::LockoutKind::Transport] = transportPart();
    file.parts[qz::LockoutKind::RemoteConsole] = consolePart();
    return file;
}

// Overwrites four bytes in place, lowest byte first: 2 becomes 02 00 00 00. The caller must make
// sure that at + 4 is within the vector.
void putU32(Bytes& b, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

TEST(CarriedLockouts, TheFileIsReadAsWritten)
{
    const qz::CarriedLockoutFile file = sample();
    const Bytes bytes = qz::formatCarriedLockouts(file);
    // Fatal, because the next line takes the first four bytes.
    ASSERT_GE(bytes.size(), 20u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "GHLK");
    qz::CarriedLockoutFile read;
    std::string why;
    ASSERT_TRUE(qz::parseCarriedLockouts(bytes.data(), bytes.size(), read, why)) << why;
    EXPECT_EQ(read.writtenMs, file.writtenMs);
    EXPECT_EQ(read.parts, file.parts);

    // The console's lock-out, taken 20 s later, has 40 s left.
    double time = 5000.0;
    // This console's clock starts at 5000 while the saving one stood at 100, so the lock-out can
    // only survive as time remaining, not as a clock reading.
    mox2::io::RemoteAdminSettings settings;
    settings.clock = [&] { return time; };
    mox2::io::Server console("127.0.0.1", 0, "admin", "pw", settings);
    const Bytes& part = read.parts.at(qz::LockoutKind::RemoteConsole);
    ASSERT_TRUE(console.loadLockouts(part.data(), part.size(), qz::carriedElapsedMs(1000, 21000)));
    // 39.9 s leaves 0.1 s of the 40 s; the further 0.2 s below makes 40.1 s and passes the end.
    time += 39.9;
    EXPECT_TRUE(console.isLockedOut("127.0.3.1"));
    time += 0.2;
    EXPECT_FALSE(console.isLockedOut("127.0.3.1"));
}

TEST(CarriedLockouts, TheTimeOutsideIsTheWallClocksClampedToWhatTheTablesCount)
{
    EXPECT_EQ(qz::carriedElapsedMs(1000, 21000), 20000u);
    EXPECT_EQ(qz::carriedElapsedMs(21000, 1000), 0u) << "a clock set back counts nothing";
    // 2^40 ms is 1099511627776, above the 32-bit maximum of 4294967295, so the result stops at
    // that maximum instead of wrapping.
    EXPECT_EQ(qz::carriedElapsedMs(0, int64_t{1} << 40), 0xFFFFFFFFu) << "long ago: everything has run out";
    // The difference of these two does not fit a signed 64-bit integer, so a plain subtraction
    // would overflow.
    EXPECT_EQ(qz::carriedElapsedMs(INT64_MIN, INT64_MAX), 0xFFFFFFFFu);
}

TEST(CarriedLockouts, AFileThatIsNotOneIsRefusedWhole)
{
    const Bytes good = qz::formatCarriedLockouts(sample());
    // 4 bytes of magic, 4 of version at offset 4, 8 of time at 8 and 4 of count at 16 make 20.
    const std::size_t firstPart = 20; // magic, version, time, count
    auto with = [&](std::size_t at, std::uint32_t v) {
        Bytes b = good;
        putU32(b, at, v);
        return b;
    };
    // Reads the two low bytes of the length, which is enough while the sample's transport part
    // stays below 65536 bytes.
    const std::uint32_t transportLength = good[firstPart + 4] | good[firstPart + 5] << 8;
    // Each part has 4 bytes of kind and 4 of length before its body, hence the 8.
    const std::size_t secondPart = firstPart + 8 + transportLength;
    // Each entry damages one thing in a good file. A count of 3 claims a part that the data lacks.
    // The length 0xFFFFFFF0 is chosen near the 32-bit limit: added to the body's offset of 28 in
    // 32 bits it would wrap to 12 and seem to fit.
    std::vector<std::pair<std::string, Bytes>> bad = {
        {"another magic", [&] {
             Bytes b = good;
             b[0] = 'X';
             return b;
         }()},
        {"version 2", with(4, 2)},
        {"four parts", with(16, 4)},
        {"one part more than there is", with(16, 3)},
        {"a part of kind 0", with(firstPart, 0)},
        {"a part of kind 4", with(firstPart, 4)},
        {"the parts out of order", with(secondPart, 1)},
        {"a part longer than the file", with(firstPart + 4, 0xFFFFFFF0)},
        {"a part its owner refuses", with(firstPart + 8, 0xFFFF)},
        {"one byte more", [&] {
             Bytes b = good;
             b.push_back(0);
             return b;
         }()},
        {"larger than any tables write", Bytes(qz::kMaxCarriedLockoutsSize + 1, 0)},
    };
    // Covers each shorter length from 0 to one byte less than the whole; the full length is left
    // out because it is valid.
    for (std::size_t cut = 0; cut < good.size(); ++cut)
        bad.emplace_back("cut short", Bytes(good.begin(), good.begin() + static_cast<long>(cut)));
    for (const auto& [what, bytes] : bad) {
        // The cut files share one name, so the size tells which of them failed.
        SCOPED_TRACE(what + " at " + std::to_string(bytes.size()));
        qz::CarriedLockoutFile read = sample();
        // Differs from the time in the sample, so a parser that stored the header before refusing
        // the rest would be noticed.
        read.writtenMs = 7;
        std::string why;
        EXPECT_FALSE(qz::parseCarriedLockouts(bytes.data(), bytes.size(), read, why));
        EXPECT_FALSE(why.empty());
        EXPECT_EQ(read.writtenMs, 7) << "nothing taken";
    }
}

} // namespace
