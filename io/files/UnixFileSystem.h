#pragma once
// The file system of the loose files on disk, and its stream over one POSIX
// descriptor. Every path is lower-cased (and '\\' made '/') before it
// reaches the operating system, except in copyFile and except a leading
// folder the operator named. The file manager uses it
// as its base file system; archives read their files through it.

#include <mutex>
#include <set>
#include <string>

#include <sys/stat.h>

#include "io/files/FileSystem.h"
#include "core/classes/RefCounted.h"

namespace vorn::mox2::io {

inline constexpr unsigned int CID_UnixFileSystem = 0xC08658FC;

class UnixFileSystem : public IFileSystem, public IDirectoryChangeNotifier {
public:
    UnixFileSystem() = default;
    ~UnixFileSystem() override = default;

    static IBase* create(unsigned int iid, IBase* outer);

    int addRef() override { return ++m_refCount; }
    int release() override;
    IBase* queryInterface(unsigned int iid) const override;

    // Plain read-only opens (FMOpen, FARead, neither flag 0x1 nor 0x2) come
    // back wrapped in a buffered stream.
    INonlinearStream* open(const std::string& path, FileMode mode, FileAccess access, unsigned int flags) override;
    bool fileExists(const std::string& path) override;
    bool deleteFile(const std::string& path) override;
    bool moveFile(const std::string& from, const std::string& to) override;
    bool copyFile(const std::string& from, const std::string& to, bool failIfExists) override;
    bool readFile(const std::string& path, void* buffer, unsigned int bufferSize, unsigned int& bytesRead) override;
    // True only when all `size` bytes (at least one) were written and the
    // file closed cleanly. Like every write here, refuses a symbolic link
    // where the file should be (copyFile's target too).
    bool writeFile(const std::string& path, const void* data, unsigned int size, bool overwrite) override;
    // Appends the entries (sorted by name) to the list; a recursive walk
    // enters every directory at most once, so linked loops end.
    int findFiles(const std::string& directory, bool recursive, FileInfoList& list) override;
    bool getFileInfo(const std::string& path, FileInfo& info) override;
    bool getFullFileName(std::string&) override { return false; }
    void update() override {}

    virtual void setDefaultPath(const std::string& path) { m_defaultPath = path; }
    virtual const std::string& getDefaultPath() const { return m_defaultPath; }
    virtual void setTempPath(const std::string& path) { m_tempPath = path; }
    virtual const std::string& getTempPath() const { return m_tempPath; }
    virtual void setPersistentPath(const std::string& path) { m_persistentPath = path; }
    virtual const std::string& getPersistentPath() const { return m_persistentPath; }

    // Accepted, never reported: this platform has no change notification.
    bool addListener(IDirectoryChangeListener*, const std::string&, bool, unsigned int) override { return true; }
    void removeListener(IDirectoryChangeListener*) override {}

    // Lower-cased copy with '/' delimiters. A path that starts with the
    // as-given prefix keeps that prefix exactly; only the rest is lower-cased.
    static std::string fixFileName(const std::string& path);
    // The prefix of paths that the operator named (the overlay folder of the
    // command line): it is used as given, capitals included. Empty for none.
    static void setAsGivenPrefix(const std::string& prefix);
    static std::string getAsGivenPrefix();
    // fixFileName plus a trailing '/'; empty stays empty.
    static std::string fixPath(const std::string& path);
    // Creates every directory level of `path` (mode 0700), ignoring errors.
    void createDirectory(const std::string& path);
    static FileInfo convertInfo(const std::string& name, const struct ::stat& status);
    // Permission bits of a new file: 0600 below a "settings" folder (server,
    // admin and ban settings hold passwords and keys), 0644 otherwise.
    static unsigned int fileCreateMode(const std::string& path);

private:
    int m_refCount = 1;
    std::string m_defaultPath;
    std::string m_tempPath;
    std::string m_persistentPath;
};

class UnixFileAsyncResult : public RefCounted<IAsyncResult> {
public:
    IBase* queryInterface(unsigned int iid) const override;
    bool isCompleted() override { return true; }
    bool wait(int) override { return false; }

private:
};

class UnixFileStream : public INonlinearStream, public IAsyncStream {
public:
    explicit UnixFileStream(UnixFileSystem* fileSystem);
    ~UnixFileStream() override;
    UnixFileStream(const UnixFileStream&) = delete;
    UnixFileStream& operator=(const UnixFileStream&) = delete;

    int addRef() override { return ++m_refCount; }
    int release() override;
    IBase* queryInterface(unsigned int iid) const override;

    // Opens fixFileName(path) close-on-exec; FMCreate and FMCreateNew create
    // the directories first. False for unknown modes or accesses, and when
    // a file to be written or created is a symbolic link (reads follow links).
    bool open(const std::string& path, FileMode mode, FileAccess access, unsigned int flags);
    void close();
    int getDescriptor() const { return m_descriptor; }

    // The descriptors the file streams hold open, so that a process about
    // to replace itself can close them all. Guarded by the mutex.
    static std::set<int> fileDescriptors;
    static std::mutex fileDescriptorsMutex;

    unsigned int read(void* buffer, unsigned int size) override;
    // Reads up to `size` bytes at an absolute offset with positioned reads,
    // leaving the stream position alone; the count read.
    unsigned int readAt(uint64_t offset, void* buffer, unsigned int size);
    // Writes all bytes unless the descriptor fails; returns the count written.
    unsigned int write(const void* data, unsigned int size) override;
    bool skip(unsigned int size) override { return seek(SOCurrent, static_cast<int>(size)); }
    unsigned int getAvailableBytes() override;
    IStream* clone() override;
    bool canRead() override { return m_access == FARead || m_access == FAReadWrite; }
    bool canWrite() override { return m_access == FAReadWrite || m_access == FAWrite; }

    bool seek(SeekOrigin origin, int offset) override;
    unsigned int getPosition() override;
    unsigned int getSize() override;

    IAsyncResult* beginRead(void* buffer, unsigned int position, unsigned int size) override;
    unsigned int endRead(IAsyncResult*) override { return 0; }
    IAsyncResult* beginWrite(const void* data, unsigned int position, unsigned int size) override;
    unsigned int endWrite(IAsyncResult*) override { return 0; }

private:
    int m_refCount = 1;
    UnixFileSystem* m_fileSystem;
    int m_descriptor = -1;
    std::string m_path;
    unsigned int m_flags = 0;
    FileAccess m_access = FAReadWrite;
};

// Reads up to `size` bytes at an absolute offset of any stream: positioned
// reads for a file of this file system, else a seek and reads. The count read.
unsigned int readStreamAt(INonlinearStream* stream, uint64_t offset, void* buffer, unsigned int size);

} // namespace vorn::mox2::io
