#include "LockCounter.h"

#include <pthread.h>

// The test executable links with --wrap for these two, so every call to them from code linked
// into it lands here first.
extern "C"
{
    int __real_pthread_mutex_lock (pthread_mutex_t* mutex);
    int __real_pthread_mutex_trylock (pthread_mutex_t* mutex);
}

namespace
{
thread_local long mutexLocksOnThisThread = 0;
thread_local long mutexTriesOnThisThread = 0;
} // namespace

extern "C"
{
    int __wrap_pthread_mutex_lock (pthread_mutex_t* mutex)
    {
        ++mutexLocksOnThisThread;
        return __real_pthread_mutex_lock (mutex);
    }

    int __wrap_pthread_mutex_trylock (pthread_mutex_t* mutex)
    {
        ++mutexTriesOnThisThread;
        return __real_pthread_mutex_trylock (mutex);
    }
}

namespace KestraTest
{
LockCounter::LockCounter() noexcept
    : locksAtStart (mutexLocksOnThisThread)
    , triesAtStart (mutexTriesOnThisThread)
{
}

long LockCounter::getLocks() const noexcept
{
    return mutexLocksOnThisThread - locksAtStart;
}

long LockCounter::getTries() const noexcept
{
    return mutexTriesOnThisThread - triesAtStart;
}
} // namespace KestraTest
