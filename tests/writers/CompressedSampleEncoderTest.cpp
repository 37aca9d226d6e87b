/*
 * Checks the sample encoder from two sides: byte for byte against hand-worked streams, and by a
 * round trip through CompressedSampleDecoder. The exact bytes pin the layout, so a change made
 * alike to encoder and decoder still shows up, while the round trip covers signals too long to
 * write out by hand. Two further tests pin the inputs that must give an empty block and the
 * rounding of floats to stored values. The tests walk tables of cases, whose why text is traced
 * into a failure message.
 */
#include <gtest/gtest.h>

#include "processor/CompressedSampleDecoder.h"
#include "writers/CompressedSampleEncoder.h"

#include <cmath>
#include <limits>
#include <vector>

namespace
{
// Goes through uint8_t so that bytes from 0x80 up come out as 128 to 255 even where char is
// signed. As ints they are also printed as numbers when a comparison fails.
std::vector<int> bytesOf (const juce::MemoryBlock& block)
{
    std::vector<int> bytes;

    for (size_t i = 0; i < block.getSize(); ++i)
        bytes.push_back ((int) (std::uint8_t) block[i]);

    return bytes;
}

// Builds the expected 16 header bytes, with the multi-byte fields low byte first: 777 frames give
// 9, 3, 0, 0. Just the low 16 bits of numFrames are written, so a case must stay below 65536
// frames.
std::vector<int> headerFor (int numFrames, int framesPerBlock, int numChannels)
{
    return { 0x76,
             0x6d,
             0x74,
             0x7a,
             0,
             0,
             0,
             0,
             numFrames & 0xff,
             (numFrames >> 8) & 0xff,
             0,
             0,
             framesPerBlock & 0xff,
             (framesPerBlock >> 8) & 0xff,
             numChannels,
             16 };
}
} // namespace

TEST (CompressedSampleEncoderTest, WritesTheExactBitsOfSmallStreams)
{
    struct Case
    {
        std::vector<int> values;
        int numChannels;
        int framesPerBlock;
        std::vector<int> streamBytes;
        const char* why;
    };

    // A block holds the 5-bit widths of its channels first, then the frames interleaved, magnitude
    // before sign. In the stereo case the first channel's 1 and -2 need width 2 and the second
    // channel width 0: 00010 00000, then 01 0, 0, 10 1, 0. These 18 bits take three bytes.
    const Case cases[] = {
        // width 3: 0 0 0 1 1, then 5 as 1 0 1 with sign 0, then 3 as 0 1 1 with sign 1
        { { 5, -3 }, 1, 2, { 0xb8, 0x1c }, "widths and magnitudes go most significant bit first, from bit 0 up" },
        { { 1, 0, -2, 0 },
          2,
          2,
          { 0x08, 0x48, 0x01 },
          "each channel gets its own width, and a silent channel still spends a sign bit per value" },
        { { 7, 0, 0 },
          1,
          2,
          { 0xf8, 0x00, 0x00 },
          "every block chooses its width anew: the silent last block has width 0" },
        { { 0 }, 1, 1, { 0x00 }, "an all-zero block is five zero width bits and one sign bit" },
        { { 32767, -40000 },
          1,
          2,
          { 0xc1, 0xff, 0x5f, 0x00, 0x40 },
          "magnitudes beyond the 16-bit range are clamped to 32768 in width 16" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        // The cast binds before the division, so four values in two channels are two frames.
        const auto numFrames = (int) c.values.size() / c.numChannels;
        auto expected = headerFor (numFrames, c.framesPerBlock, c.numChannels);
        expected.insert (expected.end(), c.streamBytes.begin(), c.streamBytes.end());

        EXPECT_EQ (
            bytesOf (CompressedSampleEncoder::encode (c.values.data(), numFrames, c.numChannels, c.framesPerBlock)),
            expected);
    }
}

TEST (CompressedSampleEncoderTest, RefusesWhatNoDecoderCouldPlay)
{
    // Six zeros cover the largest case, two frames of three channels.
    const int values[6] = {};

    struct Case
    {
        const int* values;
        int numFrames;
        int numChannels;
        int framesPerBlock;
        const char* why;
    };

    const Case cases[] = {
        { values, 3, 0, 64, "no channels" },
        { values, 2, 3, 64, "three channels" },
        { values, 3, 1, 0, "zero frames per block" },
        { values, 3, 1, 65536, "frames per block beyond the 16-bit field" },
        { values, -1, 1, 64, "negative frame count" },
        { nullptr, 3, 1, 64, "no values for three frames" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        EXPECT_EQ (CompressedSampleEncoder::encode (c.values, c.numFrames, c.numChannels, c.framesPerBlock).getSize(),
                   0u);
    }

    // The overload for float buffers must refuse a third channel too. The buffer is cleared
    // because JUCE leaves new samples undefined.
    juce::AudioBuffer<float> threeChannels (3, 8);
    threeChannels.clear();
    EXPECT_EQ (CompressedSampleEncoder::encode (threeChannels).getSize(), 0u);

    // A null pointer is accepted when there are no frames to read, so an empty stream differs from
    // a refusal by its header.
    EXPECT_EQ (bytesOf (CompressedSampleEncoder::encode (nullptr, 0, 2, 64)), headerFor (0, 64, 2))
        << "an empty stream is a header alone";
}

TEST (CompressedSampleEncoderTest, QuantisesToTheNearestStoredValue)
{
    struct Case
    {
        float sample;
        int expected;
        const char* why;
    };

    // One step is 1 / 32767, so 2.6 steps must give 3, where truncation would give 2.
    const Case cases[] = {
        { 0.0f, 0, "silence" },
        { -0.0f, 0, "minus zero is stored as zero" },
        { 1.0f, 32767, "full scale" },
        { -1.0f, -32767, "negative full scale is symmetric" },
        { 1.5f, 32767, "overs are clamped" },
        { -7.0f, -32767, "negative overs are clamped" },
        { 0.4f / 32767.0f, 0, "below half a step rounds to zero" },
        { 2.6f / 32767.0f, 3, "rounds to nearest" },
        { -2.6f / 32767.0f, -3, "rounds to nearest below zero" },
        { std::numeric_limits<float>::quiet_NaN(), 0, "NaN gives silence" },
        { std::numeric_limits<float>::infinity(), 32767, "infinity is clamped" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        EXPECT_EQ (CompressedSampleEncoder::quantise (c.sample), c.expected);
    }
}

TEST (CompressedSampleEncoderTest, DecodesBackToTheExactQuantisedValues)
{
    struct Case
    {
        int numChannels;
        int numFrames;
        int framesPerBlock;
        const char* why;
    };

    const Case cases[] = {
        { 1, 1000, 64, "mono, a short last block" },
        { 2, 777, 64, "stereo, channels of different widths" },
        { 2, 300, 1, "one frame per block: widths before every frame" },
        { 1, 50, 65535, "one block longer than the stream" },
        { 2, 513, 7, "blocks that do not divide the stream" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);

        // A decaying tone on the left and sparse full-scale spikes and silence on the right, so blocks use
        // every width from 0 to 15.
        std::vector<int> values;
        // Seeded by the frame count, so a failing case repeats with the same values.
        juce::Random random (c.numFrames);

        for (int f = 0; f < c.numFrames; ++f)
        {
            // Falls by a factor of about e^12 over the stream, so the tone ends below half a step
            // and rounds to zero.
            const auto decay = std::exp (-f / (c.numFrames / 12.0));
            values.push_back ((int) std::lround (32767.0 * decay * std::sin (f * 0.37)));

            // Spikes win over silent stretches: frame 0 gives 32767 although f / 40 is 0 there,
            // and frame 97 gives -32768. The upper end of nextInt's range is exclusive, so the
            // noise runs from -9 to 9.
            if (c.numChannels == 2)
                values.push_back (f % 97 == 0         ? (f % 2 == 0 ? 32767 : -32768)
                                  : (f / 40) % 3 == 0 ? 0
                                                      : random.nextInt ({ -9, 10 }));
        }

        const auto stream =
            CompressedSampleEncoder::encode (values.data(), c.numFrames, c.numChannels, c.framesPerBlock);
        // ASSERT leaves the test here, so a refused stream never reaches the decoder.
        ASSERT_GT (stream.getSize(), (size_t) CompressedSampleEncoder::headerSize);

        CompressedSampleDecoder decoder;
        decoder.start (static_cast<const std::uint8_t*> (stream.getData()), stream.getSize());

        // Counted, so that a broken stream gives one failure and not one per sample.
        int mismatches = 0;

        for (int f = 0; f < c.numFrames; ++f)
        {
            float frame[2] = {};
            decoder.decodeFrame (frame);

            // Compared without a tolerance: the decoder has to produce the same float as this
            // division by 32767.
            for (int ch = 0; ch < c.numChannels; ++ch)
                if (frame[ch] != (float) values[(size_t) (f * c.numChannels + ch)] / 32767.0f)
                    ++mismatches;
        }

        EXPECT_EQ (mismatches, 0);
        EXPECT_EQ (decoder.getFrameIndex(), 0u) << "the decoder ends exactly at the stream's last frame";
        EXPECT_EQ (decoder.getBitPosition(), 0u);
    }
}
