// The effect template module as the driver starts it, and its emitter,
// particle and sprite particle commands run through a console caller: the
// row that serves a shared name by the active template's class, the stored
// values and their text forms, and the registered metadata of every row of
// the effect and level-of-detail modules against a golden file.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "EffectValueTypes.h"
#include "engine/world/tests/WorldTestEnvironment.h"
#include "core/classes/ClassManager.h"
#include "core/console/ConsoleObjects.h"
#include "core/tests/FakeConsoleCaller.h"
#include "core/tests/ModuleTestHelpers.h"
#include "engine/effects/bundles/EffectBundle.h"
#include "engine/effects/module/EffectIds.h"
#include "engine/effects/bundles/EffectServices.h"
#include "engine/effects/scene/LensFlare.h"
#include "engine/effects/scene/Light.h"
#include "engine/effects/scene/WheelTrack.h"
#include "engine/effects/particles/Emitter.h"
#include "engine/effects/module/ObjTemplFxModule.h"
#include "engine/effects/lod/ObjTemplLodModule.h"
#include "engine/effects/particles/Particle.h"
#include "engine/effects/particles/SpriteParticle.h"
#include "engine/geometry/particles/ParticleSystem.h"
#include "engine/world/objects/Bundle.h"
#include "engine/world/faces/IObjectManager.h"
#include "engine/world/objects/ObjectServices.h"
#include "engine/world/module/WorldModule.h"

using namespace vorn::mox2;
using namespace vorn::mox2::world;

namespace {

// Brings the effect module up once for the whole test program, before any test runs. It has no
// TearDown, so the module and its commands stay registered while every test in this program runs,
// and a test that changes global state has to put it back itself.
class FxModuleEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        // The driver registers the reflection value types before any module.
        fxtest::registerEffectValueTypes();
        auto* module = new ObjTemplFxModule();
        // The class manager gets the module before init runs. The module is not deleted here,
        // because the registration has to outlast this method.
        classManager->registerServer(module);
        module->init();
        // The world's rows go into the same main table that the tests' callers are built on, so
        // world and effect commands can be called side by side.
        mainConsoleObjects().registerConsoleObjects(worldConsoleObjects());
    }
};

// The variable exists only so that its initialiser runs before main starts the tests. GoogleTest
// owns the environment from then on and deletes it, so nothing here may do so.
[[maybe_unused]] ::testing::Environment* const g_fxModule =
    ::testing::AddGlobalTestEnvironment(new FxModuleEnvironment);

// The members are public because the tests form the pointer &FxCommandsTest::call. Each TEST_F
// body belongs to a derived class, and C++ does not let a derived class name a protected base
// member that way.
class FxCommandsTest : public worldtest::WorldTest {
public:
    void SetUp() override
    {
        WorldTest::SetUp();
        // This has to follow the base SetUp and runs again for each test. A type name that is not
        // registered makes create answer "NoObjectTemplate" instead of the new template's name.
        ObjTemplFxModule::registerTemplateTypes();
    }

    // Sends one command to the ObjectTemplate group through a caller made for this call alone.
    // Refusals come back as ordinary answer text, such as "Method is not active!", so a test
    // compares strings for success and failure alike.
    std::string call(const std::string& function, std::vector<std::string> args = {},
                     unsigned int access = fullAccess)
    {
        vorn::mox2::testing::FakeConsoleCaller caller{mainConsoleObjects()};
        caller.access = access;
        return caller.call("ObjectTemplate", function, std::move(args));
    }

    // Creates a template by its type name through the console; it becomes
    // the active one.
    template <class T>
    T* create(const std::string& type, const std::string& name)
    {
        // On success the console answers with the name itself. This is an EXPECT because ASSERT
        // macros need a function that returns void, so callers have to check the returned pointer.
        EXPECT_EQ(call("create", {type, name}), name);
        IObjectTemplate* t = templates().getActiveObjectTemplate();
        // Null when no template is active or when the active one is not a T. The cast therefore
        // also checks that the type name made the expected class.
        return t ? dynamic_cast<T*>(t) : nullptr;
    }
};

// One ObjectTemplate command, its arguments and the exact answer. An empty answer does not prove
// that a value was taken: startProbability with 1.5 also answers nothing, so a later step with no
// arguments reads the value back.
struct Step {
    const char* function;
    std::vector<std::string> args;
    const char* answer;
};

// Plays the steps in order against the active template. Steps build on the values earlier ones
// left, so moving or removing one can change the answers after it.
void run(FxCommandsTest* test, const std::vector<Step>& steps,
         std::string (FxCommandsTest::*callFn)(const std::string&, std::vector<std::string>, unsigned int))
{
    for (const Step& s : steps) {
        // Rebuilds the command as typed, for example "startProbability 0.25", so that a failure
        // shows which step of the table broke.
        std::string line = s.function;
        for (const auto& a : s.args)
            line += " " + a;
        // A pointer to member carries no default arguments, so the access level has to be passed
        // here. EXPECT lets the remaining steps run after a mismatch.
        EXPECT_EQ((test->*callFn)(s.function, s.args, fullAccess), s.answer) << line;
    }
}

// The base keeps the needs-parsing flags to itself.
struct NeedsParsing : ConsoleObjectBaseImpl {
    // A derived class may name a protected base member. The resulting pointer has the type of the
    // class that declares the member, so it can be applied to any ConsoleObjectBaseImpl, and no
    // NeedsParsing object is ever made.
    static constexpr auto flags = &NeedsParsing::mArgNeedsParsing;
};

} // namespace

// Compares the class list as a whole, so the order of the entries matters as well as their ids and
// dotted names.
TEST(ObjTemplFxModule, ListsItsSevenClassesAndNoSingleton)
{
    ObjTemplFxModule module;
    using Classes = std::vector<std::pair<unsigned, std::string>>;
    EXPECT_EQ(moduletest::listedClasses(module),
              (Classes{{38004, "vorn.mox2.world.ObjectTemplate.EffectBundle"},
                       {38005, "vorn.mox2.world.ObjectTemplate.Emitter"},
                       {38010, "vorn.mox2.world.ObjectTemplate.Light"},
                       {38011, "vorn.mox2.world.ObjectTemplate.Particle"},
                       {38048, "vorn.mox2.world.ObjectTemplate.SpriteParticleNew"},
                       {38009, "vorn.mox2.world.ObjectTemplate.LensFlare"},
                       {50503, "vorn.mox2.world.DecalManager"}}));
    std::vector<SingletonRegInfo> singletons;
    module.getSingletonList(singletons);
    EXPECT_TRUE(singletons.empty());
    EXPECT_EQ(module.queryInterface(IID_IBase), &module);
    EXPECT_EQ(module.queryInterface(IID_IModule), &module);
    EXPECT_EQ(module.queryInterface(40003), &module);
    EXPECT_EQ(module.queryInterface(40001), nullptr);
    // close takes the world face away and leaves the commands registered.
    registerEffectServices();
    // This instance was never initialised, yet its close clears the global effectServices. The
    // pointer is shared by the whole process and does not belong to one module object.
    ObjTemplFxModule other;
    EXPECT_TRUE(other.close());
    EXPECT_EQ(effectServices, nullptr);
    EXPECT_NE(mainConsoleObjects().getConsoleObject("ObjectTemplate", "forceHostPlay"), nullptr);
    // Puts the face back, since tests that run later in the same process share the global.
    registerEffectServices();
}

// The type name given to create is not always the end of the class's registered name:
// "SpriteParticle" makes the class listed as SpriteParticleNew.
TEST_F(FxCommandsTest, EachTypeNameCreatesItsClass)
{
    const struct {
        const char* type;
        unsigned int classId;
    } rows[] = {{"EffectBundle", CID_EffectBundleTemplate}, {"Emitter", CID_EmitterTemplate},
                {"LensFlare", CID_LensFlareTemplate},       {"Light", CID_LightTemplate},
                {"Particle", CID_ParticleTemplate},         {"SpriteParticle", CID_SpriteParticleNewTemplate}};
    for (const auto& row : rows) {
        const std::string name = std::string("fx_") + row.type;
        // ASSERT rather than EXPECT, because the next line dereferences the active template. After
        // a failed create that could be null or the template of the row before.
        ASSERT_EQ(call("create", {row.type, name}), name) << row.type;
        EXPECT_EQ(templates().getActiveObjectTemplate()->getClassID(), row.classId) << row.type;
    }
    // The sprite class's dotted name does not double as its type name.
    EXPECT_EQ(call("create", {"SpriteParticleNew", "fx_none"}), "NoObjectTemplate");
}

TEST_F(FxCommandsTest, EmitterPropertiesStoreAsTheirSettersDo)
{
    auto* e = create<EmitterTemplate>("Emitter", "fx_emitter");
    ASSERT_NE(e, nullptr);
    // A value that does not read leaves the row's previous argument in place: "yes" follows a 0,
    // so getLooping gives 0. Probabilities outside 0 to 1 are dropped, which leaves 0.25 after 1.5
    // and -0.1. Floats print with six significant digits, so 0.1234567 reads 0.123457. The
    // lower-case crd_normal is stored as CRD_NONE with its numbers kept, and a second curve
    // replaces the first one's keys instead of adding to them.
    run(this,
        {
            {"looping", {"1"}, ""},
            {"looping", {}, "1"},
            {"looping", {"true"}, ""}, // does not read: the last value stands
            {"looping", {}, "1"},
            {"looping", {"0"}, ""},
            {"setLooping", {"yes"}, ""},
            {"getLooping", {}, "0"},
            {"startProbability", {"0.25"}, ""},
            {"startProbability", {"1.5"}, ""},
            {"startProbability", {"-0.1"}, ""},
            {"startProbability", {}, "0.25"},
            {"startProbability", {"1"}, ""},
            {"startProbability", {}, "1"},
            {"emitterSpeedScale", {"2.5"}, ""},
            {"emitterSpeedScale", {"abc"}, ""}, // the buffer's previous value
            {"emitterSpeedScale", {}, "2.5"},
            {"intensityAtSpeed", {"0.1234567"}, ""},
            {"intensityAtSpeed", {}, "0.123457"},
            {"minGeneratedParticles", {"-7"}, ""},
            {"minGeneratedParticles", {}, "-7"},
            {"template", {"smoke puff"}, ""},
            {"template", {}, "smoke puff"},
            {"timeToLive", {"CRD_UNIFORM/2/0.5/1"}, ""}, // stored unclipped
            {"timeToLive", {}, "CRD_UNIFORM/2/0.5/1"},
            {"delay", {"crd_normal/0/1/0"}, ""},
            {"delay", {}, "CRD_NONE/0/1/0"},
            {"intensityOverTime", {"0/1|25/1|50/2|75/1|100/0"}, ""},
            {"intensityOverTime", {"0/0.5|100/1"}, ""},
            {"intensityOverTime", {}, "0/0.5|100/1"},
            {"isSpawnEffect", {"1"}, ""},
            {"allowRestart", {"1"}, ""},
        },
        &FxCommandsTest::call);
    // These two flags were only written in the steps above, so they are checked on the template
    // itself.
    EXPECT_TRUE(e->isSpawnEffect);
    EXPECT_TRUE(e->allowRestart);
    EXPECT_FLOAT_EQ(e->getEmitterSpeedScale(), 2.5f);
    EXPECT_EQ(e->getTemplate(), "smoke puff");
}

TEST_F(FxCommandsTest, ForceHostPlayPinsDistanceAndCulling)
{
    auto* e = create<EmitterTemplate>("Emitter", "fx_host");
    ASSERT_NE(e, nullptr);
    // While host play is on, writes to the distance and the culling flag still answer nothing but
    // have no effect: 100 is sent and 20000 is read. Switching it off does not bring back the
    // earlier 150. The values stay at 20000 and 1 until the next write, which then takes effect.
    run(this,
        {
            {"lodDistance", {"150"}, ""},
            {"forceHostPlay", {"0"}, ""}, // never set: nothing else moves
            {"lodDistance", {}, "150"},
            {"dontCullWithViewFrustum", {}, "0"},
            {"forceHostPlay", {"1"}, ""},
            {"lodDistance", {}, "20000"},
            {"dontCullWithViewFrustum", {}, "1"},
            {"lodDistance", {"100"}, ""},
            {"dontCullWithViewFrustum", {"0"}, ""},
            {"lodDistance", {}, "20000"},
            {"dontCullWithViewFrustum", {}, "1"},
            {"forceHostPlay", {"0"}, ""},
            {"lodDistance", {}, "20000"},
            {"lodDistance", {"100"}, ""},
            {"dontCullWithViewFrustum", {"0"}, ""},
            {"lodDistance", {}, "100"},
            {"dontCullWithViewFrustum", {}, "0"},
        },
        &FxCommandsTest::call);
}

// Several rows share one name, and the row that matches the active template's class answers. Each
// template gets a different lifetime, 3, 4 or 6, so a write served by the wrong row would show up
// in the checks at the end.
TEST_F(FxCommandsTest, SharedNamesServeTheActiveTemplatesClass)
{
    auto* e = create<EmitterTemplate>("Emitter", "fx_shared_e");
    auto* p = create<ParticleTemplate>("Particle", "fx_shared_p");
    auto* s = create<SpriteParticleNewTemplate>("SpriteParticle", "fx_shared_s");
    auto* b = create<EffectBundleTemplate>("EffectBundle", "fx_shared_b");
    ASSERT_TRUE(e && p && s && b);

    // Each create leaves its own template active, so at this point the bundle is. The tests below
    // choose the target explicitly.
    templates().setActiveObjectTemplate(p);
    EXPECT_EQ(call("timeToLive", {"CRD_NONE/3/0/0"}), "");
    EXPECT_EQ(call("forceEmission", {"1"}), "");
    EXPECT_EQ(call("looping", {"1"}), "Method is not active!");
    templates().setActiveObjectTemplate(s);
    EXPECT_EQ(call("timeToLive", {"CRD_NONE/4/0/0"}), "");
    EXPECT_EQ(call("size", {"CRD_NONE/5/0/0"}), "");
    templates().setActiveObjectTemplate(e);
    EXPECT_EQ(call("timeToLive", {"CRD_NONE/6/0/0"}), "");
    // Still 0, although the particle's flag was set to 1 through the same command name a few calls
    // earlier.
    EXPECT_EQ(call("forceEmission"), "0");
    EXPECT_EQ(call("size"), "Method is not active!");

    EXPECT_FLOAT_EQ(p->getTimeToLive().m_a, 3.0f);
    EXPECT_TRUE(p->getForceEmission());
    // The sprite rows store in the particle system template that the sprite template holds, so the
    // values are read from there.
    EXPECT_FLOAT_EQ(s->getParticleSystemTemplate()->timeToLive.m_a, 4.0f);
    EXPECT_FLOAT_EQ(s->getParticleSystemTemplate()->size.m_a, 5.0f);
    EXPECT_FLOAT_EQ(e->getTimeToLive().m_a, 6.0f);
    // The looping call made while the particle was active was refused, and it did not reach the
    // emitter either.
    EXPECT_FALSE(e->getLooping());

    // Another class, or no template at all: no row of these names serves.
    templates().setActiveObjectTemplate(b);
    EXPECT_EQ(call("forceEmission"), "Method is not active!");
    templates().setActiveObjectTemplate(nullptr);
    EXPECT_EQ(call("startProbability"), "Method is not active!");
    // Names match whatever their case.
    templates().setActiveObjectTemplate(e);
    // Builds its own caller because call always sends the group name in its usual case. The answer
    // 1 is the start probability of an emitter on which nothing was set.
    EXPECT_EQ(vorn::mox2::testing::FakeConsoleCaller{mainConsoleObjects()}.call("OBJECTTEMPLATE", "STARTPROBABILITY"), "1");
    // Full access only: a remote end user is refused.
    EXPECT_EQ(call("startProbability", {}, endUserAccess), "Unauthorized method!");
}

TEST_F(FxCommandsTest, ParticleValuesReadBackWhole)
{
    auto* p = create<ParticleTemplate>("Particle", "fx_particle");
    ASSERT_NE(p, nullptr);
    // Writing one axis leaves the other two alone, so 1/2/3 with X set to 5 reads 5/2/3. Writing a
    // curve drops all its old keys: after 50/2 neither 0 nor 100 is left. The geometry name is
    // kept as text, double space included, and negative distribution values are stored as given.
    run(this,
        {
            {"sizeModifier", {"1/2/3"}, ""},
            {"sizeModifierY", {}, "2"},
            {"sizeModifierX", {"5"}, ""},
            {"sizeModifier", {}, "5/2/3"},
            {"sizeOverTime", {"0/1|100/0"}, ""},
            {"sizeOverTime", {}, "0/1|100/0"},
            {"sizeOverTime", {"50/2"}, ""},
            {"sizeOverTime", {}, "50/2"},
            {"geometry", {"no such  mesh"}, ""},
            {"geometry", {}, "no such  mesh"},
            {"hasMobilePhysics", {"1"}, ""},
            {"hasMobilePhysics", {}, "1"},
            {"drag", {"CRD_EXPONENTIAL/-1/-5/1"}, ""},
            {"drag", {}, "CRD_EXPONENTIAL/-1/-5/1"},
        },
        &FxCommandsTest::call);
    EXPECT_TRUE(p->hasMobilePhysics);
    EXPECT_EQ(p->getGeometry(), "no such  mesh");
}

TEST_F(FxCommandsTest, SpriteRowsActOnTheirParticleSystem)
{
    auto* s = create<SpriteParticleNewTemplate>("SpriteParticle", "fx_sprite");
    ASSERT_NE(s, nullptr);
    // The rows and this reference act on the same object, so a change made through either one is
    // visible through the other.
    geom::ParticleSystemTemplate& g = *s->getParticleSystemTemplate();
    EXPECT_EQ(call("srcBlendMode"), "BMSourceAlpha");
    // A frame count also switches animation on. Setting the count back to 0 changes only the
    // count, and both animation flags stay true.
    EXPECT_EQ(call("numAnimationFrames", {"4"}), "");
    EXPECT_TRUE(g.isAnimated);
    EXPECT_TRUE(g.animateFrames);
    EXPECT_EQ(call("numAnimationFrames", {"0"}), "");
    EXPECT_EQ(call("numAnimationFrames"), "0");
    EXPECT_TRUE(g.isAnimated && g.animateFrames);

    EXPECT_EQ(call("useUVRotation", {"1"}), "");
    // UV rotation is kept as a coordinate count, four when on and one when off, and the command
    // turns the count back into 0 or 1 when read.
    EXPECT_EQ(g.uvCount, 4);
    EXPECT_EQ(call("useUVRotation", {"0"}), "");
    EXPECT_EQ(g.uvCount, 1);
    EXPECT_EQ(call("useUVRotation"), "0");

    // Flips whatever value is there, so the test does not depend on the default.
    const bool mipMaps = s->getUseMipMaps();
    EXPECT_EQ(call("useMipMaps", {mipMaps ? "0" : "1"}), "");
    EXPECT_NE(s->getUseMipMaps(), mipMaps);

    // Set directly because the command ignores writes. Without a known name here, the read below
    // could not tell an ignored write from an empty field.
    g.texture = "smoke.dds";
    EXPECT_EQ(call("texture", {"fire.dds"}), ""); // accepted, changes nothing
    EXPECT_EQ(call("texture"), "smoke.dds");

    EXPECT_EQ(call("isLooping", {"1"}), "");
    EXPECT_TRUE(g.isLooping);
    g.hasStaticColor = true; // set another way, read through the command
    EXPECT_EQ(call("hasStaticColor"), "1");
    EXPECT_EQ(call("destBlendMode", {"BMOne"}), "");
    EXPECT_EQ(call("destBlendMode"), "BMOne");
    EXPECT_EQ(call("colorRGBAOverTime", {"0/1/2/3/4|100/5/6/7/8"}), "");
    // Each curve entry is a key followed by four channel values. The entry 100/5/6/7/8 gives x 5,
    // y 6, z 7 and w 8 at sample 100.
    EXPECT_FLOAT_EQ(g.colorRGBAOverTime.z.m_samples[100], 7.0f);
}

// Every registered row of the level-of-detail and effect modules, in order:
// object, function, kind, access, argument bounds, result and argument types
// with their needs-parsing flags.
TEST(FxCommandMetadata, MatchesTheGoldenFile)
{
    std::ostringstream text;
    // The level-of-detail rows come first and the effect rows second, each in list order. The
    // order is part of the comparison, so moving a row breaks the match just as changing it does.
    for (auto* list : {&objTemplLodList(), &objTempFxList()}) {
        for (ConsoleObject* c : *list) {
            text << c->getObjectName() << "." << c->getFunctionName() << " kind=" << c->getType()
                 << " access=" << c->getAccess() << " args=" << c->getMinNoArgs() << ".." << c->getMaxNoArgs()
                 << " returns=" << c->getReturnType();
            // Null for a row that is not built on ConsoleObjectBaseImpl. The check below then
            // prints its arguments as "(text)".
            auto* base = dynamic_cast<ConsoleObjectBaseImpl*>(c);
            // Runs to the maximum argument count, so optional arguments are listed too. The text
            // numbers them from 1 while getArgType counts from 0.
            for (int i = 0; i < c->getMaxNoArgs(); ++i)
                text << " arg" << i + 1 << "=" << c->getArgType(i)
                     << (base && (base->*NeedsParsing::flags)[i] ? "(parsed)" : "(text)");
            text << " dynamic=" << c->isDynamic() << "\n";
        }
    }
    std::ifstream file(GAMEHOST_FX_GOLDEN);
    // Stops here with the path in the message when the file cannot be opened, instead of reporting
    // every row as a difference from empty text.
    ASSERT_TRUE(file) << GAMEHOST_FX_GOLDEN;
    std::stringstream golden;
    golden << file.rdbuf();
    EXPECT_EQ(text.str(), golden.str());
}

namespace {

// One console line of a group and its answer.
struct Line {
    // Unlike a Step, a line names its group, so it can also reach Debug, skidMark, lensFlare and
    // Object commands.
    const char* group;
    const char* function;
    std::vector<std::string> args;
    const char* answer;
};

// Plays all the lines through one caller with its default access level. As with the steps, later
// lines rely on what earlier ones set.
void runLines(const std::vector<Line>& lines)
{
    vorn::mox2::testing::FakeConsoleCaller caller{mainConsoleObjects()};
    for (const Line& l : lines) {
        std::string text = std::string(l.group) + "." + l.function;
        for (const auto& a : l.args)
            text += " " + a;
        EXPECT_EQ(caller.call(l.group, l.function, l.args), l.answer) << text;
    }
}

// The answer when a command exists but no row of that name serves the current active template or
// object.
constexpr const char* kInactive = "Method is not active!";

} // namespace

TEST_F(FxCommandsTest, BundleMemberBitsFollowTheActiveMember)
{
    auto* b = create<EffectBundleTemplate>("EffectBundle", "fx_bundle");
    ASSERT_NE(b, nullptr);
    // After the loop the active member is index 2, the one named "c". Calls below that leave out
    // the index act on it.
    for (const char* member : {"a", "b", "c"})
        b->addTemplate(member); // the new member becomes the active one
    // The optional second argument of a setter is a member index, so {"8", "0"} sets the stop bits
    // of member 0 and leaves those of active member 2 at 0. Reading an index that does not exist,
    // such as 7 or -1, gives 0. The setter names need at least one argument, so values are read
    // through the separate get names.
    runLines({
        {"ObjectTemplate", "startOnEffects", {"5"}, ""},
        {"ObjectTemplate", "getStartOnEffects", {}, "5"},
        {"ObjectTemplate", "getStartOnEffects", {"1"}, "0"},
        {"ObjectTemplate", "startOnEffects", {"9", "7"}, ""}, // no member 7: nothing changes
        {"ObjectTemplate", "getStartOnEffects", {"7"}, "0"},
        {"ObjectTemplate", "getStartOnEffects", {"-1"}, "0"},
        {"ObjectTemplate", "startOnEffects", {"-1"}, ""},
        {"ObjectTemplate", "getStartOnEffects", {}, "-1"},
        {"ObjectTemplate", "stopOnEffects", {"8", "0"}, ""},
        {"ObjectTemplate", "getStopOnEffects", {"0"}, "8"},
        {"ObjectTemplate", "getStopOnEffects", {}, "0"},
        {"ObjectTemplate", "startOnEffects", {}, "Too few arguments, the min no of arguments is 1!"},
    });
    // The bits are unsigned, so the -1 written and read as text is stored as all 32 bits set.
    EXPECT_EQ(b->getStartOnEffects(2), 0xFFFFFFFFu);
    EXPECT_EQ(b->getStartOnEffects(1), 0u);
    EXPECT_EQ(b->getStopOnEffects(0), 8u);

    // The member index is the one any bundle template left active.
    BundleTemplate other;
    // The active index is a static shared by all bundle templates. Adding to this unrelated
    // template moves it to 0, while fx_bundle remains the active template. The next write of 3
    // therefore lands in fx_bundle's member 0 and leaves member 2 alone.
    other.addTemplate("x");
    ASSERT_EQ(BundleTemplate::mActiveMemberId, 0);
    runLines({{"ObjectTemplate", "startOnEffects", {"3"}, ""}, {"ObjectTemplate", "getStartOnEffects", {}, "3"}});
    EXPECT_EQ(b->getStartOnEffects(0), 3u);
    EXPECT_EQ(b->getStartOnEffects(2), 0xFFFFFFFFu);
}

TEST_F(FxCommandsTest, BundleAndLightSettings)
{
    auto* b = create<EffectBundleTemplate>("EffectBundle", "fx_water");
    ASSERT_NE(b, nullptr);
    // Each addWorkOnMaterial call appends, so a repeated 3 and a negative -2 are both kept. The
    // minimum distance reads -1 before anything sets it.
    runLines({
        {"ObjectTemplate", "addWorkOnMaterial", {"3"}, ""},
        {"ObjectTemplate", "addWorkOnMaterial", {"3"}, ""},
        {"ObjectTemplate", "addWorkOnMaterial", {"-2"}, ""},
        {"ObjectTemplate", "timeToLive", {"CRD_UNIFORM/2/0.5/1"}, ""},
        {"ObjectTemplate", "timeToLive", {}, "CRD_UNIFORM/2/0.5/1"},
        {"ObjectTemplate", "minDistanceUnderWaterSurface", {}, "-1"},
        {"ObjectTemplate", "minDistanceUnderWaterSurface", {"0.5"}, ""},
        {"ObjectTemplate", "maxDistanceUnderWaterSurface", {"4"}, ""},
        {"ObjectTemplate", "maxDistanceUnderWaterSurface", {}, "4"},
        {"ObjectTemplate", "setAmbient", {"1/1/1"}, kInactive},
    });
    EXPECT_EQ(b->getWorkOnMaterials(), (std::vector<std::int32_t>{3, 3, -2}));
    EXPECT_EQ(b->getTimeToLive().m_kind, CRDUniform);
    EXPECT_FLOAT_EQ(b->getMinDistanceUnderWaterSurface(), 0.5f);

    // Creating the light makes it the active template, which turns the rules round: setAmbient now
    // answers and the bundle's commands are refused.
    auto* light = create<LightTemplate>("Light", "fx_light");
    ASSERT_NE(light, nullptr);
    runLines({
        {"ObjectTemplate", "setAmbient", {"0.5/0.25/1"}, ""},
        {"ObjectTemplate", "startOnEffects", {"1"}, kInactive},
        {"ObjectTemplate", "addWorkOnMaterial", {"1"}, kInactive},
    });
    EXPECT_EQ(light->getAmbient(), Vec3(0.5f, 0.25f, 1.0f));
}

TEST_F(FxCommandsTest, LensFlareCountsElementsAndSwitches)
{
    auto* t = create<LensFlareTemplate>("LensFlare", "fx_flare");
    ASSERT_NE(t, nullptr);
    // The counts only announce how many elements are wanted. The elements appear at
    // initLensFlares, so the total goes from 0 to 3 + 2 = 5 there. The same build sets the scale
    // distance back to 15, although 40 was written before, so a distance of one's own has to be
    // set after it.
    runLines({
        {"ObjectTemplate", "getNumFlares", {}, "0"},
        {"ObjectTemplate", "getNumCoronas", {}, "0"},
        {"ObjectTemplate", "getTotSprites", {}, "0"},
        {"ObjectTemplate", "enable", {}, "1"},
        {"ObjectTemplate", "flareScaleDistance", {}, "15"},
        // With both counts 0 there is nothing to build and the distance stays.
        {"ObjectTemplate", "flareScaleDistance", {"40"}, ""},
        {"ObjectTemplate", "initLensFlares", {}, ""},
        {"ObjectTemplate", "flareScaleDistance", {}, "40"},
        {"ObjectTemplate", "setLensFlareCount", {"3"}, ""},
        {"ObjectTemplate", "setCoronaCount", {"2"}, ""},
        {"ObjectTemplate", "setLensFlareCount", {"4"}, ""}, // the first count stands
        {"ObjectTemplate", "getNumFlares", {}, "3"},
        {"ObjectTemplate", "getTotSprites", {}, "0"},
        {"ObjectTemplate", "initLensFlares", {}, ""},
        {"ObjectTemplate", "getTotSprites", {}, "5"},
        {"ObjectTemplate", "getNumCoronas", {}, "2"},
        {"ObjectTemplate", "flareScaleDistance", {}, "15"},
        {"ObjectTemplate", "setCoronaSize", {"2/2", "0"}, ""},
        {"ObjectTemplate", "setFlareSize", {"1/1", "3"}, ""}, // flare 3 does not exist
        {"ObjectTemplate", "setCoronaColor", {"1/2/3/4", "1"}, ""},
        {"ObjectTemplate", "setFlareRot", {"0.5", "0"}, ""},
        {"ObjectTemplate", "setFlareTexture", {"flare one.dds", "99"}, ""},
        {"ObjectTemplate", "setCoronaTexture", {"x", "0"}, ""},
        {"ObjectTemplate", "setIsSun", {"1"}, ""},
        {"ObjectTemplate", "enable", {"0"}, ""},
        {"ObjectTemplate", "enable", {}, "0"},
        {"ObjectTemplate", "setFlareSize", {"1/1"}, "Too few arguments, the min no of arguments is 2!"},
        {"ObjectTemplate", "getNumFlares", {"1"}, "Too many arguments, the max no of arguments is 0!"},
    });
    const auto& e = t->getElements();
    // ASSERT because the lines below index up to element 4.
    ASSERT_EQ(e.size(), 5u);
    // Flares and coronas share one list with the flares first, so with three flares corona 0 is
    // element 3. Its size is still 2, which shows that the later write to flare 3 did not spill
    // into the corona that sits at that position.
    EXPECT_EQ(e[3]->size.x, 2.0f);
    EXPECT_EQ(e[3]->size.y, 2.0f);
    EXPECT_EQ(e[2]->size.x, 1.0f);
    // Corona 1 is element 3 + 1 = 4, and its colour 1/2/3/4 fills x to w in that order.
    EXPECT_EQ(e[4]->color.y, 2.0f);
    EXPECT_EQ(e[4]->color.w, 4.0f);
    EXPECT_FLOAT_EQ(e[0]->rotation, 0.5f);
    EXPECT_TRUE(t->getIsSun());
    EXPECT_FALSE(t->getEnable());

    // The lens flare rows serve lens flare templates only.
    ASSERT_NE(create<EmitterTemplate>("Emitter", "fx_not_a_flare"), nullptr);
    // The emitter just created is the active template now, so the flare commands that answered
    // above are refused.
    runLines({{"ObjectTemplate", "getTotSprites", {}, kInactive}, {"ObjectTemplate", "enable", {}, kInactive}});
}

TEST_F(FxCommandsTest, GlobalSwitchesServeWithoutAnActiveTemplate)
{
    ASSERT_EQ(templates().getActiveObjectTemplate(), nullptr);
    // These values are shared by the whole process and outlive the test, so they are saved here
    // and written back at the end.
    const bool noParticles = Emitter::mDebugNoParticles;
    const unsigned int skidMarks = WheelTrackDB::mNumSkidMarks;
    const Vec4 levels = gWheelTrackDB->getMaterialTrigLevels(3);
    Emitter::mDebugNoParticles = true; // as the driver leaves it
    // The command has the opposite sense to the variable: enableParticles 1 clears
    // mDebugNoParticles, and 0 sets it.
    runLines({
        {"Debug", "enableParticles", {}, "0"},
        {"Debug", "enableParticles", {"1"}, ""},
        {"Debug", "enableParticles", {}, "1"},
    });
    EXPECT_FALSE(Emitter::mDebugNoParticles);
    runLines({{"Debug", "enableParticles", {"0"}, ""}});
    EXPECT_TRUE(Emitter::mDebugNoParticles);

    // The first answers, 20 skid marks and both switches at 1, are starting values that another
    // test must not leave changed. setMaterialTrigLevels takes a material index and then exactly
    // four levels.
    runLines({
        {"skidMark", "numSkidMarks", {}, "20"},
        {"skidMark", "numSkidMarks", {"7"}, ""},
        {"skidMark", "numSkidMarks", {}, "7"},
        {"skidMark", "enable", {}, "1"},
        {"skidMark", "enable", {"0"}, ""},
        {"skidMark", "enable", {}, "0"},
        // No skid-mark geometry on the server: the writes go nowhere.
        {"skidMark", "patchSize", {"3"}, ""},
        {"skidMark", "patchSize", {}, "0"},
        {"skidMark", "numPatches", {}, "0"},
        {"skidMark", "showBump", {}, "0"},
        {"skidMark", "setTexture", {"tracks.dds"}, ""},
        {"skidMark", "setBumpTexture", {"tracks_bump.dds"}, ""},
        {"skidMark", "setMaterialSkidMarkExtraWidth", {"3", "0.5"}, ""},
        {"skidMark", "setMaterialTrigLevels", {"3", "0.1", "0.2", "0.3", "0.4"}, ""},
        {"skidMark", "setMaterialTrigLevels", {"32", "1", "1", "1", "1"}, ""},
        {"skidMark", "setMaterialTrigLevels", {"3", "1"}, "Too few arguments, the min no of arguments is 5!"},
        {"lensFlare", "enable", {}, "1"},
        {"lensFlare", "enable", {"0"}, ""},
        {"lensFlare", "enable", {}, "0"},
    });
    // The mark count, the switch and the levels live in the track database itself, so unlike
    // patchSize they keep what was written even without geometry.
    EXPECT_EQ(WheelTrackDB::mNumSkidMarks, 7u);
    EXPECT_FALSE(gWheelTrackDB->getEnable());
    EXPECT_FLOAT_EQ(gWheelTrackDB->getMaterialTrigLevels(3).x, 0.1f);
    EXPECT_FLOAT_EQ(gWheelTrackDB->getMaterialTrigLevels(3).w, 0.4f);
    EXPECT_FALSE(gLensFlareDB->getEnable());

    // Both switches read 1 before they were changed, so they are set back to on; the rest returns
    // from the saved copies. Only EXPECT checks run between the changes and this point, so a
    // failed check does not skip the restore.
    gLensFlareDB->setEnable(true);
    gWheelTrackDB->setEnable(1);
    gWheelTrackDB->setMaterialTrigLevels(3, levels.x, levels.y, levels.z, levels.w);
    WheelTrackDB::mNumSkidMarks = skidMarks;
    Emitter::mDebugNoParticles = noParticles;
}

TEST_F(FxCommandsTest, OcclusionQuadRowsNeverRunOnTheServer)
{
    // No object is active yet, which is enough for both commands to be refused.
    runLines({
        {"Object", "occlusionQuadVisible", {}, kInactive},
        {"Object", "setOcclusionQuadWidthHeight", {"1", "1"}, kInactive},
    });
    // Not even with a lens flare as the active object: its geometry slot
    // stays empty here.
    auto* t = create<LensFlareTemplate>("LensFlare", "fx_quad");
    ASSERT_NE(t, nullptr);
    IObject* flare = t->createObject();
    ASSERT_NE(flare, nullptr);
    // These commands look at the object manager's active object, which is separate from the active
    // template that create sets.
    objectManager->setActiveObject(flare);
    runLines({
        {"Object", "occlusionQuadVisible", {"1"}, kInactive},
        {"Object", "setOcclusionQuadWidthHeight", {"1", "1"}, kInactive},
    });
    // Cleared before the release, so the manager is not left pointing at an object the test has
    // given up.
    objectManager->setActiveObject(nullptr);
    flare->release();
}
