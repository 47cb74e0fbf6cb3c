/*
 * Keeps the profiler object usable while its measuring calls do nothing. Most methods are empty or
 * return fixed answers, so the by-name switches and the reports run through to them without
 * effect. What still works is the timer tree's clean-up, a few stored settings and the writing of
 * report files, which goes through the IReportFiles object registered with setReportFiles and
 * fails while none is set.
 */
#include "core/diagnostics/Profiler.h"

#include <ctime>
#include <sys/stat.h>
#include <unistd.h>

#include "core/strings/StringUtils.h"
#include "core/system/SystemCalls.h"

namespace vorn::mox2 {

namespace {

// Constant-initialised: the io library may register during static initialisation.
IReportFiles* g_reportFiles = nullptr;

// Gives an empty string when the system call fails; the report name then just has nothing between
// its underscores.
std::string computerName()
{
    char buffer[256] = {};
    unsigned int size = sizeof buffer;
    if (!GetComputerName(buffer, &size))
        return std::string();
    return buffer;
}

} // namespace

const float colors[7][3] = {
    {0, 0, 1}, {0, 1, 0}, {0, 1, 1}, {1, 0, 0}, {1, 0, 1}, {1, 1, 0}, {1, 1, 1},
};

Profiler* profiler = nullptr;

Profiler& consoleProfiler()
{
    static Profiler instance(false);
    return instance;
}

void setReportFiles(IReportFiles* files)
{
    g_reportFiles = files;
}

IReportFiles* reportFiles()
{
    return g_reportFiles;
}

// ---- Timer

Profiler::Timer::Timer() : Timer(0) {}

Profiler::Timer::Timer(unsigned timerId) : id(timerId) {}

Profiler::Timer::~Timer()
{
    // The variables belong to the timed code sites and outlive this node. Putting 600 back keeps a
    // site from using the id of a timer that is gone. The pointers must therefore stay valid as
    // long as the timer does.
    for (unsigned* variable : idVariables)
        *variable = kNoTimerId;
    // The children go with the array.
}

void Profiler::Timer::clear()
{
    totalTime = 0;
    frameTime = 0;
    maxTime = 0;
    // The largest value, so that any real sample would be smaller; zero would stay the minimum for
    // good.
    minTime = ULLONG_MAX;
    calls = 0;
    frameCalls = 0;
    // Child slots are sparse, since they are indexed by timer id, so empty ones are skipped.
    for (std::unique_ptr<Timer>& child : children)
        if (child)
            child->clear();
}

// ---- Profiler

Profiler::Profiler(bool enable) : m_enable(enable)
{
    m_timers[0].name = "GlobalTimer";
    m_timerCount = 1;
    for (unsigned& id : m_openTimerIds)
        id = kNoTimerId;
    // Slot 0 starts with the root as its open timer; the other slots stay null from their
    // initialiser.
    m_openTimers[m_slot] = &m_root;
}

void Profiler::setEnable(bool) {}

void Profiler::reset()
{
    setEnable(false);
    setEnable(true);
}

void Profiler::startGlobalTimer() {}
void Profiler::stopGlobalTimer() {}
void Profiler::startTimer(unsigned&, const char*) {}
void Profiler::stopTimer(unsigned) {}
void Profiler::enableTimer(unsigned) {}
void Profiler::disableTimer(unsigned) {}
void Profiler::enableVTuneForTimer(unsigned) {}
void Profiler::disableVTuneForTimer(unsigned) {}
void Profiler::enableAllTimers() {}
void Profiler::disableAllTimers() {}
void Profiler::clearTimers() {}
void Profiler::enableGraphForTimer(unsigned, float, const Vec3&) {}
void Profiler::disableGraphForTimer(unsigned) {}
void Profiler::drawGraph() {}
void Profiler::registerThread(std::uintptr_t, unsigned, const std::string&) {}
void Profiler::unregisterThread(unsigned) {}
void Profiler::getTimers(Timer*, std::map<unsigned long long, unsigned>&) {}
void Profiler::sumTimer(Timer**, Timer&, int) {}
void Profiler::sumFrameTimer(Timer**, Timer&, int) {}

int Profiler::internalReport(Timer*, std::stringstream&, float, std::string, bool, unsigned)
{
    return 0;
}

Profiler::Timer* Profiler::findTimer(Timer*, unsigned)
{
    return nullptr;
}

unsigned Profiler::getIdFromName(const std::string&)
{
    return kNoTimerId;
}

void Profiler::enableTimerFromName(const std::string& name)
{
    // The look-up gives 600 for every name and enableTimer is empty, so the call changes nothing
    // whatever the name.
    enableTimer(getIdFromName(name));
}

void Profiler::disableTimerFromName(const std::string& name)
{
    disableTimer(getIdFromName(name));
}

void Profiler::enableVTuneForTimerFromName(const std::string& name)
{
    enableVTuneForTimer(getIdFromName(name));
}

void Profiler::disableVTuneForTimerFromName(const std::string& name)
{
    disableVTuneForTimer(getIdFromName(name));
}

std::string Profiler::report(float, unsigned, bool)
{
    return "No profiling data available\n";
}

std::string Profiler::reportPerTimer(float)
{
    return std::string();
}

std::string Profiler::listTimers()
{
    return std::string();
}

bool Profiler::reportFile(const std::string& fileName, float threshold, unsigned depth, bool perFrame)
{
    IReportFiles* files = reportFiles();
    if (!files)
        return false;
    // With the fixed answers above, the file holds the "No profiling data available" line followed
    // by two empty lines.
    const std::string text = report(threshold, depth, perFrame) + "\n\n" + reportPerTimer(threshold);
    return files->writeFile(fileName, text.data(), static_cast<unsigned>(text.size()), true);
}

bool Profiler::reportFile(float threshold, unsigned depth, bool perFrame)
{
    // Checked here as well as in the other overload, because the search for a free name already
    // needs the file layer.
    IReportFiles* files = reportFiles();
    if (!files)
        return false;

    const std::string computer = computerName();
    SYSTEMTIME now{};
    GetLocalTime(&now);
    mkdir("Profiler", 0700); // may exist already

    const std::string base =
        formatString("Profiler/Profile_%04d%02d%02d_%s_%02d%02d%02d", now.wYear, now.wMonth, now.wDay,
                     computer.c_str(), now.wHour, now.wMinute, now.wSecond);
    std::string fileName = base + ".txt";
    // The name is exact to the second, so a second report within it gets "_01.txt", the next
    // "_02.txt", and so on until a name is free.
    for (int suffix = 1; files->fileExists(fileName); ++suffix)
        fileName = base + formatString("_%02d.txt", suffix);
    return reportFile(fileName, threshold, depth, perFrame);
}

bool Profiler::autoReportFile(float interval)
{
    clearTimers();
    setEnable(true);
    m_autoReport = true;
    m_autoReportInterval = interval;
    return true;
}

void Profiler::resetTimerIds()
{
    clearTimers();
    for (unsigned i = 0; i < kMaxTimers; ++i) {
        if (!m_root.children[i])
            continue;
        // Destroying the child takes its whole subtree along, and each destructor resets its
        // sites' id variables. Slots without a child under the root keep their TimerInfo.
        m_root.children[i].reset();
        m_timers[i] = TimerInfo();
    }
    m_timerCount = 0;
}

} // namespace vorn::mox2
