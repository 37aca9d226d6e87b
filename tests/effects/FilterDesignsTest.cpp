/*
 * Checks the biquad designs and the sections that run them, each in a scalar form and in a form
 * that handles four filters at once. Designs are judged by their magnitude at chosen frequencies,
 * by known coefficients, or by comparing the two forms. Sections are judged against the difference
 * equation and by looking at their two state values. Coefficients flow from a design function into
 * setCoefficients and are then used by process, and a lane can be pulled out of a four-lane set to
 * reuse the scalar checks.
 */
#include "effects/FilterDesigns.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

namespace
{
// Magnitude of the normalised transfer function at the angle omega (0 = DC, pi = Nyquist).
double magnitudeAt (const BiquadCoefficients& c, double omega)
{
    // z1 is one sample of delay. At DC it is 1, so the result is (b0 + b1 + b2) / (1 + a1 + a2);
    // at Nyquist it is -1, which flips the signs of b1 and a1.
    const std::complex<double> z1 = std::polar (1.0, -omega);
    const auto z2 = z1 * z1;
    const auto numerator = (double) c.b0 + (double) c.b1 * z1 + (double) c.b2 * z2;
    // The leading 1 stands for a0, which has already been divided out of the stored coefficients.
    const auto denominator = 1.0 + (double) c.a1 * z1 + (double) c.a2 * z2;
    return std::abs (numerator / denominator);
}

// Widened from the float 0.3f, so it is exactly the value the four-lane designs receive as 0.3f.
constexpr double voiceQ = (double) 0.3f;
constexpr double pi = 3.14159265358979323846;
} // namespace

TEST (FilterDesignsTest, ShelvesReachTheirGainOnTheirSideAndStayFlatOnTheOther)
{
    struct Case
    {
        bool isLowShelf;
        double frequency;
        float gain;
        const char* why;
    };

    // Gains are amplitude factors: 20 * log10 (4) is about 12 dB, and 0.25 is the matching cut.
    const Case cases[] = {
        { true, 200.0, 4.0f, "voice low shelf at +12 dB" },
        { true, 200.0, 0.25f, "voice low shelf at -12 dB" },
        { false, 6500.0, 4.0f, "voice high shelf at +12 dB" },
        { false, 6500.0, 0.25f, "voice high shelf at -12 dB" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        const auto coefficients = c.isLowShelf ? makeLowShelfCoefficients (44100.0, c.frequency, voiceQ, c.gain)
                                               : makeHighShelfCoefficients (44100.0, c.frequency, voiceQ, c.gain);
        // A low shelf has its gain at DC and a high shelf at Nyquist, so the same two values serve
        // both kinds with their roles swapped.
        const auto dcGain = magnitudeAt (coefficients, 0.0);
        const auto nyquistGain = magnitudeAt (coefficients, pi);

        // The shelf gain is an amplitude: the full gain at the shelved end, unity at the other. The tolerance
        // covers storing coefficients of poles close to z = 1 as floats.
        EXPECT_NEAR (c.isLowShelf ? dcGain : nyquistGain, c.gain, 1.0e-3 * c.gain);
        EXPECT_NEAR (c.isLowShelf ? nyquistGain : dcGain, 1.0, 1.0e-3);
    }
}

TEST (FilterDesignsTest, ShelvesWithUnityGainAreFlat)
{
    for (const auto isLowShelf : { true, false })
    {
        SCOPED_TRACE (isLowShelf ? "low shelf" : "high shelf");
        const auto c = isLowShelf ? makeLowShelfCoefficients (48000.0, 200.0, voiceQ, 1.0f)
                                  : makeHighShelfCoefficients (48000.0, 6500.0, voiceQ, 1.0f);
        // At unity gain the numerator must equal the denominator, so the filter passes its input
        // unchanged. b1 and b2 have to match a1 and a2 exactly, while b0 comes from a division and
        // may be a few rounding steps off 1.
        EXPECT_FLOAT_EQ (c.b0, 1.0f);
        EXPECT_EQ (c.b1, c.a1);
        EXPECT_EQ (c.b2, c.a2);
    }
}

TEST (FilterDesignsTest, ShelfFrequenciesBelowTwoHertzAreDesignedAtTwoHertz)
{
    struct Case
    {
        double frequency;
        const char* why;
    };

    const Case cases[] = { { 0.0, "zero" }, { -100.0, "negative" }, { 1.999, "just below the floor" } };
    // The designs at exactly 2 Hz are the yardstick. Lower, zero and negative frequencies must
    // give the same coefficients exactly.
    const auto lowFloor = makeLowShelfCoefficients (44100.0, 2.0, voiceQ, 2.0f);
    const auto highFloor = makeHighShelfCoefficients (44100.0, 2.0, voiceQ, 2.0f);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        const auto low = makeLowShelfCoefficients (44100.0, c.frequency, voiceQ, 2.0f);
        const auto high = makeHighShelfCoefficients (44100.0, c.frequency, voiceQ, 2.0f);
        EXPECT_EQ (low.b0, lowFloor.b0);
        EXPECT_EQ (low.a1, lowFloor.a1);
        EXPECT_EQ (low.a2, lowFloor.a2);
        EXPECT_EQ (high.b1, highFloor.b1);
        EXPECT_EQ (high.b2, highFloor.b2);
    }
}

TEST (FilterDesignsTest, NonPositiveOrNaNGainsGiveFiniteCoefficients)
{
    // A coefficient that is NaN or infinite would enter the feedback state and spoil every later
    // output, so even senseless gains must give usable numbers.
    for (const auto gain : { 0.0f, -1.0f, std::nanf ("") })
    {
        SCOPED_TRACE (gain);
        for (const auto& c : { makeLowShelfCoefficients (44100.0, 200.0, voiceQ, gain),
                               makeHighShelfCoefficients (44100.0, 6500.0, voiceQ, gain) })
        {
            for (const auto v : { c.b0, c.b1, c.b2, c.a1, c.a2 })
                EXPECT_TRUE (std::isfinite (v));
        }
    }
}

TEST (FilterDesignsTest, CoefficientsFromSixNumbersAreDividedByA0)
{
    // The order is b0, b1, b2, a0, a1, a2. With a0 = 2 each other value is halved: 6 becomes 3 and
    // -1 becomes -0.5.
    const BiquadCoefficients c (2.0, 4.0, 6.0, 2.0, -1.0, 0.5);
    EXPECT_EQ (c.b0, 1.0f);
    EXPECT_EQ (c.b1, 2.0f);
    EXPECT_EQ (c.b2, 3.0f);
    EXPECT_EQ (c.a1, -0.5f);
    EXPECT_EQ (c.a2, 0.25f);
}

TEST (BiquadSectionTest, StartsInactiveAndBecomesActiveWithCoefficients)
{
    BiquadSection section;
    EXPECT_FALSE (section.active);
    // Before it has coefficients a section outputs silence; it does not pass its input through.
    EXPECT_EQ (section.process (1.0f), 0.0f);

    // b0 = a0 = 1 with the rest zero is the identity filter.
    section.setCoefficients (BiquadCoefficients (1.0, 0.0, 0.0, 1.0, 0.0, 0.0));
    EXPECT_TRUE (section.active);
    EXPECT_EQ (section.process (0.5f), 0.5f);
}

TEST (BiquadSectionTest, FollowsTheDifferenceEquation)
{
    BiquadSection section;
    // a0 is 1, so the numbers are used as they stand apart from rounding to float.
    const BiquadCoefficients c (0.3, -0.2, 0.1, 1.0, -0.5, 0.25);
    section.setCoefficients (c);

    const float input[] = { 1.0f, 0.0f, -0.5f, 0.25f, 0.0f, 0.0f, 0.75f, 0.0f };
    // The expected value keeps the last two inputs and outputs, whereas the section keeps two
    // combined state values. Agreement shows that both describe the same filter.
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;

    for (const auto x : input)
    {
        // Feedback terms are subtracted. The first output is 0.3 * 1 = 0.3, and the second is -0.2
        // * 1 + 0.5 * 0.3 = -0.05.
        const auto expected = c.b0 * x + c.b1 * x1 + c.b2 * x2 - c.a1 * y1 - c.a2 * y2;
        const auto y = section.process (x);
        EXPECT_NEAR (y, expected, 1.0e-6);
        x2 = x1;
        x1 = x;
        y2 = y1;
        // The section's own output is fed back, not the expected one, so each step is checked by
        // itself and rounding errors do not add up in the comparison.
        y1 = y;
    }
}

TEST (BiquadSectionTest, SnapsTinyOutputsToZeroBeforeTheyFeedTheState)
{
    struct Case
    {
        float input;
        float expected;
        const char* why;
    };

    // The threshold is inclusive and applies to the magnitude: -1e-8 itself becomes 0, while 2e-8
    // passes unchanged.
    const Case cases[] = {
        { 1.0e-9f, 0.0f, "below the threshold" },
        { -1.0e-8f, 0.0f, "at the threshold" },
        { 2.0e-8f, 2.0e-8f, "above the threshold" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        BiquadSection section;
        // With b0 = 1 and a fresh state, the output before the snap is the input itself, so each
        // case controls exactly what the threshold sees.
        section.setCoefficients (BiquadCoefficients (1.0, 0.5, 0.25, 1.0, 0.5, 0.125));

        EXPECT_EQ (section.process (c.input), c.expected);
        // The state is built from the snapped output: b1 x - a1 y and b2 x - a2 y.
        EXPECT_EQ (section.s1, 0.5f * c.input - 0.5f * c.expected);
        // For an input of 1e-9 the output is 0 but s2 still becomes 2.5e-10, as the input terms
        // are not snapped. For 2e-8 it is 5e-9 - 2.5e-9 = 2.5e-9.
        EXPECT_EQ (section.s2, 0.25f * c.input - 0.125f * c.expected);
    }
}

TEST (BiquadSectionTest, ResetClearsTheStateButKeepsTheCoefficients)
{
    BiquadSection section;
    // The first sample leaves 0.5 in s1, so without the reset the final call would return 1
    // instead of 0.5.
    section.setCoefficients (BiquadCoefficients (0.5, 0.5, 0.0, 1.0, 0.0, 0.0));
    section.process (1.0f);
    section.reset();
    EXPECT_EQ (section.s1, 0.0f);
    EXPECT_EQ (section.s2, 0.0f);
    EXPECT_EQ (section.process (1.0f), 0.5f);
}

namespace
{
// Pulls filter i out of a four-lane set, so that magnitudeAt and the scalar section can work on
// it.
BiquadCoefficients laneOf (const BiquadCoefficients4& c, int i)
{
    BiquadCoefficients s;
    s.b0 = lane (c.b0, i);
    s.b1 = lane (c.b1, i);
    s.b2 = lane (c.b2, i);
    s.a1 = lane (c.a1, i);
    s.a2 = lane (c.a2, i);
    return s;
}

// Lets one loop or table cover all the four-lane designs through design4.
enum class Design
{
    peak,
    lowShelf,
    highShelf,
    highPass,
    lowPass
};

// The high-pass and low-pass take only rate and frequency, so q and gain are ignored for them and
// callers may pass empty values.
BiquadCoefficients4 design4 (Design design, Float4 rate, Float4 frequency, Float4 q, Float4 gain)
{
    switch (design)
    {
        case Design::peak:
            return makePeakCoefficients4 (rate, frequency, q, gain);
        case Design::lowShelf:
            return makeLowShelfCoefficients4 (rate, frequency, q, gain);
        case Design::highShelf:
            return makeHighShelfCoefficients4 (rate, frequency, q, gain);
        case Design::highPass:
            return makeHighPassCoefficients4 (rate, frequency);
        case Design::lowPass:
            return makeLowPassCoefficients4 (rate, frequency);
    }
    // Reached only with a value outside the enum, as each listed design returns from its case.
    return {};
}
} // namespace

TEST (FilterDesigns4Test, ButterworthPassesAtAQuarterOfTheRate)
{
    struct Case
    {
        Design design;
        float b0, b1, a2;
        const char* why;
    };

    // K = 1: b0 = b2 = 1 / (2 + sqrt 2), a1 = 0, a2 = (2 - sqrt 2) / (2 + sqrt 2).
    const Case cases[] = {
        { Design::highPass, 0.29289322f, -0.58578644f, 0.17157288f, "high-pass" },
        { Design::lowPass, 0.29289322f, 0.58578644f, 0.17157288f, "low-pass" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        // All four lanes get the same values here, so looking at lane 0 is enough.
        const auto coefficients =
            laneOf (design4 (c.design, simd::broadcast (48000.0f), simd::broadcast (12000.0f), {}, {}), 0);
        EXPECT_NEAR (coefficients.b0, c.b0, 1.0e-6);
        EXPECT_NEAR (coefficients.b1, c.b1, 1.0e-6);
        // Both passes have symmetric numerators, hence the comparison with the expected b0. For
        // the low-pass, b0 + b1 + b2 = 1.17157 equals 1 + a1 + a2, which is unity gain at DC; the
        // high-pass numerator sums to 0 there.
        EXPECT_NEAR (coefficients.b2, c.b0, 1.0e-6);
        EXPECT_NEAR (coefficients.a1, 0.0f, 1.0e-6);
        EXPECT_NEAR (coefficients.a2, c.a2, 1.0e-6);
    }
}

TEST (FilterDesigns4Test, PeaksAndShelvesReachTheirGainAndAreFlatAtUnity)
{
    struct Case
    {
        Design design;
        float gain;
        double omegaOfFullGain; // where the magnitude equals the gain
        const char* why;
    };

    // 1 kHz at 48 kHz: omega = 2 pi / 48.
    const auto centre = 2.0 * pi / 48.0;
    // Each design is measured where its gain is fully reached: a peak at its centre, a low shelf
    // at DC and a high shelf at Nyquist.
    const Case cases[] = {
        { Design::peak, 2.0f, centre, "peak boost at its centre" },
        { Design::peak, 0.5f, centre, "peak cut at its centre" },
        { Design::lowShelf, 4.0f, 0.0, "low shelf boost at DC" },
        { Design::highShelf, 0.25f, pi, "high shelf cut at Nyquist" },
        { Design::peak, 1.0f, centre, "flat peak" },
        { Design::lowShelf, 1.0f, 0.0, "flat low shelf" },
        { Design::highShelf, 1.0f, pi, "flat high shelf" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        const auto coefficients = laneOf (design4 (c.design,
                                                   simd::broadcast (48000.0f),
                                                   simd::broadcast (1000.0f),
                                                   simd::broadcast (0.7f),
                                                   simd::broadcast (c.gain)),
                                          0);
        // The tolerance scales with the gain, so cuts are held to the same relative accuracy as
        // boosts.
        EXPECT_NEAR (magnitudeAt (coefficients, c.omegaOfFullGain), c.gain, 2.0e-4 * c.gain);

        // A filter can have the right gain at one frequency and still not be flat. Matching
        // numerator and denominator prove flatness at every frequency.
        if (c.gain == 1.0f)
        {
            EXPECT_NEAR (coefficients.b0, 1.0f, 1.0e-6);
            EXPECT_NEAR (coefficients.b1, coefficients.a1, 1.0e-6);
            EXPECT_NEAR (coefficients.b2, coefficients.a2, 1.0e-6);
        }
    }
}

TEST (FilterDesigns4Test, FourLaneShelvesAgreeWithTheDoublePrecisionShelves)
{
    // Cuts and boosts of about 6 and 12 dB, on both sides of unity.
    const float gains[] = { 0.25f, 0.5f, 2.0f, 4.0f };

    for (const auto gain : gains)
    {
        SCOPED_TRACE (gain);
        const auto low4 = laneOf (
            makeLowShelfCoefficients4 (
                simd::broadcast (44100.0f), simd::broadcast (200.0f), simd::broadcast (0.3f), simd::broadcast (gain)),
            0);
        const auto high4 = laneOf (
            makeHighShelfCoefficients4 (
                simd::broadcast (44100.0f), simd::broadcast (6500.0f), simd::broadcast (0.3f), simd::broadcast (gain)),
            0);
        const auto low = makeLowShelfCoefficients (44100.0, 200.0, voiceQ, gain);
        const auto high = makeHighShelfCoefficients (44100.0, 6500.0, voiceQ, gain);

        // In each pair the four-lane result comes first and the double-precision one second. The
        // two are calculated differently, so they need only agree to 1e-4.
        for (const auto& pair : { std::make_pair (low4, low), std::make_pair (high4, high) })
        {
            EXPECT_NEAR (pair.first.b0, pair.second.b0, 1.0e-4);
            EXPECT_NEAR (pair.first.b1, pair.second.b1, 1.0e-4);
            EXPECT_NEAR (pair.first.b2, pair.second.b2, 1.0e-4);
            EXPECT_NEAR (pair.first.a1, pair.second.a1, 1.0e-4);
            EXPECT_NEAR (pair.first.a2, pair.second.a2, 1.0e-4);
        }
    }
}

TEST (FilterDesigns4Test, EachLaneIsItsOwnFilter)
{
    // Lanes differ in frequency, q and gain, and mostly in rate, so a value taken from a
    // neighbouring lane would change the result.
    const auto rate = simd::make (44100.0f, 48000.0f, 96000.0f, 44100.0f);
    const auto frequency = simd::make (100.0f, 1000.0f, 5000.0f, 15000.0f);
    const auto q = simd::make (0.3f, 0.7f, 2.0f, 5.0f);
    const auto gain = simd::make (0.25f, 0.5f, 2.0f, 4.0f);

    for (const auto design : { Design::peak, Design::lowShelf, Design::highShelf, Design::highPass, Design::lowPass })
    {
        SCOPED_TRACE ((int) design);
        const auto mixed = design4 (design, rate, frequency, q, gain);

        for (int i = 0; i < 4; ++i)
        {
            // The same filter designed with its values in all four lanes. Exact equality with the
            // mixed call shows that a lane's result does not depend on the other lanes.
            const auto alone = laneOf (design4 (design,
                                                simd::broadcast (lane (rate, i)),
                                                simd::broadcast (lane (frequency, i)),
                                                simd::broadcast (lane (q, i)),
                                                simd::broadcast (lane (gain, i))),
                                       0);
            const auto fromMixed = laneOf (mixed, i);
            EXPECT_EQ (fromMixed.b0, alone.b0);
            EXPECT_EQ (fromMixed.b1, alone.b1);
            EXPECT_EQ (fromMixed.b2, alone.b2);
            EXPECT_EQ (fromMixed.a1, alone.a1);
            EXPECT_EQ (fromMixed.a2, alone.a2);
        }
    }
}

TEST (FilterDesigns4Test, NonPositiveOrNaNGainsGiveFiniteCoefficients)
{
    // The fourth lane holds a valid gain, so a good filter is also checked while sharing its
    // vector with bad ones.
    const auto gain = simd::make (0.0f, -1.0f, std::nanf (""), 1.0f);

    for (const auto design : { Design::peak, Design::lowShelf, Design::highShelf })
    {
        SCOPED_TRACE ((int) design);
        const auto c =
            design4 (design, simd::broadcast (44100.0f), simd::broadcast (1000.0f), simd::broadcast (0.7f), gain);

        for (int i = 0; i < 4; ++i)
            for (const auto v : { lane (c.b0, i), lane (c.b1, i), lane (c.b2, i), lane (c.a1, i), lane (c.a2, i) })
                EXPECT_TRUE (std::isfinite (v)) << "lane " << i;
    }
}

TEST (FilterDesigns4Test, NormalisingDividesByA0InEveryLane)
{
    // a0 is the fourth argument and differs between lanes: 2, 4, 0.5 and 8. Lane 2 therefore
    // doubles its values, turning b0 = 1 into 2 and b2 = -2 into -4.
    const auto c = normaliseCoefficients4 (simd::make (2.0f, 4.0f, 1.0f, 8.0f),
                                           simd::broadcast (1.0f),
                                           simd::broadcast (-2.0f),
                                           simd::make (2.0f, 4.0f, 0.5f, 8.0f),
                                           simd::broadcast (1.0f),
                                           simd::broadcast (0.5f));
    EXPECT_EQ (lane (c.b0, 0), 1.0f);
    EXPECT_EQ (lane (c.b0, 2), 2.0f);
    EXPECT_EQ (lane (c.b1, 1), 0.25f);
    EXPECT_EQ (lane (c.b2, 2), -4.0f);
    EXPECT_EQ (lane (c.a1, 3), 0.125f);
    EXPECT_EQ (lane (c.a2, 0), 0.25f);
}

TEST (BiquadSection4Test, EachLaneMatchesTheScalarSection)
{
    // Four peaks with different centres and a mix of cuts and boosts, so each lane has its own
    // response to the common input.
    const auto coefficients4 = makePeakCoefficients4 (simd::broadcast (48000.0f),
                                                      simd::make (100.0f, 1000.0f, 5000.0f, 12000.0f),
                                                      simd::broadcast (1.0f),
                                                      simd::make (0.5f, 2.0f, 3.0f, 0.7f));
    BiquadSection4 section4;
    section4.setCoefficients (coefficients4);
    EXPECT_TRUE (section4.active);

    BiquadSection sections[4];
    // The scalar sections take the very floats held in the lanes, so a difference below can only
    // come from process and not from the design.
    for (int i = 0; i < 4; ++i)
        sections[i].setCoefficients (laneOf (coefficients4, i));

    // Large inputs keep the scalar section away from its snap to zero, so the two agree to the bit.
    const float input[] = { 1.0f, -0.5f, 0.25f, 0.75f, -1.0f, 0.5f, 0.3f, -0.2f };

    for (const auto x : input)
    {
        // One call advances all four lanes by one sample, just as the inner loop advances each
        // scalar section once.
        const auto y4 = section4.process (simd::broadcast (x));
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ (lane (y4, i), sections[i].process (x)) << "lane " << i;
    }

    // The state is nonzero after the loop, so the reset has something to clear in both state
    // vectors.
    section4.reset();
    EXPECT_TRUE (isAllZero (section4.s1));
    EXPECT_TRUE (isAllZero (section4.s2));
}
