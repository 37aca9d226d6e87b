#include "processor/EffectChain.h"

#include "effects/DirtCharacter.h"

#include <cmath>

float EffectChain::toneGain (float v) noexcept
{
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

void EffectChain::setTargets (const Settings& settings, int numFrames) noexcept
{
    const auto low = toneGain (settings.toneLow);
    const auto mid = toneGain (settings.toneMid);
    const auto high = toneGain (settings.toneHigh);

    ramps.masterGain.setTargetOver (2.0f * settings.mainVolume, numFrames);
    ramps.dirtLevel.setTargetOver (1.25f * settings.dirtLevel, numFrames);
    ramps.reverbLevel.setTargetOver (2.0f * settings.reverbLevel, numFrames);
    ramps.toneLow.setTargetOver (low, numFrames);
    ramps.toneMid.setTargetOver (mid, numFrames);
    ramps.toneHigh.setTargetOver (high, numFrames);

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

    for (int i = 0; i < numFrames; ++i)
    {
        const auto wet = ramps.dirtWet.next();
        dirtLeft[i] = dirt.processDirtSample (dirtLeft[i], wet, dirtDistortedLevel, 0);
        dirtRight[i] = dirt.processDirtSample (dirtRight[i], wet, dirtDistortedLevel, 1);
        clean[2 * i] = dirt.processCleanSample (clean[2 * i], 0);
        clean[2 * i + 1] = dirt.processCleanSample (clean[2 * i + 1], 1);
    }

    compressor.process (dirtLeft, dirtRight, dirtLeft, dirtRight, numFrames);
    compressor.processTone (clean, numFrames, ramps.toneLow, ramps.toneMid, ramps.toneHigh);

    for (int i = 0; i < numFrames; ++i)
    {
        const auto g = ramps.dirtLevel.next();
        left[i] = g * dirtLeft[i] + 2.0f * clean[2 * i];
        right[i] = g * dirtRight[i] + 2.0f * clean[2 * i + 1];
    }

    float* sends[2] = { sendLeft, sendRight };
    reverb.process (sends, numFrames);
    reverbReturnFilters[0].processSamples (sendLeft, numFrames);
    reverbReturnFilters[1].processSamples (sendRight, numFrames);

    auto peak = 0.0f;
    for (int i = 0; i < numFrames; ++i)
    {
        const auto m = ramps.masterGain.next();
        const auto r = ramps.reverbLevel.next();
        left[i] = (r * sendLeft[i] + left[i]) * m;
        right[i] = (r * sendRight[i] + right[i]) * m;
        peak = juce::jmax (peak, std::abs (left[i]));
    }

    return peak;
}
