// The game template module's command list against the full golden list of
// its 383 commands; the value types its commands are declared with; and the
// two targets, the active template and the active object.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "TemplateTestSupport.h"
#include "core/console/ConsoleClass.h"
#include "core/tests/FakeConsoleCaller.h"
#include "game/objects/templates/GameTemplateIds.h"
#include "game/objects/templates/ObjTemplQZModule.h"
#include "game/objects/commands/ObjectCommandTarget.h"
#include "game/objects/templates/TemplateConsoleTypes.h"

using namespace templatetest;

namespace {

// One row of the golden list, split into the same facts a ConsoleObject answers about itself, so
// that the two can be compared field by field. The target stays text because it is either a number
// or the word always; it is converted with stoul only once that word is ruled out.
struct GoldenRow {
    std::string group, name;
    unsigned int access = 0;
    int kind = 0, min = 0, max = 0;
    std::string result;
    std::vector<std::string> args;
    std::string target; // a class id, or "always"
};

// Reads the file afresh on each call. The EXPECT checks record a failure and carry on, so a
// missing file yields an empty vector; both callers then stop at their own ASSERT on the row
// count.
std::vector<GoldenRow> goldenRows()
{
    // The environment variable wins over the directory compiled into the binary, so a run can take
    // its golden list from another source tree.
    const char* source = std::getenv("GAMEHOST_SOURCE_DIR");
    const std::string root = source ? source : GAMEHOST_REPO_DIR;
    std::ifstream in(root + "/game/objects/tests/golden/template-commands.txt");
    EXPECT_TRUE(in.good()) << "golden list missing";
    std::vector<GoldenRow> rows;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        GoldenRow row;
        std::string key, args;
        // Extraction splits on whitespace, so no field may be empty or hold a blank. An argument
        // type spelled with a space would lose its second word to target without setting the fail
        // bit.
        fields >> key >> row.access >> row.kind >> row.min >> row.max >> row.result >> args >> row.target;
        EXPECT_FALSE(fields.fail()) << line;
        // Splits at the first dot. A key without one would end up whole in both fields, because
        // npos + 1 wraps to 0.
        row.group = key.substr(0, key.find('.'));
        row.name = key.substr(key.find('.') + 1);
        // A dash stands for no arguments, since an empty field could not be extracted. "Vec3,Vec3"
        // gives two entries, the dash gives none.
        std::istringstream list(args == "-" ? std::string() : args);
        for (std::string type; std::getline(list, type, ',');)
            row.args.push_back(type);
        rows.push_back(row);
    }
    return rows;
}

} // namespace

// Checks the golden file against fixed totals and its own consistency without touching a
// registered command, so a failure here points at the list and not at the module.
TEST(TemplateCommands, GoldenListHoldsTheThreeGroupsInOrder)
{
    const std::vector<GoldenRow> rows = goldenRows();
    // Has to be an ASSERT: the checks after the loop index rows 0, 15 and the last one, which an
    // empty list does not have.
    ASSERT_EQ(rows.size(), 383u);
    std::map<std::string, int> groups;
    int properties = 0, textPositions = 0, textProperties = 0, runs = 0;
    // Maps each group and name to the targets bound to it. It serves twice: a failed insert
    // exposes a repeated binding, and the set sizes give the count of shared names at the end.
    std::map<std::string, std::set<std::string>> targetsOfName;
    std::string lastGroup, lastTarget;
    for (const GoldenRow& row : rows) {
        SCOPED_TRACE(row.group + "." + row.name);
        ++groups[row.group];
        EXPECT_EQ(row.access, 2u);
        // The file lists a type for optional arguments too, so the length equals max and not min.
        // The registration test relies on this when it indexes args up to max.
        ASSERT_EQ(static_cast<int>(row.args.size()), row.max);
        // A property is read with no argument and written with one, hence 0 to 1, and the type it
        // takes is the type it answers. A method has a fixed argument count.
        if (row.kind == kConsoleProperty) {
            ++properties;
            EXPECT_EQ(row.min, 0);
            EXPECT_EQ(row.max, 1);
            EXPECT_EQ(row.args[0], row.result);
            textProperties += row.result == "std::string";
        } else {
            ASSERT_EQ(row.kind, kConsoleMethod);
            EXPECT_EQ(row.min, row.max);
            EXPECT_EQ(row.result, row.group == "Object" && row.name == "getOSId" ? "int" : "void");
        }
        for (const std::string& type : row.args)
            textPositions += type == "std::string";
        // Counts unbroken blocks of equal group and target. The first row opens a block because
        // lastGroup starts empty; targets A, A, B, A in one group would make three. A command
        // moved out of its block raises the number even when the totals stay the same.
        if (row.group != lastGroup || row.target != lastTarget)
            ++runs;
        lastGroup = row.group;
        lastTarget = row.target;
        // One target never binds a name twice.
        EXPECT_TRUE(targetsOfName[row.group + "." + row.name].insert(row.target).second);
    }
    EXPECT_EQ(groups, (std::map<std::string, int>{{"Object", 15}, {"ObjectTemplate", 367}, {"Admin", 1}}));
    EXPECT_EQ(rows.front().name, "setTeam");
    // The 15 Object rows take indexes 0 to 14, so index 15 is the first row after them.
    EXPECT_EQ(rows[15].name, "createSkeleton");
    EXPECT_EQ(rows.back().name, "collisionLatency");
    EXPECT_EQ(properties, 273);
    EXPECT_EQ(textPositions, 65);
    EXPECT_EQ(textProperties, 28);
    EXPECT_EQ(runs, 25);
    int shared = 0;
    // Searching backwards from position 0 can match only at the start, which makes rfind a prefix
    // test. A name counts once however many classes bind it.
    for (const auto& [key, targets] : targetsOfName)
        shared += key.rfind("ObjectTemplate.", 0) == 0 && targets.size() > 1;
    EXPECT_EQ(shared, 25);
}

// Walks the module's command list and the golden rows in step. The sizes agree only because the
// test environment takes its probe command off the list again after the module's init.
TEST_F(TemplateTest, RegisteredCommandsKeepTheGoldenOrderAndRecords)
{
    const std::vector<GoldenRow> rows = goldenRows();
    // The golden file capitalises the group names, while getObjectName answers them with a small
    // first letter.
    const std::map<std::string, std::string> objectNames = {
        {"Object", "object"}, {"ObjectTemplate", "objectTemplate"}, {"Admin", "admin"}};
    // Every row is registered: each command is the next row.
    ASSERT_EQ(objTemplQZList().size(), rows.size());
    size_t at = 0;
    for (const ConsoleObject* command : objTemplQZList()) {
        const std::string name = command->getFunctionName();
        ASSERT_LT(at, rows.size());
        const GoldenRow& row = rows[at++];
        // Stops at the first mismatch, since one missing or extra command would shift each row
        // after it and bury the cause.
        ASSERT_TRUE(objectNames.at(row.group) == command->getObjectName() && row.name == name)
            << command->getObjectName() << "." << name << " is out of order or unknown";
        SCOPED_TRACE(row.group + "." + row.name);
        EXPECT_EQ(command->getAccess(), row.access);
        EXPECT_TRUE(command->isDynamic());
        // A read run by an earlier test of this process leaves a result
        // behind; a command without a result never holds one.
        if (row.result == "void") {
            EXPECT_FALSE(command->hasReturnValue());
        }
        EXPECT_EQ(command->getType(), row.kind);
        EXPECT_EQ(command->getMinNoArgs(), row.min);
        EXPECT_EQ(command->getMaxNoArgs(), row.max);
        EXPECT_STREQ(command->getReturnType(), row.result.c_str());
        for (int i = 0; i < row.max; ++i)
            EXPECT_STREQ(command->getArgType(i), row.args[i].c_str()) << i;

        // Nothing active: only the two commands without a target answer.
        EXPECT_EQ(command->isActive(), row.target == "always");
        if (row.target == "always")
            continue;
        const auto classId = static_cast<std::uint32_t>(std::stoul(row.target));
        if (row.group == "ObjectTemplate") {
            ClassTemplate other(38000, {38001});
            // An active template alone is not enough: this one answers to 38000 and 38001, and the
            // command must still refuse it.
            objectTemplateManager->setActiveObjectTemplate(&other);
            EXPECT_FALSE(command->isActive());
            // A template that only implements the bound class counts.
            ClassTemplate implementing(38000, {classId});
            objectTemplateManager->setActiveObjectTemplate(&implementing);
            EXPECT_TRUE(command->isActive());
            // The template is local to this block, so it must not stay active beyond it. The next
            // round also begins by checking the command with nothing active.
            objectTemplateManager->setActiveObjectTemplate(nullptr);
        } else {
            // The object's template must be of the bound class itself.
            ClassTemplate implementing(38000, {classId});
            // This template is built like the one that made a template command active above. It
            // implements the class but answers 38000 as its own id, which an object command does
            // not accept.
            Object object(&implementing);
            objectManager->setActiveObject(&object);
            EXPECT_FALSE(command->isActive());
            objectManager->setActiveObject(nullptr);
        }
    }
}

namespace {

// Settings of a test template and a test object, under the value types of
// the module's commands.
struct Settings : ClassTemplate {
    // The own id is 38000 while the commands below are bound to 38036, so they reach this template
    // through the ids it implements.
    Settings() : ClassTemplate(38000, {38036}) {}
    unsigned int count = 0;
    Vec3 offset;
    Vec3 position;
    Vec2 point;
    vorn::qz::KitType kit = vorn::qz::KTNone;
    VehicleType vehicle = VTHeavyTank;
    ToolTipType toolTip = TTHeavyTank;
    AmmoBar bar = ABNone;
    ProjectileType projectile = PTInvalid;
    float speed = 0.0f;
    std::string icon;
};

// Built on first call, so the list exists when the constructors of the global commands below
// receive it during static initialization.
std::list<ConsoleObject*>& typeList()
{
    static std::list<ConsoleObject*> list;
    return list;
}

using enum ConsoleName;
using Active = decltype(&consoleActiveTemplate<Settings, 38036>);
// A constant expression, because the address is passed as a template argument to the commands
// below that act on a template.
constexpr Active active = &consoleActiveTemplate<Settings, 38036>;

// Globals of one file are constructed from top to bottom, so this has to stand above the commands,
// which state no object name or access of their own.
SetConsoleClassDefaults TypesfullAccessSetConsoleClassDefaults("TemplateTypes", fullAccess);
ConsoleProperty<U32, &Settings::count, nullptr, active> cmdCount{typeList(), Dynamic, "count"};
// offset and position are both Vec3 members. The declared value type sets the registered name:
// ConsoleVec3 gives "Vec3", the plain Vec3 of the next command gives "Math::Vec3".
ConsoleProperty<ConsoleVec3, &Settings::offset, nullptr, active> cmdOffset{typeList(), Dynamic, "offset"};
ConsoleProperty<Vec3, &Settings::position, nullptr, active> cmdPosition{typeList(), Dynamic, "position"};
// The captureless lambda takes the place of a member function and receives the target found by
// active as its first parameter.
ConsoleMethod<void(ConsoleVec2), [](Settings& s, const Vec2& p) { s.point = p; }, active> cmdPoint{
    typeList(), Dynamic, "addPoint"};
ConsoleProperty<ConsoleKitType, &Settings::kit, nullptr, active> cmdKit{typeList(), Dynamic, "type"};
ConsoleMethod<void(VehicleType), [](Settings& s, VehicleType v) { s.vehicle = v; }, active> cmdVehicle{
    typeList(), Dynamic, "vehicleType"};
ConsoleMethod<void(ToolTipType), [](Settings& s, ToolTipType v) { s.toolTip = v; }, active> cmdToolTip{
    typeList(), Dynamic, "toolTipType"};
ConsoleMethod<void(AmmoBar), [](Settings& s, AmmoBar v) { s.bar = v; }, active> cmdBar{typeList(), Dynamic,
                                                                                       "primaryAmmoBar"};
ConsoleMethod<void(ProjectileType), [](Settings& s, ProjectileType v) { s.projectile = v; }, active> cmdProjectile{
    typeList(), Dynamic, "projectileType"};
ConsoleProperty<float, &Settings::speed, nullptr, active> cmdSpeed{typeList(), Dynamic, "speed"};
ConsoleProperty<std::string, &Settings::icon, nullptr, active> cmdIcon{typeList(), Dynamic, "icon"};
ConsoleProperty<int, &TestSpawner::team, nullptr, consoleActiveObjectOf<TestSpawner, 38049>> cmdTeam{
    typeList(), Dynamic, "team"};

class TemplateTypesTest : public TemplateTest {
protected:
    void SetUp() override
    {
        TemplateTest::SetUp();
        // The fixture is rebuilt for each test but the command list lives as long as the process,
        // so the flag keeps the same commands from being registered twice.
        static bool filed = false;
        if (!filed)
            mainConsoleObjects().registerConsoleObjects(typeList());
        filed = true;
        // settings belongs to the fixture, so each test starts from its defaults, and TearDown
        // clears the active template before the fixture is destroyed.
        objectTemplateManager->setActiveObjectTemplate(&settings);
    }
    // A write answers an empty text, a read the value's text, and a command without a target an
    // error line, so the tests tell all three apart by one string.
    std::string call(const std::string& function, std::vector<std::string> args = {})
    {
        return vorn::mox2::testing::FakeConsoleCaller{mainConsoleObjects()}.call("templateTypes", function, std::move(args));
    }
    Settings settings;
};

} // namespace

TEST_F(TemplateTypesTest, ValueTypesRegisterTheirNamesAndReadAndWriteTheirTexts)
{
    const std::pair<const ConsoleObject*, const char*> names[] = {
        {&cmdCount, "U32"},        {&cmdOffset, "Vec3"},
        {&cmdPosition, "Math::Vec3"}, {&cmdPoint, "Vec2"},
        {&cmdKit, "qz::KitType"},  {&cmdVehicle, "vorn::mox2::world::VehicleType"},
        {&cmdToolTip, "vorn::mox2::world::ToolTipType"}, {&cmdBar, "vorn::mox2::world::AmmoBar"},
        {&cmdProjectile, "ProjectileType"}, {&cmdSpeed, "float"},
    };
    for (const auto& [command, name] : names)
        EXPECT_STREQ(command->getArgType(0), name) << command->getFunctionName();

    struct Case {
        const char* function;
        const char* argument;
        const char* readBack; // the property's text afterwards
    };
    // The rows share one Settings and run in order: abc reads back 12 because the row before
    // stored it. For the unsigned count, -1 wraps to 2^32 - 1. A vector takes slashes or commas,
    // with blanks, and is written back with slashes; a single 5 fills all three parts. Floats are
    // written with six significant digits, so 1234567 comes back as 1.23457e+06.
    const Case cases[] = {
        {"count", "-1", "4294967295"},
        {"count", "12", "12"},
        {"count", "abc", "12"}, // does not read: keeps the value before
        {"offset", "1/0.5/-2", "1/0.5/-2"},
        {"offset", "1, 2 ,3", "1/2/3"},
        {"offset", "5", "5/5/5"},
        {"position", "0.25/1/2", "0.25/1/2"},
        {"type", "KTAT", "KTAT"},
        {"type", "6", "KTATAlt"},
        {"type", "at", ""}, // no kit: written as nothing
        {"speed", "0.1", "0.1"},
        {"speed", "1234567", "1.23457e+06"},
        {"icon", "a b.tga", "a b.tga"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.function) + " " + c.argument);
        // Even the text that does not read is answered with nothing, so the read on the next line
        // is what shows whether the value changed.
        EXPECT_EQ(call(c.function, {c.argument}), "");
        EXPECT_EQ(call(c.function), c.readBack);
    }

    EXPECT_EQ(call("addPoint", {"3/4"}), "");
    EXPECT_EQ(settings.point.x, 3.0f);
    EXPECT_EQ(settings.point.y, 4.0f);
    // The same word goes to two enumerations, and the declared type of each command decides which
    // constant it becomes.
    call("vehicleType", {"ATGun"});
    call("toolTipType", {"ATGun"});
    EXPECT_EQ(settings.vehicle, VTATGun);
    EXPECT_EQ(settings.toolTip, TTATGun);
    // An enumeration always stores: a word it does not know gives the no-match value.
    call("vehicleType", {"Hovercraft"});
    EXPECT_EQ(settings.vehicle, VTNumTypes);
    call("primaryAmmoBar", {"HeatBarOnly"});
    EXPECT_EQ(settings.bar, ABHeatBarOnly);
    call("projectileType", {"4"});
    EXPECT_EQ(settings.projectile, PTSmokeGrenade);
    // PTInvalid is also the initial value, so this proves a store only because the 4 before it
    // left another value behind.
    call("projectileType", {"0"});
    EXPECT_EQ(settings.projectile, PTInvalid);
}

TEST_F(TemplateTypesTest, TemplateCommandsActOnTheActiveTemplateThatImplementsTheirClass)
{
    EXPECT_EQ(call("count", {"7"}), "");
    EXPECT_EQ(settings.count, 7u);
    // A second template of the same type still holds 0 while settings holds 7, which shows that
    // the command looks up the active template on each call.
    Settings other;
    objectTemplateManager->setActiveObjectTemplate(&other);
    EXPECT_EQ(call("count"), "0");
    ClassTemplate unrelated(38036 + 1);
    objectTemplateManager->setActiveObjectTemplate(&unrelated);
    EXPECT_EQ(call("count"), "Method is not active!");
}

TEST_F(TemplateTypesTest, ObjectCommandsActOnTheActiveObjectWhoseTemplateIsOfTheirClass)
{
    // This constant and the 38049 in cmdTeam must be the same id, otherwise the write to spawner
    // would find no target.
    ClassTemplate spawnerTemplate(CID_ObjectSpawnerTemplate);
    ClassTemplate implementing(38000, {CID_ObjectSpawnerTemplate});
    // spawner alone meets both conditions. The template of wrongTemplate merely implements the
    // class, noTemplate has none, and plain has the right template but is not a TestSpawner, so it
    // has no team to act on.
    TestSpawner spawner(&spawnerTemplate);
    TestSpawner wrongTemplate(&implementing);
    TestSpawner noTemplate;
    Object plain(&spawnerTemplate);

    EXPECT_EQ(call("team"), "Method is not active!"); // no active object
    objectManager->setActiveObject(&spawner);
    EXPECT_EQ(call("team", {"2"}), "");
    EXPECT_EQ(spawner.team, 2);
    EXPECT_EQ(call("team"), "2");
    for (Object* other : {static_cast<Object*>(&wrongTemplate), static_cast<Object*>(&noTemplate), &plain}) {
        objectManager->setActiveObject(other);
        EXPECT_EQ(call("team"), "Method is not active!");
    }
}
