/*
 * Serves file contents out of plain string maps, so file manager code can be run without archives
 * on disk. A test fills a Handler through add, Handler::open then looks the archive up by path,
 * and Archive::open copies the stored bytes into a new memory stream. Both types count references
 * from one and delete themselves at zero, so an object released that far must have been made with
 * new. The handler holds one reference to each archive, while an archive points back to its
 * handler without counting it.
 */
#pragma once
// In-memory archive and handler for file manager tests: entries are full
// virtual paths compared without regard to case, like the real archives.

#include <map>
#include <string>

#include "core/strings/StringUtils.h"
#include "io/files/FileSystem.h"
#include "io/streams/MemStream.h"
#include "core/strings/StringUtils.h"

namespace fake {

using namespace vorn::mox2;
using namespace vorn::mox2::io;

// The count starts at one for whoever creates the object. The last release deletes it, so no
// pointer may be used after a release that returned 0.
template <typename I>
struct Counted : I {
    int refs = 1;
    int addRef() override { return ++refs; }
    int release() override
    {
        // The new count is copied first because refs no longer exists after the delete.
        const int c = --refs;
        if (c == 0)
            delete this;
        return c;
    }
};

struct Archive : Counted<IArchive> {
    std::string label;
    std::map<std::string, std::string, NoCaseStringCompare> files;
    // Not counted, since a counted pointer back to the owner would keep both alive for good. It
    // may be used only while the handler lives.
    IArchiveHandler* handler = nullptr;

    IBase* queryInterface(unsigned int iid) const override
    {
        if (iid == IID_IBase || iid == IID_IFileSystem || iid == IID_IArchive)
            return const_cast<Archive*>(this);
        return nullptr;
    }
    // Mode and access are ignored. Each call gives a separate copy, so writing to the stream does
    // not change files, and a missing path gives nullptr.
    INonlinearStream* open(const std::string& path, FileMode, FileAccess, unsigned int) override
    {
        auto it = files.find(path);
        if (it == files.end())
            return nullptr;
        IMemStream* m = new MemStream();
        m->write(it->second.data(), static_cast<unsigned int>(it->second.size()));
        // Writing leaves the position at the end, so without this a reader would get no data.
        m->seek(SOBegin, 0);
        return m;
    }
    bool fileExists(const std::string& path) override { return files.count(path) != 0; }
    bool deleteFile(const std::string&) override { return false; }
    bool moveFile(const std::string&, const std::string&) override { return false; }
    bool copyFile(const std::string&, const std::string&, bool) override { return false; }
    bool readFile(const std::string&, void*, unsigned int, unsigned int& n) override
    {
        n = 0;
        return false;
    }
    bool writeFile(const std::string&, const void*, unsigned int, bool) override { return false; }
    int findFiles(const std::string& directory, bool, FileInfoList& list) override
    {
        list.clear();
        // The stored path must begin with the directory, ignoring case, and be longer than it. For
        // "x/" the entry "x/a/b.txt" is listed as "a/b.txt": deeper levels are included with their
        // remaining path. The directory needs its trailing separator, or names would begin with
        // one.
        for (const auto& [path, content] : files)
            if (equalsIgnoreCase(directory, path, static_cast<int>(directory.size())) && path.size() > directory.size())
                list.push_back({path.substr(directory.size()), false, static_cast<uint32_t>(content.size()), 0, 0, 0});
        return static_cast<int>(list.size());
    }
    bool getFileInfo(const std::string& path, FileInfo& info) override
    {
        auto it = files.find(path);
        if (it == files.end())
            return false;
        // The name is the path as the caller spelled it, not as stored. The last field is 7 here
        // but 0 in findFiles, so a test can tell which call supplied the information.
        info = {path, false, static_cast<uint32_t>(it->second.size()), 0, 0, 7};
        return true;
    }
    bool getFullFileName(std::string&) override { return false; }
    void update() override {}
    IArchiveHandler* getHandler() override { return handler; }
};

// Opens archives registered by path in `archives` (one reference each call).
struct Handler : Counted<IArchiveHandler> {
    std::string extensions = "MXA";
    std::map<std::string, Archive*, NoCaseStringCompare> archives;
    // Every path asked for is noted here before the lookup, so failed attempts are recorded too.
    std::vector<std::string> opened;

    ~Handler()
    {
        // Gives back the one reference that add stored for each archive. An archive still held
        // elsewhere lives on.
        for (auto& [path, archive] : archives)
            archive->release();
    }
    IBase* queryInterface(unsigned int iid) const override
    {
        if (iid == IID_IBase || iid == IID_IArchiveHandler)
            return const_cast<Handler*>(this);
        return nullptr;
    }
    IArchive* open(const std::string& path, IFileSystem*, bool) override
    {
        opened.push_back(path);
        auto it = archives.find(path);
        if (it == archives.end())
            return nullptr;
        // The caller gets a reference of its own. Without it, the caller's release would destroy
        // the archive that the table still lists.
        it->second->addRef();
        return it->second;
    }
    std::string getExtensions() override { return extensions; }
    bool canWrite() override { return false; }

    // The returned pointer is borrowed: the creation reference belongs to the table, and a test
    // that wants to keep the archive must add its own.
    Archive* add(const std::string& path, std::map<std::string, std::string> files)
    {
        auto* archive = new Archive();
        archive->label = path;
        archive->handler = this;
        for (auto& [name, content] : files)
            archive->files[name] = content;
        archives[path] = archive;
        return archive;
    }
};

} // namespace fake
