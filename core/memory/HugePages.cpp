#include "core/memory/HugePages.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <string>

#include "core/system/Thread.h"

namespace vorn::mox2 {

namespace {

constexpr std::uintptr_t kHugePageSize = 2u * 1024u * 1024u;
// Older headers lack it; kernels before 6.1 answer it with EINVAL.
constexpr int kAdviseCollapse = 25;
// A nameless mapping larger than this is a reservation (a sanitizer's
// shadow, a pool kept in reserve), not blocks in use: collapsing it would
// fill every touched 2 MiB of it.
constexpr std::uintptr_t kLargestBlockMapping = std::uintptr_t{256} << 20;
// A maps text is a few hundred lines; anything far longer is not one.
constexpr std::size_t kMostMapsBytes = 1u << 22;

bool parseHex(std::string_view text, std::uintptr_t& value)
{
    if (text.empty())
        return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    return error == std::errc{} && end == text.data() + text.size();
}

} // namespace

std::vector<AddressRange> hugePageRanges(std::string_view maps, std::uintptr_t hugePageSize, std::uintptr_t code)
{
    std::vector<AddressRange> ranges;
    if (hugePageSize == 0 || (hugePageSize & (hugePageSize - 1)) != 0)
        return ranges;
    bool afterGuard = false;
    while (!maps.empty()) {
        const std::size_t lineEnd = maps.find('\n');
        std::string_view line = maps.substr(0, lineEnd);
        maps = lineEnd == std::string_view::npos ? std::string_view{} : maps.substr(lineEnd + 1);
        // range, permissions, offset, device, inode, then the name if any
        std::string_view fields[6];
        std::size_t count = 0;
        while (count < 6) {
            const std::size_t from = line.find_first_not_of(' ');
            if (from == std::string_view::npos)
                break;
            line.remove_prefix(from);
            const std::size_t to = count == 5 ? line.find_last_not_of(" \r") + 1 : line.find(' ');
            fields[count++] = line.substr(0, to);
            line.remove_prefix(to == std::string_view::npos ? line.size() : to);
        }
        const bool guard = count >= 5 && fields[1] == "---p";
        const bool wasAfterGuard = afterGuard;
        afterGuard = guard;
        if (count < 5)
            continue;
        const bool heap = count == 6 && fields[5] == "[heap]";
        const bool nameless = count == 5 && fields[1] == "rw-p" && !wasAfterGuard;
        const bool text = count == 6 && fields[1] == "r-xp" && code != 0;
        if (!heap && !nameless && !text)
            continue;
        const std::string_view range = fields[0];
        const std::size_t dash = range.find('-');
        if (dash == std::string_view::npos)
            continue;
        std::uintptr_t begin = 0;
        std::uintptr_t end = 0;
        if (!parseHex(range.substr(0, dash), begin) || !parseHex(range.substr(dash + 1), end) || end <= begin)
            continue;
        if (text && (code < begin || code >= end))
            continue;
        if (nameless && end - begin > kLargestBlockMapping)
            continue;
        const std::uintptr_t mask = hugePageSize - 1;
        if (begin > UINTPTR_MAX - mask)
            continue;
        const std::uintptr_t first = (begin + mask) & ~mask;
        const std::uintptr_t last = end & ~mask;
        if (last > first)
            ranges.push_back({first, last});
    }
    return ranges;
}

std::uint64_t adviseHugePages()
{
    // Close-on-exec like every descriptor of the server: a program it starts
    // must not inherit it.
    const int fd = ::open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    std::string maps(16384, '\0');
    std::size_t size = 0;
    while (size < kMostMapsBytes) {
        if (size == maps.size())
            maps.resize(std::min(maps.size() * 2, kMostMapsBytes));
        const ssize_t got = ::read(fd, maps.data() + size, maps.size() - size);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        size += static_cast<std::size_t>(got);
    }
    ::close(fd);
    maps.resize(size);
    std::uint64_t advised = 0;
    const auto code = reinterpret_cast<std::uintptr_t>(&adviseHugePages);
    for (const AddressRange& range : hugePageRanges(maps, kHugePageSize, code)) {
        void* start = reinterpret_cast<void*>(range.begin);
        const std::size_t length = range.end - range.begin;
        if (::madvise(start, length, MADV_HUGEPAGE) != 0)
            continue;
        // What the heap holds already moves now, not when the kernel's
        // background scan comes by; where it cannot, that scan still will.
        (void)::madvise(start, length, kAdviseCollapse);
        advised += length;
    }
    return advised;
}

HugePageAdvisor::HugePageAdvisor(double period) : HugePageAdvisor(period, [] { adviseHugePages(); }) {}

HugePageAdvisor::HugePageAdvisor(double period, std::function<void()> advise)
    : m_period(period), m_advise(std::move(advise))
{
    // No thread to be had: the server runs on without the advice, as on a
    // kernel that gives no huge pages.
    m_thread = startQuietThread([this] { run(); });
}

HugePageAdvisor::~HugePageAdvisor()
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void HugePageAdvisor::run()
{
    const auto period = std::chrono::duration<double>(m_period);
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_stopping) {
        lock.unlock();
        m_advise();
        lock.lock();
        m_wake.wait_for(lock, period, [this] { return m_stopping; });
    }
}

} // namespace vorn::mox2
