/*
 * Carries lock-out tables from one server process to the next in a small binary file beside the
 * pid file. The writer collects tables from the game server and the remote admin server, formats
 * them and renames the result into place. The reader removes the file, checks and parses it, and
 * keeps the result in m_carriedLockouts, from which takeCarriedLockouts hands out each table once.
 * Reading resets that member, so it has to come before the takes. Without a pid file path nothing
 * is read or written.
 */
#include "game/QZMainNewRend/driver/CarriedLockouts.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>

#include "console/RemoteAdminServer.h"
#include "core/diagnostics/Debug.h"
#include "core/strings/LittleEndian.h"
#include "core/strings/StringUtils.h"
#include "game/QZMainNewRend/driver/Setup.h"
#include "game/QZMainNewRend/server/GameServer.h"
#include "net/transport/NetServer.h"

namespace vorn::qz {

namespace {

constexpr std::uint8_t kMagic[4] = {'G', 'H', 'L', 'K'};
constexpr std::uint32_t kVersion = 1;
// Limits the number of parts and is also the highest kind number the parser accepts.
constexpr std::uint32_t kMaxParts = 3;

// The class that owns a table judges its bytes, so the file format needs no knowledge of their
// layout; a kind outside the switch is refused.
bool ownerTakes(LockoutKind kind, const std::vector<std::uint8_t>& bytes)
{
    switch (kind) {
    case LockoutKind::Transport: return mox2::io::NetServer::validLockouts(bytes.data(), bytes.size());
    case LockoutKind::RemoteCommand: return GameServer::validRemoteCommandLockouts(bytes.data(), bytes.size());
    case LockoutKind::RemoteConsole: return mox2::io::Server::validLockouts(bytes.data(), bytes.size());
    }
    return false;
}

} // namespace

// The header takes 4 + 4 + 8 + 4 = 20 bytes and each part 8 more than its table, so one table of
// 100 bytes makes 128. Parts go out in the iteration order of file.parts, which must be by rising
// kind, or the parser refuses the result.
std::vector<std::uint8_t> formatCarriedLockouts(const CarriedLockoutFile& file)
{
    std::vector<std::uint8_t> out;
    mox2::ByteWriter w(out);
    w.bytes(kMagic, sizeof kMagic);
    w.u32(kVersion);
    w.u64(static_cast<std::uint64_t>(file.writtenMs));
    w.u32(static_cast<std::uint32_t>(file.parts.size()));
    for (const auto& [kind, bytes] : file.parts) {
        w.u32(static_cast<std::uint32_t>(kind));
        w.u32(static_cast<std::uint32_t>(bytes.size()));
        w.bytes(bytes.data(), bytes.size());
    }
    return out;
}

// Parses into a local record and moves it to the caller's at the very end: on false, file is
// unchanged and why holds the reason.
bool parseCarriedLockouts(const std::uint8_t* data, std::size_t size, CarriedLockoutFile& file, std::string& why)
{
    if (size > kMaxCarriedLockoutsSize) {
        why = "larger than " + std::to_string(kMaxCarriedLockoutsSize) + " bytes";
        return false;
    }
    mox2::ByteReader in(data, size);
    const std::uint8_t* magic = in.bytes(sizeof kMagic);
    if (!magic || !std::equal(magic, magic + sizeof kMagic, kMagic)) {
        why = "not a lock-out file";
        return false;
    }
    const std::uint32_t version = in.u32();
    const std::int64_t written = static_cast<std::int64_t>(in.u64());
    const std::uint32_t count = in.u32();
    // A cut header is reported ahead of a wrong version, because the number read from it would
    // mean nothing.
    if (in.failed() || version != kVersion) {
        why = in.failed() ? "cut short" : "version " + std::to_string(version) + ", not 1";
        return false;
    }
    if (count > kMaxParts) {
        why = std::to_string(count) + " parts, at most " + std::to_string(kMaxParts);
        return false;
    }
    CarriedLockoutFile read;
    read.writtenMs = written;
    std::uint32_t previousKind = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint32_t kind = in.u32();
        const std::uint32_t length = in.u32();
        const std::uint8_t* bytes = in.bytes(length);
        if (!bytes) {
            why = "cut short";
            return false;
        }
        // Kinds must rise strictly from above 0: 1 then 3 passes, while 0, a repeated 1, or 3 then
        // 2 fails. The emplace below therefore never meets a kind already stored.
        if (kind <= previousKind || kind > kMaxParts) {
            why = "part " + std::to_string(i + 1) + " of kind " + std::to_string(kind) +
                  " unknown or out of order";
            return false;
        }
        previousKind = kind;
        std::vector<std::uint8_t> part(bytes, bytes + length);
        if (!ownerTakes(static_cast<LockoutKind>(kind), part)) {
            why = "part " + std::to_string(i + 1) + " of kind " + std::to_string(kind) + " is not a lock-out table";
            return false;
        }
        read.parts.emplace(static_cast<LockoutKind>(kind), std::move(part));
    }
    if (!in.finished()) {
        why = std::to_string(in.left()) + " bytes after the last part";
        return false;
    }
    file = std::move(read);
    return true;
}

// A clock set back between the processes counts as no time passed. Longer spans stop at the 32-bit
// maximum of 4294967295 ms: 50 days are 4320000000 ms and come back as that maximum.
std::uint32_t carriedElapsedMs(std::int64_t writtenMs, std::int64_t nowMs)
{
    if (nowMs <= writtenMs)
        return 0;
    // Subtracting as unsigned keeps the difference exact even for an extreme time read from the
    // file, where a signed subtraction could overflow.
    const std::uint64_t elapsed = static_cast<std::uint64_t>(nowMs) - static_cast<std::uint64_t>(writtenMs);
    return elapsed >= 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<std::uint32_t>(elapsed);
}

// Wall-clock time, since the value is compared in another process; 5 s and 250000000 ns give 5250.
std::int64_t wallClockMs()
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

namespace {

void warn(const std::string& text)
{
    mox2::Debug(mox2::DT_Warning, __FILE__, __LINE__, "") << text;
}

} // namespace

std::string Setup::carriedLockoutsPath() const
{
    if (m_pidFilePath.empty())
        return std::string();
    const size_t slash = m_pidFilePath.rfind('/');
    // Keeps the slash: "run/a.pid" gives "run/" plus the file name, and a pid path without a slash
    // gives the bare name in the working directory.
    return (slash == std::string::npos ? std::string() : m_pidFilePath.substr(0, slash + 1)) + kCarriedLockoutsName;
}

void Setup::readCarriedLockouts()
{
    m_carriedLockouts = CarriedLockoutFile{};
    const std::string path = carriedLockoutsPath();
    if (path.empty())
        return;
    // O_NOFOLLOW makes a symbolic link fail here, and O_NONBLOCK keeps the open from waiting on a
    // pipe that has no writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    // Saved at once, because the unlink below may overwrite errno.
    const int openError = errno;
    // Its names counted before the one below goes.
    struct stat status {};
    // A file with a single name shows a link count of 1 here; after the unlink it would show 0 and
    // fail the test below.
    const bool known = fd >= 0 && ::fstat(fd, &status) == 0;
    // Read once: a later start never takes the same lock-outs again.
    ::unlink(path.c_str());
    if (fd < 0) {
        // A missing file is an ordinary case and stays silent.
        if (m_restartFlag && openError != ENOENT)
            warn("The lock-outs of the map before are not taken, every lock-out starts empty: " +
                 mox2::printableText(path, PATH_MAX) + ": " + std::strerror(openError));
        return;
    }
    // A start that is not a restart drops the old lock-outs; the file is already gone by now.
    if (!m_restartFlag) {
        ::close(fd);
        return;
    }
    std::string why;
    std::vector<std::uint8_t> bytes;
    // Only a file the server itself wrote: another name of it (a hard link
    // someone made) or a file of another user is not.
    if (!known || !S_ISREG(status.st_mode)) {
        why = "not a regular file";
    } else if (status.st_nlink != 1) {
        why = "linked from elsewhere (" + std::to_string(status.st_nlink) + " names)";
    } else if (status.st_uid != ::geteuid()) {
        why = "owned by user " + std::to_string(status.st_uid) + ", not the server's own";
    } else {
        std::uint8_t buffer[65536];
        for (;;) {
            const ssize_t got = ::read(fd, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0) {
                why = std::strerror(errno);
                break;
            }
            if (got == 0)
                break;
            bytes.insert(bytes.end(), buffer, buffer + got);
            // Stops the read at most one buffer past the limit; why is still empty, so the
            // parser's size check gives the reason.
            if (bytes.size() > kMaxCarriedLockoutsSize)
                break; // refused below
        }
    }
    ::close(fd);
    CarriedLockoutFile file;
    if (why.empty() && parseCarriedLockouts(bytes.data(), bytes.size(), file, why)) {
        m_carriedLockouts = std::move(file);
        return;
    }
    warn("The lock-outs of the map before are not taken, every lock-out starts empty: " + mox2::printableText(path, PATH_MAX) +
         ": " + why);
}

void Setup::writeCarriedLockouts()
{
    const std::string path = carriedLockoutsPath();
    if (path.empty())
        return;
    CarriedLockoutFile file;
    file.writtenMs = wallClockMs();
    if (IDriverGameServer* game = getGameServer()) {
        std::vector<std::uint8_t> transport, remoteCommand;
        // Empty tables from the game server get no part in the file.
        game->saveLockouts(transport, remoteCommand);
        if (!transport.empty())
            file.parts[LockoutKind::Transport] = std::move(transport);
        if (!remoteCommand.empty())
            file.parts[LockoutKind::RemoteCommand] = std::move(remoteCommand);
    }
    if (m_remoteAdminServer)
        m_remoteAdminServer->saveLockouts(file.parts[LockoutKind::RemoteConsole]);
    const std::vector<std::uint8_t> bytes = formatCarriedLockouts(file);
    // Written whole beside, then put in place: the next process reads all
    // of it or nothing. Only the server's user may read it.
    const std::string temporary = path + ".tmp";
    ::unlink(temporary.c_str());
    // O_EXCL insists on a new file, so the unlink before it is needed to clear a temporary left by
    // an interrupted write.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    bool written = fd >= 0 && writeAll(fd, std::string(bytes.begin(), bytes.end()));
    // Saved before close and unlink can replace it.
    const int error = errno;
    if (fd >= 0)
        written = ::close(fd) == 0 && written;
    // The temporary lies in the same directory, so the rename stays within one file system and
    // replaces an older file in a single step.
    if (written && ::rename(temporary.c_str(), path.c_str()) == 0)
        return;
    const int failure = written ? errno : error;
    ::unlink(temporary.c_str());
    warn("The lock-outs cannot be carried over to the next map, they start empty there: " +
         mox2::printableText(path, PATH_MAX) + ": " + std::strerror(failure));
}

// Moves the table out and erases its entry, so a second call for the same kind returns false and
// leaves both outputs alone. The elapsed time is measured at the call, not when the file was read.
bool Setup::takeCarriedLockouts(LockoutKind kind, std::vector<std::uint8_t>& bytes, std::uint32_t& elapsedMs)
{
    const auto found = m_carriedLockouts.parts.find(kind);
    if (found == m_carriedLockouts.parts.end())
        return false;
    bytes = std::move(found->second);
    m_carriedLockouts.parts.erase(found);
    elapsedMs = carriedElapsedMs(m_carriedLockouts.writtenMs, wallClockMs());
    return true;
}

} // namespace vorn::qz
