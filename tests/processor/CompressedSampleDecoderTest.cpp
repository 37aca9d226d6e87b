/*
 * Writes small streams bit by bit and checks what the decoder makes of them: exact floats, bit
 * positions and frame indices. A block opens with one 5-bit width per channel; each value then
 * takes that many magnitude bits and one sign bit, and is divided by the stream's divisor. start
 * comes first, and each decodeFrame carries on from the one before, going back to the first frame
 * after the last. Bit positions count from the first width.
 */
#include "SampleFixtures.h"

#include "processor/CompressedSampleDecoder.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace fixtures;

namespace
{
struct Decoded
{
    float values[2];
};

Decoded decode (CompressedSampleDecoder& decoder)
{
    // 99 is a value no test expects, so a channel the decoder leaves unwritten can't pass for a
    // decoded one.
    Decoded d { { 99.0f, 99.0f } };
    decoder.decodeFrame (d.values);
    return d;
}
} // namespace

TEST (CompressedSampleDecoderTest, ReadsMostSignificantBitFirstFromTheLowBitOfEachByte)
{
    BitWriter body;
    body.bits ({ 0, 0, 0, 1, 1 }); // width 3
    body.bits ({ 1, 0, 1, 0 });    // 5, positive
    body.bits ({ 0, 1, 1, 1 });    // 3, negative
    const auto bytes = stream (2, 2, 1, body);

    CompressedSampleDecoder decoder;
    decoder.start (bytes.data(), bytes.size());

    EXPECT_EQ (decoder.getDivisor(), 32767.0f);
    EXPECT_EQ (decode (decoder).values[0], 5.0f / 32767.0f);
    // 5 width bits, 3 magnitude bits and the sign.
    EXPECT_EQ (decoder.getBitPosition(), 9u);
    EXPECT_EQ (decode (decoder).values[0], -3.0f / 32767.0f);
}

TEST (CompressedSampleDecoderTest, ReadsWidthsAtEachBlockStartAndRewindsAfterTheLastFrame)
{
    // Three frames, two per block: widths before frames 0 and 2.
    BitWriter body;
    body.number (2, 5);
    body.value (3, 2);
    body.value (-1, 2);
    body.number (4, 5);
    body.value (9, 4);
    const auto bytes = stream (3, 2, 1, body);

    CompressedSampleDecoder decoder;
    decoder.start (bytes.data(), bytes.size());

    struct Step
    {
        float expected;
        std::uint32_t frameIndexAfter;
        std::uint64_t bitPositionAfter;
        const char* why;
    };

    // Positions add up as 5 + 2 + 1 = 8, then 2 + 1 more make 11; the third frame would end at 21
    // but rewinds to 0. One decoder runs through all the steps, so their order matters.
    const Step steps[] = {
        { 3.0f / 32767.0f, 1, 8, "frame 0 after the first block's width" },
        { -1.0f / 32767.0f, 2, 11, "frame 1 without a width" },
        { 9.0f / 32767.0f, 0, 0, "frame 2 reads the second width, then rewinds" },
        { 3.0f / 32767.0f, 1, 8, "frame 0 again, with the first width read anew" },
    };

    for (const auto& s : steps)
    {
        SCOPED_TRACE (s.why);
        EXPECT_EQ (decode (decoder).values[0], s.expected);
        EXPECT_EQ (decoder.getFrameIndex(), s.frameIndexAfter);
        EXPECT_EQ (decoder.getBitPosition(), s.bitPositionAfter);
    }
}

TEST (CompressedSampleDecoderTest, DecodesTheExtremeWidths)
{
    struct Case
    {
        // The 5 bits of a width hold 0 to 31.
        int width;
        std::int64_t value;
        float expected;
        bool expectNegative;
        const char* why;
    };

    const Case cases[] = {
        { 0, 0, 0.0f, false, "width 0, sign 0" },
        { 0, -0, -0.0f, true, "width 0 with sign 1 is minus zero" },
        { 31, 2147483647, 2147483647.0f / 32767.0f, false, "width 31, every magnitude bit set" },
        { 31, -2147483647, -2147483647.0f / 32767.0f, true, "width 31, negative" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        BitWriter body;
        body.number ((std::uint32_t) c.width, 5);

        // An integer -0 is just 0, so minus zero can't be passed to value; its sign bit is written
        // directly.
        if (c.width == 0)
            body.bit (c.expectNegative ? 1 : 0);
        else
            body.value (c.value, c.width);

        // A second frame keeps the decoder from rewinding after the first, which would put the
        // position checked below back to 0.
        body.value (0, 0);
        const auto bytes = stream (2, 2, 1, body);

        CompressedSampleDecoder decoder;
        decoder.start (bytes.data(), bytes.size());
        const auto first = decode (decoder).values[0];
        EXPECT_EQ (first, c.expected);
        // -0.0f == 0.0f holds, so the comparison above can't tell the signs apart.
        EXPECT_EQ (std::signbit (first), c.expectNegative);
        // Every value, width 0 included, costs its width plus one sign bit.
        EXPECT_EQ (decoder.getBitPosition(), 5u + (std::uint64_t) c.width + 1u);
    }
}

TEST (CompressedSampleDecoderTest, TwoChannelStreamsAlternateWithinEachFrame)
{
    BitWriter body;
    body.number (3, 5); // left width
    body.number (1, 5); // right width
    // A frame holds its left value, then its right one, each at its own channel's width: 4 bits
    // and 2 bits here, signs included.
    body.value (7, 3);
    body.value (-1, 1);
    body.value (-4, 3);
    body.value (0, 1);
    const auto bytes = stream (2, 4, 2, body);

    CompressedSampleDecoder decoder;
    decoder.start (bytes.data(), bytes.size());
    EXPECT_EQ (decoder.getNumChannels(), 2);

    const auto frame0 = decode (decoder);
    EXPECT_EQ (frame0.values[0], 7.0f / 32767.0f);
    EXPECT_EQ (frame0.values[1], -1.0f / 32767.0f);

    const auto frame1 = decode (decoder);
    EXPECT_EQ (frame1.values[0], -4.0f / 32767.0f);
    EXPECT_EQ (frame1.values[1], 0.0f);
}

TEST (CompressedSampleDecoderTest, TheDivisorFollowsTheBits)
{
    struct Case
    {
        int bits;
        float divisor;
        const char* why;
    };

    // The divisor is 2^(bits - 1) - 1, so 8 bits give 127 and 24 give 8388607; 0 bits count as 2
    // and give 1.
    const Case cases[] = {
        { 8, 127.0f, "8-bit scale" },
        { 2, 1.0f, "smallest meaningful scale" },
        { 24, 8388607.0f, "24-bit scale" },
        { 0, 1.0f, "bits below 2 are clamped rather than dividing by zero or less" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        BitWriter body;
        body.number (2, 5);
        body.value (1, 2);
        const auto bytes = stream (2, 2, 1, body, c.bits);

        CompressedSampleDecoder decoder;
        decoder.start (bytes.data(), bytes.size());
        EXPECT_EQ (decoder.getDivisor(), c.divisor);
        EXPECT_EQ (decode (decoder).values[0], 1.0f / c.divisor);
    }
}

TEST (CompressedSampleDecoderTest, NeverReadsPastItsEntryAndDecodesMissingBitsAsSilence)
{
    // One real frame, a header claiming 1000, and bytes beyond the entry that would decode loudly if read.
    BitWriter body;
    body.number (15, 5);
    body.value (-12345, 15);
    auto bytes = stream (1000, 1000, 1, body);
    const auto entrySize = bytes.size();
    // Grown before data() is taken, as growing can move the bytes. The decoder is told entrySize,
    // so the 0xff bytes are in memory but outside its range.
    bytes.resize (entrySize + 64, 0xff);

    CompressedSampleDecoder decoder;
    decoder.start (bytes.data(), entrySize);

    EXPECT_EQ (decode (decoder).values[0], -12345.0f / 32767.0f);

    // Frame 1 starts inside the entry's last byte and runs past it: the missing bits are zeros.
    for (int i = 1; i < 1000; ++i)
        ASSERT_EQ (decode (decoder).values[0], 0.0f) << "frame " << i;

    // Rewound after the header's last frame: the real frame again.
    EXPECT_EQ (decode (decoder).values[0], -12345.0f / 32767.0f);
}

TEST (CompressedSampleDecoderTest, AStreamShorterThanItsHeaderDecodesSilence)
{
    const auto bytes = streamHeader (10, 4, 1);
    CompressedSampleDecoder decoder;
    // Only 8 bytes are passed, so there is no frame data to read; the 99 set in decode shows
    // whether zeros are really written.
    decoder.start (bytes.data(), 8);

    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (decode (decoder).values[0], 0.0f);
}
