/*
 * Checks the plain line DelayLine4 and two units related to it, CrossfadeDelay4 and
 * MultiTapDelay4. Inputs are mostly ramps or single impulses, so an output value tells which past
 * sample and which gain produced it. A step reads before it writes, which is why a delay of 0
 * finds the oldest entry in a plain read. Buffers must be sized first; one test covers the
 * behaviour without one.
 */
#include "effects/DelayLine4.h"
#include "effects/CrossfadeDelay4.h"
#include "effects/MultiTapDelay4.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
// x[n] = n + 1, so a read shows exactly which past sample (or blend of two) it came from.
float rampSample (int n)
{
    return static_cast<float> (n + 1);
}
} // namespace

TEST (DelayLine4Test, ReadsFractionalDelaysAndClampsEveryLane)
{
    // Twenty samples wrap the eight entries more than twice. At sample 19 the delay 2.25 gives
    // 0.75 * 18 + 0.25 * 17 = 17.75, and the delay 0 gives 12, the value from sample 11 that the
    // next write will replace.
    constexpr int size = 8;
    constexpr int lastSample = 19;
    const float nan = std::numeric_limits<float>::quiet_NaN();

    struct Case
    {
        float delay;
        float expected; // read at sample lastSample, before its write
        const char* why;
    };

    const Case cases[] = {
        { 2.25f, 0.75f * rampSample (lastSample - 2) + 0.25f * rampSample (lastSample - 3), "2.25 blends n-2 and n-3" },
        { 3.0f, rampSample (lastSample - 3), "whole delay" },
        { 0.0f, rampSample (lastSample - size), "0 reads the oldest entry" },
        { 7.0f, rampSample (lastSample - 7), "the longest delay" },
        { 7.5f, rampSample (lastSample - 7), "beyond size - 1 clamps to size - 1" },
        { 1.0e9f, rampSample (lastSample - 7), "far beyond the buffer clamps too" },
        { -1.0f, rampSample (lastSample - size), "negative acts as 0" },
        { nan, rampSample (lastSample - size), "NaN acts as 0" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        DelayLine4 line;
        ASSERT_TRUE (line.resize (size));

        float got = 0.0f;

        // The delay is applied every sample, as the tapped units do.
        for (int n = 0; n <= lastSample; ++n)
        {
            line.setDelay (simd::make (c.delay, c.delay, 2.0f, c.delay));
            got = lane (line.read(), 0);
            // Three reads come before one write and must agree on the position, so reading may not
            // move the line on.
            EXPECT_EQ (lane (line.read(), 3), got);
            EXPECT_EQ (lane (line.read(), 2), n >= 2 ? rampSample (n - 2) : 0.0f) << "lanes are independent";
            line.write (simd::broadcast (rampSample (n)));
        }

        EXPECT_EQ (got, c.expected);
    }
}

// Without a buffer, allpass returns its input of 0.25 and not -g * x = -0.125. The delay of 5 is
// kept until resize, which cuts it to 4 - 1 = 3.
TEST (DelayLine4Test, LineWithoutBufferIsSilentAndSafe)
{
    DelayLine4 line;
    line.setDelay (simd::broadcast (5.0f));
    line.write (simd::broadcast (1.0f));
    EXPECT_EQ (lane (line.read(), 0), 0.0f);
    EXPECT_EQ (lane (line.allpass (simd::broadcast (0.25f), simd::broadcast (0.5f)), 0), 0.25f);

    ASSERT_TRUE (line.resize (4));
    EXPECT_EQ (lane (line.delay, 0), 3.0f) << "resize clamps a delay set before the buffer existed";
}

TEST (DelayLine4Test, AllpassImpulseResponse)
{
    // Schroeder allpass with delay 3 and g = 0.5: -g at 0, then (1 - g^2) g^(k-1) every 3 samples; lane 1 has
    // delay 0 and passes its input through d = x; lane 2 uses g = 0 and is a plain delay.
    DelayLine4 line;
    ASSERT_TRUE (line.resize (8));
    line.setDelay (simd::make (3.0f, 0.0f, 3.0f, 3.0f));
    const auto g = simd::make (0.5f, 0.5f, 0.0f, -0.5f);

    // A step stores w = x + g * d, where d is the delayed value, and returns d - g * w. In lane 0,
    // sample 0 stores 1 and returns -0.5; sample 3 has d = 1, stores 0.5 and returns 1 - 0.25 =
    // 0.75; sample 6 has d = 0.5, stores 0.25 and returns 0.375. A negative g flips the sign of
    // every other echo, as lane 3 shows.
    const float expectedLane0[] = { -0.5f, 0, 0, 0.75f, 0, 0, 0.375f, 0, 0, 0.1875f };
    const float expectedLane3[] = { 0.5f, 0, 0, 0.75f, 0, 0, -0.375f, 0, 0, 0.1875f };
    const float expectedLane2[] = { 0, 0, 0, 1.0f, 0, 0, 0, 0, 0, 0 };

    for (int n = 0; n < 10; ++n)
    {
        SCOPED_TRACE (n);
        const float x = n == 0 ? 1.0f : 0.0f;
        const auto y = line.allpass (simd::broadcast (x), g);
        EXPECT_EQ (lane (y, 0), expectedLane0[n]);
        // Here a delay of 0 uses the current input, not the oldest entry as read does: d = 1 gives
        // w = 1.5 and an output of 1 - 0.75 = 0.25.
        EXPECT_EQ (lane (y, 1), x * (1.0f - 0.5f - 0.25f));
        EXPECT_EQ (lane (y, 2), expectedLane2[n]);
        EXPECT_EQ (lane (y, 3), expectedLane3[n]);
    }
}

// A pass of allpass steps against the steps one by one, through lanes that pass the input straight, delays
// that wrap inside a pass and passes longer than the line.
TEST (DelayLine4Test, AllpassPassesMatchSingleSteps)
{
    struct Case
    {
        int size;
        Float4 delay;
        int passLength;
        const char* why;
    };

    const Case cases[] = {
        { 4800, simd::make (450.5f, 0.0f, 4799.0f, 1.0f), 128, "the diffuser's sizes, a lane of delay 0" },
        { 9, simd::make (8.0f, 3.25f, 0.0f, 1.0f), 5, "a short line wrapping inside every pass" },
        { 1, simd::zero4(), 7, "one entry" },
        { 40, simd::make (39.0f, 0.5f, 12.0f, 2.0f), 300, "passes longer than the line" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        DelayLine4 pass, single;
        const auto g = simd::make (-0.6f, 0.7f, 0.5f, -0.3f);

        for (auto* line : { &pass, &single })
        {
            ASSERT_TRUE (line->resize (c.size));
            line->setDelay (c.delay);
        }

        std::vector<Float4> buffer ((size_t) c.passLength);
        // Thirty line lengths let the feedback go round many times, and the added 500 gives even
        // the one-entry line several passes.
        const int total = 30 * c.size + 500;

        for (int position = 0; position < total; position += c.passLength)
        {
            const int n = juce::jmin (c.passLength, total - position);

            for (int j = 0; j < n; ++j)
            {
                // The second half drops to about 1.0e-30, so both paths must also agree on very
                // small values while the loud part dies away.
                const auto x = std::sin (0.37f * (float) (position + j)) * (position + j < total / 2 ? 1.0f : 1.0e-30f);
                buffer[(size_t) j] = simd::make (x, -x, 2.0f * x, 0.0f);
            }

            // allpassInto gets the same buffer as input and output and overwrites it, so the
            // single steps need this copy of the input.
            const auto in = buffer;
            pass.allpassInto (buffer.data(), buffer.data(), g, n);

            for (int j = 0; j < n; ++j)
            {
                const auto expected = single.allpass (in[(size_t) j], g);
                ASSERT_EQ (0, std::memcmp (&buffer[(size_t) j], &expected, sizeof (Float4)))
                    << "sample " << position + j;
            }

            ASSERT_EQ (0, std::memcmp (&pass.readPosition, &single.readPosition, sizeof (Float4)));
            ASSERT_EQ (0, std::memcmp (&pass.previous, &single.previous, sizeof (Float4)));
            ASSERT_EQ (pass.writeIndex, single.writeIndex);
        }
    }
}

// The cleared line is stepped eight times, once per entry, with feedback on, so that a leftover
// value can come out. The delay must survive because clear is not followed by another setDelay.
TEST (DelayLine4Test, ClearSilencesAndKeepsTheDelay)
{
    DelayLine4 line;
    ASSERT_TRUE (line.resize (8));
    line.setDelay (simd::broadcast (2.0f));

    for (int n = 0; n < 5; ++n)
        line.allpass (simd::broadcast (1.0f), simd::broadcast (0.5f));

    line.clear();
    EXPECT_EQ (line.writeIndex, 0);
    EXPECT_EQ (lane (line.delay, 0), 2.0f);

    for (int n = 0; n < 8; ++n)
        EXPECT_EQ (lane (line.allpass (simd::zero4(), simd::broadcast (0.5f)), 0), 0.0f);
}

// Sets the slots directly, so the tests start with no fade running, slot 0 at full gain and a
// delay of 5. Forty ramp samples fill the 16 entries more than twice, so reads at any delay find
// real input.
class CrossfadeDelay4Test : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (delay.resize (16));
        delay.slotDelay[0] = simd::broadcast (5.0f);
        delay.slotDelay[1] = simd::broadcast (5.0f);
        delay.slotGain[0] = simd::one4();

        for (; n < 40; ++n)
            delay.process (simd::broadcast (rampSample (n)));
    }

    // Feeds sample n and then increments it, so a test must save n before the call to know which
    // input the output belongs to.
    float step() { return lane (delay.process (simd::broadcast (rampSample (n++))), 0); }

    CrossfadeDelay4 delay;
    int n = 0;
};

TEST_F (CrossfadeDelay4Test, CrossfadeEndsWithExactGains)
{
    delay.startCrossfade (simd::broadcast (2.0f));
    EXPECT_EQ (delay.activeSlot, 1);
    EXPECT_FALSE (delay.bypassed);

    const int first = n;
    const float firstOut = step();
    const float f = 4095.0f / 4096.0f;
    // The gains move before the first output: the old slot is already at 4095/4096 and the new one
    // at 1/4096. With first = 40 that blends 36 and 39 into about 36.0007.
    EXPECT_FLOAT_EQ (firstOut, f * rampSample (first - 5) + (1.0f - f) * rampSample (first - 2));

    // Starts at 1 because the step above was already the first of the fade.
    for (int i = 1; i < CrossfadeDelay4::crossfadeLength; ++i)
        step();

    EXPECT_FALSE (delay.isCrossfading());
    // The gains must land on exactly 0 and 1; a small remainder of the old slot would break the
    // exact comparison of the next output.
    EXPECT_EQ (lane (delay.slotGain[0], 0), 0.0f);
    EXPECT_EQ (lane (delay.slotGain[1], 0), 1.0f);

    const int now = n;
    EXPECT_EQ (step(), rampSample (now - 2));
}

// startCrossfade sets bypassed at once, but the straight path has to wait for the fade to end, or
// the old delay would be cut off with a jump. Until then the new slot reads at delay 0, which is
// the entry 16 samples back: with first = 40 the blend is 36 and 25.
TEST_F (CrossfadeDelay4Test, ZeroDelayReadsBothSlotsThenPassesStraightThrough)
{
    delay.startCrossfade (simd::zero4());
    EXPECT_TRUE (delay.bypassed);

    // Bypassed, but still crossfading: the old slot is still heard.
    const int first = n;
    EXPECT_FLOAT_EQ (step(), 4095.0f / 4096.0f * rampSample (first - 5) + 1.0f / 4096.0f * rampSample (first - 16));

    for (int i = 1; i < CrossfadeDelay4::crossfadeLength; ++i)
        step();

    for (int i = 0; i < 4; ++i)
    {
        const int now = n;
        EXPECT_EQ (step(), rampSample (now)) << "the straight path returns the input itself";
    }
}

TEST (MultiTapDelay4Test, SumsEveryLaneOfEveryTap)
{
    MultiTapDelay4 taps;
    ASSERT_TRUE (taps.resize (16));
    taps.tapCount = 2;
    // Powers of ten make the lanes readable in the sum. Sample 2 gets lane 1 of the first tap and
    // lane 0 of the second: 10 + 0.5 = 10.5. The unused lanes of the second tap have gain 0 and
    // add nothing.
    taps.tapTimes[0] = simd::make (1.0f, 2.0f, 3.0f, 4.0f);
    taps.tapGains[0] = simd::make (1.0f, 10.0f, 100.0f, 1000.0f);
    taps.tapTimes[1] = simd::make (2.0f, 9.0f, 0.0f, 0.0f);
    taps.tapGains[1] = simd::make (0.5f, 0.25f, 0.0f, 0.0f);

    std::vector<float> out;
    // Eleven samples reach the longest tap time, 9, and one sample beyond it to show that nothing
    // follows.
    for (int n = 0; n < 11; ++n)
    {
        const auto y = taps.process (simd::broadcast (n == 0 ? 1.0f : 0.0f));
        EXPECT_EQ (lane (y, 0), lane (y, 3)) << "the sum is broadcast";
        out.push_back (lane (y, 0));
    }

    const std::vector<float> expected { 0, 1, 10.5f, 100, 1000, 0, 0, 0, 0, 0.25f, 0 };
    EXPECT_EQ (out, expected);
}
