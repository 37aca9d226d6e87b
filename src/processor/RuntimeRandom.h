#pragma once

#include <cstdint>

/** The standard runtime's pseudo-random sequence as the instrument's random play expects it: 0..32767, one
    sequence per process, never seeded (the first value is 41).

    It is the 0..32767 linear congruential generator of the target platform's C runtime, written out because the
    local runtime's rand() has another range and takes a lock. Lock-free and allocation-free, so the audio
    thread may call it; concurrent callers each get a value of the one sequence.
*/
namespace RuntimeRandom
{
/** One step: state = state * 214013 + 2531011, result (state >> 16) & 0x7fff. */
constexpr int step (std::uint32_t& state) noexcept
{
    state = state * 214013u + 2531011u;
    return (int) ((state >> 16) & 0x7fffu);
}

/** The next value of the process-wide sequence, 0..32767. */
int next() noexcept;
} // namespace RuntimeRandom
