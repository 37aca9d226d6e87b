/*
 * Checks the filter's designs and parameter ramps mainly through its coefficients and ramp
 * counters, since the output would show them only indirectly. The tests write mode, sample rate
 * and ramp targets directly and then run samples: processing is what advances the ramps and
 * redesigns the coefficients, so a new setting shows no effect before it. Ramps last 256 samples,
 * which is why the tests run 300 to be past them.
 */
#include "effects/MultiModeBiquad4.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// At 0 Hz z is 1, so the transfer function reduces to plain sums, with the leading denominator
// coefficient normalised to 1. Lane 0 is enough because the tests give the lanes equal parameters.
float dcGain (const BiquadCoefficients4& c)
{
    return (lane (c.b0, 0) + lane (c.b1, 0) + lane (c.b2, 0)) / (1.0f + lane (c.a1, 0) + lane (c.a2, 0));
}

// At half the sample rate z is -1, which flips the sign of the b1 and a1 terms.
float nyquistGain (const BiquadCoefficients4& c)
{
    return (lane (c.b0, 0) - lane (c.b1, 0) + lane (c.b2, 0)) / (1.0f - lane (c.a1, 0) + lane (c.a2, 0));
}

// Feeds silence only to let time pass: each call moves the ramps in use on by one sample.
void settle (MultiModeBiquad4& eq, int numSamples)
{
    for (int i = 0; i < numSamples; ++i)
        eq.processPacked (simd::zero4());
}
} // namespace

TEST (MultiModeBiquad4Test, EachModeDesignsItsOwnShape)
{
    struct Case
    {
        int mode;
        float expectedDc;
        float expectedNyquist;
        const char* why;
    };

    // Gain 4 (+12 dB) at 1 kHz: the shelves lift one end by the gain, the pass filters ignore it.
    const Case cases[] = {
        { MultiModeBiquad4::highPass, 0.0f, 1.0f, "high-pass" },
        { MultiModeBiquad4::lowShelf, 4.0f, 1.0f, "low shelf" },
        { MultiModeBiquad4::peak, 1.0f, 1.0f, "peak" },
        { MultiModeBiquad4::highShelf, 1.0f, 4.0f, "high shelf" },
        { MultiModeBiquad4::lowPass, 1.0f, 0.0f, "low-pass" },
        { 9, 1.0f, 0.0f, "above the range: low-pass" },
        { -3, 0.0f, 1.0f, "below the range: high-pass" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        // A new filter for each case, so neither ramps nor coefficients carry over from the mode
        // before.
        MultiModeBiquad4 eq;
        eq.sampleRate = simd::broadcast (48000.0f);
        eq.gain.setTarget (simd::broadcast (4.0f));
        eq.q.setTarget (simd::broadcast (0.7f));
        eq.mode = c.mode;
        settle (eq, 300);

        // A peak returns to 1 at both ends whatever its gain, so these two readings separate it
        // from the shelves.
        EXPECT_NEAR (dcGain (eq.coefficients), c.expectedDc, 2.0e-3f);
        EXPECT_NEAR (nyquistGain (eq.coefficients), c.expectedNyquist, 2.0e-3f);
    }
}

TEST (MultiModeBiquad4Test, StartsFlatAndRedesignsOnlyWhenSomethingMoves)
{
    MultiModeBiquad4 eq;
    eq.sampleRate = simd::broadcast (48000.0f);

    const auto y = eq.processPacked (simd::make (1.0f, 1.0f, -1.0f, -1.0f));
    EXPECT_NEAR (lane (y, 0), 1.0f, 1.0e-5f) << "a unity peak";
    EXPECT_NEAR (lane (y, 2), -1.0f, 1.0e-5f);
    EXPECT_EQ (eq.appliedMode, MultiModeBiquad4::peak);
    // The first sample designed the filter and recorded the mode; with no ramp running there is
    // nothing left to apply.
    EXPECT_FALSE (eq.needsRedesign());

    const auto before = eq.coefficients.b0;
    eq.sampleRate = simd::broadcast (96000.0f); // not a redesign trigger on its own
    eq.processPacked (simd::zero4());
    EXPECT_EQ (lane (eq.coefficients.b0, 0), lane (before, 0));
}

TEST (MultiModeBiquad4Test, PassModesLeaveQAndGainRampsWhereTheyAre)
{
    MultiModeBiquad4 eq;
    eq.mode = MultiModeBiquad4::lowPass;
    eq.frequency.setTarget (simd::broadcast (2000.0f));
    eq.q.setTarget (simd::broadcast (2.0f));
    eq.gain.setTarget (simd::broadcast (3.0f));
    settle (eq, 100);

    // Low-pass uses only the frequency, so that ramp has done 100 of its 256 steps while the other
    // two have not begun.
    EXPECT_EQ (eq.frequency.countdown, 156);
    EXPECT_EQ (eq.q.countdown, 256);
    EXPECT_EQ (eq.gain.countdown, 256);
    EXPECT_EQ (lane (eq.q.current, 0), 0.1f);

    eq.mode = MultiModeBiquad4::peak;
    // The peak needs all three parameters, so q now starts, 256 - 10 = 246, and the frequency goes
    // on from 156 to 146.
    settle (eq, 10);
    EXPECT_EQ (eq.q.countdown, 246) << "continues from where it stood";
    EXPECT_EQ (eq.frequency.countdown, 146);
}

TEST (MultiModeBiquad4Test, BypassMorphsFromTheGainToUnityInTwoHundredFiftySixSamples)
{
    MultiModeBiquad4 eq;
    eq.sampleRate = simd::broadcast (48000.0f);
    eq.mode = MultiModeBiquad4::lowShelf;
    eq.gain.setTarget (simd::broadcast (2.0f));
    settle (eq, 300);

    eq.setBypassed (1);
    // The morph starts from the gain in force, so switching to bypass causes no jump.
    EXPECT_EQ (lane (eq.bypassGain.current, 0), 2.0f);

    for (int k = 1; k <= 256; ++k)
    {
        eq.processPacked (simd::zero4());

        // The gain falls by 1/256 per sample, for example to 1.5 at k = 128. The end point is left
        // to the exact check after the loop.
        if (k < 256)
        {
            ASSERT_NEAR (lane (eq.bypassGain.current, 0), 2.0f - static_cast<float> (k) / 256.0f, 1.0e-5f) << k;
        }
    }

    EXPECT_FALSE (eq.bypassGain.isRamping());
    EXPECT_EQ (lane (eq.bypassGain.next(), 0), 1.0f) << "the finished ramp yields its target exactly";

    // Once the morph is done the filter is a unity peak, whatever the mode.
    eq.frequency.setTarget (eq.frequency.target);
    settle (eq, 256);
    // The mode is still a low shelf, yet the coefficients must equal those of a peak with gain 1
    // at the same frequency and q.
    const auto unity = makePeakCoefficients4 (eq.sampleRate, eq.frequency.target, eq.q.target, simd::one4());
    EXPECT_EQ (lane (eq.coefficients.b0, 0), lane (unity.b0, 0));
    EXPECT_EQ (lane (eq.coefficients.a2, 0), lane (unity.a2, 0));

    eq.setBypassed (0);
    EXPECT_EQ (lane (eq.bypassGain.current, 0), 1.0f);
    EXPECT_FALSE (eq.needsRedesign()) << "leaving bypass waits for the next ramp or mode change";
}
