/*
 * Runs startModules and closeModules over null-terminated tables of fake modules and compares the
 * calls they cause with an expected log. Service constructors and module methods append to one
 * shared vector, so each test empties it and the service slot before it starts. The class manager
 * makes the singleton through a registered create function and writes it to the slot, and
 * releasing the manager sets the slot back to null. Modules are reference counted: the test keeps
 * its own reference to each one and gives it up last.
 */
#include "core/classes/ClassFactory.h"
#include "core/classes/ClassManager.h"
#include "core/module/FxModule.h"
#include "core/module/ModuleStartup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vorn::mox2;

namespace {

constexpr unsigned int IID_IStartupService = 0x7E571001;

// One log for services and modules together, so that the order between "create" and "init" entries
// can be checked as well.
std::vector<std::string> events;

class IStartupService : public IBase {
public:
    virtual int kind() const = 0;
};

// Every instantiation answers to the same interface id, so kind() is what tells the tests which
// registered class an object came from.
template <int Kind>
class StartupService : public IStartupService {
public:
    StartupService() { events.push_back("create " + std::to_string(Kind)); }
    int addRef() override { return ++m_refCount; }
    int release() override
    {
        if (--m_refCount == 0) {
            // The count is gone after the delete, so the function returns a literal 0 instead of
            // reading the member.
            delete this;
            return 0;
        }
        return m_refCount;
    }
    IBase* queryInterface(unsigned int iid) const override
    {
        // Hands out the pointer without adding a reference. The cast is needed because the method
        // is const but the result is not.
        return iid == IID_IBase || iid == IID_IStartupService ? const_cast<StartupService*>(this) : nullptr;
    }
    int kind() const override { return Kind; }

private:
    int m_refCount = 1;
};

IStartupService* serviceSlot = nullptr;

// Logs every call the start-up sequence makes on it.
class FakeModule : public IModule {
public:
    FakeModule(std::string name, bool initResult) : name(std::move(name)), initResult(initResult) {}
    int addRef() override { return ++refCount; }
    int release() override
    {
        if (--refCount == 0) {
            delete this;
            return 0;
        }
        return refCount;
    }
    IBase* queryInterface(unsigned int iid) const override
    {
        return iid == IID_IBase || iid == IID_IClassServer || iid == IID_IModule ? const_cast<FakeModule*>(this)
                                                                                 : nullptr;
    }
    // Being asked for the classes is what marks a registration in the log; getSingletonList stays
    // silent, so a module gives one "register" entry.
    void getClassList(std::vector<ClassRegInfo>& list) override
    {
        events.push_back("register " + name);
        list.insert(list.end(), classes.begin(), classes.end());
    }
    void getSingletonList(std::vector<SingletonRegInfo>& list) override
    {
        list.insert(list.end(), singletons.begin(), singletons.end());
    }
    bool init() override
    {
        events.push_back("init " + name);
        return initResult;
    }
    bool close() override
    {
        events.push_back("close " + name);
        return true;
    }

    std::string name;
    bool initResult;
    // Starts with the test's own reference. It is public so that a test can see how many
    // references others hold.
    int refCount = 1;
    std::vector<ClassRegInfo> classes;
    std::vector<SingletonRegInfo> singletons;
};

TEST(ModuleStartup, RegistersAllThenConfiguresThenInitsInTableOrder)
{
    events.clear();
    serviceSlot = nullptr;
    auto* manager = new ClassManager();

    auto* a = new FakeModule("A", true);
    a->classes = {{2001, "test.StartupService.One", &ClassFactory<StartupService<1>>::create}};
    // Names 2001 as the singleton's class, which the setting passed to startModules below replaces
    // with 2002.
    a->singletons = {makeSingletonRegInfo("Service", &serviceSlot, IID_IStartupService, 2001)};
    auto* b = new FakeModule("B", false); // a failing init does not stop the others
    b->classes = {{2002, "test.StartupService.Two", &ClassFactory<StartupService<2>>::create}};
    auto* c = new FakeModule("C", true);
    // A real module, which writes nothing to the log, so the expected events go from B straight to
    // C.
    auto* fx = new fx::Module();
    IModule* const table[] = {a, b, fx, c, nullptr};

    const DefaultClassSetting defaults[] = {{IID_IStartupService, 2001}};
    // No module lists a singleton called "NotRegistered". Its entry must be passed over: the log
    // holds no "create 1" after the start.
    const SingletonClassSetting singletonClasses[] = {{"Service", 2002}, {"NotRegistered", 2001}};
    startModules(table, defaults, singletonClasses, *manager);

    // The caller's singleton class applies before any singleton is made.
    const std::vector<std::string> started = {"register A", "register B", "register C", "create 2",
                                              "init A",     "init B",     "init C"};
    EXPECT_EQ(events, started);
    ASSERT_NE(serviceSlot, nullptr);
    EXPECT_EQ(serviceSlot->kind(), 2);

    // Asks by interface id, not class id, so the default setting has to lead to 2001. Kind 1 here
    // and kind 2 in the slot show that the two settings do not affect each other.
    IBase* byDefault = manager->createInstance(IID_IStartupService, nullptr);
    ASSERT_NE(byDefault, nullptr);
    EXPECT_EQ(static_cast<IStartupService*>(byDefault)->kind(), 1);
    byDefault->release();

    events.clear();
    closeModules(table);
    EXPECT_EQ(events, (std::vector<std::string>{"close C", "close B", "close A"}));
    // One reference is the test's and one the manager's; closing must not drop the latter.
    EXPECT_EQ(a->refCount, 2) << "modules stay registered after close";

    manager->release();
    EXPECT_EQ(serviceSlot, nullptr);
    // With the manager gone the test holds the last reference, so each release must give 0. The
    // null entry that ends the table is skipped.
    for (IModule* module : table) {
        if (module) {
            EXPECT_EQ(module->release(), 0);
        }
    }
}

TEST(ModuleStartup, EmptyOrMissingTableStillCreatesSingletons)
{
    events.clear();
    serviceSlot = nullptr;
    auto* manager = new ClassManager();
    auto* a = new FakeModule("A", true);
    a->classes = {{2001, "test.StartupService.One", &ClassFactory<StartupService<1>>::create}};
    a->singletons = {makeSingletonRegInfo("Service", &serviceSlot, IID_IStartupService, 2001)};
    // Registered by hand because the tables below contribute no module. As it is in no table,
    // neither "init A" nor "close A" may appear.
    manager->registerServer(a);

    startModules(nullptr, {}, {}, *manager);
    IModule* const empty[] = {nullptr};
    // A second start creates the singleton again although the slot is already filled, hence two
    // "create 1" entries.
    startModules(empty, {}, {}, *manager);
    closeModules(nullptr);
    closeModules(empty);

    EXPECT_EQ(events, (std::vector<std::string>{"register A", "create 1", "create 1"}));
    ASSERT_NE(serviceSlot, nullptr);
    manager->release();
    EXPECT_EQ(serviceSlot, nullptr);
    EXPECT_EQ(a->release(), 0);
}

} // namespace
