/*
 * Checks the static curve that turns a linear level into a gain change in decibels, zero or
 * negative. init takes the ratio, the threshold and the knee width and must come before any
 * reading; the tests set up a soft-knee compressor, a limiter and a curve without a knee.
 */
#include "effects/GainComputer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
float levelOf (float db)
{
    // Works in double and rounds once, which keeps the level close to the decibels asked for.
    return static_cast<float> (std::pow (10.0, static_cast<double> (db) / 20.0));
}
} // namespace

TEST (GainComputerTest, SoftKneeCurveHasItsThreeRegions)
{
    GainComputer curve;
    curve.init (4.0f, -20.0f, 10.0f);

    struct Case
    {
        float levelDb;
        float reductionDb;
        const char* why;
    };

    const Case cases[] = {
        { -40.0f, 0.0f, "well below the knee" },
        { -30.0f, 0.0f, "at the knee's lower edge" },
        { -20.0f, -0.9375f, "at the threshold, half way into the knee: 5^2 * -0.75 / 20" },
        { -15.0f, -3.75f, "at the knee's top edge the above-knee line takes over" },
        { 0.0f, -15.0f, "above the knee: (0 - -20) * (1/4 - 1)" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        EXPECT_FLOAT_EQ (curve.computeReduction (levelOf (c.levelDb)), c.reductionDb);
        EXPECT_FLOAT_EQ (curve.computeReduction (-levelOf (c.levelDb)), c.reductionDb) << "only the magnitude counts";
    }

    EXPECT_EQ (curve.computeReduction (1.0f), -15.0f);
    EXPECT_EQ (curve.computeReduction (0.1f), -0.9375f);
    EXPECT_EQ (curve.computeReduction (0.0f), 0.0f) << "silence is no reduction, never -infinity";
    // Half of the -15 dB found at full scale.
    EXPECT_EQ (curve.makeUpOffset(), -7.5f);
}

TEST (GainComputerTest, LimiterCurveHoldsTheOutputAtZeroDecibels)
{
    GainComputer limiter;
    // With so large a ratio, 1/ratio - 1 is practically -1: what exceeds the threshold is taken
    // off entirely, 6 dB in and -6 dB of reduction. The 3 dB knee reaches 1.5 dB to either side.
    limiter.init (std::numeric_limits<float>::max(), 0.0f, 3.0f);

    EXPECT_NEAR (limiter.computeReduction (levelOf (6.0f)), -6.0f, 1e-5f);
    EXPECT_EQ (limiter.computeReduction (levelOf (-1.5f)), 0.0f);
    EXPECT_EQ (limiter.computeReduction (levelOf (-20.0f)), 0.0f);
    EXPECT_EQ (limiter.computeReduction (1.0f), -0.375f) << "inside the knee: 1.5^2 / 6";
}

TEST (GainComputerTest, ZeroKneeNeverDividesByZero)
{
    GainComputer curve;
    curve.init (2.0f, 0.0f, 0.0f);

    // A NaN from 0/0 would fail this comparison, while the sign of zero does not matter to it.
    EXPECT_EQ (curve.computeReduction (1.0f), -0.0f);
    EXPECT_EQ (curve.computeReduction (0.5f), 0.0f);
    // A level of 2 is 6.0206 dB, and ratio 2 removes half of that.
    EXPECT_FLOAT_EQ (curve.computeReduction (2.0f), -3.0103f);
}
