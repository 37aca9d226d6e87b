/*
 * Checks processTone, which works in place on interleaved stereo frames and weights three bands
 * with one gain ramp each. The fixture prepares the compressor and snaps the three ramps to 1, so
 * a test starts from a plain delay and changes just the gains it is about. Filter state stays in
 * toneLeft and toneRight between calls until prepare clears it.
 */
#include "effects/DampforgeParallel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
class DampforgeParallelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The compressor is built at 44100, so this call changes the rate; a later prepare at
        // 48000 is a repeat and returns false.
        compressor.prepare (48000.0f);
        low.snapTo (1.0f);
        mid.snapTo (1.0f);
        high.snapTo (1.0f);
    }

    // Left and right differ, so swapped or mixed channels show up, and the left side adds a fast
    // sine to a slow one to reach more than one band.
    static std::vector<float> interleavedSignal (int numFrames)
    {
        std::vector<float> frames (static_cast<size_t> (2 * numFrames));

        for (int i = 0; i < numFrames; ++i)
        {
            frames[(size_t) (2 * i)] = std::sin (0.02f * (float) i) + 0.25f * std::sin (1.1f * (float) i);
            frames[(size_t) (2 * i + 1)] = -0.5f * std::sin (0.3f * (float) i);
        }

        return frames;
    }

    DampforgeParallel compressor { 44100.0f };
    LinearRamp low, mid, high;
};
} // namespace

TEST_F (DampforgeParallelTest, UnitGainsDelayTheInputByThreeFrames)
{
    const int n = 1000;
    const auto input = interleavedSignal (n);
    auto frames = input;
    compressor.processTone (frames.data(), n, low, mid, high);

    for (int i = 0; i < n; ++i)
        for (int channel = 0; channel < 2; ++channel)
        {
            const float expected = i >= 3 ? input[(size_t) (2 * (i - 3) + channel)] : 0.0f;
            ASSERT_NEAR (frames[(size_t) (2 * i + channel)], expected, 1e-6f)
                << "frame " << i << ", channel " << channel;
        }
}

// Four frames end the ramp of 4 and leave 8 - 4 = 4 of the other. Advancing per sample instead of
// per frame would use up both.
TEST_F (DampforgeParallelTest, RampsAdvanceOncePerFrameInLowMidHighOrder)
{
    low.setTargetOver (0.0f, 4);
    mid.setTargetOver (0.0f, 8);
    high.snapTo (0.0f);

    auto frames = interleavedSignal (4);
    compressor.processTone (frames.data(), 4, low, mid, high);

    EXPECT_FALSE (low.isRamping());
    EXPECT_EQ (mid.remaining, 4);
}

TEST_F (DampforgeParallelTest, ZeroGainsSilenceEveryBand)
{
    low.snapTo (0.0f);
    mid.snapTo (0.0f);
    high.snapTo (0.0f);
    auto frames = interleavedSignal (200);
    compressor.processTone (frames.data(), 200, low, mid, high);

    for (float y : frames)
        ASSERT_EQ (y, 0.0f);
}

TEST_F (DampforgeParallelTest, PrepareAlwaysClearsTheToneSplitters)
{
    auto frames = interleavedSignal (100);
    compressor.processTone (frames.data(), 100, low, mid, high);
    // Without this check, a splitter that had never left 0 would pass the clearing test below.
    ASSERT_NE (compressor.toneLeft.sdm1, 0.0);

    EXPECT_FALSE (compressor.prepare (48000.0f)) << "the same rate leaves the compressor alone";
    EXPECT_EQ (compressor.toneLeft.sdm1, 0.0);
    EXPECT_EQ (compressor.toneRight.f1p0, 0.0);
    EXPECT_EQ (compressor.toneLeft.lf, 2.0 * std::sin ((1698.0 / 48000.0) * 3.141592653589793));
}

TEST_F (DampforgeParallelTest, NullOrEmptyBuffersAreIgnored)
{
    // The count is 10 here, so the null pointer itself has to be caught.
    compressor.processTone (nullptr, 10, low, mid, high);
    float frame[2] = { 0.5f, 0.5f };
    compressor.processTone (frame, 0, low, mid, high);
    EXPECT_EQ (frame[0], 0.5f);
}
