#pragma once

namespace KestraTest
{
/** Counts the mutexes locked on the calling thread while it exists: pthread_mutex_lock and
    pthread_mutex_trylock called from code linked into the test executable (JUCE's
    CriticalSection and std::mutex included), each kind on its own.
    LockCounter.cpp wraps the two functions at link time; the suite links with
    --wrap=pthread_mutex_lock,--wrap=pthread_mutex_trylock. */
class LockCounter
{
public:
    LockCounter() noexcept;

    /** Blocking locks taken on this thread since construction. */
    long getLocks() const noexcept;

    /** Tries on this thread since construction, whether or not they got the mutex. */
    long getTries() const noexcept;

private:
    long locksAtStart, triesAtStart;
};
} // namespace KestraTest
