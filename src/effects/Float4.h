#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <emmintrin.h>

namespace simd
{
/** Four single-precision lanes in one SSE register, lane 0 first in memory.

    A stereo pair travels packed as (L, L, R, R); elsewhere each lane carries its own line. Every operation
    below is a branch-free inline function that neither allocates nor keeps state, so all of them are safe
    on the audio thread.
*/
struct alignas (16) Float4
{
    constexpr Float4() noexcept = default;
    constexpr Float4 (__m128 value) noexcept : v (value) {}

    /** Lanes (p, q, r, t); usable in constant expressions, so constant vectors need no dynamic initialisation. */
    constexpr Float4 (float p, float q, float r, float t) noexcept : v { p, q, r, t } {}

    constexpr operator __m128() const noexcept { return v; }

    __m128 v {};
};

// Construction, loads and lanes

inline Float4 broadcast (float s) noexcept
{
    return _mm_set1_ps (s);
}
inline Float4 make (float p, float q, float r, float t) noexcept
{
    return _mm_setr_ps (p, q, r, t);
}
inline Float4 zero4() noexcept
{
    return _mm_setzero_ps();
}
inline Float4 one4() noexcept
{
    return _mm_set1_ps (1.0f);
}
inline Float4 loadUnaligned (const float* source) noexcept
{
    return _mm_loadu_ps (source);
}
inline void storeUnaligned (Float4 a, float* destination) noexcept
{
    _mm_storeu_ps (destination, a);
}

inline float firstLane (Float4 a) noexcept
{
    return _mm_cvtss_f32 (a);
}

/** Lane i (0..3) of a; for tests and slow paths, not for inner loops. */
inline float lane (Float4 a, int i) noexcept
{
    alignas (16) float lanes[4];
    _mm_store_ps (lanes, a);
    return lanes[i & 3];
}

inline Float4 broadcastLane0 (Float4 a) noexcept
{
    return _mm_shuffle_ps (a, a, _MM_SHUFFLE (0, 0, 0, 0));
}
inline Float4 broadcastLane2 (Float4 a) noexcept
{
    return _mm_shuffle_ps (a, a, _MM_SHUFFLE (2, 2, 2, 2));
}

/** Splits an (L, L, R, R) pair into (L, L, L, L) and (R, R, R, R). */
inline void splitPackedStereo (Float4 a, Float4& left, Float4& right) noexcept
{
    left = broadcastLane0 (a);
    right = broadcastLane2 (a);
}

/** destination[i] = broadcast (source[i]) for i in 0..n-1. */
inline void broadcastArray (const float* source, Float4* destination, int n) noexcept
{
    for (int i = 0; i < n; ++i)
        destination[i] = broadcast (source[i]);
}

/** destination[i * numChannels + j] = broadcast (channels[j][i]): frames of planar audio, channel by channel. */
inline void broadcastPlanar (const float* const* channels, int numChannels, int numFrames, Float4* destination) noexcept
{
    for (int i = 0; i < numFrames; ++i)
        for (int j = 0; j < numChannels; ++j)
            destination[i * numChannels + j] = broadcast (channels[j][i]);
}

// Arithmetic

inline Float4 operator+ (Float4 a, Float4 b) noexcept
{
    return _mm_add_ps (a, b);
}
inline Float4 operator- (Float4 a, Float4 b) noexcept
{
    return _mm_sub_ps (a, b);
}
inline Float4 operator* (Float4 a, Float4 b) noexcept
{
    return _mm_mul_ps (a, b);
}
inline Float4 operator/ (Float4 a, Float4 b) noexcept
{
    return _mm_div_ps (a, b);
}

inline Float4 operator+ (float s, Float4 a) noexcept
{
    return broadcast (s) + a;
}
inline Float4 operator+ (Float4 a, float s) noexcept
{
    return a + broadcast (s);
}
inline Float4 operator- (float s, Float4 a) noexcept
{
    return broadcast (s) - a;
}
inline Float4 operator- (Float4 a, float s) noexcept
{
    return a - broadcast (s);
}
inline Float4 operator* (float s, Float4 a) noexcept
{
    return broadcast (s) * a;
}
inline Float4 operator* (Float4 a, float s) noexcept
{
    return a * broadcast (s);
}
inline Float4 operator/ (float s, Float4 a) noexcept
{
    return broadcast (s) / a;
}
inline Float4 operator/ (Float4 a, float s) noexcept
{
    return a / broadcast (s);
}

inline Float4& operator+= (Float4& a, Float4 b) noexcept
{
    return a = a + b;
}
inline Float4& operator*= (Float4& a, Float4 b) noexcept
{
    return a = a * b;
}

/** 0 - a, so negating +0 gives +0 as the subtraction does. */
inline Float4 operator- (Float4 a) noexcept
{
    return _mm_sub_ps (_mm_setzero_ps(), a);
}

/** a * b + c with two roundings (never fused). */
inline Float4 multiplyAdd (Float4 a, Float4 b, Float4 c) noexcept
{
    return _mm_add_ps (_mm_mul_ps (a, b), c);
}

inline Float4 sqrt4 (Float4 a) noexcept
{
    return _mm_sqrt_ps (a);
}
inline Float4 min4 (Float4 a, Float4 b) noexcept
{
    return _mm_min_ps (a, b);
}
inline Float4 max4 (Float4 a, Float4 b) noexcept
{
    return _mm_max_ps (a, b);
}

/** Rounds toward zero to an integer; lanes outside the int32 range give -2147483648. */
inline Float4 truncate4 (Float4 a) noexcept
{
    return _mm_cvtepi32_ps (_mm_cvttps_epi32 (a));
}

// Comparisons and selection (mask based, no branches)

inline Float4 selectByMask (Float4 mask, Float4 ifSet, Float4 ifClear) noexcept
{
    return _mm_or_ps (_mm_and_ps (mask, ifSet), _mm_andnot_ps (mask, ifClear));
}

/** target := choice in the lanes where a < 0. */
inline void selectIfNegative (Float4& target, Float4 a, Float4 choice) noexcept
{
    target = selectByMask (_mm_cmplt_ps (a, _mm_setzero_ps()), choice, target);
}

/** target := choice in the lanes where a < b. */
inline void selectIfLess (Float4& target, Float4 a, Float4 b, Float4 choice) noexcept
{
    target = selectByMask (_mm_cmplt_ps (a, b), choice, target);
}

/** target := choice in the lanes where a <= b. */
inline void selectIfLessOrEqual (Float4& target, Float4 a, Float4 b, Float4 choice) noexcept
{
    target = selectByMask (_mm_cmple_ps (a, b), choice, target);
}

/** target := choice in the lanes where a >= b. */
inline void selectIfGreaterOrEqual (Float4& target, Float4 a, Float4 b, Float4 choice) noexcept
{
    target = selectByMask (_mm_cmpge_ps (a, b), choice, target);
}

/** position += size in the lanes where position < 0. */
inline void wrapBelowZero (Float4& position, Float4 size) noexcept
{
    position = _mm_add_ps (position, _mm_and_ps (_mm_cmplt_ps (position, _mm_setzero_ps()), size));
}

/** position -= size in the lanes where position >= size. */
inline void wrapAtSize (Float4& position, Float4 size) noexcept
{
    position = _mm_sub_ps (position, _mm_and_ps (_mm_cmpge_ps (position, size), size));
}

/** True when every lane equals 0 (either sign). */
inline bool isAllZero (Float4 a) noexcept
{
    return _mm_movemask_ps (_mm_cmpeq_ps (a, _mm_setzero_ps())) == 0xf;
}

// Shuffles

/** (a1, a2, a3, a0). */
inline Float4 rotate (Float4 a) noexcept
{
    return _mm_shuffle_ps (a, a, _MM_SHUFFLE (0, 3, 2, 1));
}

/** (b1, a1, b3, a3). */
inline Float4 interleaveOddLanes (Float4 a, Float4 b) noexcept
{
    const __m128 oddLanes = _mm_shuffle_ps (b, a, _MM_SHUFFLE (3, 1, 3, 1)); // (b1, b3, a1, a3)
    return _mm_shuffle_ps (oddLanes, oddLanes, _MM_SHUFFLE (3, 1, 2, 0));
}

/** b := (b1, a1, b3, a3); returns the new b. */
inline Float4 interleaveOddLanesInto (Float4 a, Float4& b) noexcept
{
    return b = interleaveOddLanes (a, b);
}

/** (a0, a1, b0, b1). */
inline Float4 joinLowHalves (Float4 a, Float4 b) noexcept
{
    return _mm_movelh_ps (a, b);
}

/** (a0, a1, a2, b3). */
inline Float4 replaceLastLane (Float4 a, Float4 b) noexcept
{
    const __m128 lastLanes = _mm_shuffle_ps (b, a, _MM_SHUFFLE (2, 2, 3, 3)); // (b3, b3, a2, a2)
    return _mm_shuffle_ps (a, lastLanes, _MM_SHUFFLE (0, 2, 1, 0));
}

/** b := (b1, b2, b3, a3): shifts a's last lane into the end of b. */
inline void shiftIn (Float4 a, Float4& b) noexcept
{
    b = replaceLastLane (rotate (b), a);
}

/** Lane k = table[truncate (index_k)] lane k. The indices must lie inside the table; nothing checks them. */
inline Float4 gather (const Float4* table, Float4 index) noexcept
{
    alignas (16) int32_t indices[4];
    _mm_store_si128 (reinterpret_cast<__m128i*> (indices), _mm_cvttps_epi32 (index));
    const auto* lanes = reinterpret_cast<const float*> (table);
    return _mm_setr_ps (
        lanes[indices[0] * 4], lanes[indices[1] * 4 + 1], lanes[indices[2] * 4 + 2], lanes[indices[3] * 4 + 3]);
}

/** (a0 + a1) + (a2 + a3) in every lane; the pairwise order matters for large lanes of opposite sign. */
inline Float4 horizontalSum (Float4 a) noexcept
{
    const __m128 pairs = _mm_add_ps (a, _mm_shuffle_ps (a, a, _MM_SHUFFLE (2, 3, 0, 1)));
    return _mm_add_ps (pairs, _mm_shuffle_ps (pairs, pairs, _MM_SHUFFLE (1, 0, 3, 2)));
}

// Bit reinterpretation

inline Float4 bitsToFloat4 (__m128i bits) noexcept
{
    return _mm_castsi128_ps (bits);
}
inline __m128i float4ToBits (Float4 a) noexcept
{
    return _mm_castps_si128 (a);
}

inline int32_t floatBitsToInt (float x) noexcept
{
    int32_t bits;
    std::memcpy (&bits, &x, sizeof (bits));
    return bits;
}

inline uint32_t identityBits (uint32_t bits) noexcept
{
    return bits;
}
} // namespace simd

// The type is used everywhere by its short name; calls taking a Float4 find their functions through it, and
// the rest are qualified with simd::.
using simd::Float4;

// Constant vectors (all four lanes equal), initialised at compile time

namespace Float4Constants
{
inline constexpr Float4 minusOne { -1.0f, -1.0f, -1.0f, -1.0f };
inline constexpr Float4 minusHalf { -0.5f, -0.5f, -0.5f, -0.5f };
inline constexpr Float4 zero { 0.0f, 0.0f, 0.0f, 0.0f };
inline constexpr Float4 quarter { 0.25f, 0.25f, 0.25f, 0.25f };
inline constexpr Float4 half { 0.5f, 0.5f, 0.5f, 0.5f };
inline constexpr Float4 two { 2.0f, 2.0f, 2.0f, 2.0f };
inline constexpr Float4 three { 3.0f, 3.0f, 3.0f, 3.0f };
inline constexpr Float4 four { 4.0f, 4.0f, 4.0f, 4.0f };
inline constexpr Float4 oneThirtySecond { 0.03125f, 0.03125f, 0.03125f, 0.03125f };
inline constexpr Float4 twenty { 20.0f, 20.0f, 20.0f, 20.0f };
inline constexpr Float4 eighteenThousand { 18000.0f, 18000.0f, 18000.0f, 18000.0f };
inline constexpr Float4 pi { 3.14159274f, 3.14159274f, 3.14159274f, 3.14159274f };
inline constexpr Float4 halfPi { 1.57079637f, 1.57079637f, 1.57079637f, 1.57079637f };
inline constexpr Float4 twoPi { 6.28318548f, 6.28318548f, 6.28318548f, 6.28318548f };

/** The zero that delay-line position wrapping compares against. */
inline constexpr Float4 wrapZero { 0.0f, 0.0f, 0.0f, 0.0f };

inline constexpr Float4 sqrtHalf { 0.70710677f, 0.70710677f, 0.70710677f, 0.70710677f };

/** Mixing weights of the reverb's room layouts. */
inline constexpr Float4 layoutWeight0707 { 0.707f, 0.707f, 0.707f, 0.707f };
inline constexpr Float4 layoutWeightHalf { 0.5f, 0.5f, 0.5f, 0.5f };
inline constexpr Float4 layoutWeightQuarter { 0.25f, 0.25f, 0.25f, 0.25f };
} // namespace Float4Constants
