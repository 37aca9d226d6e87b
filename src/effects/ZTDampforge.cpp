/*
 * Compresses a stereo signal in three bands and then once more as a whole: the splitters divide
 * each side, the driven bands pass through their own channels, and their weighted sum passes
 * through the broadband channel to the output. Two sets of channels are kept, and activeChannels
 * borrows the pointers of the one that mode selects. The ramped amount sets thresholds and ratios
 * through updateBandSettings, which remembers its last inputs to save rewriting them. process
 * works sample by sample while the amount moves, in runs of up to 64 samples while it stands
 * still, and fills a block from its first sample once input and state have settled.
 */
#include "effects/ZTDampforge.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// One row per band, indexed by the same band numbers as the channel arrays. Times are in seconds
// before the selector factors are applied.
struct BandConstants
{
    float sidechainHz;
    float kneeDb;
    float attackSeconds;
    float releaseSeconds;
    float windowSeconds;    // set B only; set A has no window
    float lookAheadSeconds; // set B only
    // This and the ratio below are starting values on a 0..1 scale; setupChannels maps them to dB
    // and to a real ratio.
    float normalisedThreshold;
    float normalisedRatio;
};

constexpr BandConstants bandConstants[ZTDampforge::numBands] = {
    { 34.4f, 8.4f, 0.018206645f, 0.12016386f, 0.02f, 0.02f, 0.59f, 0.73f },
    { 84.8f, 10.4f, 0.006372326f, 0.12562585f, 0.02f, 0.0092f, 0.68f, 0.29f },
    { 20.0f, 7.4f, 0.000091033231f, 0.106508866f, 0.02f, 0.0056f, 0.54f, 0.51f },
    { 20.0f, 10.0f, 0.00819299091f, 0.087391898f, 0.02f, 0.02f, 0.62f, 0.7f },
};

// threshold = ((c * k - a) + a) * 48 - 48; the subtraction and re-addition of a round, so both stay.
struct ThresholdTerms
{
    float k, a;
};

// Here c is 1 - amount, so more amount lowers the threshold. First row: amount 0 gives 0.86 * 48 -
// 48 = -6.72 dB, amount 0.6 gives 0.344 * 48 - 48, about -31.5 dB.
constexpr ThresholdTerms thresholdTerms[ZTDampforge::numBands] = {
    { 0.86f, 0.17f }, { 0.84f, 0.21f }, { 0.84f, 0.45f }, { 0.89f, 0.62f }
};

// ratio = (p - c * q) * scale * 19 + 1.
struct RatioTerms
{
    float p, q;
};

// More amount raises the ratio. First row at scale 1: amount 0 gives (0.82 - 0.68) * 19 + 1 =
// 3.66, amount 0.6 gives (0.82 - 0.272) * 19 + 1, about 11.41.
constexpr RatioTerms ratioTerms[ZTDampforge::numBands] = {
    { 0.82f, 0.68f }, { 0.88f, 0.78f }, { 0.27f, 0.14000002f }, { 1.0f, 0.87f }
};

constexpr float limiterKneeDb = 3.0f;

// Band weights of the mix: the single-precision values, widened.
constexpr double midWeight = static_cast<double> (0.9f);
// Widening 1.2f gives about 1.20000005, so a plain double 1.2 here would change the low bits of
// the mix. The low band has no weight, which amounts to 1.
constexpr double highWeight = static_cast<double> (1.2f);

// Compares representations, not values: +0 and -0 count as different, and a NaN equals itself when
// its bits match, so a NaN input does not force a rewrite on each call as == would.
bool sameBits (float a, float b) noexcept
{
    return std::memcmp (&a, &b, sizeof (float)) == 0;
}
} // namespace

// An unusable rate falls back to 44100 Hz, so the rest of the constructor can rely on a finite,
// positive rate.
ZTDampforge::ZTDampforge (float newSampleRate) : sampleRate (isUsableRate (newSampleRate) ? newSampleRate : 44100.0f)
{
    splitterLeft.init (integerRate (sampleRate));
    splitterRight.init (integerRate (sampleRate));

    // For now these two arrays hold 0..1 values, although from the first writeBandSettings on they
    // hold dB and real ratios.
    for (int band = 0; band < numBands; ++band)
    {
        thresholdsDb[band] = bandConstants[band].normalisedThreshold;
        ratios[band] = bandConstants[band].normalisedRatio;
    }

    // The order matters: setupChannels needs the channels to exist and the arrays still on their
    // 0..1 scale, and selectChannelSet overwrites the arrays with converted values. Running
    // setupChannels after it would convert them twice.
    allocateChannels();
    setupChannels();
    selectChannelSet();
}

ZTDampforge::~ZTDampforge()
{
    freeChannels();
}

// Rejects NaN and infinities as well as rates outside 1 Hz to 10 MHz. The upper limit lies well
// inside the range of int, which matters because the rate is handed on as an integer.
bool ZTDampforge::isUsableRate (float rate) noexcept
{
    return std::isfinite (rate) && rate >= 1.0f && rate <= 1.0e7f;
}

// Turns a 0..1 selector into one of three multipliers on a time: 2.4 is slower, 0.3 faster. The
// limits 0.33 and 0.66 themselves, and NaN, give 1. The first band's attack of about 18.2 ms
// becomes about 43.7 ms at 2.4.
float ZTDampforge::timeFactorFor (float selector) noexcept
{
    if (selector > 0.66f)
        return 2.4f;

    if (selector < 0.33f)
        return 0.3f;

    return 1.0f;
}

// Scales the ratio before it is mapped by * 19 + 1, so the result is not simply multiplied: a term
// of 0.14 gives 3.66 at scale 1, 8.98 at scale 3 and about 1.53 at scale 0.2.
float ZTDampforge::ratioScaleFor (float selector) noexcept
{
    if (selector > 0.66f)
        return 3.0f;

    if (selector < 0.33f)
        return 0.2f;

    return 1.0f;
}

// Returns true only when the new rate was taken over. A difference of 1 Hz or less is ignored and
// sampleRate stays as it was, so a slow drift is measured from the last accepted rate: 44100 to
// 44101 does nothing, 44102 does.
bool ZTDampforge::prepare (float newSampleRate) noexcept
{
    if (! isUsableRate (newSampleRate) || std::abs (newSampleRate - sampleRate) <= 1.0f)
        return false;

    sampleRate = newSampleRate;
    const int rate = integerRate (sampleRate);
    splitterLeft.init (rate);
    splitterRight.init (rate);

    // Both sets follow the rate, not just the active one, so a later setMode finds its channels
    // ready.
    for (auto* channel : channelSetB)
        if (channel != nullptr)
            channel->setSampleRate (rate);

    for (auto* channel : channelSetA)
        if (channel != nullptr)
            channel->setSampleRate (rate);

    return true;
}

// Clears the signal history of the splitters and of both channel sets, while selectors and mode
// stay. The ramps are finished before the band settings are updated, because those are computed
// from amountRamp.current.
void ZTDampforge::restart() noexcept
{
    splitterLeft.init (integerRate (sampleRate));
    splitterRight.init (integerRate (sampleRate));

    for (auto* ramp : { &lowGainRamp, &midGainRamp, &highGainRamp, &inputDriveRamp, &outputGainRamp, &amountRamp })
        ramp->finish();

    for (auto* set : { channelSetA, channelSetB })
        for (int band = 0; band < numBands; ++band)
            if (set[band] != nullptr)
                set[band]->clear();

    // The lines no longer hold what the runs counted.
    feedRuns[0] = feedRuns[1] = 0;
    // Dropping the remembered inputs forces the next call to write, even if amount and ratio scale
    // are the same as before.
    hasBandSettings = false;
    updateBandSettings();
}

void ZTDampforge::setMode (float newMode) noexcept
{
    mode = newMode;
    selectChannelSet();
}

// A null result is tolerated: the loops here pass over a null channel, and its band then goes
// through uncompressed.
void ZTDampforge::allocateChannels() noexcept
{
    for (auto& channel : channelSetB)
        channel = CompressorChannel::create();

    for (auto& channel : channelSetA)
        channel = CompressorChannel::create();
}

// Expects thresholdsDb and ratios on their 0..1 scale, as the constructor leaves them. Both sets
// get the same settings apart from the window and look-ahead, which are 0 for set A.
void ZTDampforge::setupChannels() noexcept
{
    const int rate = integerRate (sampleRate);
    const float attackFactor = timeFactorFor (attackSelector);
    const float releaseFactor = timeFactorFor (releaseSelector);

    for (int band = 0; band < numBands; ++band)
    {
        const auto& constants = bandConstants[band];
        const float ratio = ratios[band] * 19.0f + 1.0f;
        const float thresholdDb = thresholdsDb[band] * 48.0f - 48.0f;

        auto setUp = [&] (CompressorChannel* channel, float windowSeconds, float lookAheadSeconds)
        {
            if (channel != nullptr)
                channel->setup (rate,
                                windowSeconds,
                                lookAheadSeconds,
                                constants.sidechainHz,
                                ratio,
                                thresholdDb,
                                constants.kneeDb,
                                constants.attackSeconds * attackFactor,
                                constants.releaseSeconds * releaseFactor,
                                0.0f,
                                limiterKneeDb);
        };

        setUp (channelSetB[band], constants.windowSeconds, constants.lookAheadSeconds);
        setUp (channelSetA[band], 0.0f, 0.0f);
    }
}

// Copies pointers only; sets A and B stay the owners. The set switched away from is not cleared,
// so it keeps its history for when it is selected again.
void ZTDampforge::selectChannelSet() noexcept
{
    std::memcpy (activeChannels, mode >= 0.5f ? channelSetB : channelSetA, sizeof (activeChannels));
    // The remembered inputs describe what was written into the previous set. Without this reset,
    // an unchanged amount would leave the new set on its old thresholds and ratios.
    hasBandSettings = false;
    updateBandSettings();
}

void ZTDampforge::freeChannels() noexcept
{
    // These are aliases of channels in set A or B, so they are only nulled; destroying them too
    // would free the same channel twice.
    for (auto*& channel : activeChannels)
        channel = nullptr;

    for (auto*& channel : channelSetB)
    {
        CompressorChannel::destroy (channel);
        channel = nullptr;
    }

    for (auto*& channel : channelSetA)
    {
        CompressorChannel::destroy (channel);
        channel = nullptr;
    }
}

// Cheap enough to call for each sample: it does the full write only if the amount or ratio scale
// changed, if hasBandSettings was reset, or if skipUnchangedBandSettings is off. Code that changes
// another input of writeBandSettings must reset hasBandSettings.
void ZTDampforge::updateBandSettings() noexcept
{
    const float amount = amountRamp.current;
    const float ratioScale = ratioScaleFor (ratioSelector);

    // Thresholds, ratios and make-ups depend only on these two inputs, and nothing else writes them into the
    // active channels: unchanged inputs would rewrite the same bits.
    if (skipUnchangedBandSettings && hasBandSettings && sameBits (amount, lastAmount)
        && sameBits (ratioScale, lastRatioScale))
        return;

    hasBandSettings = true;
    lastAmount = amount;
    lastRatioScale = ratioScale;
    writeBandSettings();
}

void ZTDampforge::writeBandSettings() noexcept
{
    // Falls from 1 as the amount rises; applySqueezeSettings aims the amount at 0.6 for a squeeze
    // of 1, which gives 0.4 here.
    const float c = 1.0f - amountRamp.current;
    const float scale = ratioScaleFor (ratioSelector);

    for (int band = 0; band < numBands; ++band)
    {
        const auto& t = thresholdTerms[band];
        thresholdsDb[band] = ((c * t.k - t.a) + t.a) * 48.0f - 48.0f;

        const auto& r = ratioTerms[band];
        ratios[band] = (r.p - c * r.q) * scale * 19.0f + 1.0f;
    }

    for (int band = 0; band < numBands; ++band)
        if (auto* channel = activeChannels[band])
            channel->detector->setRatio (ratios[band]);

    for (int band = 0; band < numBands; ++band)
        if (auto* channel = activeChannels[band])
            channel->detector->setThreshold (thresholdsDb[band]);
}

// inLeft and outLeft are required. A null inRight counts as silence and a null outRight is not
// written. Output may overwrite input in place, since each loop reads the samples it needs before
// writing to the same positions.
void ZTDampforge::process (
    const float* inLeft, const float* inRight, float* outLeft, float* outRight, int numSamples) noexcept
{
    const float attackFactor = timeFactorFor (attackSelector);
    const float releaseFactor = timeFactorFor (releaseSelector);

    // Only the three split bands follow the attack and release selectors here; the broadband
    // channel keeps the times it was given by setupChannels.
    for (int band = 0; band < broadband; ++band)
        if (auto* channel = activeChannels[band])
            channel->setAttack (attackFactor * bandConstants[band].attackSeconds);

    for (int band = 0; band < broadband; ++band)
        if (auto* channel = activeChannels[band])
            channel->setRelease (releaseFactor * bandConstants[band].releaseSeconds);

    for (auto* channel : activeChannels)
        if (channel != nullptr)
            channel->setFullPath (! skipUnchangedBandSettings);

    // Placed after the attack and release updates, so a call without buffers still applies the
    // selectors.
    if (inLeft == nullptr || outLeft == nullptr)
        return;

    const auto runOneByOne = [&] (int from, int to)
    {
        for (int i = from; i < to; ++i)
        {
            // Each ramp must advance exactly once per sample, whether or not its band runs. The
            // amount advances before updateBandSettings, which reads its current value.
            const float outputGain = outputGainRamp.next();
            const float drive = inputDriveRamp.next();
            const float lowGain = lowGainRamp.next();
            const float midGain = midGainRamp.next();
            const float highGain = highGainRamp.next();
            const float amount = amountRamp.next();

            updateBandSettings();

            const float xL = inLeft[i];
            const float xR = inRight != nullptr ? inRight[i] : 0.0f;

            double left[broadband], right[broadband];
            splitterLeft.process (static_cast<double> (xL), left[lowBand], left[midBand], left[highBand]);
            splitterRight.process (static_cast<double> (xR), right[lowBand], right[midBand], right[highBand]);

            for (int band = 0; band < broadband; ++band)
            {
                left[band] *= static_cast<double> (drive);
                right[band] *= static_cast<double> (drive);

                auto* channel = activeChannels[band];

                // A missing or disabled channel leaves the band in double precision; only bands
                // that run are narrowed to float and widened again.
                if (channel != nullptr && channel->disabled == 0)
                {
                    auto bandLeft = static_cast<float> (left[band]);
                    auto bandRight = static_cast<float> (right[band]);
                    channel->processStereo (bandLeft, bandRight, bandLeft, bandRight);
                    left[band] = static_cast<double> (bandLeft);
                    right[band] = static_cast<double> (bandRight);
                }
            }

            auto mix = [&] (const double* bands)
            {
                return static_cast<float> (bands[lowBand] * static_cast<double> (lowGain)
                                           + (bands[midBand] * midWeight) * static_cast<double> (midGain)
                                           + (bands[highBand] * highWeight) * static_cast<double> (highGain));
            };

            float mixL = mix (left);
            float mixR = mix (right);

            // The make-up boost in front of the broadband channel is taken back by half the amount after it.
            mixL = mixL * (1.0f + amount);
            mixR = mixR * (1.0f + amount);

            auto* broadbandChannel = activeChannels[broadband];

            if (broadbandChannel != nullptr && broadbandChannel->disabled == 0)
                broadbandChannel->processStereo (mixL, mixR, mixL, mixR);

            // With amount 0.6 the boost before the broadband channel is 1.6 and the cut after it
            // 0.7, so a signal that channel left alone would come out 1.12 times as loud, before
            // the output gain.
            const float cut = 1.0f - amount * 0.5f;
            outLeft[i] = (mixL * cut) * outputGain;

            if (outRight != nullptr)
                outRight[i] = (mixR * cut) * outputGain;
        }
    };

    // While the amount stands still the band settings are the same for every sample, so each channel can
    // take a run of samples on its own: the bands do not feed one another, and the broadband channel follows.
    const auto runInRuns = [&] (int from, int to)
    {
        // Bounds the stack buffers below, so no block size needs an allocation. A block of 150
        // samples is handled as 64, 64 and 22.
        constexpr int maximumRun = 64;
        updateBandSettings();

        for (int start = from; start < to; start += maximumRun)
        {
            const int n = juce::jmin (maximumRun, to - start);
            float outputGains[maximumRun], lowGains[maximumRun], midGains[maximumRun], highGains[maximumRun],
                amounts[maximumRun];
            double left[broadband][maximumRun], right[broadband][maximumRun];
            ThreeBandSplitter::Lanes splitters (splitterLeft, splitterRight);

            // The gains are stored per sample because their ramps may still be moving; only the
            // amount has to stand still for this path.
            for (int i = 0; i < n; ++i)
            {
                outputGains[i] = outputGainRamp.next();
                const float drive = inputDriveRamp.next();
                lowGains[i] = lowGainRamp.next();
                midGains[i] = midGainRamp.next();
                highGains[i] = highGainRamp.next();
                amounts[i] = amountRamp.next();

                const float xL = inLeft[start + i];
                const float xR = inRight != nullptr ? inRight[start + i] : 0.0f;
                __m128d bands[broadband];
                // _mm_set_pd takes the high lane first, so the left sample lands in the low lane,
                // which belongs to splitterLeft.
                splitters.process (_mm_set_pd (static_cast<double> (xR), static_cast<double> (xL)),
                                   bands[lowBand],
                                   bands[midBand],
                                   bands[highBand]);

                const auto driveLanes = _mm_set1_pd (static_cast<double> (drive));

                for (int band = 0; band < broadband; ++band)
                {
                    const auto driven = _mm_mul_pd (bands[band], driveLanes);
                    _mm_storel_pd (&left[band][i], driven);
                    _mm_storeh_pd (&right[band][i], driven);
                }
            }

            // The next run loads its lanes from the two members, and runOneByOne uses them
            // directly; without the store both would go on from an outdated state.
            splitters.store();

            if (bandLanes && CompressorChannel::canRunInLanes (activeChannels))
            {
                // The band channels do not feed one another, so they run side by side, one lane each.
                float laneLeft[maximumRun][4], laneRight[maximumRun][4];

                // Turns the layout from band by band to sample by sample, so that the values of
                // one sample lie side by side, one per lane.
                for (int i = 0; i < n; ++i)
                {
                    for (int band = 0; band < broadband; ++band)
                    {
                        laneLeft[i][band] = static_cast<float> (left[band][i]);
                        laneRight[i][band] = static_cast<float> (right[band][i]);
                    }

                    // The fourth lane carries no band; it is set to 0 so that no uninitialised
                    // value is passed on.
                    laneLeft[i][broadband] = laneRight[i][broadband] = 0.0f;
                }

                CompressorChannel::processBandLanes (activeChannels, laneLeft, laneRight, n);

                for (int band = 0; band < broadband; ++band)
                    for (int i = 0; i < n; ++i)
                    {
                        left[band][i] = static_cast<double> (laneLeft[i][band]);
                        right[band][i] = static_cast<double> (laneRight[i][band]);
                    }
            }
            else
                for (int band = 0; band < broadband; ++band)
                {
                    auto* channel = activeChannels[band];

                    if (channel == nullptr || channel->disabled != 0)
                        continue;

                    float bandLeft[maximumRun], bandRight[maximumRun];

                    for (int i = 0; i < n; ++i)
                    {
                        bandLeft[i] = static_cast<float> (left[band][i]);
                        bandRight[i] = static_cast<float> (right[band][i]);
                    }

                    channel->processStereoBlock (bandLeft, bandRight, n);

                    for (int i = 0; i < n; ++i)
                    {
                        left[band][i] = static_cast<double> (bandLeft[i]);
                        right[band][i] = static_cast<double> (bandRight[i]);
                    }
                }

            float mixL[maximumRun], mixR[maximumRun];

            for (int i = 0; i < n; ++i)
            {
                const auto lowGain = static_cast<double> (lowGains[i]);
                const auto midGain = static_cast<double> (midGains[i]);
                const auto highGain = static_cast<double> (highGains[i]);
                // Keep this in step with the mix in runOneByOne: the same operations in the same
                // order make both paths round alike, so changing between them does not alter this
                // step.
                mixL[i] = static_cast<float> (left[lowBand][i] * lowGain + (left[midBand][i] * midWeight) * midGain
                                              + (left[highBand][i] * highWeight) * highGain);
                mixR[i] = static_cast<float> (right[lowBand][i] * lowGain + (right[midBand][i] * midWeight) * midGain
                                              + (right[highBand][i] * highWeight) * highGain);
                mixL[i] = mixL[i] * (1.0f + amounts[i]);
                mixR[i] = mixR[i] * (1.0f + amounts[i]);
            }

            auto* broadbandChannel = activeChannels[broadband];

            if (broadbandChannel != nullptr && broadbandChannel->disabled == 0)
                broadbandChannel->processStereoBlock (mixL, mixR, n);

            for (int i = 0; i < n; ++i)
            {
                const float cut = 1.0f - amounts[i] * 0.5f;
                outLeft[start + i] = (mixL[i] * cut) * outputGains[i];

                if (outRight != nullptr)
                    outRight[start + i] = (mixR[i] * cut) * outputGains[i];
            }
        }
    };

    // A moving amount changes thresholds and ratios from sample to sample, which the runs cannot
    // follow, hence the single-sample path.
    const auto runSamples = [&] (int from, int to)
    {
        if (skipUnchangedBandSettings && ! amountRamp.isRamping())
            runInRuns (from, to);
        else
            runOneByOne (from, to);
    };

    // Filling a block from its first sample needs at least two samples, gains that do not move and
    // input with identical bits throughout. Otherwise the delay lines take in mixed values, so the
    // run counts start again from 0.
    if (! skipSettledBlocks || numSamples < 2 || ! areRampsIdle() || ! StateProbe::isConstant (inLeft, numSamples)
        || (inRight != nullptr && ! StateProbe::isConstant (inRight, numSamples)))
    {
        feedRuns[0] = feedRuns[1] = 0;
        runSamples (0, numSamples);
        return;
    }

    // The input may be overwritten by the first output; the rest of the block still holds these values.
    const float xL = inLeft[0];
    const float xR = inRight != nullptr ? inRight[0] : 0.0f;

    // Three levels, each taking in the one before: what feeds the band channels' lines, the band channels
    // (with their lines, what feeds the broadband channel's lines), and the broadband channel.
    const auto visitFeed = [&] (auto&& part) { visitFeedState (part, xL, xR); };
    const auto visitBands = [&] (auto&& part)
    {
        visitFeedState (part, xL, xR);
        visitChannelState (part, lowBand, highBand);
    };
    const auto visitAll = [&] (auto&& part)
    {
        visitFeedState (part, xL, xR);
        visitChannelState (part, lowBand, broadband);
    };

    // Lines fed the same values for longer than they are hold nothing else, so the records alone hold the
    // state: a sample that leaves every record unchanged repeats to the block's end.
    const bool isSameFeed = feedKeys[0].isUnchanged (visitFeed);
    // The keys come from an earlier block and are checked before anything runs: they tell whether
    // this block continues the same feed, so that its samples may be added to the earlier count.
    const bool isSameBands = feedKeys[1].isUnchanged (visitBands);
    // For example, with a longest line of 480 and blocks of 128, the count reaches 128, 256, 384
    // and 512 over four fixed blocks; the fifth is the first to find its lines uniform.
    const bool areBandLinesUniform = isSameFeed && feedRuns[0] >= longestLine (lowBand, highBand);
    const bool areBroadbandLinesUniform = isSameBands && feedRuns[1] >= longestLine (broadband, broadband);

    // The probes must be taken before the first sample runs, as they are compared with the state
    // it leaves behind.
    probes[0].capture (visitFeed);
    probes[1].capture (visitBands);
    probes[2].capture (visitAll);
    runSamples (0, 1);

    const bool isFeedFixed = probes[0].isUnchanged (visitFeed);
    // Unchanged records prove nothing while older values still wait in the lines, so this level
    // also needs uniform lines and a fixed feed.
    const bool areBandsFixed = isFeedFixed && areBandLinesUniform && probes[1].isUnchanged (visitBands);

    if (areBandsFixed && areBroadbandLinesUniform && probes[2].isUnchanged (visitAll))
    {
        fillFromFirst (outLeft, outRight, numSamples);
        // The first sample has already gone through the lines, so only the rest is made up for:
        // 511 steps for a block of 512.
        advanceActiveLines (numSamples - 1);
        feedRuns[0] += numSamples;
        feedRuns[1] += numSamples;
        ++settledSqueezeBlocks;
        return;
    }

    // Updates one level's count. A level that moved starts again at 0, one that continues the
    // known feed adds this block, and one fixed at a new feed stores it as the key and counts from
    // this block.
    const auto count = [numSamples] (StateProbe& key, juce::int64& run, bool isFixed, bool isSame, auto&& visit)
    {
        if (! isFixed)
            run = 0;
        else if (isSame)
            run += numSamples;
        else
        {
            key.capture (visit);
            run = numSamples;
        }
    };

    count (feedKeys[0], feedRuns[0], isFeedFixed, isSameFeed, visitFeed);
    count (feedKeys[1], feedRuns[1], areBandsFixed, isSameBands, visitBands);
    // Sample 0 has been processed and written above; starting at 0 again would feed it through
    // twice.
    runSamples (1, numSamples);
}

bool ZTDampforge::areRampsIdle() const noexcept
{
    for (const auto* ramp :
         { &lowGainRamp, &midGainRamp, &highGainRamp, &inputDriveRamp, &outputGainRamp, &amountRamp })
        if (ramp->isRamping())
            return false;

    return true;
}

// The same condition that process uses to decide whether a channel takes part, so skipped channels
// affect neither line lengths nor line positions.
bool ZTDampforge::runsChannel (int band) const noexcept
{
    return activeChannels[band] != nullptr && activeChannels[band]->disabled == 0;
}

// Both band numbers are included. Returns 0 when no channel in the range runs, so the line
// condition then holds for any count. Relies on a running channel having all three of its lines.
int ZTDampforge::longestLine (int firstBand, int lastBand) const noexcept
{
    int longest = 0;

    for (int band = firstBand; band <= lastBand; ++band)
        if (runsChannel (band))
            for (const auto* line : { activeChannels[band]->detectorDelay,
                                      activeChannels[band]->leftDelay,
                                      activeChannels[band]->rightDelay })
                longest = juce::jmax (longest, line->size);

    return longest;
}

// Stands in for the samples that were filled instead of run. process calls it only once these
// lines hold a repeated feed, so their contents need no update.
void ZTDampforge::advanceActiveLines (int numSamples) noexcept
{
    for (int band = 0; band < numBands; ++band)
        if (runsChannel (band))
            for (auto* line : { activeChannels[band]->detectorDelay,
                                activeChannels[band]->leftDelay,
                                activeChannels[band]->rightDelay })
                line->advance (numSamples);
}

// Needs at least one sample, with index 0 already written by a real run; process gets here only
// with two or more.
void ZTDampforge::fillFromFirst (float* left, float* right, int numSamples) noexcept
{
    std::fill (left + 1, left + numSamples, left[0]);

    if (right != nullptr)
        std::fill (right + 1, right + numSamples, right[0]);
}

// Derives the ramp targets from one control. Squeeze 0 gives amount 0, drive 2 and output gain
// 0.7; squeeze 1 gives amount 0.6, drive 7.97 and output gain of about 0.43, so more drive is met
// with less output.
void applySqueezeSettings (
    ZTDampforge& compressor, float squeeze, float lowGain, float midGain, float highGain) noexcept
{
    compressor.amountRamp.setTarget (0.6f * squeeze);
    // Works from the amount's current value, not its new target; process carries the band settings
    // along while the ramp moves.
    compressor.updateBandSettings();
    compressor.inputDriveRamp.setTarget ((3.0f * squeeze + 1.0f) * 1.99f + 0.01f);
    // squeeze must stay above -1: at -1 the division has a zero divisor, and below it pow gets a
    // negative base with a fractional exponent, which yields NaN.
    compressor.outputGainRamp.setTarget (
        static_cast<float> (0.7 * static_cast<double> (std::pow (1.0f / (squeeze + 1.0f), 0.707f))));
    compressor.lowGainRamp.setTarget (lowGain);
    compressor.midGainRamp.setTarget (midGain);
    compressor.highGainRamp.setTarget (highGain);

    // The band channels' attacks run at 2.4 times their constants.
    compressor.attackSelector = 1.0f;
}
