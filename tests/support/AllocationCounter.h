#pragma once

/** Counts the calls of the global operator new (every form) made on the calling thread while an instance
    lives. Linking this file replaces the global operator new and delete for the whole test binary; outside a
    counting scope they behave as usual. malloc and friends are not counted.

        ScopedAllocationCounter counter;
        engine.renderBlock (512);
        EXPECT_EQ (counter.getCount(), 0);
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

private:
    long startCount = 0;
};
