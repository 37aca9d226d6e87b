#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>

namespace content
{
/** How one of the thirty sounds is recorded and described: its velocity layers, the variants of each
        layer, its channels, its sample format and how its keysets name their samples.
    */
struct SoundPlan
{
    int soundIndex;
    const char* title;
    const char* stem; // prefix of the sound's entry names
    int numLayers;
    int numVariants; // one keyset per variant, all on the same sound index
    int numChannels;
    bool isCompressed;
    bool isRoundRobin;
    bool usesSampleList; // "samples" list rather than numbered entries
    float overlap;
    double maxSeconds; // the longest sample of the sound; a longer ring is damped to die away within it
};

constexpr int numSounds = 30;

const std::array<SoundPlan, numSounds>& soundPlans();

/** Hardness 0..1 of a velocity layer; layer numLayers - 1 is the hardest strike. */
double hardnessOfLayer (int layer, int numLayers);

/** Renders one strike of a sound, before level normalisation: the plan's channel count and maxSeconds
        long, not yet damped or trimmed (the archive builder damps a sound that would still ring at the end of
        its length, then trims it). The same arguments always give the same samples.
    */
juce::AudioBuffer<float> renderHit (int soundIndex, int layer, int variant);
} // namespace content
