#pragma once
// The lock-outs that outlast the restart between maps: just before the
// program replaces itself, the driver writes the live entries of every
// lock-out table (the transport's wrong passwords and reconnect passwords,
// the remote command's, the remote console's) into one file beside the
// process id file; the next process, started with "+restart", reads it once,
// removes it, and hands each table its part as the table comes up.
//
// Layout, little-endian: "GHLK", version (u32, 1), the wall-clock time of
// writing (u64, milliseconds since 1970), the number of parts (u32), then
// each part: its kind (u32), its length (u32) and its bytes, in its owner's
// own form; each kind at most once, in ascending order. The file comes from
// outside the process: a file that is not exactly this, or a part its owner
// does not take, is refused whole.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace vorn::qz {

enum class LockoutKind : std::uint32_t { Transport = 1, RemoteCommand = 2, RemoteConsole = 3 };

struct CarriedLockoutFile {
    std::int64_t writtenMs = 0;
    std::map<LockoutKind, std::vector<std::uint8_t>> parts;
};

inline constexpr const char* kCarriedLockoutsName = "lockouts.bin";
// Far more than the largest tables write.
inline constexpr std::size_t kMaxCarriedLockoutsSize = 16u << 20;

std::vector<std::uint8_t> formatCarriedLockouts(const CarriedLockoutFile& file);
// False with `why` set when the bytes are not such a file, or a part is not
// what its owner saves.
bool parseCarriedLockouts(const std::uint8_t* data, std::size_t size, CarriedLockoutFile& file, std::string& why);
// The milliseconds from writing to now by the wall clock: 0 for a time
// ahead (the clock was set back), at most what the tables count in.
std::uint32_t carriedElapsedMs(std::int64_t writtenMs, std::int64_t nowMs);
std::int64_t wallClockMs();

} // namespace vorn::qz
