/*
 * Compares faster ways of running the compressor with its sample-by-sample path: runs of samples
 * in one channel, three channels side by side in vector lanes, and the complete three-band
 * compressor. Each test builds equal instances, feeds them the same signal in blocks of changing
 * length under one floating-point mode, and changes their settings at the same blocks. Outputs
 * must agree in each bit, and some tests also compare the internal state at the end. Settings,
 * input and mode must stay equal on both sides, or a mismatch says nothing about the fast path.
 */
#include "effects/CompressorChannel.h"
#include "effects/ZTDampforge.h"
#include "support/CompressorTesting.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <utility>
#include <vector>

// The compressor's runs of samples, channel by channel, against the sample-by-sample path, bit for bit.

namespace
{
// Compares bytes instead of values, so 0.0 and -0.0 count as different and equal NaN patterns as
// the same. It also doesn't depend on the floating-point mode, under which subnormals may compare
// equal to zero.
bool sameSamples (const std::vector<float>& a, const std::vector<float>& b)
{
    return a.size() == b.size() && std::memcmp (a.data(), b.data(), a.size() * sizeof (float)) == 0;
}

// Loud, quiet, subnormal, silent, full-scale-sine and sparse-click stretches of a few thousand samples.
struct StretchSource
{
    // Returns one sample and picks a new stretch when the current one is used up. The first call
    // picks one at once because remaining starts at 0.
    float next()
    {
        if (remaining-- <= 0)
        {
            // The step is 1 to 3 out of 6 types, so a new stretch is never of the same type as the
            // last. With the sample returned by this call, it lasts 301 to 3300 samples.
            type = (type + 1 + static_cast<int> (random() % 3)) % 6;
            remaining = 300 + static_cast<int> (random() % 3000);
        }

        // Counts samples of all types, so the sine's phase doesn't restart with its stretch.
        ++position;

        switch (type)
        {
            case 0:
                return 0.0f;
            case 1:
                return 4.0f * unit (random);
            case 2:
                return 0.001f * unit (random);
            case 3:
                // The smallest normal float is about 1.18e-38, so this range mixes subnormals with
                // small normal values.
                return 3.0e-38f * unit (random);
            case 4:
                return 0.9f * std::sin (0.01f * static_cast<float> (position));
            default:
                // The distribution covers -1 to 1, so about one sample in twenty is a click.
                return unit (random) > 0.9f ? 8.0e3f : 0.0f;
        }
    }

    // The fixed seed makes failures repeatable. Two sources with the same seed give the same
    // samples, which is why the tests reseed all but one of a set.
    std::mt19937 random { 3 };
    std::uniform_real_distribution<float> unit { -1.0f, 1.0f };
    int type = 0;
    int remaining = 0;
    int position = 0;
};

// Very short blocks and lengths at and next to powers of two. A full cycle is 1165 samples, so
// block boundaries keep moving against the signal's stretches and any fixed group size.
constexpr int blockSizes[] = { 1, 3, 64, 511, 512, 7, 65, 2 };

// Three channels for the lanes and three more alike for the reference.
struct LaneChannels
{
    // Creation can fail and leave a null entry, so a test must assert areAllCreated before it uses
    // a channel.
    LaneChannels()
    {
        for (int k = 0; k < 3; ++k)
        {
            lanes[k].reset (CompressorChannel::create());
            plain[k].reset (CompressorChannel::create());
            pointers[k] = lanes[k].get();
        }
    }

    bool areAllCreated() const
    {
        for (int k = 0; k < 3; ++k)
            if (lanes[k] == nullptr || plain[k] == nullptr)
                return false;

        return true;
    }

    ChannelPtr lanes[3], plain[3];
    // Borrowed from lanes, which keeps the ownership; this is the plain array that the lane
    // functions expect.
    CompressorChannel* pointers[3] {};
};

// The reference: the channel's own sample-by-sample step, in place.
void processSampleBySample (CompressorChannel& channel, std::vector<float>& left, std::vector<float>& right)
{
    for (size_t i = 0; i < left.size(); ++i)
        channel.processStereo (left[i], right[i], left[i], right[i]);
}

// numSamples samples in place on interleaved lanes of four, lane k for channel k.
void processLanes (CompressorChannel* const* channels,
                   std::vector<float>& laneLeft,
                   std::vector<float>& laneRight,
                   int numSamples)
{
    // Both vectors must hold at least 4 * numSamples floats, because each group of four is read as
    // one row. Only three of the four columns belong to a channel.
    CompressorChannel::processBandLanes (channels,
                                         reinterpret_cast<float (*)[4]> (laneLeft.data()),
                                         reinterpret_cast<float (*)[4]> (laneRight.data()),
                                         numSamples);
}

// Takes one channel out of the interleaved data: lane 1 of eight floats is made of elements 1 and
// 5.
std::vector<float> laneSamples (const std::vector<float>& lanes, int lane)
{
    std::vector<float> samples;

    for (size_t i = static_cast<size_t> (lane); i < lanes.size(); i += 4)
        samples.push_back (lanes[i]);

    return samples;
}
} // namespace

TEST (CompressorBlockIdentityTest, ChannelRunsMatchTheChannelSampleBySample)
{
    struct Case
    {
        unsigned int floatModeFlags;
        float windowSeconds;
        float lookAheadSeconds;
        bool fullPath;
        const char* why;
    };

    const Case cases[] = {
        { 0, 0.0f, 0.0f, false, "no window, denormals kept" },
        { flushToZero | denormalsAreZero, 0.02f, 0.0056f, false, "window and look-ahead, denormals flushed" },
        { denormalsAreZero, 0.02f, 0.02f, false, "full look-ahead, subnormal inputs read as zero" },
        { 0, 0.02f, 0.0092f, true, "the full path, without shortcuts" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        ChannelPtr runs (CompressorChannel::create()), plain (CompressorChannel::create());
        ASSERT_NE (runs, nullptr);
        ASSERT_NE (plain, nullptr);

        // Both channels get the same setup and the same full-path flag. In the last case the run
        // therefore has to match without its shortcuts as well.
        for (auto* channel : { runs.get(), plain.get() })
        {
            channel->setup (
                48000, c.windowSeconds, c.lookAheadSeconds, 84.8f, 6.0f, -30.0f, 10.4f, 0.005f, 0.1f, 0.0f, 3.0f);
            channel->setFullPath (c.fullPath);
        }

        // Set after setup and kept until the end of the case, so both paths compute in the same
        // mode and the next case starts from the restored one.
        const ScopedFloatMode floatMode (c.floatModeFlags);
        StretchSource leftSource, rightSource;
        // Without another seed the right side would repeat the left one throughout.
        rightSource.random.seed (4);
        int mismatches = 0;

        for (int block = 0; block < 600; ++block)
        {
            // Changes the settings between blocks while envelopes and delays hold signal, so
            // values remembered from the old settings must not survive. Block 5 gives threshold
            // -30, ratio 1, attack 0.002 and release 0.09; block 42 gives -20, 7, 0 and 0.03.
            if (block % 37 == 5)
                for (auto* channel : { runs.get(), plain.get() })
                {
                    channel->setThreshold (-40.0f + 10.0f * static_cast<float> (block % 4));
                    channel->setRatio (1.0f + static_cast<float> (block % 5) * 3.0f);
                    channel->setAttack (block % 2 == 0 ? 0.0f : 0.002f);
                    channel->setRelease (0.03f * static_cast<float> (1 + block % 3));
                }

            const int n = blockSizes[block % static_cast<int> (std::size (blockSizes))];
            std::vector<float> left (static_cast<size_t> (n)), right (left.size());

            for (size_t i = 0; i < left.size(); ++i)
            {
                left[i] = leftSource.next();
                // Every eleventh block has equal sides, so both that case and differing sides are
                // covered. The right source stands still meanwhile.
                right[i] = block % 11 == 0 ? left[i] : rightSource.next();
            }

            // The copies have to be made before either path runs, since both work in place.
            auto expectedLeft = left, expectedRight = right;

            processSampleBySample (*plain, expectedLeft, expectedRight);

            runs->processStereoBlock (left.data(), right.data(), n);

            // The counter is raised only when a block differs, and only the first five are
            // reported. The final check still sees the full number.
            if ((! sameSamples (left, expectedLeft) || ! sameSamples (right, expectedRight)) && ++mismatches <= 5)
                ADD_FAILURE() << "block " << block << " of " << n << " samples differs";
        }

        EXPECT_EQ (mismatches, 0);
        // Equal output can hide a state that has drifted but isn't audible yet, so filter,
        // envelope, the remembered exponent and delay positions are compared too. The filter and
        // envelope are compared as bytes, because the floating-point mode is still active here and
        // could make a subnormal equal to zero.
        EXPECT_EQ (std::memcmp (runs->detector->sidechain, plain->detector->sidechain, sizeof (SidechainHighPass)), 0);
        EXPECT_EQ (std::memcmp (runs->detector->envelope, plain->detector->envelope, sizeof (EnvelopeFollower)), 0);
        EXPECT_EQ (runs->detector->lastExponentBits, plain->detector->lastExponentBits);
        EXPECT_EQ (runs->leftDelay->readIndex, plain->leftDelay->readIndex);
        EXPECT_EQ (runs->detectorDelay->writeIndex, plain->detectorDelay->writeIndex);
    }
}

TEST (CompressorBlockIdentityTest, SqueezeRunsMatchTheSampleBySamplePath)
{
    // The shipped compressor takes runs of samples while the amount stands still; the full path goes sample
    // by sample. Gains, drive and output ramp across blocks, the amount ramps now and then, and the right
    // input or output goes missing.
    struct Case
    {
        float sampleRate;
        float mode;
        unsigned int floatModeFlags;
        const char* why;
    };

    const Case cases[] = {
        { 48000.0f, 1.0f, flushToZero | denormalsAreZero, "the windowed set at 48 kHz, as the processor runs it" },
        { 44100.0f, 0.0f, 0, "the set without window at 44.1 kHz, denormals kept" },
        { 96000.0f, 1.0f, 0, "the windowed set at 96 kHz" },
        { 22050.0f, 0.0f, flushToZero | denormalsAreZero, "a low rate" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        ZTDampforge runs (c.sampleRate), plain (c.sampleRate);
        // This switch is what sends the reference through the full path; everything else about the
        // two compressors is the same.
        plain.skipUnchangedBandSettings = false;

        for (auto* compressor : { &runs, &plain })
            compressor->setMode (c.mode);

        const ScopedFloatMode floatMode (c.floatModeFlags);
        StretchSource leftSource, rightSource;
        rightSource.random.seed (8);
        std::mt19937 random (12);
        std::uniform_real_distribution<float> unit (0.0f, 1.0f);
        float squeeze = 0.5f;
        int mismatches = 0;

        for (int block = 0; block < 500; ++block)
        {
            // The amount changes only every 23 blocks, which leaves long stretches where it stands
            // still and runs can be used, with ramps in between.
            if (block % 23 == 0)
                squeeze = unit (random);

            // Drawn once per block and applied to both compressors. Drawing inside the loop below
            // would give them different settings.
            const float low = 0.5f + unit (random), mid = 0.5f + unit (random), high = 0.5f + unit (random);

            for (auto* compressor : { &runs, &plain })
            {
                compressor->ratioSelector = block % 50 < 25 ? 0.5f : 0.9f;
                applySqueezeSettings (*compressor, squeeze, low, mid, high);
            }

            const int n = blockSizes[block % static_cast<int> (std::size (blockSizes))];
            std::vector<float> left (static_cast<size_t> (n)), right (left.size());

            for (size_t i = 0; i < left.size(); ++i)
            {
                left[i] = leftSource.next();
                right[i] = rightSource.next();
            }

            auto expectedLeft = left, expectedRight = right;
            // The periods 13 and 17 have no common factor, so the two conditions occur alone and
            // also together, at blocks 108 and 329.
            const bool noRightInput = block % 13 == 4;
            const bool noRightOutput = block % 17 == 6;

            // With no right output the right vector keeps its input on both sides, so the
            // comparison below still holds.
            runs.process (left.data(),
                          noRightInput ? nullptr : right.data(),
                          left.data(),
                          noRightOutput ? nullptr : right.data(),
                          n);
            plain.process (expectedLeft.data(),
                           noRightInput ? nullptr : expectedRight.data(),
                           expectedLeft.data(),
                           noRightOutput ? nullptr : expectedRight.data(),
                           n);

            if ((! sameSamples (left, expectedLeft) || ! sameSamples (right, expectedRight)) && ++mismatches <= 5)
                ADD_FAILURE() << "block " << block << " of " << n << " samples differs";
        }

        EXPECT_EQ (mismatches, 0);
    }
}

TEST (CompressorBlockIdentityTest, BandLanesMatchEachChannelSampleBySample)
{
    // Three channels with different settings side by side, each lane fed its own stretches, so that lanes take
    // different branches of the curve, the gain reuse and the limiter in the same sample.
    struct Case
    {
        unsigned int floatModeFlags;
        bool windowed;
        int sampleRate;
        const char* why;
    };

    const Case cases[] = {
        { flushToZero | denormalsAreZero, true, 48000, "windows and look-aheads, denormals flushed" },
        { 0, false, 44100, "no windows, denormals kept" },
        { denormalsAreZero, true, 96000, "subnormal inputs read as zero at a high rate" },
        { flushToZero, false, 22050, "subnormal results flushed at a low rate" },
    };

    struct Settings
    {
        float windowSeconds, lookAheadSeconds, sidechainHz, ratio, thresholdDb, kneeDb, attackSeconds, releaseSeconds;
    };

    // The three differ in each time constant and in the shape of the curve. The last has no knee,
    // a ratio of 20 and almost no attack, so it limits hard while the others are still in or below
    // their knee.
    constexpr Settings settings[3] = {
        { 0.02f, 0.02f, 34.4f, 6.0f, -30.0f, 8.4f, 0.018f, 0.12f },
        { 0.02f, 0.0092f, 84.8f, 2.0f, -20.0f, 10.4f, 0.0f, 0.1f },
        { 0.013f, 0.0056f, 20.0f, 20.0f, -45.0f, 0.0f, 0.0001f, 0.05f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        LaneChannels channels;
        ASSERT_TRUE (channels.areAllCreated());
        auto& lanes = channels.lanes;
        auto& plain = channels.plain;
        auto* const* laneChannels = channels.pointers;

        for (int k = 0; k < 3; ++k)
        {
            const auto& s = settings[k];

            for (auto* channel : { lanes[k].get(), plain[k].get() })
                channel->setup (c.sampleRate,
                                c.windowed ? s.windowSeconds : 0.0f,
                                c.windowed ? s.lookAheadSeconds : 0.0f,
                                s.sidechainHz,
                                s.ratio,
                                s.thresholdDb,
                                s.kneeDb,
                                s.attackSeconds,
                                s.releaseSeconds,
                                0.0f,
                                3.0f);
        }

        // Checked before processing, because processBandLanes is meant for channels that this
        // function accepts.
        ASSERT_TRUE (CompressorChannel::canRunInLanes (laneChannels));

        const ScopedFloatMode floatMode (c.floatModeFlags);
        StretchSource leftSources[3], rightSources[3];

        // Six different seeds, so no two lanes or sides carry the same signal.
        for (int k = 0; k < 3; ++k)
        {
            leftSources[k].random.seed (static_cast<unsigned int> (20 + k));
            rightSources[k].random.seed (static_cast<unsigned int> (30 + k));
        }

        int mismatches = 0;

        for (int block = 0; block < 600; ++block)
        {
            // The lane number shifts each setting, so the lanes never change to the same set. In
            // block 5 the thresholds are -30, -20 and -10, the ratios 1, 7 and 13, and the attacks
            // 0.002, 0 and 0.002.
            if (block % 37 == 5)
                for (int k = 0; k < 3; ++k)
                    for (auto* channel : { lanes[k].get(), plain[k].get() })
                    {
                        channel->setThreshold (-40.0f + 10.0f * static_cast<float> ((block + k) % 4));
                        channel->setRatio (1.0f + static_cast<float> ((block + 2 * k) % 5) * 3.0f);
                        channel->setAttack ((block + k) % 2 == 0 ? 0.0f : 0.002f);
                        channel->setRelease (0.03f * static_cast<float> (1 + (block + k) % 3));
                    }

            const int n = blockSizes[block % static_cast<int> (std::size (blockSizes))];
            std::vector<float> laneLeft (static_cast<size_t> (4 * n)), laneRight (laneLeft.size());
            std::vector<float> expectedLeft[3], expectedRight[3];

            for (int k = 0; k < 3; ++k)
            {
                for (int i = 0; i < n; ++i)
                {
                    const float l = leftSources[k].next();
                    // The lane number is part of the condition, so equal sides occur in one lane
                    // while the others have different ones.
                    const float r = (block + k) % 11 == 0 ? l : rightSources[k].next();
                    // Each sample is stored twice, interleaved for the lanes and as a plain row
                    // for the reference. The fourth lane keeps the zeros it was created with.
                    laneLeft[static_cast<size_t> (4 * i + k)] = l;
                    laneRight[static_cast<size_t> (4 * i + k)] = r;
                    expectedLeft[k].push_back (l);
                    expectedRight[k].push_back (r);
                }

                processSampleBySample (*plain[k], expectedLeft[k], expectedRight[k]);
            }

            // Runs once for all three lanes, after the loop above has filled them; it overwrites
            // the input in place.
            processLanes (laneChannels, laneLeft, laneRight, n);

            for (int k = 0; k < 3; ++k)
                if ((! sameSamples (laneSamples (laneLeft, k), expectedLeft[k])
                     || ! sameSamples (laneSamples (laneRight, k), expectedRight[k]))
                    && ++mismatches <= 5)
                    ADD_FAILURE() << "lane " << k << " of block " << block << " (" << n << " samples) differs";
        }

        EXPECT_EQ (mismatches, 0);

        for (int k = 0; k < 3; ++k)
        {
            SCOPED_TRACE (k);
            const auto& fast = *lanes[k];
            const auto& full = *plain[k];
            EXPECT_EQ (std::memcmp (fast.detector->sidechain, full.detector->sidechain, sizeof (SidechainHighPass)), 0);
            EXPECT_EQ (std::memcmp (fast.detector->envelope, full.detector->envelope, sizeof (EnvelopeFollower)), 0);
            EXPECT_EQ (fast.detector->lastExponentBits, full.detector->lastExponentBits);
            // Compared as bytes because a remembered gain may be subnormal, and a value comparison
            // could take it for zero in this mode.
            EXPECT_EQ (std::memcmp (&fast.detector->lastGain, &full.detector->lastGain, sizeof (float)), 0);

            // Read and write positions must agree for all three delay lines, or later blocks would
            // pick up samples from the wrong place.
            for (const auto& [fastLine, fullLine] : { std::pair (fast.detectorDelay, full.detectorDelay),
                                                      std::pair (fast.leftDelay, full.leftDelay),
                                                      std::pair (fast.rightDelay, full.rightDelay) })
            {
                EXPECT_EQ (fastLine->readIndex, fullLine->readIndex);
                EXPECT_EQ (fastLine->writeIndex, fullLine->writeIndex);
            }
        }
    }
}

TEST (CompressorBlockIdentityTest, LanesTakeOnlyChannelsTheyReproduce)
{
    struct Case
    {
        void (*change) (CompressorChannel&);
        const char* why;
    };

    // Each change is applied to the middle channel only, so a single unsuitable channel must be
    // enough to refuse all three. The first entry changes nothing and is the one case that is
    // accepted.
    const Case cases[] = {
        { [] (CompressorChannel&) {}, "three enabled channels with their shortcuts" },
        { [] (CompressorChannel& channel) { channel.disabled = 1; }, "a disabled channel" },
        { [] (CompressorChannel& channel) { channel.setFullPath (true); }, "a channel on the full path" },
        { [] (CompressorChannel& channel) { channel.detector->sidechainEnabled = 0; }, "no side-chain filter" },
    };

    for (size_t index = 0; index < std::size (cases); ++index)
    {
        SCOPED_TRACE (cases[index].why);
        ChannelPtr channels[3];
        CompressorChannel* pointers[3];

        for (int k = 0; k < 3; ++k)
        {
            channels[k].reset (CompressorChannel::create());
            ASSERT_NE (channels[k], nullptr);
            channels[k]->setup (48000, 0.02f, 0.01f, 84.8f, 6.0f, -30.0f, 10.4f, 0.005f, 0.1f, 0.0f, 3.0f);
            pointers[k] = channels[k].get();
        }

        cases[index].change (*channels[1]);
        EXPECT_EQ (CompressorChannel::canRunInLanes (pointers), index == 0);
        // Set to null last, after the case itself has been checked. For the first case it is the
        // only reason to refuse.
        pointers[2] = nullptr;
        EXPECT_FALSE (CompressorChannel::canRunInLanes (pointers));
    }
}

TEST (CompressorBlockIdentityTest, BandLanesRecomputeASubnormalGainWhenTheFloatModeChanges)
{
    // Detectors that hear their input unfiltered hold a steady gain among the subnormals on a steady extreme
    // input; a gain flushed to 0 in one block must be taken again once denormals are kept.
    LaneChannels channels;
    ASSERT_TRUE (channels.areAllCreated());
    auto& lanes = channels.lanes;
    auto& plain = channels.plain;
    auto* const* laneChannels = channels.pointers;

    for (int k = 0; k < 3; ++k)
    {
        for (auto* channel : { lanes[k].get(), plain[k].get() })
        {
            // The input of 1e36 is 720 dB, so it lies 820 dB above the first threshold of -100. A
            // ratio of 10000 removes almost all of that, which leaves a gain near 1e-41 before any
            // make-up, below the smallest normal float. Zero attack and release let the gain
            // settle at once.
            channel->setup (48000,
                            0.0f,
                            0.0f,
                            20.0f,
                            1.0e4f,
                            -100.0f - 10.0f * static_cast<float> (k),
                            0.0f,
                            0.0f,
                            0.0f,
                            0.0f,
                            3.0f);
            // With b0 at 1 and the other coefficients at 0 the filter passes its input on.
            // Otherwise a high-pass would remove the steady input and the gain would not stay at
            // its extreme. It has to follow setup, which configures the filter.
            auto& sidechain = *channel->detector->sidechain;
            sidechain.b0 = 1.0f;
            sidechain.b1 = sidechain.b2 = sidechain.c1 = sidechain.c2 = 0.0f;
        }
    }

    int mismatches = 0;

    for (int block = 0; block < 16; ++block)
    {
        // Even blocks flush subnormals and odd ones keep them. The input never changes, so the
        // mode is the only thing that can make a remembered gain out of date.
        const ScopedFloatMode floatMode (block % 2 == 0 ? flushToZero | denormalsAreZero : 0u);
        const int n = blockSizes[block % static_cast<int> (std::size (blockSizes))];
        std::vector<float> laneLeft (static_cast<size_t> (4 * n), 1.0e36f), laneRight (laneLeft.size(), -1.0e36f);

        processLanes (laneChannels, laneLeft, laneRight, n);

        for (int k = 0; k < 3; ++k)
            for (int i = 0; i < n; ++i)
            {
                // The reference runs inside the same scope as the lanes and so sees the same mode.
                // Its input is written out again because the lanes have already overwritten
                // theirs.
                float l = 1.0e36f, r = -1.0e36f;
                plain[k]->processStereo (l, r, l, r);
                const auto index = static_cast<size_t> (4 * i + k);

                if ((std::memcmp (&l, &laneLeft[index], sizeof (float)) != 0
                     || std::memcmp (&r, &laneRight[index], sizeof (float)) != 0)
                    && ++mismatches <= 5)
                    ADD_FAILURE() << "lane " << k << ", block " << block << ", sample " << i << ": " << laneLeft[index]
                                  << " instead of " << l;
            }
    }

    EXPECT_EQ (mismatches, 0);
}

TEST (CompressorBlockIdentityTest, RunsAndLanesTakeTheCurveForSubnormalLevelsAboveAVeryLowEdge)
{
    // With the knee's edge below every normal level, subnormal samples are no longer certainly below it: both the
    // channel's runs and the lanes must take the curve for them, as the sample-by-sample path does.
    const float thresholdsDb[] = { -790.0f, -757.5f, -758.5f };
    ChannelPtr runs[3], lanes[3], plain[3];
    CompressorChannel* laneChannels[3];

    for (int k = 0; k < 3; ++k)
    {
        for (auto* holder : { &runs[k], &lanes[k], &plain[k] })
        {
            holder->reset (CompressorChannel::create());
            ASSERT_NE (*holder, nullptr);
            auto& channel = **holder;
            channel.setup (48000, 0.0f, 0.0f, 20.0f, 4.0f, thresholdsDb[k], 1.0f, 0.0f, 0.01f, 0.0f, 3.0f);

            // No make-up, which at these thresholds would lift the rest of the input out of range.
            channel.detector->autoMakeUp = 0;
            channel.detector->setMakeUpDb (0.0f);
        }

        laneChannels[k] = lanes[k].get();
    }

    // Subnormals have to be kept here. Flushed to zero, they would never reach the curve and the
    // three paths would agree without testing it.
    const ScopedFloatMode floatMode (0);
    std::mt19937 random (5);
    std::uniform_int_distribution<std::uint32_t> mantissa (1, 0x7fffff);
    int mismatches = 0;

    for (int block = 0; block < 40; ++block)
    {
        const int n = blockSizes[block % static_cast<int> (std::size (blockSizes))];
        std::vector<float> laneLeft (static_cast<size_t> (4 * n)), laneRight (laneLeft.size());
        std::vector<float> left[3], right[3], expectedLeft[3], expectedRight[3];

        for (int k = 0; k < 3; ++k)
        {
            for (int i = 0; i < n; ++i)
            {
                // Subnormals of every size, now and then a small normal level.
                std::uint32_t bits = mantissa (random) >> (random() % 23);
                // The exponent bits are still 0, so this is a subnormal of either sign. A shift of
                // up to 22 spreads the sizes: 0x7fffff shifted by 22 leaves 1, the smallest
                // subnormal, and small mantissas can end as zero.
                bits |= (random() % 2) << 31;

                if (random() % 16 == 0)
                    bits |= 0x00800000u;

                float x;
                // Copies the bit pattern unchanged; a numeric conversion would give the integer's
                // value instead.
                std::memcpy (&x, &bits, sizeof (x));
                const float y = -x;
                // The same samples go to three places, since lanes, runs and reference each
                // overwrite their own copy.
                laneLeft[static_cast<size_t> (4 * i + k)] = x;
                laneRight[static_cast<size_t> (4 * i + k)] = y;
                left[k].push_back (x);
                right[k].push_back (y);
            }

            // Must come before the run below, which replaces left and right with its output.
            expectedLeft[k] = left[k];
            expectedRight[k] = right[k];

            processSampleBySample (*plain[k], expectedLeft[k], expectedRight[k]);
            runs[k]->processStereoBlock (left[k].data(), right[k].data(), n);
        }

        processLanes (laneChannels, laneLeft, laneRight, n);

        for (int k = 0; k < 3; ++k)
        {
            // Runs and lanes are checked separately against the reference, so the message tells
            // which of the two went wrong. Both share the limit of five messages.
            const auto fromLanesLeft = laneSamples (laneLeft, k), fromLanesRight = laneSamples (laneRight, k);

            if ((! sameSamples (left[k], expectedLeft[k]) || ! sameSamples (right[k], expectedRight[k]))
                && ++mismatches <= 5)
                ADD_FAILURE() << "the run of channel " << k << " in block " << block << " differs";

            if ((! sameSamples (fromLanesLeft, expectedLeft[k]) || ! sameSamples (fromLanesRight, expectedRight[k]))
                && ++mismatches <= 5)
                ADD_FAILURE() << "lane " << k << " in block " << block << " differs";
        }
    }

    EXPECT_EQ (mismatches, 0);

    // The curve was reached: the envelope holds a reduction.
    EXPECT_GT (plain[0]->detector->envelope->state, 0.0f);
}
