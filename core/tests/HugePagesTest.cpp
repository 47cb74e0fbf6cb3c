/*
 * Checks which parts of a process's memory are asked for as huge pages, and the thread that
 * repeats the request. hugePageRanges only works on text laid out like Linux's /proc/self/maps, so
 * it is tested with made-up maps, while adviseHugePages runs on this very process. HugePageAdvisor
 * calls a given function on its own thread, once at the start and then at every period, until it
 * is destroyed.
 */
#include "core/memory/HugePages.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using vorn::mox2::AddressRange;
using vorn::mox2::hugePageRanges;

namespace {

// 2 MiB, the usual huge page size on x86-64.
constexpr std::uintptr_t kHuge = 0x200000;

struct MapsCase {
    const char* name;
    std::string maps;
    // In the order of the map's lines, with each begin rounded up and each end rounded down to a
    // multiple of kHuge: 55d0a0001000-55d0a05ff000 becomes 55d0a0200000-55d0a0400000.
    std::vector<AddressRange> expected;
};

} // namespace

TEST(HugePages, OnlyWholeHugePagesInsideTheHeapAndTheCodeAreAskedFor)
{
    // Besides the heap, private read-write mappings without a name are taken. The one at
    // 7f0001801000 is left out because it directly follows a ---p guard page, as a thread's stack
    // does. Size counts too: a nameless mapping of 256 MiB is taken and one of 258 MiB is not. At
    // the top of the address space, rounding ffffffffffe00001 up would wrap to 0, so that line
    // must give nothing.
    const std::vector<MapsCase> cases = {
        {"aligned heap",
         "55d0a0000000-55d0a0600000 rw-p 00000000 00:00 0                          [heap]\n",
         {{0x55d0a0000000, 0x55d0a0600000}}},
        {"ends rounded inward",
         "55d0a0001000-55d0a05ff000 rw-p 00000000 00:00 0 [heap]\n",
         {{0x55d0a0200000, 0x55d0a0400000}}},
        {"smaller than one huge page", "55d0a0001000-55d0a01ff000 rw-p 00000000 00:00 0 [heap]\n", {}},
        {"large blocks' nameless mappings taken, stacks and files left",
         "7f0000000000-7f0000800000 rw-p 00000000 00:00 0\n"
         "7f0000800000-7f0001000000 r-xp 00000000 08:01 42 /usr/lib/libc.so.6\n"
         "7f0001000000-7f0001400000 rw-p 00000000 08:01 42 /usr/lib/libc.so.6\n"
         "7f0001400000-7f0001800000 r--p 00000000 00:00 0\n"
         "7f0001800000-7f0001801000 ---p 00000000 00:00 0\n"
         "7f0001801000-7f0002001000 rw-p 00000000 00:00 0\n"
         "7f0002001000-7f0002600000 rw-p 00000000 00:00 0 \n"
         "7ffc00000000-7ffc00400000 rw-p 00000000 00:00 0 [stack]\n"
         "55d0a0000000-55d0a0400000 rw-p 00000000 00:00 0 [heap]",
         {{0x7f0000000000, 0x7f0000800000}, {0x7f0002200000, 0x7f0002600000}, {0x55d0a0000000, 0x55d0a0400000}}},
        {"no heap", "7f0000000000-7f0000800000 r--p 00000000 00:00 0\n", {}},
        {"a reservation far above any block in use",
         "7fff8000-10007fff8000 rw-p 00000000 00:00 0\n"
         "7f0000000000-7f0010000000 rw-p 00000000 00:00 0\n"
         "7f0010000000-7f0020200000 rw-p 00000000 00:00 0\n",
         {{0x7f0000000000, 0x7f0010000000}}},
        {"end before start", "55d0a0600000-55d0a0000000 rw-p 00000000 00:00 0 [heap]\n", {}},
        {"not hexadecimal", "55d0a0zz0000-55d0a0600000 rw-p 00000000 00:00 0 [heap]\n", {}},
        {"no range", "[heap]\n-[heap]\n- [heap]\n-- rw-p 0 00:00 0\n", {}},
        {"at the top of the address space", "ffffffffffe00001-ffffffffffffffff rw-p 0 00:00 0 [heap]\n", {}},
        {"empty", "", {}},
    };
    for (const MapsCase& c : cases) {
        const std::vector<AddressRange> got = hugePageRanges(c.maps, kHuge);
        // Must stop the test on a mismatch, as the loop below indexes both lists by the same
        // count.
        ASSERT_EQ(got.size(), c.expected.size()) << c.name;
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].begin, c.expected[i].begin) << c.name;
            EXPECT_EQ(got[i].end, c.expected[i].end) << c.name;
        }
    }
    // The program's own code is taken only where the address given lies.
    const std::string code = "55d0a0000000-55d0a0600000 r-xp 00400000 fe:00 7 /srv/gamehost\n"
                             "7f0000800000-7f0001000000 r-xp 00000000 fe:00 8 /usr/lib/libc.so.6\n";
    // Without an address no executable mapping is taken, not even the program's own.
    EXPECT_TRUE(hugePageRanges(code, kHuge).empty());
    const std::vector<AddressRange> text = hugePageRanges(code, kHuge, 0x55d0a0123456);
    ASSERT_EQ(text.size(), 1u);
    EXPECT_EQ(text[0].begin, 0x55d0a0000000u);
    EXPECT_EQ(text[0].end, 0x55d0a0600000u);
    // The end of a mapping is exclusive, so this address belongs to neither line.
    EXPECT_TRUE(hugePageRanges(code, kHuge, 0x55d0a0600000).empty());

    // A page size of 0, or one such as 3000 that is not a power of two, gives no ranges.
    EXPECT_TRUE(hugePageRanges("55d0a0000000-55d0a0600000 rw-p 0 00:00 0 [heap]\n", 0).empty());
    EXPECT_TRUE(hugePageRanges("55d0a0000000-55d0a0600000 rw-p 0 00:00 0 [heap]\n", 3000).empty());
}

TEST(HugePages, AskingForThisProcessLeavesItsHeapWhole)
{
    std::vector<std::string> held;
    // About 4 MB in strings too long to be stored inside the string object, so the contents lie in
    // allocated memory that the request may touch.
    for (int i = 0; i < 4096; ++i)
        held.emplace_back(1000, static_cast<char>('a' + i % 26));
    const std::uint64_t advised = vorn::mox2::adviseHugePages();
    // A result of 0 passes too, so the test does not depend on the system granting huge pages.
    EXPECT_EQ(advised % kHuge, 0u);
    for (int i = 0; i < 4096; ++i)
        ASSERT_EQ(held[i], std::string(1000, static_cast<char>('a' + i % 26)));
}

TEST(HugePages, TheAdvisorAsksOnAThreadOfItsOwnHoldingTheStopSignals)
{
    sigset_t before;
    // With a null set nothing is changed; the call only reads the current mask.
    pthread_sigmask(SIG_BLOCK, nullptr, &before);
    // Everything the callback touches is declared before the advisor, so it is still there when
    // the advisor's thread ends.
    std::mutex mutex;
    std::condition_variable called;
    std::vector<std::thread::id> callers;
    bool stopSignalsHeld = true;
    {
        const vorn::mox2::HugePageAdvisor advisor(0.001, [&] {
            sigset_t mask;
            pthread_sigmask(SIG_BLOCK, nullptr, &mask);
            const std::lock_guard<std::mutex> lock(mutex);
            // Once false it stays false, so one call without the signals blocked is enough to fail
            // the test.
            stopSignalsHeld = stopSignalsHeld && sigismember(&mask, SIGINT) == 1 &&
                              sigismember(&mask, SIGTERM) == 1 && sigismember(&mask, SIGHUP) == 1;
            callers.push_back(std::this_thread::get_id());
            called.notify_all();
        });
        // Declared after the advisor and so destroyed first. Were the mutex still held while the
        // advisor is destroyed, a callback waiting for it could never finish and the thread could
        // not end.
        std::unique_lock<std::mutex> lock(mutex);
        // Three calls show that the request is repeated. The 60 seconds are only an upper limit,
        // and the predicate also counts calls made before the wait began.
        ASSERT_TRUE(called.wait_for(lock, std::chrono::seconds(60), [&] { return callers.size() >= 3; }));
    }
    const std::lock_guard<std::mutex> lock(mutex);
    for (const std::thread::id caller : callers)
        EXPECT_NE(caller, std::this_thread::get_id());
    EXPECT_TRUE(stopSignalsHeld) << "a stop signal could be taken by the advisor instead of the main thread";
    sigset_t after;
    pthread_sigmask(SIG_BLOCK, nullptr, &after);
    for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP})
        EXPECT_EQ(sigismember(&after, signalNumber), sigismember(&before, signalNumber))
            << "the caller's own mask is left as it was";
}

TEST(HugePages, TheAdvisorStopsWithoutWaitingForItsPeriod)
{
    std::mutex mutex;
    std::condition_variable called;
    int calls = 0;
    {
        // A period of a day: the destructor must wake the thread, not wait.
        const vorn::mox2::HugePageAdvisor advisor(86400.0, [&] {
            const std::lock_guard<std::mutex> lock(mutex);
            ++calls;
            called.notify_all();
        });
        std::unique_lock<std::mutex> lock(mutex);
        // The first call has to come at once, not after a period, or this wait would run out.
        ASSERT_TRUE(called.wait_for(lock, std::chrono::seconds(60), [&] { return calls == 1; }));
    }
    // Still 1 after the advisor is gone: waking the thread to stop it must not cause another call.
    EXPECT_EQ(calls, 1);
}
