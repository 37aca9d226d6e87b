/*
 * Checks the four-lane maths functions against literals, against the runtime's own functions and
 * against one another. Broadcasting one argument and reading the first lane tests a single value,
 * while make puts several cases into one call, so a special case in one lane can be seen not to
 * spoil its neighbours. Bits are compared where float equality cannot decide: a NaN never equals
 * itself, and +0 equals -0.
 */
#include "effects/Float4Maths.h"

#include "support/FloatBits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

TEST (Float4MathsTest, LogMarksInvalidLanesWithoutDisturbingTheOthers)
{
    const Float4 result = log4 (simd::make (0.0f, -1.0f, 1.0f, 2.7182817f));

    // All ones is a NaN pattern, so a float comparison would fail even on the right result. Zero
    // gets this mark too, not -infinity.
    EXPECT_EQ (bitsOf (lane (result, 0)), 0xffffffffu);
    EXPECT_EQ (bitsOf (lane (result, 1)), 0xffffffffu);
    EXPECT_EQ (lane (result, 2), 0.0f);
    EXPECT_NEAR (lane (result, 3), 1.0f, 2.0e-7f);

    // Denormals are lifted to the smallest normal rather than read as tiny exponents.
    EXPECT_EQ (firstLane (log4 (simd::broadcast (1e-40f))), firstLane (log4 (simd::broadcast (1.17549435e-38f))));
}

TEST (Float4MathsTest, ExpClampsItsArgumentAndUnderflowsToExactZero)
{
    const Float4 high = exp4 (simd::make (100.0f, 88.3762626647949f, 1.0f, 0.0f));
    // Lane 1 sits on the clamp limit, so equality shows that 100 was pulled down to it. e^88.376
    // is about 2.406e38, still below the largest float, about 3.403e38.
    EXPECT_EQ (lane (high, 0), lane (high, 1));
    EXPECT_TRUE (std::isfinite (lane (high, 0)));
    EXPECT_FLOAT_EQ (lane (high, 0), 2.4061436e38f);
    EXPECT_EQ (lane (high, 2), 2.7182817f);
    EXPECT_EQ (lane (high, 3), 1.0f);

    const Float4 low = exp4 (simd::make (-100.0f, -88.3762626647949f, -1.0f, -1e30f));
    // e^-88.376 is about 4.2e-39, below the smallest normal float, and must come out as +0; the
    // bits also rule out -0.
    EXPECT_EQ (bitsOf (lane (low, 0)), 0u);
    EXPECT_EQ (bitsOf (lane (low, 1)), 0u);
    EXPECT_NEAR (lane (low, 2), 0.36787944f, 1.0e-7f);
    EXPECT_EQ (bitsOf (lane (low, 3)), 0u);
}

TEST (Float4MathsTest, PolynomialsFollowTheRuntimeFunctionsAcrossTheirRange)
{
    for (int i = -2000; i <= 2000; ++i)
    {
        // Scaling an integer covers -20 to 20 in steps of 0.01 without adding up rounding errors.
        const float x = static_cast<float> (i) * 0.01f;
        SCOPED_TRACE (x);

        Float4 s, c;
        sincos4 (simd::broadcast (x), s, c);
        EXPECT_NEAR (firstLane (s), std::sin (x), 3.0e-7f);
        EXPECT_NEAR (firstLane (c), std::cos (x), 3.0e-7f);
        EXPECT_EQ (firstLane (s), firstLane (sin4 (simd::broadcast (x))));
        EXPECT_EQ (firstLane (c), firstLane (cos4 (simd::broadcast (x))));

        // The arguments span -8 to 8 and the results about 0.0003 to 2981, so the tolerance scales
        // with the result.
        EXPECT_NEAR (firstLane (exp4 (simd::broadcast (x * 0.4f))), std::exp (x * 0.4f), std::exp (x * 0.4f) * 3.0e-7f);

        if (x > 0.0f)
        {
            EXPECT_NEAR (firstLane (log4 (simd::broadcast (x))), std::log (x), 3.0e-7f);
        }
    }
}

TEST (Float4MathsTest, TrigonometryHasExactZerosAndSymmetries)
{
    EXPECT_EQ (firstLane (cos4 (simd::zero4())), 1.0f);
    EXPECT_EQ (firstLane (sin4 (simd::zero4())), 0.0f);

    for (float x : { 0.1f, 0.7853982f, 1.0f, 2.5f, 3.14159274f, 10.0f, 1000.0f })
    {
        SCOPED_TRACE (x);
        // Sine is odd and cosine even, to the last bit.
        EXPECT_EQ (bitsOf (firstLane (sin4 (simd::broadcast (-x)))), bitsOf (-firstLane (sin4 (simd::broadcast (x)))));
        EXPECT_EQ (bitsOf (firstLane (cos4 (simd::broadcast (-x)))), bitsOf (firstLane (cos4 (simd::broadcast (x)))));
    }

    const float tanQuarterPi = firstLane (tan4 (simd::broadcast (0.78539816f)));
    // For floats of one sign, the difference of their bits counts the representable steps between
    // them. The signed 64-bit casts keep a result just below 1 at -1 instead of wrapping.
    EXPECT_LE (std::abs (static_cast<int64_t> (bitsOf (tanQuarterPi)) - static_cast<int64_t> (bitsOf (1.0f))), 1);

    // The single-precision pi/2 lies just above pi/2, where the tangent is large and negative.
    EXPECT_NEAR (firstLane (tan4 (simd::broadcast (1.57079637f))), -2.2877334e7f, 10.0f);
}

TEST (Float4MathsTest, PowersAndDecibelsGoThroughExpAndLog)
{
    EXPECT_NEAR (firstLane (pow4 (simd::broadcast (2.0f), simd::broadcast (10.0f))), 1024.0f, 1024.0f * 1e-6f);
    EXPECT_NEAR (firstLane (powTen4 (simd::broadcast (2.0f))), 100.0f, 100.0f * 1e-6f);
    EXPECT_NEAR (firstLane (decibelsToGain4 (simd::broadcast (-6.0f))), 0.50118723f, 1e-6f);
    // 0 dB must leave a signal untouched, hence no tolerance here.
    EXPECT_EQ (firstLane (decibelsToGain4 (simd::zero4())), 1.0f);
}
