#include "game/QZMainNewRend/driver/DriverFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vorn::qz {

namespace {

std::vector<std::string> pathComponents(const std::string& path)
{
    std::vector<std::string> parts;
    size_t begin = 0;
    while (begin <= path.size()) {
        size_t end = path.find('/', begin);
        if (end == std::string::npos)
            end = path.size();
        if (end > begin)
            parts.push_back(path.substr(begin, end - begin));
        begin = end + 1;
    }
    return parts;
}

std::string joinPath(const std::string& folder, const std::string& name)
{
    if (folder.empty() || folder.back() == '/')
        return folder + name;
    return folder + "/" + name;
}

std::string errorText(int error)
{
    return std::strerror(error);
}

// Why `name` in `folder` could not be opened as what was wanted.
std::string refusal(int folder, const std::string& name, const std::string& shownPath, int error,
                    const char* wanted)
{
    struct stat status;
    if (::fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(status.st_mode))
        return shownPath + " is a symbolic link";
    if (error == ENOTDIR || error == EISDIR || error == ENXIO)
        return shownPath + " is not a " + wanted;
    return shownPath + " cannot be opened: " + errorText(error);
}

} // namespace

int openFolderBelow(const std::string& base, const std::string& relative, CreateFolders create,
                    std::string& reason, std::vector<std::string>* created)
{
    // The names join as text: a base without a final '/' trusts only up to
    // its last one, and its tail belongs to the walk.
    if (!base.empty() && base.back() != '/') {
        const size_t slash = base.rfind('/');
        const std::string trusted = slash == std::string::npos ? std::string() : base.substr(0, slash + 1);
        return openFolderBelow(trusted, base.substr(trusted.size()) + relative, create, reason, created);
    }
    const std::string start = base.empty() ? "." : base;
    int folder = ::open(start.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) {
        reason = "the folder " + start + " cannot be opened: " + errorText(errno);
        return -1;
    }
    const std::vector<std::string> parts = pathComponents(relative);
    std::string walked = base;
    for (size_t i = 0; i < parts.size(); ++i) {
        const std::string& part = parts[i];
        walked = joinPath(walked, part);
        if (part == "." || part == "..") {
            reason = walked + " leaves its folder";
            ::close(folder);
            return -1;
        }
        const bool mayCreate =
            create == CreateFolders::All || (create == CreateFolders::Last && i + 1 == parts.size());
        if (mayCreate) {
            if (::mkdirat(folder, part.c_str(), 0700) == 0) {
                if (created)
                    created->push_back(walked);
            } else if (errno != EEXIST) {
                reason = "the folder " + walked + " cannot be created: " + errorText(errno);
                ::close(folder);
                return -1;
            }
        }
        const int next = ::openat(folder, part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (next < 0) {
            reason = refusal(folder, part, walked, errno, "folder");
            ::close(folder);
            return -1;
        }
        ::close(folder);
        folder = next;
    }
    return folder;
}

int openRegularFileAt(int folder, const std::string& name, const std::string& shownPath, mode_t mode,
                      std::string& reason, bool* createdFile)
{
    // Non-blocking, so that a FIFO in the file's place cannot stall the open.
    const int flags = O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    bool made = true;
    int fd = ::openat(folder, name.c_str(), flags | O_CREAT | O_EXCL, mode);
    if (fd < 0 && errno == EEXIST) {
        made = false;
        fd = ::openat(folder, name.c_str(), flags);
    }
    if (fd < 0) {
        reason = refusal(folder, name, shownPath, errno, "regular file");
        return -1;
    }
    struct stat status;
    const char* problem = nullptr;
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))
        problem = " is not a regular file";
    else if (status.st_nlink != 1)
        problem = " has more than one name (a hard link)"; // truncating it would empty another file
    else if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0)
        problem = " cannot be opened";
    if (problem) {
        reason = shownPath + problem;
        ::close(fd);
        return -1;
    }
    if (createdFile)
        *createdFile = made;
    return fd;
}

void OwnedFile::adopt(int descriptor)
{
    close();
    m_descriptor = descriptor;
}

void OwnedFile::close()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
    m_descriptor = -1;
}

bool writeAll(int descriptor, const std::string& text)
{
    const char* data = text.data();
    size_t left = text.size();
    while (left > 0) {
        const ssize_t done = ::write(descriptor, data, left);
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0)
            return false;
        data += done;
        left -= static_cast<size_t>(done);
    }
    return true;
}

void openClosedStandardDescriptors()
{
    for (int descriptor = STDIN_FILENO; descriptor <= STDERR_FILENO; ++descriptor) {
        if (::fcntl(descriptor, F_GETFD) >= 0 || errno != EBADF)
            continue;
        // The lowest free number: this one, since those below are open now.
        int opened = ::open("/dev/null", descriptor == STDIN_FILENO ? O_RDONLY : O_WRONLY);
        // Without /dev/null (a bare chroot) the root folder holds the place:
        // a write to it fails and reaches no file.
        if (opened < 0)
            opened = ::open("/", O_RDONLY | O_DIRECTORY);
        if (opened >= 0 && opened != descriptor) {
            ::dup2(opened, descriptor);
            ::close(opened);
        }
    }
}

bool OwnedFile::write(const std::string& text)
{
    return m_descriptor >= 0 && writeAll(m_descriptor, text);
}

bool OwnedFile::replaceContent(const std::string& text)
{
    if (m_descriptor < 0 || ::ftruncate(m_descriptor, 0) != 0 || ::lseek(m_descriptor, 0, SEEK_SET) != 0)
        return false;
    return write(text);
}

bool OwnedFile::replaceContentInPlace(const std::string& text)
{
    struct stat status;
    if (m_descriptor < 0 || ::fstat(m_descriptor, &status) != 0)
        return false;
    // Writes of at most a page, so no reader sees one half done.
    constexpr off_t kLargest = 4096;
    if (status.st_size > kLargest || static_cast<off_t>(text.size()) > kLargest)
        return replaceContent(text);
    const size_t old = static_cast<size_t>(status.st_size);
    const auto writeAt = [this](const std::string& bytes, off_t at) {
        ssize_t done;
        do
            done = ::pwrite(m_descriptor, bytes.data(), bytes.size(), at);
        while (done < 0 && errno == EINTR);
        return done == static_cast<ssize_t>(bytes.size());
    };
    // The size never changes under the new text: a reader that took the old
    // size would see the new text cut. So the file first grows by blank
    // lines behind the old text, the new one then goes over it at its full
    // length, blank lines in place of an old tail, and the file is cut last.
    if (text.size() > old && !writeAt(std::string(text.size() - old, '\n'), static_cast<off_t>(old)))
        return false;
    std::string padded = text;
    if (old > padded.size())
        padded.append(old - padded.size(), '\n');
    if (!writeAt(padded, 0))
        return false;
    return ::ftruncate(m_descriptor, static_cast<off_t>(text.size())) == 0 &&
           ::lseek(m_descriptor, static_cast<off_t>(text.size()), SEEK_SET) >= 0;
}

} // namespace vorn::qz
