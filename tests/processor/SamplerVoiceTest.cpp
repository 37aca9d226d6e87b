#include "SampleFixtures.h"

#include "processor/SamplerVoice.h"
#include "support/FloatBits.h"
#include "writers/CompressedSampleEncoder.h"
#include "writers/WavSampleWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace
{
/** A sample and the bytes it plays from. */
struct Fixture
{
    // Must live as long as the sample is played, because the sample refers to these bytes.
    juce::MemoryBlock bytes;
    SampleData sample;
};

Fixture makePcm (const std::vector<std::int16_t>& values, int channels)
{
    // The sample is made from f.bytes and not from a temporary, so its data stays with the
    // returned fixture. The values are interleaved, so their number is divided by the channel
    // count to get frames.
    Fixture f;
    f.bytes = WavSampleWriter::write (values.data(), (int) values.size() / channels, channels);
    f.sample = *SampleData::fromWav (f.bytes.getData(), f.bytes.getSize());
    return f;
}

Fixture makeCompressed (const std::vector<std::int16_t>& values, int channels)
{
    // The encoder takes int values, so the 16-bit input is widened first.
    const std::vector<int> asInts (values.begin(), values.end());
    Fixture f;
    f.bytes = CompressedSampleEncoder::encode (asInts.data(), (int) values.size() / channels, channels, 5);
    f.sample = *SampleData::fromCompressedStream (f.bytes.getData(), f.bytes.getSize());
    return f;
}

// The defaults leave a sample as it is: centre pan keeps both sides at 1, transient 1 and decay 1
// shape nothing, and shelf gains of 1 are flat. A test sets only what it is about.
struct Settings
{
    int startDelay = 0;
    float pan = 0.5f;
    float rate = 1.0f;
    float transient = 1.0f;
    float decay = 1.0f;
    float lowShelf = 1.0f;
    float highShelf = 1.0f;
    float sampleRate = 44100.0f;
};

void start (SamplerVoice& voice, const SampleData& sample, const Settings& s = {})
{
    // The start counter is 1 and not 0, so a counter of 0 after the end shows that the voice reset
    // it.
    voice.start (sample,
                 1,
                 s.startDelay,
                 1.0f,
                 s.pan,
                 s.rate,
                 0.0f,
                 0.0f,
                 s.transient,
                 s.decay,
                 s.lowShelf,
                 s.highShelf,
                 s.sampleRate);
}

// isPlaying is the state after the frame: it is already false on the last frame that still carries
// sound.
struct Frame
{
    float left, right;
    bool isPlaying;
};

Frame next (SamplerVoice& voice)
{
    Frame f {};
    f.isPlaying = voice.renderFrame (f.left, f.right);
    return f;
}

float value (std::int16_t v)
{
    return (float) v / 32767.0f;
}

/** numBytes of zeroed memory that end right before an inaccessible page: a read past the end faults. */
class GuardedBytes final
{
public:
    explicit GuardedBytes (size_t numBytes)
        : size (numBytes), pageSize ((size_t) sysconf (_SC_PAGESIZE)),
          dataPages ((numBytes + pageSize - 1) / pageSize * pageSize)
    {
        auto* mapped = mmap (nullptr, dataPages + pageSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);

        if (mapped != MAP_FAILED
            && mprotect (static_cast<std::uint8_t*> (mapped) + dataPages, pageSize, PROT_NONE) == 0)
            region = static_cast<std::uint8_t*> (mapped);
        else if (mapped != MAP_FAILED)
            munmap (mapped, dataPages + pageSize);
    }

    ~GuardedBytes()
    {
        if (region != nullptr)
            munmap (region, dataPages + pageSize);
    }

    /** Null when the memory could not be mapped. */
    std::uint8_t* data() const noexcept { return region != nullptr ? region + dataPages - size : nullptr; }

private:
    size_t size, pageSize, dataPages;
    std::uint8_t* region = nullptr;
};
} // namespace

TEST (SamplerVoiceTest, PansLinearlyWithoutRaisingEitherSide)
{
    struct Case
    {
        float pan, left, right;
        const char* why;
    };

    const Case cases[] = {
        { 0.0f, 1.0f, 0.0f, "hard left" },   { 0.25f, 1.0f, 0.5f, "half left" }, { 0.5f, 1.0f, 1.0f, "centre" },
        { 0.75f, 0.5f, 1.0f, "half right" }, { 1.0f, 0.0f, 1.0f, "hard right" },
    };

    // A constant sample makes the first output depend on the pan alone.
    const auto fixture = makePcm (std::vector<std::int16_t> (100, 16384), 1);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        SamplerVoice voice;
        Settings s;
        s.pan = c.pan;
        start (voice, fixture.sample, s);
        EXPECT_EQ (voice.getPanLeft(), c.left);
        EXPECT_EQ (voice.getPanRight(), c.right);

        // Unity shelves pass the panned mono sample through unchanged.
        const auto f = next (voice);
        // The pan factors here are 0, 0.5 and 1, and multiplying by them does not round, so exact
        // equality holds.
        EXPECT_EQ (f.left, value (16384) * c.left);
        EXPECT_EQ (f.right, value (16384) * c.right);
    }
}

TEST (SamplerVoiceTest, PlaysEachFrameOnceAtRateOneAndEndsOnTheSecondToLast)
{
    const std::vector<std::int16_t> values { 100, -200, 300, -400, 500 };

    for (const auto isCompressed : { false, true })
    {
        SCOPED_TRACE (isCompressed ? "compressed" : "PCM");
        const auto fixture = isCompressed ? makeCompressed (values, 1) : makePcm (values, 1);
        SamplerVoice voice;
        start (voice, fixture.sample);

        // Five frames give four outputs: after output k the position is k + 1, and the voice stops
        // on reaching 4, the last frame. The value 500 is therefore never heard.
        for (int k = 0; k < 4; ++k)
        {
            const auto f = next (voice);
            EXPECT_EQ (f.left, value (values[(size_t) k])) << "frame " << k;
            EXPECT_EQ (f.right, f.left);
            EXPECT_EQ (f.isPlaying, k < 3) << "frame " << k;
        }

        EXPECT_FALSE (voice.isActive());
        EXPECT_EQ (voice.getStartCounter(), 0u);
        EXPECT_EQ (voice.getRate(), 1.0f);

        // A finished voice may still be asked for frames; it gives silence and stays stopped.
        const auto after = next (voice);
        EXPECT_EQ (after.left, 0.0f);
        EXPECT_FALSE (after.isPlaying);
    }
}

TEST (SamplerVoiceTest, InterpolatesBetweenFramesAtFractionalRates)
{
    const std::vector<std::int16_t> stereo { 0, 1000, 2000, -1000, 4000, 0, 8000, 3000, 0, 0 };

    // PCM reads between frames i and i + 1 before advancing.
    {
        const auto fixture = makePcm (stereo, 2);
        SamplerVoice voice;
        Settings s;
        s.rate = 0.5f;
        start (voice, fixture.sample, s);

        // Positions 0, 0.5 and 1 give frame 0, the midpoint of frames 0 and 1, and frame 1. On the
        // left the midpoint lies between 0 and 2000, on the right between 1000 and -1000.
        const float expectedLeft[] = { value (0), value (0) * 0.5f + value (2000) * 0.5f, value (2000) };
        const float expectedRight[] = { value (1000), value (1000) * 0.5f + value (-1000) * 0.5f, value (-1000) };

        for (int k = 0; k < 3; ++k)
        {
            const auto f = next (voice);
            EXPECT_EQ (f.left, expectedLeft[k]) << "frame " << k;
            EXPECT_EQ (f.right, expectedRight[k]) << "frame " << k;
        }
    }

    // A compressed sample advances first and reads between decoded frames i - 1 and i, so at rate 0.5 it starts
    // halfway between silence and frame 0.
    {
        const auto fixture = makeCompressed (stereo, 2);
        SamplerVoice voice;
        Settings s;
        s.rate = 0.5f;
        start (voice, fixture.sample, s);

        // The positions read are 0.5, 1 and 1.5, which puts the whole result half a source frame
        // behind the PCM one.
        const float expectedLeft[] = { 0.5f * value (0), value (0), 0.5f * value (0) + 0.5f * value (2000) };
        const float expectedRight[] = { 0.5f * value (1000), value (1000), 0.5f * value (1000) + 0.5f * value (-1000) };

        for (int k = 0; k < 3; ++k)
        {
            const auto f = next (voice);
            EXPECT_EQ (f.left, expectedLeft[k]) << "frame " << k;
            EXPECT_EQ (f.right, expectedRight[k]) << "frame " << k;
        }
    }
}

TEST (SamplerVoiceTest, WaitsOutItsStartDelay)
{
    // Three frames last for only two outputs, so a voice that moved on during the ten-frame delay
    // would be finished before its first sound.
    const auto fixture = makePcm ({ 1234, 2345, 3456 }, 1);

    struct Case
    {
        int delay;
        int silentFrames;
        const char* why;
    };

    const Case cases[] = { { 10, 10, "ten frames" }, { 0, 0, "no delay" }, { -5, 0, "a negative delay is none" } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        SamplerVoice voice;
        Settings s;
        s.startDelay = c.delay;
        start (voice, fixture.sample, s);

        for (int k = 0; k < c.silentFrames; ++k)
        {
            const auto f = next (voice);
            ASSERT_EQ (f.left, 0.0f);
            ASSERT_TRUE (f.isPlaying);
        }

        EXPECT_EQ (next (voice).left, value (1234));
    }
}

TEST (SamplerVoiceTest, TransientShapesTheFirstFifteenMilliseconds)
{
    // With constant input the output divided by the full level is the gain itself.
    const auto fixture = makePcm (std::vector<std::int16_t> (2000, 20000), 1);
    const auto full = value (20000);

    struct Case
    {
        float transient;
        int frame;
        float expectedGain;
        const char* why;
    };

    // 0.015 x 44100 = 661.5 frames of shaping: 1 - (661.5 - k) / 661.5 x depth at frame k.
    const Case cases[] = {
        { 0.0f, 0, 0.0f, "transient 0 starts from silence" },
        { 0.0f, 331, 1.0f - 330.5f / 661.5f, "halfway up" },
        { 0.0f, 661, 1.0f - 0.5f / 661.5f, "last shaped frame" },
        { 0.0f, 662, 1.0f, "past the attack" },
        { 0.5f, 0, 0.5f, "transient 0.5 starts at half" },
        { 1.0f, 0, 1.0f, "transient 1 leaves the attack alone" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        SamplerVoice voice;
        Settings s;
        s.transient = c.transient;
        start (voice, fixture.sample, s);

        Frame f {};
        // Frame c.frame needs c.frame + 1 calls, because the first call returns frame 0.
        for (int k = 0; k <= c.frame; ++k)
            f = next (voice);

        // The expected gain is computed in a different form than in the voice, so a few units in
        // the last place are allowed.
        EXPECT_FLOAT_EQ (f.left, full * c.expectedGain);
    }
}

TEST (SamplerVoiceTest, DecayFadesToSilenceAtItsShareOfTheSample)
{
    const auto fixture = makePcm (std::vector<std::int16_t> (44100, 10000), 1);
    const auto full = value (10000);

    struct Case
    {
        float decay;
        int lastUnshapedFrame; // the frames before and including it play at full level
        int firstSilentFrame;  // -1: never silent
        const char* why;
    };

    // After frame k the position is k + 1, and fading starts above 661, so frame 660 is the last
    // at full level. Decay 0.5 has its limit at 22050, reached by frame 22049. Decay 0.01 has it
    // at 441, already passed when fading starts, so frame 661 is silent at once.
    const Case cases[] = {
        { 1.0f, 44098, -1, "decay 1 plays the whole sample" },
        { 0.5f, 660, 22049, "decay 0.5 is silent from position 22050" },
        { 0.01f, 660, 661, "decay 0.01 sounds for the 661 unshaped frames only" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        SamplerVoice voice;
        Settings s;
        s.decay = c.decay;
        start (voice, fixture.sample, s);

        int endedAt = -1;

        // The bound ends the loop even if the voice never stops; endedAt then stays -1 and the
        // check below fails.
        for (int k = 0; k < 44100 && endedAt < 0; ++k)
        {
            const auto f = next (voice);

            if (k <= c.lastUnshapedFrame)
                ASSERT_EQ (f.left, full) << "frame " << k;
            else if (c.firstSilentFrame >= 0 && k >= c.firstSilentFrame)
                ASSERT_EQ (f.left, 0.0f) << "frame " << k;
            else
                ASSERT_LT (f.left, full) << "frame " << k;

            if (! f.isPlaying)
                endedAt = k;
        }

        // Silenced or not, the voice runs on until its position reaches frame 44099.
        EXPECT_EQ (endedAt, 44098);
    }
}

TEST (SamplerVoiceTest, FadeFollowsItsCurveBetweenTheEndPoints)
{
    const auto fixture = makePcm (std::vector<std::int16_t> (4000, 10000), 1);
    SamplerVoice voice;
    Settings s;
    s.decay = 0.5f; // limit 2000 frames, exponent 0.8
    start (voice, fixture.sample, s);

    Frame f {};
    // The expected level is 10000 / 32767 x 0.5^0.8, about 0.3052 x 0.5743 = 0.1753.
    for (int k = 0; k < 1000; ++k)
        f = next (voice);

    // Frame 999 is shaped at position 1000, half way to the limit.
    EXPECT_NEAR (f.left, value (10000) * std::pow (0.5, 0.8), 1.0e-6);
}

TEST (SamplerVoiceTest, ShelvesShapeTheSoundAndAreClearedOnRestart)
{
    // A sample step through a +12 dB low shelf overshoots, then settles at four times the input.
    const auto fixture = makePcm (std::vector<std::int16_t> (20000, 4000), 1);
    // The same voice object is started twice, and it is still playing when the second start comes:
    // 19000 outputs are fewer than the 19999 the sample lasts.
    SamplerVoice voice;
    Settings s;
    s.lowShelf = 4.0f;
    start (voice, fixture.sample, s);

    Frame f {};
    for (int k = 0; k < 19000; ++k)
        f = next (voice);

    EXPECT_NEAR (f.left, 4.0f * value (4000), 1.0e-3);

    // Restarted with flat shelves, the first frame carries no tail of the boosted sound.
    start (voice, fixture.sample);
    // Exact equality matters here, since state left in a filter section would be added to this
    // first output.
    EXPECT_EQ (next (voice).left, value (4000));
}

TEST (SamplerVoiceTest, RunsEachChannelThroughLowShelfPanAndHighShelf)
{
    std::vector<std::int16_t> values;
    for (int i = 0; i < 600; ++i)
    {
        // The two channels get different pseudo-random sequences, so a swap or a shared filter
        // would show. Products stay below 63 million and fit an int.
        values.push_back ((std::int16_t) ((i * 7919) % 20000 - 10000));
        values.push_back ((std::int16_t) ((i * 104729) % 16000 - 8000));
    }

    for (const auto channels : { 1, 2 })
    {
        SCOPED_TRACE (channels == 1 ? "mono" : "stereo");
        // Mono takes the first 300 values as one channel, stereo the first 600 as 300 pairs.
        const std::vector<std::int16_t> used (values.begin(), values.begin() + 300 * channels);
        const auto fixture = makePcm (used, channels);

        SamplerVoice voice;
        Settings s;
        s.pan = 0.3f;
        s.lowShelf = 2.5f;
        s.highShelf = 0.4f;
        s.sampleRate = 48000.0f;
        start (voice, fixture.sample, s);

        // The same chain built from separate sections, one per channel and shelf.
        BiquadSection low[2], high[2];
        // Each section keeps its own state, so the two sides need separate ones even for a mono
        // sample, where pan makes their high-shelf inputs differ.
        for (int c = 0; c < 2; ++c)
        {
            low[c].setCoefficients (makeLowShelfCoefficients (48000.0, 200.0, (double) 0.3f, 2.5f));
            high[c].setCoefficients (makeHighShelfCoefficients (48000.0, 6500.0, (double) 0.3f, 0.4f));
        }

        // Pan 0.3 leaves the left at 1 and gives the right 2 x 0.3 = 0.6. The factor goes between
        // the shelves, because exact comparison also sees the rounding order.
        const float pan[2] = { 1.0f, 0.6f };

        // 300 frames last for 299 outputs, so the voice is still playing throughout these 298.
        for (int k = 0; k < 298; ++k)
        {
            const auto f = next (voice);
            // For mono, channels - 1 is 0 and both sides read the same value.
            const float in[2] = { value (used[(size_t) (k * channels)]),
                                  value (used[(size_t) (k * channels + channels - 1)]) };
            ASSERT_EQ (f.left, high[0].process (low[0].process (in[0]) * pan[0])) << "frame " << k;
            ASSERT_EQ (f.right, high[1].process (low[1].process (in[1]) * pan[1])) << "frame " << k;
        }
    }
}

TEST (SamplerVoiceTest, RefusesSamplesItCannotInterpolate)
{
    // One frame has no neighbour to interpolate with, and three channels do not fit a stereo
    // output. Both must be refused in start(), so the voice never becomes active.
    const std::int16_t data[4] {};
    SampleData oneFrame;
    oneFrame.pcmFrames = reinterpret_cast<const std::uint8_t*> (data);
    oneFrame.frameCount = 1;
    oneFrame.channelCount = 1;

    SampleData threeChannels = oneFrame;
    threeChannels.frameCount = 2;
    threeChannels.channelCount = 3;

    for (const auto* sample : { &oneFrame, &threeChannels })
    {
        SamplerVoice voice;
        start (voice, *sample);
        EXPECT_FALSE (voice.isActive());
        EXPECT_FALSE (next (voice).isPlaying);
    }
}

TEST (SamplerVoiceTest, LongSamplesNeverReadPastTheirLastFrame)
{
    // A mono sample of 2^24 + 3 frames whose data ends right before an inaccessible page. At position
    // 2^24 + 1.5 the single-precision position rounds to the last frame, 2^24 + 2; reading frame i + 1 there
    // would fault.
    const int numFrames = (1 << 24) + 3;
    const auto dataBytes = (size_t) numFrames * 2;
    const GuardedBytes guarded (dataBytes);
    auto* data = guarded.data();
    ASSERT_NE (data, nullptr);
    data[dataBytes - 2] = 0xe8; // last frame: 1000
    data[dataBytes - 1] = 0x03;

    SampleData sample;
    sample.pcmFrames = data;
    sample.frameCount = numFrames;
    sample.channelCount = 1;

    SamplerVoice voice;
    Settings s;
    s.rate = 3355443.5f; // five steps reach 2^24 + 1.5 exactly
    start (voice, sample, s);

    Frame f {};
    for (int k = 0; k < 6; ++k)
        f = next (voice);

    EXPECT_EQ (f.left, value (1000));

    // Block rendering at a quarter frame per output frame: four frames in a row can reach a position that
    // rounds to the last frame (2^24 + 1.25) while the voice still plays on, which the four-frame path must
    // leave to the clamped single frames. Both ways of rendering must agree frame for frame.
    for (int k = 0; k < numFrames; ++k)
        std::memcpy (data + 2 * (size_t) k, &k, 2);

    SamplerVoice blockVoice, frameVoice;
    s.rate = 0.25f;
    s.startDelay = 1;
    start (blockVoice, sample, s);
    start (frameVoice, sample, s);

    constexpr int chunk = 16384;
    std::vector<float> shaped (2 * chunk), reference (2 * chunk);
    long long mismatches = 0, comparedOneByOne = 0;

    while (blockVoice.isActive())
    {
        // Far from the end both voices render whole chunks; near it the reference goes one frame per call,
        // which never takes the four-frame path.
        const auto nearTheEnd = frameVoice.getPosition() > (double) (1 << 24) - 4.0 * chunk;
        const auto range = blockVoice.renderShaped (chunk, shaped.data());

        if (! nearTheEnd)
        {
            const auto same = frameVoice.renderShaped (chunk, reference.data());
            // A mono voice writes a value per frame.
            mismatches += same.first != range.first || same.end != range.end
                          || ! std::equal (shaped.begin() + range.first,
                                           shaped.begin() + range.end,
                                           reference.begin() + range.first);
            continue;
        }

        for (int k = 0; k < range.end; ++k)
        {
            float one[2] {};
            const auto single = frameVoice.renderShaped (1, one);

            if (k >= range.first)
            {
                ++comparedOneByOne;
                mismatches += single.end != 1 || shaped[(size_t) k] != one[0];
            }
        }
    }

    EXPECT_EQ (mismatches, 0);
    EXPECT_GT (comparedOneByOne, 4 * chunk);
    EXPECT_FALSE (frameVoice.isActive());
}

TEST (SamplerVoiceTest, AStretchEndingBesideTheLastFrameLeavesItsClampedReadToSingleFrames)
{
    // 2^20 + 3 frames at 1/32 of a frame per output frame, ending right before an inaccessible page. Read
    // positions are multiples of 1/32; the single-precision position steps by 1/8 there. A stretch of block
    // rendering that ends (after its last advance) at 2^20 + 2 - 1/32 still plays on, but its last read, at
    // 2^20 + 2 - 1/16, rounds to the last frame: reading frame i + 1 there would fault. That read needs the
    // clamp, which only the frame-by-frame path applies.
    constexpr int numFrames = (1 << 20) + 3;
    constexpr float rate = 1.0f / 32.0f;
    constexpr int lastStretchEnd = 32 * (numFrames - 1) - 1; // output frames from the start: an odd count

    struct Layout
    {
        int channels;
        const char* why;
    };

    for (const auto& layout : { Layout { 1, "mono" }, Layout { 2, "stereo" } })
    {
        SCOPED_TRACE (layout.why);
        const auto channels = layout.channels;
        const auto numValues = (size_t) (numFrames * channels);
        const GuardedBytes guarded (2 * numValues);
        auto* data = guarded.data();
        ASSERT_NE (data, nullptr);
        std::vector<std::int16_t> values (numValues);

        for (size_t i = 0; i < numValues; ++i)
            values[i] = (std::int16_t) ((int) (i % 20000) - 10000);

        std::memcpy (data, values.data(), 2 * numValues);
        SampleData sample;
        sample.pcmFrames = data;
        sample.frameCount = numFrames;
        sample.channelCount = channels;

        SamplerVoice chunked, single;

        for (auto* voice : { &chunked, &single })
            voice->start (sample, 1, 0, 1.0f, 0.5f, rate, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, 48000.0f);

        // Both the same way to within one chunk of the stretch, three frames first so that the last stretch, a
        // multiple of four frames, ends where it must.
        constexpr int chunk = 4096;
        std::vector<float> shaped ((size_t) (4 * chunk)), reference ((size_t) (4 * chunk)); // up to two chunks
        int played = 0;

        for (auto size = 3; played + size <= lastStretchEnd - chunk; played += size, size = chunk)
        {
            ASSERT_EQ (chunked.renderShaped (size, shaped.data()).end, size);
            ASSERT_EQ (single.renderShaped (size, reference.data()).end, size);
        }

        ASSERT_EQ (chunked.getPosition(), single.getPosition());
        const auto last = lastStretchEnd - played;
        ASSERT_EQ (last % 4, 0);
        ASSERT_LE (last, 2 * chunk);

        const auto range = chunked.renderShaped (last, shaped.data());
        ASSERT_EQ (range.end, last);
        ASSERT_TRUE (chunked.isActive());

        for (int k = 0; k < last; ++k)
        {
            float one[2] {};
            ASSERT_EQ (single.renderShaped (1, one).end, 1);

            for (int ch = 0; ch < channels; ++ch)
                ASSERT_EQ (bitsOf (shaped[(size_t) (channels * k + ch)]), bitsOf (one[ch]))
                    << "frame " << k << " of " << last << ", channel " << ch;
        }

        // The last frame of the stretch read the sample's last frame.
        EXPECT_EQ (shaped[(size_t) (channels * (last - 1))],
                   (float) values[(size_t) ((numFrames - 1) * channels)] / 32767.0f);
    }
}
