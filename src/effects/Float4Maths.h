#pragma once

#include "effects/Float4.h"

namespace simd
{
// Cephes single-precision polynomials. Orders of operations follow the reference evaluation exactly;
// the build forbids contraction into fused multiply-adds, so results are reproducible to the bit.

namespace detail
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
} // namespace detail

inline Float4 sin4 (Float4 x) noexcept
{
    return detail::sineFromReduction (detail::reduceForTrig (x));
}

inline Float4 cos4 (Float4 x) noexcept
{
    return detail::cosineFromReduction (detail::reduceForTrig (x));
}

/** Sine and cosine from one shared range reduction. */
inline void sincos4 (Float4 x, Float4& sine, Float4& cosine) noexcept
{
    const auto r = detail::reduceForTrig (x);
    sine = detail::sineFromReduction (r);
    cosine = detail::cosineFromReduction (r);
}

/** Signed sine over signed cosine; the only division of the trigonometric group. */
inline Float4 tan4 (Float4 x) noexcept
{
    const auto r = detail::reduceForTrig (x);
    return _mm_div_ps (detail::sineFromReduction (r), detail::cosineFromReduction (r));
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
} // namespace simd
