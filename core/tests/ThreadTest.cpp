#include "core/system/Mutex.h"
#include "core/system/PreciseClock.h"
#include "core/system/Thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <pthread.h>
#include <stdlib.h>
#include <string>
#include <thread>
#include <unistd.h>

using namespace vorn::mox2;

namespace {

// Sets or clears one environment variable for the lifetime of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : m_name(name)
    {
        if (const char* old = getenv(name))
            m_old = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv()
    {
        if (m_old)
            setenv(m_name, m_old->c_str(), 1);
        else
            unsetenv(m_name);
    }

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

size_t currentStackSize()
{
    pthread_attr_t attributes;
    size_t size = 0;
    if (pthread_getattr_np(pthread_self(), &attributes) == 0) {
        pthread_attr_getstacksize(&attributes, &size);
        pthread_attr_destroy(&attributes);
    }
    return size;
}

// Stack size of a thread made with default attributes.
size_t defaultStackSize()
{
    size_t size = 0;
    pthread_t thread;
    pthread_create(
        &thread, nullptr,
        [](void* out) -> void* {
            *static_cast<size_t*>(out) = currentStackSize();
            return nullptr;
        },
        &size);
    pthread_join(thread, nullptr);
    return size;
}

class StackProbe : public Thread {
public:
    void run() override { stackSize = currentStackSize(); }
    size_t stackSize = 0;
};

class CountingThread : public Thread {
public:
    CountingThread(Mutex& mutex, int& counter) : m_mutex(mutex), m_counter(counter) {}
    void run() override
    {
        for (int i = 0; i < 10000; ++i) {
            m_mutex.lock();
            ++m_counter;
            m_mutex.unlock();
        }
    }

private:
    Mutex& m_mutex;
    int& m_counter;
};

} // namespace

TEST(Mutex, LockAndUnlockReportSuccess)
{
    Mutex mutex;
    EXPECT_EQ(mutex.lock(), 0);
    EXPECT_EQ(mutex.unlock(), 0);
}

TEST(Mutex, TrylockTakesAFreeMutexAtOnceAndGivesUpOnAHeldOne)
{
    Mutex mutex;
    ASSERT_TRUE(mutex.trylock(0));
    // The mutex is not recursive: the holder cannot take it again either.
    const double before = getPreciseTime();
    EXPECT_FALSE(mutex.trylock(0));
    EXPECT_FALSE(mutex.trylock(20));
    EXPECT_GE(getPreciseTime() - before, 0.02);
    EXPECT_EQ(mutex.unlock(), 0);
    EXPECT_TRUE(mutex.trylock(0));
    mutex.unlock();
}

TEST(Mutex, TrylockSucceedsWhenTheHolderReleasesBeforeTheDeadline)
{
    Mutex mutex;
    std::atomic<bool> held{false};
    std::thread holder([&] {
        mutex.lock();
        held = true;
        usleep(30000);
        mutex.unlock();
    });
    while (!held)
        usleep(100);
    EXPECT_TRUE(mutex.trylock(5000));
    mutex.unlock();
    holder.join();
}

TEST(Mutex, KeepsTwoThreadsFromLosingUpdates)
{
    Mutex mutex;
    int counter = 0;
    CountingThread a(mutex, counter), b(mutex, counter);
    ASSERT_TRUE(a.start("a", Thread::PriorityNormal));
    ASSERT_TRUE(b.start("b", Thread::PriorityNormal));
    EXPECT_TRUE(a.stop());
    EXPECT_TRUE(b.stop());
    EXPECT_EQ(counter, 20000);
}

TEST(Thread, StopFailsWhenNotStartedOrAlreadyStopped)
{
    StackProbe thread;
    EXPECT_FALSE(thread.stop());
    ASSERT_TRUE(thread.start("probe", Thread::PriorityLowest));
    EXPECT_TRUE(thread.stop());
    EXPECT_NE(thread.stackSize, 0u); // run() ran before stop() returned
    EXPECT_FALSE(thread.stop());
}

TEST(Thread, DeletingAFinishedThreadThatWasNeverStoppedIsSafe)
{
    std::atomic<bool> done{false};
    struct Flagging : Thread {
        explicit Flagging(std::atomic<bool>& d) : done(d) {}
        void run() override { done = true; }
        std::atomic<bool>& done;
    };
    auto* thread = new Flagging(done);
    ASSERT_TRUE(thread->start("flag", Thread::PriorityNormal));
    while (!done)
        usleep(100);
    delete thread;
}

TEST(Thread, StackSizeComesFromTheEnvironment)
{
    const size_t standard = defaultStackSize();
    ASSERT_NE(standard, 0u);
    struct Case {
        const char* value;
        size_t expected;
    };
    const Case cases[] = {
        {nullptr, standard}, {"", standard},  {"0", standard},
        {"abc", standard},   {"-5", standard}, {"12", standard}, // below the system minimum
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "(unset)");
        ScopedEnv env("QZT_STACKSIZE", c.value);
        StackProbe probe;
        ASSERT_TRUE(probe.start("probe", Thread::PriorityNormal));
        ASSERT_TRUE(probe.stop());
        EXPECT_EQ(probe.stackSize, c.expected);
    }

    ScopedEnv env("QZT_STACKSIZE", "1048576");
    StackProbe probe;
    ASSERT_TRUE(probe.start("probe", Thread::PriorityNormal));
    ASSERT_TRUE(probe.stop());
    // The system may round up to whole pages or add room of its own.
    EXPECT_GE(probe.stackSize, 1048576u);
    EXPECT_LT(probe.stackSize, 1048576u + 65536u);
}

TEST(PreciseClock, NeverGoesBackwards)
{
    double last = getPreciseTime();
    EXPECT_GE(last, 0.0);
    for (int i = 0; i < 10000; ++i) {
        const double now = getPreciseTime();
        ASSERT_GE(now, last);
        last = now;
    }
    usleep(10000);
    EXPECT_GE(getPreciseTime() - last, 0.01);
}
