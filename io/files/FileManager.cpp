/*
 * Resolves virtual paths by building an ordered list of candidates and asking each until one
 * answers. getFileSysVec makes that list from the path overloads, the archives that findArchives
 * picks and the base system; open in FMOpen mode, fileExists, getFileInfo and getRealFile all walk
 * it, so they share one precedence. findFiles merges listings by its own rules instead. Handlers
 * must be added before archives are mounted, because addArchive accepts only extensions collected
 * from them. The manager owns a reference to each handler, each mounted archive and the base
 * system.
 */
#include "io/files/FileManager.h"

#include <algorithm>
#include <unordered_set>

#include "core/strings/StringUtils.h"
#include "core/classes/ClassFactory.h"
#include "core/diagnostics/LoadStat.h"

namespace vorn::mox2::io {

// With these defaults a file in a matching archive hides a loose file of the same path. Setting
// the first flag puts loose files in front; with both set, the base system is tried before and
// after the archives.
bool FileManager::mCheckForFileOutsideArchiveBeforeCheckingArchive = false;
bool FileManager::mCheckForFileOutsideArchiveAfterCheckingArchive = true;
bool FileManager::mOpenArchive = false;

void removeDoubleSlashes(std::string& path)
{
    size_t at;
    // Searches from the start after each erase, so longer runs shrink step by step: "a///b"
    // becomes "a//b", then "a/b".
    while ((at = path.find("//")) != std::string::npos)
        path.erase(at, 1);
}

void goUpInPath(std::string& path)
{
    removeDoubleSlashes(path);
    if (!path.empty() && path[0] == '/')
        path.erase(0, 1);
    size_t j;
    while ((j = path.find("/../")) != std::string::npos) {
        // The test for 0 keeps j - 1 from wrapping round to the largest size_t, which would make
        // rfind search the whole path.
        const size_t i = j == 0 ? std::string::npos : path.rfind('/', j - 1);
        if (i == std::string::npos)
            path.erase(0, j + 4); // "x/../rest" -> "rest"
        else
            path.erase(i, j + 3 - i); // "a/x/../rest" -> "a/rest"
    }
}

namespace {

// Directory part with '/' delimiters and a trailing '/', or empty.
std::string directoryOf(const std::string& path)
{
    return getFixPath(extractFilePath(path, '/'), '/');
}

} // namespace

FileManager::~FileManager()
{
    // Mounted archives are released too: the manager holds their only
    // reference, and streams opened from them keep their own.
    clearArchives();
    for (IArchiveHandler* handler : mArchiveHandlers)
        handler->release();
    if (mBaseSystem)
        mBaseSystem->release();
}

IBase* FileManager::create(unsigned int iid, IBase* outer)
{
    return ClassFactory<FileManager, IFileManager>::create(iid, outer);
}

IBase* FileManager::queryInterface(unsigned int iid) const
{
    if (iid == IID_IBase || iid == IID_IFileSystem || iid == IID_IFileManager)
        return const_cast<FileManager*>(this);
    return nullptr;
}

// Tries "levels/forest/tex", then "levels/forest", then "levels" for a file in the first of these.
// The search ends at the first key found, so archives mounted higher up are not consulted even if
// the file is missing from the deeper ones. A file without a directory part never reaches an
// archive.
const std::vector<IArchive*>* FileManager::findArchives(const std::string& path) const
{
    std::string key = directoryOf(path);
    if (key.empty())
        return nullptr;
    goUpInPath(key);
    // Folding can use up the whole directory: "x/../" becomes empty, and pop_back on an empty
    // string is undefined.
    if (key.empty())
        return nullptr;
    key.pop_back();
    for (;;) {
        auto it = mArchives.find(key);
        if (it != mArchives.end())
            return &it->second;
        const size_t slash = key.rfind('/');
        if (slash == std::string::npos)
            return nullptr;
        key.resize(slash);
    }
}

// The pointers in the result are borrowed, so it must not be kept across clearArchives or a change
// of base system. Overloads come in key order, those with equal prefixes in the order they were
// added, and all of them before the plain path.
std::vector<FileManager::Candidate> FileManager::getFileSysVec(const std::string& path) const
{
    std::vector<Candidate> out;
    std::vector<std::string> overloaded;
    for (const auto& [prefix, real] : mPathOverloads)
        if (equalsIgnoreCase(prefix, path, static_cast<int>(prefix.size())) && path.size() >= prefix.size())
            overloaded.push_back(real + path.substr(prefix.size()));

    auto addArchivesOf = [&](const std::string& p) {
        if (const std::vector<IArchive*>* archives = findArchives(p))
            for (IArchive* archive : *archives)
                out.emplace_back(archive, p);
    };
    auto addBase = [&](const std::string& p) {
        if (mBaseSystem)
            out.emplace_back(mBaseSystem, p);
    };

    // Loose files of all overloads go in ahead of any archive here, whereas the loop below
    // alternates archives and loose files for each overload.
    if (mCheckForFileOutsideArchiveBeforeCheckingArchive)
        for (const std::string& p : overloaded)
            addBase(p);
    for (const std::string& p : overloaded) {
        addArchivesOf(p);
        if (mCheckForFileOutsideArchiveAfterCheckingArchive)
            addBase(p);
    }
    if (mCheckForFileOutsideArchiveBeforeCheckingArchive)
        addBase(path);
    addArchivesOf(path);
    if (mCheckForFileOutsideArchiveAfterCheckingArchive)
        addBase(path);
    return out;
}

INonlinearStream* FileManager::open(const std::string& path, FileMode mode, FileAccess access, unsigned int flags)
{
    mOpenArchive = false;
    if (path.empty())
        return nullptr;
    loadStat()->setCurrentFile(path);
    INonlinearStream* stream = nullptr;
    // Any mode but FMOpen bypasses overloads and archives and uses the path as given.
    if (mode != FMOpen) {
        stream = mBaseSystem ? mBaseSystem->open(path, mode, access, flags) : nullptr;
    } else {
        for (const Candidate& candidate : getFileSysVec(path))
            if ((stream = candidate.first->open(candidate.second, mode, access, flags)))
                break;
    }
    if (stream)
        loadStat()->incFilesOpened();
    return stream;
}

bool FileManager::fileExists(const std::string& path)
{
    if (path.empty())
        return false;
    loadStat()->setCurrentFile(path);
    loadStat()->incFileLookups();
    for (const Candidate& candidate : getFileSysVec(path))
        if (candidate.first->fileExists(candidate.second))
            return true;
    return false;
}

bool FileManager::getFileInfo(const std::string& path, FileInfo& info)
{
    loadStat()->setCurrentFile(path);
    for (const Candidate& candidate : getFileSysVec(path))
        if (candidate.first->getFileInfo(candidate.second, info))
            return true;
    return false;
}

// Gives the path after overloads, not the system that holds the file; for a file found in an
// archive that is the path looked up there. An unknown file comes back unchanged, so the result
// alone does not prove that the file exists.
std::string FileManager::getRealFile(const std::string& path)
{
    for (const Candidate& candidate : getFileSysVec(path))
        if (candidate.first->fileExists(candidate.second))
            return candidate.second;
    return path;
}

// Path overloads play no part here. An empty directory returns 0 before the list is cleared, so
// the caller's old entries remain.
int FileManager::findFiles(const std::string& directory, bool recursive, FileInfoList& list)
{
    if (directory.empty())
        return 0;
    loadStat()->incFileLookups();
    list.clear();
    const std::string listed = getFixPath(directory, '/');
    std::vector<const std::vector<IArchive*>*> matched;
    for (const auto& [key, archives] : mArchives)
        if (equalsIgnoreCase(key, directory, static_cast<int>(key.size())) && directory.size() >= key.size())
            matched.push_back(&archives);
    std::unordered_set<std::string> names;
    for (const std::vector<IArchive*>* archives : matched) {
        for (IArchive* archive : *archives) {
            FileInfoList entries;
            archive->findFiles(listed, recursive, entries);
            for (FileInfo& entry : entries)
                if (names.insert(entry.name).second)
                    list.push_back(std::move(entry));
        }
    }
    // Loose files are listed only when no mount key matched, so even an archive that yields
    // nothing keeps them out.
    if (list.empty() && matched.empty() && mBaseSystem) {
        FileInfoList entries;
        mBaseSystem->findFiles(listed, recursive, entries);
        list.insert(list.end(), entries.begin(), entries.end());
    }
    // An archive mounted one folder below (a level's own archive) is a folder
    // of the listing, though nothing on disk carries its name.
    for (const auto& [key, archives] : mArchives) {
        if (archives.empty() || key.size() <= listed.size() || !equalsIgnoreCase(key, listed, static_cast<int>(listed.size())))
            continue;
        const std::string name = key.substr(listed.size());
        // Listing "levels" with the key "levels/forest" adds the folder "forest"; the key
        // "levels/forest/a" leaves "forest/a", which lies deeper and is skipped.
        if (name.find('/') != std::string::npos || !names.insert(name).second)
            continue;
        // Entries from the base system were not put into names, so they need this separate check
        // for duplicates.
        if (std::any_of(list.begin(), list.end(), [&](const FileInfo& e) { return e.name == name; }))
            continue;
        FileInfo folder;
        folder.name = name;
        folder.isDirectory = true;
        list.push_back(folder);
    }
    return static_cast<int>(list.size());
}

bool FileManager::deleteFile(const std::string& path)
{
    return mBaseSystem && mBaseSystem->deleteFile(path);
}

bool FileManager::moveFile(const std::string& from, const std::string& to)
{
    return mBaseSystem && mBaseSystem->moveFile(from, to);
}

bool FileManager::copyFile(const std::string& from, const std::string& to, bool failIfExists)
{
    return mBaseSystem && mBaseSystem->copyFile(from, to, failIfExists);
}

// Asks the base system alone, so files inside mounted archives are reached through open, not
// through this call.
bool FileManager::readFile(const std::string& path, void* buffer, unsigned int bufferSize, unsigned int& bytesRead)
{
    if (!mBaseSystem) {
        bytesRead = 0;
        return false;
    }
    return mBaseSystem->readFile(path, buffer, bufferSize, bytesRead);
}

bool FileManager::writeFile(const std::string& path, const void* data, unsigned int size, bool overwrite)
{
    return mBaseSystem && mBaseSystem->writeFile(path, data, size, overwrite);
}

bool FileManager::getFullFileName(std::string& name)
{
    return mBaseSystem && mBaseSystem->getFullFileName(name);
}

void FileManager::update()
{
    if (mBaseSystem)
        mBaseSystem->update();
}

void FileManager::setBaseSystem(IFileSystem* fileSystem)
{
    // The new system gains its reference before the old one loses its own, so setting the current
    // system again cannot destroy it. Null leaves the manager without a base system.
    if (fileSystem)
        fileSystem->addRef();
    if (mBaseSystem)
        mBaseSystem->release();
    mBaseSystem = fileSystem;
}

void FileManager::rebuildArchiveExts()
{
    mArchiveExts.clear();
    // The space keeps the last extension of one handler from running into the first of the next.
    for (IArchiveHandler* handler : mArchiveHandlers)
        mArchiveExts += getUpperCase(handler->getExtensions()) + " ";
}

// Adding a handler twice stores two entries with a reference each, and removeArchiveHandler takes
// away one of them per call.
void FileManager::addArchiveHandler(IArchiveHandler* handler)
{
    if (!handler)
        return;
    handler->addRef();
    mArchiveHandlers.push_back(handler);
    rebuildArchiveExts();
}

void FileManager::removeArchiveHandler(IArchiveHandler* handler)
{
    auto it = std::find(mArchiveHandlers.begin(), mArchiveHandlers.end(), handler);
    if (it != mArchiveHandlers.end()) {
        (*it)->release();
        mArchiveHandlers.erase(it);
    }
    rebuildArchiveExts();
}

bool FileManager::addPathOverload(const std::string& virtualPrefix, const std::string& realPrefix)
{
    std::string key = getFixPath(virtualPrefix, '/');
    // Turns "/" into the empty prefix, since virtual paths are relative and would not begin with a
    // slash.
    if (key == "/")
        key.clear();
    // A multimap keeps several targets for one prefix, and adding the same pair again stores it
    // twice.
    mPathOverloads.emplace(key, getFixPath(realPrefix, '/'));
    return true;
}

// Normalises both prefixes as addPathOverload does, otherwise stored pairs would not be found. One
// call removes one pair, so a pair added twice needs two.
bool FileManager::removePathOverload(const std::string& virtualPrefix, const std::string& realPrefix)
{
    std::string key = getFixPath(virtualPrefix, '/');
    if (key == "/")
        key.clear();
    const std::string real = getFixPath(realPrefix, '/');
    for (auto it = mPathOverloads.begin(); it != mPathOverloads.end(); ++it) {
        if (equalsIgnoreCase(it->first, key) && equalsIgnoreCase(it->second, real)) {
            mPathOverloads.erase(it);
            return true;
        }
    }
    return false;
}

IArchive* FileManager::openArchive(const std::string& path, bool forWriting)
{
    const std::string ext = getUpperCase(extractFileExt(path));
    if (ext.empty())
        return nullptr;
    for (IArchiveHandler* handler : mArchiveHandlers) {
        const std::string handled = getUpperCase(handler->getExtensions());
        if (handled.find_first_of(ext) == std::string::npos)
            continue;
        // The handler gets the base system directly, so the archive file itself is not looked up
        // through overloads or other mounts. A null result lets the next handler try.
        if (IArchive* archive = handler->open(path, mBaseSystem, forWriting))
            return archive;
    }
    return nullptr;
}

bool FileManager::addArchive(const std::string& directory, const std::string& fileName)
{
    const std::string dir = getFixPath(directory, '/');
    const std::string ext = getUpperCase(extractFileExt(fileName));
    if (ext.size() < 3 || mArchiveExts.find(ext) == std::string::npos)
        return false;
    IArchive* archive = openArchive(dir + fileName, false);
    if (!archive)
        return false;
    // The key comes from fileName alone, without directory. With "data" and
    // "levels/forest_001.mxa", the file opened is "data/levels/forest_001.mxa" while the key
    // starts as "levels/forest_001".
    std::string key = getFixPath(extractFilePath(fileName, '/') + extractFileNameWithoutExt(fileName), '/');
    if (!key.empty())
        key.pop_back();
    // A digit after the last underscore marks a numbered part: "levels/forest_001" is cut to
    // "levels/forest" and shares that key with "levels/forest.mxa", while "levels/forest_a" stays
    // whole.
    const size_t underscore = key.rfind('_');
    if (underscore != std::string::npos && underscore + 1 < key.size() &&
        key[underscore + 1] >= '0' && key[underscore + 1] <= '9')
        key.resize(underscore);
    // Takes over the reference from openArchive without another addRef; clearArchives releases it.
    // Archives under one key are searched in the order they were mounted.
    mArchives[key].push_back(archive);
    return true;
}

bool FileManager::addMergeDirectory(const std::string& directory, const std::string& subdirectory,
                                    const std::string& archiveName)
{
    if (!mBaseSystem)
        return true;
    const std::string dir = getFixPath(directory, '/');
    FileInfoList entries;
    mBaseSystem->findFiles(dir + subdirectory, true, entries);
    const std::string wanted = getLowerCase(archiveName);
    for (const FileInfo& entry : entries) {
        if (!archiveName.empty()) {
            const std::string name = getLowerCase(entry.name);
            // For "forest", the names "forest.mxa" and "forest_001.mxa" pass, but "forest2.mxa"
            // and "forest_101.mxa" do not. An empty archiveName lets every entry through.
            if (name.rfind(wanted + ".mxa", 0) != 0 && name.rfind(wanted + "_00", 0) != 0)
                continue;
        }
        // The subdirectory is joined to the entry name as it stands, with no '/' added. The result
        // is ignored, so files that are not archives are passed over and the call still returns
        // true.
        addArchive(dir, subdirectory + entry.name);
    }
    return true;
}

bool FileManager::removeMergeDirectory(const std::string& directory)
{
    for (auto it = mMergeDirectories.begin(); it != mMergeDirectories.end(); ++it) {
        if (equalsIgnoreCase(it->directory, directory)) {
            mMergeDirectories.erase(it);
            return true;
        }
    }
    return false;
}

// Pointers obtained earlier from findArchives or getFileSysVec must not be used after this.
void FileManager::clearArchives()
{
    for (auto& [key, archives] : mArchives)
        for (IArchive* archive : archives)
            archive->release();
    mArchives.clear();
}

} // namespace vorn::mox2::io
