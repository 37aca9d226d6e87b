/*
 * Advances one process-wide generator state by compare-and-swap, so concurrent callers take
 * successive values without a lock.
 */
#include "processor/RuntimeRandom.h"

#include <atomic>

namespace
{
std::atomic<std::uint32_t> processState { 1u };
static_assert (std::atomic<std::uint32_t>::is_always_lock_free);
} // namespace

int RuntimeRandom::next() noexcept
{
    auto expected = processState.load (std::memory_order_relaxed);

    for (;;)
    {
        auto state = expected;
        const auto result = step (state);

        // A failed exchange loads the current state into expected, and the step is redone from it.
        if (processState.compare_exchange_weak (expected, state, std::memory_order_relaxed))
            return result;
    }
}
