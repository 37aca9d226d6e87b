/*
 * Holds the faster paths of a multi-tap delay line to simpler ones, bit for bit. process is
 * compared with referenceProcess, which sets each tap's delay anew for each sample, and
 * processInto, which handles a block, is compared with process. In both tests two lines get the
 * same settings and input. Their state is compared as well as their output, because a wrong
 * position or a stale delay might reach the output only later.
 */
#include "effects/MultiTapDelay4.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace
{
// Compares memory, not values: NaNs with equal bits match, and +0 differs from -0. Float equality
// would decide both the other way round.
bool sameBits (Float4 a, Float4 b)
{
    return std::memcmp (&a, &b, sizeof (Float4)) == 0;
}

// The plain reading of the taps: set each tap's delay on the line, read, then store the input.
Float4 referenceProcess (MultiTapDelay4& line, Float4 in)
{
    auto sum = simd::zero4();
    // tapCount is a plain field that can hold a number outside the tap arrays, so it is limited
    // before it is used as a loop bound.
    const int numTaps = juce::jlimit (0, MultiTapDelay4::maxTaps, line.tapCount);

    for (int i = 0; i < numTaps; ++i)
    {
        // The line holds one delay at a time, so each read must directly follow its own setDelay.
        // The last tap's delay stays on the line, and expectSameState checks it.
        line.setDelay (line.tapTimes[i]);
        sum += line.read() * line.tapGains[i];
    }

    // Must come after the reads: storing the input first would change what the taps find.
    line.write (in);
    // The four lanes are taps with their own times and gains; their sum goes to all lanes of the
    // output.
    return horizontalSum (sum);
}

void expectSameState (const MultiTapDelay4& a, const MultiTapDelay4& b)
{
    EXPECT_TRUE (sameBits (a.delay, b.delay));
    EXPECT_TRUE (sameBits (a.fraction, b.fraction));
    EXPECT_TRUE (sameBits (a.oneMinusFraction, b.oneMinusFraction));
    EXPECT_TRUE (sameBits (a.readPosition, b.readPosition));
    EXPECT_TRUE (sameBits (a.previous, b.previous));
    EXPECT_EQ (a.writeIndex, b.writeIndex);
}
} // namespace

TEST (MultiTapDelay4Test, KeptTapSplitsMatchSettingEachTapsDelayEverySample)
{
    // Each step changes one thing the kept tap delays depend on, or something they must not depend on.
    struct Step
    {
        int size;
        int tapCount;
        bool newTimes;
        bool clear;
        const char* why;
    };

    // The steps build on one another and run on the same two lines, so their order matters: times
    // drawn for 3840 entries are still set when the line shrinks to 500, and many then lie beyond
    // its end.
    const Step steps[] = {
        { 3840, 5, true, false, "five taps" },
        { 3840, 5, false, false, "the same taps, kept" },
        { 3840, 5, true, false, "new tap times" },
        { 3840, 3, false, false, "fewer taps" },
        { 3840, 7, false, false, "a count beyond the taps held" },
        { 3840, 5, false, true, "a clear, which reapplies the last tap's delay" },
        { 500, 5, false, false, "a smaller line: times beyond it are clamped anew" },
        { 500, 5, true, false, "new times on the smaller line" },
        { 0, 5, false, false, "no buffer" },
        { 4000, 0, true, false, "no taps" },
        { 4000, 2, false, false, "taps again on a new line" },
    };

    MultiTapDelay4 fast, reference;
    std::mt19937 random (5);
    std::uniform_real_distribution<float> unit (-1.0f, 1.0f);
    // Reaches below zero and beyond the longest line, so the limits at both ends are exercised.
    // The fixed seed makes a failure repeatable.
    std::uniform_real_distribution<float> time (-20.0f, 4500.0f);
    int position = 0;

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.why);

        for (auto* line : { &fast, &reference })
        {
            // Resizes only on a real change, so that a step meant to keep the taps leaves the line
            // as it was.
            if (line->size != step.size)
                line->resize (step.size);

            line->tapCount = step.tapCount;
        }

        if (step.newTimes)
            for (int i = 0; i < MultiTapDelay4::maxTaps; ++i)
            {
                auto times =
                    simd::make (time (random), time (random), 0.5f + std::floor (time (random)), time (random));

                // Odd lanes: a NaN, a negative, and whole delays of 0 and 1.
                if (i == 1)
                    times = simd::make (std::numeric_limits<float>::quiet_NaN(), -3.0f, 0.0f, 1.0f);

                const auto gains = simd::make (unit (random), unit (random), unit (random), unit (random));

                // Times and gains are drawn once and copied to both lines; drawing for each line
                // separately would give them different taps.
                for (auto* line : { &fast, &reference })
                {
                    line->tapTimes[i] = times;
                    line->tapGains[i] = gains;
                }
            }

        if (step.clear)
        {
            fast.clear();
            reference.clear();
        }

        // 5000 samples exceed the longest line, 4000 entries, so the write position wraps at least
        // once in each step that has a buffer.
        for (int n = 0; n < 5000; ++n, ++position)
        {
            const auto in = simd::broadcast (unit (random));
            const auto expected = referenceProcess (reference, in);
            const auto actual = fast.process (in);
            ASSERT_TRUE (sameBits (actual, expected)) << "sample " << position;
        }

        expectSameState (fast, reference);
    }
}

// A pass against process sample by sample (which the test above holds to the plain reads).
TEST (MultiTapDelay4Test, PassesMatchSampleBySampleReadsIncludingRunsOfZeros)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();

    struct Case
    {
        int size;
        int tapCount;
        Float4 oddTimes; // tap 2's times; the rest spread over the line
        Float4 oddGains;
        int passLength;
        const char* why;
    };

    // Pass lengths matter as much as taps: 5 samples on 2 entries, or 300 on 200, go round the
    // line within one pass. Zero times an infinite or NaN gain is NaN, so in those cases silence
    // in the line does not mean silence at the output.
    const Case cases[] = {
        { 3840, 5, simd::make (1.0f, 2.5f, 3839.0f, 7.25f), simd::make (0.5f, -0.5f, 1.0f, 2.0f), 128, "long line" },
        { 3840, 5, simd::make (0.0f, 0.75f, -3.0f, nan), simd::make (0.5f, -0.5f, 1.0f, 2.0f), 97, "whole delays 0" },
        { 64, 3, simd::make (63.0f, 1.0f, 1.5f, 100.0f), simd::make (-1.0f, 1.0f, 1.0f, 1.0f), 1, "short line" },
        { 2, 5, simd::make (1.0f, 1.0f, 0.5f, 1.0f), simd::make (1.0f, 1.0f, 1.0f, 1.0f), 5, "two entries" },
        { 200, 5, simd::make (1.0f, 2.0f, 3.0f, 4.0f), simd::make (inf, 1.0f, 1.0f, 1.0f), 64, "an infinite gain" },
        { 200, 4, simd::make (1.0f, 2.0f, 3.0f, 4.0f), simd::make (nan, 1.0f, 1.0f, 1.0f), 300, "a NaN gain" },
        { 0, 5, simd::make (1.0f, 2.0f, 3.0f, 4.0f), simd::make (1.0f, 1.0f, 1.0f, 1.0f), 16, "no buffer" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        MultiTapDelay4 fast, reference;
        std::mt19937 random (9);
        std::uniform_real_distribution<float> unit (-1.0f, 1.0f);

        for (auto* line : { &fast, &reference })
        {
            line->resize (c.size);
            line->tapCount = c.tapCount;

            for (int i = 0; i < MultiTapDelay4::maxTaps; ++i)
            {
                // Spreads the taps in sixths of the line: for 3840 entries, tap 0 reads at 640,
                // 641.5, 320 and 2.
                const auto spread = (float) (c.size * (i + 1)) / 6.0f;
                line->tapTimes[i] = i == 2 ? c.oddTimes : simd::make (spread, spread + 1.5f, spread * 0.5f, 2.0f);
                line->tapGains[i] = i == 2 ? c.oddGains : simd::make (0.3f, -0.2f, 0.1f, -0.4f);
            }
        }

        // Loud input, then +0 for longer than the line, -0, one value, and +0 again.
        const auto inputAt = [&] (int n) -> Float4
        {
            // Twice the line's length, so each long phase replaces the whole contents; at least 8,
            // so that tiny lines and a missing buffer still get each phase. For 3840 entries the
            // span is 7680, and the single value comes at sample 30720.
            const int span = juce::jmax (8, 2 * c.size);

            if (n < span)
                return simd::broadcast (unit (random));

            if (n < 3 * span)
                return simd::zero4();

            // Equal to +0 by value but not by bits, so treating the two alike could show in the
            // comparison.
            if (n < 4 * span)
                return simd::broadcast (-0.0f);

            // Only one lane is nonzero, so a check for silence has to look at the whole vector.
            if (n == 4 * span)
                return simd::make (1.0e-3f, 0.0f, 0.0f, 0.0f);

            return simd::zero4();
        };

        // Six of the spans used in inputAt; the two expressions must change together.
        const int total = 6 * juce::jmax (8, 2 * c.size);
        // Declared outside the pass loop, so the same variable goes to each pass of a case and
        // starts at 0 with each new pair of lines.
        juce::int64 zeroWrites = 0;
        std::vector<Float4> in ((size_t) c.passLength), out ((size_t) c.passLength);

        for (int position = 0; position < total; position += c.passLength)
        {
            // The last pass may be shorter: 46080 samples in passes of 97 leave 5.
            const int n = juce::jmin (c.passLength, total - position);

            // Fills the whole pass before either line runs, so both read the same random values in
            // the same order.
            for (int j = 0; j < n; ++j)
                in[(size_t) j] = inputAt (position + j);

            fast.processInto (in.data(), out.data(), n, zeroWrites);

            for (int j = 0; j < n; ++j)
                ASSERT_TRUE (sameBits (out[(size_t) j], reference.process (in[(size_t) j])))
                    << "sample " << position + j;

            expectSameState (fast, reference);
            // Checked here and not in expectSameState, because referenceProcess adds up its taps
            // in a local variable instead.
            EXPECT_TRUE (sameBits (fast.accumulator, reference.accumulator));
        }
    }
}
