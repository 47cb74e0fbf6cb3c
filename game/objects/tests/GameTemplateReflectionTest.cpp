// The game templates in the reflection tree: the active template reached by
// the "objectTemplate" path answers its class's properties and those of the
// classes it is linked under, names without regard to case, values stored
// unbounded, virtual accessors reaching overrides, the properties that share
// a member with a console command, and a saved tree read back.

#include <gtest/gtest.h>

#include <strings.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "TemplateTestSupport.h"
#include "core/tests/TempDir.h"
#include "game/objects/items/Kit.h"
#include "game/objects/soldier/QZSoldierTemplate.h"
#include "game/objects/vehicles/PlayerControlObjectTemplate.h"
#include "game/objects/weapons/ClusterProjectileTemplate.h"
#include "game/objects/weapons/FireArms.h"
#include "game/objects/weapons/ProjectileTemplate.h"
#include "console/ConsoleHooks.h"
#include "reflection/wrappers/SimpleWrapperMan.h"
#include "reflection/trees/TreeFiles.h"
#include "reflection/wrappers/Wrapper.h"
#include "reflection/wrappers/WrapperMan.h"

using namespace templatetest;

namespace {

// A vehicle template that sees its gyroscope switched.
class WatchedVehicleTemplate : public PlayerControlObjectTemplate {
public:
    // Notes the call and then passes it on, so the base class still stores the value and a test
    // can check both.
    void setHasGyroScope(bool on) override
    {
        calls.push_back(on);
        PlayerControlObjectTemplate::setHasGyroScope(on);
    }
    // One entry per setter call, in call order.
    std::vector<bool> calls;
};

// The console's reflection front end, as the program installs it.
class PathFrontEnd : public io::ConsoleReflection {
public:
    // Console lines end up in the same wrapper manager that the fixture's path() calls directly.
    // That lets a test set a property by one route and read it by the other.
    bool execute(const std::vector<std::string>& path, const std::vector<std::string>& arguments,
                 std::string& result) override
    {
        return vorn::mox2::simpleWrapperMan().execute(path, arguments, result);
    }
    // Listing children and loading a tree through the console are both refused. The saved-tree
    // test calls vorn::loadWrapTree itself and does not need them.
    bool childrenOf(const std::vector<std::string>&, std::vector<io::ReflectionChild>&) override { return false; }
    bool loadWrapTree(const std::string&) override { return false; }
};

class GameTemplateReflection : public TemplateTest {
protected:
    void SetUp() override
    {
        TemplateTest::SetUp();
        // The call hands back the front end that was installed before, which must be kept so that
        // TearDown can put it back.
        previous = io::setConsoleReflection(&frontEnd);
    }
    void TearDown() override
    {
        // frontEnd is a member of this fixture, so the console must let go of it before the
        // fixture is destroyed; otherwise it would hold a dangling pointer. The order mirrors
        // SetUp in reverse.
        io::setConsoleReflection(previous);
        TemplateTest::TearDown();
    }
    PathFrontEnd frontEnd;
    io::ConsoleReflection* previous = nullptr;

    // Creates a template by its type name and makes it the active one. The pointer returned is
    // borrowed: the caller must not release it. It is null when nothing was made or when the made
    // object is not a T.
    template <class T>
    T* activate(const std::string& type, const std::string& name)
    {
        IObjectTemplate* made = objectTemplateManager->createTemplate(type, name);
        EXPECT_NE(made, nullptr) << type;
        objectTemplateManager->setActiveObjectTemplate(made);
        // The registry keeps its own reference.
        if (made)
            made->release();
        // Runs after the release above, so it depends on the registry's reference to keep the
        // object alive. A null made simply gives null.
        return dynamic_cast<T*>(made);
    }
    // "objectTemplate.<name>" through the dotted-path front end; the answer,
    // or "<failed>".
    static std::string path(const std::string& name, std::vector<std::string> args = {})
    {
        std::string answer;
        // With no arguments this reads the property and the answer is its text. With one argument
        // it sets the property and the answer is "". The word "<failed>" keeps a refused path
        // apart from a successful set.
        const bool ran = vorn::mox2::simpleWrapperMan().execute({"objectTemplate", name}, args, answer);
        return ran ? answer : "<failed>";
    }
    // The binding `name` answers for the active template.
    static vorn::Wrapper* binding(const char* name)
    {
        vorn::Wrapper* w = nullptr;
        std::vector<vorn::Wrapper*> children;
        // Asks for what lies under "objectTemplate", so the result depends on which template is
        // active at the moment. It stays null when the path has no functions or when no child
        // bears the name.
        if (vorn::mox2::simpleWrapperMan().funcs_for_wrapper({"objectTemplate"}, children))
            for (vorn::Wrapper* child : children)
                if (strcasecmp(child->name(), name) == 0)
                    w = child;
        return w;
    }
};

TEST_F(GameTemplateReflection, VehiclePropertiesWithTheirDefaultsHelpAndFlags)
{
    auto* t = activate<PlayerControlObjectTemplate>("PlayerControlObject", "tank");
    const char* const regulator = "c1/c2 in equation: c1(v + c2a)";
    // The four regulator pairs share one help text, so it is named once and compared by content
    // below.
    const struct {
        const char* name;
        const char* value;
        const char* help;
    } rows[] = {
        {"regulateYawInput", "55", nullptr},
        {"regulatePitchInput", "55", nullptr},
        {"regulateRollInput", "55", nullptr},
        {"regulateVerticalPosInput", "55", nullptr},
        {"regulateYaw", "0/0", regulator},
        {"regulatePitch", "0/0", regulator},
        {"regulateRoll", "0/0", regulator},
        {"regulateVerticalPos", "0/0", regulator},
        {"maxVertRegAngle", "10", "degrees, at this vertical angle still max regulator input"},
        {"noVertRegAngle", "20", "degrees, at this vertical angle no regulator input"},
        {"HasGyroscope", "false", "makes the gyroscope appear for the vehicle"},
        {"ShowPCOCockpit", "true", "if true, shows cockpit LOD geometry when seated and firstperson"},
    };
    // Runs before any property is set, because the value column holds the defaults of a fresh
    // template.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(path(row.name), row.value);
        vorn::Wrapper* w = binding(row.name);
        // Must stop the test when the binding is missing, since the lines after it use the
        // pointer.
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->m_flags.bits(), 0x15);
        EXPECT_EQ(w->numArgs(), 1);
        EXPECT_EQ(w->numDefArgs(), 1);
        const char* help = w->help();
        // A null help pointer and an empty help string both count as no help, so either one
        // matches a nullptr in the table.
        EXPECT_EQ(help && *help ? std::string(help) : std::string("<none>"), row.help ? row.help : "<none>");
    }

    // The pair as text, both ways; no bounds on any value.
    EXPECT_EQ(path("regulateYaw", {"2/0.5"}), "");
    // The text before the slash goes to x and the text after it to y, so "2/0.5" gives x = 2 and y
    // = 0.5.
    EXPECT_FLOAT_EQ(t->getRegulateYaw().x, 2.0f);
    EXPECT_FLOAT_EQ(t->getRegulateYaw().y, 0.5f);
    EXPECT_EQ(path("regulateYaw"), "2/0.5");
    path("maxVertRegAngle", {"1e9"});
    path("regulateRollInput", {"-1000000000"});
    // Values far beyond any sensible angle or input come back as given, which shows that the
    // setters neither clamp nor refuse. The integer used still fits in 32 bits.
    EXPECT_FLOAT_EQ(t->getMaxVertRegAngle(), 1e9f);
    EXPECT_EQ(t->getRegulateRollInput(), -1000000000);
    // Names are found in any case.
    EXPECT_EQ(path("hasgyroscope", {"true"}), "");
    EXPECT_TRUE(t->getHasGyroScope());
    EXPECT_EQ(path("REGULATEYAWINPUT"), "55");
}

TEST_F(GameTemplateReflection, VirtualAccessorsReachAnOverride)
{
    // Built on the stack and not by the manager, because the type name "PlayerControlObject" would
    // give the plain class without the recording override.
    WatchedVehicleTemplate watched;
    objectTemplateManager->setActiveObjectTemplate(&watched);
    EXPECT_EQ(path("HasGyroscope", {"true"}), "");
    EXPECT_EQ(path("HasGyroscope", {"false"}), "");
    // Two sets give exactly two calls, in order. Reads of the property or doubled calls through
    // the setter would add entries here.
    EXPECT_EQ(watched.calls, (std::vector<bool>{true, false}));
    // Clears the active template while the local object still exists, so the manager is not left
    // pointing at it when the test ends.
    objectTemplateManager->setActiveObjectTemplate(nullptr);
}

TEST_F(GameTemplateReflection, SoldierAndFireArmsPropertiesShareMembersWithTheConsole)
{
    auto* soldier = activate<QZSoldierTemplate>("QZSoldier", "trooper");
    const std::pair<const char*, const char*> soldierDefaults[] = {
        {"baseAccel", "100"},        {"hitParalyzeTime", "1"},         {"zoomedSpeedFactor", "1"},
        {"zoomedAccelFactor", "1"},  {"freeFireYawHackFactor", "0.5"}, {"freeFirePitchHackFactor", "0.5"},
    };
    for (const auto& [name, value] : soldierDefaults)
        EXPECT_EQ(path(name), value) << name;
    // The console sets a value and the path reads it, then the path sets one and the member is
    // read. Both routes must therefore end in the same float.
    EXPECT_EQ(run("ObjectTemplate.setZoomedSpeedFactor 0.25").second, "");
    EXPECT_EQ(path("zoomedSpeedFactor"), "0.25");
    EXPECT_EQ(run("ObjectTemplate.setZoomedAccelFactor 3").second, "");
    EXPECT_EQ(path("zoomedAccelFactor"), "3");
    path("zoomedSpeedFactor", {"-1e9"});
    EXPECT_FLOAT_EQ(soldier->zoomedSpeedFactor, -1e9f);
    // A vehicle property is no soldier's.
    EXPECT_EQ(path("regulateYawInput"), "<failed>");

    auto* rifle = activate<FireArmsTemplate>("FireArms", "rifle");
    const char* const angles[] = {"LeftAngle", "RightAngle", "UpAngle", "DownAngle", "LieUpAngle", "LieDownAngle"};
    // Must keep the order of the angles array: index i pairs a property name with the member it
    // should reach.
    float* const members[] = {&rifle->leftAngle, &rifle->rightAngle, &rifle->upAngle,
                              &rifle->downAngle, &rifle->lieUpAngle, &rifle->lieDownAngle};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(angles[i]);
        EXPECT_EQ(path(angles[i]), "0");
        // First direction: text set through the tree must land in the member. Each angle gets its
        // own number, 10 to 15, so two crossed bindings would show up.
        path(angles[i], {std::to_string(10 + i)});
        EXPECT_FLOAT_EQ(*members[i], static_cast<float>(10 + i));
        *members[i] = 40.0f + i;
        // Second direction: the member is changed behind the tree's back and the path must show
        // it, so no value is cached. Whole floats print without a fraction, "45" for the last one.
        EXPECT_EQ(path(angles[i]), std::to_string(40 + i));
    }
    // The console property of the same member (console lines only set
    // here: a read leaves the command's result behind for later tests).
    EXPECT_EQ(run("ObjectTemplate.rightAngle 7.5").second, "");
    EXPECT_EQ(path("RightAngle"), "7.5");
    EXPECT_EQ(run("ObjectTemplate.lieDownAngle -3").second, "");
    EXPECT_EQ(path("lieDownAngle"), "-3");
    // The loop left this member at 40 with i = 0, and the console lines since then touched other
    // members. Both spellings must find it.
    EXPECT_EQ(path("leftangle"), "40");
    EXPECT_EQ(path("LEFTANGLE"), "40");
    const std::pair<const char*, const char*> fireArms[] = {
        {"soundOverlapTime", "0.1"}, {"spawnOverGroundOnly", "false"}, {"noFireCloseToVehicle", "false"}};
    for (const auto& [name, value] : fireArms)
        EXPECT_EQ(path(name), value) << name;
    path("soundOverlapTime", {"2.5"});
    path("noFireCloseToVehicle", {"true"});
    EXPECT_FLOAT_EQ(rifle->getSoundOverlapTime(), 2.5f);
    EXPECT_TRUE(rifle->noFireCloseToVehicle);
}

TEST_F(GameTemplateReflection, ClusterProjectilesHaveTheirOwnAndTheProjectileProperties)
{
    // A local object again, so the manager must be given another template or null before the test
    // ends.
    ClusterProjectileTemplate cluster;
    objectTemplateManager->setActiveObjectTemplate(&cluster);
    const std::pair<const char*, const char*> rows[] = {
        {"StickModifier", "1"},          {"CEeffectRadius", "0"},        {"CEframedamage", "0"},
        {"CEBufferSize", "10"},          {"MaxClusterNum", "14"},        {"speedmodifier", "1"},
        {"TimeToSpawn", "0"},            {"HardColDotLimit", "0"},       {"HardColSpeedMinMagnitude", "0"},
        {"EffectSeperation", "0"},       {"EffectDissipationTime", "0"}, {"DegenerationFactor", "0"},
        {"9DistanceLimit", "100"},       {"DrawClusterDebugSpheres", "false"}, {"MaxTimeToEffect", "10"},
        {"FirstCollisionEffect", ""},    {"XZAccelerationFactor", "0"},  {"SpawnDistance", "0"},
        {"SpreadAngle", "0"},
        // Through the link to the projectile.
        {"radius", "10"},                {"damageType", "0"},            {"minDamage", "1"},
    };
    // The names from all rows are looked up on the cluster, including the last three, which belong
    // to the projectile class and are reached through the link.
    for (const auto& [name, value] : rows) {
        SCOPED_TRACE(name);
        EXPECT_EQ(path(name), value);
        vorn::Wrapper* w = binding(name);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->m_flags.bits(), 0x15);
        EXPECT_TRUE(w->help() == nullptr || *w->help() == 0);
    }
    // A name may begin with a digit, and its letters are still matched without regard to case.
    EXPECT_EQ(path("9distancelimit", {"250"}), "");
    EXPECT_FLOAT_EQ(cluster.getDistanceLimit9(), 250.0f);
    path("FirstCollisionEffect", {"Sparks"});
    EXPECT_EQ(cluster.getFirstCollisionEffect(), "Sparks");
    path("radius", {"-1e9"});
    EXPECT_FLOAT_EQ(cluster.getRadius(), -1e9f);
    // The three the console also sets reach the same values.
    path("SpawnDistance", {"4"});
    EXPECT_FLOAT_EQ(cluster.getSpawnDistance(), 4.0f);
    EXPECT_EQ(run("ObjectTemplate.SpawnDistance 6").second, "");
    EXPECT_EQ(path("SpawnDistance"), "6");
    EXPECT_EQ(run("ObjectTemplate.MaxTimeToEffect 2.5").second, "");
    EXPECT_EQ(path("MaxTimeToEffect"), "2.5");
    EXPECT_EQ(run("ObjectTemplate.DrawClusterDebugSpheres 1").second, "");
    // The console takes 1 for this flag, while the reflection answers with the word "true".
    EXPECT_EQ(path("DrawClusterDebugSpheres"), "true");

    // A plain projectile has the three, not the cluster's.
    ProjectileTemplate bullet;
    // Replaces the cluster as the active template; from here on, paths reach bullet and leave the
    // cluster's values alone.
    objectTemplateManager->setActiveObjectTemplate(&bullet);
    EXPECT_EQ(path("radius", {"3"}), "");
    EXPECT_FLOAT_EQ(bullet.getRadius(), 3.0f);
    EXPECT_EQ(path("damagetype", {"2"}), "");
    EXPECT_EQ(bullet.getDamageType(), 2);
    // The link goes from the cluster to the projectile and not back, so a plain projectile does
    // not see the cluster's own properties.
    EXPECT_EQ(path("StickModifier"), "<failed>");
    objectTemplateManager->setActiveObjectTemplate(nullptr);
}

TEST_F(GameTemplateReflection, KitFactors)
{
    KitTemplate kit;
    objectTemplateManager->setActiveObjectTemplate(&kit);
    EXPECT_EQ(path("speedFactor"), "1");
    // This default is checked through the getter, and the line below asks for the binding alone,
    // so the test does not fix how such a large float is printed.
    EXPECT_FLOAT_EQ(kit.getKitAccelFactor(), 999999.0f);
    EXPECT_NE(binding("accelFactor"), nullptr);
    path("speedFactor", {"0.75"});
    path("ACCELFACTOR", {"2"});
    EXPECT_FLOAT_EQ(kit.getKitSpeedFactor(), 0.75f);
    EXPECT_FLOAT_EQ(kit.getKitAccelFactor(), 2.0f);
    kit.setKitSpeedFactor(1.5f);
    // The value was set through the C++ setter, so the binding must fetch it anew at each read.
    EXPECT_EQ(path("speedFactor"), "1.5");
    objectTemplateManager->setActiveObjectTemplate(nullptr);
}

TEST_F(GameTemplateReflection, ScriptLinesWhoseCommandsSleepReachReflectedProperties)
{
    // No template: the vehicle's pcoId sleeps and nothing else takes the line.
    EXPECT_EQ(run("ObjectTemplate.pcoId 1").second, "Method is not active!");
    // A soldier has no such property either.
    activate<QZSoldierTemplate>("QZSoldier", "walker");
    // A soldier is active now, but the answer is the same as with no template: neither the command
    // nor the reflected properties take the line.
    EXPECT_EQ(run("ObjectTemplate.pcoId").second, "Method is not active!");
    EXPECT_EQ(run("ObjectTemplate.baseAccel 90").second, "");
    // baseAccel is reached through the reflection front end, and a line without a value gives back
    // its text, just as a path does.
    EXPECT_EQ(run("ObjectTemplate.baseAccel").second, "90");
    // The vehicle's own command runs while a vehicle is active.
    auto* vehicle = activate<PlayerControlObjectTemplate>("PlayerControlObject", "jeep");
    // The same line that was refused twice above now works, since the command depends on the type
    // of the active template at the time of the call.
    EXPECT_EQ(run("ObjectTemplate.pcoId 4").second, "");
    EXPECT_EQ(vehicle->getPcoId(), 4);
    EXPECT_EQ(run("ObjectTemplate.regulateYaw 2/0.5").second, "");
    EXPECT_EQ(run("ObjectTemplate.regulateYaw").second, "2/0.5");

    ProjectileTemplate shell;
    objectTemplateManager->setActiveObjectTemplate(&shell);
    EXPECT_EQ(run("ObjectTemplate.radius 3").second, "");
    EXPECT_EQ(run("ObjectTemplate.radius").second, "3");
    EXPECT_FLOAT_EQ(shell.getRadius(), 3.0f);
    // End-user lines never reach the reflection.
    std::string text;
    // Goes to the console directly because the access level has to be passed in, which the run()
    // calls above do not do.
    static_cast<io::OldConsole*>(io::mainConsole)->handleCommand("ObjectTemplate.pcoId 1", text, endUserAccess);
    EXPECT_EQ(text, "Method is not active!");
    objectTemplateManager->setActiveObjectTemplate(nullptr);
}

// Writes and reads the tree files in the current folder.
bool saveFile(const char* name, const char* data, unsigned size)
{
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(data, size);
    // The stream turns into false when the open or the write has failed, and that is what the
    // saving code gets to see.
    return static_cast<bool>(out);
}

// On success the caller receives a buffer made with new[], which nothing here frees. When the file
// cannot be opened, data and size stay as they were.
bool loadFile(const char* name, char*& data, unsigned& size)
{
    std::ifstream in(name, std::ios::binary);
    if (!in)
        return false;
    std::stringstream text;
    // An empty file copies no characters, so the function still returns true, with a size of 0.
    text << in.rdbuf();
    const std::string s = text.str();
    // There is one byte more than the text needs, which also keeps the array from having no
    // elements. The reported size counts just the bytes of the file.
    data = new char[s.size() + 1];
    s.copy(data, s.size());
    size = static_cast<unsigned>(s.size());
    return true;
}

// Leaves data and size alone and reports success, so the file stays readable and the test can
// search it for property names.
bool noCrypt(char*&, unsigned&, const char*)
{
    return true;
}

TEST_F(GameTemplateReflection, SavedTreeOfAVehicleTemplateReadsBack)
{
    TempDir dir;
    // The callbacks are shared by the whole process and must be in place before the first save or
    // load. Binary form is switched off both ways so that the two sides agree on text.
    vorn::setWrapperFileCallbacks(&saveFile, &loadFile, &noCrypt);
    vorn::setEnableBinarySave(false);
    vorn::setEnableBinaryLoad(false);

    auto* t = activate<PlayerControlObjectTemplate>("PlayerControlObject", "saved");
    // All five values differ from the defaults, for example 7 against 55 and 35 against 20, so a
    // load that restored nothing could not pass.
    t->setRegulatePitch(Vec2(3, -0.25f));
    t->setRegulateVerticalPosInput(7);
    t->setHasGyroScope(true);
    t->setShowPCOCockpit(false);
    t->setNoVertRegAngle(35.0f);
    ASSERT_TRUE(vorn::saveWrapTree("vehicle", t, "objectTemplate/", true, nullptr));
    // The tree was saved as "vehicle" and is found as vehicle.wst, so the extension is added while
    // saving.
    std::ifstream in("vehicle.wst");
    std::stringstream saved;
    saved << in.rdbuf();
    for (const char* name : {"regulatePitch", "regulateVerticalPosInput", "HasGyroscope", "ShowPCOCockpit"})
        EXPECT_NE(saved.str().find(name), std::string::npos) << name << "\n" << saved.str();

    // Puts the defaults back, so the values found after loading must have come from the file.
    t->setRegulatePitch(Vec2(0, 0));
    t->setRegulateVerticalPosInput(55);
    t->setHasGyroScope(false);
    t->setShowPCOCockpit(true);
    t->setNoVertRegAngle(20.0f);
    // The file is applied to the template that is still active. t was never replaced, so the
    // checks below can look at the same object.
    ASSERT_TRUE(vorn::loadWrapTree("vehicle", true));
    EXPECT_FLOAT_EQ(t->getRegulatePitch().x, 3.0f);
    EXPECT_FLOAT_EQ(t->getRegulatePitch().y, -0.25f);
    EXPECT_EQ(t->getRegulateVerticalPosInput(), 7);
    EXPECT_TRUE(t->getHasGyroScope());
    EXPECT_FALSE(t->getShowPCOCockpit());
    EXPECT_FLOAT_EQ(t->getNoVertRegAngle(), 35.0f);
    // Cleared because these functions belong to this test; later code must not go on reading and
    // writing through them.
    vorn::setWrapperFileCallbacks(nullptr, nullptr, nullptr);
}

} // namespace
