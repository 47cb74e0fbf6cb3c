#pragma once
// The engine's precise clock, a millisecond sleep, a one-time description of
// the processor and control of the floating-point exceptions. The clock is
// the time base of the main loop, the event log and the file change manager.

#include <cstdint>
#include <string>

namespace vorn::mox2::io {

class System {
public:
    // Makes now the origin of the precise clock.
    static void resetExactTime();
    // Seconds since the origin; monotonic, never goes backwards.
    static double getExactTime();
    static void sleep(int milliseconds);
    // Sleeps until the precise clock reads `when` (seconds since the origin),
    // an absolute deadline on the monotonic clock; at once for a past time.
    static void sleepUntilExactTime(double when);
    static int getOperatingSystem() { return 1; }

    // Gathers the processor description once (the first call busy-waits
    // about 5 ms to estimate the clock rate); always true.
    static bool getInfo();
    static unsigned int getCPUID_EAX(unsigned int leaf);
    static unsigned int getCPUID_EDX(unsigned int leaf);
    // Writes EBX, EDX, ECX (12 bytes) and returns EAX.
    static unsigned int getCPUIDString(unsigned int leaf, char* out);
    // Writes EAX, EBX, ECX, EDX (16 bytes).
    static void getCPUIDStringAMD(unsigned int leaf, char* out);
    static uint64_t getRDTSC();
    static unsigned int getRDTSCOverHead();
    static void startGetMHZ();
    static unsigned int getMHZ();
    static const char* getIntelProcName();

    // Engine exception bits: 0x01 overflow, 0x02 underflow, 0x04 invalid,
    // 0x08 divide by zero, 0x10 inexact, 0x20 denormal. Applied to both the
    // x87 unit and SSE, which does the floating-point work on x86-64.
    static void fpExceptionsClear();
    static void fpExceptionsSet(unsigned int bits);
    static unsigned int fpExceptionsGet();

    static bool m_CPUGotInfo;
    static unsigned int m_CPU_Features; // CPUID leaf 1 EDX, filled at start-up
    static unsigned int m_CPU_MHZ;
    static std::string m_ProcVendorString;
    static std::string m_ProcName;
    static int m_ProcType;
    static unsigned int m_ProcFamily;
    static int m_ProcModel;
    static int m_ProcStepping;
    static int m_MaxCPUIDVal;
    static int m_ProcFamilyEx;
    static int m_ProcModelEx;
    static float m_CPU_SecondsPerClock;
};

// Rounds a clock-rate estimate to a customary value (549 -> 550, 741 -> 733).
unsigned int roundMHZ(unsigned int mhz);

// Origin of the precise clock and the state of a rate measurement.
extern double starttid;
extern uint64_t StartClock;
extern double StartTime;

} // namespace vorn::mox2::io
