/*
 * Checks the feedback delays DampedDelay4 and ModulatedDelay4: first the coefficients worked out
 * from sample rate, damping and decay, then impulse responses, then block passes against single
 * steps. The setup order is size, sample rate, delay, and then the damping and decay that depend
 * on them. Some tests write feedbackGain, depth or the LFO phase directly to isolate one effect.
 * The two pass tests share a case table, a setup function and a template that compares outputs and
 * loop state bit by bit.
 */
#include "effects/DampedDelay4.h"
#include "effects/ModulatedDelay4.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

// The expected values follow c = sqrt(k^2 - 1) - k with k = 2 - cos(2 pi f / fs). At fs/4 the
// cosine is 0, so k = 2 and c = sqrt(3) - 2, about -0.268. At 0 Hz k = 1 and c = -1, which makes
// onePlusC 0. The exact comparison matters for 44100.7: 11025 is a quarter of 44100, but not of
// the untruncated rate.
TEST (DampedDelay4Test, DampingCoefficientFromTheWholeSampleRate)
{
    struct Case
    {
        float sampleRate;
        float frequency;
        float expectedC;
        const char* why;
    };

    const float sqrtThreeMinusTwo = std::sqrt (3.0f) - 2.0f;

    const Case cases[] = {
        { 48000.0f, 12000.0f, sqrtThreeMinusTwo, "fs/4 gives k = 2" },
        { 44100.7f, 11025.0f, sqrtThreeMinusTwo, "the rate is truncated to 44100 first" },
        { 48000.0f, 0.0f, -1.0f, "0 Hz holds the state: k = 1" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        DampedDelay4 unit;
        unit.setSampleRate (c.sampleRate);
        unit.setDamping (simd::broadcast (c.frequency));
        EXPECT_EQ (lane (unit.dampingCoefficient, 0), c.expectedC);
        EXPECT_EQ (lane (unit.onePlusC, 0), 1.0f + c.expectedC);
    }

    // At fs/2 the pole sits at sqrt(8) - 3: the lightest damping.
    DampedDelay4 unit;
    unit.setSampleRate (48000.0f);
    unit.setDamping (simd::broadcast (24000.0f));
    EXPECT_NEAR (lane (unit.dampingCoefficient, 0), std::sqrt (8.0f) - 3.0f, 1.0e-6f);
}

// The gain is 10^(-3 * delay / (fs * T)), as 60 dB is a factor of 10^-3. For the tank line, 2400
// samples at 48000 are 0.05 s, 0.05 / 2 = 0.025, and 10^-0.075 = 0.8414.
TEST (DampedDelay4Test, DecayGainLosesSixtyDecibelsInTheDecayTime)
{
    constexpr float fs = 48000.0f;

    struct Case
    {
        float delaySamples;
        float decaySeconds;
        float expectedGain;
        const char* why;
    };

    const Case cases[] = {
        { 480.0f, 0.01f, 0.001f, "T equal to the delay: one loop loses 60 dB" },
        { 480.0f, 0.02f, 0.031622777f, "twice the delay: 30 dB per loop" },
        { 2400.0f, 2.0f, 0.84139514f, "a typical tank line" },
        { 0.0f, 1.0f, 1.0f, "no delay, no loss" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        DampedDelay4 unit;
        ASSERT_TRUE (unit.resize (4096));
        unit.setSampleRate (fs);
        unit.setDelay (simd::broadcast (c.delaySamples));
        unit.setDecay (simd::broadcast (c.decaySeconds));
        // The tolerance scales with the expected gain, so 0.001 is held to 2e-9 and not to a
        // margin that would hide a relative error.
        EXPECT_NEAR (lane (unit.feedbackGain, 0), c.expectedGain, c.expectedGain * 2.0e-6f);
        EXPECT_EQ (lane (unit.decaySeconds, 0), c.decaySeconds);
    }
}

TEST (DampedDelay4Test, InputEntersOnlyThroughTheFeedbackGain)
{
    constexpr int delaySamples = 3;

    struct Case
    {
        float feedbackGain;
        float expectedAtDelay;
        float expectedAtTwoDelays;
        const char* why;
    };

    const Case cases[] = {
        { 0.0f, 0.0f, 0.0f, "feedback 0 silences the unit" },
        { 0.5f, 0.5f, 0.25f, "each loop scales by the gain" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        DampedDelay4 unit;
        ASSERT_TRUE (unit.resize (16));
        unit.setDelay (simd::broadcast (static_cast<float> (delaySamples)));
        // Written directly instead of through setDecay, so that the gain is an exact 0.5. The
        // impulse is scaled once before its first echo: 0.5 at sample 3, then 0.25 at sample 6
        // after a second trip.
        unit.feedbackGain = simd::broadcast (c.feedbackGain); // no damping: c = 0

        float out[2 * delaySamples + 1] {};
        for (int n = 0; n <= 2 * delaySamples; ++n)
            out[n] = lane (unit.process (simd::broadcast (n == 0 ? 1.0f : 0.0f)), 0);

        EXPECT_EQ (out[0], 0.0f);
        EXPECT_EQ (out[delaySamples], c.expectedAtDelay);
        EXPECT_EQ (out[2 * delaySamples], c.expectedAtTwoDelays);
    }
}

// The read lies at delay + depth * LFO. With depth 3 and the LFO at 0.5 the offset is 1.5, so the
// read is at 5.5 and the impulse shows up as 0.5 at samples 5 and 6. No feedback gain is set here,
// yet the impulse is heard, unlike in DampedDelay4, where a gain of 0 silences the output.
TEST (ModulatedDelay4Test, ReadTrailsTheLoopTapByTheModulatedOffset)
{
    constexpr int delaySamples = 4;

    struct Case
    {
        float depth;
        float phase;
        int firstNonZero;
        float firstValue;
        float secondValue;
        const char* why;
    };

    // At phase 0 the LFO reads 0.5, at a quarter of the table 1.
    const Case cases[] = {
        { 0.0f, 0.0f, delaySamples, 1.0f, 0.0f, "no depth: the plain delay, even with feedback 0" },
        { 3.0f, 0.0f, delaySamples + 1, 0.5f, 0.5f, "offset 1.5 blends two older entries" },
        { 2.0f, 16384.0f, delaySamples + 2, 1.0f, 0.0f, "offset 2 at the LFO's peak" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        ModulatedDelay4 unit;
        // The expected offsets rest on LFO values of 0.5 and 1, so a missing table should stop the
        // test here and not show up as wrong delays.
        ASSERT_TRUE (unit.lfo.hasTable());
        ASSERT_TRUE (unit.resize (32));
        unit.setDelay (simd::broadcast (static_cast<float> (delaySamples)));
        unit.depth = simd::broadcast (c.depth);
        unit.lfo.phase = simd::broadcast (c.phase);

        float out[12] {};
        for (int n = 0; n < 12; ++n)
            out[n] = lane (unit.process (simd::broadcast (n == 0 ? 1.0f : 0.0f)), 0);

        for (int n = 0; n < c.firstNonZero; ++n)
            EXPECT_EQ (out[n], 0.0f) << "sample " << n;

        EXPECT_FLOAT_EQ (out[c.firstNonZero], c.firstValue);
        EXPECT_FLOAT_EQ (out[c.firstNonZero + 1], c.secondValue);
    }
}

// An offset that is huge, negative or NaN must not turn into a read outside the 32 entries. The
// moving phase matters: 200 steps of 1000 cross a table of 4 * 16384 entries about three times, so
// the depth is multiplied by many LFO values.
TEST (ModulatedDelay4Test, WildDepthStaysInsideTheLine)
{
    const float values[] = {
        1.0e9f, -1.0e9f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()
    };

    for (float depth : values)
    {
        SCOPED_TRACE (depth);
        ModulatedDelay4 unit;
        ASSERT_TRUE (unit.resize (32));
        unit.setDelay (simd::broadcast (5.0f));
        unit.depth = simd::broadcast (depth);
        unit.lfo.increment = simd::broadcast (1000.0f);

        for (int n = 0; n < 200; ++n)
            EXPECT_TRUE (std::isfinite (lane (unit.process (simd::broadcast (1.0f)), 0)));
    }
}

namespace
{
// Byte equality is needed here because the overflowing part of the input can leave infinities or
// NaNs in the loop, and a NaN never equals itself.
bool sameBits4 (Float4 a, Float4 b)
{
    return std::memcmp (&a, &b, sizeof (Float4)) == 0;
}

// processInto adds its output, scaled by gain and signs, to what the buffer already holds. The
// helper therefore fills sum with j beforehand: a pass that overwrote the buffer, or added to the
// wrong entry, would not match.
template <typename Line>
void expectPassesMatchProcess (Line& pass, Line& single, int passLength, int total, std::mt19937& random)
{
    std::uniform_real_distribution<float> unit (-1.0f, 1.0f);
    const auto gain = simd::make (0.3f, -0.7f, 1.5f, 0.25f);
    const auto signs = simd::make (1.0f, -1.0f, 1.0f, -1.0f);
    std::vector<Float4> in ((size_t) passLength), sum ((size_t) passLength);

    for (int position = 0; position < total; position += passLength)
    {
        const int n = juce::jmin (passLength, total - position);

        for (int j = 0; j < n; ++j)
        {
            // Loud, then +0, then values that overflow the loop.
            const auto x = position + j < total / 2 ? unit (random) : position + j < 3 * total / 4 ? 0.0f : 1.0e37f;
            in[(size_t) j] = simd::make (x, -x, 0.5f * x, x);
            sum[(size_t) j] = simd::broadcast ((float) j);
        }

        pass.processInto (in.data(), sum.data(), gain, signs, n);

        for (int j = 0; j < n; ++j)
        {
            const auto expected = simd::broadcast ((float) j) + single.process (in[(size_t) j]) * gain * signs;
            ASSERT_TRUE (sameBits4 (sum[(size_t) j], expected)) << "sample " << position + j;
        }

        // Matching outputs are not enough: a wrong state could stay inaudible until a later pass,
        // so the loop state is compared after each one.
        ASSERT_TRUE (sameBits4 (pass.readPosition, single.readPosition));
        ASSERT_TRUE (sameBits4 (pass.previous, single.previous));
        ASSERT_TRUE (sameBits4 (pass.dampingState, single.dampingState));
        ASSERT_EQ (pass.writeIndex, single.writeIndex);
    }
}

// One setup for both pass tests. The delays lie between 0 and size - 1, and the DampedDelay4 test
// does not use depth.
struct PassCase
{
    int size;
    Float4 delay;
    float depth;
    int passLength;
    const char* why;
};

const PassCase passCases[] = {
    { 500, simd::make (499.0f, 0.0f, 17.5f, 250.25f), 3.0f, 128, "delays from 0 to the whole line" },
    { 7, simd::make (1.0f, 6.0f, 3.5f, 2.0f), 1.0e9f, 5, "a short line wraps inside every pass" },
    { 2, simd::make (1.0f, 0.0f, 0.5f, 1.0f), 0.5f, 3, "two entries" },
    { 1, simd::make (0.0f, 0.0f, 0.0f, 0.0f), 2.0f, 1, "one entry, one-sample passes" },
    { 64, simd::make (63.0f, 32.0f, 1.0f, 10.75f), -4.0f, 300, "passes longer than the line" },
};

// Sizes the line before setting the delay, which is limited by the size, and leaves the decay
// until rate and delay are known. A decay of 30 s keeps the loop gain near 1: a delay of 499
// samples gives about 0.998, so loud input can build up.
void prepareForPasses (DampedDelay4& line, const PassCase& c)
{
    line.resize (c.size);
    line.setSampleRate (48000.0f);
    line.setDelay (c.delay);
    line.setDamping (simd::broadcast (5000.0f));
    line.setDecay (simd::broadcast (30.0f));
}
} // namespace

TEST (DampedDelay4Test, PassesMatchSampleBySampleProcessing)
{
    for (const auto& c : passCases)
    {
        SCOPED_TRACE (c.why);
        DampedDelay4 pass, single;
        std::mt19937 random (4);

        for (auto* line : { &pass, &single })
            prepareForPasses (*line, c);

        // The length grows with the line: size 500 gives 21000 samples, of which 10500 are noise,
        // 5250 are silence and 5250 are the huge value. Even the silence lasts ten times the line.
        expectPassesMatchProcess (pass, single, c.passLength, 40 * c.size + 1000, random);
    }
}

TEST (ModulatedDelay4Test, PassesMatchSampleBySampleProcessing)
{
    for (const auto& c : passCases)
    {
        SCOPED_TRACE (c.why);
        ModulatedDelay4 pass, single;
        std::mt19937 random (4);

        for (auto* line : { &pass, &single })
        {
            prepareForPasses (*line, c);
            // The lanes differ on purpose: one has no depth, one phase runs backwards, one moves
            // by a fraction, and 1.0e5 steps over more than a whole table per sample, which tests
            // the phase wrap.
            line->depth = simd::make (c.depth, 0.5f * c.depth, 0.0f, 1.0f);
            line->lfo.increment = simd::make (7.0f, 1.0e5f, -3.0f, 0.25f);
        }

        expectPassesMatchProcess (pass, single, c.passLength, 40 * c.size + 1000, random);
        // The shared helper does not look at the LFO, so its state is compared here.
        EXPECT_TRUE (sameBits4 (pass.lfo.phase, single.lfo.phase));
        EXPECT_TRUE (sameBits4 (pass.lfo.fraction, single.lfo.fraction));
    }
}
