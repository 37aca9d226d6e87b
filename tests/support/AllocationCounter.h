#pragma once

/** Counts, on the calling thread while an instance lives, every heap allocation (operator new in every
    form, malloc, calloc, realloc, posix_memalign, aligned_alloc and memalign) and every mutex or
    read-write lock taken (pthread_mutex_lock and _trylock, pthread_rwlock_rdlock and _wrlock, which
    std::mutex and juce::CriticalSection use). Other threads are not counted, so they may allocate and lock
    freely meanwhile.

    Linking this file replaces the global operator new and delete and the C allocation and lock functions for
    the whole test binary (Linux; under a sanitizer the sanitizer's allocation hooks count instead); outside
    a counting scope they behave as usual.

        ScopedAllocationCounter counter;
        engine.renderBlock (512);
        EXPECT_EQ (counter.getCount(), 0);
        EXPECT_EQ (counter.getLockCount(), 0);
*/
class ScopedAllocationCounter final
{
public:
    ScopedAllocationCounter() noexcept;
    ~ScopedAllocationCounter();

    ScopedAllocationCounter (const ScopedAllocationCounter&) = delete;
    ScopedAllocationCounter& operator= (const ScopedAllocationCounter&) = delete;

    /** Allocations on this thread since this counter was made. */
    long getCount() const noexcept;

    /** Mutex and read-write locks taken on this thread since this counter was made. */
    long getLockCount() const noexcept;

private:
    long startCount = 0;
    long startLockCount = 0;
};
