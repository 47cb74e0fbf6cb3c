// The engine core's console commands, run as the interpreter runs them:
// looked up in the registry the core module fills, checked, then executed.

#include "core/memory/AllocationRouting.h"
#include "core/console/ConsoleClass.h"
#include "core/module/CoreModule.h"
#include "core/diagnostics/Debug.h"
#include "core/diagnostics/LoadStat.h"
#include "core/memory/MemoryPool.h"
#include "core/memory/MemoryReport.h"
#include "core/memory/MemoryTrace.h"
#include "core/diagnostics/Profiler.h"
#include "core/math/Vec.h"

#include <gtest/gtest.h>

#include "core/tests/TempDir.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <list>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "FakeConsoleCaller.h"

using namespace vorn::mox2;
using vorn::mox2::testing::FakeConsoleCaller;
namespace fs = std::filesystem;

namespace {

// Filled by captureDebug and emptied in SetUp. Tests do not look at the entries themselves but at
// whether the list grew, through shown().
std::vector<std::pair<DebugType, std::string>>& shownMessages()
{
    static std::vector<std::pair<DebugType, std::string>> list;
    return list;
}

void captureDebug(DebugType kind, const std::string& category, const std::string&, int, const std::string&,
                  const std::string&, const std::string&)
{
    shownMessages().emplace_back(kind, category);
}

// Stands in for the console's warning hook so that arguments which are meant not to read do not
// clutter the test output.
void dropWarning(const std::string&) {}

// Deletes the records before the map that points to them, then clears the pointer and restarts the
// id count. Without the null the next call would delete the same map twice; with it, calling this
// on an empty state does nothing harmful.
void clearSiteRecords()
{
    if (auto* map = MemoryAllocator::m_allocationInfos) {
        for (auto& entry : *map)
            delete entry.second;
        delete map;
    }
    MemoryAllocator::m_allocationInfos = nullptr;
    MemoryAllocator::m_numTraceIds = 0;
}

// Initialises the core module as the driver does (registering the commands
// and creating the profiler) and closes it afterwards, switching routing off
// again so later tests of the same process see the C heap. Debug messages
// are captured and every switch touched here is put back.
class CoreCommands : public ::testing::Test {
protected:
    // The hooks, switches and site records are put in a known state before the module is
    // initialised, so that messages and records from init itself already fall under them.
    void SetUp() override
    {
        previousWarningHook = setConsoleWarningHook(&dropWarning);
        shownMessages().clear();
        // Switches are process-wide and an earlier test may have turned categories off, so all
        // categories of each kind are turned on before the capturing callback is set.
        for (int k = 0; k < kDebugTypeCount; ++k) {
            turnOnAllDebug(k);
            setDebugCallback(static_cast<DebugType>(k), captureDebug);
        }
        clearSiteRecords();
        ASSERT_TRUE(module.init());
        // Reached only if init succeeded, since the assertion above returns from SetUp. TearDown
        // still runs after such a failure and reads this flag.
        initialised = true;
    }

    void TearDown() override
    {
        // Skipped when init failed or when the test closed the module itself and cleared the flag.
        if (initialised)
            module.close();
        if (kAllocationRoutingBuilt) {
            // Routing is switched off before the deferred frees are drained, so that the drain
            // comes after the last routed request of this test.
            setAllocationRouting(false);
            drainDeferredFrees();
        }
        for (int k = 0; k < kDebugTypeCount; ++k) {
            turnOnAllDebug(k);
            setDebugCallback(static_cast<DebugType>(k), defaultCallback);
        }
        for (int k = 0; k < MemoryAllocator::kKinds; ++k)
            MemoryAllocator::setTraceAllocations(k, false);
        MemoryAllocator::m_newEnableBounderyChecking = false;
        MemoryAllocator::m_vornNewEnableBounderyChecking = false;
        loadStat()->setOutputLoadStats(false);
        // Comes after the trace switches are off, and drops the sites the test added so that their
        // ids and sizes do not show up in the next test's reports.
        clearSiteRecords();
        delete areaMap;
        // The pointer is a global, so it must not keep the deleted address: the next TearDown
        // deletes it again, which is harmless only for null.
        areaMap = nullptr;
        // The hook found in SetUp is put back last, so warnings raised during the clean-up are
        // still dropped.
        setConsoleWarningHook(previousWarningHook);
    }

    std::string call(const std::string& object, const std::string& function, std::vector<std::string> args = {})
    {
        return console.call(object, function, std::move(args));
    }

    // Emits one message of the kind from a file in the category's folder.
    static bool shown(int kind, const std::string& category)
    {
        // The answer comes from comparing the list's length before and after. For "net" the
        // message claims to come from src\net\File.cpp; the temporary ends with its statement, so
        // a message that passes the switches has been captured by the time the lengths are
        // compared.
        const size_t before = shownMessages().size();
        Debug(static_cast<DebugType>(kind), "src\\" + category + "\\File.cpp", 1, "") << "x";
        return shownMessages().size() > before;
    }

    // One console line and the exact text it must answer. Steps of one call run in order against
    // the same state, so a later step may depend on what an earlier one set.
    struct Step {
        const char* object;
        const char* function;
        std::vector<std::string> args;
        std::string answer;
    };
    void runSteps(const std::vector<Step>& steps)
    {
        for (const Step& s : steps) {
            // Rebuilds the line as it would be typed, such as "debug.turnOnDebug 1 net", to name
            // the failing step; it plays no part in the call.
            std::string line = std::string(s.object) + "." + s.function;
            for (const std::string& a : s.args)
                line += " " + a;
            EXPECT_EQ(call(s.object, s.function, s.args), s.answer) << line;
        }
    }

    Module module;
    bool initialised = false;
    // Bound to the process-wide registry, which the module fills in init, and not to a registry of
    // the test's own. It is rebuilt for every test, so a changed access level does not carry over.
    FakeConsoleCaller console{mainConsoleObjects()};
    ConsoleWarningHook previousWarningHook = nullptr;
};

// Joins the argument types with commas, for example "int,std::string", and gives empty text for a
// command without arguments. The index is checked before the type is looked at, so a command that
// uses all kConsoleMaxArgs slots needs no empty one to end the loop.
std::string argTypesOf(const ConsoleObject& c)
{
    std::string out;
    for (int i = 0; i < kConsoleMaxArgs && *c.getArgType(i); ++i)
        out += (i ? "," : "") + std::string(c.getArgType(i));
    return out;
}

} // namespace

// Every command's registration record, in registration order.
TEST_F(CoreCommands, RegistrationRecordsInOrder)
{
    // In the rows below, kind 0 is a method and kind 1 a property. The property rows take 0 to 1
    // arguments: none to read, one to write.
    struct Record {
        const char* object;
        const char* function;
        int kind;
        int minArgs, maxArgs;
        const char* result;
        const char* args;
    };
    // The order is part of what is checked. It matters most for the two "reportFile" rows, where
    // the first registered is the one that a lookup by name returns.
    const Record table[] = {
        {"Debug", "turnOnAllDebug", 0, 1, 1, "void", "int"},
        {"Debug", "turnOffAllDebug", 0, 1, 1, "void", "int"},
        {"Debug", "turnOnDebug", 0, 2, 2, "void", "int,std::string"},
        {"Debug", "turnOffDebug", 0, 2, 2, "void", "int,std::string"},
        {"debug", "outputLoadStats", 1, 0, 1, "bool", "bool"},
        {"debug", "resetLoadStats", 0, 0, 0, "void", ""},
        {"Memory", "info", 0, 0, 0, "std::string", ""},
        {"Memory", "listAllocations", 0, 0, 1, "std::string", "int"},
        {"Memory", "listDiffAllocations", 0, 0, 1, "std::string", "int"},
        {"Memory", "resetDiffAllocations", 0, 0, 0, "std::string", ""},
        {"memory", "systemMemoryReport", 0, 0, 0, "std::string", ""},
        {"memory", "systemMemoryReportById", 0, 1, 1, "std::string", "int"},
        {"memory", "traceAllocations", 0, 2, 2, "void", "int,bool"},
        {"memory", "startTrace", 0, 1, 1, "void", "uint"},
        {"memory", "stopTrace", 0, 1, 1, "void", "uint"},
        {"memory", "newEnableBounderyChecking", 1, 0, 1, "bool", "bool"},
        {"memory", "vornNewEnableBounderyChecking", 1, 0, 1, "bool", "bool"},
        {"memory", "memoryPoolReport", 0, 0, 0, "std::string", ""},
        {"profiler", "enable", 1, 0, 1, "bool", "bool"},
        {"profiler", "report", 0, 0, 3, "std::string", "float,int,bool"},
        {"profiler", "reportFile", 0, 0, 3, "bool", "float,int,bool"},
        {"profiler", "reportFile", 0, 1, 4, "bool", "std::string,float,int,bool"},
        {"profiler", "runAutoReport", 0, 0, 1, "bool", "float"},
        {"profiler", "reset", 0, 0, 0, "void", ""},
        {"profiler", "enableVTune", 1, 0, 1, "bool", "bool"},
        {"profiler", "enableAllTimers", 0, 0, 0, "void", ""},
        {"profiler", "disableAllTimers", 0, 0, 0, "void", ""},
        {"profiler", "enableTimer", 0, 1, 1, "void", "int"},
        {"profiler", "disableTimer", 0, 1, 1, "void", "int"},
        {"profiler", "enableVTuneForTimer", 0, 1, 1, "void", "int"},
        {"profiler", "disableVTuneForTimer", 0, 1, 1, "void", "int"},
        {"profiler", "enableGraphForTimer", 0, 1, 3, "void", "int,float,Vec3"},
        {"profiler", "disableGraphForTimer", 0, 1, 1, "void", "int"},
        {"profiler", "enableTimerFromName", 0, 1, 1, "void", "std::string"},
        {"profiler", "disableTimerFromName", 0, 1, 1, "void", "std::string"},
        {"profiler", "enableVTuneForTimerFromName", 0, 1, 1, "void", "std::string"},
        {"profiler", "disableVTuneForTimerFromName", 0, 1, 1, "void", "std::string"},
        {"profiler", "listTimers", 0, 0, 0, "std::string", ""},
        {"profiler", "reportPerTimer", 0, 0, 1, "std::string", "float"},
        {"profiler", "updateGraphsOncePerFrame", 1, 0, 1, "bool", "bool"},
        {"consoleProfiler", "enable", 1, 0, 1, "bool", "bool"},
        {"consoleProfiler", "report", 0, 0, 2, "std::string", "float,int"},
        {"consoleProfiler", "startGlobalTimer", 0, 0, 0, "void", ""},
        {"consoleProfiler", "stopGlobalTimer", 0, 0, 0, "void", ""},
        {"consoleProfiler", "startTimer", 0, 1, 1, "uint", "std::string"},
        {"consoleProfiler", "stopTimer", 0, 1, 1, "void", "uint"},
    };
    const std::list<ConsoleObject*>& list = coreConsoleObjects();
    // This has to stop the test and not just report: the loop below advances the list iterator
    // once per row and would run past the end of a shorter list.
    ASSERT_EQ(list.size(), std::size(table));

    const std::list<ConsoleObject*>& registered = mainConsoleObjects().getConsoleObjects();
    // Only membership is asked for, so other bindings in the main registry do not disturb the
    // test.
    const std::set<ConsoleObject*> inRegistry(registered.begin(), registered.end());
    auto it = list.begin();
    for (const Record& r : table) {
        const ConsoleObject& c = **it++;
        SCOPED_TRACE(std::string(r.object) + "." + r.function);
        EXPECT_STREQ(c.getObjectName(), r.object);
        EXPECT_STREQ(c.getFunctionName(), r.function);
        EXPECT_EQ(c.getType(), r.kind);
        EXPECT_EQ(c.getMinNoArgs(), r.minArgs);
        EXPECT_EQ(c.getMaxNoArgs(), r.maxArgs);
        EXPECT_STREQ(c.getReturnType(), r.result);
        EXPECT_EQ(argTypesOf(c), r.args);
        EXPECT_EQ(c.getAccess(), fullAccess);
        // The case of the first letter tells the two sorts apart: "Debug" and "Memory" rows must
        // be static, "debug" and "memory" rows dynamic.
        EXPECT_EQ(c.isDynamic(), std::islower(static_cast<unsigned char>(r.object[0])) != 0);
        EXPECT_FALSE(c.hasRange());
        EXPECT_TRUE(inRegistry.count(const_cast<ConsoleObject*>(&c))) << "registered by init";
    }
}

TEST_F(CoreCommands, CallersWithoutFullAccessAreRefused)
{
    console.access = endUserAccess;
    EXPECT_EQ(call("Memory", "info"), "Unauthorized method!");
    EXPECT_EQ(call("consoleProfiler", "enable"), "Unauthorized method!");
    // totalAccess is a different level from the fullAccess these commands were registered with,
    // yet it must be let through as well.
    console.access = totalAccess;
    EXPECT_EQ(call("consoleProfiler", "enable"), "0");
}

TEST_F(CoreCommands, LookupIgnoresCaseAndKeepsRegisteredNames)
{
    // The lookup is made with the other spelling on purpose: "debug" finds a command of the
    // "Debug" group, and the object found still reports the spelling it was registered with.
    ConsoleObject* on = mainConsoleObjects().getConsoleObject("debug", "turnOnAllDebug");
    ASSERT_NE(on, nullptr);
    EXPECT_STREQ(on->getObjectName(), "Debug");
    ConsoleObject* output = mainConsoleObjects().getConsoleObject("Debug", "outputLoadStats");
    ASSERT_NE(output, nullptr);
    EXPECT_STREQ(output->getObjectName(), "debug");
    EXPECT_EQ(mainConsoleObjects().getConsoleObject("CONSOLEPROFILER", "STARTTIMER"),
              mainConsoleObjects().getConsoleObject("consoleProfiler", "startTimer"));
}

TEST_F(CoreCommands, DebugSwitches)
{
    // Kind 1 is DT_Info. Everything of that kind goes off and then "net" comes back on, so a
    // single category must be able to override the earlier blanket switch.
    runSteps({
        {"Debug", "turnOffAllDebug", {"1"}, ""},
        {"debug", "turnOnDebug", {"1", "net"}, ""},
    });
    EXPECT_TRUE(shown(DT_Info, "net"));
    EXPECT_FALSE(shown(DT_Info, "ai"));
    EXPECT_TRUE(shown(DT_Warning, "ai")) << "other kinds keep their switches";

    runSteps({
        {"Debug", "turnOnAllDebug", {"1"}, ""},
        {"Debug", "turnOffDebug", {"1", "net"}, ""},
        // The category is the whole argument text.
        {"Debug", "turnOffDebug", {"4", "my files"}, ""},
    });
    EXPECT_FALSE(shown(DT_Info, "net"));
    EXPECT_TRUE(shown(DT_Info, "ai"));
    EXPECT_FALSE(shown(DT_Error, "my files"));
    // Would fail if the argument were cut at the blank, since "my" would then have been the
    // category turned off.
    EXPECT_TRUE(shown(DT_Error, "my"));

    // The refusals come from the argument count alone, before the command runs, so no switch
    // changes here.
    runSteps({
        {"Debug", "turnOnDebug", {"2"}, "Too few arguments, the min no of arguments is 2!"},
        {"Debug", "turnOnAllDebug", {}, "Too few arguments, the min no of arguments is 1!"},
        {"Debug", "turnOffAllDebug", {"1", "2"}, "Too many arguments, the max no of arguments is 1!"},
    });
}

// Kinds outside the six message kinds reach no switch table.
TEST_F(CoreCommands, DebugKindsOutOfRangeAreIgnored)
{
    // Kind 3 with "net" is turned off as a marker. A bad kind that was clamped or wrapped into the
    // table would change some switch, and either this marker or one of the others would show it.
    runSteps({{"Debug", "turnOffDebug", {"3", "net"}, ""}});
    // The values sit just outside the range 0 to 5 on both sides, far outside it, and at both ends
    // of int. Each round turns things off and on, so a stray write in either direction is
    // exercised.
    for (const char* kind : {"-1", "6", "1000", "2147483647", "-2147483648"}) {
        SCOPED_TRACE(kind);
        runSteps({
            {"Debug", "turnOffAllDebug", {kind}, ""},
            {"Debug", "turnOffDebug", {kind, "ai"}, ""},
            {"Debug", "turnOnDebug", {kind, "net"}, ""},
            {"Debug", "turnOnAllDebug", {kind}, ""},
        });
    }
    for (int k = 0; k < kDebugTypeCount; ++k) {
        EXPECT_TRUE(shown(k, "ai")) << k;
        // Only the marker may be off: "net" is silent for DT_Assert and heard for the other five
        // kinds.
        EXPECT_EQ(shown(k, "net"), k != DT_Assert) << k;
    }
}

TEST_F(CoreCommands, LoadStatistics)
{
    LoadStat& stat = *loadStat();
    // The third step reaches the property through the get fallback. The last one is refused for
    // its two arguments, so its values are not applied and the flag stays on for the check that
    // follows.
    runSteps({
        {"debug", "outputLoadStats", {}, "0"},
        {"debug", "outputLoadStats", {"1"}, ""},
        {"Debug", "getOutputLoadStats", {}, "1"},
        {"debug", "outputLoadStats", {"1", "0"}, "Properties only takes one argument!"},
    });
    EXPECT_TRUE(stat.getOutputLoadStats());

    // The counters are made non-zero first; otherwise the zeros after the reset would prove
    // nothing.
    stat.incLoadCounter(100);
    stat.incFilesOpened();
    runSteps({{"debug", "resetLoadStats", {}, ""}});
    EXPECT_EQ(stat.getLoadCounter(), 0u);
    EXPECT_EQ(stat.getFilesOpened(), 0u);
    EXPECT_TRUE(stat.getOutputLoadStats()) << "reset leaves the output flag";
}

TEST_F(CoreCommands, MemoryReports)
{
    static const char fileA[] = "a.cpp";
    static const char fileB[] = "b.cpp";
    // Two sites of clearly different size, 5000 and 300 bytes. With a limit of one, the listing
    // below must keep a.cpp and leave out b.cpp.
    MemoryAllocator::addAllocationInfo(5000, fileA, 1);
    MemoryAllocator::addAllocationInfo(300, fileB, 2);
    MemoryInfoCenter::registerMemory("Animation", "Clips", "walk", 2048, true);

    EXPECT_EQ(call("Memory", "info"), getMemoryInfo());

    const std::string all = call("Memory", "listAllocations");
    EXPECT_EQ(all, listMemoryAllocations(1000000));
    // Pins the default limit: leaving the argument out has to give the same text as passing
    // 1000000.
    EXPECT_EQ(all, call("Memory", "listAllocations", {"1000000"}));
    EXPECT_NE(all.find("a.cpp(1)"), std::string::npos) << all;
    EXPECT_NE(all.find("b.cpp(2)"), std::string::npos) << all;
    const std::string one = call("Memory", "listAllocations", {"1"});
    EXPECT_NE(one.find("a.cpp(1)"), std::string::npos) << one;
    EXPECT_EQ(one.find("b.cpp(2)"), std::string::npos) << one;

    // The diff commands: reset answers empty text although it is registered
    // as answering text; listing does not reset the snapshot.
    ConsoleObject* reset = mainConsoleObjects().getConsoleObject("Memory", "resetDiffAllocations");
    ASSERT_NE(reset, nullptr);
    EXPECT_EQ(call("Memory", "resetDiffAllocations"), "");
    EXPECT_TRUE(reset->hasReturnValue());
    EXPECT_EQ(call("Memory", "listDiffAllocations"), "");
    // The snapshot was taken just before, so these 700 bytes are the only difference and the
    // listing goes from empty to naming b.cpp.
    MemoryAllocator::addAllocationInfo(700, fileB, 2);
    const std::string diff = call("Memory", "listDiffAllocations");
    EXPECT_NE(diff.find("b.cpp(2)"), std::string::npos) << diff;
    EXPECT_EQ(call("memory", "listDiffAllocations", {"1000000"}), diff);
    // A limit of zero lists nothing even though a difference exists.
    EXPECT_EQ(call("Memory", "listDiffAllocations", {"0"}), "");
    EXPECT_EQ(diffMem(1000000, false), diff) << "the snapshot stays";

    const std::string system = call("memory", "systemMemoryReport");
    // Pins the default id: the report without an argument equals the one for id 10001.
    EXPECT_EQ(system, call("memory", "systemMemoryReportById", {"10001"}));
    EXPECT_EQ(system, MemoryInfoCenter::getSystemMemoryReport(10001));
    EXPECT_NE(system.find("G Animation"), std::string::npos) << system;
    EXPECT_EQ(call("memory", "systemMemoryReportById", {"1"}), MemoryInfoCenter::getSystemMemoryReport(1));
    EXPECT_EQ(call("memory", "systemMemoryReportById"), "Too few arguments, the min no of arguments is 1!");

    // Pool counters move with every allocation: compare the pools listed.
    auto poolNames = [](const std::string& report) {
        std::vector<std::string> names;
        std::istringstream in(report);
        for (std::string line; std::getline(in, line);)
            names.push_back(line.substr(0, 25));
        return names;
    };
    const std::string pools = call("Memory", "memoryPoolReport");
    EXPECT_EQ(poolNames(pools), poolNames(MemoryPool::report()));
    EXPECT_NE(pools.find("Total capacity num: "), std::string::npos) << pools;
}

TEST_F(CoreCommands, MemoryTracesAndBoundarySwitches)
{
    static const char file[] = "traced.cpp";
    MemoryAllocator::AllocationInfo* site = MemoryAllocator::addAllocationInfo(64, file, 9);
    // The field holds the id in its low 15 bits and the trace flag in bit 15. An id of 5 under
    // trace is stored as 0x8005, and the mask gives 5 back for use as the command's argument.
    const std::string id = std::to_string(site->idAndTrace & 0x7FFF);
    runSteps({
        {"memory", "startTrace", {id}, ""},
    });
    EXPECT_TRUE(site->idAndTrace & 0x8000u);
    runSteps({{"memory", "stopTrace", {id}, ""}});
    EXPECT_FALSE(site->idAndTrace & 0x8000u);

    runSteps({{"memory", "traceAllocations", {"2", "1"}, ""}});
    EXPECT_TRUE(MemoryAllocator::getTraceAllocations(2));
    runSteps({{"memory", "traceAllocations", {"2", "0"}, ""}});
    EXPECT_FALSE(MemoryAllocator::getTraceAllocations(2));

    struct Switch {
        const char* name;
        // A reference, so that the checks after each call see the live switch and not a copy from
        // when the table was built.
        bool& value;
    };
    for (const Switch& s : {Switch{"newEnableBounderyChecking", MemoryAllocator::m_newEnableBounderyChecking},
                            Switch{"vornNewEnableBounderyChecking",
                                   MemoryAllocator::m_vornNewEnableBounderyChecking}}) {
        SCOPED_TRACE(s.name);
        EXPECT_EQ(call("memory", s.name), "0");
        EXPECT_EQ(call("Memory", s.name, {"1"}), "");
        EXPECT_TRUE(s.value);
        // Gives "getnewEnableBounderyChecking", with a small letter after the prefix; it is found
        // because lookup ignores case.
        EXPECT_EQ(call("memory", std::string("get") + s.name), "1");
        EXPECT_EQ(call("memory", std::string("set") + s.name, {"0"}), "");
        EXPECT_FALSE(s.value);
    }
}

// Kinds outside the four allocation kinds reach no trace switch.
TEST_F(CoreCommands, TraceKindsOutOfRangeAreIgnored)
{
    // Kind 1 is left on as a marker. The calls with a bad kind both set and clear, so one that
    // landed on a real kind would either clear this marker or be seen in the final loop, which
    // allows only kind 1 to be on.
    runSteps({{"memory", "traceAllocations", {"1", "1"}, ""}});
    for (const char* kind : {"-1", "4", "1000", "2147483647", "-2147483648"})
        runSteps({
            {"memory", "traceAllocations", {kind, "1"}, ""},
            {"memory", "traceAllocations", {kind, "0"}, ""},
        });
    for (int k = 0; k < MemoryAllocator::kKinds; ++k)
        EXPECT_EQ(MemoryAllocator::getTraceAllocations(k), k == 1) << k;
}

TEST_F(CoreCommands, ProfilerAfterInit)
{
    ASSERT_NE(profiler, nullptr);
    // The steps build on each other, and the two checks after them read the state that the
    // switches were left in. Timer numbers -1 and 300 are passed along with ordinary ones: all
    // must answer empty text.
    runSteps({
        {"profiler", "enable", {}, "0"},
        {"profiler", "updateGraphsOncePerFrame", {}, "1"},
        {"profiler", "updateGraphsOncePerFrame", {"0"}, ""},
        {"profiler", "getUpdateGraphsOncePerFrame", {}, "0"},
        {"profiler", "enableVTune", {}, "0"},
        {"profiler", "setEnableVTune", {"1"}, ""},
        {"profiler", "enableVTune", {}, "1"},
        // Measuring is compiled out: the switch is accepted and stays off.
        {"profiler", "enable", {"1"}, ""},
        {"profiler", "enable", {}, "0"},
        {"profiler", "report", {}, "No profiling data available\n"},
        {"profiler", "report", {"0.5", "3"}, "No profiling data available\n"},
        {"profiler", "report", {"0.5", "3", "0"}, "No profiling data available\n"},
        {"profiler", "report", {"1", "2", "3", "4"}, "Too many arguments, the max no of arguments is 3!"},
        {"profiler", "runAutoReport", {}, "1"},
        {"profiler", "runAutoReport", {"2.5"}, "1"},
        {"profiler", "reportPerTimer", {}, ""},
        {"profiler", "listTimers", {}, ""},
        {"profiler", "reset", {}, ""},
        {"profiler", "enableAllTimers", {}, ""},
        {"profiler", "disableAllTimers", {}, ""},
        {"profiler", "enableTimer", {"3"}, ""},
        {"profiler", "disableTimer", {"-1"}, ""},
        {"profiler", "enableVTuneForTimer", {"299"}, ""},
        {"profiler", "disableVTuneForTimer", {"300"}, ""},
        {"profiler", "enableGraphForTimer", {"3"}, ""},
        {"profiler", "enableGraphForTimer", {"3", "2.5"}, ""},
        {"profiler", "enableGraphForTimer", {"3", "2.5", "1/0/0"}, ""},
        {"profiler", "enableGraphForTimer", {}, "Too few arguments, the min no of arguments is 1!"},
        {"profiler", "disableGraphForTimer", {"3"}, ""},
        {"profiler", "enableTimerFromName", {"Frame update"}, ""},
        {"profiler", "disableTimerFromName", {"Frame update"}, ""},
        {"profiler", "enableVTuneForTimerFromName", {"x"}, ""},
        {"profiler", "disableVTuneForTimerFromName", {"x"}, ""},
    });
    EXPECT_FALSE(profiler->getUpdateGraphsOncePerFrame());
    EXPECT_TRUE(profiler->getEnableVTune());
}

// Every "profiler" command needs the core module's profiler; the console
// profiler is there for the whole run.
TEST_F(CoreCommands, ProfilerGroupIsInactiveAfterClose)
{
    // Give every profiler command an answer first: none may be repeated later.
    for (ConsoleObject* c : coreConsoleObjects()) {
        if (std::string(c->getObjectName()) != "profiler")
            continue;
        // Each command gets its minimum number of arguments, all "1", which reads as a number and
        // also serves as a name. Properties get none and are therefore read.
        std::vector<std::string> args(static_cast<size_t>(c->getMinNoArgs()), "1");
        c->execute(args.data(), static_cast<int>(args.size()));
    }
    ASSERT_TRUE(module.close());
    // The module is closed already, so TearDown must not close it again.
    initialised = false;
    ASSERT_EQ(profiler, nullptr);

    int profilerCommands = 0;
    for (ConsoleObject* c : coreConsoleObjects()) {
        SCOPED_TRACE(std::string(c->getObjectName()) + "." + c->getFunctionName());
        const std::string object = c->getObjectName();
        EXPECT_NE(mainConsoleObjects().getConsoleObject(object, c->getFunctionName()), nullptr)
            << "commands stay registered";
        if (object == "profiler") {
            ++profilerCommands;
            EXPECT_FALSE(c->isActive());
            std::vector<std::string> args(static_cast<size_t>(c->getMinNoArgs()), "1");
            // The argument count is valid here, so inactivity is the only reason left for a
            // refusal. For the second "reportFile" the lookup returns the first one, which is
            // inactive too.
            EXPECT_EQ(call(object, c->getFunctionName(), args), "Method is not active!");
            // Run around the interpreter: nothing happens.
            EXPECT_EQ(c->execute(args.data(), static_cast<int>(args.size())), "");
        } else {
            EXPECT_TRUE(c->isActive());
        }
    }
    // Guards the loop itself: if the group's name changed, the branch above would not be entered
    // and its checks would pass unseen.
    EXPECT_EQ(profilerCommands, 22);
    runSteps({
        {"consoleProfiler", "enable", {}, "0"},
        {"consoleProfiler", "startTimer", {"t"}, "600"},
    });

    // A second init brings the group back.
    ASSERT_TRUE(module.init());
    // Hands the reopened module back to TearDown for closing.
    initialised = true;
    runSteps({{"profiler", "enable", {}, "0"}});
}

// Two "reportFile" commands share a name; the first (no file name) always
// answers, so a file name is read as the threshold.
TEST_F(CoreCommands, ReportFileReachesTheVariantWithoutAFileName)
{
    // Keeps the names and discards the contents. Since no file ever exists for it, a name is not
    // rejected as taken, and an empty report counts as a failed write.
    struct RecordingFiles : IReportFiles {
        std::vector<std::string> written;
        bool fileExists(const std::string&) override { return false; }
        bool writeFile(const std::string& name, const void*, unsigned length, bool) override
        {
            written.push_back(name);
            return length > 0;
        }
    } files;

    // The report writer makes its "Profiler" folder in the working directory.
    TempDir dir;
    setReportFiles(&files);

    runSteps({
        {"profiler", "reportFile", {}, "1"},
        {"profiler", "reportFile", {"my report.txt"}, "1"},
        {"profiler", "reportFile", {"0.5", "8", "1"}, "1"},
        {"profiler", "reportFile", {"x.txt", "0.5", "8", "1"},
         "Too many arguments, the max no of arguments is 3!"},
    });

    // Taken away before the local object goes out of scope, as the report code holds a pointer to
    // it. Without a file writer the command answers "0".
    setReportFiles(nullptr);
    runSteps({{"profiler", "reportFile", {}, "0"}});

    // Three of the five calls write: the one with four arguments is refused before it runs, and
    // the last has no writer. Searching backwards from position 0 can only match at the start, so
    // the next check tests the prefix.
    ASSERT_EQ(files.written.size(), 3u);
    for (const std::string& name : files.written)
        EXPECT_EQ(name.rfind("Profiler/Profile_", 0), 0u) << name;
}

TEST_F(CoreCommands, ConsoleProfiler)
{
    // startTimer answers the number that stopTimer takes. The last step passes the largest
    // unsigned value, which belongs to no started timer, and must still answer empty text.
    runSteps({
        {"consoleProfiler", "enable", {}, "0"},
        {"consoleProfiler", "report", {}, "No profiling data available\n"},
        {"consoleProfiler", "report", {"0.1", "2"}, "No profiling data available\n"},
        {"consoleProfiler", "report", {"0.1", "2", "1"}, "Too many arguments, the max no of arguments is 2!"},
        {"consoleProfiler", "startGlobalTimer", {}, ""},
        {"consoleProfiler", "stopGlobalTimer", {}, ""},
        {"consoleProfiler", "startTimer", {"load level"}, "600"},
        {"consoleProfiler", "startTimer", {}, "Too few arguments, the min no of arguments is 1!"},
        {"consoleProfiler", "stopTimer", {"600"}, ""},
        {"consoleProfiler", "stopTimer", {"4294967295"}, ""},
    });
}

// "Math::Vec3" values: three floats with any separator, written x/y/z.
TEST(ConsoleVec3, ReadsAndWritesThreeFloats)
{
    // Static because its address is a template argument, which needs static storage.
    static Vec3 value;
    // A private list keeps the binding out of the core commands. It is declared first so that it
    // outlives the binding.
    std::list<ConsoleObject*> list;
    ConsoleProperty<Vec3, &value> binding{list, ConsoleName::Static, "v"};
    EXPECT_STREQ(binding.getReturnType(), "Math::Vec3");
    for (const char* text : {"1/2/3", "1,2,3", " 1 / 2 / 3"}) {
        value = Vec3();
        std::string arg = text;
        binding.execute(&arg, 1);
        EXPECT_EQ(value.x, 1.f) << text;
        EXPECT_EQ(value.y, 2.f) << text;
        EXPECT_EQ(value.z, 3.f) << text;
    }
    // This test has no fixture, so it silences the warning itself and restores the hook straight
    // after the one call that needs it.
    const ConsoleWarningHook previous = setConsoleWarningHook(&dropWarning);
    std::string bad = "x/2";
    binding.execute(&bad, 1);
    setConsoleWarningHook(previous);
    EXPECT_EQ(value.z, 3.f) << "a value whose first component does not read is kept";
    std::string partial = "7/8";
    binding.execute(&partial, 1);
    // "7/8" becomes 7, 8, 8. The 3 left from the loop must be overwritten, which is what sets a
    // short text apart from an unreadable one.
    EXPECT_EQ(value.z, 8.f) << "a missing component repeats the one before it";
    value = Vec3(1.5f, 0.f, -2.f);
    // A count of zero makes the property a read, so the null argument pointer is not needed for
    // anything. Whole components are written without a decimal point.
    EXPECT_EQ(binding.execute(nullptr, 0), "1.5/0/-2");
}
