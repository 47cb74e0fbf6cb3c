#pragma once
// A plain, non-recursive lock. The network transport's receive thread and
// the main thread take it around the connection state they share. trylock
// gives up at a deadline on the precise clock.

#include <pthread.h>

namespace vorn::mox2 {

class Mutex {
public:
    Mutex();
    ~Mutex();
    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;

    // pthread results: 0 on success.
    int lock();
    int unlock();
    // Tries again every millisecond until the lock is taken or the given
    // time has passed; 0 tries once.
    bool trylock(unsigned int milliseconds);

private:
    pthread_mutex_t* m_mutex;
};

} // namespace vorn::mox2
