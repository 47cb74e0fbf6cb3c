#pragma once
// Failed logins by address, in the form a server's next process takes
// over: each address that counts or is locked out, with its count, the
// milliseconds since its last failure and those left of its lock-out, and
// the one record the addresses without a place share. Times travel as
// what is left, so that the time the state spent outside a process (and
// not the clocks of the two processes) is what counts.

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "core/strings/LittleEndian.h"

namespace vorn::mox2 {

struct LockoutRecord {
    std::string address;
    int failures = 0;
    double lastFailure = 0.0; // seconds on the owner's clock
    double lockedUntil = 0.0;
};

namespace lockout_records {

constexpr std::size_t kMaxAddressLength = 64;
constexpr std::uint32_t kMaxFailures = 1000000;

inline std::uint32_t millisecondsOf(double seconds)
{
    if (!(seconds > 0.0))
        return 0;
    const double ms = std::ceil(seconds * 1000.0);
    return ms >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<std::uint32_t>(ms);
}

inline void write(ByteWriter& w, const LockoutRecord& r, double now, bool withAddress)
{
    if (withAddress) {
        w.u8(static_cast<std::uint8_t>(r.address.size()));
        w.bytes(reinterpret_cast<const std::uint8_t*>(r.address.data()), r.address.size());
    }
    w.u32(r.failures > 0 ? static_cast<std::uint32_t>(r.failures) : 0);
    w.u32(millisecondsOf(now - r.lastFailure));
    w.u32(r.lockedUntil > now ? millisecondsOf(r.lockedUntil - now) : 0);
}

// An address as the servers write them: dotted numbers, or "?".
inline bool isAddressText(const std::string& text)
{
    if (text.empty() || text.size() > kMaxAddressLength)
        return false;
    for (const char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == '.' || c == ':' ||
              c == '?'))
            return false;
    return true;
}

// Reads one record; false when the bytes are not one. `kept` is false for a
// record that has run out in `elapsedMs`.
inline bool read(ByteReader& in, LockoutRecord& r, bool& kept, bool withAddress, double now,
                 std::uint32_t elapsedMs, double lockSeconds)
{
    if (withAddress) {
        const std::uint8_t length = in.u8();
        const std::uint8_t* text = in.bytes(length);
        if (!text)
            return false;
        r.address.assign(reinterpret_cast<const char*>(text), length);
        if (!isAddressText(r.address))
            return false;
    }
    const std::uint32_t failures = in.u32();
    const std::uint64_t since = static_cast<std::uint64_t>(in.u32()) + elapsedMs;
    const std::uint32_t lockLeft = in.u32();
    if (in.failed() || failures > kMaxFailures)
        return false;
    const double forget = lockSeconds * 1000.0;
    double left = lockLeft > elapsedMs ? static_cast<double>(lockLeft - elapsedMs) : 0.0;
    left = left < forget ? left : forget;
    kept = left > 0.0 || (failures > 0 && static_cast<double>(since) <= forget);
    r.failures = kept ? static_cast<int>(failures) : 0;
    r.lastFailure = now - (static_cast<double>(since) < forget ? static_cast<double>(since) : forget) / 1000.0;
    r.lockedUntil = left > 0.0 ? now + left / 1000.0 : 0.0;
    return true;
}

} // namespace lockout_records

inline void saveLockoutRecords(std::vector<std::uint8_t>& out, const std::vector<LockoutRecord>& tracked,
                               const LockoutRecord& untracked, double now)
{
    ByteWriter w(out);
    const std::size_t countAt = w.size();
    w.u32(0);
    std::uint32_t count = 0;
    for (const LockoutRecord& r : tracked)
        if (lockout_records::isAddressText(r.address)) {
            lockout_records::write(w, r, now, true);
            ++count;
        }
    w.patchU32(countAt, count);
    lockout_records::write(w, untracked, now, false);
}

// Reads what saveLockoutRecords wrote, `elapsedMs` later, at `now` on the
// reader's clock; what has run out meanwhile is left out, a lock-out held
// to `lockSeconds`. False when the bytes are not such records (or hold
// more than `maxTracked`).
inline bool loadLockoutRecords(const std::uint8_t* data, std::size_t size, std::size_t maxTracked,
                               double lockSeconds, double now, std::uint32_t elapsedMs,
                               std::vector<LockoutRecord>& tracked, LockoutRecord& untracked)
{
    ByteReader in(data, size);
    const std::uint32_t count = in.u32();
    if (in.failed() || count > maxTracked)
        return false;
    std::vector<LockoutRecord> records;
    for (std::uint32_t i = 0; i < count; ++i) {
        LockoutRecord r;
        bool kept = false;
        if (!lockout_records::read(in, r, kept, true, now, elapsedMs, lockSeconds))
            return false;
        if (kept)
            records.push_back(std::move(r));
    }
    LockoutRecord shared;
    bool kept = false;
    if (!lockout_records::read(in, shared, kept, false, now, elapsedMs, lockSeconds) || !in.finished())
        return false;
    tracked = std::move(records);
    untracked = kept ? shared : LockoutRecord{};
    return true;
}

} // namespace vorn::mox2
