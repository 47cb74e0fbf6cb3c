#include "core/system/PreciseClock.h"
#include "core/system/SystemCalls.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <ctime>
#include <pthread.h>
#include <signal.h>
#include <string>
#include <sys/time.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using vorn::mox2::getPreciseTime;

namespace {

void waitFor(const std::atomic<bool>& flag)
{
    while (!flag)
        usleep(100);
}

// Argument of the handle-started threads below.
struct Job {
    std::atomic<bool> started{false};
    std::atomic<bool> release{false};
    std::atomic<bool> returning{false};
    HANDLE seenHandle = nullptr;
    unsigned int seenId = 0;
};

unsigned int jobMain(void* argument)
{
    auto* job = static_cast<Job*>(argument);
    job->seenHandle = GetCurrentThread();
    job->seenId = GetCurrentThreadId();
    job->started = true;
    waitFor(job->release);
    job->returning = true;
    return 7;
}

void ignoreSignal(int) {}

} // namespace

TEST(SystemCalls, TickCountIsProcessorTimeInMilliseconds)
{
    const clock_t before = clock();
    const unsigned int ticks = GetTickCount();
    const clock_t after = clock();
    EXPECT_GE(ticks, static_cast<unsigned int>(before / 1000));
    EXPECT_LE(ticks, static_cast<unsigned int>(after / 1000));
}

TEST(SystemCalls, WSAStartupStoresTheVersion)
{
    WSADATA data{};
    EXPECT_EQ(WSAStartup(0x0202, &data), 0);
    EXPECT_EQ(data.wVersion, 0x0202);
    EXPECT_EQ(WSAStartup(0x0101, nullptr), 0);
}

TEST(SystemCalls, GetLocalTimeMatchesTheLocalCalendar)
{
    GetLocalTime(nullptr); // does nothing
    SYSTEMTIME st{};
    tm expected{};
    time_t before, after;
    do { // retry if the second changed in between
        before = time(nullptr);
        GetLocalTime(&st);
        after = time(nullptr);
    } while (before != after);
    localtime_r(&before, &expected);
    EXPECT_EQ(st.wYear, expected.tm_year + 1900);
    EXPECT_EQ(st.wMonth, expected.tm_mon + 1);
    EXPECT_EQ(st.wDayOfWeek, expected.tm_wday);
    EXPECT_EQ(st.wDay, expected.tm_mday);
    EXPECT_EQ(st.wHour, expected.tm_hour);
    EXPECT_EQ(st.wMinute, expected.tm_min);
    EXPECT_EQ(st.wSecond, expected.tm_sec);
    EXPECT_EQ(st.wMilliseconds, 0);
}

TEST(SystemCalls, GetComputerNameCutsTerminatesAndNeverOverruns)
{
    // The resolver may not know the host here: both answers are accepted,
    // but a failure must leave buffer and size as they were.
    for (unsigned int capacity : {0u, 1u, 4u, 256u}) {
        SCOPED_TRACE(capacity);
        char buffer[300];
        std::memset(buffer, 'x', sizeof buffer);
        unsigned int size = capacity;
        const int ok = GetComputerName(buffer, &size);
        if (capacity == 0) {
            EXPECT_EQ(ok, 0);
        }
        if (ok) {
            ASSERT_LT(size, capacity);
            EXPECT_EQ(std::strlen(buffer), size);
        } else {
            EXPECT_EQ(size, capacity);
            EXPECT_EQ(buffer[0], 'x');
        }
        for (size_t i = capacity; i < sizeof buffer; ++i)
            ASSERT_EQ(buffer[i], 'x') << "written past the size at " << i;
    }
    EXPECT_EQ(GetComputerName(nullptr, nullptr), 0);
}

TEST(SystemCalls, ProcessIdAndCaseConversion)
{
    EXPECT_EQ(GetCurrentProcessId(), static_cast<unsigned int>(getpid()));

    char text[] = "Mixed 09_Case\xe9";
    EXPECT_EQ(strupr(text), text);
    EXPECT_STREQ(text, "MIXED 09_CASE\xe9");
    EXPECT_EQ(strlwr(text), text);
    EXPECT_STREQ(text, "mixed 09_case\xe9");
    EXPECT_EQ(strupr(nullptr), nullptr);
}

TEST(SystemCalls, MutexHandleWaitsAndTimesOut)
{
    HANDLE free = CreateMutex(nullptr, false, nullptr);
    ASSERT_NE(free, nullptr);
    EXPECT_EQ(WaitForSingleObject(free, 0), 10u);
    // Not recursive: a second take times out, even by the holder.
    EXPECT_EQ(WaitForSingleObject(free, 0), 11u);
    EXPECT_EQ(ReleaseMutex(free), 0);
    EXPECT_EQ(CloseHandle(free), 1);

    HANDLE owned = CreateMutex(nullptr, true, "ignored");
    ASSERT_NE(owned, nullptr);
    std::atomic<unsigned int> result{0};
    double waited = 0;
    std::thread other([&] {
        const double start = getPreciseTime();
        result = WaitForSingleObject(owned, 100);
        waited = getPreciseTime() - start;
    });
    other.join();
    EXPECT_EQ(result, 11u);
    EXPECT_GE(waited, 0.09);
    EXPECT_EQ(ReleaseMutex(owned), 0);
    EXPECT_EQ(CloseHandle(owned), 1);
}

TEST(SystemCalls, MutexHandleWithTimeoutOneWaitsForTheRelease)
{
    HANDLE mutex = CreateMutex(nullptr, false, nullptr);
    std::atomic<bool> held{false};
    std::thread holder([&] {
        WaitForSingleObject(mutex, 1);
        held = true;
        usleep(50000);
        ReleaseMutex(mutex);
    });
    waitFor(held);
    const double start = getPreciseTime();
    EXPECT_EQ(WaitForSingleObject(mutex, 1), 10u);
    EXPECT_GE(getPreciseTime() - start, 0.03);
    ReleaseMutex(mutex);
    holder.join();
    CloseHandle(mutex);
}

TEST(SystemCalls, ThreadHandleReportsExitCodeAndItsOwnHandle)
{
    EXPECT_EQ(GetCurrentThread(), nullptr); // not started by CreateThread

    Job job;
    HANDLE stored = nullptr;
    HANDLE thread = CreateThread(nullptr, 0, 0, jobMain, &job, &stored);
    ASSERT_NE(thread, nullptr);
    EXPECT_EQ(stored, thread);
    waitFor(job.started);

    unsigned int code = 0;
    EXPECT_EQ(GetExitCodeThread(thread, &code), 1);
    EXPECT_EQ(code, STILL_ACTIVE);
    EXPECT_EQ(job.seenHandle, thread);
    EXPECT_NE(job.seenId, GetCurrentThreadId()); // both threads alive, ids differ

    job.release = true;
    EXPECT_EQ(WaitForSingleObject(thread, 0), 12u);
    EXPECT_EQ(GetExitCodeThread(thread, &code), 1);
    EXPECT_EQ(code, 7u);
    EXPECT_EQ(WaitForSingleObject(thread, 0), 12u); // a second wait does not join again
    EXPECT_EQ(CloseHandle(thread), 1);
}

TEST(SystemCalls, ClosingARunningThreadHandleDefersTheFree)
{
    // The thread writes its exit code into the handle after its start
    // function returns; the sanitizer build catches a write to freed memory.
    Job job;
    HANDLE thread = CreateThread(nullptr, 0, 0, jobMain, &job, nullptr);
    ASSERT_NE(thread, nullptr);
    waitFor(job.started);
    EXPECT_EQ(CloseHandle(thread), 1);
    job.release = true;
    waitFor(job.returning);
    Sleep(20); // let the thread end and free its record before the test ends
}

TEST(SystemCalls, CurrentThreadIdIsStablePerThread)
{
    const unsigned int id = GetCurrentThreadId();
    EXPECT_NE(id, 0u);
    EXPECT_EQ(GetCurrentThreadId(), id);
    unsigned int otherId = 0;
    std::thread other([&] { otherId = GetCurrentThreadId(); });
    other.join();
    EXPECT_NE(otherId, id);
}

TEST(SystemCalls, SleepResumesAfterAnInterruption)
{
    struct sigaction action{};
    struct sigaction previous{};
    action.sa_handler = ignoreSignal; // no SA_RESTART: nanosleep returns EINTR
    sigaction(SIGUSR1, &action, &previous);

    std::atomic<bool> sleeping{false};
    double slept = 0;
    int result = 0;
    std::thread sleeper([&] {
        sleeping = true;
        const double start = getPreciseTime();
        result = Sleep(150);
        slept = getPreciseTime() - start;
    });
    waitFor(sleeping);
    usleep(30000);
    pthread_kill(sleeper.native_handle(), SIGUSR1);
    sleeper.join();
    sigaction(SIGUSR1, &previous, nullptr);

    EXPECT_EQ(result, 1);
    EXPECT_GE(slept, 0.145);
}

TEST(SystemCalls, SpawnWaitsOrReturnsTheChild)
{
    const int status = _spawnl(0, "/bin/sh", "sh", "-c", "exit 3", nullptr);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3);

    const int child = _spawnl(1, "/bin/sh", "sh", "-c", "exit 4", nullptr);
    ASSERT_GT(child, 0);
    int childStatus = 0;
    ASSERT_EQ(waitpid(child, &childStatus, 0), child);
    EXPECT_EQ(WEXITSTATUS(childStatus), 4);

    const int missing = _spawnl(0, "/nonexistent/program", "program", nullptr);
    ASSERT_TRUE(WIFEXITED(missing));
    EXPECT_EQ(WEXITSTATUS(missing), 1);
}

TEST(SystemCalls, SpawnPassesAtMostThirtyOneArguments)
{
    // sh, -c, script and $0 take four places; 27 remain for "$#".
    const int status = _spawnl(0, "sh", "sh", "-c", "exit $#", "name",
                               "1", "2", "3", "4", "5", "6", "7", "8", "9", "10",
                               "11", "12", "13", "14", "15", "16", "17", "18", "19", "20",
                               "21", "22", "23", "24", "25", "26", "27", "28", "29", "30",
                               "31", "32", "33", "34", "35", nullptr);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 27);
}

namespace {
volatile sig_atomic_t alarms = 0;
void countAlarm(int)
{
    alarms = alarms + 1;
}
} // namespace

TEST(PreciseClock, SleepToADeadlineOutlastsSignals)
{
    // Signals arrive during the sleep and interrupt it; it still ends no
    // earlier than its deadline.
    struct sigaction action{}, previous{};
    action.sa_handler = countAlarm;
    sigemptyset(&action.sa_mask);
    ASSERT_EQ(sigaction(SIGALRM, &action, &previous), 0);
    const itimerval every2ms{{0, 2000}, {0, 2000}}, off{};
    alarms = 0;
    ASSERT_EQ(setitimer(ITIMER_REAL, &every2ms, nullptr), 0);
    const double deadline = getPreciseTime() + 0.03;
    vorn::mox2::sleepUntilPreciseTime(deadline);
    const double woke = getPreciseTime();
    setitimer(ITIMER_REAL, &off, nullptr);
    sigaction(SIGALRM, &previous, nullptr);
    EXPECT_GE(woke, deadline);
    EXPECT_GT(alarms, 0);

    // A deadline that has passed, or none at all, returns without sleeping.
    vorn::mox2::sleepUntilPreciseTime(getPreciseTime() - 1.0);
    vorn::mox2::sleepUntilPreciseTime(-1.0);
    vorn::mox2::sleepUntilPreciseTime(std::nan(""));
}
