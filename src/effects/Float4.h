#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <emmintrin.h>

/** Four single-precision lanes in one SSE register, lane 0 first in memory.

    A stereo pair travels packed as (L, L, R, R); elsewhere each lane carries its own line. Every operation
    below is a branch-free inline function that neither allocates nor keeps state, so all of them are safe
    on the audio thread. Only the aligned allocator and randomBipolar allocate or keep state.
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

// Cephes single-precision polynomials. Orders of operations follow the reference evaluation exactly;
// the build forbids contraction into fused multiply-adds, so results are reproducible to the bit.

namespace Float4Detail
{
inline __m128i splatInt (int32_t x) noexcept
{
    return _mm_set1_epi32 (x);
}

/** The shared range reduction of sine and cosine, with both polynomials evaluated. */
struct TrigReduction
{
    __m128 sinePoly;
    __m128 cosinePoly;
    __m128i j;
    __m128 signOfInput;
};

inline TrigReduction reduceForTrig (Float4 x) noexcept
{
    const __m128 signMask = _mm_castsi128_ps (splatInt (static_cast<int32_t> (0x80000000u)));

    TrigReduction r;
    r.signOfInput = _mm_and_ps (x, signMask);
    __m128 a = _mm_andnot_ps (signMask, x);

    __m128i j = _mm_cvttps_epi32 (_mm_mul_ps (a, _mm_set1_ps (1.27323954473516f)));
    j = _mm_and_si128 (_mm_add_epi32 (j, splatInt (1)), splatInt (~1));
    const __m128 y = _mm_cvtepi32_ps (j);
    r.j = j;

    a = _mm_add_ps (_mm_mul_ps (y, _mm_set1_ps (-0.78515625f)), a);
    a = _mm_add_ps (a, _mm_mul_ps (y, _mm_set1_ps (-2.4187564849853515625e-4f)));
    a = _mm_add_ps (a, _mm_mul_ps (y, _mm_set1_ps (-3.77489497744594108e-8f)));

    const __m128 z = _mm_mul_ps (a, a);

    __m128 c = _mm_mul_ps (_mm_set1_ps (2.443315711809948e-5f), z);
    c = _mm_sub_ps (c, _mm_set1_ps (1.388731625493765e-3f));
    c = _mm_mul_ps (c, z);
    c = _mm_add_ps (c, _mm_set1_ps (4.166664568298827e-2f));
    c = _mm_mul_ps (c, z);
    c = _mm_mul_ps (c, z);
    c = _mm_sub_ps (c, _mm_mul_ps (_mm_set1_ps (0.5f), z));
    c = _mm_add_ps (c, _mm_set1_ps (1.0f));
    r.cosinePoly = c;

    __m128 s = _mm_mul_ps (_mm_set1_ps (-1.9515295891e-4f), z);
    s = _mm_add_ps (s, _mm_set1_ps (8.3321608736e-3f));
    s = _mm_mul_ps (s, z);
    s = _mm_sub_ps (s, _mm_set1_ps (1.6666654611e-1f));
    s = _mm_mul_ps (s, z);
    s = _mm_mul_ps (s, a);
    s = _mm_add_ps (s, a);
    r.sinePoly = s;

    return r;
}

/** The sine polynomial where (selector AND 2) is 0, else the cosine polynomial. */
inline __m128 choosePolynomial (const TrigReduction& r, __m128i selector) noexcept
{
    const __m128 useSine =
        _mm_castsi128_ps (_mm_cmpeq_epi32 (_mm_and_si128 (selector, splatInt (2)), _mm_setzero_si128()));
    return _mm_or_ps (_mm_and_ps (useSine, r.sinePoly), _mm_andnot_ps (useSine, r.cosinePoly));
}

inline __m128 sineFromReduction (const TrigReduction& r) noexcept
{
    const __m128 sign =
        _mm_xor_ps (r.signOfInput, _mm_castsi128_ps (_mm_slli_epi32 (_mm_and_si128 (r.j, splatInt (4)), 29)));
    return _mm_xor_ps (choosePolynomial (r, r.j), sign);
}

inline __m128 cosineFromReduction (const TrigReduction& r) noexcept
{
    const __m128i jMinusTwo = _mm_sub_epi32 (r.j, splatInt (2));
    const __m128 sign = _mm_castsi128_ps (_mm_slli_epi32 (_mm_andnot_si128 (jMinusTwo, splatInt (4)), 29));
    return _mm_xor_ps (choosePolynomial (r, jMinusTwo), sign);
}
} // namespace Float4Detail

inline Float4 sin4 (Float4 x) noexcept
{
    return Float4Detail::sineFromReduction (Float4Detail::reduceForTrig (x));
}

inline Float4 cos4 (Float4 x) noexcept
{
    return Float4Detail::cosineFromReduction (Float4Detail::reduceForTrig (x));
}

/** Sine and cosine from one shared range reduction. */
inline void sincos4 (Float4 x, Float4& sine, Float4& cosine) noexcept
{
    const auto r = Float4Detail::reduceForTrig (x);
    sine = Float4Detail::sineFromReduction (r);
    cosine = Float4Detail::cosineFromReduction (r);
}

/** Signed sine over signed cosine; the only division of the trigonometric group. */
inline Float4 tan4 (Float4 x) noexcept
{
    const auto r = Float4Detail::reduceForTrig (x);
    return _mm_div_ps (Float4Detail::sineFromReduction (r), Float4Detail::cosineFromReduction (r));
}

/** e^x per lane, the argument clamped to +-88.37626 first, so the result is finite; -88.37626 and below give 0. */
inline Float4 exp4 (Float4 input) noexcept
{
    __m128 x = _mm_min_ps (input, _mm_set1_ps (88.3762626647949f));
    x = _mm_max_ps (x, _mm_set1_ps (-88.3762626647949f));

    const __m128 one = _mm_set1_ps (1.0f);
    const __m128 fx = _mm_add_ps (_mm_mul_ps (x, _mm_set1_ps (1.44269504088896341f)), _mm_set1_ps (0.5f));

    // Floor through truncation: step down where truncation rounded up (negative arguments).
    __m128 t = _mm_cvtepi32_ps (_mm_cvttps_epi32 (fx));
    t = _mm_sub_ps (t, _mm_and_ps (_mm_cmpgt_ps (t, fx), one));

    x = _mm_sub_ps (x, _mm_mul_ps (t, _mm_set1_ps (0.693359375f)));
    x = _mm_sub_ps (x, _mm_mul_ps (t, _mm_set1_ps (-2.12194440e-4f)));

    const __m128 z = _mm_mul_ps (x, x);
    __m128 p = _mm_mul_ps (_mm_set1_ps (1.9875691500e-4f), x);
    p = _mm_add_ps (p, _mm_set1_ps (1.3981999507e-3f));
    p = _mm_mul_ps (p, x);
    p = _mm_add_ps (p, _mm_set1_ps (8.3334519073e-3f));
    p = _mm_mul_ps (p, x);
    p = _mm_add_ps (p, _mm_set1_ps (4.1665795894e-2f));
    p = _mm_mul_ps (p, x);
    p = _mm_add_ps (p, _mm_set1_ps (1.6666665459e-1f));
    p = _mm_mul_ps (p, x);
    p = _mm_add_ps (p, _mm_set1_ps (5.0000001201e-1f));

    __m128 y = _mm_mul_ps (p, z);
    y = _mm_add_ps (y, x);
    y = _mm_add_ps (y, one);

    // 2^t built as a bit pattern; t = -127 gives the all-zero pattern, hence exactly 0.
    const __m128i exponent = _mm_slli_epi32 (_mm_add_epi32 (_mm_cvttps_epi32 (t), _mm_set1_epi32 (127)), 23);
    return _mm_mul_ps (y, _mm_castsi128_ps (exponent));
}

/** Natural logarithm per lane; lanes at or below 0 give a NaN (all bits set), denormals are cut off. */
inline Float4 log4 (Float4 input) noexcept
{
    const __m128 one = _mm_set1_ps (1.0f);
    const __m128 invalid = _mm_cmple_ps (input, _mm_setzero_ps());

    __m128 x = _mm_max_ps (input, _mm_castsi128_ps (_mm_set1_epi32 (0x00800000)));

    const __m128i exponentBits = _mm_srli_epi32 (_mm_castps_si128 (x), 23);
    __m128 e = _mm_cvtepi32_ps (_mm_sub_epi32 (exponentBits, _mm_set1_epi32 (127)));
    e = _mm_add_ps (e, one);

    x = _mm_and_ps (x, _mm_castsi128_ps (_mm_set1_epi32 (static_cast<int32_t> (0x807fffffu))));
    x = _mm_or_ps (x, _mm_set1_ps (0.5f));

    // Below sqrt(0.5) the mantissa is doubled instead, keeping the polynomial's argument near 0.
    const __m128 belowSqrtHalf = _mm_cmplt_ps (x, _mm_set1_ps (0.70710677f));
    const __m128 extra = _mm_and_ps (x, belowSqrtHalf);
    x = _mm_sub_ps (x, one);
    e = _mm_sub_ps (e, _mm_and_ps (one, belowSqrtHalf));
    x = _mm_add_ps (x, extra);

    const __m128 z = _mm_mul_ps (x, x);
    __m128 p = _mm_mul_ps (_mm_set1_ps (7.0376836292e-2f), x);
    p = _mm_sub_ps (p, _mm_set1_ps (1.1514610310e-1f));
    p = _mm_mul_ps (p, x);
    p = _mm_add_ps (p, _mm_set1_ps (1.1676998740e-1f));
    p = _mm_mul_ps (p, x);
    p = _mm_sub_ps (p, _mm_set1_ps (1.2420140846e-1f));
    p = _mm_mul_ps (p, x);
    p = _mm_add_ps (p, _mm_set1_ps (1.4249322787e-1f));
    p = _mm_mul_ps (p, x);
    p = _mm_sub_ps (p, _mm_set1_ps (1.6668057665e-1f));
    p = _mm_mul_ps (p, x);
    p = _mm_add_ps (p, _mm_set1_ps (2.0000714765e-1f));
    p = _mm_mul_ps (p, x);
    p = _mm_sub_ps (p, _mm_set1_ps (2.4999993993e-1f));
    p = _mm_mul_ps (p, x);
    p = _mm_add_ps (p, _mm_set1_ps (3.3333331174e-1f));

    __m128 y = _mm_mul_ps (_mm_mul_ps (p, x), z);
    y = _mm_add_ps (y, _mm_mul_ps (e, _mm_set1_ps (-2.12194440e-4f)));
    y = _mm_sub_ps (y, _mm_mul_ps (_mm_set1_ps (0.5f), z));

    x = _mm_add_ps (x, y);
    x = _mm_add_ps (x, _mm_mul_ps (e, _mm_set1_ps (0.693359375f)));
    return _mm_or_ps (x, invalid);
}

/** exp4 (b * log4 (a)); lanes with a <= 0 give a NaN. */
inline Float4 pow4 (Float4 a, Float4 b) noexcept
{
    return exp4 (b * log4 (a));
}

/** 10^a through exp4 (a * log4 (10)). */
inline Float4 powTen4 (Float4 a) noexcept
{
    const Float4 ten = broadcast (10.0f);
    return exp4 (a * log4 (ten));
}

/** 10^(dB / 20) per lane, through exp4 (dB * 0.115129255). */
inline Float4 decibelsToGain4 (Float4 decibels) noexcept
{
    return exp4 (decibels * broadcast (0.115129255f));
}

// Scalar helpers

/** 10^(dB / 20) as expf (dB * 0.115129255). Safe on any thread. */
float decibelsToGain (float decibels) noexcept;

/** -100 at or below 0.00001 (so silence and negative input never reach the logarithm), else 20 * log10f (gain). */
float gainToDecibels (float gain) noexcept;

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

// Aligned allocation (16 bytes); for prepare time, never for the audio thread

/** n zeroed Float4 values, 16-byte aligned, or nullptr when n is 0 or memory runs out. Release with freeAligned. */
Float4* allocateFloat4Array (size_t n) noexcept;

/** numBytes zeroed bytes, 16-byte aligned, or nullptr when numBytes is 0 or memory runs out. Release with
    freeAligned.
*/
void* allocateAlignedBytes (size_t numBytes) noexcept;

/** Releases either allocation; nullptr is ignored. */
void freeAligned (void* block) noexcept;
