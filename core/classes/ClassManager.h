#pragma once
// The process-wide class manager: modules register as class servers, and code
// asks it for components by class id, dotted class name or an interface's
// default class. It also fills the global singleton slots at start-up.
// Reach it as `vorn::mox2::classManager->...`; it exists from the first use,
// even during static initialisation, and is never destroyed.

#include <map>
#include <string>
#include <vector>

#include "core/classes/IBase.h"

namespace vorn::mox2 {

class IClassManager : public IBase {
public:
    virtual void registerServer(IClassServer* server) = 0;
    virtual void unregisterServer(IClassServer* server) = 0;
    virtual void setDefaultClass(unsigned int iid, unsigned int clsid) = 0;
    virtual bool getDefaultClass(unsigned int iid, unsigned int& clsid) = 0;
    virtual bool getClassName(unsigned int clsid, std::string& name) = 0;
    virtual bool getClassID(const std::string& name, unsigned int& clsid) = 0;
    // Instance of the interface's default class; null when none is set.
    virtual IBase* createInstance(unsigned int iid, IBase* outer) = 0;
    virtual IBase* createInstance(unsigned int clsid, unsigned int iid, IBase* outer) = 0;
    virtual IBase* createInstance(const std::string& name, unsigned int iid, IBase* outer) = 0;
    virtual bool setSingletonClass(const std::string& name, unsigned int clsid) = 0;
    virtual bool getSingletonClass(const std::string& name, unsigned int& clsid) = 0;
    virtual void initSingletons() = 0;
};

class ClassManager : public IClassManager {
public:
    struct ClassInfo {
        CreateFunc create = nullptr;
        unsigned int classId = 0;
        std::string className;
        IClassServer* server = nullptr; // not counted
    };

    struct SingletonInfo {
        IBase** slot = nullptr;
        unsigned int interfaceId = 0;
        unsigned int classId = 0;
        const SingletonSlotAccess* access = nullptr;
    };

    ClassManager() = default;
    ~ClassManager() override;
    ClassManager(const ClassManager&) = delete;
    ClassManager& operator=(const ClassManager&) = delete;

    int addRef() override;
    int release() override;
    IBase* queryInterface(unsigned int iid) const override;

    void registerServer(IClassServer* server) override;
    void unregisterServer(IClassServer* server) override;
    void setDefaultClass(unsigned int iid, unsigned int clsid) override;
    bool getDefaultClass(unsigned int iid, unsigned int& clsid) override;
    bool getClassName(unsigned int clsid, std::string& name) override;
    bool getClassID(const std::string& name, unsigned int& clsid) override;
    IBase* createInstance(unsigned int iid, IBase* outer) override;
    IBase* createInstance(unsigned int clsid, unsigned int iid, IBase* outer) override;
    IBase* createInstance(const std::string& name, unsigned int iid, IBase* outer) override;
    bool setSingletonClass(const std::string& name, unsigned int clsid) override;
    // Always false: the configured class is not reported back.
    bool getSingletonClass(const std::string& name, unsigned int& clsid) override;
    void initSingletons() override;

    // First registered class with that id / that name (ignoring case).
    bool getClassInfo(unsigned int clsid, ClassInfo& info) const;
    bool getClassInfo(const std::string& name, ClassInfo& info) const;

private:
    const ClassInfo* findClass(unsigned int clsid) const;
    const ClassInfo* findClass(const std::string& name) const;
    void addClass(const ClassRegInfo& record, IClassServer* server);
    void createSingleton(SingletonInfo& info);

    int m_refCount = 1;
    std::vector<IClassServer*> m_servers; // one reference each
    std::map<unsigned int, unsigned int> m_defaultClasses;
    std::vector<ClassInfo> m_classes;
    std::map<std::string, SingletonInfo> m_singletons; // byte-wise name order
    bool m_singletonsInitialised = false;
};

// Handle on the one class manager. A constant without state, so it is
// usable from any static initialiser; the manager itself is created on
// first use and lives until the process ends.
class ClassManagerAccess {
public:
    IClassManager* get() const;
    IClassManager* operator->() const { return get(); }
    IClassManager& operator*() const { return *get(); }
};

inline constexpr ClassManagerAccess classManager{};

} // namespace vorn::mox2
