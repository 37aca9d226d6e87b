/*
 * Checks the dirt effect at two levels: the computation that turns a character index and an amount
 * into block settings, and the section that filters and shapes samples with those settings. The
 * fixture gives each of its tests a section prepared at 44.1 kHz with character 3 and amount 0.25,
 * and some tests prepare it again for another setup. The rate goes in first, then the settings,
 * because the filter designs depend on both. Audio tests mostly run two signal paths that must do
 * the same arithmetic, so they compare floats exactly.
 */
#include "effects/DirtSection.h"
#include "effects/DirtCharacter.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

namespace
{
// Compares exactly, with no tolerance. A NaN in either operand also fails, since NaN is unequal to
// itself, so this catches a NaN amount that leaks into a field.
void expectSameSettings (const DirtBlockSettings& a, const DirtBlockSettings& b)
{
    EXPECT_EQ (a.f0, b.f0);
    EXPECT_EQ (a.f1, b.f1);
    EXPECT_EQ (a.f2, b.f2);
    EXPECT_EQ (a.drive, b.drive);
    EXPECT_EQ (a.normalisation, b.normalisation);
    EXPECT_EQ (a.wetTarget, b.wetTarget);
    EXPECT_EQ (a.level, b.level);
}

// Two sines at 0.05 and 0.9 radians per sample, about 351 Hz and 6.3 kHz at 44.1 kHz, so both low
// and high filter corners have something to work on. The sum stays within 1.1 and starts at
// exactly 0.
float testSignal (int i)
{
    return 0.8f * std::sin (0.05f * static_cast<float> (i)) + 0.3f * std::sin (0.9f * static_cast<float> (i));
}

class DirtSectionTest : public ::testing::Test
{
protected:
    void SetUp() override { prepare (dirt, 44100.0f, 3, 0.25f); }

    // The rate must be set before the settings are applied, because the installed coefficients are
    // designed for the section's current rate.
    static void prepare (DirtSection& section, float rate, int character, float amount)
    {
        section.prepare (rate);
        applyDirtBlockSettings (section, computeDirtBlockSettings (character, amount));
    }

    DirtSection dirt;
};
} // namespace

TEST (DirtCharacterTest, BlockSettingsFollowTheCharacterRowAndAmount)
{
    struct Case
    {
        int character;
        float amount;
        float f0, f1, f2, drive, wet, level;
        const char* why;
    };

    // In each row f2 is twice f1, e.g. 5037.28 and 10074.56. The drive does not grow linearly with
    // the amount: character 3 reaches 221 at amount 1, yet at 0.25 it already has 127.357, where a
    // straight line from 1 would give 56.
    const Case cases[] = {
        { 1, 1.0f, 71.42f, 1441.56f, 2883.12f, 221.0f, 1.0f, 0.25f, "LOW END+ at full amount" },
        { 3, 0.25f, 74.56f, 5037.28f, 10074.56f, 127.357f, 0.43528f, 0.25f, "the default MID RANGE+" },
        { 3, 1.0f, 74.56f, 5037.28f, 10074.56f, 221.0f, 1.0f, 0.25f, "corners do not depend on the amount" },
        { 0, 0.0f, 70.0021f, 1460.2f, 2920.4f, 1.0f, 0.0f, 0.5f, "no amount, no drive and no wet" },
        { 6, 0.5f, 70.0073f, 7616.8f, 15233.6f, 14.1951f, 0.659754f, 0.5f, "the highest corner stays below 22050 Hz" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        const auto s = computeDirtBlockSettings (c.character, c.amount);
        // The tolerances widen with the size of the corner frequency, as a float's absolute
        // rounding error grows with its value.
        EXPECT_NEAR (s.f0, c.f0, 0.01f);
        EXPECT_NEAR (s.f1, c.f1, 0.05f);
        EXPECT_NEAR (s.f2, c.f2, 0.1f);
        EXPECT_NEAR (s.drive, c.drive, 0.001f);
        EXPECT_NEAR (s.wetTarget, c.wet, 1e-5f);
        EXPECT_EQ (s.level, c.level);
        // Dividing by atan (drive) makes the shaper atan (y * drive) * normalisation map an input
        // of 1 to about 1, whatever the drive.
        EXPECT_EQ (s.normalisation, 1.0f / std::atan (s.drive));
    }

    // Amount 0 leaves a drive of 1, and 1 / atan (1) = 4 / pi = 1.27324.
    EXPECT_NEAR (computeDirtBlockSettings (3, 0.0f).normalisation, 1.27324f, 1e-5f);
}

TEST (DirtCharacterTest, IndicesOutsideTheTableFallBackToTheDefaultRow)
{
    const auto defaultRow = computeDirtBlockSettings (3, 0.6f);

    // -1 and 8 sit just outside the valid range 0 to 7. The two integer limits would expose a
    // range check that does arithmetic on the index and overflows.
    for (int index : { -1, 8, 1000, INT_MIN, INT_MAX })
    {
        SCOPED_TRACE (index);
        expectSameSettings (computeDirtBlockSettings (index, 0.6f), defaultRow);
        EXPECT_STREQ (DirtCharacter::nameForIndex (index), "MID RANGE+");
    }

    EXPECT_STREQ (DirtCharacter::nameForIndex (0), "LOW END");
    EXPECT_STREQ (DirtCharacter::nameForIndex (7), "BROADBAND+");
    EXPECT_EQ (DirtCharacter::forIndex (5).driveRange, 220.0f);
}

TEST (DirtCharacterTest, AmountsOutsideZeroToOneAreClamped)
{
    expectSameSettings (computeDirtBlockSettings (2, -0.5f), computeDirtBlockSettings (2, 0.0f));
    expectSameSettings (computeDirtBlockSettings (2, 7.0f), computeDirtBlockSettings (2, 1.0f));
    // NaN must count as amount 0. Comparisons with NaN are false, so a clamp can let it through,
    // depending on how its comparisons are written.
    expectSameSettings (computeDirtBlockSettings (2, std::nanf ("")), computeDirtBlockSettings (2, 0.0f));
}

TEST_F (DirtSectionTest, StagesGetTheirDesignsChannelByChannel)
{
    // A rate other than the fixture's shows that preparing again redesigns the filters.
    prepare (dirt, 96000.0f, 1, 1.0f);
    const auto s = computeDirtBlockSettings (1, 1.0f);
    // The float 0.2f widened to double differs slightly from the double 0.2, and the exact
    // comparisons below could see that difference.
    const double q02 = static_cast<double> (0.2f);

    // Stages 0 and 1 filter before the shaper and stage 2 after it. Stages 3 to 5 are the clean
    // branch inside the dirt bus, and 6 to 8 the separate clean bus, with the same all-pass
    // designs.
    const juce::IIRCoefficients expected[DirtSection::numStages] = {
        juce::IIRCoefficients::makeHighPass (96000.0, s.f0, 0.5),
        juce::IIRCoefficients::makeLowPass (96000.0, s.f1, 1.0),
        juce::IIRCoefficients::makeLowPass (96000.0, s.f2, q02),
        juce::IIRCoefficients::makeAllPass (96000.0, s.f0, 0.5),
        juce::IIRCoefficients::makeAllPass (96000.0, s.f1, 1.0),
        juce::IIRCoefficients::makeAllPass (96000.0, s.f2, q02),
        juce::IIRCoefficients::makeAllPass (96000.0, s.f0, 0.5),
        juce::IIRCoefficients::makeAllPass (96000.0, s.f1, 1.0),
        juce::IIRCoefficients::makeAllPass (96000.0, s.f2, q02),
    };

    for (int stage = 0; stage < DirtSection::numStages; ++stage)
        for (int channel = 0; channel < 2; ++channel)
        {
            SCOPED_TRACE (testing::Message() << "stage " << stage << ", channel " << channel);
            // The two channels of a stage are neighbours in the array: stage 4, channel 1 is
            // filter 9.
            const auto actual = dirt.filters[2 * stage + channel].getCoefficients();

            for (int k = 0; k < 5; ++k)
                EXPECT_EQ (actual.coefficients[k], expected[stage].coefficients[k]);
        }

    EXPECT_EQ (dirt.drive, s.drive);
    EXPECT_EQ (dirt.normalisation, s.normalisation);
}

TEST_F (DirtSectionTest, DryDirtBusStaysInPhaseWithTheCleanBus)
{
    // With wet 0 the dirt bus carries only its clean branch, which matches the clean bus's all-passes.
    for (int i = 0; i < 2000; ++i)
    {
        const float x = testSignal (i);
        // Asserting stops at the first difference. The filters carry state, so one wrong sample
        // would make many later ones fail too.
        ASSERT_EQ (dirt.processDirtSample (x, 0.0f, 0.25f, 0), dirt.processCleanSample (x, 0)) << "sample " << i;
    }
}

TEST_F (DirtSectionTest, ChannelsKeepSeparateStates)
{
    // The reference only ever sees channel 1, while the section under test also runs a different
    // signal through channel 0. Any state shared between channels makes the two disagree.
    DirtSection reference;
    prepare (reference, 44100.0f, 3, 0.25f);

    for (int i = 0; i < 500; ++i)
    {
        const float x = testSignal (i);
        dirt.processDirtSample (x, 0.4f, 0.25f, 0);
        dirt.processCleanSample (x, 0);
        ASSERT_EQ (dirt.processDirtSample (-x, 0.4f, 0.25f, 1), reference.processDirtSample (-x, 0.4f, 0.25f, 1));
        ASSERT_EQ (dirt.processCleanSample (-x, 1), reference.processCleanSample (-x, 1));
    }
}

TEST_F (DirtSectionTest, FullyWetOutputIsTheShapedBranchAtItsLevel)
{
    // Scaling by a power of two is exact, so level 0.25 gives exactly a quarter of level 1.
    DirtSection quarter;
    // A second section is needed because each call advances the filter states, so one section
    // cannot produce both outputs for the same sample.
    prepare (quarter, 44100.0f, 3, 0.25f);

    for (int i = 0; i < 1000; ++i)
    {
        const float x = testSignal (i);
        ASSERT_EQ (quarter.processDirtSample (x, 1.0f, 0.25f, 0), 0.25f * dirt.processDirtSample (x, 1.0f, 1.0f, 0));
    }
}

TEST_F (DirtSectionTest, TinyFilterOutputsSnapToExactZero)
{
    // One impulse of 1e-9 followed by silence stays under the filters' snap threshold of 1e-8.
    // Without the snap, the drive of about 127 would lift the residue and the output would not be
    // exactly 0.
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ (dirt.processDirtSample (i == 0 ? 1e-9f : 0.0f, 1.0f, 0.25f, 0), 0.0f);
}

TEST_F (DirtSectionTest, ShaperIsBoundedByItsNormalisation)
{
    // Full amount gives a drive of 221, so the shaper stays below (pi / 2) / atan (221), about
    // 1.003. The limit of 2 leaves room for the low-pass that follows it.
    prepare (dirt, 44100.0f, 1, 1.0f);
    float peak = 0.0f;

    for (int i = 0; i < 4000; ++i)
        peak = std::max (peak, std::abs (dirt.processDirtSample (4.0f * testSignal (i), 1.0f, 1.0f, 1)));

    // The lower limit keeps a silent output from passing the test.
    EXPECT_GT (peak, 0.5f);
    EXPECT_LT (peak, 2.0f) << "the arc tangent caps the shaper at pi / 2 times its normalisation";
}

TEST_F (DirtSectionTest, PrepareClearsTheFilterStates)
{
    // Fills the states first, so that a prepare that failed to clear them would show against the
    // fresh section.
    for (int i = 0; i < 300; ++i)
        dirt.processDirtSample (testSignal (i), 0.5f, 0.25f, 0);

    prepare (dirt, 44100.0f, 3, 0.25f);
    DirtSection fresh;
    prepare (fresh, 44100.0f, 3, 0.25f);

    for (int i = 0; i < 300; ++i)
        ASSERT_EQ (dirt.processDirtSample (testSignal (i), 0.5f, 0.25f, 0),
                   fresh.processDirtSample (testSignal (i), 0.5f, 0.25f, 0));
}

TEST_F (DirtSectionTest, UnusableRatesKeepThePreviousRate)
{
    // A usable rate is finite and above zero. Each of these must leave the 44100 from the fixture
    // in place.
    for (float rate : { 0.0f, -48000.0f, std::nanf (""), INFINITY })
    {
        SCOPED_TRACE (rate);
        dirt.prepare (rate);
        EXPECT_EQ (dirt.sampleRate, 44100.0f);
    }

    // A valid rate is still accepted after the rejected ones.
    dirt.prepare (48000.0f);
    EXPECT_EQ (dirt.sampleRate, 48000.0f);
}

TEST_F (DirtSectionTest, BlocksAllocateNothing)
{
    // Counting starts before the prepare call, so a rate change is held to the same rule as
    // settings changes and sample processing.
    ScopedAllocationCounter counter;
    dirt.prepare (48000.0f);

    for (int block = 0; block < 8; ++block)
    {
        // Blocks 0 to 7 visit all eight characters, with amounts from 0 to 0.875.
        applyDirtBlockSettings (dirt, computeDirtBlockSettings (block, 0.125f * static_cast<float> (block)));

        for (int i = 0; i < 512; ++i)
        {
            dirt.processDirtSample (testSignal (i), 0.5f, 0.25f, i & 1);
            dirt.processCleanSample (testSignal (i), i & 1);
        }
    }

    EXPECT_EQ (counter.getCount(), 0);
}
