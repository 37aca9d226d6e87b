/*
 * Turns the sampler's buses into the stereo output in one in-place pass per piece. Control values
 * arrive through setTargets, which aims the ramps and effects and stores the distorted level that
 * process reads, so it has to run before the piece it is meant for. In process the dirt stage
 * comes first, then squeeze and tone, the mix, the reverb with its return filters, and the final
 * gains. Both snapTo and restart jump to settings without gliding.
 */
#include "processor/EffectChain.h"

#include "effects/DirtCharacter.h"

#include <algorithm>
#include <cmath>

namespace
{
bool isConstantStereo (const float* left, const float* right, int stride, int numFrames) noexcept
{
    return StateProbe::isConstant (left, numFrames, stride) && StateProbe::isConstant (right, numFrames, stride);
}
} // namespace

float EffectChain::toneGain (float v) noexcept
{
    // The factor is ln(10) / 20, which turns decibels into a natural exponent: v = 0.5 gives 0 dB
    // and gain 1, v = 1 gives +12 dB and about 3.98.
    return std::exp ((24.0f * v - 12.0f) * 0.115129255f);
}

void EffectChain::snapTo (const Settings& settings) noexcept
{
    const auto& row = DirtCharacter::forIndex (settings.dirtCharacter);

    ramps.masterGain.snapTo (2.0f * settings.mainVolume);
    ramps.dirtLevel.snapTo (1.25f * settings.dirtLevel);
    ramps.reverbLevel.snapTo (2.0f * settings.reverbLevel);
    ramps.toneLow.snapTo (toneGain (settings.toneLow));
    ramps.toneMid.snapTo (toneGain (settings.toneMid));
    ramps.toneHigh.snapTo (toneGain (settings.toneHigh));
    ramps.dirtWet.snapTo (std::pow (settings.distAmount, row.wetExponent));
}

void EffectChain::restart (const Settings& settings) noexcept
{
    // Targets first: each effect's restart then puts its ramps at them.
    setTargets (settings, 0);
    compressor.restart();
    reverb.restart();
    dirt.prepare (dirt.sampleRate);

    for (auto& filter : reverbReturnFilters)
        filter.reset();

    // Covers the chain's own gain ramps; the reverb decay is not among them and depends on the
    // setTargets call above.
    snapTo (settings);
}

void EffectChain::setTargets (const Settings& settings, int numFrames) noexcept
{
    // Computed once because both the tone ramps and the squeeze settings take these gains.
    const auto low = toneGain (settings.toneLow);
    const auto mid = toneGain (settings.toneMid);
    const auto high = toneGain (settings.toneHigh);

    ramps.masterGain.setTargetOver (2.0f * settings.mainVolume, numFrames);
    ramps.dirtLevel.setTargetOver (1.25f * settings.dirtLevel, numFrames);
    ramps.reverbLevel.setTargetOver (2.0f * settings.reverbLevel, numFrames);
    ramps.toneLow.setTargetOver (low, numFrames);
    ramps.toneMid.setTargetOver (mid, numFrames);
    ramps.toneHigh.setTargetOver (high, numFrames);

    // Maps 0..1 to 0.2..5 seconds; 0.5 gives 2.6.
    reverb.decaySeconds.setTarget (4.8f * settings.reverbDecay + 0.2f);

    applySqueezeSettings (compressor, settings.squeezeAmount, low, mid, high);

    const auto dirtSettings = computeDirtBlockSettings (settings.dirtCharacter, settings.distAmount);
    ramps.dirtWet.setTargetOver (dirtSettings.wetTarget, numFrames);
    applyDirtBlockSettings (dirt, dirtSettings);
    dirtDistortedLevel = dirtSettings.level;
}

float EffectChain::process (SamplerEngine& sampler, float* left, float* right, int numFrames) noexcept
{
    auto* clean = sampler.getCleanBus();
    auto* dirtLeft = sampler.getDirtSendLeft();
    auto* dirtRight = sampler.getDirtSendRight();
    auto* sendLeft = sampler.getReverbSendLeft();
    auto* sendRight = sampler.getReverbSendRight();

    const auto runDirt = [&] (int from, int to)
    {
        // The clean bus is interleaved, hence the doubled offset: from = 1 starts at clean[2].
        dirt.processBlock (
            dirtLeft + from, dirtRight + from, clean + 2 * from, to - from, dirtDistortedLevel, ramps.dirtWet);
    };

    // A moving wet ramp would change the output even on constant input, and a single frame leaves
    // nothing to fill.
    if (skipSettledBlocks && numFrames > 1 && ! ramps.dirtWet.isRamping()
        && isConstantStereo (dirtLeft, dirtRight, 1, numFrames) && isConstantStereo (clean, clean + 1, 2, numFrames))
    {
        const auto visitFilters = [this] (auto&& part)
        {
            for (const auto& filter : dirt.filters)
                part (&filter, sizeof (filter));
        };

        // The snapshot must precede the one-frame run, since the comparison after it shows whether
        // that frame moved any filter state.
        probe.capture (visitFilters);
        runDirt (0, 1);

        if (probe.isUnchanged (visitFilters))
        {
            // The idle wet ramp's reads change nothing, so they can be left out with the samples.
            std::fill (dirtLeft + 1, dirtLeft + numFrames, dirtLeft[0]);
            std::fill (dirtRight + 1, dirtRight + numFrames, dirtRight[0]);

            for (int i = 1; i < numFrames; ++i)
            {
                clean[2 * i] = clean[0];
                clean[2 * i + 1] = clean[1];
            }

            ++settledDirtBlocks;
        }
        else
        {
            // Frame 0 has already been processed in place, so starting at 0 again would apply the
            // dirt to it twice.
            runDirt (1, numFrames);
        }
    }
    else
    {
        runDirt (0, numFrames);
    }

    compressor.process (dirtLeft, dirtRight, dirtLeft, dirtRight, numFrames);
    compressor.processTone (clean, numFrames, ramps.toneLow, ramps.toneMid, ramps.toneHigh);

    for (int i = 0; i < numFrames; ++i)
    {
        // One step per frame, shared by both channels, so a ramp set over numFrames steps ends
        // with the piece.
        const auto g = ramps.dirtLevel.next();
        left[i] = g * dirtLeft[i] + 2.0f * clean[2 * i];
        right[i] = g * dirtRight[i] + 2.0f * clean[2 * i + 1];
    }

    float* sends[2] = { sendLeft, sendRight };
    // The sends are overwritten with the reverb's output, which the return filters and the last
    // loop then read.
    reverb.process (sends, numFrames);
    settledReturns[0].process (reverbReturnFilters[0], sendLeft, numFrames, skipSettledBlocks);
    settledReturns[1].process (reverbReturnFilters[1], sendRight, numFrames, skipSettledBlocks);

    auto peak = 0.0f;
    for (int i = 0; i < numFrames; ++i)
    {
        const auto m = ramps.masterGain.next();
        const auto r = ramps.reverbLevel.next();
        // The reverb level scales the return alone, while the master gain scales dry and reverb
        // together.
        left[i] = (r * sendLeft[i] + left[i]) * m;
        right[i] = (r * sendRight[i] + right[i]) * m;
        peak = juce::jmax (peak, std::abs (left[i]));
    }

    return peak;
}

void EffectChain::setSkipSettledBlocks (bool shouldSkip) noexcept
{
    skipSettledBlocks = shouldSkip;
    compressor.skipSettledBlocks = shouldSkip;
    reverb.skipSettledBlocks = shouldSkip;
}
