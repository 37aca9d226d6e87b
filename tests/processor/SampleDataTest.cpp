/*
 * Checks the way from sample bytes to playable values: SampleData accepts or refuses a WAV file or
 * compressed stream, and CompressedSampleDecoder turns a stream into floats frame by frame. The
 * refusal tests feed it fixtures built byte by byte, while the round trips start from
 * CompressedSampleEncoder. A 16-bit value v is expected to decode to exactly v / 32767.
 */
#include "SampleFixtures.h"

#include "processor/CompressedSampleDecoder.h"
#include "processor/SampleData.h"
#include "writers/CompressedSampleEncoder.h"
#include "writers/WavSampleWriter.h"

#include <gtest/gtest.h>

#include <random>

using namespace fixtures;

TEST (SampleDataTest, RefusesCompressedStreamsAVoiceCannotPlay)
{
    struct Case
    {
        Bytes bytes;
        std::size_t size; // 0: all of bytes
        bool accepted;
        int frames;
        const char* why;
    };

    // One body byte. Counting one bit per value, it can hold 8 values, or 4 stereo frames, which
    // is where the huge frame count below is capped.
    BitWriter eightValues;
    for (int i = 0; i < 8; ++i)
        eightValues.bit (0);

    // The header takes 16 bytes (4 + 4 + 4 + 2 + 1 + 1), so 15 cuts it short. The divisor is
    // 2^(bits - 1) - 1: 32767 for 16 bits, but 0 for a single bit.
    const Case cases[] = {
        { stream (4, 4, 2, eightValues), 0, true, 4, "well formed" },
        { stream (4, 4, 2, eightValues), 15, false, 0, "shorter than the header" },
        { stream (4, 0, 2, eightValues), 0, false, 0, "zero frames per block" },
        { stream (4, 4, 0, eightValues), 0, false, 0, "zero channels" },
        { stream (4, 4, 3, eightValues), 0, false, 0, "three channels" },
        { stream (4, 4, 1, eightValues, 1), 0, false, 0, "one bit leaves a divisor of 0" },
        { stream (4, 4, 1, eightValues, 33), 0, false, 0, "bits beyond 32" },
        { stream (4, 4, 1, eightValues, 32), 0, true, 4, "32 bits" },
        { stream (1, 4, 1, eightValues), 0, false, 0, "a single frame cannot be interpolated" },
        { stream (0xffffffffu, 4, 2, eightValues), 0, true, 4, "frame count capped at what the bits can hold" },
        { streamHeader (100, 4, 1), 0, false, 0, "a header without data holds no frames" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        const auto sample = SampleData::fromCompressedStream (c.bytes.data(), c.size != 0 ? c.size : c.bytes.size());
        // Stops the test on a mismatch, because the optional is dereferenced below whenever
        // acceptance is expected.
        ASSERT_EQ (sample.has_value(), c.accepted);

        if (c.accepted)
        {
            EXPECT_TRUE (sample->isCompressed);
            // The sample points into the caller's bytes instead of copying them, so those bytes
            // must outlive it. The size includes the header.
            EXPECT_EQ (sample->streamBytes, c.bytes.data());
            EXPECT_EQ (sample->streamSize, c.bytes.size());
            EXPECT_EQ (sample->frameCount, c.frames);
        }
    }

    // The size would be large enough for a header, so only a check of the pointer itself can
    // refuse this.
    EXPECT_FALSE (SampleData::fromCompressedStream (nullptr, 100).has_value());
}

TEST (SampleDataTest, RefusesWavFilesAVoiceCannotPlay)
{
    struct Case
    {
        Bytes bytes;
        bool accepted;
        const char* why;
    };

    // Six values still make two whole frames of three channels, so that case is refused for its
    // channel count and not for being too short.
    const std::vector<std::int16_t> values (6, 1000);
    const Case cases[] = {
        { RiffWriter().format (2).data (values).bytes, true, "stereo" },
        { RiffWriter().data (values).bytes, true, "mono by default" },
        { RiffWriter().format (3).data (values).bytes, false, "three channels" },
        { RiffWriter().format (0).data (values).bytes, false, "zero channels" },
        { RiffWriter().format (1).data ({ 5 }).bytes, false, "one frame" },
        { RiffWriter().format (1).bytes, false, "no data" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        const auto sample = SampleData::fromWav (c.bytes.data(), c.bytes.size());
        ASSERT_EQ (sample.has_value(), c.accepted);

        if (c.accepted)
        {
            EXPECT_FALSE (sample->isCompressed);
            EXPECT_EQ (sample->pcmValue (0), 1000);
        }
    }
}

TEST (SampleDataTest, ReadsPcmValuesAtAnyAlignment)
{
    // The extremes check the sign handling, and 258 (0x0102) shows a wrong byte order, since
    // swapped it would read as 513.
    const std::int16_t values[] = { -32768, 32767, -2, 258 };
    const auto block = WavSampleWriter::write (values, 2, 2);

    // Shift the file by one byte, as an archive entry at an odd offset would be.
    Bytes shifted (1, 0);
    shifted.insert (
        shifted.end(), (const std::uint8_t*) block.getData(), (const std::uint8_t*) block.getData() + block.getSize());
    // Skips the filler byte, so the file starts at an odd address; the size remains that of the
    // file alone.
    const auto sample = SampleData::fromWav (shifted.data() + 1, block.getSize());
    ASSERT_TRUE (sample.has_value());

    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (sample->pcmValue (i), values[i]) << "value " << i;
}

TEST (SampleDataTest, EncoderAndDecoderRoundTripSixteenBitAudioExactly)
{
    struct Case
    {
        int channels;
        int frames;
        int framesPerBlock;
        const char* why;
    };

    // 999 frames fill 15 blocks of 64 and leave 39 for the last one; 257 frames fill 36 blocks of
    // 7 and leave 5.
    const Case cases[] = {
        { 1, 1000, 64, "mono, default blocks" },
        { 2, 999, 64, "stereo with a short last block" },
        { 2, 300, 1, "one frame per block" },
        { 1, 257, 7, "odd block length" },
    };

    // The fixed seed makes a failure repeatable.
    std::mt19937 random (1234);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        std::vector<int> values ((std::size_t) (c.frames * c.channels));

        // Loud, quiet and silent stretches, so block widths vary from 0 to 15.
        for (std::size_t i = 0; i < values.size(); ++i)
        {
            // Counts values, not frames, so a stretch covers 150 mono or 75 stereo frames and does
            // not line up with the blocks of 64.
            const auto stretch = (i / 150) % 3;
            // The range is symmetric because the magnitude of -32768 would need a 16th bit. The
            // quiet stretch, up to 40, needs at most 6 bits.
            const int range = stretch == 0 ? 32767 : (stretch == 1 ? 40 : 0);
            values[i] = std::uniform_int_distribution<int> (-range, range) (random);
        }

        const auto block = CompressedSampleEncoder::encode (values.data(), c.frames, c.channels, c.framesPerBlock);
        const auto sample = SampleData::fromCompressedStream (block.getData(), block.getSize());
        ASSERT_TRUE (sample.has_value());
        EXPECT_EQ (sample->frameCount, c.frames);
        EXPECT_EQ (sample->channelCount, c.channels);

        CompressedSampleDecoder decoder;
        decoder.start (sample->streamBytes, sample->streamSize);

        for (int f = 0; f < c.frames; ++f)
        {
            // Room for two channels; a mono stream is checked in the first one only.
            float out[2] {};
            decoder.decodeFrame (out);

            for (int ch = 0; ch < c.channels; ++ch)
                ASSERT_EQ (out[ch], (float) values[(std::size_t) (f * c.channels + ch)] / 32767.0f)
                    << "frame " << f << " channel " << ch;
        }

        // Delivering the last frame winds the decoder back to frame 0 and bit 0, rather than
        // leaving it at the end of the stream.
        EXPECT_EQ (decoder.getFrameIndex(), 0u);
        EXPECT_EQ (decoder.getBitPosition(), 0u);
    }
}

TEST (SampleDataTest, DecodesEverySixteenBitValueToItsQuotient)
{
    std::vector<int> values;
    for (int v = -32767; v <= 32767; ++v)
        values.push_back (v);

    // Blocks of one frame give every width from 0 to 15.
    const auto block = CompressedSampleEncoder::encode (values.data(), (int) values.size(), 1, 1);
    // Fed with the encoder's block directly, without the checks of SampleData.
    CompressedSampleDecoder decoder;
    decoder.start (static_cast<const std::uint8_t*> (block.getData()), block.getSize());

    for (const auto v : values)
    {
        float out[2] {};
        decoder.decodeFrame (out);
        // volatile forces the expected division to happen at run time, as the decoder's arithmetic
        // does.
        volatile auto asFloat = (float) v;
        ASSERT_EQ (out[0], asFloat / 32767.0f) << v;
    }
}
