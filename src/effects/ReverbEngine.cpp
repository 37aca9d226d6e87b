#include "effects/ReverbEngine.h"

#include "effects/Float4Maths.h"
#include "effects/ReverbDescriptors.h"
#include "effects/RoomPreset.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

namespace
{
// Every lane of a tank line alternates in sign into the side's sum, decorrelating the four lines.
constexpr Float4 alternatingSigns { 1.0f, -1.0f, 1.0f, -1.0f };

int lineSize (float fs, float seconds) noexcept
{
    return static_cast<int> (std::ceil (fs * seconds));
}

bool isAllPositiveZero (const float* x, int numSamples) noexcept
{
    std::uint32_t any = 0;

    for (int i = 0; i < numSamples; ++i)
    {
        std::uint32_t bits;
        std::memcpy (&bits, x + i, sizeof (bits));
        any |= bits;
    }

    return any == 0;
}

bool sameBits (Float4 a, Float4 b) noexcept
{
    return std::memcmp (&a, &b, sizeof (Float4)) == 0;
}

float clampUnit (float value) noexcept
{
    // Written so that NaN lands on 0.
    return value > 0.0f ? (value < 1.0f ? value : 1.0f) : 0.0f;
}
} // namespace

ReverbEngine::ReverbEngine (float initialPreDelayMs,
                            float initialDecaySeconds,
                            float initialDampingHz,
                            float initialSpread,
                            float initialModulationRate)
{
    preDelayMs.snapTo (initialPreDelayMs);
    decaySeconds.snapTo (initialDecaySeconds);
    dampingHz.snapTo (initialDampingHz);
    spread.snapTo (initialSpread);
    modulationRate.snapTo (initialModulationRate);
    modulationDepth.snapTo (0.25f);
    diffusion.snapTo (1.0f);
    earlyLateMix.snapTo (0.5f);
}

ReverbEngine::~ReverbEngine()
{
    releaseTypeLayouts();
}

bool ReverbEngine::setSampleRate (float newSampleRate)
{
    if (! (newSampleRate > 0.0f && newSampleRate < 1.0e7f))
    {
        sampleRate = 0.0f;
        return false;
    }

    const float fs = newSampleRate;
    sampleRate = fs;
    sampleRate4 = simd::broadcast (fs);

    releaseTypeLayouts();
    const bool areLayoutsBuilt = buildTypeThreeLayout (layouts[2], sampleRate4)
                                 && buildTypeTwoLayout (layouts[1], sampleRate4)
                                 && buildTypeOneLayout (layouts[0], sampleRate4);
    layoutsBuilt = true;

    if (! areLayoutsBuilt)
        releaseTypeLayouts();

    bool isAllocated = areLayoutsBuilt;

    isAllocated = preDelay.resize (lineSize (fs, 0.31f)) && isAllocated;
    settlePreDelay();

    isAllocated = earlyLeft.resize (lineSize (fs, 0.08f)) && isAllocated;
    isAllocated = earlyRight.resize (lineSize (fs, 0.08f)) && isAllocated;
    isAllocated = diffuser.resize (lineSize (fs, 0.1f)) && isAllocated;

    for (int i = 0; i < numTankLines; ++i)
    {
        isAllocated = tankLeft[i].resize (lineSize (fs, 0.196f)) && isAllocated;
        isAllocated = tankRight[i].resize (lineSize (fs, 0.196f)) && isAllocated;
        tankLeft[i].setSampleRate (fs);
        tankRight[i].setSampleRate (fs);
    }

    for (auto* line : { &modulatedLeft, &modulatedRight })
    {
        isAllocated = line->resize (lineSize (fs, 0.5f)) && isAllocated;
        line->setSampleRate (fs);
    }

    applyModulationRate (modulationRate.next4());

    // Lanes 1 and 3 of the output allpass never reach the output.
    isAllocated = outputAllpass.resize (lineSize (fs, 0.1f)) && isAllocated;
    outputAllpass.setDelay (simd::make (fs * 0.00938f, 0.0f, fs * 0.00938f, 0.0f));
    outputAllpassCoefficient = simd::make (-0.6f, 0.0f, -0.6f, 0.0f);

    preEq.sampleRate = sampleRate4;
    postEq.sampleRate = sampleRate4;

    selectType (reverbType.requested);
    refreshParameters();

    return isAllocated && isReady();
}

void ReverbEngine::settlePreDelay() noexcept
{
    const auto d = simd::broadcast (preDelayMs.target / 1000.0f * sampleRate);
    preDelay.bypassed = isAllZero (d);
    preDelay.slotDelay[0] = preDelay.slotDelay[1] = d;
    preDelay.slotGain[preDelay.activeSlot] = simd::one4();
    preDelay.slotGain[1 - preDelay.activeSlot] = simd::zero4();
    preDelay.crossfadeCountdown = 0;
}

void ReverbEngine::restart() noexcept
{
    if (! isReady())
        return;

    forEachRamp (*this, [] (LinearRamp& ramp) { ramp.finish(); });

    // What the next block and sample would pass on, passed on now.
    if (reverbType.requested >= 0 && reverbType.requested < ReverbTypeLayout::numTypes)
        reverbType.applied = reverbType.requested;

    applyModeAndBypassRequests();
    applyEqualiserRequests();

    for (auto* lfo : { &modulatedLeft.lfo, &modulatedRight.lfo })
    {
        lfo->phase = simd::zero4();
        lfo->fraction = simd::zero4();
    }

    preDelay.activeSlot = 0;
    settlePreDelay();

    // Clears every line and filter, with the spread and decay of the settings now in force.
    selectType (reverbType.applied);
    preEq.restart();
    postEq.restart();
    lastSample = {};
    refreshParameters();
}

bool ReverbEngine::isReady() const noexcept
{
    if (! (sampleRate > 0.0f) || ! layoutsBuilt)
        return false;

    for (int i = 0; i < numTankLines; ++i)
        if (! tankLeft[i].hasBuffer() || ! tankRight[i].hasBuffer())
            return false;

    return preDelay.hasBuffer() && earlyLeft.hasBuffer() && earlyRight.hasBuffer() && diffuser.hasBuffer()
           && outputAllpass.hasBuffer() && modulatedLeft.hasBuffer() && modulatedRight.hasBuffer()
           && modulatedLeft.lfo.hasTable() && modulatedRight.lfo.hasTable();
}

void ReverbEngine::refreshParameters() noexcept
{
    preDelay.startCrossfade (simd::broadcast (preDelayMs.target / 1000.0f * sampleRate));
    applyDecay (decaySeconds.next4());
    applyDamping (dampingHz.next4());
    applyModulationRate (modulationRate.next4());
    applyModulationDepth (modulationDepth.next4());
}

void ReverbEngine::selectType (int type) noexcept
{
    if (! layoutsBuilt || type < 0 || type >= ReverbTypeLayout::numTypes || ! layouts[type].isBuilt())
        return;

    currentType = type;
    const auto& layout = layouts[type];
    const int half = static_cast<int> (juce::jmin<uint64_t> (layout.early.count / 2, MultiTapDelay4::maxTaps));

    earlyLeft.tapCount = half;
    earlyRight.tapCount = half;

    for (int i = 0; i < half; ++i)
    {
        earlyLeft.tapTimes[i] = layout.early.times[i];
        earlyRight.tapTimes[i] = layout.early.times[i];
    }

    applySpread (simd::broadcast (spread.current));

    diffuser.setDelay (layout.diffusion.times[0]);
    diffuserCoefficient = layout.diffusion.coefficients[0];

    tankLinesPerSide = static_cast<int> (juce::jmin<uint64_t> (layout.tank.count / 2, numTankLines));

    for (int i = 0; i < tankLinesPerSide; ++i)
    {
        tankLeft[i].setDelay (layout.tank.times[i]);
        tankRight[i].setDelay (layout.tank.times[tankLinesPerSide + i]);
    }

    tankGain = layout.tank.outputGain;

    modulatedLeft.setDelay (layout.modulated.times[0]);
    modulatedRight.setDelay (layout.modulated.times[0]);

    applyDecay (simd::broadcast (decaySeconds.current));
    clear();
}

void ReverbEngine::applySpread (Float4 s) noexcept
{
    if (! layouts[currentType].isBuilt())
        return;

    const auto& early = layouts[currentType].early;
    const int half = juce::jmin (earlyLeft.tapCount, static_cast<int> (early.count / 2));
    const auto unspread = simd::one4() - s;

    for (int i = 0; i < half; ++i)
    {
        const int right = half + i;
        earlyLeft.tapGains[i] = early.gains[i] * exp4 (0.115129255f * (early.spreadDb[i] * s + unspread));
        earlyRight.tapGains[i] = early.gains[right] * exp4 (0.115129255f * (early.spreadDb[right] * s + unspread));
    }
}

void ReverbEngine::applyDecay (Float4 seconds) noexcept
{
    // max4 returns its second operand for NaN lanes, so a NaN decay acts as the floor too.
    const auto t = max4 (seconds, simd::broadcast (0.001f));

    for (int i = 0; i < numTankLines; ++i)
    {
        tankLeft[i].setDecay (t);
        tankRight[i].setDecay (t);
    }

    modulatedLeft.setDecay (t);
    modulatedRight.setDecay (t);
}

void ReverbEngine::applyDamping (Float4 frequencyHz) noexcept
{
    for (int i = 0; i < numTankLines; ++i)
    {
        tankLeft[i].setDamping (frequencyHz);
        tankRight[i].setDamping (frequencyHz);
    }

    modulatedLeft.setDamping (frequencyHz);
    modulatedRight.setDamping (frequencyHz);
}

void ReverbEngine::applyModulationRate (Float4 rateHz) noexcept
{
    // Hz offsets per lane keep the eight modulated reads from moving in step; 65536 is the LFO table length.
    const auto tableLength = simd::broadcast (static_cast<float> (SineLfo::tableLength));
    modulatedLeft.lfo.increment = (rateHz + simd::make (-0.02f, -0.01f, 0.0f, 0.01f)) * tableLength / sampleRate4;
    modulatedRight.lfo.increment = (rateHz + simd::make (0.01f, 0.0f, -0.01f, -0.02f)) * tableLength / sampleRate4;
}

void ReverbEngine::applyModulationDepth (Float4 amount) noexcept
{
    // Up to 15 ms of modulation, with small per-lane offsets in samples.
    const auto samples = amount * sampleRate4 * simd::broadcast (0.015f);
    modulatedLeft.depth = samples + simd::make (-0.05f, -0.03f, 0.0f, -0.02f);
    modulatedRight.depth = samples + simd::make (-0.02f, 0.0f, -0.03f, -0.05f);
}

void ReverbEngine::clear() noexcept
{
    preDelay.clear();
    earlyLeft.clear();
    earlyRight.clear();
    diffuser.clear();

    for (int i = 0; i < numTankLines; ++i)
    {
        tankLeft[i].clear();
        tankRight[i].clear();
        tankLeft[i].dampingState = simd::zero4();
        tankRight[i].dampingState = simd::zero4();
    }

    modulatedLeft.clear();
    modulatedRight.clear();
    modulatedLeft.dampingState = simd::zero4();
    modulatedRight.dampingState = simd::zero4();
    outputAllpass.clear();

    preEq.clear();
    postEq.clear();

    for (auto& run : uniformRuns)
        run = 0;
}

void ReverbEngine::loadRoomPreset (const void* data, int numBytes) noexcept
{
    namespace Row = ReverbDescriptors;

    const auto preset = RoomPreset::fromBytes (data, numBytes);
    float r[Row::numRows];
    float w[Row::numRows];

    for (int k = 0; k < Row::numRows; ++k)
    {
        r[k] = clampUnit (preset.values[k]);
        w[k] = Row::rows[k].denormalise (r[k]);
    }

    // Modes round to the nearest integer, ties to even (the default rounding mode); the type truncates.
    const auto toMode = [] (float value)
    { return juce::jlimit (0, MultiModeBiquad4::numModes - 1, static_cast<int> (std::nearbyint (value))); };

    preDelayMs.setTarget (w[Row::preDelay]);
    preEqBypass = r[Row::preEqBypass] > 0.5f ? 1 : 0;
    preEqMode.requested = toMode (w[Row::preEqType]);
    preEqFrequency.requested = w[Row::preEqFrequency];
    preEqQ.requested = w[Row::preEqQ];
    preEqGainDb.requested = w[Row::preEqGain];
    postEqBypass = r[Row::postEqBypass] > 0.5f ? 1 : 0;
    postEqMode.requested = toMode (w[Row::postEqType]);
    postEqFrequency.requested = w[Row::postEqFrequency];
    postEqQ.requested = w[Row::postEqQ];
    postEqGainDb.requested = w[Row::postEqGain];
    dampingHz.setTarget (w[Row::damping]);
    diffusion.setTarget (r[Row::diffusion]);
    spread.setTarget (r[Row::spread]);
    modulationRate.setTarget (w[Row::modulationRate]);
    modulationDepth.setTarget (r[Row::modulationDepth]);
    reverbType.requested = juce::jlimit (0, ReverbTypeLayout::numTypes - 1, static_cast<int> (w[Row::reverbType]));
    earlyLateMix.setTarget (r[Row::earlyLateMix]);
}

int ReverbEngine::process (float* const* channels, int numSamples) noexcept
{
    if (channels == nullptr || channels[0] == nullptr || channels[1] == nullptr || numSamples < 0)
        return 0;

    if (! isReady())
    {
        std::fill (channels[0], channels[0] + numSamples, 0.0f);
        std::fill (channels[1], channels[1] + numSamples, 0.0f);
        return 0;
    }

    if (numSamples <= maxBlockSize)
        return processBlock (channels, numSamples);

    // Longer than maxBlockSize: worked through as consecutive blocks.
    for (int offset = 0; offset < numSamples; offset += maxBlockSize)
    {
        float* piece[2] = { channels[0] + offset, channels[1] + offset };
        processBlock (piece, juce::jmin (maxBlockSize, numSamples - offset));
    }

    return 1;
}

bool ReverbEngine::anyEqualiserRequestDiffers() const noexcept
{
    return preEqFrequency.differs() || preEqQ.differs() || preEqGainDb.differs() || postEqFrequency.differs()
           || postEqQ.differs() || postEqGainDb.differs();
}

void ReverbEngine::applyModeAndBypassRequests() noexcept
{
    for (auto [setting, eq] : { std::pair { &preEqMode, &preEq }, std::pair { &postEqMode, &postEq } })
    {
        if (setting->differs())
        {
            setting->applied = setting->requested;
            eq->mode = juce::jlimit (0, MultiModeBiquad4::numModes - 1, setting->requested);
        }
    }

    if (preEqBypass != preEq.bypassed)
        preEq.setBypassed (preEqBypass);

    if (postEqBypass != postEq.bypassed)
        postEq.setBypassed (postEqBypass);
}

void ReverbEngine::applyEqualiserRequests() noexcept
{
    const auto follow = [] (RequestedApplied<float>& setting, LinearRamp4& ramp, bool isGain) noexcept
    {
        if (! setting.differs())
            return;

        setting.applied = setting.requested;
        const auto value = simd::broadcast (setting.requested);
        ramp.setTarget (isGain ? decibelsToGain4 (value) : value);
    };

    follow (preEqFrequency, preEq.frequency, false);
    follow (preEqQ, preEq.q, false);
    follow (preEqGainDb, preEq.gain, true);
    follow (postEqFrequency, postEq.frequency, false);
    follow (postEqQ, postEq.q, false);
    follow (postEqGainDb, postEq.gain, true);
}

int ReverbEngine::processBlock (float* const* channels, int numSamples) noexcept
{
    // Block part: changes that restart state or switch the pre-delay take effect only here.
    if (reverbType.differs() && reverbType.requested >= 0 && reverbType.requested < ReverbTypeLayout::numTypes)
    {
        reverbType.applied = reverbType.requested;
        selectType (reverbType.requested);
    }

    if (preDelayMs.isRamping() && ! preDelay.isCrossfading())
    {
        preDelayMs.finish();
        preDelay.startCrossfade (simd::broadcast (preDelayMs.target / 1000.0f * sampleRate));
    }

    applyModeAndBypassRequests();

    const auto wetGain = simd::broadcast (1.1f);
    const auto layoutWeight = Float4Constants::layoutWeight0707;

    // The mix of sample i, given the post equaliser's output.
    const auto mixSample = [&] (int i, const SampleTail& tail, Float4 lateL, Float4 lateR)
    {
        // 0.707 and 1.1 are the design's own constants, not 1/sqrt(2).
        const auto early = simd::one4() - tail.mix;
        const auto wetL = wetGain * (tail.earlyL * layoutWeight * early + lateL * tail.mix);
        const auto wetR = wetGain * (tail.earlyR * layoutWeight * early + lateR * tail.mix);

        const auto centre = (wetL + wetR) * layoutWeight * (simd::one4() - tail.spread);
        channels[0][i] = firstLane (wetL * tail.spread + centre);
        channels[1][i] = firstLane (wetR * tail.spread + centre);
    };

    // The post equaliser and the mix: the only part that still runs in a settled block, where the equaliser
    // may cycle through tiny values of its own.
    const auto finishSample = [&] (int i, const SampleTail& tail)
    {
        auto lateL = tail.lateL;
        auto lateR = tail.lateR;
        postEq.processStereo (lateL, lateR);
        mixSample (i, tail, lateL, lateR);
    };

    // After one call has passed every request on, later calls change nothing until the next write, which
    // never comes inside a block; a NaN request keeps differing and is passed on at every sample.
    bool hasEqualiserRequests = true;

    const auto followEqualiserRequests = [&]
    {
        if (hasEqualiserRequests)
        {
            applyEqualiserRequests();
            hasEqualiserRequests = anyEqualiserRequestDiffers();
        }
    };

    const bool isQuietInput =
        skipSettledBlocks && isAllPositiveZero (channels[0], numSamples) && isAllPositiveZero (channels[1], numSamples);

    // +0 fills the pre-delay and keeps filling it through a quiet block, so its reads need no loads.
    const bool isPreDelaySilent =
        isQuietInput && uniformRuns[0] >= preDelay.size && sameBits (uniformValues[0], simd::zero4());

    // Newest writes of +0 into each early line, carried from pass to pass; 0 once a write went unseen.
    juce::int64 earlyZeroWrites[2];

    for (int side = 0; side < 2; ++side)
        earlyZeroWrites[side] = sameBits (uniformValues[1 + side], simd::zero4()) ? uniformRuns[1 + side] : 0;

    // No output is written before its own sample's input has been read, so the input is read from the channels
    // in place.
    const auto inputAt = [&] (int i)
    {
        const auto left = channels[0][i];
        const auto right = channels[1][i];
        return simd::make (left, left, right, right);
    };

    // The ramps, the settings and the pre equaliser for sample i, given the pre-delay's output p.
    const auto runInput = [&] (Float4 p, Float4& yL, Float4& yR, Float4& diff, SampleTail& tail)
    {
        const bool isSpreadRamping = spread.isRamping();
        const auto s = spread.next4();

        if (isSpreadRamping)
            applySpread (s);

        const auto mix = earlyLateMix.next4();
        diff = diffusion.next4();

        if (decaySeconds.isRamping())
            applyDecay (decaySeconds.next4());

        if (dampingHz.isRamping())
            applyDamping (dampingHz.next4());

        if (modulationRate.isRamping())
            applyModulationRate (modulationRate.next4());

        if (modulationDepth.isRamping())
            applyModulationDepth (modulationDepth.next4());

        followEqualiserRequests();

        const auto y = preEq.processPacked (p);
        yL = broadcastLane0 (y);
        yR = broadcastLane2 (y);
        tail.mix = mix;
        tail.spread = s;
    };

    // The blend of the diffuser's output a into the tank's input.
    const auto blendDiffused = [] (Float4 yL, Float4 yR, Float4 a, Float4 diff, Float4& inL, Float4& inR)
    {
        const auto dry = simd::one4() - diff;
        inL = yL * dry + broadcastLane0 (a) * diff;
        inR = yR * dry + broadcastLane2 (a) * diff;
    };

    // Everything after the pre-delay and before the tank, given the pre-delay's output p; the tank's input goes
    // to inL and inR.
    const auto runFront = [&] (Float4 p, Float4& inL, Float4& inR, SampleTail& tail)
    {
        Float4 yL, yR, diff;
        runInput (p, yL, yR, diff, tail);
        tail.earlyL = earlyLeft.process (yL);
        tail.earlyR = earlyRight.process (yR);
        earlyZeroWrites[0] = earlyZeroWrites[1] = 0;
        const auto a = diffuser.allpass (joinLowHalves (tail.earlyL, tail.earlyR), diffuserCoefficient);
        blendDiffused (yL, yR, a, diff, inL, inR);
    };

    // The rest of sample i from the output allpass's output t.
    const auto finishLate = [&] (int i, Float4 t, SampleTail& tail)
    {
        tail.lateL = broadcastLane0 (t);
        tail.lateR = broadcastLane2 (t);
        lastSample = tail;
        finishSample (i, lastSample);
    };

    const auto joinSums = [] (Float4 sumL, Float4 sumR)
    { return joinLowHalves (horizontalSum (sumL), horizontalSum (sumR)); };

    const auto runSamplesInOrder = [&] (int from, int to)
    {
        for (int i = from; i < to; ++i)
        {
            Float4 inL, inR;
            SampleTail tail;
            runFront (preDelay.process (inputAt (i)), inL, inR, tail);

            auto sumL = simd::zero4();
            auto sumR = simd::zero4();

            for (int line = 0; line < tankLinesPerSide; ++line)
            {
                sumL += tankLeft[line].process (inL) * tankGain * alternatingSigns;
                sumR += tankRight[line].process (inR) * tankGain * alternatingSigns;
            }

            sumL += modulatedLeft.process (inL) * tankGain * alternatingSigns;
            sumR += modulatedRight.process (inR) * tankGain * alternatingSigns;

            finishLate (i, outputAllpass.allpass (joinSums (sumL, sumR), outputAllpassCoefficient), tail);
        }
    };

    // The tank's lines share nothing but their input, so while no setting of theirs moves, each can run a
    // whole pass on its own; the sums build up in the same order as sample by sample.
    const auto runPass = [&] (int from, int n)
    {
        auto& pass = linePass;

        // The pre-delay first, into sumL (free until the tank's lines run).
        if (! (isPreDelaySilent && preDelay.processZerosInto (pass.sumL, n)))
        {
            for (int j = 0; j < n; ++j)
                pass.sumR[j] = inputAt (from + j);

            preDelay.processInto (pass.sumR, pass.sumL, n);
        }

        if (spread.isRamping())
        {
            // The early taps' gains move every sample.
            for (int j = 0; j < n; ++j)
                runFront (pass.sumL[j], pass.inL[j], pass.inR[j], pass.tails[j]);
        }
        else
        {
            // Only the mix and the diffusion may still ramp, and they feed nothing the pre equaliser reads, so
            // it runs the pass on its own. The early lines run their pass too; inL and inR hold the pre
            // equaliser's output until the diffuser's blend replaces it.
            for (int j = 0; j < n; ++j)
            {
                pass.tails[j].spread = spread.next4();
                pass.tails[j].mix = earlyLateMix.next4();
                pass.diffusion[j] = diffusion.next4();
            }

            preEq.processPackedRun (pass.sumL, pass.sumL, n);

            for (int j = 0; j < n; ++j)
            {
                pass.inL[j] = broadcastLane0 (pass.sumL[j]);
                pass.inR[j] = broadcastLane2 (pass.sumL[j]);
            }

            earlyLeft.processInto (pass.inL, pass.earlyL, n, earlyZeroWrites[0]);
            earlyRight.processInto (pass.inR, pass.earlyR, n, earlyZeroWrites[1]);

            for (int j = 0; j < n; ++j)
            {
                pass.tails[j].earlyL = pass.earlyL[j];
                pass.tails[j].earlyR = pass.earlyR[j];
                pass.earlyL[j] = joinLowHalves (pass.earlyL[j], pass.earlyR[j]);
            }

            diffuser.allpassInto (pass.earlyL, pass.earlyL, diffuserCoefficient, n);

            for (int j = 0; j < n; ++j)
                blendDiffused (pass.inL[j], pass.inR[j], pass.earlyL[j], pass.diffusion[j], pass.inL[j], pass.inR[j]);
        }

        for (int j = 0; j < n; ++j)
        {
            pass.sumL[j] = simd::zero4();
            pass.sumR[j] = simd::zero4();
        }

        for (int line = 0; line < tankLinesPerSide; ++line)
        {
            tankLeft[line].processInto (pass.inL, pass.sumL, tankGain, alternatingSigns, n);
            tankRight[line].processInto (pass.inR, pass.sumR, tankGain, alternatingSigns, n);
        }

        modulatedLeft.processInto (pass.inL, pass.sumL, tankGain, alternatingSigns, n);
        modulatedRight.processInto (pass.inR, pass.sumR, tankGain, alternatingSigns, n);

        for (int j = 0; j < n; ++j)
            pass.sumL[j] = joinSums (pass.sumL[j], pass.sumR[j]);

        outputAllpass.allpassInto (pass.sumL, pass.sumL, outputAllpassCoefficient, n);

        // The post equaliser runs the pass on its own too; sumR takes its input and output.
        for (int j = 0; j < n; ++j)
            pass.sumR[j] = joinLowHalves (broadcastLane0 (pass.sumL[j]), broadcastLane2 (pass.sumL[j]));

        postEq.processPackedRun (pass.sumR, pass.sumR, n);

        for (int j = 0; j < n; ++j)
            mixSample (from + j, pass.tails[j], broadcastLane0 (pass.sumR[j]), broadcastLane2 (pass.sumR[j]));

        lastSample = pass.tails[n - 1];
        lastSample.lateL = broadcastLane0 (pass.sumL[n - 1]);
        lastSample.lateR = broadcastLane2 (pass.sumL[n - 1]);
    };

    const auto runSamples = [&] (int from, int to)
    {
        for (int start = from; start < to;)
        {
            const int n = juce::jmin (to - start, LinePass::length);
            const bool tankSettingsStayPut = ! (decaySeconds.isRamping() || dampingHz.isRamping()
                                                || modulationRate.isRamping() || modulationDepth.isRamping());

            if (runsLinesInPasses && tankSettingsStayPut && ! anyEqualiserRequestDiffers())
            {
                hasEqualiserRequests = false;
                runPass (start, n);
            }
            else
            {
                runSamplesInOrder (start, start + n);
            }

            start += n;
        }
    };

    if (isQuietInput && numSamples > 1 && areLinesUniform())
    {
        // Every line holds one value only, so no read depends on where it reads: a sample that writes each
        // line's value again and leaves every other state unchanged hands the post equaliser the same values
        // to the block's end.
        const auto visit = [this] (auto&& part) { visitFixedState (part); };
        const auto visitPostEq = [this] (auto&& part) { part (&postEq, sizeof (postEq)); };
        probe.capture (visit);
        postEqProbe.capture (visitPostEq);
        runSamples (0, 1);

        if (probe.isUnchanged (visit) && didEveryLineKeepItsValue())
        {
            // Once the equaliser has settled too, so has the whole output.
            if (postEqProbe.isUnchanged (visitPostEq))
            {
                std::fill (channels[0] + 1, channels[0] + numSamples, channels[0][0]);
                std::fill (channels[1] + 1, channels[1] + numSamples, channels[1][0]);
            }
            else
            {
                for (int i = 1; i < numSamples; ++i)
                    finishSample (i, lastSample);
            }

            SineLfo::advanceBoth (modulatedLeft.lfo, modulatedRight.lfo, numSamples - 1);

            for (auto& run : uniformRuns)
                run += numSamples;

            ++settledReverbBlocks;
            return 1;
        }

        runSamples (1, numSamples);
    }
    else
    {
        runSamples (0, numSamples);
    }

    updateUniformRuns (isQuietInput, numSamples);
    return 1;
}

template <typename Function>
void ReverbEngine::forEachLine (Function&& function) noexcept
{
    int index = 0;
    function (preDelay, index++, false);
    function (earlyLeft, index++, false);
    function (earlyRight, index++, false);
    function (diffuser, index++, false);

    for (int i = 0; i < tankLinesPerSide && i < numTankLines; ++i)
    {
        function (tankLeft[i], index++, false);
        function (tankRight[i], index++, false);
    }

    // The modulated lines read between entries wherever the LFO points, which gives one value everywhere only
    // for +0.
    index = 4 + 2 * numTankLines;
    function (modulatedLeft, index++, true);
    function (modulatedRight, index++, true);
    function (outputAllpass, index++, false);
}

bool ReverbEngine::areLinesUniform() noexcept
{
    bool uniform = true;
    forEachLine (
        [&] (const DelayLine4& line, int index, bool mustBeZero)
        {
            uniform = uniform && uniformRuns[index] >= line.size
                      && (! mustBeZero || sameBits (uniformValues[index], simd::zero4()));
        });
    return uniform;
}

bool ReverbEngine::didEveryLineKeepItsValue() noexcept
{
    bool kept = true;
    forEachLine (
        [&] (const DelayLine4& line, int index, bool)
        {
            Float4 newest;
            kept = kept && line.countUniformWrites (1, newest) == 1 && sameBits (newest, uniformValues[index]);
        });
    return kept;
}

void ReverbEngine::updateUniformRuns (bool isQuietInput, int numSamples) noexcept
{
    forEachLine (
        [&] (const DelayLine4& line, int index, bool)
        {
            if (! isQuietInput)
            {
                uniformRuns[index] = 0;
                return;
            }

            Float4 newest;
            const auto count = line.countUniformWrites (numSamples, newest);

            if (count == juce::jmin (numSamples, line.size) && sameBits (newest, uniformValues[index]))
                uniformRuns[index] += numSamples;
            else
                uniformRuns[index] = count;

            uniformValues[index] = newest;
        });
}
