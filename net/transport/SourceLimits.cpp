#include "net/transport/SourceLimits.h"

#include <string>

namespace vorn::mox2::io {

namespace {

bool isBefore(uint32_t a, uint32_t b)
{
    return static_cast<int32_t>(a - b) < 0;
}

unsigned slotOf(uint32_t address)
{
    // Fibonacci hashing spreads neighbouring addresses over the table.
    return (address * 2654435769u) >> 22;
}

} // namespace

template <typename IsIdle>
SourceTable::Entry* SourceTable::find(uint32_t address, IsIdle isIdle, bool& fresh)
{
    static_assert(kSlots == 1u << 10, "slotOf gives ten bits");
    Entry* candidate = nullptr;
    const unsigned first = slotOf(address);
    for (unsigned probe = 0; probe < kProbes; ++probe) {
        Entry& e = m_entries[(first + probe) % kSlots];
        if (e.used && e.address == address) {
            fresh = false;
            return &e;
        }
        if (!candidate && (!e.used || isIdle(e)))
            candidate = &e;
    }
    if (candidate) {
        *candidate = Entry{};
        candidate->used = true;
        candidate->address = address;
        fresh = true;
    }
    return candidate;
}

bool SendRateLimiter::allow(uint32_t address, uint32_t now)
{
    const uint64_t full = static_cast<uint64_t>(m_burst) * m_interval;
    bool fresh = false;
    SourceTable::Entry* e = m_table.find(
        address, [&](const SourceTable::Entry& x) { return static_cast<uint32_t>(now - x.last) >= full; }, fresh);
    if (!e)
        return false;
    if (fresh) {
        e->count = m_burst;
        e->last = now;
    } else if (m_interval > 0) {
        const uint32_t elapsed = isBefore(now, e->last) ? 0 : now - e->last;
        const uint32_t earned = elapsed / m_interval;
        if (earned > 0) {
            e->count = earned >= m_burst - e->count ? m_burst : e->count + earned;
            e->last += earned * m_interval;
            if (e->count == m_burst)
                e->last = now;
        }
    }
    if (e->count == 0)
        return false;
    --e->count;
    return true;
}

bool PasswordLockout::isIdle(const SourceTable::Entry& e, uint32_t now) const
{
    if (e.locked && isBefore(now, e.until))
        return false;
    return e.locked || static_cast<uint32_t>(now - e.last) > m_window;
}

bool PasswordLockout::isLocked(uint32_t address, uint32_t now)
{
    bool fresh = false;
    SourceTable::Entry* e = m_table.find(address, [&](const SourceTable::Entry& x) { return isIdle(x, now); }, fresh);
    if (!e)
        return false;
    if (fresh) {
        e->used = false; // only looked at: nothing to remember yet
        return false;
    }
    if (e->locked && !isBefore(now, e->until)) {
        e->locked = false;
        e->count = 0;
    }
    return e->locked;
}

bool PasswordLockout::recordFailure(uint32_t address, uint32_t now)
{
    bool fresh = false;
    SourceTable::Entry* e = m_table.find(address, [&](const SourceTable::Entry& x) { return isIdle(x, now); }, fresh);
    if (!e)
        return false;
    if (!fresh && static_cast<uint32_t>(now - e->last) > m_window)
        e->count = 0;
    e->last = now;
    if (e->locked)
        return false;
    if (++e->count < m_limit)
        return false;
    e->locked = true;
    e->until = now + m_lock;
    return true;
}

bool constantTimeEquals(const std::string& a, const std::string& b)
{
    const size_t n = a.size() > b.size() ? a.size() : b.size();
    unsigned diff = a.size() == b.size() ? 0u : 1u;
    for (size_t i = 0; i < n; ++i) {
        const unsigned char x = i < a.size() ? static_cast<unsigned char>(a[i]) : 0;
        const unsigned char y = i < b.size() ? static_cast<unsigned char>(b[i]) : 0;
        diff |= static_cast<unsigned>(x ^ y);
    }
    return diff == 0;
}

} // namespace vorn::mox2::io
