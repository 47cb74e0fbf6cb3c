// The registry: lookup by object and function name, the set/get fallback,
// group markers, type conversions, and the interpreter's view of a lookup.

#include "core/console/ConsoleClass.h"
#include "core/console/ConsoleObjects.h"

#include <gtest/gtest.h>

#include "FakeConsoleCaller.h"

using namespace vorn::mox2;
using vorn::mox2::testing::FakeConsoleCaller;
using enum vorn::mox2::ConsoleName;

namespace {

// Switches that decide which test bindings are active.
bool g_firstActive = true;
bool g_secondActive = true;
// Left at 0 until one of the marking methods runs, which sets it to 1 or 2. A test can then tell
// which of two equally named bindings was executed, since both answer empty text.
int g_whichRan = 0;
// One variable stands behind "name", "level", "target", "watched" and the early "value" binding,
// so a write through one is read back through the others. SetUp does not reset it; a test that
// reads it should set it first.
int g_value = 0;

// The list is created on the first call, so the namespace-scope bindings below can pass it to
// their constructors during static initialisation. They enter it in declaration order, which the
// front and back checks further down rely on.
std::list<ConsoleObject*>& registryList()
{
    static std::list<ConsoleObject*> list;
    return list;
}

// A target function that returns null makes its binding inactive. Clearing the switch is therefore
// enough to turn a binding off without touching its registration.
int* firstTarget() { return g_firstActive ? &g_value : nullptr; }
int* secondTarget() { return g_secondActive ? &g_value : nullptr; }
void markFirst(int&) { g_whichRan = 1; }
void markSecond(int&) { g_whichRan = 2; }
void doNothing() {}

// The marker must stand before its bindings: those declared after it take its object name and
// access, until the next marker. Statics of one source file are initialised in declaration order,
// so moving a line here can change a binding's group.
SetConsoleClassDefaults objGroup("Obj", fullAccess);
// Both twins get the same key, "Obj" plus "twin", with separate switches. This one has to be
// declared first, because the tests expect it to win when both or neither are active.
ConsoleMethod<void(), markFirst, firstTarget> cmdTwin1{registryList(), Static, "twin"};
ConsoleMethod<void(), markSecond, secondTarget> cmdTwin2{registryList(), Static, "twin"};
ConsoleProperty<int, &g_value> cmdName{registryList(), Static, "name"};
ConsoleMethod<void(), doNothing> cmdFoo{registryList(), Static, "foo"};
ConsoleReadOnly<int, &g_value> cmdReadOnly{registryList(), Static, "level"};
ConsoleSetOnly<int, &g_value> cmdSetOnly{registryList(), Static, "target"};
// The name is exactly the fallback's prefix, so looking up "set" must find this method and not be
// taken for a set form with nothing behind it.
ConsoleMethod<void(), doNothing> cmdSet{registryList(), Static, "set"};
// "setWatched" is a command of its own, active only with the first switch;
// "watched" a property, active only with the second.
ConsoleMethod<void(), markFirst, firstTarget> cmdSetWatched{registryList(), Static, "setWatched"};
ConsoleProperty<int, &g_value, nullptr, secondTarget> cmdWatched{registryList(), Static, "watched"};
SetConsoleClassDefaults abGroup("ab", endUserAccess);
ConsoleMethod<void(), doNothing> cmdAbC{registryList(), Static, "c"};
SetConsoleClassDefaults gameGroup("Game", endUserAccess);
ConsoleMethod<void(), doNothing> cmdGameStatic{registryList(), Static, "listPlayers"};
// Static or Dynamic decides the case of the object name's first letter: under the same marker the
// binding above reports "Game" and this one "game".
ConsoleMethod<void(), doNothing> cmdGameDynamic{registryList(), Dynamic, "kick"};

class ConsoleRegistry : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The switches are globals that several tests leave off, so each test has to start by
        // turning them on again.
        g_firstActive = g_secondActive = true;
        g_whichRan = 0;
        // The registry is new for each test while the bindings are shared statics, so the same
        // list is registered afresh every time.
        registry.registerConsoleObjects(registryList());
    }
    ConsoleObjects registry;
};

TEST_F(ConsoleRegistry, GroupMarkerGivesNamesAndAccess)
{
    EXPECT_STREQ(cmdName.getObjectName(), "Obj");
    EXPECT_EQ(cmdName.getAccess(), fullAccess);
    EXPECT_FALSE(cmdName.isDynamic());
    EXPECT_STREQ(cmdGameStatic.getObjectName(), "Game");
    EXPECT_STREQ(cmdGameDynamic.getObjectName(), "game");
    EXPECT_TRUE(cmdGameDynamic.isDynamic());
    EXPECT_EQ(cmdGameDynamic.getAccess(), endUserAccess);
}

TEST_F(ConsoleRegistry, LookupIgnoresCaseAndUsesThePlainConcatenation)
{
    EXPECT_EQ(registry.getConsoleObject("OBJ", "NAME"), &cmdName);
    EXPECT_EQ(registry.getConsoleObject("obj", "Name"), &cmdName);
    EXPECT_EQ(registry.getConsoleObject("GAME", "KICK"), &cmdGameDynamic);
    // "ab" + "c" is the key "abc", whichever way it is split.
    EXPECT_EQ(registry.getConsoleObject("ab", "c"), &cmdAbC);
    // Taken as a pair, "a" and "bc" were never registered. The lookup succeeds only because the
    // key is the joined text with no separator in it.
    EXPECT_EQ(registry.getConsoleObject("a", "bc"), &cmdAbC);
    EXPECT_EQ(registry.getConsoleObject("Obj", "unknown"), nullptr);
}

TEST_F(ConsoleRegistry, FirstActiveOfEquallyNamedBindingsAnswers)
{
    struct Case {
        bool first, second;
        ConsoleObject* expected;
    };
    for (const Case& c : {Case{true, true, &cmdTwin1}, Case{false, true, &cmdTwin2},
                          Case{true, false, &cmdTwin1},
                          // None active: the first, so the caller can say why.
                          Case{false, false, &cmdTwin1}}) {
        g_firstActive = c.first;
        g_secondActive = c.second;
        EXPECT_EQ(registry.getConsoleObject("Obj", "twin"), c.expected) << c.first << c.second;
    }
}

TEST_F(ConsoleRegistry, SetAndGetReachPropertiesByKind)
{
    struct Case {
        const char* function;
        ConsoleObject* expected;
    };
    // For "setName" there is no exact key, so the prefix is dropped and "name" is looked up,
    // giving the property. "getTarget" gets as far as "target" too, but that binding cannot be
    // read, so the answer is null.
    const Case cases[] = {
        {"setName", &cmdName}, {"getName", &cmdName}, {"SETNAME", &cmdName}, {"GetName", &cmdName},
        {"setFoo", nullptr},   {"getFoo", nullptr},   // a method is never a property
        {"getLevel", &cmdReadOnly}, {"setLevel", nullptr},
        {"setTarget", &cmdSetOnly}, {"getTarget", nullptr},
        {"set", &cmdSet},      // three characters: no fallback
        {"putName", nullptr},  // only set and get fall back
    };
    for (const Case& c : cases)
        EXPECT_EQ(registry.getConsoleObject("Obj", c.function), c.expected) << c.function;
}

TEST_F(ConsoleRegistry, AnInactiveExactKeyDoesNotHideAnActiveSetForm)
{
    struct Case {
        bool command, property;
        ConsoleObject* expected;
    };
    // With the command off and the property on, the exact key "setwatched" is found but inactive,
    // so the set form of "watched" answers instead. With both on, the exact key wins.
    for (const Case& c : {Case{true, true, &cmdSetWatched}, Case{true, false, &cmdSetWatched},
                          Case{false, true, &cmdWatched},
                          // Neither active: the exact key, which the caller refuses.
                          Case{false, false, &cmdSetWatched}}) {
        g_firstActive = c.command;
        g_secondActive = c.property;
        EXPECT_EQ(registry.getConsoleObject("Obj", "setWatched"), c.expected) << c.command << c.property;
    }
    // Without an exact key an inactive property still answers, to be refused.
    g_secondActive = false;
    EXPECT_EQ(registry.getConsoleObject("Obj", "getWatched"), &cmdWatched);
}

TEST_F(ConsoleRegistry, ListsBindingsInRegistrationOrderAndKeepsThemRegistered)
{
    const auto& all = registry.getConsoleObjects();
    ASSERT_EQ(all.size(), registryList().size());
    EXPECT_EQ(all.front(), &cmdTwin1);
    EXPECT_EQ(all.back(), &cmdGameDynamic);

    // Unregistering reports false and removes nothing: the count and the lookup of "name" must be
    // unchanged afterwards.
    EXPECT_FALSE(registry.unregisterConsoleObjects(registryList()));
    EXPECT_EQ(registry.getConsoleObjects().size(), registryList().size());
    EXPECT_EQ(registry.getConsoleObject("Obj", "name"), &cmdName);
}

TEST_F(ConsoleRegistry, TypeConversionsKeepTheFirst)
{
    EXPECT_EQ(registry.typeAsString("std::string"), "std::string");
    EXPECT_TRUE(registry.registerTypeConversion("std::string", "string"));
    EXPECT_FALSE(registry.registerTypeConversion("std::string", "text"));
    EXPECT_EQ(registry.typeAsString("std::string"), "string");
    EXPECT_EQ(registry.typeAsString("STD::STRING"), "STD::STRING");  // exact keys
    EXPECT_EQ(registry.typeAsString("float"), "float");
}

TEST(ConsoleRegistryNames, NonSupportedObjects)
{
    EXPECT_TRUE(isNonSupportedObject("objectTemplate"));
    EXPECT_TRUE(isNonSupportedObject("GEOMETRYTEMPLATE"));
    EXPECT_FALSE(isNonSupportedObject("object"));
}

TEST_F(ConsoleRegistry, CallerChecksInOrder)
{
    FakeConsoleCaller console{registry};
    g_value = 5;

    // With both twins off the lookup still hands out the first one, which is what lets the caller
    // answer that it is inactive and not that it is unknown.
    g_firstActive = g_secondActive = false;
    EXPECT_EQ(console.call("Obj", "twin"), "Method is not active!");
    g_firstActive = true;
    EXPECT_EQ(console.call("Obj", "twin"), "");
    EXPECT_EQ(g_whichRan, 1);

    EXPECT_EQ(console.call("Obj", "level", {"1"}), "Property is only readable!");
    EXPECT_EQ(console.call("Obj", "target"), "Property is only setable!");
    EXPECT_EQ(console.call("Obj", "name", {"1", "2"}), "Properties only takes one argument!");
    EXPECT_EQ(console.call("Obj", "foo", {"1"}), "Too many arguments, the max no of arguments is 0!");
    EXPECT_EQ(console.call("Obj", "nope"), "Unknown object or method or: Obj.nope");

    // The fallback is a plain get or set by argument count.
    EXPECT_EQ(console.call("Obj", "setName", {"7"}), "");
    // The 7 written by "setName" comes back through "getLevel" as well, because both properties
    // sit on the same variable. The 5 set above is gone by then.
    EXPECT_EQ(console.call("Obj", "getName"), "7");
    EXPECT_EQ(console.call("Obj", "getLevel"), "7");

    // "name" was declared under a fullAccess marker and is now refused, while "listPlayers" came
    // under an endUserAccess one and still runs.
    console.access = endUserAccess;
    EXPECT_EQ(console.call("Obj", "name"), "Unauthorized method!");
    EXPECT_EQ(console.call("game", "listPlayers"), "");
}

// A registration made from a static initialiser, before main: the registry
// must already be usable.
std::list<ConsoleObject*>& earlyList()
{
    // A list of its own keeps this binding out of registryList(), whose size and last element are
    // checked above.
    static std::list<ConsoleObject*> list;
    return list;
}
SetConsoleClassDefaults earlyGroup("EarlyGroup", fullAccess);
ConsoleProperty<int, &g_value> cmdEarly{earlyList(), Dynamic, "value"};
// This must stay below the binding: its initialiser hands over the list as it is at that moment,
// and a binding declared later would not be in it yet.
const bool g_earlyRegistered = mainConsoleObjects().registerConsoleObjects(earlyList());

TEST(ConsoleRegistryStatic, RegistrationDuringStaticInitialisation)
{
    EXPECT_TRUE(g_earlyRegistered);
    EXPECT_EQ(mainConsoleObjects().getConsoleObject("EarlyGroup", "value"), &cmdEarly);
    EXPECT_EQ(&mainConsoleObjects(), &mainConsoleObjects());
}

} // namespace
