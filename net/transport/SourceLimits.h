#pragma once
// Limits per source address that keep the game port from being turned
// against others or against its own passwords: a send rate (server-info
// replies and accepts, which are larger than the datagrams asking for them,
// to any address a datagram claims to come from) and a lock-out after
// repeated wrong passwords. Both keep a fixed table of recent addresses; an
// address is forgotten only once its entry has gone idle, so a flood of
// other addresses never lifts the limit of one that is busy.
//
// Times are the transport's 32-bit milliseconds, compared wrap-safe.

#include <cstdint>
#include <memory>
#include <string>

namespace vorn::mox2::io {

class SourceTable {
public:
    struct Entry {
        uint32_t address = 0;
        uint32_t last = 0;  // time of the last event
        uint32_t count = 0; // tokens or failures
        uint32_t until = 0; // end of a lock-out
        bool used = false;
        bool locked = false;
    };
    static constexpr unsigned kSlots = 1024;
    static constexpr unsigned kProbes = 8;

    SourceTable() : m_entries(new Entry[kSlots]) {}
    // The entry of the address, or a free or idle one taken for it (`fresh`
    // set); null when every candidate is busy.
    template <typename IsIdle>
    Entry* find(uint32_t address, IsIdle isIdle, bool& fresh);

private:
    std::unique_ptr<Entry[]> m_entries;
};

// A token bucket per address: `burst` sends at once, then one per `interval`.
class SendRateLimiter {
public:
    SendRateLimiter(uint32_t burst, uint32_t intervalMs) : m_burst(burst), m_interval(intervalMs) {}
    // Takes one send for the address; false when it must not be sent.
    bool allow(uint32_t address, uint32_t now);

private:
    SourceTable m_table;
    uint32_t m_burst;
    uint32_t m_interval;
};

// Wrong passwords per address: `limit` failures, each within `windowMs` of
// the one before, lock the address out for `lockMs`.
class PasswordLockout {
public:
    PasswordLockout(uint32_t limit, uint32_t windowMs, uint32_t lockMs)
        : m_limit(limit), m_window(windowMs), m_lock(lockMs)
    {
    }
    bool isLocked(uint32_t address, uint32_t now);
    // Counts one failure; true when it locks the address out.
    bool recordFailure(uint32_t address, uint32_t now);

private:
    bool isIdle(const SourceTable::Entry& e, uint32_t now) const;

    SourceTable m_table;
    uint32_t m_limit;
    uint32_t m_window;
    uint32_t m_lock;
};

// Length and bytes compared without stopping at the first difference.
bool constantTimeEquals(const std::string& a, const std::string& b);

} // namespace vorn::mox2::io
