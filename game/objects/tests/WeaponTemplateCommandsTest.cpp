// The weapon template commands as script lines run them: the fire arms
// template's view, display, heat, deviation, recoil, barrel, alternative
// weapon, reload and aim commands, over fire arms and hand fire arms
// templates alike; the projectile and cluster projectile templates'.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "TemplateTestSupport.h"
#include "engine/BoneAnimation/AnimationStateMachine.h"
#include "game/objects/templates/ObjTemplQZModule.h"
#include "game/objects/weapons/FireArms.h"
#include "game/objects/weapons/ClusterProjectileTemplate.h"
#include "game/objects/weapons/HandFireArms.h"
#include "game/objects/weapons/ProjectileTemplate.h"

namespace {

using namespace templatetest;
using vorn::anim::AnimationStateMachine;

// Prints a distribution through its stream operator as the kind word and three numbers, such as
// CRD_UNIFORM/7/6/0, so a single string comparison covers the kind and all three values at once.
std::string text(const RandomDistribution& d)
{
    std::ostringstream out;
    out << d;
    return out.str();
}

// Builds the console's whole answer to a line with too few arguments. min is the count the command
// requires, not the count that was given.
std::string tooFew(int min)
{
    return "Too few arguments, the min no of arguments is " + std::to_string(min) + "!";
}

// Fixture for the fire arms tests and, under a second name, the projectile tests. The command
// objects are shared by the whole program and keep their argument values and result marks between
// lines, so a test has to hand them on in a state the next one can start from.
class FireArmsCommandsTest : public TemplateTest {
protected:
    // The order matters: the active template must be gone before the loop, because isActive() then
    // answers false for commands that need a target, and only those are executed with a null
    // argument list.
    void TearDown() override
    {
        dropMachine();
        // A read leaves the command's result mark set; a call without a
        // target clears it and reads no argument, so the commands are left
        // as registration made them for the tests that look at that.
        objectTemplateManager->setActiveObjectTemplate(nullptr);
        for (ConsoleObject* c : objTemplQZList())
            if (!c->isActive())
                c->execute(nullptr, 0);
        TemplateTest::TearDown();
    }
    // Deletes the global machine and nulls the pointer. Deleting null does nothing, so a test may
    // call this itself and TearDown() can repeat it.
    static void dropMachine()
    {
        delete vorn::anim::activeAnimationStateMachine;
        vorn::anim::activeAnimationStateMachine = nullptr;
    }

    // A registered template of class T, made the active one.
    template <class T>
    T* activate(const std::string& name)
    {
        // release() gives up the creator's hold before the template becomes the active one. The
        // tests then use the returned pointer without owning it and must not delete it.
        auto* t = new T();
        t->setName(name);
        t->release();
        objectTemplateManager->setActiveObjectTemplate(t);
        return t;
    }
    // Hands both kinds back through the base type, so one test body can run over fire arms and
    // hand fire arms templates.
    FireArmsTemplate* activateKind(bool hand, const std::string& name)
    {
        if (hand)
            return activate<HandFireArmsTemplate>(name);
        return activate<FireArmsTemplate>(name);
    }
    // Runs one script line and keeps only its answer: an empty string for an accepted set, the
    // value for a read, or the refusal text.
    static std::string line(const std::string& text) { return run(text).second; }

    // Each property writes its own field and reads it back unchanged: a set
    // changes what that one property reads and nothing else the template
    // answers. `activateNew` makes a new template of the kind under test.
    void sweepProperties(const std::function<void(const std::string&)>& activateNew)
    {
        // A value of each type and the argument's start value.
        const std::map<std::string, std::pair<std::string, std::string>> byType = {
            {"float", {"2.5", "0"}},
            {"int", {"7", "0"}},
            {"Vec3", {"0.1/0.2/-0.3", "0/0/0"}},
            {"Math::Vec3", {"0.1/0.2/-0.3", "0/0/0"}},
            {"RandomDistribution", {"CRD_NORMAL/5/0.5/1", "CRD_NONE/1/0/0"}},
            {"std::string", {"no_such_file.tga", ""}}};
        // A template of the kind under test has to be active before the properties are listed,
        // since the list holds only commands that are active for it.
        activateNew("probe");
        const std::vector<const ConsoleObject*> properties = activeProperties();
        // Without this stop an empty list would skip the loop and the sweep would pass with
        // nothing checked.
        ASSERT_FALSE(properties.empty());
        for (const ConsoleObject* c : properties) {
            const std::string name = c->getFunctionName();
            if (name == "type" || name == "magType") // one field under two names
                continue;
            SCOPED_TRACE(name);
            activateNew("probe-" + name);
            // The snapshot comes from a fresh template, so values set for earlier properties
            // cannot hide or cause a difference. Only the entry of the property under test is
            // changed below before everything is compared again.
            std::map<std::string, std::string> expected = readAll();
            // The declared return type picks the value to write. A type missing from the table
            // makes at() throw, so a property of a new type fails the test instead of being passed
            // over.
            const std::string type = c->getReturnType();
            std::string value;
            // A bool is flipped from what it reads now, because the defaults differ: hasMag reads
            // 1 and is set to 0, while a bool that reads 0 is set to 1. A fixed value would leave
            // some of them unchanged and prove nothing.
            if (type == "bool")
                value = expected[name] == "1" ? "0" : "1";
            else
                value = byType.at(type).first;
            EXPECT_EQ(line("ObjectTemplate." + name + " " + value), "");
            expected[name] = value;
            // Compares every active property, not just the one written, so a command that also
            // touches a neighbour's field shows up under that neighbour's name.
            EXPECT_EQ(readAll(), expected);
            // The argument keeps the value for the program's life: leave it
            // at its start value, which other tests read as a first use.
            if (type != "std::string")
                line("ObjectTemplate." + name + " " + (type == "bool" ? "0" : byType.at(type).second));
        }
    }

    // The template properties that answer for the active template.
    static std::vector<const ConsoleObject*> activeProperties()
    {
        // The result depends on the active template at the time of the call: isActive() drops
        // commands of other template kinds, and the type test drops methods, which cannot be read
        // without arguments.
        std::vector<const ConsoleObject*> properties;
        for (const ConsoleObject* c : objTemplQZList())
            if (c->getType() == kConsoleProperty && c->isActive() && c->getObjectName() == std::string("objectTemplate"))
                properties.push_back(c);
        return properties;
    }
    // Every one of them, read through the console.
    static std::map<std::string, std::string> readAll()
    {
        // Keyed by function name, so a failed comparison of two such maps shows which property
        // differs.
        std::map<std::string, std::string> values;
        for (const ConsoleObject* c : activeProperties())
            values[c->getFunctionName()] = line(std::string("ObjectTemplate.") + c->getFunctionName());
        return values;
    }
};

TEST_F(FireArmsCommandsTest, ANewTemplateReadsItsDefaults)
{
    // One table serves both template kinds; a default that differs between them would fail in one
    // of the two passes below.
    const std::pair<const char*, const char*> defaults[] = {
        {"soldierZoomFov", "-1"},
        {"soldierZoomPosition", "0/0/0"},
        {"unZoomBetweenFireTime", "0"},
        {"GUIIndex", "0"},
        {"crossHairIcon", "hk.tga"},
        {"scopeIcon", "sniper.tga"},
        {"sightIcon", "scout_ring_128x128.tga"},
        {"ammoIcon", ""},
        {"ammoBarPosX", "5"},
        {"ammoBarPosY", "-11"},
        {"ammoBarTextPosX", "6"},
        {"ammoBarTextPosY", "4"},
        {"hasMag", "1"},
        {"addRootSpeed", "1"},
        {"DetectionTime", "4"},
        {"maxHeatTTL", "10"},
        {"timeToNotAllowChange", "-1"},
        {"coolDownPerSec", "0"},
        {"timeDelayOnOverHeat", "0"},
        {"dropClipOnReload", "1"},
        {"altWeapon", ""},
        {"altWeaponIndex", "-1"},
        {"leftAngle", "0"},
        {"lieDownAngle", "0"},
    };
    for (const bool hand : {false, true}) {
        SCOPED_TRACE(hand ? "hand fire arms" : "fire arms");
        FireArmsTemplate* t = activateKind(hand, hand ? "pistol" : "rifle");
        for (const auto& [name, value] : defaults)
            EXPECT_EQ(line(std::string("ObjectTemplate.") + name), value) << name;
        // What only the methods set.
        EXPECT_EQ(t->crossHairType, CHTNone);
        EXPECT_EQ(t->hudAmmoType, ATNone);
        // The two recoil fields start differently: the upward one with 1 as its first number, the
        // sideways one with 0. The recoil history test below relies on the sideways start value in
        // its first step.
        EXPECT_EQ(text(t->recoilForceUp), "CRD_NONE/1/0/0");
        EXPECT_EQ(text(t->recoilForceLeftRight), "CRD_NONE/0/0/0");
        EXPECT_TRUE(t->goBackOnRecoil);
        EXPECT_EQ(t->fireCameraShakeState, -1);
        EXPECT_TRUE(t->fireArmsPositions.empty());
    }
}

TEST_F(FireArmsCommandsTest, EachPropertySetChangesOnlyWhatItReads)
{
    for (const bool hand : {false, true}) {
        SCOPED_TRACE(hand ? "hand fire arms" : "fire arms");
        // The returned template is not needed, because the sweep sets and reads through the
        // console only.
        sweepProperties([&](const std::string& name) { activateKind(hand, name); });
    }
}

// The command takes a rate per second, the field holds the share of one tick, and there are 30
// ticks in a second. A rate of 3 is stored as 0.1 and read back as 3; negative rates pass through
// the same way.
TEST_F(FireArmsCommandsTest, CoolingIsGivenPerSecondAndKeptPerTick)
{
    auto* t = activate<FireArmsTemplate>("rifle");
    const std::pair<const char*, float> cases[] = {{"3", 3.0f}, {"0.5", 0.5f}, {"-6", -6.0f}};
    for (const auto& [text, perSecond] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(line(std::string("ObjectTemplate.coolDownPerSec ") + text), "");
        // Compares without tolerance, so the command has to do the same single float division by
        // 30 as the test does.
        EXPECT_EQ(t->coolDownPerTick, perSecond / 30.0f); // exactly, in float
        EXPECT_EQ(line("ObjectTemplate.coolDownPerSec"), text);
    }
    // The second command name writes the same field. The last case above left -6 / 30 = -0.2
    // there, so reading 0.1 proves that this line did the write.
    EXPECT_EQ(line("ObjectTemplate.setCoolDownPerSec 3"), "");
    EXPECT_EQ(t->coolDownPerTick, 0.1f);
}

TEST_F(FireArmsCommandsTest, DeviationAndRecoilMethodsSetWhatNoCommandReads)
{
    auto* t = activate<HandFireArmsTemplate>("pistol");
    // The three arguments go to the maximum, the added and the subtracted deviation in that order;
    // three different numbers would reveal a swap.
    EXPECT_EQ(line("ObjectTemplate.setFireDev 2 0.5 0.1"), "");
    EXPECT_FLOAT_EQ(t->fireDevMax, 2.0f);
    EXPECT_FLOAT_EQ(t->fireDevAdd, 0.5f);
    EXPECT_FLOAT_EQ(t->fireDevSub, 0.1f);
    EXPECT_EQ(line("ObjectTemplate.setMinDev 0.25"), "");
    EXPECT_FLOAT_EQ(t->minDev, 0.25f);
    EXPECT_EQ(line("ObjectTemplate.setHasRecoilForce 1"), "");
    // A new template has goBackOnRecoil set, so 0 is the value that shows a change here, as 1 is
    // for hasRecoilForce.
    EXPECT_EQ(line("ObjectTemplate.setGoBackOnRecoil 0"), "");
    EXPECT_TRUE(t->hasRecoilForce);
    EXPECT_FALSE(t->goBackOnRecoil);

    // These are methods, not properties: called without arguments, crossHairType is refused
    // instead of answering its value. For setFireDev two of three arguments are given and the
    // answer names 3.
    const std::pair<const char*, std::string> refused[] = {
        {"ObjectTemplate.setHasRecoilForce", tooFew(1)},
        {"ObjectTemplate.setFireDev 2 0.5", tooFew(3)},
        {"ObjectTemplate.crossHairType", tooFew(1)},
    };
    for (const auto& [text, answer] : refused)
        EXPECT_EQ(line(text), answer) << text;
    // A refused line must leave the fields alone: the 2 in the refused setFireDev line equals the
    // stored maximum, and hasRecoilForce keeps its earlier 1.
    EXPECT_TRUE(t->hasRecoilForce);
    EXPECT_FLOAT_EQ(t->fireDevMax, 2.0f);
}

// Each recoil method replaces its field with its own argument value, which a
// text that stops early only partly updates.
TEST_F(FireArmsCommandsTest, RecoilDistributionsFollowEachCommandsOwnArgumentHistory)
{
    auto* t = activate<FireArmsTemplate>("rifle");
    // Both fields are checked after every step, so a command that wrote the other field, or shared
    // its argument value with the other command, would be caught.
    struct Step {
        const char* line;
        const char* up; // both fields afterwards
        const char* leftRight;
    };
    // Traces how a short text merges with the command's last value. After CRD_UNIFORM/0.1/0.3/1,
    // the text CRD_NORMAL/2 replaces the kind and the first number and gives CRD_NORMAL/2/0.3/1. A
    // lower-case kind gives CRD_NONE, yet its numbers are still taken. In CRD_UNIFORM/x/1/1
    // reading stops at x, so all three old numbers stay. The steps build on each other and cannot
    // be reordered.
    const Step steps[] = {
        {"setRecoilForceUp CRD_UNIFORM/0.1/0.3/1", "CRD_UNIFORM/0.1/0.3/1", "CRD_NONE/0/0/0"},
        {"setRecoilForceLeftRight CRD_EXPONENTIAL/9/8/0", "CRD_UNIFORM/0.1/0.3/1", "CRD_EXPONENTIAL/9/8/0"},
        {"setRecoilForceUp CRD_NORMAL/2", "CRD_NORMAL/2/0.3/1", "CRD_EXPONENTIAL/9/8/0"},
        {"setRecoilForceLeftRight CRD_NORMAL/2", "CRD_NORMAL/2/0.3/1", "CRD_NORMAL/2/8/0"},
        {"setRecoilForceUp crd_exponential/5/6/0", "CRD_NONE/5/6/0", "CRD_NORMAL/2/8/0"},
        {"setRecoilForceUp CRD_EXPONENTIAL", "CRD_EXPONENTIAL/5/6/0", "CRD_NORMAL/2/8/0"},
        {"setRecoilForceLeftRight CRD_UNIFORM/x/1/1", "CRD_EXPONENTIAL/5/6/0", "CRD_UNIFORM/2/8/0"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.line);
        EXPECT_EQ(line(std::string("ObjectTemplate.") + step.line), "");
        EXPECT_EQ(text(t->recoilForceUp), step.up);
        EXPECT_EQ(text(t->recoilForceLeftRight), step.leftRight);
    }
    // The argument outlives the template: a new one gets the whole value.
    auto* other = activate<FireArmsTemplate>("cannon");
    // The last upward value was CRD_EXPONENTIAL/5/6/0 on the other template; here 7 replaces the
    // 5, while 6 and 0 come from the command and not from the new template.
    line("ObjectTemplate.setRecoilForceUp CRD_UNIFORM/7");
    EXPECT_EQ(text(other->recoilForceUp), "CRD_UNIFORM/7/6/0");
}

TEST_F(FireArmsCommandsTest, BarrelsAppendPositionAndRotationTogether)
{
    auto* t = activate<FireArmsTemplate>("twin");
    // A vector text with fewer than three parts repeats its last number: 0/0.5 becomes (0, 0.5,
    // 0.5) and 5 becomes (5, 5, 5). The third line equals the first and must still add an entry,
    // because duplicates are separate barrels.
    for (const char* text : {"ObjectTemplate.addFireArmsPosition 0/0.5/1 0/0/0",
                             "ObjectTemplate.addFireArmsPosition 0/0.5 5",
                             "ObjectTemplate.addFireArmsPosition 0/0.5/1 0/0/0"})
        EXPECT_EQ(line(text), "") << text;
    // A position without a rotation adds to neither list, so both keep three entries and the same
    // index still names one barrel in each.
    EXPECT_EQ(line("ObjectTemplate.addFireArmsPosition 1/1/1"), tooFew(2));
    const std::vector<Vec3> positions = {{0, 0.5f, 1}, {0, 0.5f, 0.5f}, {0, 0.5f, 1}};
    const std::vector<Vec3> rotations = {{0, 0, 0}, {5, 5, 5}, {0, 0, 0}};
    EXPECT_EQ(t->fireArmsPositions, positions);
    EXPECT_EQ(t->fireArmsRotations, rotations);
}

TEST_F(FireArmsCommandsTest, CameraShakeStateIsLookedUpInTheActiveMachine)
{
    auto* t = activate<HandFireArmsTemplate>("pistol");
    // The line is accepted with an empty answer even though there is no machine to look the name
    // up in.
    EXPECT_EQ(line("ObjectTemplate.setFireCameraShakeAnimationState Shake"), "");
    EXPECT_EQ(t->fireCameraShakeState, -1); // no machine: unchanged

    AnimationStateMachine::init();
    AnimationStateMachine* machine = AnimationStateMachine::getActiveAnimationStateMachine();
    // Idle is created as well, so that the state the last step asks for really exists under
    // another name than Shake.
    for (const char* name : {"Idle", "Shake"})
        machine->createState(name);
    const int shake = machine->findState("Shake");
    // A failed lookup gives a negative index. Without this stop the comparisons with shake could
    // pass on -1, the same value an unknown name leaves.
    ASSERT_GE(shake, 0);
    line("ObjectTemplate.setFireCameraShakeAnimationState Shake");
    EXPECT_EQ(t->fireCameraShakeState, shake);
    // With a machine present, an unknown name does write the field: it becomes -1. That differs
    // from the case without a machine, where the old value stays.
    line("ObjectTemplate.setFireCameraShakeAnimationState NoSuchState");
    EXPECT_EQ(t->fireCameraShakeState, -1);

    line("ObjectTemplate.setFireCameraShakeAnimationState Shake");
    dropMachine();
    line("ObjectTemplate.setFireCameraShakeAnimationState Idle");
    EXPECT_EQ(t->fireCameraShakeState, shake); // kept while no machine is active
}

TEST_F(FireArmsCommandsTest, CrossHairAndAmmoDisplayTypesAreReadAsWords)
{
    auto* t = activate<FireArmsTemplate>("rifle");
    // Holds the state of both fields after the line, so each step also proves that the other
    // display type was left alone.
    struct Case {
        const char* line;
        CrossHairType crossHair;
        AmmoType ammo;
    };
    // A word is taken with its prefix or without it: CHTIcon and Icon both give CHTIcon. An
    // unknown word, or one in the wrong case such as iconandheatbar, is accepted without an answer
    // and stores the NumTypes value. The expectations carry over from line to line.
    const Case cases[] = {
        {"ObjectTemplate.crossHairType CHTIcon", CHTIcon, ATNone},
        {"ObjectTemplate.crossHairType CrossHair", CHTCrossHair, ATNone},
        {"ObjectTemplate.hudAmmoType ATIconAndHeatBar", CHTCrossHair, ATIconAndHeatBar},
        {"ObjectTemplate.hudAmmoType iconandheatbar", CHTCrossHair, ATNumTypes},
        {"ObjectTemplate.crossHairType Icon", CHTIcon, ATNumTypes},
        {"ObjectTemplate.crossHairType Reticle", CHTNumTypes, ATNumTypes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(line(c.line), "");
        EXPECT_EQ(t->crossHairType, c.crossHair);
        EXPECT_EQ(t->hudAmmoType, c.ammo);
    }
}

using ProjectileCommandsTest = FireArmsCommandsTest;

TEST_F(ProjectileCommandsTest, ANewTemplateReadsItsDefaultsAndAClusterAnswersBothSets)
{
    const std::pair<const char*, const char*> projectile[] = {
        {"timeToLive", "CRD_UNIFORM/3/0/0"}, {"ProximityFusePrimer", "-1"}, {"useMMOnEndEffect", "0"},
        {"endEffectTemplate", ""},
    };
    // Commands that only the cluster template answers; the plain projectile pass expects a refusal
    // for each of them.
    const std::pair<const char*, const char*> cluster[] = {
        {"flameGround", "1"}, {"MaxTimeToEffect", "10"}, {"fireRadius", "0"},
        {"fireDuration", "0"}, {"fireDurationAlt", "0"}, {"iscluster", "0"},
    };
    for (const bool isCluster : {false, true}) {
        SCOPED_TRACE(isCluster ? "cluster projectile" : "projectile");
        if (isCluster)
            activate<ClusterProjectileTemplate>("grenade");
        else
            activate<ProjectileTemplate>("bullet");
        for (const auto& [name, value] : projectile)
            EXPECT_EQ(line(std::string("ObjectTemplate.") + name), value) << name;
        // The same lines run for both kinds, which shows that the cluster template adds its
        // commands to the projectile ones instead of replacing them.
        for (const auto& [name, value] : cluster)
            EXPECT_EQ(line(std::string("ObjectTemplate.") + name), isCluster ? value : "Method is not active!")
                << name;
    }
    // A fire arms command finds nothing to act on.
    EXPECT_EQ(line("ObjectTemplate.leftAngle 30"), "Method is not active!");
}

TEST_F(ProjectileCommandsTest, EachPropertySetChangesOnlyWhatItReads)
{
    {
        // The inner block ends this trace before the second sweep, so a cluster failure is not
        // reported under both names.
        SCOPED_TRACE("projectile");
        sweepProperties([&](const std::string& name) { activate<ProjectileTemplate>(name); });
    }
    SCOPED_TRACE("cluster projectile");
    sweepProperties([&](const std::string& name) { activate<ClusterProjectileTemplate>(name); });
}

// Distributions over one command's history: a text that stops early keeps
// that command's earlier values, an unknown kind word gives CRD_NONE.
TEST_F(ProjectileCommandsTest, DistributionTextsOverACommandsHistory)
{
    auto* t = activate<ClusterProjectileTemplate>("grenade");
    // The order is part of the test. CRD_EXPONENTIAL alone keeps 5/0.5/1 from the line before;
    // crd_uniform is no known kind but its 2/3/0 is stored; the bare 30 is read as a kind word, so
    // the numbers stay 2/3/0.
    const std::pair<const char*, const char*> lifeTimes[] = {
        {"CRD_NORMAL/5/0.5/1", "CRD_NORMAL/5/0.5/1"},
        {"CRD_EXPONENTIAL", "CRD_EXPONENTIAL/5/0.5/1"},
        {"crd_uniform/2/3/0", "CRD_NONE/2/3/0"},
        {"30", "CRD_NONE/2/3/0"}, // a spawner's number is no distribution
    };
    for (const auto& [given, read] : lifeTimes) {
        SCOPED_TRACE(given);
        EXPECT_EQ(line(std::string("ObjectTemplate.timeToLive ") + given), "");
        EXPECT_EQ(line("ObjectTemplate.timeToLive"), read);
    }

    // All four fields are listed for every step, to show that each command has its own history and
    // field.
    struct Step {
        const char* line;
        const char* childNum; // the four fields afterwards
        const char* recDepth;
        const char* yOffset;
        const char* zOffset;
    };
    const char* none = "CRD_NONE/1/0/0";
    // ClusterChildNum goes from CRD_UNIFORM/2/5/1 to CRD_NORMAL/3/1/1, because the second text
    // gives two numbers and the third stays 1. The other three commands send full texts, and none
    // of them disturbs the child number.
    const Step steps[] = {
        {"ClusterChildNum CRD_UNIFORM/2/5/1", "CRD_UNIFORM/2/5/1", none, none, none},
        {"ClusterChildNum CRD_NORMAL/3/1", "CRD_NORMAL/3/1/1", none, none, none},
        {"ZOffset CRD_UNIFORM/-0.5/0.5/1", "CRD_NORMAL/3/1/1", none, none, "CRD_UNIFORM/-0.5/0.5/1"},
        {"ClusterRecDepth CRD_UNIFORM/1/2/0", "CRD_NORMAL/3/1/1", "CRD_UNIFORM/1/2/0", none, "CRD_UNIFORM/-0.5/0.5/1"},
        {"YOffset CRD_NORMAL/0/0.2/1", "CRD_NORMAL/3/1/1", "CRD_UNIFORM/1/2/0", "CRD_NORMAL/0/0.2/1",
         "CRD_UNIFORM/-0.5/0.5/1"},
        {"ClusterChildNum crd_uniform/2/5/0", "CRD_NONE/2/5/0", "CRD_UNIFORM/1/2/0", "CRD_NORMAL/0/0.2/1",
         "CRD_UNIFORM/-0.5/0.5/1"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.line);
        EXPECT_EQ(line(std::string("ObjectTemplate.") + step.line), "");
        EXPECT_EQ(text(t->getClusterChildNum()), step.childNum);
        EXPECT_EQ(text(t->getClusterRecDepth()), step.recDepth);
        EXPECT_EQ(text(t->getYOffset()), step.yOffset);
        EXPECT_EQ(text(t->getZOffset()), step.zOffset);
    }
}

TEST_F(ProjectileCommandsTest, ListsAppendAndNamesAreKeptAsTyped)
{
    auto* t = activate<ClusterProjectileTemplate>("grenade");
    // The effect, flame and explosion names match no template, and the lines are still accepted:
    // the names are stored as text. Repeated lines append again instead of being merged.
    for (const char* text : {"ObjectTemplate.addScaleEffectTemplate NoSuchEffect 5 1 0.5",
                             "ObjectTemplate.addScaleEffectTemplate NoSuchEffect 10 2 0.25",
                             "ObjectTemplate.addToColMatList 3", "ObjectTemplate.addToColMatList 3",
                             "ObjectTemplate.StickyFlameTemplate NoSuchFlame", "ObjectTemplate.stickyFlame 1",
                             "ObjectTemplate.endEffectTemplate NoSuchExplosion"})
        EXPECT_EQ(line(text), "") << text;
    // One line fills four lists at the same index: name, distance, radius, spacing. The first
    // line, 5 1 0.5, is entry 0 with distance 5, radius 1 and spacing 0.5.
    EXPECT_EQ(t->getScaleEffectNames(), (std::vector<std::string>{"NoSuchEffect", "NoSuchEffect"}));
    EXPECT_EQ(t->getScaleEffectDistances(), (std::vector<float>{5, 10}));
    EXPECT_EQ(t->getScaleEffectRadii(), (std::vector<float>{1, 2}));
    EXPECT_EQ(t->getScaleEffectSpacings(), (std::vector<float>{0.5f, 0.25f}));
    EXPECT_EQ(t->getColMatList(), (std::vector<int>{3, 3}));
    EXPECT_EQ(t->getStickyFlameTemplate(), "NoSuchFlame");
    EXPECT_TRUE(t->getStickyFlame());
    EXPECT_EQ(line("ObjectTemplate.endEffectTemplate"), "NoSuchExplosion");
    // Three of four arguments are refused before anything is appended, otherwise the lists would
    // no longer match by index.
    EXPECT_EQ(line("ObjectTemplate.addScaleEffectTemplate NoSuchEffect 5 1"), tooFew(4));
    EXPECT_EQ(t->getScaleEffectNames().size(), 2u);
}

TEST_F(ProjectileCommandsTest, ProjectileTypeIsSetOnlyFromItsWords)
{
    auto* t = activate<ProjectileTemplate>("shell");
    // Words work with or without the PT prefix, but their case counts. A number is taken as well:
    // 4 gives PTSmokeGrenade. The lines share one template, so an unknown word is seen to
    // overwrite the earlier type with PTInvalid instead of keeping it.
    const std::pair<const char*, ProjectileType> cases[] = {
        {"SmokeGrenade", PTSmokeGrenade}, {"AntiVehicle", PTAntiVehicle}, {"PTSmokeGrenade", PTSmokeGrenade},
        {"smokegrenade", PTInvalid},      {"4", PTSmokeGrenade},          {"0", PTInvalid},
    };
    for (const auto& [word, type] : cases) {
        EXPECT_EQ(line(std::string("ObjectTemplate.projectileType ") + word), "") << word;
        EXPECT_EQ(t->getProjectileType(), type) << word;
    }
    EXPECT_EQ(line("ObjectTemplate.projectileType"), tooFew(1));
}

} // namespace
