// A test host whose module table lists the tool library's module beside the
// benchmark module: the lexicon class by name, the "ToolBenchmark"
// singleton and its nine commands, run through the console.
#include "engine/tools/ToolModule.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "console/OldConsole.h"
#include "core/classes/ClassManager.h"
#include "core/console/ConsoleObjects.h"
#include "core/module/CoreModule.h"
#include "core/module/ModuleStartup.h"
#include "engine/geometry/math/BSpline.h"
#include "engine/tools/ToolBenchmark.h"

using namespace vorn::mox2;
using namespace vorn::mox2::tool;

namespace {

IModule* const* hostModules()
{
    // The table is built on the first call, and later calls return the same module instances.
    // SetUp and TearDown both depend on that, since closeModules must be handed the very objects
    // that startModules started. The null entry marks the end, so a new module goes in before it.
    static IModule* const table[] = {new vorn::mox2::Module(), new tool::Module(), new ToolBenchmarkModule(),
                                     nullptr};
    return table;
}

// The host's start-up, once for the program; objects of the tests come
// from pools, so the memory pool class is the default.
class ToolHostEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        static const DefaultClassSetting defaults[] = {{IID_IMemoryPool, CID_MemoryPool}};
        startModules(hostModules(), defaults, {});
    }
    void TearDown() override { closeModules(hostModules()); }
};

// Initialising this variable registers the environment before main runs, so the modules are up
// before the first test body. GoogleTest takes ownership of the environment and deletes it itself;
// the pointer is kept only to give the call a place to run.
[[maybe_unused]] ::testing::Environment* const g_host = ::testing::AddGlobalTestEnvironment(new ToolHostEnvironment);

// The complete reply of a command whose target object is null. The last test compares it for
// equality, so a changed wording or an added line break fails there.
constexpr const char* kInactive = "Method is not active!";

// GoogleTest builds a new fixture for each test, so every test talks to a console of its own. The
// toolBenchmark singleton is not part of the fixture and carries its state from one test to the
// next.
struct ToolModuleTest : ::testing::Test {
    io::OldConsole console;
    // Read while the fixture is constructed, which is before SetUp overwrites the global; TearDown
    // can therefore put back what was there.
    io::Console* previous = io::mainConsole;

    void SetUp() override { io::mainConsole = &console; }
    void TearDown() override { io::mainConsole = previous; }

    // Hands back the text the command left in result and drops handleCommand's own return value.
    // The tests read an empty string as a command that was accepted and had nothing to report.
    std::string run(const std::string& line, AccessType access = fullAccess)
    {
        std::string result;
        console.handleCommand(line, result, access);
        return result;
    }
    // Reads the slot on each call, so it follows a replaced singleton. The slot must not be null,
    // which is why the last test never calls it while the slot is emptied.
    static ToolBenchmark& bench() { return *static_cast<ToolBenchmark*>(toolBenchmark); }
};

TEST_F(ToolModuleTest, TheHostGetsTheLexiconClassAndTheBenchmarkSingleton)
{
    IBase* lexicon = classManager->createInstance("vorn.mox2.tool.Lexicon.Excel", IID_ILexicon, nullptr);
    ASSERT_NE(lexicon, nullptr);
    lexicon->release();
    // This instance is separate from the singleton: it is released here and the toolBenchmark slot
    // is not touched.
    IBase* tool = classManager->createInstance(CID_ToolBenchmark, IID_IToolBenchmark, nullptr);
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(static_cast<IToolBenchmark*>(tool)->getClassID(), CID_ToolBenchmark);
    tool->release();
    IBase* asTool = classManager->createInstance("vorn.mox2.tool.Benchmark", IID_ITool, nullptr);
    ASSERT_NE(asTool, nullptr);
    asTool->release();

    ASSERT_NE(toolBenchmark, nullptr);
    EXPECT_EQ(toolBenchmark->getClassID(), CID_ToolBenchmark);
    // The benchmark module's init handed the locale the reader.
    ILexicon* made = createLexicon();
    ASSERT_NE(made, nullptr);
    made->release();
}

TEST_F(ToolModuleTest, TheNineCommandsInOrderWithTheirTypes)
{
    struct Expected {
        const char* name;
        int args;
        const char* type;
    };
    const Expected expected[] = {{"setActive", 1, "bool"},      {"addSplinePoint", 1, "Vec3"},
                                 {"clearAllSplinePoints", 0, ""}, {"buildSpline", 0, ""},
                                 {"save", 1, "std::string"},    {"start", 1, "bool"},
                                 {"stop", 0, ""},               {"setSpeed", 1, "float"},
                                 {"showSpline", 1, "bool"}};
    // An assertion that stops the test, because the loop below advances the list iterator once per
    // expected entry without checking for the end.
    ASSERT_EQ(moduleConsolList().size(), std::size(expected));
    auto it = moduleConsolList().begin();
    for (const Expected& e : expected) {
        ConsoleObject* command = *it++;
        // The entry in the module's list and the one found by name must be the same object, which
        // shows that the list was really registered with the console.
        EXPECT_EQ(command, mainConsoleObjects().getConsoleObject("toolBenchmark", e.name)) << e.name;
        EXPECT_STREQ(command->getObjectName(), "toolBenchmark");
        EXPECT_STREQ(command->getFunctionName(), e.name);
        EXPECT_EQ(command->getType(), 0) << e.name; // a method
        EXPECT_EQ(command->getAccess(), static_cast<unsigned>(fullAccess)) << e.name;
        EXPECT_STREQ(command->getReturnType(), "void") << e.name;
        EXPECT_FALSE(command->hasReturnValue()) << e.name;
        EXPECT_TRUE(command->isDynamic()) << e.name;
        // Equal minimum and maximum mean an exact argument count: 1 and 1 for setSpeed, 0 and 0
        // for stop.
        EXPECT_EQ(command->getMinNoArgs(), e.args) << e.name;
        EXPECT_EQ(command->getMaxNoArgs(), e.args) << e.name;
        if (e.args) {
            EXPECT_STREQ(command->getArgType(0), e.type) << e.name;
        }
        // The wrong number of arguments is refused before the command runs.
        const std::string refused = run(std::string("toolBenchmark.") + e.name + (e.args ? "" : " extra"));
        // Each command is called with a count that is off by one. setSpeed without a value must
        // report too few arguments, while "stop extra" must report too many.
        EXPECT_NE(refused.find(e.args ? "Too few arguments" : "Too many arguments"), std::string::npos)
            << e.name << ": " << refused;
    }
}

TEST_F(ToolModuleTest, CommandsDriveTheSingleton)
{
    // A fresh tool in the slot, whatever earlier tests left in the old one.
    ASSERT_NE(toolBenchmark, nullptr);
    // Drops the slot's reference to the old tool; the slot is refilled by the next statement,
    // before anything reads it.
    toolBenchmark->release();
    toolBenchmark = static_cast<IToolBenchmark*>(
        classManager->createInstance(CID_ToolBenchmark, IID_IToolBenchmark, nullptr));
    ASSERT_NE(toolBenchmark, nullptr);
    // The second command spells the object with a capital T and must still reach the tool. A point
    // is passed as one argument with slashes between its coordinates, so addSplinePoint keeps its
    // count of one.
    for (const char* line : {"toolBenchmark.setActive 1", "ToolBenchmark.showSpline 1", "toolBenchmark.setSpeed 2.5",
                             "toolBenchmark.addSplinePoint 0/5/0", "toolBenchmark.addSplinePoint 40/5/0",
                             "toolBenchmark.addSplinePoint 40/15/40"})
        EXPECT_EQ(run(line), "") << line;
    EXPECT_TRUE(bench().isActive());
    EXPECT_TRUE(bench().getShowSpline());
    EXPECT_FLOAT_EQ(bench().getSpeed(), 2.5f);
    EXPECT_EQ(bench().getSpline(), nullptr);
    // With three points there is no curve yet, so start leaves the tool stopped. The console reply
    // is empty all the same; only isRunning tells the difference.
    EXPECT_EQ(run("toolBenchmark.start 1"), "");
    EXPECT_FALSE(bench().isRunning());

    EXPECT_EQ(run("toolBenchmark.addSplinePoint 0/5/40"), "");
    ASSERT_NE(bench().getSpline(), nullptr);
    EXPECT_EQ(run("toolBenchmark.start 1"), "");
    EXPECT_TRUE(bench().isRunning());
    EXPECT_TRUE(bench().getLoop());
    EXPECT_EQ(run("toolBenchmark.stop"), "");
    EXPECT_FALSE(bench().isRunning());
    // Started again after the stop with loop off, to show that the argument replaces the loop
    // setting left by the earlier start.
    EXPECT_EQ(run("toolBenchmark.start 0"), "");
    EXPECT_TRUE(bench().isRunning());
    EXPECT_FALSE(bench().getLoop());

    // The process id in the name keeps test programs running at the same time from seeing each
    // other's file.
    const auto file = std::filesystem::temp_directory_path() / ("flight-" + std::to_string(::getpid()) + ".txt");
    EXPECT_EQ(run("toolBenchmark.save " + file.string()), "");
    EXPECT_FALSE(std::filesystem::exists(file));

    EXPECT_EQ(run("toolBenchmark.clearAllSplinePoints"), "");
    EXPECT_EQ(bench().getPointCount(), 0u);
    EXPECT_TRUE(bench().isRunning());
    // No points are left at this time, so buildSpline has nothing to build from and the earlier
    // curve stays.
    EXPECT_EQ(run("toolBenchmark.buildSpline"), "");
    EXPECT_NE(bench().getSpline(), nullptr);
    EXPECT_EQ(run("toolBenchmark.stop"), "");
}

TEST_F(ToolModuleTest, WithoutTheSingletonEveryCommandIsInactive)
{
    IToolBenchmark* kept = toolBenchmark;
    toolBenchmark = nullptr;
    // Each line carries the right number of arguments; otherwise the count check would refuse it
    // first and the reply would be a different one.
    for (const char* line : {"toolBenchmark.setActive 1", "toolBenchmark.addSplinePoint 1/2/3",
                             "toolBenchmark.clearAllSplinePoints", "toolBenchmark.buildSpline",
                             "toolBenchmark.save x", "toolBenchmark.start 1", "toolBenchmark.stop",
                             "toolBenchmark.setSpeed 1", "toolBenchmark.showSpline 0"})
        EXPECT_EQ(run(line), kInactive) << line;
    // EXPECT_EQ lets the test go on after a mismatch, so the slot is restored even then. An ASSERT
    // in the loop could return early and leave it null for later tests.
    toolBenchmark = kept;
}

} // namespace
