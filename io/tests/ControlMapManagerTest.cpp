// The control map manager: names with case, numbers in creation order,
// the active map, and deletion that only forgets.
#include "io/input/ControlMapManager.h"

#include <gtest/gtest.h>

#include "core/classes/ClassManager.h"
#include "core/module/ModuleBase.h"

using namespace vorn::mox2;
using namespace vorn::mox2::io;

namespace {

// Makes control maps creatable by class id, as the io module does.
class ControlMapClasses : public ModuleBase {
public:
    // The entry ties CID_ControlMap to the factory ControlMap::create, which is what a lookup by
    // that class id hands back.
    void getClassList(std::vector<ClassRegInfo>& list) override
    {
        list.push_back({CID_ControlMap, "vorn.mox2.io.ControlMap.Standard", &ControlMap::create});
    }
};

class ControlMapManagerTest : public ::testing::Test {
protected:
    // The static local runs its initializer once per process, so the server is registered a single
    // time even when the suite is set up again in a repeated run. The object stays allocated,
    // which keeps the registered pointer valid for later suites.
    static void SetUpTestSuite()
    {
        static ControlMapClasses* classes = [] {
            auto* server = new ControlMapClasses();
            classManager->registerServer(server);
            return server;
        }();
        (void)classes;
    }

    // gtest builds a new fixture for each test, so numbering starts at 0 again and no map carries
    // over.
    ControlMapManager manager;
};

TEST_F(ControlMapManagerTest, CreateFindsOrMakesAndActivates)
{
    EXPECT_EQ(manager.getActive(), nullptr);
    IControlMap* first = manager.create("Default");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getName(), "Default");
    EXPECT_EQ(first->getID(), 0);
    // Names are compared with case, so "default" is a second map and takes number 1 instead of
    // finding "Default".
    IControlMap* other = manager.create("default");
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other, first);
    EXPECT_EQ(other->getID(), 1);
    EXPECT_EQ(manager.getActive(), other);

    // For a known name create returns the existing map, uses up no number (2 is still free below)
    // and makes that map active again.
    EXPECT_EQ(manager.create("Default"), first);
    EXPECT_EQ(manager.getActive(), first);
    EXPECT_EQ(manager.getControlMap("Default"), first);
    EXPECT_EQ(manager.getControlMap(1), other);
    EXPECT_EQ(manager.getControlMap(2), nullptr);
    EXPECT_EQ(manager.getControlMap("DEFAULT"), nullptr);

    manager.setActive(nullptr);
    EXPECT_EQ(manager.getActive(), nullptr);
}

TEST_F(ControlMapManagerTest, EmptyNameIsReachableByNumberOnly)
{
    IControlMap* unnamed = manager.create("");
    ASSERT_NE(unnamed, nullptr);
    // Lookup by name refuses the empty name although the map exists. create does find it, so the
    // second create("") returns the same map instead of adding one.
    EXPECT_EQ(manager.getControlMap(""), nullptr);
    EXPECT_EQ(manager.getControlMap(0), unnamed);
    EXPECT_EQ(manager.create(""), unnamed);
}

TEST_F(ControlMapManagerTest, DeleteForgetsButKeepsTheMapAlive)
{
    IControlMap* zero = manager.create("a");
    IControlMap* one = manager.create("b");
    // Only the lookups lose the map. It was made active by create and remains so, and the pointer
    // must stay usable, which the added mapping below proves.
    manager.deleteControlMap("b");
    EXPECT_EQ(manager.getActive(), one);
    EXPECT_TRUE(one->addAxisMapping(0, IDFMouse, IDAxis_0, false, false));
    EXPECT_EQ(manager.getControlMap("b"), nullptr);
    EXPECT_EQ(manager.getControlMap(1), nullptr);

    // The name is free again, but number 1 is not given out twice: the new map gets 2 and "c"
    // later gets 3.
    IControlMap* again = manager.create("b");
    EXPECT_NE(again, one);
    EXPECT_EQ(again->getID(), 2);

    manager.deleteControlMap(0);
    EXPECT_EQ(manager.getControlMap("a"), nullptr);
    EXPECT_EQ(manager.create("c")->getID(), 3);
    // Unknown names, unknown numbers and null are accepted without effect. The cast on the null
    // picks the pointer overload.
    manager.deleteControlMap("nothing");
    manager.deleteControlMap(99);
    manager.deleteControlMap(static_cast<const IControlMap*>(nullptr));
    (void)zero;
    manager.update(0.1f);
}

TEST_F(ControlMapManagerTest, InterfacesAndCreate)
{
    ControlMapManager empty;
    empty.update(0.1f);
    IBase* created = ControlMapManager::create(IID_IControlMapManager, nullptr);
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->queryInterface(IID_IBase), created);
    EXPECT_EQ(created->queryInterface(IID_IControlMap), nullptr);
    // A result of 0 shows that create handed over exactly one reference, so this call ends the
    // object.
    EXPECT_EQ(created->release(), 0);
    // A non-null second argument makes create refuse, even for an interface it supports.
    EXPECT_EQ(ControlMapManager::create(IID_IControlMapManager, &empty), nullptr);
}

} // namespace
