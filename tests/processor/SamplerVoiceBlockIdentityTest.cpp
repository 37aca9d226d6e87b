/*
 * Plays one sample through two voices started alike, one rendering in chunks and the other a
 * single frame at a time, and compares them bit by bit. Each row of the table sets the sample's
 * format and length, the playback settings and the chunk size. For every chunk the single-frame
 * voice is moved on by the same number of frames, so both must agree on waiting, sound, position
 * and ending before the next chunk begins.
 */
#include "processor/SamplerVoice.h"
#include "support/FloatBits.h"
#include "writers/CompressedSampleEncoder.h"
#include "writers/WavSampleWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

// A voice renders a chunk through its fastest path that applies: a whole stretch of PCM frames with nothing to
// check, four frames at a time, compressed runs, or frame by frame around attack shaping, fades, ends and
// clamps. A one-frame chunk always takes the frame-by-frame path; these tests hold every chunked rendering to it,
// value for value, including where the voice ends.
namespace
{
// Rate is the step in sample frames per output frame, so 0.91875 is 44100 / 48000. The start delay
// and chunk count output frames, numFrames counts sample frames per channel. A transient and a
// decay of 1.0 leave whole stretches free of attack shaping and fades.
struct Case
{
    bool isCompressed;
    int channels;
    float rate;
    float transient;
    float decay;
    int startDelay;
    int chunk;
    int numFrames;
    const char* why;
};

juce::MemoryBlock makeSample (const Case& c, std::mt19937& random)
{
    std::vector<int> values ((size_t) (c.numFrames * c.channels));
    std::uniform_real_distribution<double> noise (-1.0, 1.0);

    // The weights 0.6 and 0.4 add up to 1, so values stay within 32767 either way and fit the
    // 16-bit copy below. Noise makes neighbouring frames differ, and the second channel's sine
    // runs twice as fast, so a slip by a frame or swapped channels would show.
    for (int i = 0; i < c.numFrames; ++i)
        for (int ch = 0; ch < c.channels; ++ch)
            values[(size_t) (i * c.channels + ch)] =
                (int) std::lround (32767.0 * (0.6 * std::sin (0.01 * i * (1 + ch)) + 0.4 * noise (random)));

    if (c.isCompressed)
        return CompressedSampleEncoder::encode (values.data(), c.numFrames, c.channels, 37);

    const std::vector<std::int16_t> pcm (values.begin(), values.end());
    return WavSampleWriter::write (pcm.data(), c.numFrames, c.channels);
}

void start (SamplerVoice& voice, const SampleData& sample, const Case& c)
{
    voice.start (sample, 1, c.startDelay, 1.0f, 0.5f, c.rate, 0.0f, 0.0f, c.transient, c.decay, 1.0f, 1.0f, 48000.0f);
}
} // namespace

TEST (SamplerVoiceBlockIdentityTest, ChunksRenderEveryFrameAsTheFrameByFramePath)
{
    // Lengths and chunk sizes are paired to move the awkward spots around. At rate 3.7, 40000
    // frames last about 10810 output frames: 168 chunks of 64, with the end some 58 frames into
    // the next one.
    const Case cases[] = {
        { false, 1, 0.91875f, 1.0f, 1.0f, 0, 256, 30000, "PCM mono at 48 kHz: whole chunks in one stretch" },
        { false, 2, 0.91875f, 1.0f, 1.0f, 0, 256, 30000, "PCM stereo at 48 kHz: whole chunks in one stretch" },
        { false, 1, 1.0f, 0.2f, 1.0f, 0, 256, 9000, "rate 1 after an attack: four-frame steps, then stretches" },
        { false, 2, 1.3f, 0.0f, 1.0f, 37, 100, 9000, "a start delay: the first stretch starts inside a chunk" },
        { false, 1, 0.25f, 1.0f, 1.0f, 3, 7, 3000, "chunks of 7: stretches of 4 and single frames" },
        { false, 1, 3.7f, 1.0f, 1.0f, 0, 64, 40000, "frames skipped: the end comes inside a stretch's chunk" },
        { false, 2, 1.5f, 1.0f, 0.4f, 0, 256, 20000, "a fade: stretches only before frame 661" },
        { false, 1, 0.5f, 1.0f, 0.02f, 0, 512, 60000, "a short fade, then silence to the end" },
        { false, 1, 1.0f, 1.0f, 1.0f, 0, 4, 2000, "chunks of 4: every chunk one four-frame stretch" },
        { false, 2, 0.75f, 0.5f, 1.0f, 1, 3, 2000, "chunks too short for a stretch" },
        { false, 1, 1.0f, 1.0f, 1.0f, 0, 256, 3, "three frames: the voice ends in its first chunk" },
        { true, 1, 1.3f, 0.5f, 1.0f, 0, 256, 20000, "compressed mono: runs of one value per frame" },
        { true, 2, 0.91875f, 1.0f, 0.5f, 5, 200, 20000, "compressed stereo with a fade" },
        { true, 1, 0.25f, 0.0f, 1.0f, 0, 13, 3000, "compressed mono in odd chunks" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        // Seeding anew for each row makes its sample independent of the rows before it.
        std::mt19937 random (3);
        const auto bytes = makeSample (c, random);
        const auto sample = c.isCompressed ? SampleData::fromCompressedStream (bytes.getData(), bytes.getSize())
                                           : SampleData::fromWav (bytes.getData(), bytes.getSize());
        ASSERT_TRUE (sample.has_value());

        SamplerVoice chunked, single;
        start (chunked, *sample, c);
        start (single, *sample, c);
        EXPECT_EQ (chunked.isMono(), c.channels == 1);

        // Room for a stereo chunk; a mono voice fills only the first half, one value per frame.
        std::vector<float> shaped ((size_t) (2 * c.chunk));
        // Counts sounding frames for the check after the loop, which catches both voices stopping
        // early together. The first row needs at least 29998 / 0.91875, about 32650.
        long long framesCompared = 0;
        int numChunks = 0;

        while (chunked.isActive())
        {
            // Bounds the loop should a voice never end. The increment happens here, so the chunk
            // numbers in the messages count from 1.
            ASSERT_LT (numChunks++, 1000000) << "the voice never ends";
            const auto range = chunked.renderShaped (c.chunk, shaped.data());
            ASSERT_LE (range.first, range.end);
            ASSERT_LE (range.end, c.chunk);

            // A voice that still sounds does so to the chunk's end.
            if (chunked.isActive())
            {
                ASSERT_EQ (range.end, c.chunk) << "chunk " << numChunks;
            }

            for (int k = 0; k < c.chunk; ++k)
            {
                float one[2] {};
                const auto frame = single.renderShaped (1, one);

                // While the start delay runs, the single-frame voice must report an empty range;
                // the call above has still used up one frame of its delay.
                if (k < range.first)
                {
                    ASSERT_EQ (frame.end, frame.first) << "chunk " << numChunks << ", frame " << k << " waits";
                    continue;
                }

                ASSERT_EQ (frame.end, 1) << "chunk " << numChunks << ", frame " << k << " sounds";

                // Bit patterns also tell 0 from -0, which a float comparison would let pass.
                // Frames are interleaved by the sample's own channel count.
                for (int ch = 0; ch < c.channels; ++ch)
                    ASSERT_EQ (bitsOf (shaped[(size_t) (c.channels * k + ch)]), bitsOf (one[ch]))
                        << "chunk " << numChunks << ", frame " << k << ", channel " << ch;

                ++framesCompared;

                // Once the chunked voice has ended, its last sounding frame is the last one to ask
                // of the other; going on would render that voice past its end.
                if (k + 1 == range.end && ! chunked.isActive())
                    break;
            }

            ASSERT_EQ (single.isActive(), chunked.isActive()) << "chunk " << numChunks;
            // Equal positions rule out a drift between the paths that has not yet become audible.
            ASSERT_EQ (single.getPosition(), chunked.getPosition()) << "chunk " << numChunks;
        }

        // Frames to the end of the sample, at the rate: the voice played its whole length.
        EXPECT_GE (framesCompared, (long long) ((double) (c.numFrames - 2) / (double) c.rate));
    }
}
