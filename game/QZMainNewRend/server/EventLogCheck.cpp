/*
 * Finds the newest event log of one game port and reports its path when the closing root tag is
 * missing. unterminatedEventLog picks the file and wraps it in a reader callback, and
 * eventLogIsWhole then judges the bytes through that callback alone. A plain log needs only its
 * last bytes, while a deflated one is inflated from start to end with just the tail of its text
 * kept. Where a deflated log cannot be judged within the limits it counts as whole, so no warning
 * is raised on a guess.
 */
#include "game/QZMainNewRend/server/EventLogCheck.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <vector>

#include "io/files/UnixFileSystem.h"

namespace vorn::qz {

namespace {

constexpr const char* kEndTag = "</qz:log>";
// Enough for the end tag behind any line ends and blanks a hand edit left.
constexpr size_t kTailSize = 256;
// A deflated log can only be told finished by inflating all of it; beyond
// these the start-up would wait too long for a warning.
constexpr uint64_t kLargestDeflated = 64ull << 20;
constexpr uint64_t kLargestInflated = 512ull << 20;

// Line ends and blanks after the tag are ignored. The length test comes first because end - tag
// would wrap around for a text shorter than the tag.
bool endsWithEndTag(const std::string& tail)
{
    size_t end = tail.size();
    while (end > 0 && (tail[end - 1] == '\n' || tail[end - 1] == '\r' || tail[end - 1] == ' ' || tail[end - 1] == '\t'))
        --end;
    const size_t tag = std::char_traits<char>::length(kEndTag);
    return end >= tag && tail.compare(end - tag, tag, kEndTag) == 0;
}

// Reads only the last 256 bytes: a log of 1000 bytes is read from offset 744. An empty log never
// enters the loop and counts as unterminated.
bool plainIsWhole(uint64_t size, const EventLogReader& read)
{
    const uint64_t begin = size > kTailSize ? size - kTailSize : 0;
    std::string tail;
    unsigned char buffer[kTailSize];
    // A reader may return less than was asked, so reading goes on until the end. An error or an
    // impossible count stops it, and the tag is looked for in what was read so far.
    for (uint64_t offset = begin; offset < size;) {
        const long got = read(offset, buffer, static_cast<size_t>(std::min<uint64_t>(size - offset, sizeof buffer)));
        if (got <= 0 || static_cast<uint64_t>(got) > size - offset)
            break;
        tail.append(reinterpret_cast<const char*>(buffer), static_cast<size_t>(got));
        offset += static_cast<uint64_t>(got);
    }
    return endsWithEndTag(tail);
}

bool deflatedIsWhole(uint64_t size, const EventLogReader& read)
{
    if (size > kLargestDeflated)
        return true;
    z_stream stream{};
    // No decompressor means no verdict, which counts as whole, like a log over the size limit.
    if (inflateInit(&stream) != Z_OK)
        return true;
    std::vector<unsigned char> in(16384), out(16384);
    std::string tail;
    uint64_t offset = 0, inflated = 0;
    // A call that filled the output may hold more of it: it is called again
    // before more input is read.
    bool wantsInput = true;
    bool whole = false;
    for (;;) {
        if (stream.avail_in == 0 && wantsInput) {
            // Running out of input before Z_STREAM_END is the mark of a killed writer: whole is
            // still false when the loop ends.
            const long got = offset < size ? read(offset, in.data(), in.size()) : 0;
            if (got <= 0 || static_cast<size_t>(got) > in.size())
                break; // the stream stops short of its end
            offset += static_cast<uint64_t>(got);
            stream.next_in = in.data();
            stream.avail_in = static_cast<uInt>(got);
        }
        stream.next_out = out.data();
        stream.avail_out = static_cast<uInt>(out.size());
        const int result = inflate(&stream, Z_NO_FLUSH);
        const size_t produced = out.size() - stream.avail_out;
        inflated += produced;
        tail.append(reinterpret_cast<const char*>(out.data()), produced);
        // Keeping the tail across passes lets a tag be found even when it is split between two
        // output blocks.
        if (tail.size() > kTailSize)
            tail.erase(0, tail.size() - kTailSize);
        if (result == Z_STREAM_END) {
            whole = endsWithEndTag(tail);
            break;
        }
        if (result != Z_OK && result != Z_BUF_ERROR)
            break; // damaged: not what a closed writer leaves
        // With no input left, Z_BUF_ERROR is harmless: the previous call filled the output exactly
        // and nothing more was pending. The output is then still empty, so wantsInput turns true
        // and the next pass reads on.
        if (result == Z_BUF_ERROR && stream.avail_in != 0)
            break; // no progress with input and room left
        if (inflated > kLargestInflated) {
            whole = true;
            break;
        }
        wantsInput = stream.avail_out != 0;
    }
    inflateEnd(&stream);
    return whole;
}

bool hasSuffix(const std::string& text, const std::string& suffix)
{
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

} // namespace

bool eventLogIsWhole(uint64_t size, bool compressed, const EventLogReader& read)
{
    return compressed ? deflatedIsWhole(size, read) : plainIsWhole(size, read);
}

std::string unterminatedEventLog(const std::string& folder, int port)
{
    const std::string logs = mox2::io::UnixFileSystem::fixFileName(folder + "Logs/");
    const int folderFd = ::open(logs.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0)
        return std::string();
    // On success the listing owns folderFd, and closedir closes it. The fstatat and openat calls
    // below therefore have to come before closedir.
    DIR* listing = ::fdopendir(folderFd);
    if (!listing) {
        ::close(folderFd);
        return std::string();
    }
    // Written by this server's port only: another server's log in the same
    // folder may be open right now.
    const std::string prefix = "ev_" + std::to_string(port) + "-";
    std::string newest;
    struct timespec newestTime = {};
    while (const dirent* entry = ::readdir(listing)) {
        const std::string name = entry->d_name;
        // The dash that ends the prefix keeps port 1456 from matching the logs of port 14567.
        if (name.compare(0, prefix.size(), prefix) != 0 || !(hasSuffix(name, ".xml") || hasSuffix(name, ".zxml")))
            continue;
        struct stat status;
        // Links are not followed, so a link fails the regular-file test and is passed over.
        if (::fstatat(folderFd, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(status.st_mode))
            continue;
        const struct timespec& time = status.st_mtim;
        // Newest means the latest modification time, down to nanoseconds. On a tie the greater
        // name wins, so a name ending in "_2.xml" beats the same stem ending in ".xml".
        if (newest.empty() || time.tv_sec > newestTime.tv_sec ||
            (time.tv_sec == newestTime.tv_sec &&
             (time.tv_nsec > newestTime.tv_nsec || (time.tv_nsec == newestTime.tv_nsec && name > newest)))) {
            newest = name;
            newestTime = time;
        }
    }
    std::string found;
    if (!newest.empty()) {
        // The entry may have changed since it was listed, so the opened file is checked again.
        // O_NONBLOCK keeps the open from hanging should the name now be a pipe.
        const int fd = ::openat(folderFd, newest.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        struct stat status;
        if (fd >= 0 && ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
            // pread takes its own offset, so the callback depends on no file position; it is valid
            // only until fd is closed below.
            const EventLogReader read = [fd](uint64_t offset, unsigned char* buffer, size_t size) -> long {
                return static_cast<long>(::pread(fd, buffer, size, static_cast<off_t>(offset)));
            };
            if (!eventLogIsWhole(static_cast<uint64_t>(status.st_size), hasSuffix(newest, ".zxml"), read))
                found = logs + newest;
        }
        if (fd >= 0)
            ::close(fd);
    }
    ::closedir(listing);
    return found;
}

} // namespace vorn::qz
