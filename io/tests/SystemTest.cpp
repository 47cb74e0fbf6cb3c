/*
 * Exercises the clock, processor information and floating-point control of System, whose state is
 * static and so shared by the whole process. The clock test therefore resets the clock first, and
 * the name table test saves and restores the processor fields it overwrites.
 */
#include "io/module/System.h"

#include <gtest/gtest.h>

#if defined(__x86_64__) || defined(__i386__)
#include <xmmintrin.h>
#endif

using namespace vorn::mox2::io;

TEST(System, PreciseClockStartsAtZeroAndNeverGoesBack)
{
    System::resetExactTime();
    double last = System::getExactTime();
    EXPECT_GE(last, 0.0);
    EXPECT_LT(last, 1.0);
    for (int i = 0; i < 1000; ++i) {
        const double now = System::getExactTime();
        EXPECT_GE(now, last);
        last = now;
    }
    System::sleep(20);
    EXPECT_GE(System::getExactTime(), 0.019);
}

TEST(System, FeatureWordIsFilledAtStartUpAndInfoGatheredOnce)
{
#if defined(__x86_64__)
    EXPECT_EQ(System::m_CPU_Features, System::getCPUID_EDX(1));
    EXPECT_NE(System::m_CPU_Features & (1u << 25), 0u); // SSE on every x86-64
#endif
    EXPECT_TRUE(System::getInfo());
    EXPECT_TRUE(System::m_CPUGotInfo);
    const unsigned int mhz = System::m_CPU_MHZ;
    EXPECT_TRUE(System::getInfo());
    EXPECT_EQ(System::m_CPU_MHZ, mhz);
    EXPECT_EQ(System::m_ProcVendorString.size(), 12u);
}

TEST(System, RoundMHZ)
{
    // Input and expected result. It is not rounding to the nearest ten: 741 goes to 733, 42 to 50
    // and 34 to 33, while 0 stays 0.
    const unsigned int cases[][2] = {{549, 550}, {733, 733}, {741, 733}, {2793, 2790}, {1995, 2000},
                                     {1400, 1400}, {0, 0},   {19, 20},   {10, 20},     {34, 33},
                                     {42, 50},   {95, 100},  {99, 100},  {90, 90}};
    for (const auto& c : cases)
        EXPECT_EQ(roundMHZ(c[0]), c[1]) << c[0];
}

TEST(System, IntelNameTable)
{
    // getIntelProcName takes no arguments and reads these static fields, so they are saved here
    // and restored after the loop. The last row differs from the Pentium 4 one only in familyEx,
    // which is enough to make the processor unknown.
    const unsigned int family = System::m_ProcFamily;
    const int model = System::m_ProcModel, type = System::m_ProcType, familyEx = System::m_ProcFamilyEx;
    struct Case {
        unsigned int family;
        int model, type, familyEx;
        const char* name;
    } cases[] = {
        {4, 4, 0, 0, "486(TM) SL"},          {5, 3, 1, 0, "Pentium(R) OverDrive(R)"},
        {5, 3, 0, 0, "Pentium(R)"},          {6, 6, 0, 0, "Celeron(TM)"},
        {6, 10, 0, 0, "Pentium(R) III Xeon"}, {15, 2, 0, 0, "Pentium(R) 4"},
        {15, 1, 0, 0, "Unknown processor"},  {15, 2, 0, 1, "Unknown processor"},
    };
    for (const Case& c : cases) {
        System::m_ProcFamily = c.family;
        System::m_ProcModel = c.model;
        System::m_ProcType = c.type;
        System::m_ProcFamilyEx = c.familyEx;
        EXPECT_STREQ(System::getIntelProcName(), c.name);
    }
    System::m_ProcFamily = family;
    System::m_ProcModel = model;
    System::m_ProcType = type;
    System::m_ProcFamilyEx = familyEx;
}

#if defined(__x86_64__)
TEST(System, FloatingPointExceptionControl)
{
    unsigned short control = 0;
    // A set mask bit keeps an exception quiet, so enabling one clears its bit. The argument's
    // numbering is not the hardware's: 0x08 clears bit 0x04, divide by zero, in the x87 control
    // word and in the MXCSR, where the masks start at bit 7.
    System::fpExceptionsSet(0x08);
    __asm__ __volatile__("fnstcw %0" : "=m"(control));
    EXPECT_EQ(control & 0x3F, 0x3F & ~0x04);
    EXPECT_EQ((_mm_getcsr() >> 7) & 0x3F, 0x3Fu & ~0x04u);
    System::fpExceptionsSet(0);
    __asm__ __volatile__("fnstcw %0" : "=m"(control));
    EXPECT_EQ(control & 0x3F, 0x3F);
    EXPECT_EQ((_mm_getcsr() >> 7) & 0x3F, 0x3Fu);

    System::fpExceptionsClear();
    // volatile keeps the division from being worked out at compile time, where no status flag
    // would be raised.
    volatile float one = 1.0f, three = 3.0f;
    volatile float third = one / three; // inexact
    (void)third;
    EXPECT_NE(System::fpExceptionsGet() & 0x10, 0u);
    System::fpExceptionsClear();
    EXPECT_EQ(System::fpExceptionsGet(), 0u);
}
#endif
