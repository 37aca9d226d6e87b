#include "effects/DecibelMath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>

namespace
{
float fromBits (std::uint32_t bits)
{
    float f;
    std::memcpy (&f, &bits, sizeof (f));
    return f;
}

std::uint32_t bitsOf (float f)
{
    std::uint32_t bits;
    std::memcpy (&bits, &f, sizeof (bits));
    return bits;
}

float reference (float e)
{
    return static_cast<float> (std::pow (10.0, static_cast<double> (e)));
}

float referenceDecibels (float x)
{
    return static_cast<float> (20.0 * std::log10 (std::abs (static_cast<double> (x))));
}

bool sameFloat (float a, float b)
{
    return bitsOf (a) == bitsOf (b) || (std::isnan (a) && std::isnan (b));
}
} // namespace

TEST (DecibelMathTest, MatchesPowRoundedToFloatAcrossEveryBinade)
{
    // Every 251st float of both signs, from the smallest subnormal to infinity and NaN: every binade, the
    // edges of the normal result range and the pow fallbacks. Also counts how often the quick value is used.
    long long mismatches = 0, quick = 0, inRange = 0;
    long double worstError = 0.0L;

    for (std::uint64_t bits = 0; bits <= 0xffffffffull; bits += 251)
    {
        const auto e = fromBits (static_cast<std::uint32_t> (bits));
        const auto expected = reference (e);
        const auto actual = powerOfTenAsFloat (e);

        if (bitsOf (expected) != bitsOf (actual) && ! (std::isnan (expected) && std::isnan (actual)))
        {
            if (++mismatches < 5)
                ADD_FAILURE() << "10^" << e << ": " << actual << " instead of " << expected;
        }

        double y;

        if (decibelMathDetail::approximatePowerOfTen (e, y))
        {
            // The fallback margin rests on this bound, checked against extended precision (on a share of the
            // values: it is slow).
            if (inRange % 8 == 0)
            {
                const auto exact = std::pow (10.0L, static_cast<long double> (e));
                worstError = std::max (worstError, std::abs ((static_cast<long double> (y) - exact) / exact));
            }

            ++inRange;
            quick += decibelMathDetail::roundsSafelyToFloat (y) ? 1 : 0;
        }
    }

    EXPECT_EQ (mismatches, 0);
    EXPECT_LT (worstError, std::ldexp (1.0L, -50));

    // Nearly all calls in the normal range take the quick value.
    EXPECT_GT (inRange, 1000000);
    EXPECT_LT (inRange - quick, inRange / 10000);
}

TEST (DecibelMathTest, MatchesPowOnTheExponentsTheCompressorsProduce)
{
    // Gains and limiter reductions: exponents of a few units around 0, where the floats lie densest, plus
    // exact values whose powers are floats or sit on the edges of the table.
    std::mt19937 random (20261227);
    std::uniform_real_distribution<float> near (-6.0f, 2.0f);
    long long mismatches = 0;

    for (int i = 0; i < 2000000; ++i)
    {
        const auto e = i % 2 == 0 ? near (random) : near (random) * 1.0e-4f;
        mismatches += bitsOf (reference (e)) != bitsOf (powerOfTenAsFloat (e)) ? 1 : 0;
    }

    EXPECT_EQ (mismatches, 0);

    const float exact[] = { 0.0f,  -0.0f,  1.0f,  2.0f,   -1.0f, -2.0f,  1.0f / 64.0f, -1.0f / 128.0f, 0.30103f,
                            37.0f, -37.0f, 37.5f, -37.5f, 38.0f, -38.0f, -45.0f,       1.0e-30f,       -1.0e-30f };

    for (const auto e : exact)
        EXPECT_EQ (bitsOf (reference (e)), bitsOf (powerOfTenAsFloat (e))) << e;

    EXPECT_EQ (powerOfTenAsFloat (0.0f), 1.0f);
    EXPECT_EQ (powerOfTenAsFloat (1.0f), 10.0f);
    EXPECT_EQ (powerOfTenAsFloat (std::numeric_limits<float>::infinity()), std::numeric_limits<float>::infinity());
    EXPECT_EQ (powerOfTenAsFloat (-std::numeric_limits<float>::infinity()), 0.0f);
    EXPECT_TRUE (std::isnan (powerOfTenAsFloat (std::numeric_limits<float>::quiet_NaN())));
}

TEST (DecibelMathTest, LevelsMatchLog10RoundedToFloat)
{
    long long mismatches = 0, quick = 0, normal = 0;
    long double worstError = 0.0L;

    const auto check = [&] (float x)
    {
        if (! sameFloat (referenceDecibels (x), decibelsAsFloat (x)) && ++mismatches < 5)
            ADD_FAILURE() << "level of " << x << ": " << decibelsAsFloat (x) << " instead of " << referenceDecibels (x);

        double y;

        if (decibelMathDetail::approximateDecibels (x, y))
        {
            const auto exact = normal % 8 == 0 || std::abs (x) == 1.0f
                                   ? 20.0L * std::log10 (std::abs (static_cast<long double> (x)))
                                   : static_cast<long double> (y);

            if (exact != 0.0L)
                worstError = std::max (worstError, std::abs ((static_cast<long double> (y) - exact) / exact));
            else
                EXPECT_EQ (y, 0.0);

            ++normal;
            quick += decibelMathDetail::roundsSafelyToFloat (y) ? 1 : 0;
        }
    };

    // Every 251st float of both signs: every binade, zero, subnormals, infinities and NaN.
    for (std::uint64_t bits = 0; bits <= 0xffffffffull; bits += 251)
        check (fromBits (static_cast<std::uint32_t> (bits)));

    // Every float from 0.5 to 2, where the level passes 0 dB and the table runs wrap from one octave to the
    // next, both signs.
    for (auto bits = bitsOf (0.5f); bits < bitsOf (2.0f); ++bits)
    {
        check (fromBits (bits));
        check (-fromBits (bits));
    }

    EXPECT_EQ (mismatches, 0);
    EXPECT_LT (worstError, std::ldexp (1.0L, -48));
    EXPECT_GT (normal, 1000000);
    EXPECT_LT (normal - quick, normal / 10000);

    EXPECT_EQ (bitsOf (decibelsAsFloat (1.0f)), bitsOf (0.0f));
    EXPECT_EQ (decibelsAsFloat (10.0f), 20.0f);
    EXPECT_EQ (decibelsAsFloat (0.0f), -std::numeric_limits<float>::infinity());
    EXPECT_EQ (decibelsAsFloat (std::numeric_limits<float>::infinity()), std::numeric_limits<float>::infinity());
}
