/*
 * Runs a multi-band compressor through construction, control changes and whole blocks, and reads
 * its fields directly to see the effect. Squeeze values go through applySqueezeSettings into ramp
 * targets; updateBandSettings then turns the ramped amount into a threshold and ratio per band,
 * which must reach the detectors of the active channel set. A repeatable signal and a bit-exact
 * comparison let two compressors be fed the same blocks and compared sample by sample. The last
 * test counts the allocations made while running.
 */
#include "effects/ZTDampforge.h"
#include "effects/DampforgeParallel.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
float testSignal (int i)
{
    // A loud bass and a quieter treble whose level swells, so every band compresses some of the time.
    const auto t = static_cast<float> (i);
    // The slow factor moves between 0 and 1 over about 8976 samples and scales the 0.01 term; the
    // 0.7 term stays at 0.3. The sum therefore never exceeds 0.9 in magnitude before scaling.
    return 0.6f * std::sin (0.01f * t) * (0.5f + 0.5f * std::sin (0.0007f * t)) + 0.3f * std::sin (0.7f * t);
}

// Consecutive blocks join without a jump when start advances by the previous block's length. A
// negative scale inverts the signal, and zero samples give an empty vector.
std::vector<float> signalBlock (int start, int numSamples, float scale = 1.0f)
{
    std::vector<float> block (static_cast<size_t> (numSamples));

    for (int i = 0; i < numSamples; ++i)
        block[static_cast<size_t> (i)] = scale * testSignal (start + i);

    return block;
}

// Compares representations, not values: unlike ==, it tells 0.0 from -0.0 and accepts two NaNs
// with identical bits.
bool sameBits (float a, float b)
{
    return std::memcmp (&a, &b, sizeof (float)) == 0;
}

// Checks two stages: the computed settings against rounded table values, then their arrival in the
// detectors. The array references fix the length at four, so a list with too many values does not
// compile.
void expectBandSettings (const ZTDampforge& compressor, const float (&thresholds)[4], const float (&ratios)[4])
{
    for (int band = 0; band < ZTDampforge::numBands; ++band)
    {
        SCOPED_TRACE (testing::Message() << "band " << band);
        EXPECT_NEAR (compressor.thresholdsDb[band], thresholds[band], 1e-4f);
        EXPECT_NEAR (compressor.ratios[band], ratios[band], 1e-3f);

        const auto* detector = compressor.activeChannels[band]->detector;
        // Exact equality works here because the detector must hold the very same values; the
        // make-up gain is recomputed from the compressor's own ratio and threshold, not from the
        // rounded table.
        EXPECT_EQ (detector->gainComputer->ratio, compressor.ratios[band]);
        EXPECT_EQ (detector->gainComputer->thresholdDb, compressor.thresholdsDb[band]);
        EXPECT_EQ (detector->makeUpDb,
                   CompressorDetector::automaticMakeUpDb (compressor.ratios[band], compressor.thresholdsDb[band]));
    }
}
} // namespace

TEST (ZTDampforgeTest, ConstructionSelectsTheWindowedSetAtFullAmount)
{
    ZTDampforge compressor (44100.0f);

    for (int band = 0; band < ZTDampforge::numBands; ++band)
    {
        ASSERT_NE (compressor.channelSetA[band], nullptr);
        ASSERT_NE (compressor.channelSetB[band], nullptr);
        EXPECT_EQ (compressor.activeChannels[band], compressor.channelSetB[band]);
        // 882 samples are 20 ms at 44100 Hz.
        EXPECT_EQ (compressor.channelSetB[band]->windowSamples, 882);
        EXPECT_EQ (compressor.channelSetA[band]->windowSamples, 0);
        EXPECT_EQ (compressor.channelSetA[band]->lookAheadSamples, 0);
    }

    // The look-ahead of 406 and the detector delay of 476 add up to the 882-sample window.
    EXPECT_EQ (compressor.channelSetB[ZTDampforge::midBand]->lookAheadSamples, 406);
    EXPECT_EQ (compressor.channelSetB[ZTDampforge::midBand]->detectorDelay->delay, 476);
    EXPECT_EQ (compressor.channelSetB[ZTDampforge::lowBand]->detectorDelay->delay, 0);

    // Amount 1 gives c = 0: every threshold at -48 dB.
    expectBandSettings (compressor, { -48.0f, -48.0f, -48.0f, -48.0f }, { 16.58f, 17.72f, 6.13f, 20.0f });
}

TEST (ZTDampforgeTest, SqueezeSetsThresholdsRatiosDriveAndOutputGain)
{
    struct Case
    {
        float squeeze;
        float thresholds[4];
        float ratios[4];
        float drive;
        float outputGain;
        const char* why;
    };

    // The expected settings lie on a straight line between amount 0 and the construction amount of
    // 1. Full squeeze means amount 0.6, so the first threshold is -6.72 + 0.6 * (-48 + 6.72) =
    // -31.488 dB and the first ratio 3.66 + 0.6 * (16.58 - 3.66) = 11.412.
    const Case cases[] = {
        { 0.0f, { -6.72f, -7.68f, -7.68f, -5.28f }, { 3.66f, 2.90f, 3.47f, 3.47f }, 2.0f, 0.7f, "no squeeze" },
        { 1.0f,
          { -31.488f, -31.872f, -31.872f, -30.912f },
          { 11.412f, 11.792f, 5.066f, 13.388f },
          7.97f,
          0.428815f,
          "full squeeze" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        ZTDampforge compressor (44100.0f);
        applySqueezeSettings (compressor, c.squeeze, 1.0f, 1.0f, 1.0f);

        // Only the targets are compared, since the ramps have not run yet.
        EXPECT_NEAR (compressor.inputDriveRamp.target, c.drive, 1e-5f);
        EXPECT_NEAR (compressor.outputGainRamp.target, c.outputGain, 1e-5f);
        EXPECT_EQ (compressor.attackSelector, 1.0f);

        // The amount only moves through its ramp: let it arrive, then the settings follow.
        compressor.amountRamp = ScalarRamp (0.6f * c.squeeze);
        // Called by hand because no block is processed here that could bring the new amount into
        // the settings.
        compressor.updateBandSettings();
        expectBandSettings (compressor, c.thresholds, c.ratios);
    }
}

TEST (ZTDampforgeTest, SelectorsPickTheirFactors)
{
    struct Case
    {
        float selector;
        float timeFactor;
        float ratioScale;
    };

    // 0.33 and 0.66 both belong to the middle zone, while 0.67 is already in the upper one.
    const Case cases[] = {
        { 0.0f, 0.3f, 0.2f }, { 0.33f, 1.0f, 1.0f }, { 0.5f, 1.0f, 1.0f }, { 0.66f, 1.0f, 1.0f }, { 0.67f, 2.4f, 3.0f }
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.selector);
        EXPECT_EQ (ZTDampforge::timeFactorFor (c.selector), c.timeFactor);
        EXPECT_EQ (ZTDampforge::ratioScaleFor (c.selector), c.ratioScale);
    }
}

TEST (ZTDampforgeTest, ModeSwitchesBetweenTheChannelSets)
{
    ZTDampforge compressor (44100.0f);
    compressor.setMode (0.0f);

    // Comparing pointers proves that the switch selects existing channels instead of building new
    // ones.
    for (int band = 0; band < ZTDampforge::numBands; ++band)
        EXPECT_EQ (compressor.activeChannels[band], compressor.channelSetA[band]);

    // The newly active set gets the current band settings at once.
    expectBandSettings (compressor, { -48.0f, -48.0f, -48.0f, -48.0f }, { 16.58f, 17.72f, 6.13f, 20.0f });

    // Half way already selects set B, the set that was active after construction.
    compressor.setMode (0.5f);
    EXPECT_EQ (compressor.activeChannels[0], compressor.channelSetB[0]);
}

TEST (ZTDampforgeTest, PrepareActsOnlyOnARealRateChange)
{
    ZTDampforge compressor (44100.0f);
    // Kept to show whether a call to prepare recalculated the splitters.
    const double lowCoefficient = compressor.splitterLeft.lf;

    // Half a hertz of difference is ignored, so the old rate and coefficients stay in place.
    EXPECT_FALSE (compressor.prepare (44100.5f));
    EXPECT_EQ (compressor.sampleRate, 44100.0f);
    EXPECT_EQ (compressor.splitterLeft.lf, lowCoefficient);

    // Zero, negative, NaN, infinite and absurdly large rates are refused, and the last good rate
    // stays in force.
    for (float rate : { 0.0f, -1.0f, std::nanf (""), INFINITY, 1.0e12f })
    {
        SCOPED_TRACE (rate);
        EXPECT_FALSE (compressor.prepare (rate));
        EXPECT_EQ (compressor.sampleRate, 44100.0f);
    }

    EXPECT_TRUE (compressor.prepare (96000.0f));
    EXPECT_EQ (compressor.sampleRate, 96000.0f);
    // The left splitter's old value serves for the right one too, because the coefficient depends
    // on the rate alone.
    EXPECT_NE (compressor.splitterRight.lf, lowCoefficient);

    // One channel comes from each set: the inactive set must follow the rate as well, or a later
    // setMode would bring in channels still running at the old one.
    for (auto* channel : { compressor.channelSetA[0], compressor.channelSetB[3] })
        EXPECT_EQ (channel->sampleRate, 96000);

    // The window keeps its 20 ms: 0.02 * 96000 = 1920 samples.
    EXPECT_EQ (compressor.channelSetB[ZTDampforge::lowBand]->windowSamples, 1920);
}

TEST (ZTDampforgeTest, ZeroSamplesOnlyUpdateTheBandTimes)
{
    ZTDampforge compressor (44100.0f);
    applySqueezeSettings (compressor, 0.5f, 1.0f, 1.0f, 1.0f);

    float left = 1.0f, right = 1.0f;
    compressor.process (&left, &right, &left, &right, 0);

    EXPECT_EQ (left, 1.0f);
    EXPECT_EQ (compressor.amountRamp.countdown, 256) << "no ramp advanced";

    const auto* low = compressor.activeChannels[ZTDampforge::lowBand]->detector->envelope;
    // applySqueezeSettings puts the attack selector at 1, which selects the time factor 2.4, so
    // the attack becomes about 0.0437 seconds even though no sample was processed.
    EXPECT_EQ (low->attackSeconds, 2.4f * 0.018206645f);
    EXPECT_EQ (low->releaseSeconds, 0.12016386f);

    const auto* broadband = compressor.activeChannels[ZTDampforge::broadband]->detector->envelope;
    EXPECT_EQ (broadband->attackSeconds, 0.00819299091f) << "the broadband channel keeps its construction times";
}

TEST (ZTDampforgeTest, MissingRightChannelCountsAsSilence)
{
    ZTDampforge withSilence (44100.0f), withNull (44100.0f);
    const int n = 2000;
    auto left = signalBlock (0, n);
    // Processing is in place and overwrites its input, so each compressor needs its own copy.
    auto leftCopy = left;
    std::vector<float> silence (n, 0.0f);

    withSilence.process (left.data(), silence.data(), left.data(), silence.data(), n);
    withNull.process (leftCopy.data(), nullptr, leftCopy.data(), nullptr, n);

    for (int i = 0; i < n; ++i)
        ASSERT_TRUE (sameBits (left[(size_t) i], leftCopy[(size_t) i])) << "sample " << i;

    // With outRight null the right input is read but never written, even when it is also the left output's
    // neighbour buffer of an in-place call.
    ZTDampforge leftOnly (44100.0f);
    auto leftIn = signalBlock (0, n);
    auto rightIn = signalBlock (5, n);
    // Taken before the call, as the input buffer itself is what must stay unchanged.
    const auto rightBefore = rightIn;
    leftOnly.process (leftIn.data(), rightIn.data(), leftIn.data(), nullptr, n);
    EXPECT_EQ (rightIn, rightBefore);
}

TEST (ZTDampforgeTest, SkippingUnchangedBandSettingsIsBitIdentical)
{
    // A processor-like run: squeeze changes (ramping), long idle stretches, a ratio selector change, a mode
    // change and a rate change, with the band-settings shortcut on and off.
    ZTDampforge fast (44100.0f), full (44100.0f);
    // This compressor takes the long way every time and serves as the reference for the shortcut.
    full.skipUnchangedBandSettings = false;

    struct Step
    {
        float squeeze;
        float ratioSelector;
        float mode;
        float rate;
        int numSamples;
    };

    // Repeated rows let the shortcut take effect, and changed rows must end it. Block lengths from
    // 0 to 2000 place the boundaries at different points of the ramps.
    const Step steps[] = {
        { 0.5f, 0.5f, 0.0f, 48000.0f, 512 },  { 0.5f, 0.5f, 0.0f, 48000.0f, 512 }, { 0.5f, 0.5f, 0.0f, 48000.0f, 100 },
        { 0.9f, 0.5f, 0.0f, 48000.0f, 64 },   { 0.9f, 0.5f, 0.0f, 48000.0f, 700 }, { 0.9f, 0.9f, 0.0f, 48000.0f, 300 },
        { 0.9f, 0.9f, 1.0f, 48000.0f, 2000 }, { 0.1f, 0.1f, 1.0f, 48000.0f, 512 }, { 0.1f, 0.1f, 1.0f, 48000.0f, 0 },
        { 0.1f, 0.1f, 1.0f, 96000.0f, 512 },  { 1.0f, 0.5f, 1.0f, 96000.0f, 1 },   { 1.0f, 0.5f, 1.0f, 96000.0f, 600 },
    };

    int position = 0;
    // Matches no step's mode, so the first step calls setMode.
    float lastMode = -1.0f;

    for (const auto& step : steps)
    {
        for (auto* compressor : { &fast, &full })
        {
            if (step.mode != lastMode)
                compressor->setMode (step.mode);

            compressor->prepare (step.rate);
            compressor->ratioSelector = step.ratioSelector;
            applySqueezeSettings (*compressor, step.squeeze, 0.9f, 1.1f, 1.3f);
        }

        // Updated only after both compressors were set up; inside the loop above, the first would
        // switch mode and the second would not.
        lastMode = step.mode;
        auto fastLeft = signalBlock (position, step.numSamples, 1.5f);
        // The offset and the inverted sign make the channels differ, so mixing up left and right
        // would show.
        auto fastRight = signalBlock (position + 17, step.numSamples, -1.2f);
        auto fullLeft = fastLeft;
        auto fullRight = fastRight;

        fast.process (fastLeft.data(), fastRight.data(), fastLeft.data(), fastRight.data(), step.numSamples);
        full.process (fullLeft.data(), fullRight.data(), fullLeft.data(), fullRight.data(), step.numSamples);

        for (size_t i = 0; i < fastLeft.size(); ++i)
        {
            ASSERT_TRUE (sameBits (fastLeft[i], fullLeft[i])) << "left sample " << position + (int) i;
            ASSERT_TRUE (sameBits (fastRight[i], fullRight[i])) << "right sample " << position + (int) i;
        }

        position += step.numSamples;
    }

    // Equal output could hide settings that have drifted apart, so the final values are compared
    // too.
    for (int band = 0; band < ZTDampforge::numBands; ++band)
    {
        EXPECT_TRUE (sameBits (fast.thresholdsDb[band], full.thresholdsDb[band]));
        EXPECT_TRUE (sameBits (fast.ratios[band], full.ratios[band]));
    }
}

TEST (ZTDampforgeTest, SqueezeCompressesLoudInput)
{
    auto peakOfLastHalf = [] (float squeeze)
    {
        ZTDampforge compressor (44100.0f);
        compressor.setMode (0.0f);
        float peak = 0.0f;

        for (int block = 0; block < 40; ++block)
        {
            applySqueezeSettings (compressor, squeeze, 1.0f, 1.0f, 1.0f);
            auto left = signalBlock (block * 512, 512, 2.0f);
            auto right = left;
            compressor.process (left.data(), right.data(), left.data(), right.data(), 512);

            // The first 20 blocks, 10240 samples, give the ramps and envelopes time to settle
            // before the peak is taken.
            if (block >= 20)
                for (float y : left)
                {
                    EXPECT_TRUE (std::isfinite (y));
                    peak = std::max (peak, std::abs (y));
                }
        }

        return peak;
    };

    const float peak = peakOfLastHalf (1.0f);
    // The lower bound keeps a silent output from passing as strong compression.
    EXPECT_GT (peak, 0.05f);
    EXPECT_LT (peak, 1.5f) << "limiters at 0 dB and the output gain keep the peak well below the 2.0 input";
}

TEST (ZTDampforgeTest, BlocksRateChangesAndModeChangesAllocateNothing)
{
    DampforgeParallel compressor (44100.0f);
    auto left = signalBlock (0, 512);
    auto right = signalBlock (3, 512);
    std::vector<float> tone (1024, 0.25f);
    LinearRamp low, mid, high;
    low.snapTo (1.0f);
    mid.snapTo (0.5f);
    high.snapTo (2.0f);

    // Starts counting after the compressor, buffers and ramps exist, so their own allocations stay
    // out of the result.
    ScopedAllocationCounter counter;
    compressor.setMode (0.0f);
    compressor.prepare (48000.0f);

    for (int block = 0; block < 4; ++block)
    {
        // Squeeze goes 0, 0.25, 0.5, 0.75, so each block brings new settings and the update path
        // is counted as well.
        applySqueezeSettings (compressor, 0.25f * static_cast<float> (block), 1.0f, 0.8f, 1.2f);
        compressor.process (left.data(), right.data(), left.data(), right.data(), 512);
        compressor.processTone (tone.data(), 512, low, mid, high);
    }

    EXPECT_EQ (counter.getCount(), 0);
}
