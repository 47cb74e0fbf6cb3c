#pragma once
// Contracts shared by every file system of the server: the POSIX one, the
// archives and the file manager that resolves virtual paths over them, plus
// the FileInfo record of listings and the directory-change notification pair.

#include <cstdint>
#include <string>
#include <vector>

#include "io/streams/Streams.h"

namespace vorn::mox2::io {

inline constexpr unsigned int IID_IFileSystem = 0x501611FE;
inline constexpr unsigned int IID_IFileManager = 0xCC0146FB;
inline constexpr unsigned int IID_IArchive = 0x63653AFE;
inline constexpr unsigned int IID_IArchiveHandler = 0xA483D7FC;
inline constexpr unsigned int IID_IDirectoryChangeNotifier = 0x472579FE;
inline constexpr unsigned int IID_IDirectoryChangeListener = 0xB4C1C2FC;

struct FileInfo {
    std::string name; // the path, or the name relative to a listed directory
    bool isDirectory = false;
    uint32_t size = 0;
    int64_t creationTime = 0;
    int64_t lastAccessTime = 0;
    int64_t lastWriteTime = 0;

    bool operator<(const FileInfo& other) const { return name < other.name; }
    bool operator>(const FileInfo& other) const { return name > other.name; }
};

using FileInfoList = std::vector<FileInfo>;

class IFileSystem : public IBase {
public:
    // A stream with one reference for the caller, or null.
    virtual INonlinearStream* open(const std::string& path, FileMode mode, FileAccess access,
                                   unsigned int flags) = 0;
    virtual bool fileExists(const std::string& path) = 0;
    virtual bool deleteFile(const std::string& path) = 0;
    virtual bool moveFile(const std::string& from, const std::string& to) = 0;
    virtual bool copyFile(const std::string& from, const std::string& to, bool failIfExists) = 0;
    // True when the file opened; bytesRead gets the count read (<= bufferSize).
    virtual bool readFile(const std::string& path, void* buffer, unsigned int bufferSize,
                          unsigned int& bytesRead) = 0;
    // Replaces (overwrite) or appends; true only when every byte was written.
    virtual bool writeFile(const std::string& path, const void* data, unsigned int size, bool overwrite) = 0;
    // Lists a directory; returns the number of entries the list holds after.
    virtual int findFiles(const std::string& directory, bool recursive, FileInfoList& list) = 0;
    virtual bool getFileInfo(const std::string& path, FileInfo& info) = 0;
    virtual bool getFullFileName(std::string& name) = 0;
    virtual void update() = 0;
};

class IArchiveHandler;

class IArchive : public IFileSystem {
public:
    virtual IArchiveHandler* getHandler() = 0;
};

class IArchiveHandler : public IBase {
public:
    // Opens the archive file at path, read through fileSystem; one reference.
    virtual IArchive* open(const std::string& path, IFileSystem* fileSystem, bool forWriting) = 0;
    // Blank-separated extensions without dots, e.g. "MXA" or "ZIP PK3".
    virtual std::string getExtensions() = 0;
    virtual bool canWrite() = 0;
};

class IFileManager : public IFileSystem {
public:
    virtual void setBaseSystem(IFileSystem* fileSystem) = 0;
    virtual IFileSystem* getBaseSystem() = 0;
    virtual void addArchiveHandler(IArchiveHandler* handler) = 0;
    virtual void removeArchiveHandler(IArchiveHandler* handler) = 0;
    virtual bool addPathOverload(const std::string& virtualPrefix, const std::string& realPrefix) = 0;
    virtual bool removePathOverload(const std::string& virtualPrefix, const std::string& realPrefix) = 0;
    virtual bool addMergeDirectory(const std::string& directory, const std::string& subdirectory,
                                   const std::string& archiveName) = 0;
    virtual bool removeMergeDirectory(const std::string& directory) = 0;
    virtual IArchive* openArchive(const std::string& path, bool forWriting) = 0;
    virtual bool addArchive(const std::string& directory, const std::string& fileName) = 0;
    virtual void clearArchives() = 0;
    virtual void setModPaths(const std::vector<std::string>& modPaths) = 0;
    virtual std::string getRealFile(const std::string& path) = 0;
};

class IDirectoryChangeListener : public IBase {
public:
    virtual void onDirectoryChange(const std::string& directory, bool flag, unsigned int value) = 0;
};

class IDirectoryChangeNotifier : public IBase {
public:
    virtual bool addListener(IDirectoryChangeListener* listener, const std::string& directory, bool recursive,
                             unsigned int filter) = 0;
    virtual void removeListener(IDirectoryChangeListener* listener) = 0;
};

} // namespace vorn::mox2::io
