/*
 * Limits how fast each 32-bit address may act and locks out those that fail too often, all in
 * fixed memory. SourceTable keeps exact entries in a keyed hash table with short probe runs;
 * SendRateLimiter uses them as token buckets, PasswordLockout as failure counters. When a run is
 * full of entries still in force, the lock-out counts in FailureSketch instead, which may
 * overestimate. Callers pass in the time as wrapping 32-bit milliseconds; saved state holds ages
 * rather than clock readings, so it can be loaded under another clock.
 */
#include "net/transport/SourceLimits.h"

#include <chrono>
#include <cstring>
#include <string>

#include "core/system/TrueRandom.h"

namespace vorn::mox2::io {

namespace {

// Goes by the sign of the wrapped difference, which holds while the times are less than 2^31 ms
// apart. With a = 0xFFFFFFF0 and b = 0x10 the difference is -32, so a is before b.
bool isBefore(uint32_t a, uint32_t b)
{
    return static_cast<int32_t>(a - b) < 0;
}

// Time since `since`, 0 for a time still ahead.
uint32_t ageOf(uint32_t since, uint32_t now)
{
    return isBefore(now, since) ? 0 : now - since;
}

// Each step can be undone, so different inputs give different results; collisions arise only where
// callers cut bits off.
uint64_t mix(uint64_t x)
{
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

} // namespace

SourceTable::SourceTable(uint64_t key) : m_entries(new Entry[kSlots]), m_key(key) {}

uint64_t SourceTable::randomKey()
{
    unsigned char bytes[8];
    uint64_t key = 0;
    if (TrueRandom::random(bytes, sizeof bytes))
        std::memcpy(&key, bytes, sizeof key);
    else
        // Still spreads the addresses; only the secret is lost.
        key = mix(static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                  reinterpret_cast<uintptr_t>(&key));
    return key;
}

unsigned SourceTable::slotOf(uint32_t address, uint64_t key)
{
    // Ties the shift below to the table size: 64 - 54 leaves ten bits, slots 0 to 1023.
    static_assert(kSlots == 1u << 10, "ten bits of the hash");
    return static_cast<unsigned>(mix(address ^ key) >> 54);
}

SourceTable::Entry* SourceTable::lookup(uint32_t address)
{
    const unsigned first = slotOf(address, m_key);
    for (unsigned probe = 0; probe < kProbes; ++probe) {
        Entry& e = m_entries[(first + probe) % kSlots];
        if (e.used && e.address == address)
            return &e;
    }
    return nullptr;
}

// Finds the address or claims a slot for it. The entry of lowest rank in the run is replaced: 0
// may go at once, kNever must stay. Returns null, with fresh untouched, when the whole run must
// stay.
template <typename Rank>
SourceTable::Entry* SourceTable::take(uint32_t address, Rank rank, bool& fresh)
{
    Entry* lowest = nullptr;
    uint64_t lowestRank = kNever;
    const unsigned first = slotOf(address, m_key);
    // The run is searched to its end before anything is replaced, since the address may sit behind
    // a free slot and would otherwise be stored twice.
    for (unsigned probe = 0; probe < kProbes; ++probe) {
        Entry& e = m_entries[(first + probe) % kSlots];
        if (e.used && e.address == address) {
            fresh = false;
            return &e;
        }
        const uint64_t r = e.used ? rank(e) : 0;
        if (r < lowestRank) {
            lowest = &e;
            lowestRank = r;
        }
    }
    if (lowest) {
        *lowest = Entry{};
        lowest->used = true;
        lowest->address = address;
        fresh = true;
    }
    return lowest;
}

bool SendRateLimiter::allow(uint32_t address, uint32_t now)
{
    const uint64_t full = static_cast<uint64_t>(m_burst) * m_interval;
    bool fresh = false;
    // Ranks reach at most 2^32, so while kNever lies above that a slot is always found and e needs
    // no null check.
    SourceTable::Entry* e = m_table.take(
        address,
        [&](const SourceTable::Entry& x) -> uint64_t {
            // Idle ones first (their bucket is full again), then the oldest.
            const uint32_t age = ageOf(x.last, now);
            return age >= full ? 0 : 1 + static_cast<uint64_t>(UINT32_MAX - age);
        },
        fresh);
    if (fresh) {
        e->count = m_burst;
        e->last = now;
    } else if (m_interval > 0) {
        const uint32_t elapsed = ageOf(e->last, now);
        const uint32_t earned = elapsed / m_interval;
        if (earned > 0) {
            // Compares with the room left instead of adding first, so a long absence cannot
            // overflow the sum.
            e->count = earned >= m_burst - e->count ? m_burst : e->count + earned;
            // Advances by whole intervals to keep the remainder: with an interval of 100, last
            // 1000 and now 1250, two tokens are earned and last becomes 1200. A full bucket drops
            // the remainder, so no credit builds up beyond the burst.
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

// PasswordLockout gives its table and its sketch the same key; mixing it again here makes their
// hashes differ.
FailureSketch::FailureSketch(uint64_t key, uint32_t spanMs)
    : m_cells(new uint8_t[2 * kRows * kWidth]()), m_key(mix(key ^ 0x5F3759DF9E3779B9ull)), m_span(spanMs)
{
}

// Must run before counts are read or added. Each turn makes the older generation current and
// clears it. With a span of 1000 started at 0, a call at 1500 turns once and keeps the newer
// counts; one at 2500 turns twice and forgets everything.
void FailureSketch::age(uint32_t now)
{
    if (!m_started) {
        m_started = true;
        m_start = now;
        return;
    }
    // A failure added to a generation stays until that generation is two
    // spans old, so for at least one span.
    for (int turn = 0; turn < 2 && ageOf(m_start, now) >= m_span; ++turn) {
        m_current ^= 1u;
        std::memset(m_cells.get() + m_current * kRows * kWidth, 0, kRows * kWidth);
        m_start += m_span;
        ++m_clearings;
        ++m_changes;
    }
    if (ageOf(m_start, now) >= m_span)
        m_start = now; // both cleared
}

// Each row uses its own kWidthBits of the one hash, so kWidth must be 1 << kWidthBits and the rows
// together must fit in 64 bits.
uint8_t* FailureSketch::cell(unsigned generation, unsigned row, uint64_t hash)
{
    const unsigned column = static_cast<unsigned>(hash >> (row * kWidthBits)) & (kWidth - 1);
    return m_cells.get() + (generation * kRows + row) * kWidth + column;
}

void FailureSketch::add(uint32_t address, uint32_t now)
{
    age(now);
    ++m_changes;
    const uint64_t hash = mix(address ^ m_key);
    for (unsigned row = 0; row < kRows; ++row) {
        uint8_t* c = cell(m_current, row, hash);
        // Stops at 255, as wrapping to 0 would forget the failures.
        if (*c < UINT8_MAX)
            ++*c;
    }
}

// Other addresses sharing a cell can only raise it, so the lowest row is the closest estimate:
// rows of 7, 3 and 4 give 3.
uint32_t FailureSketch::count(uint32_t address, uint32_t now)
{
    age(now);
    const uint64_t hash = mix(address ^ m_key);
    uint32_t least = UINT32_MAX;
    for (unsigned row = 0; row < kRows; ++row) {
        const uint32_t n = static_cast<uint32_t>(*cell(0, row, hash)) + *cell(1, row, hash);
        least = n < least ? n : least;
    }
    return least;
}

void FailureSketch::save(std::vector<uint8_t>& out, uint32_t now)
{
    age(now);
    ByteWriter w(out);
    // The key is saved too, because it decides which cells belong to an address.
    w.u64(m_key);
    w.u32(ageOf(m_start, now));
    w.u8(static_cast<uint8_t>(m_current));
    const std::size_t countAt = w.size();
    w.u32(0);
    uint32_t counted = 0;
    for (uint32_t at = 0; at < 2 * kRows * kWidth; ++at)
        if (m_cells[at] != 0) {
            w.u32(at);
            w.u8(m_cells[at]);
            ++counted;
        }
    w.patchU32(countAt, counted);
}

// Members change only once the whole input has been checked, so a false return leaves the sketch
// as it was.
bool FailureSketch::load(ByteReader& in, uint32_t now, uint32_t elapsedMs)
{
    constexpr uint32_t kCells = 2 * kRows * kWidth;
    const uint64_t key = in.u64();
    const uint32_t generationAge = in.u32();
    const uint8_t current = in.u8();
    const uint32_t counted = in.u32();
    if (in.failed() || current > 1 || generationAge >= m_span || counted > kCells)
        return false;
    std::unique_ptr<uint8_t[]> cells(new uint8_t[kCells]());
    for (uint32_t i = 0, previous = 0; i < counted; ++i) {
        const uint32_t at = in.u32();
        const uint8_t value = in.u8();
        // Each cell once, in order, and only those that count.
        if (in.failed() || at >= kCells || value == 0 || (i > 0 && at <= previous))
            return false;
        cells[at] = value;
        previous = at;
    }
    m_key = key;
    m_cells = std::move(cells);
    m_current = current;
    m_started = true;
    ++m_clearings;
    ++m_changes;
    // In 64 bits, so a long pause cannot wrap to a young age. With a span of 1000, an age of 600
    // and 700 elapsed, m_start becomes now - 1300 and age turns once.
    const uint64_t sinceStart = static_cast<uint64_t>(generationAge) + elapsedMs;
    if (sinceStart >= 2ull * m_span) {
        std::memset(m_cells.get(), 0, kCells);
        m_start = now;
    } else {
        m_start = now - static_cast<uint32_t>(sinceStart);
        age(now);
    }
    return true;
}

// Moves all counts into the older generation, which the next turn clears, so they last one span
// from now. Later failures go into the emptied current one.
void FailureSketch::holdOneSpan(uint32_t now)
{
    age(now);
    uint8_t* current = m_cells.get() + m_current * kRows * kWidth;
    uint8_t* older = m_cells.get() + (m_current ^ 1u) * kRows * kWidth;
    for (unsigned at = 0; at < kRows * kWidth; ++at) {
        const unsigned sum = static_cast<unsigned>(older[at]) + current[at];
        older[at] = static_cast<uint8_t>(sum < UINT8_MAX ? sum : UINT8_MAX);
        current[at] = 0;
    }
    m_start = now;
    ++m_clearings;
    ++m_changes;
}

// An address is held out only if its cells reach the limit in every row, so while no row has more
// than a quarter of its columns there, few addresses are held out by chance.
bool FailureSketch::bounded(uint32_t limit) const
{
    for (unsigned row = 0; row < kRows; ++row) {
        unsigned reaching = 0;
        for (unsigned column = 0; column < kWidth; ++column) {
            const unsigned at = row * kWidth + column;
            reaching += static_cast<unsigned>(m_cells[at]) + m_cells[kRows * kWidth + at] >= limit ? 1 : 0;
        }
        if (reaching > kWidth / 4)
            return false;
    }
    return true;
}

// The sketch spans the longer of the two periods, so a failure counted there lasts through both.
PasswordLockout::PasswordLockout(uint32_t limit, uint32_t windowMs, uint32_t lockMs, uint64_t key)
    : m_table(key), m_overflow(key, windowMs > lockMs ? windowMs : lockMs), m_limit(limit), m_window(windowMs),
      m_lock(lockMs)
{
}

bool PasswordLockout::countsOrLocks(const SourceTable::Entry& e, uint32_t now) const
{
    // Tested first, because a lock longer than the window must hold after the last failure has
    // left the window.
    if (e.locked)
        return isBefore(now, e.until);
    return ageOf(e.last, now) <= m_window;
}

bool PasswordLockout::isLocked(uint32_t address, uint32_t now)
{
    SourceTable::Entry* e = m_table.lookup(address);
    if (!e)
        return m_overflow.count(address, now) >= m_limit;
    if (e->locked && !isBefore(now, e->until)) {
        // The count restarts too, or the next failure would lock the address again at once.
        e->locked = false;
        e->count = 0;
    }
    return e->locked;
}

// Counts one failure and returns true only when it starts a lock.
bool PasswordLockout::lockFor(uint32_t address, uint32_t now)
{
    bool fresh = false;
    SourceTable::Entry* e = m_table.take(
        address, [&](const SourceTable::Entry& x) { return countsOrLocks(x, now) ? SourceTable::kNever : 0; }, fresh);
    if (!e) {
        // Read before adding, so that only the failure crossing the limit reports a lock.
        const bool wasLocked = m_overflow.count(address, now) >= m_limit;
        m_overflow.add(address, now);
        return !wasLocked && m_overflow.count(address, now) >= m_limit;
    }
    // With 4 failures in the sketch and a limit of 5, this one locks the address.
    if (fresh) {
        // Failures it made while it found no place.
        e->count = m_overflow.count(address, now);
    } else if (e->locked && !isBefore(now, e->until)) {
        e->locked = false;
        e->count = 0;
    } else if (!e->locked && ageOf(e->last, now) > m_window) {
        e->count = 0;
    }
    // Set after the window check, which needs the previous failure's time. The window slides: at
    // 60 s and a limit of 3, failures at 0, 50 and 100 s lock.
    e->last = now;
    // Failures during a lock neither count nor extend it.
    if (e->locked)
        return false;
    if (e->count < UINT32_MAX)
        ++e->count;
    if (e->count < m_limit)
        return false;
    e->locked = true;
    e->until = now + m_lock;
    return true;
}

void PasswordLockout::save(std::vector<uint8_t>& out, uint32_t now)
{
    ByteWriter w(out);
    const std::size_t countAt = w.size();
    w.u32(0);
    uint32_t saved = 0;
    m_table.forEach([&](const SourceTable::Entry& e) {
        if (!countsOrLocks(e, now))
            return;
        w.u32(e.address);
        w.u32(e.count);
        w.u32(ageOf(e.last, now));
        // Expired locks were skipped above, so the difference is never 0 and 0 can stand for not
        // locked.
        w.u32(e.locked ? e.until - now : 0);
        ++saved;
    });
    w.patchU32(countAt, saved);
    m_overflow.save(out, now);
}

// Builds a new table and sketch aside and moves both in at the end, so a false return changes
// nothing.
bool PasswordLockout::load(const uint8_t* data, std::size_t size, uint32_t now, uint32_t elapsedMs)
{
    struct Saved {
        uint32_t address, count, sinceLast, lockLeft;
    };
    ByteReader in(data, size);
    const uint32_t saved = in.u32();
    // Checked before the vector is sized, which bounds the allocation.
    if (in.failed() || saved > SourceTable::kSlots)
        return false;
    std::vector<Saved> entries(saved);
    for (Saved& s : entries) {
        s.address = in.u32();
        s.count = in.u32();
        s.sinceLast = in.u32();
        s.lockLeft = in.u32();
    }
    FailureSketch overflow(0, m_window > m_lock ? m_window : m_lock);
    if (in.failed() || !overflow.load(in, now, elapsedMs) || !in.finished())
        return false;

    SourceTable table(SourceTable::randomKey());
    for (const Saved& s : entries) {
        const uint64_t sinceLast = static_cast<uint64_t>(s.sinceLast) + elapsedMs;
        // The lock kept running meanwhile and is capped by the present setting: 500 left less 200
        // elapsed is 300, cut to 250 if m_lock is 250.
        uint32_t left = s.lockLeft > elapsedMs ? s.lockLeft - elapsedMs : 0;
        left = left < m_lock ? left : m_lock;
        // A lock-out that ran out meanwhile starts the address afresh, as
        // one that runs out here does.
        if (left == 0 && (s.lockLeft > 0 || sinceLast > m_window || s.count == 0))
            continue;
        bool fresh = false;
        // This rank lets only unused slots be claimed, so entries loaded earlier keep their
        // places.
        SourceTable::Entry* e = table.take(
            s.address, [](const SourceTable::Entry&) { return SourceTable::kNever; }, fresh);
        if (!e) {
            // Its slots went to others under the new key: it is counted
            // with the addresses that find no place.
            const uint32_t failures = left > 0 ? m_limit : s.count;
            // More than 255 additions would change nothing, as the cells stop there.
            for (uint32_t i = 0; i < failures && i < UINT8_MAX; ++i)
                overflow.add(s.address, now);
            continue;
        }
        // A locked entry holds at least the limit, even if the limit was lower when it was saved.
        e->count = left > 0 && s.count < m_limit ? m_limit : s.count;
        e->last = now - static_cast<uint32_t>(sinceLast < m_window ? sinceLast : m_window);
        e->locked = left > 0;
        e->until = now + left;
    }
    // What the file's sketch counts lasts no longer than this table's span,
    // and a sketch that would hold most addresses out is not taken.
    overflow.holdOneSpan(now);
    if (!overflow.bounded(m_limit))
        overflow = FailureSketch(SourceTable::randomKey(), m_window > m_lock ? m_window : m_lock);
    m_table = std::move(table);
    m_overflow = std::move(overflow);
    return true;
}

namespace {

// Counts one event: how many events the line due now covers (this one
// included), 0 when no line is due.
unsigned lineDue(LineBudget<>& lines, uint32_t now)
{
    if (!lines.count(now))
        return 0;
    const unsigned covered = lines.counts()[0];
    lines.written(now);
    return covered;
}

} // namespace

// Failures and locks draw on separate line budgets, so a stream of failures cannot use up the line
// for a lock.
PasswordLockout::Failure PasswordLockout::recordFailure(uint32_t address, uint32_t now)
{
    Failure result;
    result.locks = lockFor(address, now);
    result.failureLine = lineDue(m_failureLines, now);
    if (result.locks)
        result.lockLine = lineDue(m_lockLines, now);
    return result;
}

// Gathers differences over the longer length instead of stopping at the first, so the time taken
// does not tell where the strings differ. Unequal lengths start diff at 1, because the zero
// padding would otherwise match a trailing zero byte.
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
