#pragma once
// Base of a thread object: a subclass supplies run(), the main thread calls
// start() and later stop(). The network transport's receive thread is one.
// The environment variable "QZT_STACKSIZE" (decimal bytes) sets the stack
// size of every thread started here.

#include <functional>
#include <thread>

namespace vorn::mox2 {

// A thread for a helper of the main thread's that must take no signal (the
// stop signals are the main thread's, and one landing elsewhere would only
// cut a call short); not joinable when no thread can be had.
std::thread startQuietThread(std::function<void()> body);

class Thread {
public:
    // Callers pass one; the POSIX build does not use it.
    enum Priority {
        PriorityIdle,
        PriorityLowest,
        PriorityBelowNormal,
        PriorityNormal,
        PriorityAboveNormal,
        PriorityHighest,
        PriorityTimeCritical
    };

    Thread();
    // Frees the thread record. It does not stop a running thread.
    virtual ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    virtual void run() = 0;

    // Runs run() on a new thread; false when the thread cannot be created.
    bool start(const char* name, Priority priority);
    // Waits until run() has returned. The caller must make run() end first
    // (for example through a flag it polls).
    bool stop();

private:
    struct Record;
    Record* m_record;
};

} // namespace vorn::mox2
