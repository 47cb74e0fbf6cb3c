#pragma once
// The engine's hierarchical code timer. Timed code sites keep a static timer
// id (600 until one is given) and bracket their work with startTimer and
// stopTimer. Measuring is compiled out in this server: those calls cost
// nothing, reports say there is no data, and only the object, its tables,
// the report file naming and a few settings are live. The core module owns
// `profiler`; the console owns `consoleProfiler()`.

#include <climits>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <sstream>
#include <string>

namespace vorn::mox2 {

class Vec3;

// The file manager as the report writer needs it; the io library registers
// an implementation over its file manager when it starts.
class IReportFiles {
public:
    virtual ~IReportFiles() = default;
    virtual bool fileExists(const std::string& name) = 0;
    virtual bool writeFile(const std::string& name, const void* data, unsigned length, bool truncate) = 0;
};

void setReportFiles(IReportFiles* files);
IReportFiles* reportFiles();

class Profiler {
public:
    static constexpr unsigned kNoTimerId = 600; // the id of a site that has none yet
    static constexpr unsigned kMaxTimers = 300;
    static constexpr unsigned kMaxThreads = 16;

    // One node of the timer tree; children are indexed by timer id.
    struct Timer {
        Timer();
        explicit Timer(unsigned id);
        ~Timer();
        Timer(const Timer&) = delete;
        Timer& operator=(const Timer&) = delete;

        // Resets the statistics (except the start time) here and below.
        void clear();

        unsigned long long startTime = 0;
        unsigned long long totalTime = 0;
        unsigned long long frameTime = 0;
        unsigned long long maxTime = 0;
        unsigned long long minTime = ULLONG_MAX;
        unsigned calls = 0;
        unsigned frameCalls = 0;

        unsigned id;
        // The static id variables of the sites that use this timer; reset to
        // 600 when the timer goes away.
        std::list<unsigned*> idVariables;
        std::unique_ptr<Timer> children[kMaxTimers];
    };

    struct TimerInfo {
        std::string name;
        bool enabled = true;
        bool vtuneEnabled = false;
    };

    struct ThreadInfo {
        std::uintptr_t handle = 0;
        std::string name;
    };

    explicit Profiler(bool enable);
    Profiler(const Profiler&) = delete;
    Profiler& operator=(const Profiler&) = delete;

    // Measuring is compiled out: these have no effect.
    void setEnable(bool on);
    void reset();
    void startGlobalTimer();
    void stopGlobalTimer();
    void startTimer(unsigned& id, const char* label);
    void stopTimer(unsigned id);
    void enableTimer(unsigned id);
    void disableTimer(unsigned id);
    void enableVTuneForTimer(unsigned id);
    void disableVTuneForTimer(unsigned id);
    void enableAllTimers();
    void disableAllTimers();
    void clearTimers();
    void enableGraphForTimer(unsigned id, float scale, const Vec3& colour);
    void disableGraphForTimer(unsigned id);
    void drawGraph();
    void registerThread(std::uintptr_t threadHandle, unsigned threadId, const std::string& name);
    void unregisterThread(unsigned threadId);
    void getTimers(Timer* timer, std::map<unsigned long long, unsigned>& ids);
    void sumTimer(Timer** timers, Timer& sum, int count);
    void sumFrameTimer(Timer** timers, Timer& sum, int count);
    int internalReport(Timer* timer, std::stringstream& out, float threshold, std::string indent, bool perFrame,
                       unsigned depth);
    Timer* findTimer(Timer* timer, unsigned id);
    unsigned getIdFromName(const std::string& name);
    void enableTimerFromName(const std::string& name);
    void disableTimerFromName(const std::string& name);
    void enableVTuneForTimerFromName(const std::string& name);
    void disableVTuneForTimerFromName(const std::string& name);

    bool getEnable() const { return m_enable; }
    void setEnableVTune(bool on) { m_vtune = on; }
    bool getEnableVTune() const { return m_vtune; }
    bool getUpdateGraphsOncePerFrame() const { return m_updateGraphsOncePerFrame; }
    void setUpdateGraphsOncePerFrame(bool on) { m_updateGraphsOncePerFrame = on; }

    std::string report(float threshold, unsigned depth, bool perFrame);
    std::string reportPerTimer(float threshold);
    std::string listTimers();
    // Writes the reports to the file, replacing it; false when it cannot be written.
    bool reportFile(const std::string& fileName, float threshold, unsigned depth, bool perFrame);
    // Writes to a new "Profiler/Profile_<date>_<computer>_<time>[_NN].txt".
    bool reportFile(float threshold, unsigned depth, bool perFrame);
    bool autoReportFile(float interval);
    void resetTimerIds();

    Timer& getRootTimer() { return m_root; }
    int getTimerCount() const { return m_timerCount; }
    // Null for an id outside the table.
    const TimerInfo* getTimerInfo(unsigned id) const { return id < kMaxTimers ? &m_timers[id] : nullptr; }

private:
    Timer m_root;
    TimerInfo m_timers[kMaxTimers];
    Timer* m_openTimers[kMaxThreads] = {};
    unsigned m_openTimerIds[kMaxThreads];
    int m_slot = 0;
    bool m_enable;
    bool m_vtune = false;
    int m_timerCount = 0;
    std::string m_text;
    std::map<unsigned, ThreadInfo> m_threads;
    bool m_autoReport = false;
    float m_autoReportInterval = 10.0f;
    bool m_updateGraphsOncePerFrame = true;
    std::string m_text2;
};

// Created by the core module's init and destroyed by its close; null otherwise.
extern Profiler* profiler;

// The console's own profiler, built on first use with profiling off.
Profiler& consoleProfiler();

// Graph colours as red, green, blue: entry k is the bits 2, 1, 0 of k + 1.
extern const float colors[7][3];

} // namespace vorn::mox2
