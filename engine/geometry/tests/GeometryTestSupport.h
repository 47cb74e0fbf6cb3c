#pragma once
// The geometry tests run with the geometry, base and file classes
// registered, as the server has them after start-up, and with a template
// manager of their own installed as the singleton for one test.

#include <string>
#include <vector>

#include "core/classes/ClassManager.h"
#include "core/module/CoreModule.h"
#include "engine/geometry/module/BaseModule.h"
#include "engine/geometry/module/GeometryModule.h"
#include "engine/geometry/module/GeometryTemplateManager.h"
#include "io/files/FileManager.h"
#include "io/archives/FlatArchive.h"
#include "io/module/IOFileModule.h"
#include "io/module/IoSingletons.h"
#include "io/files/UnixFileSystem.h"
#include "reflection/templates/ValueKindLayouts.h"
#include "reflection/wrappers/WrapperMan.h"

namespace geomtest {

using namespace vorn::mox2;
using namespace vorn::mox2::geom;

// The value types before any module's entries, as at start-up: an entry
// clones the prototype of its value's type when it is added, so one added
// before its type is there has no value, for the rest of the process.
inline void registerValueTypes()
{
    static const bool done = [] {
        vorn::addWrapperSystemWrappers();
        vorn::wrapMan->addType(new vorn::WTypeVec3("Vec3", '/', '/'));
        return true;
    }();
    (void)done;
}

inline void registerGeometryClasses()
{
    static const bool done = [] {
        registerValueTypes();
        classManager->registerServer(new geom::Module());
        classManager->registerServer(new BaseModule());
        classManager->registerServer(new io::IOFileModule());
        return true;
    }();
    (void)done;
}

// The standard memory pool as the default pool class, as the driver sets it.
inline void registerPoolClass()
{
    static const bool done = [] {
        classManager->registerServer(new vorn::mox2::Module());
        classManager->setDefaultClass(IID_IMemoryPool, CID_MemoryPool);
        return true;
    }();
    (void)done;
}

template <typename T>
int refCount(T* object)
{
    object->addRef();
    return object->release();
}

// A fresh manager in the singleton slot. Templates the test leaves in the
// registry are unregistered by name at the end, since the manager itself
// never releases its registry.
class ScopedTemplateManager {
public:
    ScopedTemplateManager() : m_previous(geometryTemplateManager)
    {
        registerGeometryClasses();
        geometryTemplateManager = m_manager;
    }
    ~ScopedTemplateManager()
    {
        m_manager->setActive(nullptr);
        for (const std::string& name : m_names)
            if (name.find(':') == std::string::npos)
                if (IGeometryTemplate* t = m_manager->getTemplate(name))
                    m_manager->unregisterTemplate(t);
        geometryTemplateManager = m_previous;
        m_manager->release();
    }
    ScopedTemplateManager(const ScopedTemplateManager&) = delete;
    ScopedTemplateManager& operator=(const ScopedTemplateManager&) = delete;

    GeometryTemplateManager* operator->() const { return m_manager; }
    GeometryTemplateManager& operator*() const { return *m_manager; }
    // Names to unregister at the end (names without a colon: a lookup of
    // one with a colon could create a template).
    void forget(const std::string& name) { m_names.push_back(name); }

private:
    GeometryTemplateManager* m_manager = new GeometryTemplateManager();
    IGeometryTemplateManager* m_previous;
    std::vector<std::string> m_names;
};

// A file manager over the working folder that reads flat archives,
// installed as the engine's for one scope.
class ScopedFileManager {
public:
    ScopedFileManager()
    {
        files->setBaseSystem(unix);
        files->addArchiveHandler(handler);
        io::fileManager = files;
    }
    ~ScopedFileManager()
    {
        io::fileManager = previous;
        files->release();
        handler->release();
        unix->release();
    }
    ScopedFileManager(const ScopedFileManager&) = delete;
    ScopedFileManager& operator=(const ScopedFileManager&) = delete;

    io::IFileManager* operator->() const { return files; }

private:
    io::IFileSystem* unix = static_cast<io::IFileSystem*>(io::UnixFileSystem::create(io::IID_IFileSystem, nullptr));
    io::IArchiveHandler* handler =
        static_cast<io::IArchiveHandler*>(io::FlatArchiveHandler::create(io::IID_IArchiveHandler, nullptr));
    io::IFileManager* files = static_cast<io::IFileManager*>(io::FileManager::create(io::IID_IFileManager, nullptr));
    io::IFileManager* previous = io::fileManager;
};

} // namespace geomtest
