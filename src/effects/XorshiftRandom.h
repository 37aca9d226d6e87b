#pragma once

#include <cstdint>

/** Marsaglia xorshift128 state; randomBipolar keeps one for the whole program. */
struct XorshiftState
{
    uint32_t x = 123456789u;
    uint32_t y = 362436069u;
    uint32_t z = 521288629u;
    uint32_t w = 88675123u;
};

/** Advances state by one xorshift128 step and maps the new w to [-1, 1]: ((w AND 0xffffff) * 2) / 16777215 - 1. */
inline float nextBipolar (XorshiftState& state) noexcept
{
    const uint32_t t = state.x ^ (state.x << 11);
    state.x = state.y;
    state.y = state.z;
    state.z = state.w;
    state.w = state.w ^ (state.w >> 19) ^ t ^ (t >> 8);

    return (static_cast<float> (state.w & 0xffffffu) * 2.0f) / 16777215.0f - 1.0f;
}

/** One step of the program-wide xorshift128 sequence, in [-1, 1]. The state is unsynchronised: message
    thread only. Never reseeded, so the sequence is the same in every run.
*/
float randomBipolar() noexcept;
