/*
 * Puts counting wrappers in front of the program's heap and lock functions, and lets a scope
 * object read the counts. The wrappers add to per-thread totals, then pass the call on; a
 * ScopedAllocationCounter remembers the totals at its start and reports the difference. The
 * operator new forms do not count for themselves but end in malloc or posix_memalign, where the
 * counting happens. Under a sanitizer the C allocator is left alone and a hook feeds the same
 * totals, while the lock wrappers are built either way.
 */
#include "AllocationCounter.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <dlfcn.h>
#include <malloc.h>
#include <new>
#include <pthread.h>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define TAMBRIX_SANITIZED_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
// Nested rather than joined with &&, because a preprocessor without __has_feature could not parse
// the call even after a false defined().
#define TAMBRIX_SANITIZED_ALLOCATOR 1
#endif
#endif

namespace
{
// Plain thread-local integers: counting must not allocate or lock.
thread_local long allocationsOnThisThread = 0;
thread_local long locksOnThisThread = 0;
// A depth, not a flag: when an inner counter ends, it drops from 2 to 1 and the outer one goes on
// counting.
thread_local int activeCounters = 0;

void countAllocation() noexcept
{
    if (activeCounters > 0)
        ++allocationsOnThisThread;
}

void countLock() noexcept
{
    if (activeCounters > 0)
        ++locksOnThisThread;
}

/** The next definition of a C function after this program's own (the C library's, or a sanitizer's). */
template <typename Function>
Function nextDefinition (std::atomic<Function>& cache, const char* name) noexcept
{
    auto function = cache.load (std::memory_order_acquire);

    // Threads that arrive together may each do the lookup, but they store the same pointer, so no
    // lock is needed here; a lock would re-enter the wrappers that call this.
    if (function == nullptr)
    {
        // RTLD_NEXT skips the wrapper itself; finding that again would recurse without end.
        function = reinterpret_cast<Function> (dlsym (RTLD_NEXT, name));
        cache.store (function, std::memory_order_release);
    }

    return function;
}

#if TAMBRIX_SANITIZED_ALLOCATOR
// The sanitizer owns malloc and friends; its hook sees every allocation, operator new's included.
extern "C" int __sanitizer_install_malloc_and_free_hooks (void (*) (const volatile void*, std::size_t),
                                                          void (*) (const volatile void*));

void onSanitizerAllocation (const volatile void*, std::size_t) noexcept
{
    countAllocation();
}

// The installer takes a pair of hooks. Frees are ignored, so the count is of allocations made, not
// of blocks still held.
void onSanitizerFree (const volatile void*) noexcept {}

// Initialising this constant is what installs the hooks, during static initialisation; its value
// is not used.
const int sanitizerHooks = __sanitizer_install_malloc_and_free_hooks (onSanitizerAllocation, onSanitizerFree);
#endif

#if defined(__SANITIZE_THREAD__)
// Set for ThreadSanitizer alone: where the hook already reports posix_memalign, counting in a
// wrapper too would make 2 of one call.
#define TAMBRIX_COUNTS_ALIGNED_ALLOCATION 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define TAMBRIX_COUNTS_ALIGNED_ALLOCATION 1
#endif
#endif

// A size of 0 becomes 1, since malloc (0) may return null, which would be taken here for a
// failure.
void* allocate (std::size_t size)
{
    // Counted by malloc itself.
    if (auto* p = std::malloc (size != 0 ? size : 1))
        return p;

    throw std::bad_alloc();
}

void* allocateAligned (std::size_t size, std::align_val_t alignment)
{
    // posix_memalign refuses alignments below the size of a pointer, so with 8-byte pointers a
    // request for 4 is raised to 8.
    const auto align = std::max ((std::size_t) alignment, sizeof (void*));
    void* p = nullptr;

    if (posix_memalign (&p, align, size != 0 ? size : 1) == 0)
        return p;

    throw std::bad_alloc();
}
} // namespace

#if TAMBRIX_COUNTS_ALIGNED_ALLOCATION
// ThreadSanitizer's posix_memalign runs no allocation hook: counted here, then passed on to it.
extern "C" int posix_memalign (void** result, std::size_t alignment, std::size_t size) noexcept
{
    // The atomic is constant-initialised, so this static needs no guard that could lock on first
    // use.
    static std::atomic<int (*) (void**, std::size_t, std::size_t)> next { nullptr };
    countAllocation();
    return nextDefinition (next, "posix_memalign") (result, alignment, size);
}
#endif

#if ! TAMBRIX_SANITIZED_ALLOCATOR
// The C library's allocator under its own names, so these replacements only count and pass on.
extern "C"
{
    // Calling these directly avoids dlsym, which may itself allocate and so come back into malloc
    // before the lookup is done.
    void* __libc_malloc (std::size_t);
    void* __libc_calloc (std::size_t, std::size_t);
    void* __libc_realloc (void*, std::size_t);
    void* __libc_memalign (std::size_t, std::size_t);

    void* malloc (std::size_t size) noexcept
    {
        countAllocation();
        return __libc_malloc (size);
    }

    void* calloc (std::size_t count, std::size_t size) noexcept
    {
        countAllocation();
        return __libc_calloc (count, size);
    }

    void* realloc (void* p, std::size_t size) noexcept
    {
        // One call counts once, whether the block grows, shrinks, moves or stays in place.
        countAllocation();
        return __libc_realloc (p, size);
    }

    int posix_memalign (void** result, std::size_t alignment, std::size_t size) noexcept
    {
        countAllocation();

        // A power of two shares no bit with the number below it: 64 & 63 is 0, but 24 & 23 is 16
        // and is refused. Zero is caught by the first test.
        if (alignment < sizeof (void*) || (alignment & (alignment - 1)) != 0)
            return EINVAL;

        auto* p = __libc_memalign (alignment, size);

        // Failure is told by the return value alone; *result keeps what it held.
        if (p == nullptr)
            return ENOMEM;

        *result = p;
        return 0;
    }

    void* aligned_alloc (std::size_t alignment, std::size_t size) noexcept
    {
        countAllocation();
        return __libc_memalign (alignment, size);
    }

    void* memalign (std::size_t alignment, std::size_t size) noexcept
    {
        countAllocation();
        return __libc_memalign (alignment, size);
    }
}
#endif

extern "C"
{
    int pthread_mutex_lock (pthread_mutex_t* mutex) noexcept
    {
        static std::atomic<int (*) (pthread_mutex_t*)> next { nullptr };
        // Counted before the call, so a lock that has to wait still counts once.
        countLock();
        return nextDefinition (next, "pthread_mutex_lock") (mutex);
    }

    int pthread_mutex_trylock (pthread_mutex_t* mutex) noexcept
    {
        static std::atomic<int (*) (pthread_mutex_t*)> next { nullptr };
        // Each attempt counts, including one that finds the mutex already held.
        countLock();
        return nextDefinition (next, "pthread_mutex_trylock") (mutex);
    }

    int pthread_rwlock_rdlock (pthread_rwlock_t* lock) noexcept
    {
        static std::atomic<int (*) (pthread_rwlock_t*)> next { nullptr };
        countLock();
        return nextDefinition (next, "pthread_rwlock_rdlock") (lock);
    }

    int pthread_rwlock_wrlock (pthread_rwlock_t* lock) noexcept
    {
        static std::atomic<int (*) (pthread_rwlock_t*)> next { nullptr };
        countLock();
        return nextDefinition (next, "pthread_rwlock_wrlock") (lock);
    }
}

// The totals are never reset, so counters can nest. Make, read and destroy a counter on one
// thread, because the totals and the depth belong to the thread.
ScopedAllocationCounter::ScopedAllocationCounter() noexcept
    : startCount (allocationsOnThisThread), startLockCount (locksOnThisThread)
{
    ++activeCounters;
}

ScopedAllocationCounter::~ScopedAllocationCounter()
{
    --activeCounters;
}

long ScopedAllocationCounter::getCount() const noexcept
{
    // With a total of 5 at the start and 8 now, this gives 3. Allocations seen by a nested counter
    // are included.
    return allocationsOnThisThread - startCount;
}

long ScopedAllocationCounter::getLockCount() const noexcept
{
    return locksOnThisThread - startLockCount;
}

void* operator new (std::size_t size)
{
    return allocate (size);
}

void* operator new[] (std::size_t size)
{
    return allocate (size);
}

void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    // allocate reports failure by throwing, and an exception leaving this noexcept function would
    // end the program, so it becomes null here.
    try
    {
        return allocate (size);
    }
    catch (...)
    {
        return nullptr;
    }
}

void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    try
    {
        return allocate (size);
    }
    catch (...)
    {
        return nullptr;
    }
}

void* operator new (std::size_t size, std::align_val_t alignment)
{
    return allocateAligned (size, alignment);
}

void* operator new[] (std::size_t size, std::align_val_t alignment)
{
    return allocateAligned (size, alignment);
}

void* operator new (std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    try
    {
        return allocateAligned (size, alignment);
    }
    catch (...)
    {
        return nullptr;
    }
}

void* operator new[] (std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    try
    {
        return allocateAligned (size, alignment);
    }
    catch (...)
    {
        return nullptr;
    }
}

// Every operator new here gets its memory from malloc or posix_memalign, and free accepts both.
// That is why all the delete forms can ignore size and alignment; a new form that used another
// source would break them all.
void operator delete (void* p) noexcept
{
    std::free (p);
}

void operator delete[] (void* p) noexcept
{
    std::free (p);
}

// Without sized deallocation (clang's default) <new> leaves the sized forms undeclared; they are replaced
// here all the same, for the code that is built with them.
#if ! defined(__cpp_sized_deallocation)
void operator delete (void* p, std::size_t) noexcept;
void operator delete[] (void* p, std::size_t) noexcept;
void operator delete (void* p, std::size_t, std::align_val_t) noexcept;
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept;
#endif

void operator delete (void* p, std::size_t) noexcept
{
    std::free (p);
}

void operator delete[] (void* p, std::size_t) noexcept
{
    std::free (p);
}

// Called by the language when a constructor throws inside a new (std::nothrow) expression.
void operator delete (void* p, const std::nothrow_t&) noexcept
{
    std::free (p);
}

void operator delete[] (void* p, const std::nothrow_t&) noexcept
{
    std::free (p);
}

void operator delete (void* p, std::align_val_t) noexcept
{
    std::free (p);
}

void operator delete[] (void* p, std::align_val_t) noexcept
{
    std::free (p);
}

void operator delete (void* p, std::size_t, std::align_val_t) noexcept
{
    std::free (p);
}

void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept
{
    std::free (p);
}

void operator delete (void* p, std::align_val_t, const std::nothrow_t&) noexcept
{
    std::free (p);
}

void operator delete[] (void* p, std::align_val_t, const std::nothrow_t&) noexcept
{
    std::free (p);
}
