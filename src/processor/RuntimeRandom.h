#pragma once

#include <cstdint>

/** The standard runtime's pseudo-random sequence as the instrument's random play expects it: 0..32767 from the
    unseeded start (the first value is 41).

    It is the 0..32767 linear congruential generator of the target platform's C runtime, written out because the
    local runtime's rand() has another range, takes a lock and is one sequence for the whole process. Each engine
    draws from its own, so one instance's hits never change another's sample choices. Not thread safe: one
    thread draws (the audio thread); allocation-free.
*/
class RuntimeRandom final
{
public:
    /** One step: state = state * 214013 + 2531011, result (state >> 16) & 0x7fff. */
    static constexpr int step (std::uint32_t& state) noexcept
    {
        state = state * 214013u + 2531011u;
        return (int) ((state >> 16) & 0x7fffu);
    }

    /** The next value of this sequence, 0..32767. */
    int next() noexcept { return step (state); }

private:
    std::uint32_t state = 1;
};
