#pragma once

#include "effects/DampforgeParallel.h"
#include "effects/DirtSection.h"
#include "effects/LinearRamp.h"
#include "effects/ReverbEngine.h"
#include "effects/SettledFilterBlock.h"
#include "effects/StateProbe.h"
#include "processor/SamplerEngine.h"

#include <juce_audio_basics/juce_audio_basics.h>

/** The effects behind the sampler, run piece by piece: dirt on the dirt send and the clean bus, squeeze on the
    dirt send and tone on the clean bus, their mix, the reverb on its send with the return filters, then the
    reverb level and the master gain.

    The effects and ramps belong to the processor; the chain keeps references to them and owns only what it
    keeps to skip settled pieces. Audio
    thread, or the message thread under the processor's callback lock; nothing here allocates or locks.
*/
class EffectChain final
{
public:
    /** The normalised (0..1) global parameter values that steer the chain, and the dirt character row. */
    struct Settings
    {
        float mainVolume = 0.0f, dirtLevel = 0.0f, reverbLevel = 0.0f, reverbDecay = 0.0f;
        float squeezeAmount = 0.0f, distAmount = 0.0f;
        float toneLow = 0.0f, toneMid = 0.0f, toneHigh = 0.0f;
        int dirtCharacter = 3;
    };

    /** The processor's ramps, one for each gain that moves within a piece. */
    struct Ramps
    {
        LinearRamp &masterGain, &dirtLevel, &reverbLevel, &dirtWet;
        LinearRamp &toneLow, &toneMid, &toneHigh;
    };

    EffectChain (DampforgeParallel& compressorToUse,
                 DirtSection& dirtToUse,
                 ReverbEngine& reverbToUse,
                 juce::IIRFilter (&returnFilters)[2],
                 Ramps rampsToUse) noexcept
        : compressor (compressorToUse), dirt (dirtToUse), reverb (reverbToUse), reverbReturnFilters (returnFilters),
          ramps (rampsToUse)
    {
    }

    /** Linear gain of 24 v - 12 dB. */
    static float toneGain (float v) noexcept;

    /** Puts the ramps at the values of settings at once. */
    void snapTo (const Settings& settings) noexcept;

    /** Starts every effect afresh with settings in force: no line, filter, envelope, LFO phase or ramp keeps
        anything of what ran before (see ZTDampforge::restart and ReverbEngine::restart). Allocates nothing;
        not while a piece is processed.
    */
    void restart (const Settings& settings) noexcept;

    /** Gives the ramps (over numFrames steps), the reverb decay, the squeeze and the dirt the targets of
        settings, for the next piece of numFrames frames.
    */
    void setTargets (const Settings& settings, int numFrames) noexcept;

    /** Runs the chain over the sampler's buses of the piece just rendered (the buses are changed in place) and
        writes the output to left and right. Returns the largest magnitude written to left.
    */
    float process (SamplerEngine& sampler, float* left, float* right, int numFrames) noexcept;

    /** Lets a stage whose input is constant across a piece and whose state one sample leaves unchanged fill
        the piece with that sample's output instead of running (here the dirt stage, in the compressor its
        squeeze and tone stages, and the reverb; see ZTDampforge and ReverbEngine). Bit-identical either way;
        off only to compare against the full path. Sets the switches of the compressor and the reverb too.
    */
    void setSkipSettledBlocks (bool shouldSkip) noexcept;

    /** Pieces the dirt stage has filled without running, for tests. */
    juce::int64 settledDirtBlocks = 0;

    /** The same for the return filters, both counted. */
    juce::int64 getSettledReturnBlocks() const noexcept
    {
        return settledReturns[0].settledBlocks + settledReturns[1].settledBlocks;
    }

private:
    DampforgeParallel& compressor;
    DirtSection& dirt;
    ReverbEngine& reverb;
    juce::IIRFilter (&reverbReturnFilters)[2];
    Ramps ramps;

    // This piece's distorted level, from the dirt character row.
    float dirtDistortedLevel = 0.0f;

    bool skipSettledBlocks = true;
    StateProbe probe;
    SettledFilterBlock settledReturns[2];

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EffectChain)
};
