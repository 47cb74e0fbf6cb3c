/*
 * Checks the class manager, the smart holder and the empty fx module, using fake components that
 * record how many were built and how many are alive. Fake servers offer classes and singletons;
 * after registration the manager creates objects by id, name or default class, and
 * initSingletons() fills typed slots. Counters and slots are globals, so the fixture clears them
 * before each of its tests and checks for leaks only after the manager is released. The smart
 * holder test works on the global manager instead, with a server registered during static
 * initialisation.
 */
#include "core/classes/ClassFactory.h"
#include "core/classes/ClassManager.h"
#include "core/module/FxModule.h"
#include "core/classes/SmartItf.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vorn::mox2;

namespace {

constexpr unsigned int IID_ITestFoo = 0x7E570001;
constexpr unsigned int IID_ITestBar = 0x7E570002;
// An interface that the fake components do not answer, for requests that must fail after the
// object is built.
constexpr unsigned int IID_ITestUnused = 0x7E570003;

class ITestFoo : public IBase {
public:
    // Tells which class was built, so a test can see which registration the manager used.
    virtual int kind() const = 0;
};

// Implemented beside ITestFoo, so its pointer differs from the object's.
class ITestBar : public IBase {
public:
    virtual int barValue() const = 0;
};

// What the fake components report about themselves, shared by all kinds. Tests reset it by
// assigning a fresh value, which also stops the watching of a slot.
struct Counters {
    int created = 0;
    int live = 0;
    std::vector<int> createOrder;
    // When set, each component destructor checks whether this slot still holds the object being
    // destroyed.
    ITestFoo** watchedSlot = nullptr;
    bool destroyedWhileInWatchedSlot = false;
};
Counters counters;

// Component with two interfaces. kind() gives Kind and barValue() ten times that, so the number
// read back shows both the class that was built and the interface that was called.
template <int Kind>
class FakeComponent : public ITestFoo, public ITestBar {
public:
    FakeComponent()
    {
        ++counters.created;
        ++counters.live;
        counters.createOrder.push_back(Kind);
    }
    ~FakeComponent() override
    {
        --counters.live;
        // A match means the old instance was released before its slot was cleared or refilled.
        if (counters.watchedSlot && *counters.watchedSlot == static_cast<ITestFoo*>(this))
            counters.destroyedWhileInWatchedSlot = true;
    }
    int addRef() override { return ++m_refCount; }
    int release() override
    {
        if (--m_refCount == 0) {
            delete this;
            // The member is gone after the delete, so the result is a constant and not m_refCount.
            return 0;
        }
        return m_refCount;
    }
    // Hands out the pointer without adding a reference. IBase is a base twice, once under each
    // interface, so the conversion has to go through one of them, and the two requests give
    // different addresses.
    IBase* queryInterface(unsigned int iid) const override
    {
        auto* self = const_cast<FakeComponent*>(this);
        if (iid == IID_IBase || iid == IID_ITestFoo)
            return static_cast<ITestFoo*>(self);
        if (iid == IID_ITestBar)
            return static_cast<ITestBar*>(self);
        return nullptr;
    }
    int kind() const override { return Kind; }
    int barValue() const override { return Kind * 10; }

private:
    // Starts at 1: whoever creates the component owns that reference and must release it.
    int m_refCount = 1;
};

// Class server whose lists are filled in by the test. The count is public so that tests can read
// how many references the manager holds.
class FakeServer : public IClassServer {
public:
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
        return iid == IID_IBase || iid == IID_IClassServer ? const_cast<FakeServer*>(this) : nullptr;
    }
    void getClassList(std::vector<ClassRegInfo>& list) override
    {
        // Appends, so entries already in the list stay.
        list.insert(list.end(), classes.begin(), classes.end());
    }
    void getSingletonList(std::vector<SingletonRegInfo>& list) override
    {
        list.insert(list.end(), singletons.begin(), singletons.end());
    }

    int refCount = 1;
    std::vector<ClassRegInfo> classes;
    std::vector<SingletonRegInfo> singletons;
};

template <int Kind>
ClassRegInfo fakeClass(unsigned int id, std::string name)
{
    // The record only carries a function that builds a component of this kind; no object exists
    // until it is called.
    return ClassRegInfo{id, std::move(name), &ClassFactory<FakeComponent<Kind>>::create};
}

// The object must have been requested as ITestFoo: the cast is unchecked and would misread a
// pointer to the other interface. Null gives 0, which no fake class here uses as its kind.
int kindOf(IBase* object)
{
    return object ? static_cast<ITestFoo*>(object)->kind() : 0;
}

// Kind of a fresh instance, released again; 0 when none was created.
int createdKind(IClassManager& manager, unsigned int clsid)
{
    IBase* object = manager.createInstance(clsid, IID_ITestFoo, nullptr);
    // Read before the release, which destroys the instance when it drops the last reference.
    const int kind = kindOf(object);
    if (object)
        object->release();
    return kind;
}

int createdKind(IClassManager& manager, const std::string& name)
{
    IBase* object = manager.createInstance(name, IID_ITestFoo, nullptr);
    const int kind = kindOf(object);
    if (object)
        object->release();
    return kind;
}

// Slots that the singleton records point at. As globals they outlive the fixture's manager, so
// they can still be read after it is gone.
ITestFoo* fooSlotA = nullptr;
ITestFoo* fooSlotB = nullptr;
ITestFoo* appleSlot = nullptr;
ITestBar* barSlot = nullptr;

class ClassManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        counters = Counters{};
        fooSlotA = fooSlotB = appleSlot = nullptr;
        barSlot = nullptr;
        manager = new ClassManager();
    }
    void TearDown() override
    {
        // Null when the test has already released the manager itself.
        if (manager)
            manager->release();
        for (FakeServer* server : servers) {
            // The manager is gone by now, so the one reference left must be the one taken by
            // addServer(). The release after it destroys the server.
            EXPECT_EQ(server->refCount, 1) << "the manager must drop its server references";
            server->release();
        }
        EXPECT_EQ(counters.live, 0) << "components leaked";
        EXPECT_EQ(fooSlotA, nullptr);
        EXPECT_EQ(fooSlotB, nullptr);
        EXPECT_EQ(barSlot, nullptr);
    }

    FakeServer* addServer(std::vector<ClassRegInfo> classes, std::vector<SingletonRegInfo> singletons = {})
    {
        auto* server = new FakeServer();
        // Both lists are complete before the server is registered, so it does not matter when the
        // manager reads them.
        server->classes = std::move(classes);
        server->singletons = std::move(singletons);
        servers.push_back(server);
        manager->registerServer(server);
        return server;
    }

    ClassManager* manager = nullptr;
    std::vector<FakeServer*> servers;
};

TEST_F(ClassManagerTest, CreatesClassesByIdNameAndDefaultClass)
{
    FakeServer* server = addServer({fakeClass<1>(1001, "vorn.mox2.Test.One"),
                                    fakeClass<2>(1002, "vorn.mox2.MemoryPool.Standard")});

    IBase* object = manager->createInstance(1001, IID_ITestFoo, nullptr);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(kindOf(object), 1);
    EXPECT_EQ(object->addRef(), 2) << "a created instance carries exactly one reference";
    EXPECT_EQ(object->release(), 1);
    EXPECT_EQ(object->release(), 0);

    // Names are looked up without regard to case, while getClassName() gives back the spelling
    // that was registered.
    EXPECT_EQ(createdKind(*manager, "VORN.MOX2.TEST.ONE"), 1);
    unsigned int clsid = 0;
    EXPECT_TRUE(manager->getClassID("VORN.MOX2.MEMORYPOOL.STANDARD", clsid));
    EXPECT_EQ(clsid, 1002u);
    std::string name;
    EXPECT_TRUE(manager->getClassName(1002, name));
    EXPECT_EQ(name, "vorn.mox2.MemoryPool.Standard");

    ClassManager::ClassInfo info;
    ASSERT_TRUE(manager->getClassInfo("vorn.mox2.test.one", info));
    EXPECT_EQ(info.classId, 1001u);
    EXPECT_EQ(info.server, server);
    ASSERT_TRUE(manager->getClassInfo(1002u, info));
    EXPECT_EQ(info.className, "vorn.mox2.MemoryPool.Standard");

    // Implementing the interface is not enough: only a default class answers.
    unsigned int defaultClass = 77;
    // A failed lookup must leave the output alone; the odd start value 77 would show a write.
    EXPECT_FALSE(manager->getDefaultClass(IID_ITestFoo, defaultClass));
    EXPECT_EQ(defaultClass, 77u);
    EXPECT_EQ(manager->createInstance(IID_ITestFoo, nullptr), nullptr);

    manager->setDefaultClass(IID_ITestFoo, 1002);
    IBase* byDefault = manager->createInstance(IID_ITestFoo, nullptr);
    EXPECT_EQ(kindOf(byDefault), 2);
    byDefault->release();
    // A second call replaces the default: class 1002 answered before, now 1001 does.
    manager->setDefaultClass(IID_ITestFoo, 1001);
    EXPECT_TRUE(manager->getDefaultClass(IID_ITestFoo, defaultClass));
    EXPECT_EQ(defaultClass, 1001u);

    // Asking for the interface beside the primary one gives its own pointer.
    IBase* bar = manager->createInstance(1001, IID_ITestBar, nullptr);
    ASSERT_NE(bar, nullptr);
    // This pointer leads to the ITestBar part of the object, so it may be cast to ITestBar but not
    // passed to kindOf(). Kind 1 gives 1 * 10 = 10.
    EXPECT_EQ(static_cast<ITestBar*>(bar)->barValue(), 10);
    bar->release();
    EXPECT_EQ(counters.live, 0);
}

TEST_F(ClassManagerTest, FailedCreationsGiveNullAndLeaveNothingAlive)
{
    addServer({fakeClass<1>(1001, "test.One"), ClassRegInfo{1005, "test.NoCreate", nullptr}});
    // Lives on the stack with a single reference, so nothing may release it. It is alive
    // throughout, which is why the cases expect a live count of 1 and not 0.
    FakeComponent<9> outer;
    counters.created = 0;

    using Create = IBase* (*)(ClassManager&, IBase* outer);
    struct Case {
        const char* what;
        Create create;
        // How many objects a request may build before it fails. Whether an interface is
        // implemented is found out by asking an instance, so that case builds one and must destroy
        // it; the others must fail before building any.
        int objectsBuilt;
    };
    const Case cases[] = {
        {"unknown class id",
         [](ClassManager& m, IBase*) { return m.createInstance(4242u, IID_ITestFoo, nullptr); }, 0},
        {"unknown class name",
         [](ClassManager& m, IBase*) { return m.createInstance(std::string("test.Two"), IID_ITestFoo, nullptr); }, 0},
        {"interface not implemented",
         [](ClassManager& m, IBase*) { return m.createInstance(1001u, IID_ITestUnused, nullptr); }, 1},
        {"outer given",
         [](ClassManager& m, IBase* o) { return m.createInstance(1001u, IID_ITestFoo, o); }, 0},
        {"outer given, by name",
         [](ClassManager& m, IBase* o) { return m.createInstance(std::string("test.one"), IID_ITestFoo, o); }, 0},
        {"record without create function",
         [](ClassManager& m, IBase*) { return m.createInstance(1005u, IID_ITestFoo, nullptr); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        counters.created = 0;
        // The outer object is offered to every case, but only the two "outer given" ones pass it
        // on. The cast picks one of its two IBase parts, as a direct conversion would be
        // ambiguous.
        EXPECT_EQ(c.create(*manager, static_cast<ITestFoo*>(&outer)), nullptr);
        EXPECT_EQ(counters.created, c.objectsBuilt);
        EXPECT_EQ(counters.live, 1) << "only the outer object may be alive";
    }

    // Start values that a failed lookup must not overwrite.
    unsigned int clsid = 55;
    std::string name = "unchanged";
    EXPECT_FALSE(manager->getClassID("test.Two", clsid));
    EXPECT_FALSE(manager->getClassName(4242, name));
    EXPECT_EQ(clsid, 55u);
    EXPECT_EQ(name, "unchanged");
}

TEST_F(ClassManagerTest, FirstRegistrationWinsForIdsAndNames)
{
    addServer({fakeClass<1>(1001, "test.First")});
    // One record reuses the id 1001, one reuses the name in other letter case, and one is new in
    // both. A clash in either field drops the whole record: id 1003 creates nothing although the
    // id was free, and "test.SameIdNewName" stays unknown.
    addServer({
        fakeClass<2>(1001, "test.SameIdNewName"),
        fakeClass<3>(1003, "TEST.FIRST"),
        fakeClass<4>(1004, "test.Fresh"),
    });

    struct IdCase {
        unsigned int id;
        int kind;
    };
    // The second number is the kind expected; 0 means that nothing could be created.
    for (const IdCase& c : {IdCase{1001, 1}, IdCase{1003, 0}, IdCase{1004, 4}}) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(createdKind(*manager, c.id), c.kind);
    }
    struct NameCase {
        const char* name;
        int kind;
    };
    const NameCase nameCases[] = {{"test.SameIdNewName", 0}, {"test.first", 1}, {"test.FRESH", 4}};
    for (const NameCase& c : nameCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(createdKind(*manager, c.name), c.kind);
    }

    unsigned int clsid = 0;
    EXPECT_FALSE(manager->getClassID("test.SameIdNewName", clsid));
    std::string name;
    EXPECT_TRUE(manager->getClassName(1001, name));
    EXPECT_EQ(name, "test.First");
    EXPECT_FALSE(manager->getClassName(1003, name));
}

TEST_F(ClassManagerTest, SingletonsFollowLastRegistrationAndByteWiseNameOrder)
{
    addServer({fakeClass<1>(1001, "test.One"), fakeClass<2>(1002, "test.Two"), fakeClass<3>(1003, "test.Three")},
              {makeSingletonRegInfo("Foo", &fooSlotA, IID_ITestFoo, 1001)});
    // "Foo" comes again with another slot and class and replaces the first record, so three
    // singletons are left, not four.
    addServer({}, {
                      makeSingletonRegInfo("apple", &appleSlot, IID_ITestFoo, 1001),
                      makeSingletonRegInfo("Foo", &fooSlotB, IID_ITestFoo, 1002),
                      makeSingletonRegInfo("Bar", &barSlot, IID_ITestBar, 1003),
                  });
    EXPECT_EQ(counters.created, 0) << "registration creates nothing";

    manager->initSingletons();
    // In byte values B is 66, F is 70 and a is 97. Bar therefore builds class 1003 (kind 3) first,
    // then Foo 1002 (kind 2), then apple 1001 (kind 1).
    EXPECT_EQ(counters.createOrder, (std::vector<int>{3, 2, 1})) << "\"Bar\" < \"Foo\" < \"apple\" byte-wise";
    EXPECT_EQ(fooSlotA, nullptr) << "the later record of \"Foo\" decides its slot";
    ASSERT_NE(fooSlotB, nullptr);
    EXPECT_EQ(fooSlotB->kind(), 2);
    ASSERT_NE(barSlot, nullptr);
    EXPECT_EQ(barSlot->barValue(), 30);
    EXPECT_EQ(barSlot->queryInterface(IID_ITestBar), static_cast<IBase*>(barSlot))
        << "a typed slot holds the interface pointer, not the object's first base";

    unsigned int clsid = 7;
    EXPECT_FALSE(manager->getSingletonClass("Foo", clsid));
    EXPECT_EQ(clsid, 7u);

    // Calling it again re-creates every singleton, releasing the old ones.
    manager->initSingletons();
    // Three more are built, 3 + 3 = 6, while only the new three may be alive.
    EXPECT_EQ(counters.created, 6);
    EXPECT_EQ(counters.live, 3);

    // Released here because TearDown does not check appleSlot; setting the manager to null keeps
    // TearDown from releasing it again.
    manager->release();
    manager = nullptr;
    EXPECT_EQ(appleSlot, nullptr);
}

TEST_F(ClassManagerTest, SetSingletonClassRecordsBeforeInitAndRecreatesAfter)
{
    addServer({fakeClass<1>(1001, "test.One"), fakeClass<2>(1002, "test.Two")},
              {makeSingletonRegInfo("Foo", &fooSlotA, IID_ITestFoo, 1001)});

    EXPECT_FALSE(manager->setSingletonClass("Missing", 1002));
    EXPECT_FALSE(manager->setSingletonClass("foo", 1002)) << "singleton names are exact";
    // Before initSingletons() the new class is only noted: nothing is built and the slot stays
    // null. The later creation then uses class 1002 in place of the registered 1001.
    EXPECT_TRUE(manager->setSingletonClass("Foo", 1002));
    EXPECT_EQ(counters.created, 0);
    EXPECT_EQ(fooSlotA, nullptr);

    manager->initSingletons();
    ASSERT_NE(fooSlotA, nullptr);
    EXPECT_EQ(fooSlotA->kind(), 2);

    // From here on a component's destructor looks at the slot, so an exchange that releases the
    // old instance too early is noticed.
    counters.watchedSlot = &fooSlotA;
    EXPECT_TRUE(manager->setSingletonClass("Foo", 1001));
    ASSERT_NE(fooSlotA, nullptr);
    EXPECT_EQ(fooSlotA->kind(), 1);
    EXPECT_EQ(counters.live, 1) << "the previous instance is released";
    EXPECT_FALSE(counters.destroyedWhileInWatchedSlot) << "the slot never points at a dying instance";

    EXPECT_FALSE(manager->setSingletonClass("Missing", 1002));
    // One instance came from initSingletons() and one from the change of class; the refused name
    // must add none.
    EXPECT_EQ(counters.created, 2);

    // The result says that the singleton name is known, not that an instance was made: it is true
    // even though class 4242 does not exist.
    EXPECT_TRUE(manager->setSingletonClass("Foo", 4242));
    EXPECT_EQ(fooSlotA, nullptr) << "an unknown class leaves the slot empty";
    EXPECT_EQ(counters.live, 0);
}

TEST_F(ClassManagerTest, ServersAreCountedWhileRegistered)
{
    EXPECT_EQ(manager->queryInterface(IID_IClassManager), static_cast<IBase*>(manager));
    EXPECT_EQ(manager->queryInterface(IID_IBase), static_cast<IBase*>(manager));
    EXPECT_EQ(manager->queryInterface(IID_IModule), nullptr);

    // A null server must be accepted and ignored.
    manager->registerServer(nullptr);
    FakeServer* server = addServer({fakeClass<1>(1001, "test.One")});
    // One reference belongs to the fixture and one to the manager.
    EXPECT_EQ(server->refCount, 2);

    manager->unregisterServer(server);
    EXPECT_EQ(server->refCount, 1);
    manager->unregisterServer(server);
    EXPECT_EQ(server->refCount, 1) << "unregistering twice releases once";
    // The class record outlives the registration of its server, so the class can still be created
    // by id.
    EXPECT_EQ(createdKind(*manager, 1001u), 1) << "classes stay registered";

    manager->registerServer(server);
    manager->registerServer(server);
    // Each registration takes its own reference, even for the same server: 1 + 2 = 3.
    EXPECT_EQ(server->refCount, 3);
    // TearDown destroys the manager and expects the count back at 1.
}

TEST(ClassManagerGlobal, SameInstanceEverywhere)
{
    IClassManager* first = classManager.get();
    ASSERT_NE(first, nullptr);
    // Dereferencing, get() and the arrow operator must all lead to one object.
    EXPECT_EQ(&*classManager, first);
    EXPECT_EQ(classManager->queryInterface(IID_IClassManager), static_cast<IBase*>(first));
}

// Registered with the global manager from a static initialiser, as modules
// are; the manager keeps the server for the rest of the process.
const bool smartServerRegistered = [] {
    auto* server = new FakeServer();
    server->classes = {fakeClass<1>(0x7E57F001, "test.smart.One"), fakeClass<2>(0x7E57F002, "test.smart.Two")};
    classManager->registerServer(server);
    // Gives up the creator's reference, which leaves the manager's as the only one.
    server->release();
    // The value lets a test confirm that this initialiser has run.
    return true;
}();

TEST(SmartItf, CreateReplacesAndReleasesHeldComponent)
{
    counters = Counters{};
    ASSERT_TRUE(smartServerRegistered);
    unsigned int clsid = 0;
    EXPECT_TRUE(classManager->getClassID("TEST.SMART.TWO", clsid));
    EXPECT_EQ(clsid, 0x7E57F002u);

    {
        // The inner scope ends both holders before the last check, so that their destructors have
        // released what they held.
        SmartItf<ITestFoo, &IID_ITestFoo> holder;
        EXPECT_FALSE(holder);
        ASSERT_TRUE(holder.create(0x7E57F001));
        EXPECT_EQ(holder->kind(), 1);

        // Creating into a holder that is in use must release the earlier component, so one stays
        // alive and not two.
        ASSERT_TRUE(holder.create(0x7E57F002));
        EXPECT_EQ(holder->kind(), 2);
        EXPECT_EQ(counters.live, 1);

        // No class has this id, so the creation fails and the holder must end up empty instead of
        // keeping the old component.
        EXPECT_FALSE(holder.create(0x7E57FFFF));
        EXPECT_FALSE(holder);
        EXPECT_EQ(holder.get(), nullptr);
        EXPECT_EQ(counters.live, 0) << "a failed create still releases what was held";

        SmartItf<ITestBar, &IID_ITestBar> bar;
        ASSERT_TRUE(bar.create(0x7E57F001));
        EXPECT_EQ(bar->barValue(), 10);
        // The same class is created a second time and must give a separate instance: one in bar
        // and one in holder make 2.
        ASSERT_TRUE(holder.create(0x7E57F001));
        EXPECT_EQ(counters.live, 2);
    }
    EXPECT_EQ(counters.live, 0) << "the destructor releases";
}

TEST(FxModule, EmptyModuleShell)
{
    auto* module = new fx::Module();
    for (unsigned int iid : {IID_IBase, IID_IClassServer, IID_IModule})
        EXPECT_EQ(module->queryInterface(iid), static_cast<IBase*>(module)) << iid;
    EXPECT_EQ(module->queryInterface(IID_IClassManager), nullptr);

    // Starts with one entry, so a module that cleared the list would be noticed as well as one
    // that added to it.
    std::vector<ClassRegInfo> classes(1);
    std::vector<SingletonRegInfo> singletons;
    module->getClassList(classes);
    module->getSingletonList(singletons);
    EXPECT_EQ(classes.size(), 1u) << "appends nothing";
    EXPECT_TRUE(singletons.empty());
    EXPECT_TRUE(module->init());
    EXPECT_TRUE(module->close());

    // The module starts with one reference, so the second release brings the count to 0; the test
    // does not use the module after that.
    EXPECT_EQ(module->addRef(), 2);
    EXPECT_EQ(module->release(), 1);
    EXPECT_EQ(module->release(), 0);
}

} // namespace
