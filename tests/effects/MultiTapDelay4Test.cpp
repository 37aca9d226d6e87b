#include "effects/MultiTapDelay4.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

namespace
{
bool sameBits (Float4 a, Float4 b)
{
    return std::memcmp (&a, &b, sizeof (Float4)) == 0;
}

// The plain reading of the taps: set each tap's delay on the line, read, then store the input.
Float4 referenceProcess (MultiTapDelay4& line, Float4 in)
{
    auto sum = simd::zero4();
    const int numTaps = juce::jlimit (0, MultiTapDelay4::maxTaps, line.tapCount);

    for (int i = 0; i < numTaps; ++i)
    {
        line.setDelay (line.tapTimes[i]);
        sum += line.read() * line.tapGains[i];
    }

    line.write (in);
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
    std::uniform_real_distribution<float> time (-20.0f, 4500.0f);
    int position = 0;

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.why);

        for (auto* line : { &fast, &reference })
        {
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
