/*
 * Runs the same computation twice, once free to take shortcuts and once forced onto the full path,
 * and demands identical bits from both. This is done for single levels in the gain computer and
 * for whole channels over long runs, while a third check makes sure that a level's leading bits
 * alone give the same answer as the shortcut's own test. Both sides must get the same settings and
 * samples in the same order, because the channels carry state. Fixed seeds make reruns repeatable.
 */
#include "effects/CompressorChannel.h"
#include "support/CompressorTesting.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <vector>

// The level, gain and limiter shortcuts against the full per-sample computation, bit for bit.

namespace
{
// Comparing bytes tells -0 from +0 and lets a NaN equal a NaN with the same bits, neither of which
// == does.
bool sameBits (float a, float b)
{
    return std::memcmp (&a, &b, sizeof (float)) == 0;
}

float fromDb (double db)
{
    return static_cast<float> (std::pow (10.0, db / 20.0));
}

// Samples that probe the shortcut's bound: both sides of the knee's lower edge in steps far finer than the
// bound's margin, each run of leading mantissa bits at both of its ends, subnormals, and a wide random spread.
std::vector<float> probeSamples (float edgeDb, std::mt19937& random)
{
    std::vector<float> samples;
    const float atEdge = fromDb (static_cast<double> (edgeDb));

    // Both walks start on the edge and move one float at a time, one upward and one downward, so
    // 200 rounds give 400 samples.
    for (float x = atEdge, below = atEdge; samples.size() < 400;)
    {
        samples.push_back (x);
        samples.push_back (below);
        x = std::nextafter (x, 1.0f);
        below = std::nextafter (below, 0.0f);
    }

    std::uniform_real_distribution<double> nearEdge (-0.1, 0.1);

    for (int i = 0; i < 2000; ++i)
        samples.push_back (fromDb (static_cast<double> (edgeDb) + nearEdge (random)));

    for (int exponent = -30; exponent <= 2; ++exponent)
        for (int k = 0; k <= 32; ++k)
        {
            // The steps of k cut each octave into 32 runs that share their top five mantissa bits.
            // The value is the first float of a run and its lower neighbour the last of the run
            // before: exponent -1 with k = 0 gives 0.5 and the float just under it.
            const auto x = std::ldexp (1.0f + static_cast<float> (k) / 32.0f, exponent);
            samples.push_back (x);
            samples.push_back (std::nextafter (x, 0.0f));
        }

    samples.push_back (std::numeric_limits<float>::denorm_min());
    samples.push_back (std::numeric_limits<float>::min() * 0.75f);
    samples.push_back (std::nextafter (std::numeric_limits<float>::min(), 0.0f));
    samples.push_back (std::numeric_limits<float>::min());
    samples.push_back (std::numeric_limits<float>::max());
    samples.push_back (std::numeric_limits<float>::infinity());
    samples.push_back (std::numeric_limits<float>::quiet_NaN());

    std::uniform_real_distribution<double> anyLevel (-800.0, 40.0);

    for (int i = 0; i < 20000; ++i)
        samples.push_back (fromDb (anyLevel (random)));

    // The count is taken first because the loop appends to the same vector; a test against
    // samples.size() would never end.
    const auto count = samples.size();

    for (size_t i = 0; i < count; ++i)
        samples.push_back (-samples[i]);

    return samples;
}
} // namespace

TEST (CompressorShortcutIdentityTest, LevelsBelowTheKneeSkipOnlyWhereTheFullCurveGivesZero)
{
    struct Case
    {
        float ratio;
        float thresholdDb;
        float kneeDb;
        const char* why;
    };

    const Case cases[] = {
        { 4.0f, -20.0f, 10.0f, "a soft knee" },
        { 2.0f, 0.0f, 0.0f, "no knee: the edge is the threshold" },
        { std::numeric_limits<float>::max(), 0.0f, 3.0f, "the output limiter" },
        { 14.9f, -30.65f, 8.4f, "a band of the squeeze" },
        { 8.0f, -48.0f, 10.4f, "the lowest band threshold" },
        { 3.0f, -6.025f, 0.0f, "an edge 0.005 dB under the level of 0.5, the top of a run of mantissas" },
        { 3.0f, -745.0f, 20.0f, "an edge among the lowest normal levels" },
        { 3.0f, -800.0f, 0.0f, "an edge among the subnormal levels" },
        { 3.0f, -757.9f, 0.0f, "an edge just above the bound taken for subnormals" },
        { 3.0f, std::numeric_limits<float>::quiet_NaN(), 6.0f, "a NaN threshold never takes the shortcut" },
    };

    std::mt19937 random (7);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        GainComputer fast, full;
        fast.init (c.ratio, c.thresholdDb, c.kneeDb);
        full.init (c.ratio, c.thresholdDb, c.kneeDb);
        // Both computers get the same init, so this flag is the one difference between them.
        full.fullPath = 1;

        // Half the knee lies on either side of the threshold, so -30.65 with a knee of 8.4 gives
        // an edge of -34.85 dB. A NaN threshold has no edge, and -20 merely supplies ordinary
        // samples to probe with.
        const float edgeDb = std::isnan (c.thresholdDb) ? -20.0f : c.thresholdDb - c.kneeDb * 0.5f;
        int mismatches = 0;

        for (const float x : probeSamples (edgeDb, random))
        {
            const float expected = full.computeReduction (x);
            const float actual = fast.computeReduction (x);

            if (! sameBits (actual, expected) && ++mismatches <= 5)
                ADD_FAILURE() << "x = " << x << ": " << actual << " instead of " << expected;
        }

        EXPECT_EQ (mismatches, 0);
    }
}

TEST (CompressorShortcutIdentityTest, TheFirstKeyNotBelowSplitsTheNormalLevelsAsTheShortcutDoes)
{
    // The lanes tell the shortcut from a level's key alone: every normal key under the first one not below must
    // be below, every other one not.
    const float edges[] = { 0.0f,
                            -1.5f,
                            -34.8f,
                            -6.025f,
                            -745.0f,
                            -758.2f,
                            -800.0f,
                            760.0f,
                            std::numeric_limits<float>::quiet_NaN(),
                            std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity() };

    for (const float edgeDb : edges)
    {
        SCOPED_TRACE (edgeDb);
        // Positive floats sort in the same order as their bit patterns, which is why a single key
        // can separate the levels below the edge from the rest.
        const int firstKey = gainComputerDetail::firstKeyNotBelow (edgeDb);
        int mismatches = 0;

        // A key holds the exponent and the leading mantissa bits. The loop starts at exponent
        // field 1, the smallest normal levels, and stops before 255, which is infinity and NaN.
        for (std::uint32_t key = 1u << gainComputerDetail::mantissaBits;
             key < (255u << gainComputerDetail::mantissaBits);
             ++key)
            for (const std::uint32_t low : { 0u, 0x3ffffu })
            {
                // 0x3ffff is 18 set bits, all that lies below a key with 5 mantissa bits, so each
                // key is tested at its lowest and highest float. Key 4064, for instance, is 127 <<
                // 5 and becomes 0x3f800000, which is 1.0.
                const std::uint32_t bits = (key << (23 - gainComputerDetail::mantissaBits)) | low;
                float x;
                std::memcpy (&x, &bits, sizeof (x));

                if (gainComputerDetail::isCertainlyBelow (x, edgeDb) != (static_cast<int> (key) < firstKey)
                    && ++mismatches <= 5)
                    ADD_FAILURE() << "key " << key << " against the first key " << firstKey;
            }

        EXPECT_EQ (mismatches, 0);
    }
}

TEST (CompressorShortcutIdentityTest, ChannelMatchesTheFullPathOnLongRandomRuns)
{
    // Stretches of loud, quiet, subnormal and silent input with parameter changes between them, with
    // denormals kept, flushed (as the processor runs it), or only read as zero.
    struct Case
    {
        unsigned int floatModeFlags;
        float windowSeconds;
        float lookAheadSeconds;
        float ratio;
        bool automate;
        const char* why;
    };

    const Case cases[] = {
        { 0, 0.0f, 0.0f, 6.0f, true, "no window, denormals kept" },
        { flushToZero | denormalsAreZero, 0.0f, 0.0f, 6.0f, true, "no window, denormals flushed" },
        { denormalsAreZero, 0.0f, 0.0f, 6.0f, true, "subnormal inputs read as zero, subnormal results kept" },
        { 0, 0.02f, 0.0056f, 6.0f, true, "window and look-ahead" },
        { flushToZero | denormalsAreZero, 0.02f, 0.02f, 6.0f, true, "window and full look-ahead, denormals flushed" },
        { 0, 0.0f, 0.0f, 1.0f, false, "a ratio of 1: no reduction and a make-up of 0, so a gain of exactly 1" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        ChannelPtr fast (CompressorChannel::create()), full (CompressorChannel::create());
        ASSERT_NE (fast, nullptr);
        ASSERT_NE (full, nullptr);

        for (auto* channel : { fast.get(), full.get() })
            channel->setup (
                48000, c.windowSeconds, c.lookAheadSeconds, 84.8f, c.ratio, -30.0f, 10.4f, 0.005f, 0.1f, 0.0f, 3.0f);

        full->setFullPath (true);
        // The mode stays in scope for the whole run of the case, so both channels meet the same
        // treatment of subnormals.
        const ScopedFloatMode floatMode (c.floatModeFlags);

        std::mt19937 random (11);
        std::uniform_real_distribution<float> unit (-1.0f, 1.0f);
        std::uniform_int_distribution<int> kind (0, 5);
        int position = 0;

        for (int stretch = 0; stretch < 60; ++stretch)
        {
            // Tiny input right after loud input meets a gain well below 1, so some products turn subnormal.
            const int type = stretch % 6 == 0 ? 1 : stretch % 6 == 1 ? 3 : kind (random);
            const int length = 200 + (int) (random() % 3000);

            if (c.automate && stretch % 7 == 3)
                for (auto* channel : { fast.get(), full.get() })
                {
                    // Stretch 3, for example, sets a threshold of -10 dB, a ratio of 10, a 2 ms
                    // attack and a 30 ms release; stretch 10 sets a ratio of 1 and an instant
                    // attack. Both channels must change at the same sample, or their envelopes
                    // would drift apart.
                    channel->setThreshold (-40.0f + 10.0f * static_cast<float> (stretch % 4));
                    channel->setRatio (1.0f + static_cast<float> (stretch % 5) * 3.0f);
                    channel->setAttack (stretch % 2 == 0 ? 0.0f : 0.002f);
                    channel->setRelease (0.03f * static_cast<float> (1 + stretch % 3));
                }

            for (int i = 0; i < length; ++i, ++position)
            {
                float x = 0.0f, y = 0.0f;

                switch (type)
                {
                    case 0:
                        break; // silence, long enough for the envelope to settle
                    case 1:
                        x = 4.0f * unit (random);
                        y = 4.0f * unit (random);
                        break;
                    case 2:
                        x = 0.001f * unit (random);
                        y = 0.002f * unit (random);
                        break;
                    case 3:
                        // Magnitudes under about 1.18e-38 are subnormal, so x falls on both sides
                        // of that limit while y is the smallest subnormal there is.
                        x = 3.0e-38f * unit (random);
                        y = std::numeric_limits<float>::denorm_min();
                        break;
                    case 4:
                        x = 0.9f * std::sin (0.01f * static_cast<float> (position));
                        y = -x;
                        break;
                    default:
                        // About one sample in twenty is a peak of 8, or 18 dB, among zeros, which
                        // keeps switching the envelope between attack and release.
                        x = unit (random) > 0.9f ? 8.0f : 0.0f;
                        y = 0.5f * x;
                        break;
                }

                // The outputs overwrite the inputs, so each channel needs its own copy of the
                // pair.
                float fastLeft = x, fastRight = y, fullLeft = x, fullRight = y;
                fast->processStereo (fastLeft, fastRight, fastLeft, fastRight);
                full->processStereo (fullLeft, fullRight, fullLeft, fullRight);

                ASSERT_TRUE (sameBits (fastLeft, fullLeft)) << "left, sample " << position;
                ASSERT_TRUE (sameBits (fastRight, fullRight)) << "right, sample " << position;
                // The state is compared too, as a tiny difference there may be rounded away in
                // this sample's output and show only later.
                ASSERT_TRUE (sameBits (fast->detector->envelope->state, full->detector->envelope->state))
                    << "envelope, sample " << position;
            }
        }
    }
}
