#include "core/system/Thread.h"

#include <pthread.h>
#include <signal.h>
#include <stdlib.h>

#include <system_error>
#include <utility>

namespace vorn::mox2 {

std::thread startQuietThread(std::function<void()> body)
{
    // A new thread starts with its creator's mask: hold every signal while
    // it is made.
    sigset_t all;
    sigset_t kept;
    sigfillset(&all);
    ::pthread_sigmask(SIG_SETMASK, &all, &kept);
    std::thread thread;
    try {
        thread = std::thread(std::move(body));
    } catch (const std::system_error&) {
    }
    ::pthread_sigmask(SIG_SETMASK, &kept, nullptr);
    return thread;
}

struct Thread::Record {
    pthread_t thread{};
    pthread_attr_t attributes{};
    bool running = false;
};

namespace {

void* runThread(void* object)
{
    static_cast<Thread*>(object)->run();
    return nullptr;
}

// Stack size from "QZT_STACKSIZE" in decimal bytes; 0 when unset, empty,
// not a number or not positive, which keeps the default.
size_t stackSizeFromEnvironment()
{
    const char* text = getenv("QZT_STACKSIZE");
    if (!text)
        return 0;
    const long value = strtol(text, nullptr, 10);
    return value > 0 ? static_cast<size_t>(value) : 0;
}

} // namespace

Thread::Thread() : m_record(new Record) {}

Thread::~Thread()
{
    // A thread that was started and never joined is detached, so that its
    // resources go back to the system when it ends.
    if (m_record->running)
        pthread_detach(m_record->thread);
    delete m_record;
}

bool Thread::start(const char* /*name*/, Priority /*priority*/)
{
    pthread_attr_init(&m_record->attributes);
    if (const size_t size = stackSizeFromEnvironment())
        pthread_attr_setstacksize(&m_record->attributes, size); // an invalid size keeps the default
    m_record->running =
        pthread_create(&m_record->thread, &m_record->attributes, runThread, this) == 0;
    pthread_attr_destroy(&m_record->attributes);
    return m_record->running;
}

bool Thread::stop()
{
    // Joining a thread that was never started, or joined already, is
    // undefined; both are failures here.
    if (!m_record->running || pthread_join(m_record->thread, nullptr) != 0)
        return false;
    m_record->running = false;
    return true;
}

} // namespace vorn::mox2
