/*
 * Checks the per-address send limiter, the password lock-out and the failure counts behind it,
 * above all when other addresses crowd the table. Time is a plain 32-bit millisecond argument, so
 * a test moves it by adding, often across the wrap to zero. Crowding comes from floods of new
 * addresses or from addresses searched out to share the slots of address 42, the usual subject.
 * Later tests save a lock-out table, load it under another clock and key, and damage the saved
 * bytes one field at a time. The last test covers the change counters that let a reader keep a
 * count it has read.
 */
#include "net/transport/SourceLimits.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <vector>

using namespace vorn::mox2::io;

namespace {

// Fixed, so that the same addresses collide in each run.
constexpr uint64_t kKey = 0x0123456789ABCDEFull;

// Addresses other than `victim` whose slots are all the victim's.
std::vector<uint32_t> sharingSlots(uint32_t victim, unsigned n)
{
    // Tries addresses from 1 upward until n are found. Comparing the first slot is enough, as the
    // others follow from it. About one address in kSlots matches, so n has to stay small. The
    // results differ from each other and from the victim.
    std::vector<uint32_t> out;
    for (uint32_t a = 1; out.size() < n; ++a)
        if (a != victim && SourceTable::slotOf(a, kKey) == SourceTable::slotOf(victim, kKey))
            out.push_back(a);
    return out;
}

// True when the first slots of a and b are fewer than kProbes apart.
bool nearSlots(uint32_t a, uint32_t b)
{
    // The slots form a ring, so a large difference can mean neighbours: slots 0 and kSlots - 1
    // differ by kSlots - 1 but lie one apart. That is what the second test below catches. The
    // casts come before the subtraction because an unsigned difference would wrap instead of going
    // negative.
    const int d =
        std::abs(static_cast<int>(SourceTable::slotOf(a, kKey)) - static_cast<int>(SourceTable::slotOf(b, kKey)));
    return d < static_cast<int>(SourceTable::kProbes) ||
           d > static_cast<int>(SourceTable::kSlots - SourceTable::kProbes);
}

TEST(SourceLimits, EachTableDrawsAKeyOfItsOwn)
{
    // A key anyone can know lets one choose addresses that share a victim's
    // slots. Four draws of 64 random bits: equal ones mean a fixed key.
    uint64_t keys[4];
    for (uint64_t& key : keys)
        key = SourceTable::randomKey();
    for (int i = 0; i < 4; ++i)
        for (int j = i + 1; j < 4; ++j)
            EXPECT_NE(keys[i], keys[j]) << i << " " << j;
}

TEST(SourceLimits, ConstantTimeEqualsComparesLengthAndBytes)
{
    EXPECT_TRUE(constantTimeEquals("", ""));
    EXPECT_TRUE(constantTimeEquals("abc", "abc"));
    EXPECT_FALSE(constantTimeEquals("abc", "abd"));
    EXPECT_FALSE(constantTimeEquals("abc", "ab"));
    // The explicit length 3 keeps the trailing zero byte in the string. A comparison that stopped
    // at a zero, or treated missing bytes as zero, would call the two equal.
    EXPECT_FALSE(constantTimeEquals("ab", std::string("ab\0", 3)));
    EXPECT_FALSE(constantTimeEquals("", "a"));
}

TEST(SourceLimits, ABusyAddressKeepsItsLimitBesideOthers)
{
    SendRateLimiter limiter(4, 100, kKey);
    // 256 ms before the clock wraps: the step of 100 below stays before zero and the step of 1000
    // passes it.
    uint32_t now = 0xFFFFFF00; // across the wrap of the clock
    int allowed = 0;
    for (int i = 0; i < 10; ++i)
        allowed += limiter.allow(42, now);
    EXPECT_EQ(allowed, 4);
    // Addresses whose slots could overlap those of 42 are left out, so this asks whether a crowd
    // elsewhere in the table disturbs its entry. If the entry were lost, 42 would start with a new
    // burst and the next call would be allowed.
    for (uint32_t other = 1000; other < 50000; ++other)
        if (!nearSlots(other, 42))
            limiter.allow(other, now);
    EXPECT_FALSE(limiter.allow(42, now)) << "not forgotten while busy";
    // One interval of 100 ms earns back one send, so the second of the two calls is refused.
    now += 100;
    EXPECT_TRUE(limiter.allow(42, now));
    EXPECT_FALSE(limiter.allow(42, now));
    // 1000 ms would earn ten sends at one per 100 ms, but the credit stops at the burst of 4.
    now += 1000;
    allowed = 0;
    for (int i = 0; i < 10; ++i)
        allowed += limiter.allow(42, now);
    EXPECT_EQ(allowed, 4) << "the burst never exceeds its size";
}

// The others of a case, sent or failed at `now`; `round` counts from 0.
using Others = std::function<void(const std::function<void(uint32_t)>& from, int round)>;

// A way of crowding the table. The case picks the addresses and hands each to `from`; the test
// decides what that does.
struct FullTable {
    const char* name;
    Others others;
};

const std::vector<FullTable>& fullTables()
{
    static const std::vector<FullTable> cases = {
        {"a flood of new addresses takes every slot each round",
         [](const std::function<void(uint32_t)>& from, int round) {
             // Each round has its own range: 100000 to 104999, then 105000 to 109999. No address
             // comes back and none is 42, so older entries are no help to the newcomers.
             for (uint32_t a = 0; a < 5000; ++a)
                 from(100000 + static_cast<uint32_t>(round) * 5000 + a);
         }},
        {"eight addresses share every slot of the newcomer's",
         [](const std::function<void(uint32_t)>& from, int) {
             // Searched for once, at first use; the same eight then come back each round and keep
             // their places busy.
             static const std::vector<uint32_t> crafted = sharingSlots(42, 8);
             for (const uint32_t a : crafted)
                 from(a);
         }},
        {"sixteen addresses share every slot of the newcomer's",
         [](const std::function<void(uint32_t)>& from, int) {
             // Twice as many as are needed to leave 42 without a place, so these also compete
             // among themselves.
             static const std::vector<uint32_t> crafted = sharingSlots(42, 16);
             for (const uint32_t a : crafted)
                 from(a);
         }},
    };
    return cases;
}

TEST(SourceLimits, AFullTableNeverRefusesAnAddressAtItsOwnRate)
{
    struct Rate {
        uint32_t burst, interval;
    };
    for (const Rate rate : {Rate{2, 1000}, Rate{8, 250}})
        for (const FullTable& c : fullTables()) {
            SCOPED_TRACE(c.name);
            SendRateLimiter limiter(rate.burst, rate.interval, kKey);
            // 4096 ms before the wrap. Twenty rounds take 20,000 ms at the first rate and 5000 at
            // the second, so both cross it.
            uint32_t now = 0xFFFFF000;
            int allowed = 0;
            for (int round = 0; round < 20; ++round) {
                // The others twice as often as the newcomer, who keeps to his rate.
                for (int half = 0; half < 2; ++half) {
                    // The others go first at the same instant, so 42 meets a table they have just
                    // filled. round * 2 + half runs from 0 to 39, which gives each flood new
                    // addresses.
                    c.others([&](uint32_t a) { limiter.allow(a, now); }, round * 2 + half);
                    if (half == 0)
                        allowed += limiter.allow(42, now);
                    now += rate.interval / 2;
                }
            }
            // One send per interval is exactly the permitted rate, so all twenty must pass even if
            // 42 never gets a slot.
            EXPECT_EQ(allowed, 20) << "burst " << rate.burst;
        }
}

TEST(SourceLimits, AGuesserIsLockedOutAfterFiveWhateverFillsTheTable)
{
    // Who else fails beside the guesser, how often, and whether they also come between his
    // attempts.
    struct Case {
        const char* name;
        uint32_t failures; // of each of the eight addresses in his slots, each time they come
        bool flood;        // instead of those eight, 20,000 new addresses with one failure each
        bool between;      // the others come between his failures too
    };
    const Case cases[] = {
        {"one failure each of eight addresses in his slots", 1, false, false},
        {"four failures each of eight addresses in his slots, before and between", 4, false, true},
        {"eight locked addresses in his slots", 5, false, false},
        {"eight locked addresses in his slots, before and between", 5, false, true},
        {"a flood of new addresses", 1, true, false},
        {"a flood of new addresses, before and between", 1, true, true},
    };
    const std::vector<uint32_t> crafted = sharingSlots(42, 8);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PasswordLockout lockout(5, 60000, 60000, kKey);
        // Lives outside the lambda so that each flood goes on where the last one ended, and no
        // address in it fails twice.
        uint32_t next = 100000;
        auto others = [&](uint32_t now) {
            if (c.flood) {
                for (uint32_t a = 0; a < 20000; ++a)
                    lockout.recordFailure(next++, now);
                return;
            }
            for (const uint32_t a : crafted)
                for (uint32_t f = 0; f < c.failures; ++f)
                    lockout.recordFailure(a, now);
        };
        uint32_t now = 0xFFFFF000; // across the wrap of the clock
        others(now);
        int failures = 0;
        uint32_t last = now;
        // The bound of 10 ends the loop if the lock never comes. last keeps the time of the final
        // failure, from which the lock-out runs, while now has already moved 10 ms on.
        while (!lockout.isLocked(42, now) && failures < 10) {
            ++failures;
            lockout.recordFailure(42, now);
            last = now;
            now += 10;
            if (c.between)
                others(now);
        }
        // Addresses without a place of their own are counted in shared cells, so the failures of
        // others can be added to his. He may be locked early, but never after more than five.
        if (c.flood) {
            // A flood may count him high, never low.
            EXPECT_GE(failures, 1);
            EXPECT_LE(failures, 5);
        } else {
            EXPECT_EQ(failures, 5);
        }
        // The others come again halfway through his lock-out; they must not push it out of the
        // table.
        others(last + 30000);
        EXPECT_TRUE(lockout.isLocked(42, last + 59999)) << "locked for all of its time";
        if (c.failures == 5 && !c.flood) {
            for (const uint32_t a : crafted)
                EXPECT_TRUE(lockout.isLocked(a, last + 30000)) << "the others' lock-outs hold too: " << a;
        }
        // Sharing cells may raise the count of someone who fails, but must not lock out addresses
        // with no failure at all.
        for (uint32_t innocent = 43; innocent < 59; ++innocent)
            EXPECT_FALSE(lockout.isLocked(innocent, last + 30000)) << "an address that never failed: " << innocent;
        EXPECT_FALSE(lockout.isLocked(42, last + 3 * 60000)) << "forgotten in the end";
    }
}

TEST(SourceLimits, LockOutAfterRepeatedFailuresEndsAfterItsTime)
{
    // Three failures within 1000 ms lock for 5000. The one at 0 is too old by 2000, so those at
    // 2000, 2500 and 3000 make the three, and the lock runs to 3000 + 5000 = 8000, where it has
    // ended.
    PasswordLockout lockout(3, 1000, 5000, kKey);
    EXPECT_FALSE(lockout.recordFailure(7, 0).locks);
    EXPECT_FALSE(lockout.recordFailure(7, 2000).locks) << "the first failure has aged out";
    EXPECT_FALSE(lockout.recordFailure(7, 2500).locks);
    EXPECT_FALSE(lockout.isLocked(7, 2600));
    EXPECT_TRUE(lockout.recordFailure(7, 3000).locks);
    EXPECT_TRUE(lockout.isLocked(7, 7999));
    EXPECT_FALSE(lockout.isLocked(8, 7999));
    EXPECT_FALSE(lockout.isLocked(7, 8000));
    EXPECT_FALSE(lockout.recordFailure(7, 8001).locks) << "counting starts afresh";
}

TEST(SourceLimits, FailureLinesAreTheFirstThenASumAMinute)
{
    PasswordLockout lockout(5, 60000, 60000, kKey);
    uint32_t now = 0xFFFFF000;
    // One guesser locked out, then another beside him.
    std::vector<unsigned> failureLines;
    std::vector<unsigned> lockLines;
    // Both values say how many events a log line should stand for, and 0 means no line now. Events
    // without a line are held and added to the next one.
    auto fail = [&](uint32_t address) {
        const PasswordLockout::Failure f = lockout.recordFailure(address, now);
        failureLines.push_back(f.failureLine);
        lockLines.push_back(f.lockLine);
    };
    for (int i = 0; i < 5; ++i)
        fail(1);
    for (int i = 0; i < 5; ++i)
        fail(2);
    // All ten failures fall in the same instant: the first gets a line and nine are held. The
    // second lock-out, at the tenth failure, is held in the same way.
    EXPECT_EQ(failureLines, (std::vector<unsigned>{1, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(lockLines, (std::vector<unsigned>{0, 0, 0, 0, 1, 0, 0, 0, 0, 0}));
    failureLines.clear();
    lockLines.clear();
    now += 60000;
    fail(3);
    now += 1000;
    fail(3);
    EXPECT_EQ(failureLines, (std::vector<unsigned>{10, 0})) << "the sum: nine before it and this one";
    // Now 59,000 ms after the first failure of address 3, so all five of his fall within the
    // 60,000 ms and the last one locks him.
    now += 58000;
    for (int i = 0; i < 3; ++i)
        fail(3);
    EXPECT_EQ(lockLines, (std::vector<unsigned>{0, 0, 0, 0, 2})) << "his lock-out and the one before";
    now += 2000;
    failureLines.clear();
    // Four failures of address 3 were held since the last line, one and then three; this one makes
    // five. It comes 61,000 ms after that line, so a new one is due.
    fail(4);
    now += 60000;
    fail(4);
    EXPECT_EQ(failureLines, (std::vector<unsigned>{5, 1})) << "the sum, then after a quiet minute a line of its own";
}

} // namespace

namespace {

// A table with an address locked out, one counting and, after a flood of
// others, an address locked out among those that found no place.
struct SavedLockouts {
    std::vector<uint8_t> bytes;
    uint32_t floodLocked = 0; // locked out while it had no place
};

// Times are given as ages before `now`, so what is left of each lock-out can be worked out:
// address 1 has 60 - 10 = 50 s and address 42 has 60 - 1 = 59 s.
SavedLockouts savedLockouts(uint32_t now)
{
    PasswordLockout lockout(5, 60000, 60000, kKey);
    for (int i = 0; i < 5; ++i)
        lockout.recordFailure(1, now - 10000); // locked, 50 s left
    for (int i = 0; i < 3; ++i)
        lockout.recordFailure(2, now - 10000); // three counted, 10 s ago
    for (int i = 0; i < 5; ++i)
        lockout.recordFailure(3, now - 70000); // lock-out over
    // Eight locked addresses in 42's slots leave it none.
    for (const uint32_t a : sharingSlots(42, 8))
        for (int i = 0; i < 5; ++i)
            lockout.recordFailure(a, now - 1000);
    for (int i = 0; i < 5; ++i)
        lockout.recordFailure(42, now - 1000);
    SavedLockouts saved;
    saved.floodLocked = 42;
    EXPECT_TRUE(lockout.isLocked(42, now));
    // The bytes have to hold ages or remaining times and not clock readings, since they are loaded
    // under a clock that starts elsewhere.
    lockout.save(saved.bytes, now);
    return saved;
}

TEST(SourceLimits, ALockOutTableTakesItsStateOverAfterTheTimeOutside)
{
    const SavedLockouts saved = savedLockouts(0xFFFFF000);
    // The next process: another key, another clock, 5 s later.
    const uint32_t now = 1000;
    // A different key moves the addresses to other slots, so entries have to be placed anew on
    // loading. The sketch can still be read because its own key is saved with it.
    PasswordLockout lockout(5, 60000, 60000, kKey ^ 0x5555);
    ASSERT_TRUE(lockout.load(saved.bytes.data(), saved.bytes.size(), now, 5000));
    EXPECT_TRUE(lockout.isLocked(1, now + 44999));
    EXPECT_FALSE(lockout.isLocked(1, now + 45000)) << "50 s left when saved, 5 s of them outside";
    EXPECT_FALSE(lockout.isLocked(3, now)) << "a lock-out over is not taken";
    // 59 s were left when saved and 5 s passed outside, so 54,000 ms remain and 53,999 is the last
    // locked one.
    EXPECT_TRUE(lockout.isLocked(saved.floodLocked, now + 53999)) << "locked while it found no place";
    EXPECT_FALSE(lockout.isLocked(2, now));
    EXPECT_FALSE(lockout.recordFailure(2, now).locks);
    EXPECT_TRUE(lockout.recordFailure(2, now).locks) << "its three earlier failures counted";

    struct Late {
        uint32_t elapsed;
        bool firstLocked, secondCounts;
    };
    // Address 1 had 50,000 ms left, so 44,999 leaves 5001 and 50,000 leaves none. The failures of
    // address 2 were 10,000 ms old: 50,000 more make exactly 60,000, which still counts, and one
    // more does not. With the largest value, a 32-bit sum 10,000 + 0xFFFFFFFF would wrap to 9999
    // and look recent.
    for (const Late& late : {Late{44999, true, true}, Late{50000, false, true}, Late{50001, false, false},
                             Late{0xFFFFFFFF, false, false}}) {
        SCOPED_TRACE(late.elapsed);
        PasswordLockout later(5, 60000, 60000, kKey);
        ASSERT_TRUE(later.load(saved.bytes.data(), saved.bytes.size(), now, late.elapsed));
        EXPECT_EQ(later.isLocked(1, now), late.firstLocked);
        later.recordFailure(2, now);
        EXPECT_EQ(later.recordFailure(2, now).locks, late.secondCounts);
    }
}

TEST(SourceLimits, ALockOutTableRefusesBytesThatAreNoStateAndKeepsItsOwn)
{
    const SavedLockouts saved = savedLockouts(0xFFFFF000);
    const std::vector<uint8_t>& good = saved.bytes;
    // The count is a 32-bit little-endian number; its two low bytes are enough here. Each entry
    // takes 16 bytes after it, so the sketch starts at 4 + 16 * entries.
    const std::size_t entries = good[0] | good[1] << 8;
    const std::size_t sketch = 4 + 16 * entries; // key, age, generation, cells
    // 17 bytes of sketch header: key 8, age 4, generation 1, number of cells 4. Each cell is then
    // 5 bytes, an index of 4 and a count of 1.
    const std::size_t cells = sketch + 17;
    // Overwrites bytes in a copy and keeps the length, so each case differs from a good state in
    // one field.
    auto with = [&](std::size_t at, std::vector<uint8_t> bytes) {
        std::vector<uint8_t> b = good;
        std::copy(bytes.begin(), bytes.end(), b.begin() + static_cast<long>(at));
        return b;
    };
    auto u32 = [](uint32_t v) {
        return std::vector<uint8_t>{static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8),
                                    static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 24)};
    };
    // Two whole cells are needed, as the cases below write into the first and into the index of
    // the second.
    ASSERT_GE(good.size(), cells + 10) << "cells of the flood in the sketch";
    struct Bad {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    // Most values lie just past a limit: generations are 0 and 1, the age must be below the span
    // of 60,000, and 2 * 4 * 65536 = 524,288 cells have indexes up to 524,287. A second index of 0
    // cannot be above the first, which breaks the rising order.
    std::vector<Bad> bad = {
        {"empty", {}},
        {"one byte more", [&] {
             std::vector<uint8_t> b = good;
             b.push_back(0);
             return b;
         }()},
        {"more entries than the table holds", with(0, u32(SourceTable::kSlots + 1))},
        {"an entry fewer than said", with(0, u32(static_cast<uint32_t>(entries + 1)))},
        {"a third generation", with(sketch + 12, {2})},
        {"a generation older than its span", with(sketch + 8, u32(60000))},
        {"more cells than the sketch holds", with(sketch + 13, u32(2 * 4 * 65536 + 1))},
        {"a cell beyond the sketch", with(cells, u32(2 * 4 * 65536))},
        {"a cell of no count", with(cells + 4, {0})},
        {"cells out of order", with(cells + 5, u32(0))},
    };
    // Cuts at each of the first 64 lengths, where the fields are small, then at every 97th to keep
    // the number of cases down. The full length is never reached, so each of these is truly short.
    for (std::size_t cut = 0; cut < good.size(); cut += (cut < 64 ? 1 : 97))
        bad.push_back({"cut short", std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(cut))});
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.name + (" at " + std::to_string(b.bytes.size())));
        PasswordLockout lockout(5, 60000, 60000, kKey);
        // Gives the table a lock-out of its own. After the refused load address 9 must still be
        // locked and address 1, locked in the saved state, must not be: nothing may be taken over
        // in part.
        for (int i = 0; i < 5; ++i)
            lockout.recordFailure(9, 0);
        EXPECT_FALSE(lockout.load(b.bytes.data(), b.bytes.size(), 1, 0));
        EXPECT_TRUE(lockout.isLocked(9, 1)) << "its own state kept";
        EXPECT_FALSE(lockout.isLocked(1, 1));
    }
}

} // namespace

// A reader that keeps a count it read (as the admission keeps a join debt)
// must be told of every event that can lower it or raise a zero.
TEST(SourceLimits, ASketchMarksWhatCanChangeItsCounts)
{
    constexpr uint32_t kSpan = 1000;
    FailureSketch sketch(kKey, kSpan);
    // Read once before the counters are noted, so that any ageing this read causes is not mistaken
    // for an effect of the add.
    EXPECT_EQ(sketch.count(7, 0), 0u);
    const uint64_t clearings = sketch.clearings();
    uint64_t changes = sketch.changes();

    sketch.add(7, 10);
    EXPECT_GT(sketch.changes(), changes) << "an add can raise a zero";
    EXPECT_EQ(sketch.clearings(), clearings) << "an add lowers nothing";
    changes = sketch.changes();
    // 999 is the last moment of the first generation, which runs from 0 for kSpan.
    EXPECT_EQ(sketch.count(7, kSpan - 1), 1u);
    EXPECT_EQ(sketch.changes(), changes) << "a read within the generation changes nothing";
    EXPECT_EQ(sketch.clearings(), clearings);

    // Starts the second generation and clears the cells it will use. The failure at 10 lies in the
    // first, so its count holds until that one is cleared in turn at 2 * kSpan.
    sketch.ageTo(kSpan);
    EXPECT_GT(sketch.clearings(), clearings) << "a generation cleared";
    EXPECT_GT(sketch.changes(), changes);
    EXPECT_EQ(sketch.count(7, kSpan), 1u) << "still counted for a span";
    const uint64_t rolled = sketch.clearings();
    // count ages the sketch by itself, so a read can clear a generation and has to be marked like
    // ageTo.
    EXPECT_EQ(sketch.count(7, 2 * kSpan), 0u);
    EXPECT_GT(sketch.clearings(), rolled) << "the count fell";

    std::vector<uint8_t> bytes;
    FailureSketch other(kKey, kSpan);
    other.add(9, 0);
    other.save(bytes, 5);
    const uint64_t before = sketch.clearings();
    const uint64_t changesBefore = sketch.changes();
    vorn::mox2::ByteReader in(bytes.data(), bytes.size());
    // Loading replaces the counts as a whole, so any count kept from before may now be too high or
    // a wrong zero; both counters must move.
    ASSERT_TRUE(sketch.load(in, 2 * kSpan, 0));
    EXPECT_GT(sketch.clearings(), before) << "a state loaded";
    EXPECT_GT(sketch.changes(), changesBefore);
}
