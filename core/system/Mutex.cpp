/*
 * Owns a heap-allocated pthread mutex from constructor to destructor; trylock polls it against the
 * precise clock.
 */
#include "core/system/Mutex.h"

#include "core/system/PreciseClock.h"

#include <unistd.h>

namespace vorn::mox2 {

Mutex::Mutex() : m_mutex(new pthread_mutex_t)
{
    pthread_mutex_init(m_mutex, nullptr);
}

Mutex::~Mutex()
{
    pthread_mutex_destroy(m_mutex);
    delete m_mutex;
}

int Mutex::lock()
{
    return pthread_mutex_lock(m_mutex);
}

int Mutex::unlock()
{
    return pthread_mutex_unlock(m_mutex);
}

bool Mutex::trylock(unsigned int milliseconds)
{
    const double deadline = getPreciseTime() + milliseconds / 1000.0;
    for (;;) {
        if (pthread_mutex_trylock(m_mutex) == 0)
            return true;
        // Sleeping comes before the deadline check, so a failed call normally lasts about a
        // millisecond even when given 0.
        usleep(1000);
        if (getPreciseTime() > deadline)
            return false;
    }
}

} // namespace vorn::mox2
