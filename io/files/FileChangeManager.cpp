/*
 * Ties listeners to real directories and turns directory reports into calls for the single files
 * that changed. addListener resolves the name through the file manager, has the base system watch
 * the directory and notes the file's write time. onDirectoryChange only queues the directory;
 * update must be called repeatedly to hand due entries to processChange, the one place where
 * listeners are called. The keys of m_listeners carry no trailing '/', so registering and
 * processing have to trim paths the same way.
 */
#include "io/files/FileChangeManager.h"

#include "core/strings/StringUtils.h"
#include "io/module/IoSingletons.h"
#include "io/module/System.h"
#include "core/classes/ClassFactory.h"

namespace vorn::mox2::io {

FileChangeManager::~FileChangeManager()
{
    removeAll();
}

IBase* FileChangeManager::create(unsigned int iid, IBase* outer)
{
    return ClassFactory<FileChangeManager, IFileChangeManager>::create(iid, outer);
}

int FileChangeManager::release()
{
    // Kept in a local because m_refCount no longer exists after delete this.
    const int count = --m_refCount;
    if (count == 0)
        delete this;
    return count;
}

// Adds no reference. IBase is reachable through both base classes, so IID_IBase goes through
// IFileChangeManager, while the listener interface needs its own cast to reach the other
// subobject.
IBase* FileChangeManager::queryInterface(unsigned int iid) const
{
    auto* self = const_cast<FileChangeManager*>(this);
    if (iid == IID_IBase || iid == IID_IFileChangeManager)
        return static_cast<IFileChangeManager*>(self);
    if (iid == IID_IDirectoryChangeListener)
        return static_cast<IDirectoryChangeListener*>(self);
    return nullptr;
}

// Returns the m_listeners key and hands back the resolved path. If "data/ui/main.txt" resolves to
// "mods/a/ui/main.txt", the key is "mods/a/ui".
std::string FileChangeManager::directoryOfFile(const std::string& fileName, std::string& realPath) const
{
    realPath = fileManager ? fileManager->getRealFile(fileName) : fileName;
    std::string directory = getFixPath(extractFilePath(realPath, '/'), '/');
    if (!directory.empty())
        directory.pop_back();
    return directory;
}

// A file without info has time 0, so a watched file that vanishes or first appears later also
// counts as changed.
int64_t FileChangeManager::getFileTime(const std::string& path)
{
    FileInfo info;
    if (!fileManager || !fileManager->getFileInfo(path, info))
        return 0;
    return info.lastWriteTime;
}

// Registers a directory with the notifier once, however many of its files are watched. A failed
// attempt is not remembered, so the next call tries again.
bool FileChangeManager::addPath(const std::string& directory)
{
    for (const std::string& watched : m_watched)
        if (equalsIgnoreCase(watched, directory))
            return true;
    IFileSystem* base = fileManager ? fileManager->getBaseSystem() : nullptr;
    auto* notifier = queryAs<IDirectoryChangeNotifier>(base, IID_IDirectoryChangeNotifier);
    if (!notifier || !notifier->addListener(this, directory, false, 16))
        return false;
    m_watched.push_back(directory);
    return true;
}

bool FileChangeManager::addListener(IFileChangeListener* listener, const std::string& fileName, unsigned int userData)
{
    if (!m_enable || !listener)
        return false;
    m_initialised = true;
    std::string realPath;
    const std::string directory = directoryOfFile(fileName, realPath);
    if (!addPath(directory))
        return false;
    File record;
    record.listener = listener;
    // The record owns this reference until removeListener or removeAll gives it back. It is taken
    // after addPath, so a failed call leaves no reference behind.
    listener->addRef();
    record.fileName = extractFileName(realPath);
    record.requestedName = fileName;
    record.userData = userData;
    record.fileTime = getFileTime(realPath);
    m_listeners[directory].push_back(std::move(record));
    m_changed = true;
    return true;
}

// Drops all matching records, so a listener registered twice for one file loses both with one
// call.
bool FileChangeManager::removeListener(IFileChangeListener* listener, const std::string& fileName)
{
    std::string realPath;
    const std::string directory = directoryOfFile(fileName, realPath);
    auto entry = m_listeners.find(directory);
    if (entry == m_listeners.end())
        return false;
    const std::string name = extractFileName(realPath);
    bool removed = false;
    for (auto it = entry->second.begin(); it != entry->second.end();) {
        if (it->listener != listener || (!realPath.empty() && !equalsIgnoreCase(it->fileName, name))) {
            ++it;
            continue;
        }
        it->listener->release();
        it = entry->second.erase(it);
        m_changed = true;
        removed = true;
    }
    return removed;
}

bool FileChangeManager::removeListener(IFileChangeListener* listener)
{
    return removeListener(listener, std::string());
}

void FileChangeManager::removeAll()
{
    for (auto& [directory, files] : m_listeners)
        for (File& file : files)
            file.listener->release();
    m_listeners.clear();
    m_changed = true;
}

void FileChangeManager::update()
{
    if (!m_enable)
        return;
    const auto now = static_cast<float>(System::getExactTime());
    for (auto it = m_pending.begin(); it != m_pending.end(); ++it) {
        // With a delay of 0.1, a report at 5.00 is due once the time passes 5.10; a repeat at 5.08
        // moves that to 5.18.
        if (it->time + m_delayTime < now) {
            // Copied because erasing the entry destroys its string.
            const std::string directory = it->directory;
            m_pending.erase(it);
            processChange(directory);
            return;
        }
    }
}

void FileChangeManager::onDirectoryChange(const std::string& directory, bool, unsigned int)
{
    if (m_pending.size() > kMaxPendingBeforeDrop)
        return;
    const auto now = static_cast<float>(System::getExactTime());
    for (DirChange& change : m_pending) {
        if (equalsIgnoreCase(change.directory, directory)) {
            change.time = now;
            return;
        }
    }
    m_pending.push_back({directory, now});
}

void FileChangeManager::processChange(const std::string& directoryIn)
{
    std::string directory = getFixPath(directoryIn, '/');
    if (!directory.empty())
        directory.pop_back();
    m_changed = false;
restart:
    auto entry = m_listeners.find(directory);
    if (entry == m_listeners.end())
        return;
    for (File& file : entry->second) {
        const int64_t time = getFileTime(directory + "/" + file.fileName);
        if (time == file.fileTime)
            continue;
        // Stored before the call, so a restarted scan does not report the same change again.
        file.fileTime = time;
        // Copies: the listener may remove this very record.
        IFileChangeListener* listener = file.listener;
        const std::string requested = file.requestedName;
        const unsigned int userData = file.userData;
        // Keeps the listener alive if it removes itself during the callback.
        listener->addRef();
        listener->onFileChange(requested, userData);
        listener->release();
        // The callback added or removed records, so the iterators may be stale and the lookup
        // starts afresh.
        if (m_changed) {
            m_changed = false;
            goto restart;
        }
    }
}

} // namespace vorn::mox2::io
