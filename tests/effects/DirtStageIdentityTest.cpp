/*
 * Runs the dirt section side by side with a reference built on juce::IIRFilter and demands
 * identical output bits. The reference copies coefficients, drive and normalisation from the
 * section after each settings change, so a difference can only come from how samples are
 * processed, not from the designs. One test goes sample by sample, one goes through whole blocks
 * with a moving wet ramp, and the last checks calls that have nothing to process. Both sides must
 * receive the same samples in the same order, because their filter states run on from one stretch
 * or block to the next.
 */
#include "effects/DirtSection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <limits>
#include <random>
#include <vector>

// The dirt section's own biquads against the framework filter they replace, bit for bit.

namespace
{
// Stricter than ==: 0 and -0 count as different, while two NaNs with the same bits count as equal.
bool sameBits (float a, float b)
{
    return std::memcmp (&a, &b, sizeof (float)) == 0;
}

// The dirt and clean paths as they ran on the framework's filters, fed the section's coefficients.
struct FrameworkDirt
{
    // Copies the designs but not the filter states, which keep running on both sides. Call it
    // after each settings change and before the next sample, or the two sides filter with
    // different coefficients.
    void copyDesigns (const DirtSection& dirt)
    {
        for (int k = 0; k < 2 * DirtSection::numStages; ++k)
            filters[k].setCoefficients (dirt.filters[k].getCoefficients());

        drive = dirt.drive;
        normalisation = dirt.normalisation;
    }

    // Uses the section's own layout, two neighbouring filters per stage, so indices match those in
    // copyDesigns.
    float run (int stage, int channel, float x) { return filters[2 * stage + channel].processSingleSampleRaw (x); }

    // The order of the arithmetic is part of the reference. Float operations are not associative,
    // so regrouping the mix, say as y * (level * wet), could change the last bit and fail the
    // comparison.
    float dirtSample (float x, float wet, float level, int channel)
    {
        float y = run (0, channel, x);
        y = run (1, channel, y);
        y = std::atan (y * drive) * normalisation;
        y = run (2, channel, y);
        // Nested calls run from the inside out: stage 3, then 4, then 5.
        const float clean = run (5, channel, run (4, channel, run (3, channel, x)));
        return (1.0f - wet) * clean + (y * level) * wet;
    }

    float cleanSample (float x, int channel) { return run (8, channel, run (7, channel, run (6, channel, x))); }

    juce::IIRFilter filters[2 * DirtSection::numStages];
    float drive = 1.0f;
    float normalisation = 1.0f;
};

// Input levels in stretches of 4000 frames. Long silences let the states decay to the snap, so the tiny
// stretches after them probe its bounds; the extreme level takes many silent stretches to die away.
constexpr float stretchScales[] = { 1.0f,    0.0f, 1.0e-8f, 1.0f, 1.0e-3f, 0.0f, 1.0e-38f, 1.0e-8f, 4.0f,    0.0f, 0.0f,
                                    1.0e30f, 0.0f, 0.0f,    0.0f, 0.0f,    0.0f, 0.0f,     1.0e-8f, 2.0e-8f, 1.0f };
constexpr int framesPerStretch = 4000;
// 21 stretches of 4000 frames make 84000 frames.
constexpr int framesOfAllStretches = framesPerStretch * static_cast<int> (std::size (stretchScales));

float stretchScale (int frame)
{
    // The last block can run past the table. Blocks of 512 end at frame 84480, and frames from
    // 84000 on would give index 21, so the index is held at the last entry, 20.
    return stretchScales[std::min (frame / framesPerStretch, static_cast<int> (std::size (stretchScales)) - 1)];
}
} // namespace

TEST (DirtStageIdentityTest, OwnBiquadsMatchTheFrameworkFilterOnEveryKindOfInput)
{
    // Stretches of loud, quiet, tiny (the snap to zero), silent and extreme input, with the character and
    // amount changing between stretches as the owner changes them between blocks.
    struct Case
    {
        float sampleRate;
        int firstCharacter;
        const char* why;
    };

    const Case cases[] = {
        { 44100.0f, 3, "the default character at 44.1 kHz" },
        { 48000.0f, 1, "a driven character at 48 kHz" },
        { 96000.0f, 6, "the widest corners at 96 kHz" },
        { 22050.0f, 4, "a low rate" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        DirtSection dirt;
        dirt.prepare (c.sampleRate);
        FrameworkDirt reference;

        // The fixed seed restarts for each case, so a failure can be repeated and does not depend
        // on the cases before it.
        std::mt19937 random (5);
        std::uniform_real_distribution<float> unit (-1.0f, 1.0f), amounts (0.0f, 1.0f);
        std::uniform_int_distribution<int> kind (0, 5), characters (0, 7), lengths (1, 700);
        int character = c.firstCharacter;
        int mismatches = 0;

        for (int stretch = 0; stretch < 60; ++stretch)
        {
            // Settings go in before any sample of the stretch. The next character is drawn only
            // afterwards, so the first stretch uses the case's own character.
            applyDirtBlockSettings (dirt, computeDirtBlockSettings (character, amounts (random)));
            reference.copyDesigns (dirt);
            character = characters (random);

            const int what = kind (random);
            // Every seventh stretch is fully wet, which removes the clean branch from the mix and
            // leaves the shaped one alone.
            const float wet = stretch % 7 == 0 ? 1.0f : amounts (random);

            // The length is drawn once, in the loop's initialiser, and the loop then runs exactly
            // that many times.
            for (int i = lengths (random); --i >= 0;)
            {
                float x = unit (random);

                // Kind 0 matches no branch and keeps x at full scale. Kind 2 lands around the 1e-8
                // snap threshold, and kind 5 scales by the smallest normal float, so nearly all
                // its values are subnormal.
                if (what == 1)
                    x *= 1.0e-3f;
                else if (what == 2)
                    x *= 1.0e-8f;
                else if (what == 3)
                    x = 0.0f;
                else if (what == 4)
                    x *= 1.0e30f;
                else if (what == 5)
                    x *= std::numeric_limits<float>::min();

                for (int channel = 0; channel < 2; ++channel)
                {
                    // Channel 1 gets a different signal, so swapped or shared channel states
                    // cannot cancel out.
                    const float input = channel == 0 ? x : -0.5f * x;
                    // Each of these calls advances filter states, so each must run exactly once
                    // per sample and channel.
                    const float expectedDirt = reference.dirtSample (input, wet, 0.25f, channel);
                    const float actualDirt = dirt.processDirtSample (input, wet, 0.25f, channel);
                    const float expectedClean = reference.cleanSample (input, channel);
                    const float actualClean = dirt.processCleanSample (input, channel);

                    // The counter sits behind &&, so it rises only on a mismatch. It counts them
                    // all, but only the first five are printed.
                    if ((! sameBits (actualDirt, expectedDirt) || ! sameBits (actualClean, expectedClean))
                        && ++mismatches <= 5)
                        ADD_FAILURE() << "stretch " << stretch << ", channel " << channel << ": " << actualDirt << " / "
                                      << actualClean << " instead of " << expectedDirt << " / " << expectedClean;
                }
            }
        }

        EXPECT_EQ (mismatches, 0);
    }
}

TEST (DirtStageIdentityTest, BlocksInLanesMatchTheFrameworkFilterFrameByFrame)
{
    // Odd, single-frame and full blocks, the wet ramp moving across block edges and the settings changing
    // between blocks, over loud, tiny, silent and extreme stretches.
    struct Case
    {
        float sampleRate;
        int blockSize;
        const char* why;
    };

    // None of the sizes 512, 37 and 3 divides 4000, so the input level also changes in the middle
    // of blocks.
    const Case cases[] = {
        { 48000.0f, 512, "full blocks at 48 kHz" },
        { 44100.0f, 1, "one frame per block" },
        { 96000.0f, 37, "odd blocks at 96 kHz" },
        { 22050.0f, 3, "tiny blocks at a low rate" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        DirtSection dirt;
        dirt.prepare (c.sampleRate);
        FrameworkDirt reference;
        // Two equal ramps are needed because both sides consume steps: processBlock advances one
        // and the reference loop the other.
        LinearRamp wet, referenceWet;
        wet.snapTo (0.3f);
        referenceWet.snapTo (0.3f);

        std::mt19937 random (9);
        std::uniform_real_distribution<float> unit (-1.0f, 1.0f), amounts (0.0f, 1.0f);
        std::uniform_int_distribution<int> characters (0, 7);
        // The clean buffer is interleaved, with frame i at 2 * i for channel 0 and 2 * i + 1 for
        // channel 1, hence twice the length.
        std::vector<float> left (static_cast<size_t> (c.blockSize)), right (left.size()), clean (2 * left.size());
        int mismatches = 0;
        int frame = 0;

        for (int block = 0; frame < framesOfAllStretches; ++block)
        {
            if (block % 5 == 0)
            {
                applyDirtBlockSettings (dirt, computeDirtBlockSettings (characters (random), amounts (random)));
                reference.copyDesigns (dirt);
                const float target = block % 15 == 0 ? 1.0f : amounts (random);
                // New targets arrive every five blocks. With 512 frames per block the 700 steps
                // finish in between, but with 37 only 185 frames pass, so the ramp is redirected
                // while still moving.
                wet.setTargetOver (target, 700);
                referenceWet.setTargetOver (target, 700);
            }

            for (size_t i = 0; i < left.size(); ++i, ++frame)
            {
                const float scale = stretchScale (frame);
                left[i] = scale * unit (random);
                right[i] = scale * unit (random);
                clean[2 * i] = scale * unit (random);
                clean[2 * i + 1] = scale * unit (random);
            }

            // processBlock overwrites its buffers, so the inputs are copied first and the
            // reference works on the copies.
            auto expectedLeft = left, expectedRight = right, expectedClean = clean;

            for (size_t i = 0; i < left.size(); ++i)
            {
                // One ramp step per frame, shared by both channels. Stepping once per channel
                // would move the ramp twice as fast.
                const float w = referenceWet.next();
                expectedLeft[i] = reference.dirtSample (expectedLeft[i], w, 0.5f, 0);
                expectedRight[i] = reference.dirtSample (expectedRight[i], w, 0.5f, 1);
                expectedClean[2 * i] = reference.cleanSample (expectedClean[2 * i], 0);
                expectedClean[2 * i + 1] = reference.cleanSample (expectedClean[2 * i + 1], 1);
            }

            dirt.processBlock (left.data(), right.data(), clean.data(), c.blockSize, 0.5f, wet);

            const bool same = std::memcmp (left.data(), expectedLeft.data(), left.size() * sizeof (float)) == 0
                              && std::memcmp (right.data(), expectedRight.data(), right.size() * sizeof (float)) == 0
                              && std::memcmp (clean.data(), expectedClean.data(), clean.size() * sizeof (float)) == 0;

            if (! same && ++mismatches <= 5)
                ADD_FAILURE() << "block " << block << " (up to frame " << frame << ") differs";
        }

        EXPECT_EQ (mismatches, 0);
        // Equal end values show that processBlock takes one ramp step per frame, no more and no
        // fewer.
        EXPECT_EQ (wet.current, referenceWet.current);
    }
}

TEST (DirtStageIdentityTest, EmptyOrMissingBuffersLeaveEverythingAlone)
{
    DirtSection dirt;
    dirt.prepare (48000.0f);
    applyDirtBlockSettings (dirt, computeDirtBlockSettings (3, 0.5f));
    LinearRamp wet;
    wet.snapTo (0.0f);
    wet.setTargetOver (1.0f, 10);
    // Only element 0 gets 0.5; the remaining elements are zero.
    float left[4] { 0.5f }, right[4] { 0.5f }, clean[8] { 0.5f };

    // Three ways to have nothing to do: no frames, no left buffer and no clean buffer. Each call
    // must return before it touches audio, ramp or filter state.
    dirt.processBlock (left, right, clean, 0, 0.5f, wet);
    dirt.processBlock (nullptr, right, clean, 4, 0.5f, wet);
    dirt.processBlock (left, right, nullptr, 4, 0.5f, wet);

    EXPECT_EQ (left[0], 0.5f);
    EXPECT_EQ (clean[0], 0.5f);
    // The ramp was heading for 1 in 10 steps, so even a single step would have moved it off 0.
    EXPECT_EQ (wet.current, 0.0f);
    EXPECT_EQ (dirt.filters[0].v1, 0.0f);
}
