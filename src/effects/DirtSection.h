#pragma once

#include "effects/LinearRamp.h"

#include <juce_audio_basics/juce_audio_basics.h>

/** The distortion stage of the dirt bus and the matching all-pass stage of the clean bus.

    Per sample and channel the dirt path is a high-pass, a low-pass, an arc-tangent shaper and a second
    low-pass, blended with three all-passes of the dry signal; the clean bus passes its own copy of the same
    three all-passes, so the two buses stay in phase when they are summed. Nine stages of two channels, stage
    k of channel c being filter 2k + c.

    The owner calls setFilterFrequencies once per block before processing and writes drive and normalisation
    directly (see applyDirtBlockSettings). Everything runs on the audio thread and takes no lock.
*/
class DirtSection
{
public:
    static constexpr int numStages = 9;

    /** One biquad: the framework IIR filter's single-sample step with the same float operations in the same
        order, inlined and without the lock its setters take.
    */
    struct Stage
    {
        void setCoefficients (const juce::IIRCoefficients& newCoefficients) noexcept { coefficients = newCoefficients; }

        juce::IIRCoefficients getCoefficients() const noexcept { return coefficients; }

        void reset() noexcept { v1 = v2 = 0.0f; }

        float processSingleSampleRaw (float in) noexcept
        {
            const float* c = coefficients.coefficients;
            auto out = c[0] * in + v1;

            JUCE_SNAP_TO_ZERO (out);

            v1 = c[1] * in - c[3] * out + v2;
            v2 = c[2] * in - c[4] * out;
            return out;
        }

        juce::IIRCoefficients coefficients;
        float v1 = 0.0f, v2 = 0.0f;
    };

    DirtSection() = default;

    /** Stores the rate and clears every filter's state. A rate that is not a positive finite number is
        ignored (the previous rate stays).
    */
    void prepare (float newSampleRate) noexcept;

    /** Designs the six filters at the stored rate and gives all 18 their coefficients, channel 0 first.
        Frequencies in Hz; the processor keeps them below the Nyquist frequency of every rate it runs at.
    */
    void setFilterFrequencies (float f0, float f1, float f2) noexcept;

    /** One sample of the dirt bus: (1 - wet) * all-passed x + (shaped x * level) * wet. channel is 0 or 1
        (anything else counts as 1). Takes no lock.
    */
    float processDirtSample (float x, float wet, float level, int channel) noexcept;

    /** One sample of the clean bus through its three all-passes. channel as for processDirtSample. */
    float processCleanSample (float x, int channel) noexcept;

    /** numFrames frames of both buses in place, with wet read from wetRamp once per frame: the same results,
        bit for bit, as processDirtSample on dirtLeft and dirtRight and processCleanSample on the interleaved
        (left, right) clean frames, frame by frame. The filters run side by side in SSE lanes; nothing
        allocates. Null buffers or numFrames below 1 do nothing.
    */
    void processBlock (
        float* dirtLeft, float* dirtRight, float* clean, int numFrames, float level, LinearRamp& wetRamp) noexcept;

    float sampleRate = 44100.0f;

    /** Gain in front of the shaper; written by the owner each block. */
    float drive = 1.0f;

    /** 1 / atan (drive), so a full-scale shaper input comes out at full scale; written by the owner. */
    float normalisation = 1.0f;

    Stage filters[2 * numStages];

private:
    float runStage (int stage, int channel, float x) noexcept
    {
        return filters[2 * stage + channel].processSingleSampleRaw (x);
    }

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DirtSection)
};

/** Everything the dirt stage needs for one block, derived from a dirt character and "Dirt Dist Amount". */
struct DirtBlockSettings
{
    float f0 = 0.0f; // high-pass corner and first all-pass, Hz
    float f1 = 0.0f; // low-pass before the shaper and second all-pass, Hz
    float f2 = 0.0f; // low-pass after the shaper and third all-pass, Hz
    float drive = 1.0f;
    float normalisation = 1.0f;
    float wetTarget = 0.0f; // target of the owner's wet ramp, reached over the block
    float level = 0.0f;     // distorted level passed to processDirtSample
};

/** Derives the block's settings: dirtCharacter picks the table row (outside 0..7 the default row 3 is
    used), distAmount is the normalised "Dirt Dist Amount" (clamped to 0..1, NaN counts as 0). Pure and
    allocation-free.
*/
DirtBlockSettings computeDirtBlockSettings (int dirtCharacter, float distAmount) noexcept;

/** Hands the filter frequencies, drive and normalisation of settings to dirt; the wet target and the level
    stay with the caller. Call once per block on the audio thread, before the block's first sample.
*/
void applyDirtBlockSettings (DirtSection& dirt, const DirtBlockSettings& settings) noexcept;
