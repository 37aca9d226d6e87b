#include "SampleFixtures.h"

#include "processor/CompressedSampleDecoder.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <cstring>
#include <random>
#include <vector>

using namespace fixtures;

// decodeFrames takes runs of a block through a loop of its own; it must give the bits decodeFrame gives frame by
// frame, and leave the decoder at the same place, for every stream a voice may be handed.
namespace
{
/** Decodes numFrames frames of the stream frame by frame and in chunks (chunk 0: random sizes from 1 to 300),
    comparing the bits of every frame's values and, after each chunk, the decoder's place.
*/
void expectSameDecoding (const std::uint8_t* stream, std::size_t size, int numFrames, int chunk, std::mt19937& random)
{
    // Set bits after the stream's end: a read past it must still see zeros.
    std::vector<std::uint8_t> guarded (stream, stream + size);
    guarded.resize (size + 16, 0xa5);

    CompressedSampleDecoder plain, runs;
    plain.start (guarded.data(), size);
    runs.start (guarded.data(), size);

    std::vector<float> expected ((std::size_t) (2 * numFrames), 7.0f), actual ((std::size_t) (2 * numFrames), 7.0f);
    auto* expectedFrames = reinterpret_cast<float (*)[2]> (expected.data());
    auto* actualFrames = reinterpret_cast<float (*)[2]> (actual.data());

    for (int done = 0; done < numFrames;)
    {
        auto count = chunk > 0 ? chunk : std::uniform_int_distribution<int> (1, 300) (random);
        count = std::min (count, numFrames - done);

        for (int n = 0; n < count; ++n)
            plain.decodeFrame (expectedFrames[done + n]);

        runs.decodeFrames (actualFrames + done, count);
        done += count;

        ASSERT_EQ (runs.getBitPosition(), plain.getBitPosition()) << "after frame " << done;
        ASSERT_EQ (runs.getFrameIndex(), plain.getFrameIndex()) << "after frame " << done;
    }

    // A one-channel stream's frames hold one value each.
    const auto channels = size > 14 && stream[14] == 2 ? 2 : 1;

    for (int n = 0; n < numFrames; ++n)
        ASSERT_EQ (std::memcmp (expectedFrames[n], actualFrames[n], sizeof (float) * (std::size_t) channels), 0)
            << "frame " << n << ": " << expectedFrames[n][0] << ", " << expectedFrames[n][1] << " decoded as "
            << actualFrames[n][0] << ", " << actualFrames[n][1];
}

/** A well-formed stream: random widths per block (the 16-bit scale's 0..15, and 16..31 with the given chance),
    random magnitudes below 2^width with both signs, zeros among them (a set sign bit on a zero decodes as -0).
*/
Bytes makeRandomStream (
    std::mt19937& random, std::uint32_t frameCount, int framesPerBlock, int channels, int bits, double wideChance = 0.2)
{
    BitWriter body;

    for (std::uint32_t frame = 0; frame < frameCount; frame += (std::uint32_t) framesPerBlock)
    {
        int widths[2];

        for (int c = 0; c < channels; ++c)
        {
            widths[c] = std::uniform_real_distribution<double> (0.0, 1.0) (random) >= wideChance
                            ? std::uniform_int_distribution<int> (0, 15) (random)
                            : std::uniform_int_distribution<int> (16, 31) (random);
            body.number ((std::uint32_t) widths[c], 5);
        }

        for (int n = 0; n < framesPerBlock && frame + (std::uint32_t) n < frameCount; ++n)
        {
            for (int c = 0; c < channels; ++c)
            {
                const auto magnitude =
                    widths[c] == 0 || random() % 8 == 0
                        ? 0u
                        : (std::uint32_t) (((std::uint64_t) random() << 16 ^ random()) & ((1ull << widths[c]) - 1));
                body.number (magnitude, widths[c]);
                body.bit ((int) (random() & 1u));
            }
        }
    }

    return stream (frameCount, framesPerBlock, channels, body, bits);
}

/** The entries of an instrument archive whose names end in ".zpk", as (data, size) in its bytes. */
std::vector<std::pair<const std::uint8_t*, std::size_t>> findCompressedEntries (const juce::MemoryBlock& archive)
{
    std::vector<std::pair<const std::uint8_t*, std::size_t>> entries;
    const auto* bytes = static_cast<const std::uint8_t*> (archive.getData());
    const auto size = archive.getSize();
    const auto read32 = [&] (std::size_t at)
    {
        return at + 4 <= size ? (std::uint32_t) bytes[at] | ((std::uint32_t) bytes[at + 1] << 8)
                                    | ((std::uint32_t) bytes[at + 2] << 16) | ((std::uint32_t) bytes[at + 3] << 24)
                              : 0u;
    };

    // Magic, entry count, 24 reserved bytes, then the 64-byte names, the offsets and the sizes.
    const auto count = (std::size_t) read32 (4);

    for (std::size_t e = 0; e < count && 32 + 72 * (e + 1) <= size; ++e)
    {
        const auto* name = reinterpret_cast<const char*> (bytes + 32 + 64 * e);
        const auto nameLength = strnlen (name, 64);
        const auto offset = (std::size_t) read32 (32 + 64 * count + 4 * e);
        const auto entrySize = (std::size_t) read32 (32 + 68 * count + 4 * e);

        if (nameLength > 4 && std::memcmp (name + nameLength - 4, ".zpk", 4) == 0 && offset <= size
            && entrySize <= size - offset)
            entries.emplace_back (bytes + offset, entrySize);
    }

    return entries;
}

std::uint32_t headerFrameCount (const Bytes& s)
{
    return (std::uint32_t) s[8] | ((std::uint32_t) s[9] << 8) | ((std::uint32_t) s[10] << 16)
           | ((std::uint32_t) s[11] << 24);
}
} // namespace

TEST (CompressedDecodeRunIdentityTest, DecodesEveryStreamOfTheBuiltInstrumentAsFrameByFrame)
{
#if defined(TAMBRIX_TEST_INSTRUMENT_ARCHIVE)
    juce::MemoryBlock archive;
    ASSERT_TRUE (juce::File (TAMBRIX_TEST_INSTRUMENT_ARCHIVE).loadFileAsData (archive))
        << "build the tambrix_content target";
    const auto entries = findCompressedEntries (archive);
    ASSERT_FALSE (entries.empty());
    std::mt19937 random (22);

    for (const auto& [data, size] : entries)
    {
        ASSERT_GE (size, (std::size_t) CompressedSampleDecoder::headerSize);
        const auto frames = (int) ((std::uint32_t) data[8] | ((std::uint32_t) data[9] << 8)
                                   | ((std::uint32_t) data[10] << 16) | ((std::uint32_t) data[11] << 24));

        // Past the last frame too: the stream starts again there.
        expectSameDecoding (data, size, frames + 700, 0, random);

        if (HasFatalFailure())
            return;
    }
#else
    GTEST_SKIP() << "the build synthesises no content (tools are off)";
#endif
}

TEST (CompressedDecodeRunIdentityTest, DecodesRandomWellFormedStreamsAsFrameByFrame)
{
    struct Case
    {
        std::uint32_t frameCount;
        int framesPerBlock, channels, bits, chunk;
        const char* why;
    };

    const Case cases[] = {
        { 5000, 64, 1, 16, 0, "mono, chunks cutting across blocks" },
        { 5000, 64, 2, 16, 0, "stereo, chunks cutting across blocks" },
        { 3001, 37, 1, 16, 1, "one frame at a time" },
        { 3001, 37, 2, 16, 7, "odd chunks and blocks" },
        { 999, 1, 2, 16, 64, "a width pair before every frame" },
        { 700, 1000, 1, 16, 300, "a block longer than the stream" },
        { 4000, 256, 2, 16, 4096, "one chunk over the rewind" },
        { 3000, 64, 1, 24, 0, "24-bit scale (divides)" },
        { 3000, 64, 2, 2, 0, "2-bit scale" },
        { 3000, 64, 2, 32, 0, "32-bit scale" },
    };

    std::mt19937 random (7);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        const auto s = makeRandomStream (random, c.frameCount, c.framesPerBlock, c.channels, c.bits);
        expectSameDecoding (s.data(), s.size(), (int) (3 * c.frameCount + 11), c.chunk, random);
    }
}

TEST (CompressedDecodeRunIdentityTest, DecodesDamagedStreamsAsFrameByFrame)
{
    struct Case
    {
        int channels;
        std::uint32_t claimedFrames;
        int framesPerBlock;
        double keptShare; // of the well-formed stream's bytes
        bool isNoise;     // random bytes after the header instead of blocks
        const char* why;
    };

    const Case cases[] = {
        { 1, 4000, 64, 0.5, false, "truncated mono: the rest decodes as silence" },
        { 2, 4000, 64, 0.5, false, "truncated stereo" },
        { 2, 4000, 50, 0.999, false, "cut within the last word" },
        { 1, 4000, 64, 0.0, false, "header only" },
        { 1, 4000, 33, 1.0, true, "noise: random widths and values" },
        { 2, 4000, 3, 1.0, true, "noise, stereo, short blocks" },
        { 2, 0, 64, 0.3, false, "frame count 0: never rewinds" },
        { 1, 1000, 64, 1.0, false, "claims fewer frames than it holds: rewinds mid-data" },
        { 2, 999, 1000, 1.0, false, "stereo, rewinds mid-data within a block" },
        { 1, 0xffffffffu, 64, 0.4, false, "frame count at its largest" },
    };

    std::mt19937 random (99);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        // Narrow widths only, so that the runs reach the end of the data and the rewind.
        auto s = makeRandomStream (random, 4000, c.framesPerBlock, c.channels, 16, c.isNoise ? 0.2 : 0.0);

        if (c.isNoise)
            for (std::size_t i = CompressedSampleDecoder::headerSize; i < s.size(); ++i)
                s[i] = (std::uint8_t) random();

        const auto body = (double) (s.size() - (std::size_t) CompressedSampleDecoder::headerSize);
        s.resize ((std::size_t) CompressedSampleDecoder::headerSize + (std::size_t) (c.keptShare * body));
        s[8] = (std::uint8_t) (c.claimedFrames & 0xffu);
        s[9] = (std::uint8_t) ((c.claimedFrames >> 8) & 0xffu);
        s[10] = (std::uint8_t) ((c.claimedFrames >> 16) & 0xffu);
        s[11] = (std::uint8_t) (c.claimedFrames >> 24);
        ASSERT_EQ (headerFrameCount (s), c.claimedFrames);

        expectSameDecoding (s.data(), s.size(), 9000, 0, random);
    }
}
