#pragma once
// The virtual file system: resolves a path relative to the game root over
// path overloads, the archives mounted under the deepest matching mount key
// and the loose files of the base file system. Reads try those layers in a
// fixed order; everything that creates, changes or deletes goes straight to
// the base file system. The "FileManager" singleton, global `fileManager`.

#include <list>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "io/files/FileSystem.h"
#include "core/classes/RefCounted.h"
#include "core/strings/StringUtils.h"

namespace vorn::mox2::io {

inline constexpr unsigned int CID_FileManager = 0x9F94B3FC;

// Collapses every run of '/' into one.
void removeDoubleSlashes(std::string& path);
// removeDoubleSlashes, drops one leading '/', then folds "x/../" away from
// the front; a leading "../" or a trailing "/.." stays.
void goUpInPath(std::string& path);

class FileManager : public RefCounted<IFileManager> {
public:
    struct MergeDirectory {
        std::string directory;
        std::list<std::string> list;
    };

    static bool mCheckForFileOutsideArchiveBeforeCheckingArchive;
    static bool mCheckForFileOutsideArchiveAfterCheckingArchive;
    static bool mOpenArchive;

    FileManager() = default;
    ~FileManager() override;
    FileManager(const FileManager&) = delete;
    FileManager& operator=(const FileManager&) = delete;

    static IBase* create(unsigned int iid, IBase* outer);

    IBase* queryInterface(unsigned int iid) const override;

    INonlinearStream* open(const std::string& path, FileMode mode, FileAccess access, unsigned int flags) override;
    bool fileExists(const std::string& path) override;
    bool deleteFile(const std::string& path) override;
    bool moveFile(const std::string& from, const std::string& to) override;
    bool copyFile(const std::string& from, const std::string& to, bool failIfExists) override;
    bool readFile(const std::string& path, void* buffer, unsigned int bufferSize, unsigned int& bytesRead) override;
    bool writeFile(const std::string& path, const void* data, unsigned int size, bool overwrite) override;
    int findFiles(const std::string& directory, bool recursive, FileInfoList& list) override;
    bool getFileInfo(const std::string& path, FileInfo& info) override;
    bool getFullFileName(std::string& name) override;
    void update() override;

    void setBaseSystem(IFileSystem* fileSystem) override;
    IFileSystem* getBaseSystem() override { return mBaseSystem; }
    void addArchiveHandler(IArchiveHandler* handler) override;
    void removeArchiveHandler(IArchiveHandler* handler) override;
    bool addPathOverload(const std::string& virtualPrefix, const std::string& realPrefix) override;
    bool removePathOverload(const std::string& virtualPrefix, const std::string& realPrefix) override;
    bool addMergeDirectory(const std::string& directory, const std::string& subdirectory,
                           const std::string& archiveName) override;
    bool removeMergeDirectory(const std::string& directory) override;
    IArchive* openArchive(const std::string& path, bool forWriting) override;
    bool addArchive(const std::string& directory, const std::string& fileName) override;
    void clearArchives() override;
    void setModPaths(const std::vector<std::string>& modPaths) override { mModPaths = modPaths; }
    std::string getRealFile(const std::string& path) override;

    using Candidate = std::pair<IFileSystem*, std::string>;
    // The (file system, path) pairs a read of `path` tries, in order.
    std::vector<Candidate> getFileSysVec(const std::string& path) const;
    // The archives of the deepest mount key on the path's directory, or null.
    const std::vector<IArchive*>* findArchives(const std::string& path) const;

private:
    void rebuildArchiveExts();

    std::map<std::string, std::vector<IArchive*>, NoCaseStringCompare> mArchives;
    IFileSystem* mBaseSystem = nullptr;
    std::list<IArchiveHandler*> mArchiveHandlers;
    std::list<MergeDirectory> mMergeDirectories;
    std::multimap<std::string, std::string, NoCaseStringCompare> mPathOverloads;
    std::string mArchiveExts;
    std::vector<std::string> mModPaths;
};

} // namespace vorn::mox2::io
