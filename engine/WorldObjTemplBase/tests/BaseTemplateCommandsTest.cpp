// The module's 69 commands: their registration against a list written out by
// hand, which template classes each group acts on, the free-camera settings
// and the settings of simple object templates (defaults, writes read back,
// the conversions, arguments that do not read).

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "TemplBaseTestSupport.h"
#include "core/console/ConsoleClass.h"
#include "engine/WorldObjTemplBase/ObjTemplBaseModule.h"
#include "engine/world/objects/Bundle.h"
#include "engine/world/cameras/FreeCamera.h"

namespace templbasetest {
namespace {

using Commands = TemplBaseTest;

// The active template's class a group needs, 0 for always.
constexpr std::uint32_t kAlways = 0;
// Target for commands that need a simple object template. Each of the seven classes created by
// these tests answers for it, bundles, cameras and spawn points included, so such a command is
// refused only while no template is active.
constexpr std::uint32_t kSimple = CID_SimpleObjectTemplate;
constexpr std::uint32_t kBundle = CID_BundleTemplate;

// One expected command. The text fields point at string literals, so rows can be copied and
// returned without owning anything.
struct Row {
    const char* group;
    const char* name;
    int kind;
    // Argument counts the console accepts. A property has 0 to 1: none reads the value and one
    // writes it.
    int min, max;
    // Type names are compared as text, so Vec3 and Math::Vec3 are different answers here even
    // though both stand for a vector.
    const char* result;
    // One type for each position up to max, not min: randomGeometries takes 1 or 2 arguments and
    // lists two types.
    std::vector<std::string> args;
    std::uint32_t target;
};

// A property is read and written with the same type, so one name serves as both its result and its
// single argument.
Row prop(const char* name, const char* type)
{
    return {"ObjectTemplate", name, kConsoleProperty, 0, 1, type, {type}, kSimple};
}

// Builds the list in registration order, which matters because row i is compared with the i-th
// registered command. The three stretches hold 13, 21 and 35 rows and add up to 69; a command
// inserted in the module needs its row at the same place here.
std::vector<Row> expectedRows()
{
    std::vector<Row> rows = {
        {"Game", "EnableFreeCamera", kConsoleProperty, 0, 1, "bool", {"bool"}, kAlways},
        {"Game", "freeCameraBaseSpeed", kConsoleProperty, 0, 1, "float", {"float"}, kAlways},
        {"Game", "freeCameraSlowSpeed", kConsoleProperty, 0, 1, "float", {"float"}, kAlways},
        {"Game", "freeCameraFastSpeed", kConsoleProperty, 0, 1, "float", {"float"}, kAlways},
        prop("hasMobilePhysics", "bool"),
        prop("hasCollisionPhysics", "bool"),
        prop("hasPointPhysics", "bool"),
        prop("physicsFrequency", "int"),
        prop("dragOffset", "Vec3"),
        prop("mass", "float"),
        prop("drag", "float"),
        prop("inertiaModifier", "Vec3"),
        prop("grip", "int"),
    };
    for (const char* name :
         {"maxHitPoints", "hitPoints", "damageMod", "damageFromWater", "speedMod", "criticalDamage", "angleMod",
          "explosionRadius", "explosionMaterial", "explosionDamage", "explosionForce", "explosionForceMod",
          "explosionForceMax", "hpLostWhileCriticalDamage", "hpLostWhileUpSideDown", "hpLostWhileDamageFromWater",
          "canBeRepairedAndDestroyed", "hpLostWhileDamageFromDeepWater", "damageFromDeepWater", "deepWaterLevel",
          "deepWaterDamageDelay"}) {
        // A std::string makes the comparisons below compare text. Comparing the const char
        // pointers would compare addresses.
        const std::string n = name;
        const char* type = n == "explosionMaterial" ? "int"
                           : (n == "damageFromWater" || n == "canBeRepairedAndDestroyed" || n == "damageFromDeepWater")
                               ? "bool"
                               : "float";
        // The row gets name, which points at a literal, and not n.c_str(), which would dangle as
        // soon as this round of the loop ends.
        rows.push_back(prop(name, type));
    }
    const std::vector<Row> rest = {
        prop("hasDynamicShadow", "bool"),
        prop("hasDecalEmitter", "bool"),
        prop("geometry", "std::string"),
        prop("aiTemplate", "std::string"),
        prop("material", "int"),
        prop("timeToLiveAfterDeath", "float"),
        prop("fadeAtTimeToLiveAfterDeath", "bool"),
        prop("timeToStartFadeAfterDeath", "float"),
        prop("resetWhenRemoved", "bool"),
        prop("waterDamageDelay", "float"),
        prop("sinkInToLandAfterDeathSpeed", "float"),
        prop("destroyed", "bool"),
        prop("noCollisionAsDestroyed", "bool"),
        prop("stayAsDestroyed", "bool"),
        prop("isPortalPassing", "bool"),
        prop("portalPassingPosition", "Vec3"),
        {"ObjectTemplate", "addToCollisionGroup", kConsoleMethod, 1, 1, "void", {"U32"}, kSimple},
        {"ObjectTemplate", "addArmorEffect", kConsoleMethod, 3, 3, "void", {"int", "std::string", "Vec3"}, kSimple},
        {"ObjectTemplate", "listTemplates", kConsoleMethod, 0, 0, "std::string", {}, kBundle},
        {"ObjectTemplate", "clearTemplateList", kConsoleMethod, 0, 0, "void", {}, kBundle},
        {"ObjectTemplate", "getTemplate", kConsoleMethod, 0, 1, "std::string", {"int"}, kBundle},
        {"ObjectTemplate", "addTemplate", kConsoleMethod, 1, 1, "void", {"std::string"}, kBundle},
        {"ObjectTemplate", "removeTemplate", kConsoleMethod, 1, 1, "void", {"int"}, kBundle},
        {"ObjectTemplate", "setActiveTemplate", kConsoleMethod, 1, 1, "void", {"int"}, kBundle},
        {"ObjectTemplate", "randomGeometries", kConsoleMethod, 1, 2, "void", {"int", "int"}, kBundle},
        {"ObjectTemplate", "position", kConsoleMethod, 1, 2, "void", {"Math::Vec3", "int"}, kBundle},
        {"ObjectTemplate", "rotation", kConsoleMethod, 1, 2, "void", {"Math::Vec3", "int"}, kBundle},
        {"ObjectTemplate", "getPosition", kConsoleMethod, 0, 1, "Math::Vec3", {"int"}, kBundle},
        {"ObjectTemplate", "getRotation", kConsoleMethod, 0, 1, "Math::Vec3", {"int"}, kBundle},
        {"ObjectTemplate", "explodePartAtDestroy", kConsoleMethod, 1, 1, "void", {"bool"}, kBundle},
        {"ObjectTemplate", "setEntryRadius", kConsoleMethod, 1, 1, "void", {"float"}, CID_EntryPointTemplate},
        {"ObjectTemplate", "setSpawnRotation", kConsoleMethod, 1, 1, "void", {"Math::Vec3"}, CID_SpawnPointTemplate},
        {"ObjectTemplate", "setSpawnPositionOffset", kConsoleMethod, 1, 1, "void", {"Math::Vec3"},
         CID_SpawnPointTemplate},
        {"ObjectTemplate", "setSpawnPreventionDelay", kConsoleMethod, 1, 1, "void", {"float"},
         CID_SpawnPointTemplate},
        {"ObjectTemplate", "setSpawnId", kConsoleMethod, 1, 1, "void", {"unsigned int"}, CID_SpawnPointTemplate},
    };
    // Appended last, so that the bundle, entry point and spawn point commands close the list.
    rows.insert(rows.end(), rest.begin(), rest.end());
    return rows;
}

// Which template classes answer for each target class.
bool answersFor(std::uint32_t activeClass, std::uint32_t target)
{
    // Assumes that some template is active: kSimple answers true whatever activeClass is, so the
    // state with no template has to be checked separately by the caller.
    switch (target) {
    case kAlways:
    case kSimple:
        return true;
    // The cameras and the rotational bundle also take the bundle commands. SimpleObject,
    // EntryPoint and SpawnPoint do not.
    case kBundle:
        return activeClass == CID_BundleTemplate || activeClass == CID_CameraTemplate ||
               activeClass == CID_RotationalBundleTemplate || activeClass == CID_FreeCameraTemplate;
    // Entry point and spawn point commands accept their exact class only, so setSpawnId is active
    // for a SpawnPoint and inactive for a Bundle.
    default:
        return activeClass == target;
    }
}

TEST_F(Commands, ListHoldsTheSixtyNineCommandsInOrderWithTheirTypesAndAccess)
{
    const std::vector<Row> rows = expectedRows();
    const std::list<ConsoleObject*>& list = objTemplBaseList();
    // Both sizes are asserted before the walk, because the loop below advances the list iterator
    // without testing for the end. A shorter list would otherwise be read past its last element.
    ASSERT_EQ(list.size(), 69u);
    ASSERT_EQ(rows.size(), 69u);
    auto it = list.begin();
    for (const Row& row : rows) {
        const ConsoleObject* c = *it++;
        SCOPED_TRACE(std::string(row.group) + "." + row.name);
        std::string dynamicName = row.group;
        // Commands carry their group with a small first letter, so ObjectTemplate is expected as
        // objectTemplate and Game as game. The cast to unsigned char is needed because tolower is
        // undefined for negative char values.
        dynamicName[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(dynamicName[0])));
        EXPECT_STREQ(c->getObjectName(), dynamicName.c_str());
        EXPECT_STREQ(c->getFunctionName(), row.name);
        EXPECT_TRUE(c->isDynamic());
        EXPECT_EQ(c->getType(), row.kind);
        // The free camera settings are the only group open to end users; every template command
        // needs full access.
        EXPECT_EQ(c->getAccess(), std::string(row.group) == "Game" ? endUserAccess : fullAccess);
        EXPECT_EQ(c->getMinNoArgs(), row.min);
        EXPECT_EQ(c->getMaxNoArgs(), row.max);
        EXPECT_STREQ(c->getReturnType(), row.result);
        // Checks as many types as the row lists, so a command without arguments makes no pass.
        for (int i = 0; i < static_cast<int>(row.args.size()); ++i)
            EXPECT_STREQ(c->getArgType(i), row.args[static_cast<std::size_t>(i)].c_str()) << i;
        // With no range attached, a number is not limited by the console. That is why the write
        // tests can expect a mass of -5 to be kept.
        EXPECT_FALSE(c->hasRange());
        // The registry files it under its group and name.
        EXPECT_EQ(mainConsoleObjects().getConsoleObject(row.group, row.name), c);
    }
}

TEST_F(Commands, EachGroupActsOnTheTemplateClassesThatAnswerForItsTarget)
{
    const std::vector<Row> rows = expectedRows();
    // Runs before this test creates a template, so only the four Game commands may be active.
    for (const Row& row : rows) {
        const bool active = mainConsoleObjects().getConsoleObject(row.group, row.name)->isActive();
        EXPECT_EQ(active, row.target == kAlways) << row.name << " with no template active";
    }
    const char* const classes[] = {"Bundle",       "Camera",     "EntryPoint", "RotationalBundle",
                                   "SimpleObject", "SpawnPoint", "FreeCamera"};
    for (const char* cls : classes) {
        const std::string name = std::string("probe") + cls;
        // Creating a template also makes it the active one, and the answer is its name. A failure
        // stops the test, since the checks below would otherwise look at the template from the
        // previous round.
        ASSERT_EQ(call("ObjectTemplate", "create", {cls, name}), name);
        // The class id comes from the template itself, so no table from class names to ids has to
        // be kept in step.
        const std::uint32_t id = objectTemplateManager->getActiveObjectTemplate()->getClassID();
        for (const Row& row : rows)
            EXPECT_EQ(mainConsoleObjects().getConsoleObject(row.group, row.name)->isActive(),
                      answersFor(id, row.target))
                << row.name << " with a " << cls << " template active";
    }
    // An inactive command is refused, and changes nothing.
    objectTemplateManager->setActiveObjectTemplate(nullptr);
    // A refusal comes back as the text of the answer, where a successful write gives an empty
    // string.
    EXPECT_EQ(call("ObjectTemplate", "mass", {"5"}), "Method is not active!");
    EXPECT_EQ(call("ObjectTemplate", "addTemplate", {"x"}), "Method is not active!");
}

// Puts the class-wide settings back however a test ends.
struct FreeCameraSettingsGuard {
    // The initialisers copy the settings when the guard is constructed, so it must be declared
    // before the first write. The settings are static members and would otherwise carry over into
    // later tests of the same process.
    bool enable = FreeCamera::m_enableFreeCamera;
    float base = FreeCameraTemplate::m_freeCameraBaseSpeed;
    float slow = FreeCameraTemplate::m_freeCameraSlowSpeed;
    float fast = FreeCameraTemplate::m_freeCameraFastSpeed;
    ~FreeCameraSettingsGuard()
    {
        FreeCamera::m_enableFreeCamera = enable;
        FreeCameraTemplate::m_freeCameraBaseSpeed = base;
        FreeCameraTemplate::m_freeCameraSlowSpeed = slow;
        FreeCameraTemplate::m_freeCameraFastSpeed = fast;
    }
};

TEST_F(Commands, FreeCameraSettingsAreOpenToEndUsersWithoutATemplate)
{
    // Declared first and never read: its destructor does the work, also when a failed assertion
    // returns early.
    const FreeCameraSettingsGuard guard;
    // Uses the same registry as the fixture's call but with end user rights, so any difference in
    // the answers comes from the access check.
    const vorn::mox2::testing::FakeConsoleCaller player{mainConsoleObjects(), endUserAccess};
    // These start values hold only if nothing earlier in the process has left the static settings
    // changed.
    EXPECT_EQ(player.call("Game", "EnableFreeCamera"), "0");
    EXPECT_EQ(player.call("Game", "freeCameraBaseSpeed"), "1");
    EXPECT_EQ(player.call("Game", "freeCameraSlowSpeed"), "0.1");
    EXPECT_EQ(player.call("Game", "freeCameraFastSpeed"), "10");

    // Group and command names are matched without regard to case, and a write answers with an
    // empty string.
    EXPECT_EQ(player.call("game", "enablefreecamera", {"1"}), "");
    EXPECT_TRUE(FreeCamera::m_enableFreeCamera);
    EXPECT_EQ(player.call("Game", "EnableFreeCamera"), "1");
    // The set and get forms of the names.
    EXPECT_EQ(player.call("Game", "setEnableFreeCamera", {"0"}), "");
    EXPECT_FALSE(FreeCamera::m_enableFreeCamera);
    EXPECT_EQ(player.call("Game", "setFreeCameraFastSpeed", {"25.5"}), "");
    EXPECT_EQ(FreeCameraTemplate::m_freeCameraFastSpeed, 25.5f);
    EXPECT_EQ(player.call("Game", "getFreeCameraFastSpeed"), "25.5");
    // A negative speed is stored as given; nothing clamps it to zero.
    EXPECT_EQ(player.call("GAME", "freeCameraSlowSpeed", {"-3"}), "");
    EXPECT_EQ(player.call("Game", "freeCameraSlowSpeed"), "-3");
    // The template settings are not theirs to touch.
    ASSERT_EQ(call("ObjectTemplate", "create", {"FreeCamera", "cam"}), "cam");
    // The free camera template just created answers for mass, so the command is active and the
    // refusal can come only from the caller's access.
    EXPECT_EQ(player.call("ObjectTemplate", "mass", {"3"}), "Unauthorized method!");
}

TEST_F(Commands, NewSimpleTemplateAnswersItsDefaults)
{
    ASSERT_EQ(call("ObjectTemplate", "create", {"SimpleObject", "crate"}), "crate");
    // Values in the form the console prints them: switches as 0 or 1, vectors as x/y/z and an
    // unset name as an empty text.
    const std::pair<const char*, const char*> defaults[] = {
        {"hasMobilePhysics", "0"},
        {"hasCollisionPhysics", "0"},
        {"hasPointPhysics", "0"},
        {"physicsFrequency", "0"},
        {"dragOffset", "0/0/0"},
        {"mass", "1"},
        {"drag", "0"},
        {"inertiaModifier", "1/1/1"},
        {"grip", "1"},
        {"maxHitPoints", "10"},
        {"hitPoints", "10"},
        {"damageMod", "1"},
        {"damageFromWater", "0"},
        {"speedMod", "0.05"},
        {"criticalDamage", "0"},
        {"angleMod", "0"},
        {"explosionRadius", "15"},
        {"explosionMaterial", "204"},
        {"explosionDamage", "10"},
        {"explosionForce", "150"},
        {"explosionForceMod", "1"},
        {"explosionForceMax", "300"},
        {"hpLostWhileCriticalDamage", "1"},
        {"hpLostWhileUpSideDown", "1"},
        {"hpLostWhileDamageFromWater", "1"},
        {"canBeRepairedAndDestroyed", "0"},
        {"hpLostWhileDamageFromDeepWater", "1"},
        {"damageFromDeepWater", "0"},
        {"deepWaterLevel", "0"},
        {"deepWaterDamageDelay", "1"},
        {"hasDynamicShadow", "0"},
        {"hasDecalEmitter", "0"},
        {"geometry", ""},
        {"aiTemplate", ""},
        {"material", "-1"},
        {"timeToLiveAfterDeath", "10"},
        {"fadeAtTimeToLiveAfterDeath", "1"},
        {"timeToStartFadeAfterDeath", "8"},
        {"resetWhenRemoved", "0"},
        {"waterDamageDelay", "0"},
        {"sinkInToLandAfterDeathSpeed", "0"},
        {"destroyed", "0"},
        {"noCollisionAsDestroyed", "0"},
        {"stayAsDestroyed", "0"},
        {"isPortalPassing", "0"},
        {"portalPassingPosition", "0/0/0"},
    };
    // Only reads are made, so no setter can change a default that is still to be checked.
    for (const auto& [name, value] : defaults)
        EXPECT_EQ(call("ObjectTemplate", name), value) << name;
    // The cast holds because the active template was created as a SimpleObject above.
    auto* t = static_cast<SimpleObjectTemplate*>(objectTemplateManager->getActiveObjectTemplate());
    // Collision groups and armour effects have commands that add but none that read, so both are
    // looked up on the template itself.
    EXPECT_EQ(t->getCollisionGroup(), 0u);
    EXPECT_TRUE(t->getArmorEffects().empty());
}

TEST_F(Commands, WritesAreReadBackWithTheTemplatesConversions)
{
    struct Case {
        const char* name;
        const char* arg;
        const char* read;
    };
    // Each write is read back before the next case runs, so a name may appear several times. A
    // grip of 300 keeps its low byte, 300 - 256 = 44. For hit points, 1e12 ends at the largest
    // 32-bit count, 4294967295, printed as 4.29497e+09. A vector that runs out of numbers repeats
    // the last one: 4 gives 4/4/4. The sinking speed is left out, since its setter does not keep
    // what is written.
    const Case cases[] = {
        {"mass", "-5", "-5"},
        {"mass", "2.5kg", "2.5"}, // text after the number is ignored
        {"drag", "0.25", "0.25"},
        {"physicsFrequency", "-60", "-60"},
        {"dragOffset", "1/2/3", "1/2/3"},
        {"dragOffset", "1,2,3", "1/2/3"},
        {"dragOffset", "4", "4/4/4"},
        {"inertiaModifier", "1 2 3", "1/3/3"}, // the 2 is the separator
        {"inertiaModifier", "0.5/-1/2", "0.5/-1/2"},
        // The grip is a byte.
        {"grip", "300", "44"},
        {"grip", "-1", "255"},
        {"grip", "2", "2"},
        // Hit points round up to a whole count; below 0 is 0; reads go
        // through a float.
        {"maxHitPoints", "7.2", "8"},
        {"hitPoints", "0.5", "1"},
        {"hitPoints", "3", "3"},
        {"hitPoints", "-1", "0"},
        {"maxHitPoints", "-0.5", "0"},
        {"maxHitPoints", "1000000", "1e+06"},
        {"hitPoints", "16777217", "1.67772e+07"},
        {"hitPoints", "1e12", "4.29497e+09"},
        {"damageMod", "0.5", "0.5"},
        {"damageFromWater", "1", "1"},
        {"speedMod", "2", "2"},
        {"criticalDamage", "4", "4"},
        {"angleMod", "0.3", "0.3"},
        {"explosionRadius", "-2", "-2"},
        {"explosionMaterial", "-3", "-3"},
        {"explosionDamage", "55", "55"},
        {"explosionForce", "12.5", "12.5"},
        {"explosionForceMod", "0", "0"},
        {"explosionForceMax", "1e6", "1e+06"},
        {"hpLostWhileCriticalDamage", "0.01", "0.01"},
        {"hpLostWhileUpSideDown", "7", "7"},
        {"hpLostWhileDamageFromWater", "2", "2"},
        {"canBeRepairedAndDestroyed", "1", "1"},
        {"hpLostWhileDamageFromDeepWater", "3", "3"},
        {"damageFromDeepWater", "1", "1"},
        {"deepWaterLevel", "-1.5", "-1.5"},
        {"deepWaterDamageDelay", "0", "0"},
        {"material", "12", "12"},
        {"geometry", "crate_mesh", "crate_mesh"},
        {"aiTemplate", "GuardAI", "GuardAI"},
        {"timeToLiveAfterDeath", "-1", "-1"},
        {"fadeAtTimeToLiveAfterDeath", "0", "0"},
        {"timeToStartFadeAfterDeath", "2", "2"},
        {"resetWhenRemoved", "1", "1"},
        {"waterDamageDelay", "3", "3"},
        {"destroyed", "1", "1"},
        {"noCollisionAsDestroyed", "1", "1"},
        {"stayAsDestroyed", "1", "1"},
        {"isPortalPassing", "1", "1"},
        {"portalPassingPosition", "0/1.5/0", "0/1.5/0"},
    };
    // Every class that answers for simple object templates takes them.
    for (const char* cls : {"SimpleObject", "Bundle", "SpawnPoint", "FreeCamera"}) {
        // Each class gets its own template name, so every round starts from a new template and not
        // from the values of the previous one.
        const std::string name = std::string("t") + cls;
        ASSERT_EQ(call("ObjectTemplate", "create", {cls, name}), name);
        for (const Case& c : cases) {
            const std::string line = std::string(cls) + ": " + c.name + " " + c.arg;
            // The answer is empty even where the value is changed on the way in, as with a grip of
            // 300; the conversion shows only in the read that follows.
            EXPECT_EQ(call("ObjectTemplate", c.name, {c.arg}), "") << line;
            EXPECT_EQ(call("ObjectTemplate", c.name), c.read) << line;
        }
    }
    // The set and get forms and the group's case.
    EXPECT_EQ(call("OBJECTTEMPLATE", "setMass", {"40"}), "");
    // Acts on the template of the loop's last round, which is still active.
    EXPECT_EQ(call("objecttemplate", "getMass"), "40");
}

// Tests every switch both ways: cleared while the other four are set, then set while the other
// four are cleared. A wrong mask in a setter or a getter shows up as a neighbour changing or
// reading wrongly.
TEST_F(Commands, FiveSwitchesShareOneByteWithoutDisturbingEachOther)
{
    ASSERT_EQ(call("ObjectTemplate", "create", {"SimpleObject", "crate"}), "crate");
    const char* const bits[] = {"hasMobilePhysics", "hasCollisionPhysics", "hasPointPhysics", "hasDynamicShadow",
                                "hasDecalEmitter"};
    for (const char* on : bits) {
        for (const char* b : bits)
            call("ObjectTemplate", b, {"1"});
        call("ObjectTemplate", on, {"0"});
        // Comparing b with on compares addresses, which is enough because both pointers come from
        // the same array.
        for (const char* b : bits)
            EXPECT_EQ(call("ObjectTemplate", b), b == on ? "0" : "1") << on << " cleared, " << b << " read";
        // Clears all five again, so the second pattern does not depend on what the first one left
        // behind.
        for (const char* b : bits)
            call("ObjectTemplate", b, {"0"});
        call("ObjectTemplate", on, {"1"});
        for (const char* b : bits)
            EXPECT_EQ(call("ObjectTemplate", b), b == on ? "1" : "0") << on << " set, " << b << " read";
    }
}

TEST_F(Commands, DeathSettingsKeepTheirSideEffects)
{
    ASSERT_EQ(call("ObjectTemplate", "create", {"SimpleObject", "wreck"}), "wreck");
    // A fade start switches fading on again.
    call("ObjectTemplate", "fadeAtTimeToLiveAfterDeath", {"0"});
    call("ObjectTemplate", "timeToStartFadeAfterDeath", {"5"});
    // Fading was switched off just above, so the 1 can come only from writing the fade start.
    EXPECT_EQ(call("ObjectTemplate", "fadeAtTimeToLiveAfterDeath"), "1");
    // Being reset means the object can be repaired; unsetting it keeps that.
    call("ObjectTemplate", "resetWhenRemoved", {"1"});
    // A new template answers 0 here, so the 1 is the work of resetWhenRemoved.
    EXPECT_EQ(call("ObjectTemplate", "canBeRepairedAndDestroyed"), "1");
    call("ObjectTemplate", "resetWhenRemoved", {"0"});
    EXPECT_EQ(call("ObjectTemplate", "resetWhenRemoved"), "0");
    EXPECT_EQ(call("ObjectTemplate", "canBeRepairedAndDestroyed"), "1");
    // The sinking speed's setter keeps no speed and restores the death times.
    call("ObjectTemplate", "timeToLiveAfterDeath", {"3"});
    // The time to live was set to 3 first so that its return to the default of 10 can be seen. A
    // script that sets both must therefore write the sinking speed before the death times.
    EXPECT_EQ(call("ObjectTemplate", "sinkInToLandAfterDeathSpeed", {"2"}), "");
    EXPECT_EQ(call("ObjectTemplate", "sinkInToLandAfterDeathSpeed"), "0");
    EXPECT_EQ(call("ObjectTemplate", "timeToLiveAfterDeath"), "10");
}

TEST_F(Commands, CollisionGroupsAddUpAndArmourEffectsAppendInOrder)
{
    ASSERT_EQ(call("ObjectTemplate", "create", {"SimpleObject", "crate"}), "crate");
    auto* t = static_cast<SimpleObjectTemplate*>(objectTemplateManager->getActiveObjectTemplate());
    // The bits are combined with OR and not summed: 4 and 4 stay 4, while 1 and 2 give 3. The text
    // 0x10 reads as decimal 0 because reading stops at the x, and -1 wraps round to all 32 bits.
    // After an 8, a word that does not read leaves the mask at 8.
    const struct {
        std::vector<const char*> adds;
        std::uint32_t mask;
    } groups[] = {{{"4", "4"}, 4u}, {{"1", "2"}, 3u}, {{"0x10"}, 0u}, {{"-1"}, 0xffffffffu}, {{"8", "oops"}, 8u}};
    for (const auto& g : groups) {
        // The command can only add bits, so the mask is cleared through the template between the
        // cases.
        t->setCollisionGroup(0);
        for (const char* bits : g.adds)
            EXPECT_EQ(call("ObjectTemplate", "addToCollisionGroup", {bits}), "") << bits;
        EXPECT_EQ(t->getCollisionGroup(), g.mask) << g.adds.back();
    }

    EXPECT_EQ(call("ObjectTemplate", "addArmorEffect", {"5", "Smoke", "0/1/0"}), "");
    // The same hit points and name again, with another position: it becomes a second effect and
    // does not replace the first.
    EXPECT_EQ(call("ObjectTemplate", "addArmorEffect", {"5", "Smoke", "1/2/3"}), "");
    // The name is kept as given and looked up only when armour is made.
    EXPECT_EQ(call("ObjectTemplate", "addArmorEffect", {"-2", "no such template", "4"}), "");
    // All three arguments are required. The refused call appends nothing, which the count of 3
    // below confirms.
    EXPECT_EQ(call("ObjectTemplate", "addArmorEffect", {"5", "Smoke"}),
              "Too few arguments, the min no of arguments is 3!");
    const auto& effects = t->getArmorEffects();
    // Asserted because the loop below uses the position in effects as an index into the three
    // expected entries.
    ASSERT_EQ(effects.size(), 3u);
    const struct {
        int hp;
        const char* name;
        Vec3 position;
    } expected[] = {{5, "Smoke", Vec3(0, 1, 0)}, {5, "Smoke", Vec3(1, 2, 3)}, {-2, "no such template", Vec3(4, 4, 4)}};
    for (std::size_t i = 0; i < effects.size(); ++i) {
        EXPECT_EQ(effects[i]->hp, expected[i].hp) << i;
        EXPECT_EQ(effects[i]->name, expected[i].name) << i;
        EXPECT_EQ(effects[i]->position, expected[i].position) << i;
    }
}

// Records which setter a script line reached.
class RecordingTemplate : public SimpleObjectTemplate {
public:
    // Notes the name as it arrived and stores a marked one. The mark tells a later read of the
    // stored name apart from an echo of the argument.
    void setGeometry(const std::string& name) override
    {
        seen.push_back(name);
        SimpleObjectTemplate::setGeometry("stored:" + name);
    }
    std::vector<std::string> seen;
};

TEST_F(Commands, GeometryGoesThroughTheTemplatesOwnSetter)
{
    auto* t = new RecordingTemplate;
    t->setName("recorder");
    // The call below names no template and still reaches this one, so registering it has also made
    // it active.
    ASSERT_TRUE(objectTemplateManager->registerTemplate(t));
    // Gives up the reference held since new. The manager keeps its own, which is what lets t be
    // used in the rest of the test.
    t->release();
    EXPECT_EQ(call("ObjectTemplate", "geometry", {"tank hull"}), "");
    // Exactly one entry: the setter ran once, and the argument arrived whole with its space.
    EXPECT_EQ(t->seen, std::vector<std::string>{"tank hull"});
    // Read straight from the stored name.
    EXPECT_EQ(call("ObjectTemplate", "geometry"), "stored:tank hull");
    // The AI template name is stored directly.
    EXPECT_EQ(call("ObjectTemplate", "aiTemplate", {"Guard"}), "");
    // No mark here, unlike the geometry name.
    EXPECT_EQ(t->getAITemplate(), "Guard");
}

// At namespace scope because the warning hook is a plain function pointer and has no other way to
// hand its texts to a test.
std::vector<std::string> warnings;

void collectWarning(const std::string& text)
{
    warnings.push_back(text);
}

TEST_F(Commands, AnArgumentThatDoesNotReadKeepsTheLastValueAndWarns)
{
    warnings.clear();
    // The hook is shared by the whole process, so the previous one is kept and put back at the
    // end.
    const ConsoleWarningHook previous = setConsoleWarningHook(&collectWarning);
    ASSERT_EQ(call("ObjectTemplate", "create", {"SimpleObject", "crate"}), "crate");
    // Each bad text fails for its type: a switch reads 0 or 1 but not true or 2, x9 does not start
    // with a number, and /1/1 lacks its first component.
    const struct {
        const char* name;
        const char* good;
        const char* bad;
        const char* read;
    } cases[] = {
        {"mass", "7", "abc", "7"},
        {"damageFromWater", "1", "true", "1"},
        {"hasMobilePhysics", "1", "2", "1"},
        {"explosionMaterial", "9", "x9", "9"},
        {"dragOffset", "1/2/3", "/1/1", "1/2/3"},
    };
    for (const auto& c : cases) {
        // Writes a value that reads, which also leaves it in the command's argument slot. The slot
        // belongs to the command and not to the template.
        call("ObjectTemplate", c.name, {c.good});
        // The template changes in between: the bad line stores the last
        // value that read, not what the template holds.
        call("ObjectTemplate", "create", {"SimpleObject", std::string("other_") + c.name});
        // Counted after the new template is made, so that only warnings from the bad line are
        // compared.
        const std::size_t before = warnings.size();
        EXPECT_EQ(call("ObjectTemplate", c.name, {c.bad}), "") << c.name;
        // The new template would answer its default, a mass of 1 for example. Reading 7 shows that
        // the bad line did store something, namely the value left in the slot.
        EXPECT_EQ(call("ObjectTemplate", c.name), c.read) << c.name;
        // Exactly one warning for a bad line. The assertion also guards the use of back() below.
        ASSERT_EQ(warnings.size(), before + 1) << c.name;
        EXPECT_NE(warnings.back().find(c.bad), std::string::npos) << warnings.back();
    }
    setConsoleWarningHook(previous);
}

// The first "mass" line of a process that does not read stores the slot's
// start value: checked in a fresh process, since earlier tests fill it.
TEST_F(Commands, FirstMassThatDoesNotReadStoresZero)
{
    // In this style the child process starts the test program afresh and runs only this test, so
    // the slot still has its start value. A plain fork would inherit whatever earlier tests had
    // left in it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child judges itself and exits inside the statement; the parent sees only the exit code
    // and the text on stderr. A new template has a mass of 1, so reading 0 proves that the bad
    // line was stored.
    EXPECT_EXIT(
        {
            setConsoleWarningHook(&collectWarning);
            call("ObjectTemplate", "create", {"SimpleObject", "crate"});
            call("ObjectTemplate", "mass", {"abc"});
            const bool ok = call("ObjectTemplate", "mass") == "0" && warnings.size() == 1;
            std::fprintf(stderr, ok ? "stored 0\n" : "stored something else\n");
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "stored 0");
}

// The float answers against '%g' of the value rounded to a 32-bit float, as
// a small Python model computes them.
TEST_F(Commands, FloatAnswersAreTheShortFormOfTheSingleValue)
{
    const char* source = std::getenv("GAMEHOST_SOURCE_DIR");
    // Without the source directory the script cannot be found, so the test is skipped and not
    // failed.
    if (!source)
        GTEST_SKIP() << "GAMEHOST_SOURCE_DIR not set";
    // Picked around the limits of the format: 16777217 needs more than the 24 bits of a float and
    // becomes 16777216, and 1234567 has more than the six digits that '%g' keeps, giving
    // 1.23457e+06. Also covered are negative zero, small exponents and a value close to the
    // largest float.
    const std::vector<std::string> inputs = {"-14.73",   "7.2",      "0.1",       "1e6",     "16777217", "123456789",
                                             "0.000123", "1.5e-7",   "-0.0",      "3.4e38",  "99999.95", "100000.5",
                                             "2.5",      "0.3333333", "1234567", "-9.87654321e-5"};
    // The single quotes keep the shell from splitting a source path that contains spaces.
    std::string command = "python3 '" + std::string(source) + "/engine/WorldObjTemplBase/tests/float_texts.py'";
    for (const std::string& v : inputs)
        command += " '" + v + "'";
    // One run of the script serves all inputs; it is expected to print one line for each, in the
    // same order.
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string text;
    char buffer[256];
    // fread does not terminate the buffer, so exactly n bytes are appended each time. The loop
    // ends when nothing more arrives.
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        text.append(buffer, n);
    // Waits for the script and returns its status. This comes after the output has been read to
    // the end, since a script blocked on a full pipe would never finish.
    ASSERT_EQ(pclose(pipe), 0) << "python3 failed";
    std::istringstream lines(text);
    ASSERT_EQ(call("ObjectTemplate", "create", {"SimpleObject", "crate"}), "crate");
    for (const std::string& v : inputs) {
        std::string expected;
        // Stops the test if the script printed fewer lines than there are inputs, before a missing
        // line could be compared as an empty text.
        ASSERT_TRUE(std::getline(lines, expected)) << v;
        for (const char* name : {"mass", "deepWaterLevel"}) {
            call("ObjectTemplate", name, {v});
            EXPECT_EQ(call("ObjectTemplate", name), expected) << name << " " << v;
        }
        // A vector prints each component in the same short form, so 7.2 three times must answer
        // 7.2/7.2/7.2.
        call("ObjectTemplate", "dragOffset", {v + "/" + v + "/" + v});
        EXPECT_EQ(call("ObjectTemplate", "dragOffset"), expected + "/" + expected + "/" + expected) << v;
    }
}

TEST_F(Commands, CommandsStillRunAfterTheModuleCloses)
{
    // Closing and releasing a module object leaves the commands in the registry, and they go on
    // acting on the active template. Other tests in the same process depend on that if they run
    // after this one.
    auto* module = new ObjTemplBaseModule();
    EXPECT_TRUE(module->close());
    module->release();
    ASSERT_EQ(call("ObjectTemplate", "create", {"SimpleObject", "crate"}), "crate");
    EXPECT_EQ(call("ObjectTemplate", "mass", {"3"}), "");
    // 3 and not the default of 1, so the write reached the template after the close.
    EXPECT_EQ(call("ObjectTemplate", "mass"), "3");
}

} // namespace
} // namespace templbasetest
