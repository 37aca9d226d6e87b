/*
 * Runs WavSample::read over WAV images built in memory and over the output of
 * WavSampleWriter::write. RiffWriter lays chunks down in call order, so a case can put them in odd
 * places or claim a false size. The result points into the caller's buffer instead of holding a
 * copy, so that buffer must outlive it.
 */
#include "SampleFixtures.h"

#include "processor/WavSample.h"
#include "writers/WavSampleWriter.h"

#include <gtest/gtest.h>

using namespace fixtures;

TEST (WavSampleTest, WalksChunksAcrossAnOddBodyAndItsPadByte)
{
    // The 5-byte body takes 6 bytes in the file, so a walk that ignores the pad byte would look
    // for the data header one byte early. 200 values over two channels make 100 frames.
    const auto file = RiffWriter().format (2).chunk ("LIST", Bytes (5, 'x')).data (std::vector<std::int16_t> (200, 7));
    const auto info = WavSample::read (file.bytes.data(), file.bytes.size());

    EXPECT_EQ (info.channelCount, 2);
    EXPECT_EQ (info.frameCount, 100);
    // 12 RIFF + 24 fmt + 8 + 5 + 1 pad LIST + 8 data header.
    EXPECT_EQ (info.data, file.bytes.data() + 58);
}

TEST (WavSampleTest, FollowsTheSubsetsRules)
{
    struct Case
    {
        Bytes bytes;
        int channels;
        int frames;
        const char* why;
    };

    const std::vector<std::int16_t> eightValues (8, 1);

    // The last argument is the size the header claims: 1000 over a body of 10 bytes, which holds 5
    // mono frames of 2 bytes.
    auto truncated = RiffWriter().format (1).chunk ("data", Bytes (10, 0), 1000).bytes;
    auto lateFmt = RiffWriter().data (eightValues).format (2).bytes;
    auto twice = RiffWriter().format (2).format (1).data (eightValues).bytes;
    auto dataTwice = RiffWriter().data (eightValues).data (std::vector<std::int16_t> (4, 0)).bytes;
    auto hugeChunk = RiffWriter().format (2).chunk ("junk", Bytes (8, 0), 0xffffffff).bytes;
    // Gives a walk that wrapped in 32 bits somewhere to go on: 8 + 0xffffffff becomes 7, which is
    // still inside the file.
    hugeChunk.resize (hugeChunk.size() + 40, 0);

    // The data chunk starts at byte 36 of 48: 12 bytes before the end, past the 13-byte rule.
    const auto lateData = RiffWriter().format (1).chunk ("data", Bytes (4, 1)).bytes;

    const Case cases[] = {
        { RiffWriter().data (eightValues).bytes, 1, 8, "without fmt the sample is mono" },
        { RiffWriter().format (2).bytes, 2, 0, "without data there are no frames" },
        { truncated, 1, 5, "data claiming more than the file holds gives only the frames present" },
        { lateFmt, 2, 4, "the channel count is applied once the whole file is walked" },
        { twice, 1, 8, "a repeated fmt replaces the earlier one" },
        { dataTwice, 1, 4, "a repeated data replaces the earlier one" },
        { hugeChunk, 2, 0, "a chunk size near 4 GiB ends the walk without wrapping" },
        { lateData, 1, 0, "a chunk too close to the end is ignored" },
        { RiffWriter().format (0).data (eightValues).bytes, 0, 0, "channel count 0 gives no frames" },
        { RiffWriter().format (-2).data (eightValues).bytes, -2, 0, "negative channel count gives no frames" },
        { Bytes (11, 0), 1, 0, "shorter than the RIFF header" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        const auto info = WavSample::read (c.bytes.data(), c.bytes.size());
        EXPECT_EQ (info.channelCount, c.channels);
        EXPECT_EQ (info.frameCount, c.frames);
    }
}

TEST (WavSampleTest, ReadsWhatTheWriterWrites)
{
    const std::int16_t values[] = { 1, -1, 32767, -32768, 0, 300 };
    const auto block = WavSampleWriter::write (values, 3, 2);
    const auto info = WavSample::read (block.getData(), block.getSize());

    ASSERT_EQ (info.channelCount, 2);
    ASSERT_EQ (info.frameCount, 3);

    for (int i = 0; i < 6; ++i)
    {
        // The low byte comes first, and the casts bring the sign back: 2c 01 gives 300, 00 80
        // gives -32768.
        const auto v = (std::int16_t) (std::uint16_t) (info.data[2 * i] | (info.data[2 * i + 1] << 8));
        EXPECT_EQ (v, values[i]) << "value " << i;
    }

    // The arguments are frames, then channels, so this asks for 2 frames of 3 channels and gets an
    // empty block.
    EXPECT_EQ (WavSampleWriter::write (values, 2, 3).getSize(), 0u);
}
