/*
 * Maps the virtual file system onto POSIX calls. Paths are first brought to forward slashes and
 * lower case, apart from a configurable prefix, and most operations act on that form. Opening
 * yields an unbuffered descriptor stream, wrapped in a buffer for plain reads, and the stream
 * keeps its file system alive through a reference. Open descriptors are recorded in a set shared
 * by all streams under a mutex, which close consults before it closes a number. The asynchronous
 * calls do their work before they return.
 */
#include "io/files/UnixFileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <map>
#include <mutex>
#include <set>
#include <utility>

#include "core/strings/StringUtils.h"
#include "io/streams/BufferedStream.h"
#include "core/classes/ClassFactory.h"
#include "core/classes/ClassManager.h"
#include "core/diagnostics/LoadStat.h"
#include "io/streams/StreamIO.h"

namespace vorn::mox2::io {

namespace {

// Directories made here can be entered and listed by the owner alone.
constexpr mode_t kDirectoryMode = 0700;
// Files opened to be written or created: close-on-exec, and a symbolic link
// in the file's place is refused rather than followed (a planted link would
// otherwise have the server truncate or fill whatever it points at).
constexpr int kWriteOpenFlags = O_CLOEXEC | O_NOFOLLOW;

// write() until every byte is out; the count written.
size_t writeAll(int fd, const void* data, size_t size)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    size_t done = 0;
    // One write() may take only part of the data, for instance on a nearly full disk, so the rest
    // is offered again. A signal before the first byte gives EINTR and is no failure.
    while (done < size) {
        const ssize_t n = ::write(fd, bytes + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += static_cast<size_t>(n);
    }
    return done;
}

// A single read, repeated only when a signal interrupted it. It may return fewer bytes than asked;
// 0 is the end of the file and a negative value an error.
ssize_t readSome(int fd, void* buffer, size_t size)
{
    ssize_t n;
    do {
        n = ::read(fd, buffer, size);
    } while (n < 0 && errno == EINTR);
    return n;
}

// read() until `size` bytes arrived or the end was reached.
size_t readAll(int fd, void* buffer, size_t size)
{
    auto* bytes = static_cast<unsigned char*>(buffer);
    size_t done = 0;
    while (done < size) {
        const ssize_t n = readSome(fd, bytes + done, size - done);
        if (n <= 0)
            break;
        done += static_cast<size_t>(n);
    }
    return done;
}

using VisitedDirectories = std::set<std::pair<dev_t, ino_t>>;

// Appends the entries of one directory, sorted by name, and returns the full length of the list,
// including what the caller already had in it. The visited set is passed down the recursion so
// that a directory reached by two routes is walked once.
int listDirectory(UnixFileSystem& fs, const std::string& directory, bool recursive, FileInfoList& list,
                  VisitedDirectories& visited)
{
    std::string dir = UnixFileSystem::fixPath(directory);
    if (dir.empty() || dir[0] != '/') {
        char cwd[4096];
        if (!getcwd(cwd, sizeof(cwd)))
            return 0;
        // A relative directory is anchored at the working directory, so "data/" becomes
        // "/srv/data/" when the process runs in "/srv".
        dir = std::string(cwd) + "/" + dir;
    }
    struct stat self{};
    // Device and inode identify the directory itself, whatever path or link led to it.
    if (stat(dir.c_str(), &self) != 0 || !visited.insert({self.st_dev, self.st_ino}).second)
        return 0; // missing, or a directory already walked (a link loop)
    DIR* handle = opendir(dir.c_str());
    if (!handle)
        return 0;
    // readdir gives no useful order; the map sorts by name and makes listings repeatable.
    std::map<std::string, FileInfo> sorted;
    std::string sub = directory;
    if (sub.empty() || (sub.back() != '/' && sub.back() != '\\'))
        sub += '/';
    while (dirent* entry = readdir(handle)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        struct stat status{};
        // stat follows links, so a link to a directory is listed as one, and a link whose target
        // is gone is left out.
        if (stat((dir + name).c_str(), &status) != 0)
            continue;
        FileInfo info = UnixFileSystem::convertInfo(name, status);
        // Saved first, because info is moved into the map on the next line.
        const bool isDirectory = info.isDirectory;
        sorted.emplace(name, std::move(info));
        if (isDirectory && recursive) {
            FileInfoList children;
            listDirectory(fs, sub + name + "/", true, children, visited);
            for (FileInfo& child : children) {
                // Names stay relative to the directory first asked for: "b.txt" found in "a"
                // becomes "a/b.txt", and one level up gains a further prefix.
                child.name = name + "/" + child.name;
                sorted.emplace(child.name, std::move(child));
            }
        }
    }
    closedir(handle);
    for (auto& [name, info] : sorted)
        list.push_back(std::move(info));
    return static_cast<int>(list.size());
}

} // namespace

// --- UnixFileSystem ----------------------------------------------------------

IBase* UnixFileSystem::create(unsigned int iid, IBase* outer)
{
    return ClassFactory<UnixFileSystem, IFileSystem>::create(iid, outer);
}

int UnixFileSystem::release()
{
    const int count = --m_refCount;
    if (count == 0)
        delete this;
    return count;
}

// The casts pick the base subobject for the requested interface. No reference is added.
IBase* UnixFileSystem::queryInterface(unsigned int iid) const
{
    auto* self = const_cast<UnixFileSystem*>(this);
    if (iid == IID_IBase || iid == IID_IFileSystem)
        return static_cast<IFileSystem*>(self);
    if (iid == IID_IDirectoryChangeNotifier)
        return static_cast<IDirectoryChangeNotifier*>(self);
    return nullptr;
}

namespace {

// Protects asGivenPrefix, which any thread converting a path reads. An empty prefix means that
// whole paths are lowered.
std::mutex asGivenMutex;
std::string asGivenPrefix;

} // namespace

void UnixFileSystem::setAsGivenPrefix(const std::string& prefix)
{
    const std::lock_guard<std::mutex> lock(asGivenMutex);
    // Stored with its case kept but its delimiters converted, the same form in which fixFileName
    // compares it.
    asGivenPrefix = getFixPathDelimiters(prefix, '/');
}

std::string UnixFileSystem::getAsGivenPrefix()
{
    const std::lock_guard<std::mutex> lock(asGivenMutex);
    return asGivenPrefix;
}

// With the prefix "/Home/Srv/", "/Home/Srv/Data/A.TXT" becomes "/Home/Srv/data/a.txt". The
// comparison is case-sensitive, so "/home/srv/Data" does not match and is lowered from its first
// character. Applying the function to its own result changes nothing.
std::string UnixFileSystem::fixFileName(const std::string& path)
{
    std::string out = getFixPathDelimiters(path, '/');
    size_t kept = 0;
    {
        const std::lock_guard<std::mutex> lock(asGivenMutex);
        if (!asGivenPrefix.empty() && out.compare(0, asGivenPrefix.size(), asGivenPrefix) == 0)
            kept = asGivenPrefix.size();
    }
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // bytes above 127 can be where char is signed.
    for (size_t i = kept; i < out.size(); ++i)
        out[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(out[i])));
    return out;
}

std::string UnixFileSystem::fixPath(const std::string& path)
{
    std::string out = fixFileName(path);
    // An empty path stays empty, since a slash added to it would turn it into the root directory.
    if (!out.empty() && out.back() != '/')
        out += '/';
    return out;
}

// Files below a "settings" directory are readable by the owner alone. The slash put in front lets
// a relative path match too: "Settings/a.con" is searched as "/settings/a.con" and gets 0600. The
// mode matters only when open creates the file, and the umask can still remove bits.
unsigned int UnixFileSystem::fileCreateMode(const std::string& path)
{
    std::string fixed = "/";
    fixed += fixFileName(path);
    return fixed.find("/settings/") != std::string::npos ? 0600 : 0644;
}

// Makes the missing levels from the top down: "a/b/" leads to mkdir of "a" and then "a/b". The
// loop starts at 1 to step over a leading slash. Results are ignored because existing levels fail
// as well; a real problem shows when the file is opened.
void UnixFileSystem::createDirectory(const std::string& path)
{
    const std::string fixed = fixPath(path);
    for (size_t i = 1; i < fixed.size(); ++i)
        if (fixed[i] == '/')
            mkdir(fixed.substr(0, i).c_str(), kDirectoryMode);
}

FileInfo UnixFileSystem::convertInfo(const std::string& name, const struct stat& status)
{
    FileInfo info;
    info.name = getFixPathDelimiters(name, '/');
    info.isDirectory = S_ISDIR(status.st_mode);
    // The field has 32 bits, so a file of 5 GiB is reported as 4294967295 bytes rather than with a
    // wrapped size.
    info.size = status.st_size > static_cast<off_t>(UINT32_MAX) ? UINT32_MAX : static_cast<uint32_t>(status.st_size);
    // st_ctime is the time of the last status change, such as a new mode or owner, as well as of
    // content changes.
    info.creationTime = static_cast<int64_t>(status.st_ctime);
    info.lastAccessTime = static_cast<int64_t>(status.st_atime);
    info.lastWriteTime = static_cast<int64_t>(status.st_mtime);
    return info;
}

INonlinearStream* UnixFileSystem::open(const std::string& path, FileMode mode, FileAccess access,
                                       unsigned int flags)
{
    auto* stream = new UnixFileStream(this);
    if (!stream->open(path, mode, access, flags)) {
        // The new stream holds one reference, so releasing it also deletes it.
        static_cast<INonlinearStream*>(stream)->release();
        return nullptr;
    }
    // Only plain reads are buffered. Setting either of the two low flag bits asks for the bare
    // stream, which CacheManager::open needs for its asynchronous interface.
    if (mode == FMOpen && access == FARead && (flags & 0x3) == 0) {
        auto* buffered = static_cast<IBufferedStream*>(classManager->createInstance(CID_BufferedStream, IID_IBufferedStream, nullptr));
        if (buffered) {
            buffered->setStream(static_cast<INonlinearStream*>(stream));
            // Our own reference is dropped once the buffer has the stream; this depends on
            // setStream keeping a reference for itself. If no buffer could be created, the bare
            // stream is returned below.
            static_cast<INonlinearStream*>(stream)->release();
            return queryAs<INonlinearStream>(buffered, IID_INonlinearStream);
        }
    }
    return stream;
}

bool UnixFileSystem::fileExists(const std::string& path)
{
    loadStat()->setCurrentFile(path);
    // Asks for existence alone, so a directory also counts and the file need not be readable.
    return access(fixFileName(path).c_str(), F_OK) == 0;
}

bool UnixFileSystem::deleteFile(const std::string& path)
{
    return unlink(fixFileName(path).c_str()) == 0;
}

bool UnixFileSystem::moveFile(const std::string& from, const std::string& to)
{
    // rename replaces an existing target in one step, so a reader sees either the old or the new
    // file. It fails when the two paths lie on different file systems.
    return rename(fixFileName(from).c_str(), fixFileName(to).c_str()) == 0;
}

bool UnixFileSystem::copyFile(const std::string& from, const std::string& to, bool failIfExists)
{
    const int source = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (source < 0)
        return false;
    struct stat status{};
    if (fstat(source, &status) != 0) {
        ::close(source);
        return false;
    }
    // O_EXCL makes the existence test and the creation one step, leaving no gap in which another
    // process could create the target.
    const int flags = O_WRONLY | O_CREAT | kWriteOpenFlags | (failIfExists ? O_EXCL : O_TRUNC);
    const int target = ::open(to.c_str(), flags, fileCreateMode(to));
    if (target < 0) {
        ::close(source);
        return false;
    }
    // The size at the start is what has to arrive. If the source grows from 100 to 200 bytes
    // during the copy, one read brings 200, the totals differ and the copy fails.
    const uint64_t total = static_cast<uint64_t>(status.st_size);
    uint64_t copied = 0;
    int emptyReads = 0;
    bool failed = false;
    unsigned char chunk[4096];
    while (copied < total) {
        const ssize_t n = readSome(source, chunk, sizeof(chunk));
        if (n < 0)
            break;
        if (n == 0) {
            // A source that became shorter gives empty reads for ever; five in a row end the loop.
            if (++emptyReads >= 5)
                break;
            continue;
        }
        emptyReads = 0;
        if (writeAll(target, chunk, static_cast<size_t>(n)) != static_cast<size_t>(n)) {
            failed = true; // a lost chunk fails the copy
            break;
        }
        copied += static_cast<uint64_t>(n);
    }
    ::close(source);
    // close comes first in the condition, so it runs whatever happened before, and its result
    // counts because a delayed write error may appear only there. On failure the target is removed
    // so that no partial copy remains.
    if (::close(target) != 0 || failed || copied != total) {
        unlink(to.c_str());
        return false;
    }
    return true;
}

bool UnixFileSystem::readFile(const std::string& path, void* buffer, unsigned int bufferSize,
                              unsigned int& bytesRead)
{
    // Lives on the stack, so nobody may release it down to zero references, which would delete it;
    // its destructor closes the file.
    UnixFileStream stream(this);
    if (!stream.open(path, FMOpen, FARead, 0)) {
        bytesRead = 0;
        return false;
    }
    const unsigned int size = std::min(bufferSize, stream.getSize());
    // readAll works on the descriptor and goes on after a short read, where the stream's own read
    // would stop after the first one.
    bytesRead = size ? static_cast<unsigned int>(readAll(stream.getDescriptor(), buffer, size)) : 0;
    return true;
}

bool UnixFileSystem::writeFile(const std::string& path, const void* data, unsigned int size, bool overwrite)
{
    const std::string fixed = fixFileName(path);
    // Creates the folders on the way, so writing to a new directory needs no preparation.
    createDirectory(extractFilePath(fixed, '/'));
    const int flags = O_WRONLY | O_CREAT | kWriteOpenFlags | (overwrite ? O_TRUNC : O_APPEND);
    const int fd = ::open(fixed.c_str(), flags, fileCreateMode(fixed));
    if (fd < 0)
        return false;
    const size_t written = size ? writeAll(fd, data, size) : 0;
    const bool closed = ::close(fd) == 0;
    // A size of zero still opens the file, and empties it when overwriting, but the result is then
    // false.
    return closed && size > 0 && written == size;
}

int UnixFileSystem::findFiles(const std::string& directory, bool recursive, FileInfoList& list)
{
    // A fresh set for each call, so listing the same directory again gives its entries again.
    VisitedDirectories visited;
    return listDirectory(*this, directory, recursive, list, visited);
}

bool UnixFileSystem::getFileInfo(const std::string& path, FileInfo& info)
{
    const std::string fixed = fixFileName(path);
    struct stat status{};
    if (stat(fixed.c_str(), &status) != 0) {
        // Clears what an earlier call may have left, so the caller cannot take old values for this
        // path.
        info = FileInfo();
        return false;
    }
    info = convertInfo(fixed, status);
    return true;
}

// --- UnixFileAsyncResult -----------------------------------------------------

IBase* UnixFileAsyncResult::queryInterface(unsigned int iid) const
{
    if (iid == IID_IBase || iid == IID_IAsyncResult)
        return const_cast<UnixFileAsyncResult*>(this);
    return nullptr;
}

// --- UnixFileStream ----------------------------------------------------------

std::set<int> UnixFileStream::fileDescriptors;
// Guards fileDescriptors, the numbers of the descriptors that streams have open. Insertion in open
// and removal in close both happen under it.
std::mutex UnixFileStream::fileDescriptorsMutex;

UnixFileStream::UnixFileStream(UnixFileSystem* fileSystem) : m_fileSystem(fileSystem)
{
    // The stream needs its file system later, in open and clone, so it keeps it alive until its
    // own destructor.
    static_cast<IFileSystem*>(m_fileSystem)->addRef();
}

UnixFileStream::~UnixFileStream()
{
    close();
    static_cast<IFileSystem*>(m_fileSystem)->release();
}

int UnixFileStream::release()
{
    const int count = --m_refCount;
    if (count == 0)
        delete this;
    return count;
}

IBase* UnixFileStream::queryInterface(unsigned int iid) const
{
    auto* self = const_cast<UnixFileStream*>(this);
    if (iid == IID_IBase || iid == IID_IStream || iid == IID_INonlinearStream)
        return static_cast<INonlinearStream*>(self);
    if (iid == IID_IAsyncStream)
        return static_cast<IAsyncStream*>(self);
    return nullptr;
}

// Closes the previous file first, so a stream can be reused; if the new one fails to open, the
// stream is left without a descriptor. The path, access and flags are kept for clone.
bool UnixFileStream::open(const std::string& path, FileMode mode, FileAccess access, unsigned int flags)
{
    const std::string fixed = UnixFileSystem::fixFileName(path);
    close();
    loadStat()->setCurrentFile(fixed);
    m_path = fixed;
    m_access = access;
    m_flags = flags;
    int posixFlags = O_CLOEXEC;
    switch (mode) {
    case FMCreate:
        // Empties an existing file, unlike FMOpenOrCreate below, which keeps its content.
        posixFlags |= O_CREAT | O_TRUNC;
        break;
    case FMCreateNew:
        // Fails when the file exists, so an older file is never overwritten.
        posixFlags |= O_CREAT | O_EXCL;
        break;
    case FMOpen:
        break;
    case FMOpenOrCreate:
        posixFlags |= O_CREAT;
        break;
    default:
        return false;
    }
    switch (access) {
    case FARead:
        posixFlags |= O_RDONLY;
        break;
    case FAReadWrite:
        posixFlags |= O_RDWR;
        break;
    case FAWrite:
        posixFlags |= O_WRONLY;
        break;
    default:
        return false;
    }
    if ((posixFlags & O_CREAT) || access != FARead)
        posixFlags |= kWriteOpenFlags; // reads still follow links
    // FMOpenOrCreate is not included, so for that mode the directory must already exist.
    if (mode == FMCreate || mode == FMCreateNew)
        m_fileSystem->createDirectory(extractFilePath(fixed, '/'));
    m_descriptor = ::open(fixed.c_str(), posixFlags, UnixFileSystem::fileCreateMode(fixed));
    if (m_descriptor < 0)
        return false;
    const std::lock_guard<std::mutex> lock(fileDescriptorsMutex);
    fileDescriptors.insert(m_descriptor);
    return true;
}

// Calling it again does nothing, because the descriptor is -1 afterwards; open and the destructor
// rely on that.
void UnixFileStream::close()
{
    if (m_descriptor >= 0) {
        {
            const std::lock_guard<std::mutex> lock(fileDescriptorsMutex);
            // Already closed for a process replacement: the number may be
            // someone else's by now.
            if (fileDescriptors.erase(m_descriptor) == 0) {
                m_descriptor = -1;
                return;
            }
        }
        ::close(m_descriptor);
    }
    m_descriptor = -1;
}

// One read() at the current position, which may bring fewer bytes than asked before the end is
// reached. Zero stands for the end, an error, a closed stream and a write-only one alike.
unsigned int UnixFileStream::read(void* buffer, unsigned int size)
{
    if (size == 0 || m_access == FAWrite || m_descriptor < 0)
        return 0;
    const ssize_t n = readSome(m_descriptor, buffer, size);
    if (n <= 0)
        return 0;
    loadStat()->incLoadCounter(static_cast<int>(n));
    return static_cast<unsigned int>(n);
}

// Reads at an offset without moving the stream position, so it does not disturb read and seek. It
// goes on until the buffer is full, the file ends or an error occurs, and returns the bytes it
// got.
unsigned int UnixFileStream::readAt(uint64_t offset, void* buffer, unsigned int size)
{
    // The last test keeps offset plus size within a signed 64-bit file offset.
    if (size == 0 || m_access == FAWrite || m_descriptor < 0 || offset > static_cast<uint64_t>(INT64_MAX - size))
        return 0;
    auto* bytes = static_cast<unsigned char*>(buffer);
    unsigned int done = 0;
    while (done < size) {
        const ssize_t n = ::pread(m_descriptor, bytes + done, size - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += static_cast<unsigned int>(n);
    }
    if (done)
        loadStat()->incLoadCounter(static_cast<int>(done));
    return done;
}

// Takes the shortest way the stream allows: a file stream directly, or the file below a read-only
// buffer, both without moving the position. For other streams it seeks and reads, so their
// position changes and the caller must not count on it.
unsigned int readStreamAt(INonlinearStream* stream, uint64_t offset, void* buffer, unsigned int size)
{
    if (!stream || size == 0)
        return 0;
    if (auto* file = dynamic_cast<UnixFileStream*>(stream))
        return file->readAt(offset, buffer, size);
    // A read-only buffered file holds no pending writes: read the file itself.
    if (auto* buffered = dynamic_cast<BufferedStream*>(stream); buffered && !buffered->canWrite())
        if (auto* file = dynamic_cast<UnixFileStream*>(buffered->getStream()))
            return file->readAt(offset, buffer, size);
    if (!seekTo(stream, offset))
        return 0;
    return readFull(stream, buffer, size);
}

unsigned int UnixFileStream::write(const void* data, unsigned int size)
{
    if (size == 0 || m_access == FARead || m_descriptor < 0)
        return 0;
    // The count is smaller than size only if writing stopped on an error, as partial writes are
    // continued.
    return static_cast<unsigned int>(writeAll(m_descriptor, data, size));
}

// The offset is an int, so one call reaches about 2 GiB from its origin. A target before the start
// of the file fails; one beyond the end is accepted.
bool UnixFileStream::seek(SeekOrigin origin, int offset)
{
    if (m_descriptor < 0)
        return false;
    const int whence = origin == SOBegin ? SEEK_SET : origin == SOEnd ? SEEK_END : SEEK_CUR;
    return lseek(m_descriptor, offset, whence) != static_cast<off_t>(-1);
}

unsigned int UnixFileStream::getPosition()
{
    if (m_descriptor < 0)
        return 0;
    const off_t position = lseek(m_descriptor, 0, SEEK_CUR);
    if (position < 0)
        return 0;
    // Capped like the size: positions beyond 32 bits all read as 4294967295.
    return position > static_cast<off_t>(UINT32_MAX) ? UINT32_MAX : static_cast<unsigned int>(position);
}

unsigned int UnixFileStream::getSize()
{
    // Asked from the system at each call, so growth of the file since it was opened is seen.
    struct stat status{};
    if (m_descriptor < 0 || fstat(m_descriptor, &status) != 0)
        return 0;
    return status.st_size > static_cast<off_t>(UINT32_MAX) ? UINT32_MAX : static_cast<unsigned int>(status.st_size);
}

unsigned int UnixFileStream::getAvailableBytes()
{
    const unsigned int size = getSize();
    const unsigned int position = getPosition();
    // A position beyond the end gives 0 instead of a wrapped unsigned difference.
    return position < size ? size - position : 0;
}

// Opens the path again, so the copy has its own position, starting at 0. FMOpen replaces the
// original mode, since FMCreate would empty the file. If opening fails, the stream returned has no
// descriptor and its reads and writes give 0.
IStream* UnixFileStream::clone()
{
    auto* copy = new UnixFileStream(m_fileSystem);
    copy->open(m_path, FMOpen, m_access, m_flags);
    return static_cast<INonlinearStream*>(copy);
}

// The data is in the buffer when this returns. pread leaves the stream position alone, and null
// stands for an error as well as for a position at or past the end.
IAsyncResult* UnixFileStream::beginRead(void* buffer, unsigned int position, unsigned int size)
{
    if (size == 0 || m_access == FAWrite || m_descriptor < 0)
        return nullptr;
    // One positioned read, as many bytes as a read() would give.
    ssize_t n;
    do {
        n = ::pread(m_descriptor, buffer, size, static_cast<off_t>(position));
    } while (n < 0 && errno == EINTR);
    if (n <= 0)
        return nullptr;
    loadStat()->incLoadCounter(static_cast<int>(n));
    return new UnixFileAsyncResult();
}

IAsyncResult* UnixFileStream::beginWrite(const void* data, unsigned int position, unsigned int size)
{
    if (size == 0 || m_access == FARead || m_descriptor < 0)
        return nullptr;
    // The write moves the shared position, so it is remembered and put back at the end. No other
    // thread may use the stream meanwhile, or it would read or write at the wrong place.
    const off_t remembered = lseek(m_descriptor, 0, SEEK_CUR);
    if (remembered < 0 || lseek(m_descriptor, static_cast<off_t>(position), SEEK_SET) < 0)
        return nullptr;
    if (write(data, size) != size)
        return nullptr;
    if (lseek(m_descriptor, remembered, SEEK_SET) < 0)
        return nullptr;
    return new UnixFileAsyncResult();
}

} // namespace vorn::mox2::io
