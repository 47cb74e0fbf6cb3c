#pragma once
// Limits per source address that keep the game port from being turned
// against others or against its own passwords: a send rate (server-info
// replies and accepts, which are larger than the datagrams asking for them,
// to any address a datagram claims to come from) and a lock-out after
// repeated wrong passwords. Both keep a fixed table of recent addresses;
// the source of a datagram can be forged, so neither may fail when the
// table is full. The slots of an address follow from a key drawn at random,
// so no one outside can choose addresses that share another's slots.
//
// Times are the transport's 32-bit milliseconds, compared wrap-safe.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/diagnostics/LineBudget.h"
#include "core/strings/LittleEndian.h"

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

    explicit SourceTable(uint64_t key);
    // A key from the system's random source.
    static uint64_t randomKey();
    // The first of the kProbes slots (in a row, wrapping) an address can take.
    static unsigned slotOf(uint32_t address, uint64_t key);

    // The entry of the address, or null.
    Entry* lookup(uint32_t address);
    // rank(e) of an entry that must not give way.
    static constexpr uint64_t kNever = UINT64_MAX;
    // The entry of the address (`fresh` false), or else one of its slots
    // cleared for it (`fresh` set): a free one, else the one `rank` puts
    // lowest; null when every one is busy and ranked kNever.
    template <typename Rank>
    Entry* take(uint32_t address, Rank rank, bool& fresh);
    // Every entry in use, in slot order.
    template <typename Visit>
    void forEach(Visit visit) const
    {
        for (unsigned at = 0; at < kSlots; ++at)
            if (m_entries[at].used)
                visit(m_entries[at]);
    }

private:
    std::unique_ptr<Entry[]> m_entries;
    uint64_t m_key;
};

// A token bucket per address: `burst` sends at once, then one per `interval`.
// When every slot of a newcomer is busy, the entry touched longest ago gives
// way, so no set of other addresses can keep one out; the address that lost
// its entry starts afresh at its next send, and pushing out a chosen one
// takes a flood over the whole table.
class SendRateLimiter {
public:
    SendRateLimiter(uint32_t burst, uint32_t intervalMs, uint64_t key = SourceTable::randomKey())
        : m_table(key), m_burst(burst), m_interval(intervalMs)
    {
    }
    // Takes one send for the address; false when it must not be sent.
    bool allow(uint32_t address, uint32_t now);

private:
    SourceTable m_table;
    uint32_t m_burst;
    uint32_t m_interval;
};

// Failures of addresses that found no place in a table, for as long as
// they count: each failure is added to one cell in every row and an
// address reads the lowest of its cells, so it may read too high (when
// others share all its cells) but never too low. Two generations of
// `spanMs` each.
class FailureSketch {
public:
    FailureSketch(uint64_t key, uint32_t spanMs);
    void add(uint32_t address, uint32_t now);
    // At least the failures added for the address within the last span.
    uint32_t count(uint32_t address, uint32_t now);
    // Its key, its generations' age and the cells that count, as of `now`;
    // load reads them back (`elapsedMs` more having passed) and changes
    // nothing when they are not such a state.
    void save(std::vector<uint8_t>& out, uint32_t now);
    bool load(ByteReader& in, uint32_t now, uint32_t elapsedMs);
    // What the cells of an address follow from (the key, mixed).
    uint64_t seed() const { return m_key; }
    // Counted up whenever a count may fall (a generation cleared, a state
    // loaded), and whenever one may rise: a count read non-zero stays so
    // while clearings() holds, one read zero while changes() holds too.
    uint64_t clearings() const { return m_clearings; }
    uint64_t changes() const { return m_changes; }
    // Clears what has run out by `now`, as count does first.
    void ageTo(uint32_t now) { age(now); }
    // What a loaded state holds: all of it in the older generation, a new
    // one begun at `now`, so that none of it counts past a span from now.
    void holdOneSpan(uint32_t now);
    // Whether addresses that failed no more than `limit` times can read
    // `limit` only rarely: in no row do a quarter of the cells read it.
    // A state that fails this could hold every address out, whatever the
    // file it came from; a table drops such a sketch on load.
    bool bounded(uint32_t limit) const;

private:
    static constexpr unsigned kRows = 4;
    static constexpr unsigned kWidthBits = 16;
    static constexpr unsigned kWidth = 1u << kWidthBits;
    void age(uint32_t now);
    uint8_t* cell(unsigned generation, unsigned row, uint64_t hash);

    std::unique_ptr<uint8_t[]> m_cells;
    uint64_t m_key;
    uint32_t m_span;
    uint32_t m_start = 0;
    unsigned m_current = 0;
    bool m_started = false;
    uint64_t m_clearings = 0;
    uint64_t m_changes = 0;
};

// Wrong passwords per address: `limit` failures, each within `windowMs` of
// the one before, lock the address out for `lockMs`. No flood of other
// addresses, forged or not, lets a guesser escape: an entry that counts or
// locks never gives way, and an address that finds all its slots so taken
// is counted in a sketch (and takes that count up when it gets an entry).
// A flood large enough to fill the sketch locks out addresses that fail
// once or never, rather than let one guess on.
class PasswordLockout {
public:
    static constexpr uint32_t kLineInterval = 60000;
    struct Failure {
        bool locks = false;       // this failure locks the address out
        unsigned failureLine = 0; // failures the line due now covers (0: no line)
        unsigned lockLine = 0;    // lock-outs the line due now covers (0: no line)
    };

    PasswordLockout(uint32_t limit, uint32_t windowMs, uint32_t lockMs, uint64_t key = SourceTable::randomKey());
    bool isLocked(uint32_t address, uint32_t now);
    // Counts one failure, and says which lines about it are due.
    Failure recordFailure(uint32_t address, uint32_t now);

    // The addresses that count or are locked out, with their counts and
    // times as the milliseconds since their last failure and left of their
    // lock-out at `now`, and the count of those without a place: a state
    // the next process of the server takes over. load takes one at `now`,
    // `elapsedMs` after it was saved: what has run out meanwhile is
    // dropped, a lock-out is held to this table's length. False, and the
    // table unchanged, when the bytes are not such a state.
    void save(std::vector<uint8_t>& out, uint32_t now);
    bool load(const uint8_t* data, std::size_t size, uint32_t now, uint32_t elapsedMs);

private:
    bool countsOrLocks(const SourceTable::Entry& e, uint32_t now) const;
    bool lockFor(uint32_t address, uint32_t now);

    SourceTable m_table;
    FailureSketch m_overflow;
    LineBudget<> m_failureLines{kLineInterval};
    LineBudget<> m_lockLines{kLineInterval};
    uint32_t m_limit;
    uint32_t m_window;
    uint32_t m_lock;
};

// Length and bytes compared without stopping at the first difference.
bool constantTimeEquals(const std::string& a, const std::string& b);

} // namespace vorn::mox2::io
