/*
 * Checks SidechainHighPass twice over: its stored frequency and coefficients after setup, and its
 * response to sines and to a constant. One filter serves several measurements, so each of them
 * begins with a reset.
 */
#include "effects/SidechainHighPass.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Steady-state peak of a sine at frequency after a long settling time.
float sineGain (SidechainHighPass& filter, int sampleRate, float frequency)
{
    filter.reset();
    float peak = 0.0f;
    const int numSamples = sampleRate; // one second

    for (int i = 0; i < numSamples; ++i)
    {
        // Computed in double because the phase grows large: at 5000 Hz it nears 31416 after a
        // second, where neighbouring floats are about 0.002 apart.
        const auto phase = 6.283185307179586 * static_cast<double> (frequency) * i / sampleRate;
        const float y = filter.process (static_cast<float> (std::sin (phase)));

        // The first half second is left out so the starting transient cannot count as the peak.
        // The input has amplitude 1, so the peak is the gain.
        if (i > numSamples / 2)
            peak = std::max (peak, std::abs (y));
    }

    return peak;
}
} // namespace

TEST (SidechainHighPassTest, FrequencyIsClampedToTwentyToSixHundredHertz)
{
    struct Case
    {
        float requested;
        float stored;
        const char* why;
    };

    const Case cases[] = {
        { 10.0f, 20.0f, "below the range" },
        { 1000.0f, 600.0f, "above the range" },
        { 84.8f, 84.8f, "inside the range" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        SidechainHighPass filter, reference;
        filter.setup (44100, c.requested);
        // Set up with the limit itself, so equal coefficients show that they were computed from
        // the clamped frequency and not from the request.
        reference.setup (44100, c.stored);

        EXPECT_EQ (filter.frequency, c.stored);
        EXPECT_EQ (filter.b0, reference.b0);
        EXPECT_EQ (filter.c1, reference.c1);
        EXPECT_EQ (filter.c2, reference.c2);
    }
}

TEST (SidechainHighPassTest, ButterworthResponseBlocksDcAndIsThreeDecibelsDownAtTheCorner)
{
    SidechainHighPass filter;
    filter.setup (44100, 200.0f);

    // At DC the numerator is the sum of the three b coefficients. The comparison is exact, so the
    // order of the additions matters.
    EXPECT_EQ ((filter.b0 + filter.b1) + filter.b2, 0.0f) << "exact zero at DC";
    EXPECT_NEAR (sineGain (filter, 44100, 200.0f), 0.70710678f, 2e-3f);
    EXPECT_NEAR (sineGain (filter, 44100, 5000.0f), 1.0f, 2e-3f);
    // A tenth of the corner frequency: a second-order slope gives about 0.01 there, a first-order
    // one about 0.1.
    EXPECT_LT (sineGain (filter, 44100, 20.0f), 0.02f);

    filter.reset();
    float y = 0.0f;

    for (int i = 0; i < 44100; ++i)
        y = filter.process (1.0f);

    // Single-precision rounding leaves a small DC residue, magnified by the feedback near the unit circle.
    EXPECT_NEAR (y, 0.0f, 1e-4f);
}
