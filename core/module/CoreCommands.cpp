// The engine core's console commands: debug switches and load statistics
// ("Debug"), memory reports and trace switches ("Memory"), the profiler the
// core module creates ("profiler") and the console's own profiler
// ("consoleProfiler"). Every command needs full access. They are collected in
// coreConsoleObjects(), which the core module registers from its init.

#include <list>
#include <string>

#include "core/console/ConsoleClass.h"
#include "core/module/CoreModule.h"
#include "core/diagnostics/Debug.h"
#include "core/diagnostics/LoadStat.h"
#include "core/memory/MemoryPool.h"
#include "core/memory/MemoryReport.h"
#include "core/memory/MemoryTrace.h"
#include "core/diagnostics/Profiler.h"
#include "core/math/Vec.h"

namespace vorn::mox2 {
// Defined beside the commands so that linking the core module always brings
// them in.
std::list<ConsoleObject*>& coreConsoleObjects()
{
    // Built on the first call, so a command object constructed during static initialization finds
    // a ready list whatever the order of the source files. The list is also complete before the
    // command that first asks for it, and is therefore destroyed after it.
    static std::list<ConsoleObject*> list;
    return list;
}

namespace {

using enum ConsoleName;
using UInt = ConsoleAs<unsigned int, "uint">;
using Vec3Arg = ConsoleAs<Vec3, "Vec3">;

// Each command below passes this as its first argument, so all of them share the one list that the
// core module registers.
std::list<ConsoleObject*>& coreList()
{
    return coreConsoleObjects();
}

// Targets: the core module's profiler (null outside init..close) and the
// console profiler, which lives for the whole run.
constexpr auto mainProfiler = consolePointee<profiler>;
// Turns the reference into a pointer, the form in which the command templates take a target
// function's result.
Profiler* consoleProfilerTarget()
{
    return &consoleProfiler();
}

// The report depth arrives as "int" and is handed on with the same 32 bits.
unsigned asDepth(int depth)
{
    // A negative depth isn't rejected: -1 arrives at the profiler as 4294967295.
    return static_cast<unsigned>(depth);
}

// ---- Debug channel switches and load statistics.
SetConsoleClassDefaults DebugfullAccessSetConsoleClassDefaults("Debug", fullAccess);
// A command names neither its class nor its access. Objects at namespace scope in one file are
// constructed from top to bottom, so a command has to stand after its own SetConsoleClassDefaults
// and before the next one.
ConsoleMethod<void(int), turnOnAllDebug> cmdTurnOnAllDebug{coreList(), Static, "turnOnAllDebug"};
ConsoleMethod<void(int), turnOffAllDebug> cmdTurnOffAllDebug{coreList(), Static, "turnOffAllDebug"};
ConsoleMethod<void(int, std::string), turnOnDebug> cmdTurnOnDebug{coreList(), Static, "turnOnDebug"};
ConsoleMethod<void(int, std::string), turnOffDebug> cmdTurnOffDebug{coreList(), Static, "turnOffDebug"};
// The getter and setter are members of LoadStat, so the last template argument supplies the object
// to call them on. The four switches above are plain functions and need none.
ConsoleProperty<bool, &LoadStat::getOutputLoadStats, &LoadStat::setOutputLoadStats, loadStat>
    cmdOutputLoadStats{coreList(), Dynamic, "outputLoadStats"};
ConsoleMethod<void(), &LoadStat::resetLoadStats, loadStat> cmdResetLoadStats{coreList(), Dynamic,
                                                                             "resetLoadStats"};

// ---- Memory reports, traces and boundary-check switches.
SetConsoleClassDefaults MemoryfullAccessSetConsoleClassDefaults("Memory", fullAccess);
// This is the free function from MemoryReport.h, which answers text, not
// MemoryAllocator::getMemoryInfo, which hands out the counters.
ConsoleMethod<std::string(), getMemoryInfo> cmdInfo{coreList(), Static, "info"};
// Values after the command name fill in omitted trailing arguments: listAllocations() asks for
// 1000000 sites, listAllocations(20) for 20.
ConsoleMethod<std::string(int), listMemoryAllocations> cmdListAllocations{coreList(), Static, "listAllocations",
                                                                          1000000};
// reset is fixed to false, so listing the changes doesn't ask for a new snapshot;
// resetDiffAllocations is the command for that.
ConsoleMethod<std::string(int), [](int count) { return diffMem(count, false); }> cmdListDiffAllocations{
    coreList(), Static, "listDiffAllocations", 1000000};
// Registered as answering text, yet answers none.
ConsoleMethod<std::string(), [] {
    resetDiff();
    return std::string();
}> cmdResetDiffAllocations{coreList(), Static, "resetDiffAllocations"};
// Takes no argument because the level is fixed at 10001; systemMemoryReportById passes the
// caller's own level to the same function.
ConsoleMethod<std::string(), [] { return MemoryInfoCenter::getSystemMemoryReport(10001); }>
    cmdSystemMemoryReport{coreList(), Dynamic, "systemMemoryReport"};
ConsoleMethod<std::string(int), &MemoryInfoCenter::getSystemMemoryReport> cmdSystemMemoryReportById{
    coreList(), Dynamic, "systemMemoryReportById"};
// The kind needs no check here, as setTraceAllocations ignores numbers outside 0 to 3.
// traceAllocations(1, true) makes internalFree trace each tracked block it releases, while kind 4
// changes nothing.
ConsoleMethod<void(int, bool), &MemoryAllocator::setTraceAllocations> cmdTraceAllocations{coreList(), Dynamic,
                                                                                          "traceAllocations"};
// The id is that of an allocation site, not of a kind. Only sites already recorded are flagged;
// before the first record the call does nothing.
ConsoleMethod<void(UInt), &MemoryAllocator::startTrace> cmdStartTrace{coreList(), Dynamic, "startTrace"};
ConsoleMethod<void(UInt), &MemoryAllocator::stopTrace> cmdStopTrace{coreList(), Dynamic, "stopTrace"};
// Bound straight to the static flag, with no getter or setter, so setting it runs no further code
// in MemoryAllocator.
ConsoleProperty<bool, &MemoryAllocator::m_newEnableBounderyChecking> cmdNewEnableBounderyChecking{
    coreList(), Dynamic, "newEnableBounderyChecking"};
ConsoleProperty<bool, &MemoryAllocator::m_vornNewEnableBounderyChecking> cmdVornNewEnableBounderyChecking{
    coreList(), Dynamic, "vornNewEnableBounderyChecking"};
ConsoleMethod<std::string(), &MemoryPool::report> cmdMemoryPoolReport{coreList(), Dynamic, "memoryPoolReport"};

// ---- The core module's profiler.
SetConsoleClassDefaults ProfilerfullAccessSetConsoleClassDefaults("Profiler", fullAccess);
// Template arguments are fixed at compile time, before any profiler exists, so these commands
// carry mainProfiler as a way to reach the object and not the object's address.
ConsoleProperty<bool, &Profiler::getEnable, &Profiler::setEnable, mainProfiler> cmdEnable{coreList(), Dynamic,
                                                                                          "enable"};
ConsoleMethod<std::string(float, int, bool),
              [](Profiler& p, float threshold, int depth, bool perFrame) {
                  // The lambda is needed for the depth, which the console gives as a signed int.
                  // report(0.01) becomes p.report(0.01f, 16, true).
                  return p.report(threshold, asDepth(depth), perFrame);
              },
              mainProfiler>
    cmdReport{coreList(), Dynamic, "report", 0.004f, 16, true};
// Two commands of one name: lookup always reaches this first one.
ConsoleMethod<bool(float, int, bool),
              [](Profiler& p, float threshold, int depth, bool perFrame) {
                  // Three arguments choose the reportFile overload that takes no file name.
                  return p.reportFile(threshold, asDepth(depth), perFrame);
              },
              mainProfiler>
    cmdReportFile{coreList(), Dynamic, "reportFile", 0.004f, 16, true};
// Keep this after the command above: if the two were swapped, a plain reportFile() would reach
// this one, whose three defaults cover only the last three of four parameters and leave fileName
// unset.
ConsoleMethod<bool(std::string, float, int, bool),
              [](Profiler& p, const std::string& fileName, float threshold, int depth, bool perFrame) {
                  return p.reportFile(fileName, threshold, asDepth(depth), perFrame);
              },
              mainProfiler>
    cmdReportFileNamed{coreList(), Dynamic, "reportFile", 0.004f, 16, true};
// The bool from autoReportFile goes back to the console as the answer; without an argument the
// method receives 10.
ConsoleMethod<bool(float), &Profiler::autoReportFile, mainProfiler> cmdRunAutoReport{coreList(), Dynamic,
                                                                                     "runAutoReport", 10.0f};
ConsoleMethod<void(), &Profiler::reset, mainProfiler> cmdReset{coreList(), Dynamic, "reset"};
ConsoleProperty<bool, &Profiler::getEnableVTune, &Profiler::setEnableVTune, mainProfiler> cmdEnableVTune{
    coreList(), Dynamic, "enableVTune"};
ConsoleMethod<void(), &Profiler::enableAllTimers, mainProfiler> cmdEnableAllTimers{coreList(), Dynamic,
                                                                                   "enableAllTimers"};
ConsoleMethod<void(), &Profiler::disableAllTimers, mainProfiler> cmdDisableAllTimers{coreList(), Dynamic,
                                                                                     "disableAllTimers"};
ConsoleMethod<void(int), &Profiler::enableTimer, mainProfiler> cmdEnableTimer{coreList(), Dynamic, "enableTimer"};
ConsoleMethod<void(int), &Profiler::disableTimer, mainProfiler> cmdDisableTimer{coreList(), Dynamic,
                                                                                "disableTimer"};
ConsoleMethod<void(int), &Profiler::enableVTuneForTimer, mainProfiler> cmdEnableVTuneForTimer{
    coreList(), Dynamic, "enableVTuneForTimer"};
ConsoleMethod<void(int), &Profiler::disableVTuneForTimer, mainProfiler> cmdDisableVTuneForTimer{
    coreList(), Dynamic, "disableVTuneForTimer"};
// Two defaults for three parameters leave the timer number required: enableGraphForTimer(3) passes
// 3, 10 and the vector (-1, -1, -1).
ConsoleMethod<void(int, float, Vec3Arg), &Profiler::enableGraphForTimer, mainProfiler> cmdEnableGraphForTimer{
    coreList(), Dynamic, "enableGraphForTimer", 10.0f, Vec3(-1.0f, -1.0f, -1.0f)};
ConsoleMethod<void(int), &Profiler::disableGraphForTimer, mainProfiler> cmdDisableGraphForTimer{
    coreList(), Dynamic, "disableGraphForTimer"};
// Timers can be addressed by number or by name, under different command names. A second
// "enableTimer" taking text would be hidden, since lookup stops at the first command of a name.
ConsoleMethod<void(std::string), &Profiler::enableTimerFromName, mainProfiler> cmdEnableTimerFromName{
    coreList(), Dynamic, "enableTimerFromName"};
ConsoleMethod<void(std::string), &Profiler::disableTimerFromName, mainProfiler> cmdDisableTimerFromName{
    coreList(), Dynamic, "disableTimerFromName"};
ConsoleMethod<void(std::string), &Profiler::enableVTuneForTimerFromName, mainProfiler>
    cmdEnableVTuneForTimerFromName{coreList(), Dynamic, "enableVTuneForTimerFromName"};
ConsoleMethod<void(std::string), &Profiler::disableVTuneForTimerFromName, mainProfiler>
    cmdDisableVTuneForTimerFromName{coreList(), Dynamic, "disableVTuneForTimerFromName"};
ConsoleMethod<std::string(), &Profiler::listTimers, mainProfiler> cmdListTimers{coreList(), Dynamic,
                                                                                "listTimers"};
// The default here is 0, not the 0.004 that report uses, so the two commands called bare don't
// work from the same value.
ConsoleMethod<std::string(float), &Profiler::reportPerTimer, mainProfiler> cmdReportPerTimer{
    coreList(), Dynamic, "reportPerTimer", 0.0f};
ConsoleProperty<bool, &Profiler::getUpdateGraphsOncePerFrame, &Profiler::setUpdateGraphsOncePerFrame, mainProfiler>
    cmdUpdateGraphsOncePerFrame{coreList(), Dynamic, "updateGraphsOncePerFrame"};

// ---- The console profiler: timers driven from console lines.
SetConsoleClassDefaults ConsoleProfilerfullAccessSetConsoleClassDefaults("ConsoleProfiler", fullAccess);
// "enable" and "report" appear again without a clash because they now belong to the
// ConsoleProfiler class, and consoleProfilerTarget sends them to the other profiler.
ConsoleProperty<bool, &Profiler::getEnable, &Profiler::setEnable, consoleProfilerTarget> cmdConsoleEnable{
    coreList(), Dynamic, "enable"};
// perFrame is fixed to true here, so only the threshold and depth can be given: report() becomes
// p.report(0.004f, 16, true).
ConsoleMethod<std::string(float, int),
              [](Profiler& p, float threshold, int depth) { return p.report(threshold, asDepth(depth), true); },
              consoleProfilerTarget>
    cmdConsoleReport{coreList(), Dynamic, "report", 0.004f, 16};
ConsoleMethod<void(), &Profiler::startGlobalTimer, consoleProfilerTarget> cmdStartGlobalTimer{
    coreList(), Dynamic, "startGlobalTimer"};
ConsoleMethod<void(), &Profiler::stopGlobalTimer, consoleProfilerTarget> cmdStopGlobalTimer{coreList(), Dynamic,
                                                                                            "stopGlobalTimer"};
// The profiler may give the timer an id; 600 means it gave none.
ConsoleMethod<UInt(std::string),
              [](Profiler& p, const std::string& name) {
                  const std::string label = name;
                  // Set before the call because startTimer may leave it untouched; the console
                  // then gets this value back instead of an undefined one.
                  unsigned id = Profiler::kNoTimerId;
                  p.startTimer(id, label.c_str());
                  return id;
              },
              consoleProfilerTarget>
    cmdStartTimer{coreList(), Dynamic, "startTimer"};
// Expects the id that startTimer answered, so a console script has to keep that number until it
// stops the timer. Both commands use UInt, so the id stays unsigned on the way out and back.
ConsoleMethod<void(UInt), &Profiler::stopTimer, consoleProfilerTarget> cmdStopTimer{coreList(), Dynamic,
                                                                                    "stopTimer"};

} // namespace
} // namespace vorn::mox2
