/*
 * Encodes repeatable noisy sines, decodes each stream with two readers and demands the same float
 * bits from both. One reader takes the positions in runs, the other takes the same positions one
 * at a time. Each case picks the channels, level, block size, rate and run length that bring out
 * one part of the run decoding.
 */
#include "processor/CompressedFrameReader.h"
#include "support/FloatBits.h"
#include "writers/CompressedSampleEncoder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

// The voices read compressed samples in runs (decodeRun, then interpolateFour and interpolate); these tests hold
// the runs to readFrame, the frame-by-frame read, at the same positions.
namespace
{
struct Case
{
    int channels;
    double level; // of the full scale; 0 is silence
    int framesPerBlock;
    double rate;
    // Must not exceed CompressedFrameReader::maxRunFrames, the size of the local arrays that hold
    // a run.
    int runFrames; // frames asked of each run, before the last shorter one
    const char* why;
};

// Returns interleaved frames, encoded. The sine and noise weights add up to 1, so level 1 stays
// within 32767 either way, and level 1.0e-4 gives at most 3.28, rounded to 3. The second channel's
// sine runs twice as fast, so the channels differ.
juce::MemoryBlock makeStream (const Case& c, int numFrames, std::mt19937& random)
{
    std::vector<int> values ((size_t) (numFrames * c.channels));
    std::uniform_real_distribution<double> noise (-1.0, 1.0);

    for (int i = 0; i < numFrames; ++i)
        for (int ch = 0; ch < c.channels; ++ch)
            values[(size_t) (i * c.channels + ch)] =
                (int) std::lround (32767.0 * c.level * (0.6 * std::sin (0.05 * i * (1 + ch)) + 0.4 * noise (random)));

    return CompressedSampleEncoder::encode (values.data(), numFrames, c.channels, c.framesPerBlock);
}

template <bool isStereo>
void expectRunsMatchFrameByFrame (const juce::MemoryBlock& stream, int numFrames, const Case& c)
{
    const auto* bytes = static_cast<const std::uint8_t*> (stream.getData());
    CompressedFrameReader runs, frames;
    runs.start (bytes, stream.getSize());
    frames.start (bytes, stream.getSize());

    // Positions as a voice advances them, stopping short of the stream's last frame.
    double position = 0.0;
    const auto last = (double) (numFrames - 2);
    int numRuns = 0;

    while (position + c.rate * c.runFrames < last)
    {
        double positions[CompressedFrameReader::maxRunFrames];

        // The first position is rate, not 0, and position carries on into the next run: at rate 1
        // and 64 frames the runs are 1 to 64, then 65 to 128.
        for (int j = 0; j < c.runFrames; ++j)
            positions[j] = position += c.rate;

        CompressedFrameReader::Run run;
        ASSERT_TRUE (runs.decodeRun<isStereo> (positions, c.runFrames, run)) << "run " << numRuns;

        int j = 0;
        float l[CompressedFrameReader::maxRunFrames], r[CompressedFrameReader::maxRunFrames];

        // Both loops share j, so the second takes what the steps of four leave: 61 frames are 15
        // steps and one single frame, 3 frames are no step and three singles.
        for (; j + 4 <= c.runFrames; j += 4)
        {
            __m128 four[2];
            run.interpolateFour<isStereo> (positions + j, four[0], four[1]);
            _mm_storeu_ps (l + j, four[0]);
            _mm_storeu_ps (r + j, four[1]);
        }

        for (; j < c.runFrames; ++j)
            run.interpolate<isStereo> (positions[j], l[j], r[j]);

        // Bits are compared because 0.0 == -0.0 would hide a lost sign. Mono compares r too, so
        // both reads must fill it alike.
        for (j = 0; j < c.runFrames; ++j)
        {
            float expectedLeft, expectedRight;
            frames.readFrame<isStereo> (positions[j], expectedLeft, expectedRight);
            ASSERT_EQ (bitsOf (l[j]), bitsOf (expectedLeft)) << "run " << numRuns << ", frame " << j;
            ASSERT_EQ (bitsOf (r[j]), bitsOf (expectedRight)) << "run " << numRuns << ", frame " << j;
        }

        ++numRuns;
    }

    // Guards against a pass without comparisons; the fewest runs come from rate 15.99 with 13
    // frames, about 208 frames a run and 28 runs.
    EXPECT_GT (numRuns, 2);
}

TEST (CompressedRunInterpolationIdentityTest, RunsReadEveryFrameAsTheFrameByFrameRead)
{
    const Case cases[] = {
        { 1, 1.0, 64, 1.0, 64, "mono, loud, rate 1: every frame read once" },
        { 2, 1.0, 64, 1.0, 64, "stereo, loud, rate 1" },
        { 1, 0.8, 37, 1.2345, 61, "mono at a fractional rate, an odd run length, blocks across runs" },
        { 2, 0.8, 37, 0.4567, 7, "stereo below rate 1: frames read more than once, short runs" },
        { 1, 1.0e-4, 5, 3.9, 4, "mono, quiet values of a few bits, one four-frame step per run" },
        { 2, 1.0e-4, 80, 15.99, 13, "stereo near the fastest run rate: most frames skipped" },
        { 1, 0.0, 16, 1.5, 9, "mono silence" },
        { 2, 0.5, 1, 2.25, 3, "stereo, a block per frame, runs too short for four frames" },
        { 1, 0.5, 3, 0.75, 1, "mono, single-frame runs" },
    };

    constexpr int numFrames = 6000;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        // Seeded anew, so a case's signal doesn't depend on the cases before it.
        std::mt19937 random (7);
        const auto stream = makeStream (c, numFrames, random);
        ASSERT_GT (stream.getSize(), 0u);

        if (c.channels == 2)
            expectRunsMatchFrameByFrame<true> (stream, numFrames, c);
        else
            expectRunsMatchFrameByFrame<false> (stream, numFrames, c);
    }
}
} // namespace
