// The world module's commands of the groups Object, Player, Physics and
// ObjectGrid, run through the console's checks over the real registries:
// the command list itself, the active object's flags and grid, players, the
// physics settings and the grid's extent.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/classes/ClassFactory.h"
#include "core/classes/ClassManager.h"
#include "core/console/ConsoleObjects.h"
#include "core/module/ModuleBase.h"
#include "core/tests/FakeConsoleCaller.h"
#include "core/tests/TempDir.h"
#include "engine/world/physics/BasicPhysicsSystem.h"
#include "engine/world/faces/IPhysicsSystem.h"
#include "engine/world/objects/ObjectFlags.h"
#include "engine/world/objects/PlayerManager.h"
#include "engine/world/module/WorldModule.h"
#include "io/files/FileManager.h"
#include "io/module/IoSingletons.h"
#include "io/files/UnixFileSystem.h"
#include "PlayerFakes.h"
#include "WorldTestEnvironment.h"

namespace worldtest {
namespace {

using vorn::mox2::testing::FakeConsoleCaller;

// The world's commands alone, filed as the module's init files them.
ConsoleObjects& worldRegistry()
{
    // Lives as long as the process and is shared by the tests; the commands look up objectManager,
    // playerManager and the like when called, so each test's own registries take effect.
    static ConsoleObjects registry;
    // A static initializer runs once, on the first call, so the commands are not filed again by
    // every test.
    static const bool filed = registry.registerConsoleObjects(worldConsoleObjects());
    (void)filed;
    return registry;
}

std::string call(const std::string& object, const std::string& function, std::vector<std::string> args = {})
{
    // Builds a caller for this one call, with its default access, and returns the console's answer
    // as text: the result, an empty string for none, or the refusal.
    return FakeConsoleCaller{worldRegistry()}.call(object, function, std::move(args));
}

// The console's refusal when a command lacks what it works on, such as an active object or a
// registry.
constexpr const char* kInactive = "Method is not active!";

// Same slash form that the commands take as arguments, so a recorded vector can be compared with
// the text that was passed in.
std::string str(const Vec2& v)
{
    std::ostringstream out;
    out << v.x << '/' << v.y;
    return out.str();
}
std::string str(const Vec3& v)
{
    std::ostringstream out;
    out << v.x << '/' << v.y << '/' << v.z;
    return out.str();
}

// ---- the command list ----

TEST(WorldCommands, ListHoldsTheGroupsInOrderWithTheirNamesKindsAndTypes)
{
    // One expected command: object and function name, kind, least and most arguments, result type
    // and argument types.
    struct Row {
        const char* object;
        const char* function;
        int kind;
        int minArgs;
        int maxArgs;
        const char* result;
        std::vector<const char*> args;
    };
    // Short names that keep the table below to one line per command.
    constexpr int M = kConsoleMethod, P = kConsoleProperty, R = kConsoleReadOnly;
    const std::vector<Row> rows = {
        {"object", "template", R, 0, 0, "const IObjectTemplate*", {}},
        {"object", "initGrid", M, 4, 4, "void", {"Vec2", "Vec2", "int", "Vec3"}},
        {"object", "isVisible", P, 0, 1, "bool", {"bool"}},
        {"object", "hasUpdate", P, 0, 1, "bool", {"bool"}},
        {"object", "hasCollision", P, 0, 1, "bool", {"bool"}},
        {"object", "isInGrid", P, 0, 1, "bool", {"bool"}},
        {"object", "hasDynamicShadow", P, 0, 1, "bool", {"bool"}},
        {"object", "isSaveable", P, 0, 1, "bool", {"bool"}},
        {"object", "isVisibleInEditor", P, 0, 1, "bool", {"bool"}},
        {"object", "setIsVisibleRecursive", M, 1, 1, "void", {"bool"}},
        {"object", "setIsSaveableRecursive", M, 1, 1, "void", {"bool"}},
        {"object", "setIsDisabledRecursive", M, 1, 1, "void", {"bool"}},
        {"objectTemplate", "name", R, 0, 0, "std::string", {}},
        {"objectTemplate", "create", M, 2, 2, "IObjectTemplate*", {"std::string", "std::string"}},
        {"ObjectTemplate", "listTemplateClasses", M, 0, 0, "std::string", {}},
        {"objectTemplate", "saveInSeparateFile", P, 0, 1, "bool", {"bool"}},
        {"objectTemplate", "createNotInGrid", P, 0, 1, "bool", {"bool"}},
        {"objectTemplate", "createInvisible", P, 0, 1, "bool", {"bool"}},
        {"objectTemplate", "createVisibleInEditor", P, 0, 1, "bool", {"bool"}},
        {"objectTemplate", "isNotSaveable", P, 0, 1, "bool", {"bool"}},
        {"objectTemplate", "templateHasBeenUsed", P, 0, 1, "bool", {"bool"}},
        {"objectTemplate", "removeAtRestart", P, 0, 1, "bool", {"bool"}},
        {"objectTemplate", "alwaysUseComplexCollisionLod", P, 0, 1, "bool", {"bool"}},
        {"objectTemplate", "hasMap", P, 0, 1, "bool", {"bool"}},
        {"objectTemplate", "isBelowGround", P, 0, 1, "bool", {"bool"}},
        {"objectTemplate", "isEntryPoint", P, 0, 1, "bool", {"bool"}},
        {"player", "create", M, 2, 2, "IPlayer*", {"std::string", "std::string"}},
        {"player", "active", P, 0, 1, "IPlayer*", {"IPlayer*"}},
        {"Player", "listPlayerClasses", M, 0, 0, "std::string", {}},
        {"Player", "list", M, 0, 0, "std::string", {}},
        {"player", "saveAll", M, 0, 1, "bool", {"std::string"}},
        {"player", "isAi", P, 0, 1, "bool", {"bool"}},
        {"player", "isNetwork", P, 0, 1, "bool", {"bool"}},
        {"player", "name", R, 0, 0, "std::string", {}},
        {"player", "vehicle", P, 0, 1, "IObject*", {"IObject*"}},
        {"player", "setVehicleWithInputId", M, 2, 2, "bool", {"IObject*", "int"}},
        {"physics", "gravity", P, 0, 1, "float", {"float"}},
        {"physics", "wind", P, 0, 1, "Vec3", {"Vec3"}},
        {"physics", "airDensityZeroAtHeight", P, 0, 1, "float", {"float"}},
        {"physics", "listProperties", M, 0, 0, "std::string", {}},
        {"ObjectGrid", "getMinMaxObject", M, 0, 0, "std::string", {}},
        {"ObjectGrid", "getMinMaxTrack", M, 0, 0, "std::string", {}},
        {"ObjectGrid", "listObjectsOutsideMinMax", M, 2, 2, "std::string", {"Vec3", "Vec3"}},
        {"ObjectGrid", "autoInit", M, 0, 1, "void", {"int"}},
    };
    const std::list<ConsoleObject*>& list = worldConsoleObjects();
    // Has to stop the test on a mismatch, because the loop below moves through the list once per
    // row without looking for its end.
    ASSERT_EQ(list.size(), rows.size());
    auto it = list.begin();
    for (const Row& row : rows) {
        // Takes the command at the current place and moves on, so rows and commands are compared
        // pairwise and a changed order fails.
        const ConsoleObject& c = **it++;
        SCOPED_TRACE(std::string(row.object) + "." + row.function);
        EXPECT_STREQ(c.getObjectName(), row.object);
        EXPECT_STREQ(c.getFunctionName(), row.function);
        // Lower-case letters start at 'a', above the capitals, so "objectTemplate" has to be
        // dynamic and "ObjectTemplate", as for listTemplateClasses, must not be.
        EXPECT_EQ(c.isDynamic(), row.object[0] >= 'a');
        EXPECT_EQ(c.getType(), row.kind);
        EXPECT_EQ(c.getMinNoArgs(), row.minArgs);
        EXPECT_EQ(c.getMaxNoArgs(), row.maxArgs);
        EXPECT_STREQ(c.getReturnType(), row.result);
        // The argument types are compared as far as the row lists them; the counts are covered by
        // the two checks above.
        for (std::size_t i = 0; i < row.args.size(); ++i)
            EXPECT_STREQ(c.getArgType(static_cast<int>(i)), row.args[i]) << i;
        EXPECT_EQ(c.getAccess(), fullAccess);
        EXPECT_FALSE(c.hasRange());
    }
    // An end user reaches none of them (the listings are always active).
    FakeConsoleCaller endUser{worldRegistry(), endUserAccess};
    // These two need no active object, so the refusal can come from the access level alone.
    EXPECT_EQ(endUser.call("Player", "list"), "Unauthorized method!");
    EXPECT_EQ(endUser.call("ObjectGrid", "getMinMaxObject"), "Unauthorized method!");
}

// ---- Object ----

// Logs its flag changes, so that the walk order shows.
class FlagLoggingObject : public RecordingObject {
public:
    using RecordingObject::RecordingObject;
    void updateFlags(unsigned int set, unsigned int clear) override
    {
        // Logged before the base changes the bits, one entry per call, under the object's label.
        callLog().add(label() + ".flags");
        RecordingObject::updateFlags(set, clear);
    }
};

// Records the grid extents it is given, then builds the grid as usual.
class RecordingObjectManager : public ObjectManager {
public:
    // Arguments of one initGrid call, copied so that they stay readable after it.
    struct Init {
        Vec2 min;
        Vec2 max;
        int count;
        Vec3 heights;
    };
    void initGrid(const Vec2& min, const Vec2& max, int count, const Vec3& heights) override
    {
        // Recorded first and then passed on, so the real grid exists as well and objects can still
        // be filed in it.
        inits.push_back({min, max, count, heights});
        ObjectManager::initGrid(min, max, count, heights);
    }
    std::vector<Init> inits;
};

// Runs the world fixture with a recording object manager in the global slot.
class WorldCommandsTest : public WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        // The base set-up has filled the slot; its manager is released before the recording one
        // takes over, so objects have to be made after this point.
        objectManager->release();
        recorder = new RecordingObjectManager();
        objectManager = recorder;
    }

    // A root object in the grid map at p: colliding, in the grid, saveable
    // when asked.
    RecordingObject* gridObject(const std::string& name, const Vec3& p, bool saveable)
    {
        RecordingObject* object = makeObject(name);
        // An empty name stays unset, and the commands then write the object as "id" and its
        // number.
        if (!name.empty())
            object->setName(name);
        // Collision is set before the grid bit, so the object is filed with the colliding ones
        // straight away, where the extent and listing commands look for it.
        object->updateFlags(OF_HAS_COLLISION | (saveable ? OF_SAVEABLE : 0u), 0);
        object->updateFlags(OF_IN_GRID, 0);
        object->setAbsolutePosition(p);
        return object;
    }

    // The same manager as objectManager, typed so that inits can be read.
    RecordingObjectManager* recorder = nullptr;
};

TEST_F(WorldCommandsTest, ObjectCommandsNeedAnActiveObjectButInitGridOnlyTheRegistry)
{
    // Each of them works on the active object, and none is set in this test.
    const char* const needActive[] = {"template", "isVisible", "hasUpdate", "hasCollision", "isInGrid",
                                      "hasDynamicShadow", "isSaveable", "isVisibleInEditor",
                                      "setIsVisibleRecursive", "setIsSaveableRecursive", "setIsDisabledRecursive"};
    for (const char* name : needActive)
        EXPECT_EQ(call("Object", name), kInactive) << name;
    EXPECT_EQ(call("Object", "initGrid", {"0/0", "1024/1024", "5", "0/0/0"}), "");
    // Exactly one call came through; the assertion also guards the access to the first entry
    // below.
    ASSERT_EQ(recorder->inits.size(), 1u);
    const RecordingObjectManager::Init& init = recorder->inits[0];
    EXPECT_EQ(str(init.min), "0/0");
    EXPECT_EQ(str(init.max), "1024/1024");
    EXPECT_EQ(init.count, 5);
    EXPECT_EQ(str(init.heights), "0/0/0");
    // Three values where four are wanted: the console refuses by count, before any value is read.
    EXPECT_EQ(call("Object", "initGrid", {"0/0", "1024/1024", "5"}), "Too few arguments, the min no of arguments is 4!");

    // Empties only the global slot; the manager stays alive through this pointer and is put back
    // at the end.
    IObjectManager* registry = objectManager;
    objectManager = nullptr;
    EXPECT_EQ(call("Object", "initGrid", {"0/0", "1/1", "5", "0/0/0"}), kInactive);
    objectManager = registry;
}

TEST_F(WorldCommandsTest, FlagPropertiesReadAndChangeOneBitOfTheActiveObject)
{
    // The bits are given as numbers, so a changed flag constant shows up here as well as a command
    // wired to the wrong flag.
    const struct {
        const char* name;
        std::uint32_t bit;
    } flags[] = {
        {"isVisible", 0x2},          {"hasUpdate", 0x800}, {"hasCollision", 0x100},
        {"isInGrid", 0x400},         {"hasDynamicShadow", 0x40}, {"isSaveable", 0x10000},
        {"isVisibleInEditor", 0x20},
    };
    RecordingObject* object = makeObject("crate");
    manager().setActiveObject(object);
    for (const auto& flag : flags) {
        SCOPED_TRACE(flag.name);
        // A new object has none of these bits set, so every round starts from "0" and the first
        // write is a real change.
        EXPECT_EQ(call("Object", flag.name), "0");
        EXPECT_EQ(call("object", flag.name, {"1"}), "");
        EXPECT_NE(object->m_flags & flag.bit, 0u);
        EXPECT_EQ(call("Object", flag.name), "1");
        EXPECT_EQ(call("Object", flag.name, {"0"}), "");
        EXPECT_EQ(object->m_flags & flag.bit, 0u);
        EXPECT_EQ(call("Object", flag.name), "0");
        // "true" does not read as a bool: the last value that read (0) is applied.
        object->updateFlags(flag.bit, 0);
        // The bit was set by hand just before, so finding it cleared below proves that the write
        // took place with the older value 0 and was not skipped.
        EXPECT_EQ(call("Object", flag.name, {"true"}), "");
        EXPECT_EQ(object->m_flags & flag.bit, 0u);
    }
}

TEST_F(WorldCommandsTest, FlagSettersCarryTheRegistrySideEffects)
{
    RecordingObject* root = makeObject("root");
    // The child is there for the grid part below, where a child behaves differently from a root.
    RecordingObject* child = makeChild(root, "child");
    manager().setActiveObject(root);

    // The update set: a set bit runs the object each tick, a cleared one not.
    EXPECT_EQ(call("Object", "hasUpdate", {"1"}), "");
    // Setting the flag twice must not enter the object twice: the count of updates below has to be
    // 1.
    EXPECT_EQ(call("Object", "hasUpdate", {"1"}), "");
    callLog().calls.clear();
    manager().updateObjects(0.1f, UFT_DEFAULT, 3);
    EXPECT_EQ(std::count(callLog().calls.begin(), callLog().calls.end(), "root.update"), 1);
    EXPECT_EQ(call("Object", "hasUpdate", {"0"}), "");
    callLog().calls.clear();
    manager().updateObjects(0.1f, UFT_DEFAULT, 3);
    // The log was cleared before this tick, so an entry would have to come from the tick itself.
    EXPECT_EQ(std::count(callLog().calls.begin(), callLog().calls.end(), "root.update"), 0);

    // The grid: a root object enters and leaves it; a child only changes its bit.
    EXPECT_EQ(call("Object", "isInGrid", {"1"}), "");
    // Still without the collision bit, so it is filed in the map of non-colliding objects.
    EXPECT_TRUE(manager().getAllNoCollisionObjectsFromGrid().count(root->m_id));
    // Changing the collision bit of an object in the grid moves it from one map to the other; the
    // two checks below would catch it being in both.
    EXPECT_EQ(call("Object", "hasCollision", {"1"}), "");
    EXPECT_TRUE(manager().getAllObjectsFromGrid().count(root->m_id)) << "refiled as colliding";
    EXPECT_FALSE(manager().getAllNoCollisionObjectsFromGrid().count(root->m_id));
    manager().setActiveObject(child);
    // Sets the bit directly, so that the command has something to clear on the child.
    child->updateFlags(OF_IN_GRID, 0);
    EXPECT_EQ(call("Object", "isInGrid", {"0"}), "");
    EXPECT_EQ(child->m_flags & OF_IN_GRID, 0u);
    // Taking the child out must not touch its root, which stays filed until its own command below.
    EXPECT_TRUE(manager().getAllObjectsFromGrid().count(root->m_id));
    EXPECT_FALSE(manager().getAllObjectsFromGrid().count(child->m_id));
    manager().setActiveObject(root);
    EXPECT_EQ(call("Object", "isInGrid", {"0"}), "");
    EXPECT_FALSE(manager().getAllObjectsFromGrid().count(root->m_id));
}

TEST_F(WorldCommandsTest, RecursiveSettersWalkTheObjectFirstThenDepthFirstInChildOrder)
{
    // Makes an initialised object whose label shows up in the call log. It has no template and no
    // parent yet.
    auto make = [](const std::string& label) {
        auto* o = new FlagLoggingObject(nullptr, label);
        o->init();
        return o;
    };
    FlagLoggingObject* root = make("root");
    FlagLoggingObject* first = make("first");
    FlagLoggingObject* inner = make("inner");
    FlagLoggingObject* second = make("second");
    // The tree is root with first and second below it, and inner below first.
    root->addChild(first);
    first->addChild(inner);
    root->addChild(second);
    // Child order as the tree holds it.
    std::vector<std::string> order;
    // Reads the sibling order from the tree, so the test does not depend on whether addChild puts
    // a new child in front or behind.
    for (IObject* c = root->getChild(); c; c = c->m_nextSibling)
        order.push_back(static_cast<RecordingObject*>(c)->label());
    ASSERT_EQ(order.size(), 2u);
    manager().setActiveObject(root);
    const std::vector<FlagLoggingObject*> all = {root, first, inner, second};
    // With first before second the walk has to be root, first, inner, second; with second in front
    // it is root, second, first, inner. Either way inner comes right after its parent.
    std::vector<std::string> expected = {"root.flags"};
    for (const std::string& label : order) {
        expected.push_back(label + ".flags");
        if (label == "first")
            expected.push_back("inner.flags");
    }

    const struct {
        const char* name;
        std::uint32_t bit;
    } setters[] = {{"setIsVisibleRecursive", 0x2}, {"setIsSaveableRecursive", 0x10000},
                   {"setIsDisabledRecursive", 0x1}};
    // All three setters share the tree and the log, so each round clears the log first and leaves
    // the bits cleared at its end.
    for (const auto& setter : setters) {
        SCOPED_TRACE(setter.name);
        callLog().calls.clear();
        EXPECT_EQ(call("Object", setter.name, {"1"}), "");
        for (FlagLoggingObject* o : all)
            EXPECT_NE(o->m_flags & setter.bit, 0u) << o->label();
        std::vector<std::string> walked;
        // Keeps the flag changes and drops whatever else the objects may have logged.
        for (const std::string& entry : callLog().calls)
            if (entry.ends_with(".flags"))
                walked.push_back(entry);
        EXPECT_EQ(walked, expected);
        EXPECT_EQ(call("Object", setter.name, {"0"}), "");
        for (FlagLoggingObject* o : all)
            EXPECT_EQ(o->m_flags & setter.bit, 0u) << o->label();
        // The plain properties read the active object alone.
        first->updateFlags(setter.bit, 0);
        // The bit is now set on first alone, and root, the active object, has to read "0". Bit 0x1
        // has no plain property in the command list, so it is skipped.
        if (setter.bit != 0x1) {
            EXPECT_EQ(call("Object", setter.bit == 0x2 ? "isVisible" : "isSaveable"), "0");
        }
        // Undone, so that the next round does not start with a stray bit on first.
        first->updateFlags(0, setter.bit);
    }
}

TEST_F(WorldCommandsTest, TemplateAnswersTheTemplateTheObjectWasMadeFrom)
{
    IObjectTemplate* tank = templates().createTemplate("SimpleObject", "tank");
    ASSERT_NE(tank, nullptr);
    // The template manager keeps the template, so the test can give back its own reference here
    // and go on using the pointer.
    tank->release();
    IObject* made = tank->createObject();
    made->init();
    manager().setActiveObject(made);
    EXPECT_EQ(call("Object", "template"), "tank");
    // Refused as read-only by the console, whatever the value.
    EXPECT_EQ(call("Object", "template", {"x"}), "Property is only readable!");
    // Made without a template, which the command writes as a word of its own and not as an empty
    // answer.
    manager().setActiveObject(makeObject("plain"));
    EXPECT_EQ(call("Object", "template"), "NoObjectTemplate");
}

// ---- ObjectGrid ----

TEST_F(WorldCommandsTest, ExtentOfTheSaveableGridObjects)
{
    // The start of a minimum and maximum search: the minimum begins high and the maximum low, so
    // the first measured object replaces both. With nothing to measure the two come out unchanged.
    const std::string empty = "100000/100000/100000 -100000/-100000/-100000";
    EXPECT_EQ(call("ObjectGrid", "getMinMaxObject"), empty);
    gridObject("loose", Vec3(1000, 0, 0), false);
    // In the grid but not saveable, so it does not count.
    EXPECT_EQ(call("ObjectGrid", "getMinMaxObject"), empty);
    gridObject("a", Vec3(0, 10, 0), true);
    gridObject("b", Vec3(100, 5, -50), true);
    // Each axis is taken by itself: x runs from 0 to 100, y from 5 to 10 and z from -50 to 0, so
    // neither corner is the position of an object. The group name is found in any case.
    EXPECT_EQ(call("objectgrid", "getMinMaxObject"), "0/5/-50 100/10/0");
    // Saveable but outside the grid map: not measured.
    RecordingObject* offGrid = makeObject("off");
    // Saveable, but never given the grid bit, so its position at 5000 must not show.
    offGrid->updateFlags(OF_SAVEABLE, 0);
    offGrid->setAbsolutePosition(Vec3(5000, 5000, 5000));
    EXPECT_EQ(call("ObjectGrid", "getMinMaxObject"), "0/5/-50 100/10/0");
}

TEST_F(WorldCommandsTest, TrackBoxIsItsPositionPlusItsGeometrysBoxOrItsPointAlone)
{
    // A plain text answer, since no object bears the name yet.
    EXPECT_EQ(call("ObjectGrid", "getMinMaxTrack"), "No Track");
    RecordingObject* track = makeObject("t");
    // Written with a capital here and in small letters in the autoInit tests; the lookup accepts
    // both.
    track->setName("Track");
    track->setAbsolutePosition(Vec3(10, 0, 20));
    // No geometry: a box of size 0.
    EXPECT_EQ(call("ObjectGrid", "getMinMaxTrack"), "10/0/20 10/0/20");
    auto* geometry = new FakeGeometry();
    // The box is relative to the object. At (10, 0, 20) the lower corner becomes 9/-2/17 and the
    // upper one 14/5.5/26.
    geometry->box.min = Vec3(-1, -2, -3);
    geometry->box.max = Vec3(4, 5.5f, 6);
    track->setComponent(geom::IID_IGeometry, geometry);
    geometry->release();
    EXPECT_EQ(call("ObjectGrid", "getMinMaxTrack"), "9/-2/17 14/5.5/26");
}

TEST_F(WorldCommandsTest, ObjectsOutsideTheBoxAreListedAndAPointOnAFaceIsInside)
{
    // Lies exactly on the upper corner of the box, so it must be missing from the answer.
    gridObject("corner", Vec3(10, 10, 10), false);
    // Outside on one axis is enough: x is 10.5 against a limit of 10, while y and z are on the
    // lower face.
    gridObject("beyond", Vec3(10.5f, 0, 0), true);
    gridObject("inside", Vec3(5, 5, 5), true);
    // Without a name it is listed as "id" and its number, the form in which other commands accept
    // it.
    RecordingObject* nameless = gridObject("", Vec3(-1, 0, 0), false);
    gridObject("below", Vec3(0, -0.5f, 0), false);
    const std::string answer = call("ObjectGrid", "listObjectsOutsideMinMax", {"0/0/0", "10/10/10"});
    // Grid map order: ascending object id.
    EXPECT_EQ(answer, "beyond\nid" + std::to_string(nameless->m_id) + "\nbelow\n");
    // A box around everything gives an empty answer, not a message.
    EXPECT_EQ(call("ObjectGrid", "listObjectsOutsideMinMax", {"-100/-100/-100", "100/100/100"}), "");
}

TEST_F(WorldCommandsTest, AutoInitSpansTheSaveableObjectsAndTheTrack)
{
    gridObject("a", Vec3(0, 0, 0), true);
    gridObject("b", Vec3(200, 40, 100), true);
    // Far outside the others but not saveable, so it must not stretch the extent.
    gridObject("loose", Vec3(-900, 900, 900), false);
    // Drops whatever was recorded before, so the sizes below count the autoInit calls alone.
    recorder->inits.clear();
    EXPECT_EQ(call("ObjectGrid", "autoInit", {"3"}), "");
    ASSERT_EQ(recorder->inits.size(), 1u);
    // The grid's corners are x and z of the extent; y goes into the heights.
    EXPECT_EQ(str(recorder->inits[0].min), "0/0");
    EXPECT_EQ(str(recorder->inits[0].max), "200/100");
    EXPECT_EQ(recorder->inits[0].count, 3);
    // Lowest y, highest y and the highest plus 500: 0, 40 and 540.
    EXPECT_EQ(str(recorder->inits[0].heights), "0/40/540");

    // The track's box widens the extent; no count gives 5.
    RecordingObject* track = makeObject("t");
    track->setName("track");
    track->setAbsolutePosition(Vec3(100, 0, 50));
    auto* geometry = new FakeGeometry();
    // Around the track at (100, 0, 50) this box spans x from -200 to 150, y from -10 to 60 and z
    // from 30 to 120. Joined with the objects' 0 to 200, 0 to 40 and 0 to 100 it gives -200/0,
    // 200/120 and the heights -10/60/560.
    geometry->box.min = Vec3(-300, -10, -20);
    geometry->box.max = Vec3(50, 60, 70);
    track->setComponent(geom::IID_IGeometry, geometry);
    // The track holds its own reference now.
    geometry->release();
    EXPECT_EQ(call("ObjectGrid", "autoInit"), "");
    ASSERT_EQ(recorder->inits.size(), 2u);
    EXPECT_EQ(str(recorder->inits[1].min), "-200/0");
    EXPECT_EQ(str(recorder->inits[1].max), "200/120");
    EXPECT_EQ(recorder->inits[1].count, 5);
    EXPECT_EQ(str(recorder->inits[1].heights), "-10/60/560");
}

TEST_F(WorldCommandsTest, AutoInitWithNothingToMeasureLeavesTheGridAlone)
{
    gridObject("loose", Vec3(1, 2, 3), false);
    recorder->inits.clear();
    EXPECT_EQ(call("ObjectGrid", "autoInit", {"4"}), "");
    // The inverted start values must never reach initGrid as an extent.
    EXPECT_TRUE(recorder->inits.empty());

    // A track alone, even without geometry, is enough.
    RecordingObject* track = makeObject("t");
    track->setName("track");
    track->setAbsolutePosition(Vec3(7, 8, 9));
    EXPECT_EQ(call("ObjectGrid", "autoInit", {"4"}), "");
    ASSERT_EQ(recorder->inits.size(), 1u);
    // A single point gives a grid of no size at x 7 and z 9; y 8 is both lowest and highest, and
    // 508 is 500 above.
    EXPECT_EQ(str(recorder->inits[0].min), "7/9");
    EXPECT_EQ(str(recorder->inits[0].max), "7/9");
    EXPECT_EQ(str(recorder->inits[0].heights), "8/8/508");
}

TEST_F(WorldCommandsTest, GridCommandsStayActiveWithoutTheRegistry)
{
    // The recorder stays alive through this pointer while the slot is empty.
    IObjectManager* registry = objectManager;
    objectManager = nullptr;
    // Without a registry the answers are those of an empty world, not the refusal that
    // Object.initGrid gives.
    EXPECT_EQ(call("ObjectGrid", "getMinMaxObject"), "100000/100000/100000 -100000/-100000/-100000");
    EXPECT_EQ(call("ObjectGrid", "getMinMaxTrack"), "No Track");
    EXPECT_EQ(call("ObjectGrid", "listObjectsOutsideMinMax", {"0/0/0", "1/1/1"}), "");
    EXPECT_EQ(call("ObjectGrid", "autoInit"), "");
    objectManager = registry;
    // autoInit answered like a success, so the recorder is the witness that no grid was set up.
    EXPECT_TRUE(recorder->inits.empty());
}

// ---- Physics ----

// Keeps the wind it is given, so that the command's vector shows.
class KeepingPhysicsSystem : public BasicPhysicsSystem {
public:
    // Stores the wind and answers it again, unlike the plain settings object, where a wind that
    // was set does not show.
    void setWind(Vec3 wind) override { kept = wind; }
    Vec3 getWind() override { return kept; }
    // A fixed text with line ends, so the test sees whether the command passes it on unchanged.
    std::string listProperties() override { return "tank\nmass:  1.000000\n"; }
    Vec3 kept;
};

TEST(WorldCommands, PhysicsSettingsReadAndSetTheSettingsObject)
{
    // Put back at the end of the test, since the slot is shared with the other tests of the
    // process.
    IPhysicsSystem* saved = basicPhysicsSystem;
    auto* physics = new BasicPhysicsSystem();
    basicPhysicsSystem = physics;
    // The steps build on each other: a read shows what the write before it left, so their order
    // matters.
    const struct {
        const char* command;
        std::vector<std::string> args;
        const char* answer;
    } steps[] = {
        {"gravity", {}, "-14.73"},
        {"gravity", {"-9.81"}, ""},
        {"gravity", {}, "-9.81"},
        {"gravity", {"heavy"}, ""}, // does not read: the last value that read
        {"gravity", {}, "-9.81"},
        {"gravity", {"1e6"}, ""},
        {"gravity", {}, "1e+06"},
        {"airDensityZeroAtHeight", {}, "1000"},
        {"airDensityZeroAtHeight", {"-5"}, ""}, // no range check
        {"airDensityZeroAtHeight", {}, "-5"},
        // The settings answer the current wind, which nothing moves yet.
        {"wind", {}, "0/0/0"},
        {"wind", {"1/0/2"}, ""},
        {"wind", {}, "0/0/0"},
        // Without nodes there is nothing to list.
        {"listProperties", {}, ""},
    };
    for (const auto& step : steps)
        EXPECT_EQ(call("Physics", step.command, step.args), step.answer) << step.command;

    // The first settings object stays alive beside this one; both are released at the end, when
    // the slot no longer points at either.
    auto* keeping = new KeepingPhysicsSystem();
    basicPhysicsSystem = keeping;
    EXPECT_EQ(call("physics", "wind", {"1/0/2"}), "");
    EXPECT_EQ(call("physics", "wind"), "1/0/2");
    // One number fills all three components, so "5" reads as 5/5/5.
    EXPECT_EQ(call("physics", "wind", {"5"}), "");
    EXPECT_EQ(call("physics", "wind"), "5/5/5");
    EXPECT_EQ(call("physics", "listProperties"), "tank\nmass:  1.000000\n");

    // With the slot empty the settings commands refuse, listProperties included, unlike the
    // listings of the Player and ObjectGrid groups.
    basicPhysicsSystem = nullptr;
    for (const char* name : {"gravity", "wind", "airDensityZeroAtHeight", "listProperties"})
        EXPECT_EQ(call("Physics", name), kInactive) << name;
    keeping->release();
    physics->release();
    basicPhysicsSystem = saved;
}

// ---- Player ----

class FakePlayerClassModule : public ModuleBase {
public:
    // Offers FakePlayer under the class id that the fixture registers, so that Player.create can
    // make one through the class manager.
    void getClassList(std::vector<ClassRegInfo>& list) override
    {
        list.push_back({kFakePlayerClass, "vorn.qz.QZPlayer.CommandsTest", &ClassFactory<FakePlayer>::create});
    }
};

class PlayerCommandsTest : public WorldCommandsTest {
protected:
    // The class manager outlives the suite, and this function runs again when the tests are
    // repeated in one process; the flag keeps the module from being registered twice.
    static void SetUpTestSuite()
    {
        static bool registered = false;
        if (!registered)
            classManager->registerServer(new FakePlayerClassModule());
        registered = true;
    }
    void SetUp() override
    {
        WorldCommandsTest::SetUp();
        m_saved = playerManager;
        auto* registry = static_cast<IPlayerManager*>(PlayerManager::create(IID_IPlayerManager, nullptr));
        // Gives the class the name that Player.create looks for.
        registry->registerPlayerClass(kFakePlayerClass, "QZPlayer");
        playerManager = registry;
    }
    void TearDown() override
    {
        // The registry holds no reference: the test owns what create made.
        PlayerList players = playerManager->getPlayers();
        // Walks a copy of the list, because removePlayer changes the one in the registry. A player
        // leaves the registry before its reference is dropped.
        for (IPlayer* p : players) {
            playerManager->removePlayer(p);
            p->release();
        }
        // The registry goes after its players, and the former one is back in the slot before the
        // base tears down the world.
        playerManager->release();
        playerManager = m_saved;
        WorldCommandsTest::TearDown();
    }

    // The cast holds because the one class registered here makes FakePlayers. Null when no player
    // is active.
    static FakePlayer* active() { return static_cast<FakePlayer*>(playerManager->getActivePlayer()); }

private:
    IPlayerManager* m_saved = nullptr;
};

TEST_F(PlayerCommandsTest, CreateMakesTheNewPlayerActiveAndRefusesTakenNamesAndUnknownClasses)
{
    // The classes are listed by name, one per line; the players, none so far, are listed the same
    // way.
    EXPECT_EQ(call("Player", "listPlayerClasses"), "QZPlayer\n");
    EXPECT_EQ(call("Player", "list"), "");
    EXPECT_EQ(call("Player", "active"), "NoPlayer");
    EXPECT_EQ(call("Player", "name"), kInactive);

    // The answer is the new player itself, written by name.
    EXPECT_EQ(call("Player", "create", {"QZPlayer", "Alice"}), "Alice");
    // The class text may be the beginning of a class name in any case: "qz" finds QZPlayer.
    EXPECT_EQ(call("player", "create", {"qz", "Bob"}), "Bob");
    // Ids are given in order of creation, starting at 0.
    EXPECT_EQ(playerManager->getPlayerFromName("Alice")->getId(), 0);
    EXPECT_EQ(playerManager->getPlayerFromName("Bob")->getId(), 1);
    EXPECT_EQ(call("Player", "name"), "Bob");
    EXPECT_EQ(call("Player", "active"), "Bob");
    EXPECT_EQ(call("Player", "list"), "Alice\nBob\n");

    // A class text no class name begins with: the active player stays.
    EXPECT_EQ(call("Player", "create", {"Soldier", "Carol"}), "NoPlayer");
    // An unknown class is refused before the active player is touched, so Bob stays; the taken
    // name below behaves differently.
    EXPECT_EQ(call("Player", "name"), "Bob");
    // A taken name, in any case: nothing is made and no player is active.
    EXPECT_EQ(call("Player", "create", {"QZPlayer", "alice"}), "NoPlayer");
    EXPECT_EQ(call("Player", "active"), "NoPlayer");
    EXPECT_EQ(call("Player", "name"), kInactive);
    // The refused calls must not have left a player behind.
    EXPECT_EQ(call("Player", "list"), "Alice\nBob\n");

    EXPECT_EQ(call("Player", "active", {"ALICE"}), "");
    EXPECT_EQ(call("Player", "name"), "Alice");
    // A name that no player has clears the active player and reports nothing.
    EXPECT_EQ(call("Player", "active", {"Nobody"}), "");
    EXPECT_EQ(call("Player", "active"), "NoPlayer");
}

TEST_F(PlayerCommandsTest, FlagsChangeOnlyTheirOwnBitOfTheActivePlayer)
{
    // No player has been created yet, so there is no active one to read.
    for (const char* name : {"isAi", "isNetwork", "name", "vehicle"})
        EXPECT_EQ(call("Player", name), kInactive) << name;
    EXPECT_EQ(call("Player", "setVehicleWithInputId", {"x", "1"}), kInactive);
    ASSERT_EQ(call("Player", "create", {"QZPlayer", "Alice"}), "Alice");
    FakePlayer* alice = active();
    // A bit that neither command owns; it has to survive all the writes below.
    alice->flags = 0x100;
    EXPECT_EQ(call("Player", "isAi"), "0");
    EXPECT_EQ(call("Player", "isAi", {"1"}), "");
    EXPECT_EQ(call("Player", "isAi"), "1");
    EXPECT_EQ(call("Player", "isNetwork", {"1"}), "");
    // Bit 0x1 from isAi and bit 0x2 from isNetwork on top of 0x100 give 0x103.
    EXPECT_EQ(alice->flags, 0x103u);
    EXPECT_EQ(call("Player", "isAi", {"0"}), "");
    // Clearing isAi takes away 0x1 alone and leaves 0x102, so isNetwork still reads "1".
    EXPECT_EQ(alice->flags, 0x102u);
    EXPECT_EQ(call("Player", "isAi"), "0");
    EXPECT_EQ(call("Player", "isNetwork"), "1");
    EXPECT_EQ(call("Player", "isNetwork", {"0"}), "");
    EXPECT_EQ(alice->flags, 0x100u);
}

TEST_F(PlayerCommandsTest, VehicleIsSetByNameWithInputIdMinusOneOrTheGivenOne)
{
    ASSERT_EQ(call("Player", "create", {"QZPlayer", "Alice"}), "Alice");
    FakePlayer* alice = active();
    RecordingObject* tank = gridObject("tank", Vec3(), false);
    EXPECT_EQ(call("Player", "vehicle"), "NoObject");
    // The object is found by name in any case.
    EXPECT_EQ(call("Player", "vehicle", {"TANK"}), "");
    EXPECT_EQ(alice->vehicle, tank);
    // The plain property carries no input id, so the player gets -1.
    EXPECT_EQ(alice->inputId, -1);
    EXPECT_EQ(call("Player", "vehicle"), "tank");
    // A name that names no object takes the player out.
    EXPECT_EQ(call("Player", "vehicle", {"nothing"}), "");
    EXPECT_EQ(alice->vehicle, nullptr);
    // Answers "1" for success and passes the id on, where the property would have set -1.
    EXPECT_EQ(call("Player", "setVehicleWithInputId", {"tank", "3"}), "1");
    EXPECT_EQ(alice->vehicle, tank);
    EXPECT_EQ(alice->inputId, 3);
    // The written id form names the object as well as its name does; the new input id shows that
    // the call took effect.
    EXPECT_EQ(call("Player", "setVehicleWithInputId", {"id" + std::to_string(tank->m_id), "2"}), "1");
    EXPECT_EQ(alice->inputId, 2);
}

TEST_F(PlayerCommandsTest, SaveAllWritesBelowTheRootOnly)
{
    TempDir dir;
    // The server's root one level down, so that "../" stays in the test's folder.
    std::filesystem::create_directory("root");
    // Relative paths below start in this folder, so "level/players.con" is root/level/players.con
    // and "../keep.con" is the file next to root.
    std::filesystem::current_path("root");
    // Stands just outside the root, with a known content that a wrong write would change.
    TempDir::put("../keep.con", "precious\n");
    using namespace vorn::mox2::io;
    IFileSystem* unixFs = static_cast<IFileSystem*>(UnixFileSystem::create(IID_IFileSystem, nullptr));
    IFileManager* files = static_cast<IFileManager*>(FileManager::create(IID_IFileManager, nullptr));
    // The file manager works on the real file system of the test folder; both are made here and
    // released at the end.
    files->setBaseSystem(unixFs);
    IFileManager* previous = fileManager;
    fileManager = files;

    ASSERT_EQ(call("Player", "create", {"QZPlayer", "Alice"}), "Alice");
    EXPECT_EQ(call("Player", "saveAll"), "1");
    ASSERT_TRUE(std::filesystem::is_directory("level"));
    // The folder that saveAll makes is open to its owner and to nobody else.
    EXPECT_EQ(std::filesystem::status("level").permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all);
    ASSERT_TRUE(std::filesystem::exists("level/players.con"));
    // Empty although a player exists: the file is made, but no line is written for Alice.
    EXPECT_EQ(std::filesystem::file_size("level/players.con"), 0u);
    // An existing file is truncated; a name of one's own is taken as typed.
    TempDir::put("level/players.con", "old lines\n");
    TempDir::put("saves/team.con", "old lines\n");
    // The file held text just before, so size 0 shows that it was emptied and not left alone.
    EXPECT_EQ(call("Player", "saveAll"), "1");
    EXPECT_EQ(std::filesystem::file_size("level/players.con"), 0u);
    EXPECT_EQ(call("Player", "saveAll", {"saves/team.con"}), "1");
    EXPECT_EQ(std::filesystem::file_size("saves/team.con"), 0u);

    // Outside the root: refused, nothing made or emptied.
    const std::string absolute = (dir.path() / "absolute.con").string();
    // A file that exists, a folder that does not, a path that goes down into level and then climbs
    // out, an absolute path and an empty name. The third is "../keep.con" in disguise, so looking
    // at the beginning of the text would not be enough to refuse it.
    for (const std::string& outside : {std::string("../keep.con"), std::string("../made/players.con"),
                                       std::string("level/../../keep.con"), absolute, std::string()})
        EXPECT_EQ(call("Player", "saveAll", {outside}), "0") << outside;
    EXPECT_EQ(TempDir::get("../keep.con"), "precious\n");
    // Folders on the way must not be made either, even though the call is refused.
    EXPECT_FALSE(std::filesystem::exists("../made"));
    EXPECT_FALSE(std::filesystem::exists(absolute));

    // The slot gets its former value before the manager is released, and the manager goes before
    // the file system it was given.
    fileManager = previous;
    files->release();
    unixFs->release();
}

TEST_F(PlayerCommandsTest, RegistryCommandsNeedTheRegistryAndListingsDoNot)
{
    // Kept for the end of the test: the tear-down reads the player list through the slot, which
    // must not be null by then.
    IPlayerManager* registry = playerManager;
    playerManager = nullptr;
    EXPECT_EQ(call("Player", "create", {"QZPlayer", "Alice"}), kInactive);
    EXPECT_EQ(call("Player", "active"), kInactive);
    EXPECT_EQ(call("Player", "saveAll"), kInactive);
    // The two listings stay active and answer an empty text, while the commands above are refused.
    EXPECT_EQ(call("Player", "listPlayerClasses"), "");
    EXPECT_EQ(call("Player", "list"), "");
    playerManager = registry;
}

} // namespace
} // namespace worldtest
