#pragma once
// Huge pages for the C heap and the program's code. A server's tick walks
// tens of megabytes of objects and megabytes of code after every sleep;
// with 4 KiB pages most of those walks miss the address cache first.
// Kernels that give huge pages only to memory that asks for them (the
// "madvise" setting) are asked here. The code can be put on them only where
// it lies on 2 MiB boundaries in the file and in memory, as the server is
// linked.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

namespace vorn::mox2 {

struct AddressRange {
    std::uintptr_t begin = 0;
    std::uintptr_t end = 0;
};

// The whole huge pages inside each mapping of the C heap in a
// /proc/<pid>/maps text: the "[heap]" and the private read-write mappings
// without a name that large blocks get; and, given an address of code, the
// executable mapping that holds it. A thread's stack (a nameless mapping
// right behind its inaccessible guard) and a nameless mapping above 256 MiB
// (a reservation, such as a sanitizer's shadow) are left out. A mapping smaller than
// one huge page gives none; a line not well formed is passed over.
std::vector<AddressRange> hugePageRanges(std::string_view maps, std::uintptr_t hugePageSize, std::uintptr_t code = 0);

// Asks for huge pages over this process's heap mappings and the code of the
// program as they stand, and has what they hold already moved into them; the
// heap's later growth is asked for by the next call. Returns the bytes asked
// for, 0 where the kernel or the process gives nothing to ask.
std::uint64_t adviseHugePages();

// Asks for huge pages on a thread of its own: once at its start, then every
// `period` seconds until it is destroyed. Moving a mapping's pages into huge
// ones copies them, milliseconds of CPU a call, which on the main thread
// held up the frame it fell in. The thread holds every signal, so that the
// stop signals still reach the main thread. It keeps the main thread's
// priority: a collapse holds the process's memory map while it copies, and
// a thread of lower priority put off in that copy would hold up every page
// fault of the frames. Where no thread can be made nothing is asked. `advise`
// stands in for adviseHugePages in tests.
class HugePageAdvisor {
public:
    explicit HugePageAdvisor(double period);
    HugePageAdvisor(double period, std::function<void()> advise);
    // Returns once a call under way has ended.
    ~HugePageAdvisor();
    HugePageAdvisor(const HugePageAdvisor&) = delete;
    HugePageAdvisor& operator=(const HugePageAdvisor&) = delete;

private:
    void run();

    const double m_period;
    const std::function<void()> m_advise;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopping = false;
    std::thread m_thread;
};

} // namespace vorn::mox2
