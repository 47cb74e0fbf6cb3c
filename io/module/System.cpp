/*
 * Reads the platform's precise clock against a movable origin, describes the processor through
 * CPUID, and translates floating-point exception bits between the engine's layout and the
 * hardware's. A static object stores the feature word during start-up; the rest waits for getInfo,
 * which starts a clock-rate measurement, runs the CPUID queries while time passes, and finishes
 * the measurement last. The clock origin, the measurement's start values and the processor
 * description are shared static state. On other architectures the CPUID and cycle-counter readings
 * are 0 and the floating-point calls change nothing.
 */
#include "io/module/System.h"

#include <unistd.h>

#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <x86intrin.h>
#define GAMEHOST_X86 1
#endif

#include "core/system/CpuFeatures.h"
#include "core/system/PreciseClock.h"

namespace vorn::mox2::io {

// Stays 0 until resetExactTime runs, so until then getExactTime returns the raw precise time.
double starttid = 0.0;
// StartClock and StartTime belong together: startGetMHZ takes both and getMHZ measures from both.
uint64_t StartClock = 0;
double StartTime = 0.0;

bool System::m_CPUGotInfo = false;
unsigned int System::m_CPU_Features = 0;
unsigned int System::m_CPU_MHZ = 0;
std::string System::m_ProcVendorString;
std::string System::m_ProcName;
int System::m_ProcType = 0;
unsigned int System::m_ProcFamily = 0;
int System::m_ProcModel = 0;
int System::m_ProcStepping = 0;
int System::m_MaxCPUIDVal = 0;
int System::m_ProcFamilyEx = 0;
int System::m_ProcModelEx = 0;
float System::m_CPU_SecondsPerClock = 1.0f;

namespace {

void cpuid(unsigned int leaf, unsigned int regs[4])
{
    // Cleared first so that builds without CPUID hand zeros to the callers instead of
    // uninitialised values.
    regs[0] = regs[1] = regs[2] = regs[3] = 0;
#ifdef GAMEHOST_X86
    __cpuid_count(leaf, 0, regs[0], regs[1], regs[2], regs[3]);
#else
    (void)leaf;
#endif
}

// The feature word is needed before anything asks for the full description
// (the fast reciprocal square root picks its form from it).
struct FeatureWordAtStartUp {
    FeatureWordAtStartUp()
    {
        // m_CPU_Features is constant-initialised, so no later initialiser in the start-up sequence
        // sets this value back to 0.
        System::m_CPU_Features = System::getCPUID_EDX(1);
        setCpuFeatures(System::m_CPU_Features);
    }
} featureWordAtStartUp;

// x87 control-word mask bit (and status flag bit) of each engine bit; the
// SSE control register uses the same layout, its masks 7 bits higher.
struct FpBit {
    unsigned int engine;
    unsigned int hardware;
};
// The two layouts order the exceptions differently, so bits must go through this table: engine
// 0x01 (overflow) is hardware bit 3, while engine 0x04 (invalid) is hardware bit 0.
constexpr FpBit kFpBits[] = {{0x01, 1u << 3}, {0x02, 1u << 4}, {0x04, 1u << 0},
                             {0x08, 1u << 2}, {0x10, 1u << 5}, {0x20, 1u << 1}};

} // namespace

void System::resetExactTime()
{
    starttid = getPreciseTime();
}

double System::getExactTime()
{
    return getPreciseTime() - starttid;
}

void System::sleepUntilExactTime(double when)
{
    // Adding the origin undoes the subtraction in getExactTime and gives the absolute time that
    // the clock layer works with.
    sleepUntilPreciseTime(when + starttid);
}

void System::sleep(int milliseconds)
{
    // The test also keeps a negative count from turning into a huge unsigned delay in the cast.
    if (milliseconds > 0)
        usleep(static_cast<useconds_t>(milliseconds) * 1000u);
}

unsigned int System::getCPUID_EAX(unsigned int leaf)
{
    unsigned int regs[4];
    cpuid(leaf, regs);
    return regs[0];
}

unsigned int System::getCPUID_EDX(unsigned int leaf)
{
    unsigned int regs[4];
    cpuid(leaf, regs);
    return regs[3];
}

// The registers are stored in the order EBX, EDX, ECX, in which leaf 0 spells the vendor name. No
// terminating zero is written; the caller supplies it.
unsigned int System::getCPUIDString(unsigned int leaf, char* out)
{
    unsigned int regs[4];
    cpuid(leaf, regs);
    std::memcpy(out, &regs[1], 4);
    std::memcpy(out + 4, &regs[3], 4);
    std::memcpy(out + 8, &regs[2], 4);
    return regs[0];
}

void System::getCPUIDStringAMD(unsigned int leaf, char* out)
{
    unsigned int regs[4];
    cpuid(leaf, regs);
    std::memcpy(out, regs, 16);
}

uint64_t System::getRDTSC()
{
#ifdef GAMEHOST_X86
    return __rdtsc();
#else
    return 0;
#endif
}

// Takes the smallest of 50 back-to-back differences, because an interruption between two readings
// can only make a difference larger. The starting value is also the upper limit of the result.
unsigned int System::getRDTSCOverHead()
{
    unsigned int best = 0xFFFFFF;
    for (int i = 0; i < 50; ++i) {
        const uint64_t a = getRDTSC();
        const uint64_t b = getRDTSC();
        const unsigned int diff = static_cast<unsigned int>(b - a);
        if (diff < best)
            best = diff;
    }
    return best;
}

void System::startGetMHZ()
{
    StartClock = getRDTSC();
    StartTime = getExactTime();
}

// Needs a preceding startGetMHZ, and the clock origin must not move in between because StartTime
// is relative to it. Waits until at least 5 ms have passed, which also keeps the divisor above
// zero. For example, 10,000,000 cycles in 0.005 s give 2000 MHz.
unsigned int System::getMHZ()
{
    double elapsed = 0.0;
    do {
        elapsed = getExactTime() - StartTime;
    } while (elapsed < 0.005);
    const uint64_t cycles = getRDTSC() - StartClock;
    const auto estimate = static_cast<unsigned int>(static_cast<double>(cycles) / elapsed / 1000000.0);
    return roundMHZ(estimate);
}

unsigned int roundMHZ(unsigned int mhz)
{
    static constexpr unsigned int kFractions[] = {0, 20, 33, 50, 60, 66, 80, 90, 100};
    // Only the last two digits are rounded. The remainder is at most 99 and the table ends at 100,
    // so the loop finds a larger entry for every input.
    const unsigned int r = mhz % 100;
    for (size_t i = 1; i < sizeof(kFractions) / sizeof(kFractions[0]); ++i) {
        if (kFractions[i] > r) {
            const unsigned int greater = kFractions[i];
            const unsigned int lesser = kFractions[i - 1];
            // A tie goes up: 785 lies 5 from both 780 and 790 and becomes 790.
            if (greater - r <= r - lesser)
                return mhz + (greater - r);
            return mhz - (r - lesser);
        }
    }
    return mhz;
}

// Works from the family, model and type fields, so the signature has to be decoded before the
// call.
const char* System::getIntelProcName()
{
    const unsigned int family = m_ProcFamily;
    const int model = m_ProcModel;
    if (family == 4) {
        if (model == 4)
            return "486(TM) SL";
        if (model == 7)
            return "Write-Back Enhanced DX2(TM)";
        if (model == 8)
            return "DX4(TM)";
    } else if (family == 5) {
        if (model == 3 && m_ProcType == 1)
            return "Pentium(R) OverDrive(R)";
        if (model >= 1 && model <= 4)
            return "Pentium(R)";
    } else if (family == 6) {
        switch (model) {
        case 1:
            return "Pentium(R) Pro";
        case 3:
        case 5:
            return "Pentium(R) II";
        case 6:
            return "Celeron(TM)";
        case 7:
        case 8:
            return "Pentium(R) III";
        case 10:
            return "Pentium(R) III Xeon";
        default:
            break;
        }
    } else if (family == 15) {
        if ((model == 0 || model == 2) && m_ProcFamilyEx == 0)
            return "Pentium(R) 4";
    }
    return "Unknown processor";
}

bool System::getInfo()
{
    if (m_CPUGotInfo)
        return true;
    m_CPUGotInfo = true;
    // Started ahead of the queries so that their running time counts towards the 5 ms that getMHZ
    // waits for.
    startGetMHZ();

    // Twelve characters from CPUID plus a zero that ends the string.
    char vendor[13] = {};
    m_MaxCPUIDVal = static_cast<int>(getCPUIDString(0, vendor));
    m_ProcVendorString = vendor;
    // The feature word is leaf 1 EDX for every vendor: the extended leaf
    // some vendors offer numbers its bits differently.
    m_CPU_Features = getCPUID_EDX(1);
    const unsigned int signature = getCPUID_EAX(1);
    // Splits the leaf 1 signature into its fields. For example, 0x683 gives stepping 3, model 8,
    // family 6 and type 0. For vendors other than the two tested below, these fields keep their
    // initial zeros.
    auto setSignature = [signature]() {
        m_ProcStepping = static_cast<int>(signature & 0xF);
        m_ProcModel = static_cast<int>((signature >> 4) & 0xF);
        m_ProcFamily = (signature >> 8) & 0xF;
        m_ProcType = static_cast<int>((signature >> 12) & 0x3);
    };
    if (m_ProcVendorString == "GenuineIntel") {
        setSignature();
        m_ProcModelEx = static_cast<int>((signature >> 16) & 0xF);
        m_ProcFamilyEx = static_cast<int>((signature >> 20) & 0xFF);
        m_ProcName = getIntelProcName();
    } else if (m_ProcVendorString == "AuthenticAMD") {
        if (getCPUID_EAX(0x80000000) != 0) {
            // Three leaves deliver 16 bytes each; the 49th byte stays zero and ends the string.
            char brand[49] = {};
            getCPUIDStringAMD(0x80000002, brand);
            getCPUIDStringAMD(0x80000003, brand + 16);
            getCPUIDStringAMD(0x80000004, brand + 32);
            m_ProcName = brand;
        }
        setSignature();
    }
    m_CPU_MHZ = getMHZ();
    // A rate of 0, as without a cycle counter, keeps the factor at 1 instead of dividing by zero.
    m_CPU_SecondsPerClock = m_CPU_MHZ ? 1.0f / (static_cast<float>(m_CPU_MHZ) * 1000000.0f) : 1.0f;
    return true;
}

void System::fpExceptionsClear()
{
#ifdef GAMEHOST_X86
    __asm__ __volatile__("fnclex");
    _mm_setcsr(_mm_getcsr() & ~0x3Fu);
#endif
}

// The argument is the complete set of exceptions that may trap, not an addition to the current
// one: all six are masked first, then the requested ones unmasked, so 0 masks everything. For
// example, 0x0C (invalid and divide by zero) gives the hardware bits 0x05. Flags already raised
// are kept, and on the x87 unit such a flag traps at a following instruction once unmasked, so
// call fpExceptionsClear first.
void System::fpExceptionsSet(unsigned int bits)
{
#ifdef GAMEHOST_X86
    unsigned int unmask = 0;
    for (const FpBit& bit : kFpBits)
        if (bits & bit.engine)
            unmask |= bit.hardware;
    unsigned short control = 0;
    __asm__ __volatile__("fnstcw %0" : "=m"(control));
    control = static_cast<unsigned short>((control | 0x3F) & ~unmask);
    __asm__ __volatile__("fldcw %0" : : "m"(control));
    unsigned int csr = _mm_getcsr();
    csr = (csr | (0x3Fu << 7)) & ~(unmask << 7);
    _mm_setcsr(csr);
#else
    (void)bits;
#endif
}

// Reports the exceptions raised since the flags were last cleared, not the set enabled by
// fpExceptionsSet. The flags of both units are merged, so a bit does not tell which unit raised
// it.
unsigned int System::fpExceptionsGet()
{
#ifdef GAMEHOST_X86
    unsigned short status = 0;
    __asm__ __volatile__("fnstsw %0" : "=m"(status));
    const unsigned int flags = (status | _mm_getcsr()) & 0x3F;
    unsigned int bits = 0;
    for (const FpBit& bit : kFpBits)
        if (flags & bit.hardware)
            bits |= bit.engine;
    return bits;
#else
    return 0;
#endif
}

} // namespace vorn::mox2::io
