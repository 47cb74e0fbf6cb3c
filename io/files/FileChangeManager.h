#pragma once
// Tells components when a file they loaded has changed so they can load it
// again. The base file system reports changes per directory; reports are
// debounced by a delay and then the watched files' last-write times are
// compared. Off until enabled; the POSIX file system never reports, so on
// this platform no listener is ever called. The "FileChangeManager"
// singleton, global `fileChangeManager`.

#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <vector>

#include "io/files/FileSystem.h"
#include "core/strings/StringUtils.h"

namespace vorn::mox2::io {

inline constexpr unsigned int IID_IFileChangeManager = 0xB1EEC3FC;
inline constexpr unsigned int IID_IFileChangeListener = 0x3C7B54FF;
inline constexpr unsigned int CID_FileChangeManager = 0x336976FF;

class IFileChangeListener : public IBase {
public:
    virtual void onFileChange(const std::string& fileName, unsigned int userData) = 0;
};

class IFileChangeManager : public IBase {
public:
    virtual bool addListener(IFileChangeListener* listener, const std::string& fileName, unsigned int userData) = 0;
    virtual bool removeListener(IFileChangeListener* listener, const std::string& fileName) = 0;
    virtual bool removeListener(IFileChangeListener* listener) = 0;
    virtual void setEnable(bool on) = 0;
    virtual bool getEnable() = 0;
    virtual void setDelayTime(float seconds) = 0;
    virtual float getDelayTime() = 0;
    virtual void update() = 0;
};

class FileChangeManager : public IFileChangeManager, public IDirectoryChangeListener {
public:
    struct File {
        IFileChangeListener* listener = nullptr;
        std::string fileName;
        std::string requestedName;
        unsigned int userData = 0;
        int64_t fileTime = 0;
    };
    struct DirChange {
        std::string directory;
        float time = 0.0f;
    };

    // Reports beyond this many pending ones are dropped.
    static constexpr size_t kMaxPendingBeforeDrop = 10;

    FileChangeManager() = default;
    ~FileChangeManager() override;
    FileChangeManager(const FileChangeManager&) = delete;
    FileChangeManager& operator=(const FileChangeManager&) = delete;

    static IBase* create(unsigned int iid, IBase* outer);

    int addRef() override { return ++m_refCount; }
    int release() override;
    IBase* queryInterface(unsigned int iid) const override;

    bool addListener(IFileChangeListener* listener, const std::string& fileName, unsigned int userData) override;
    bool removeListener(IFileChangeListener* listener, const std::string& fileName) override;
    bool removeListener(IFileChangeListener* listener) override;
    void setEnable(bool on) override { m_enable = on; }
    bool getEnable() override { return m_enable; }
    void setDelayTime(float seconds) override { m_delayTime = seconds; }
    float getDelayTime() override { return m_delayTime; }
    // Handles at most one report whose delay has passed.
    void update() override;
    void onDirectoryChange(const std::string& directory, bool flag, unsigned int value) override;

    void removeAll();
    size_t getPendingCount() const { return m_pending.size(); }

private:
    std::string directoryOfFile(const std::string& fileName, std::string& realPath) const;
    bool addPath(const std::string& directory);
    void processChange(const std::string& directory);
    static int64_t getFileTime(const std::string& path);

    int m_refCount = 1;
    bool m_initialised = false;
    std::map<std::string, std::list<File>, NoCaseStringCompare> m_listeners;
    std::vector<std::string> m_watched;
    bool m_changed = false;
    std::list<DirChange> m_pending;
    float m_delayTime = 0.1f;
    bool m_enable = false;
};

} // namespace vorn::mox2::io
