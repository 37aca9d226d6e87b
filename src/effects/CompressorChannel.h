#pragma once

#include "effects/CompressorDetector.h"
#include "effects/GainComputer.h"
#include "effects/SampleDelayLine.h"

#include <juce_core/juce_core.h>

#include <cmath>
#include <cstdint>
#include <cstring>

/** ceil (sampleRate * seconds) in single precision, clamped to 0..maximum (NaN gives 0). */
int lookAheadToSamples (int sampleRate, int maximum, float seconds) noexcept;

/** ceil (sampleRate * seconds) in single precision, clamped to 0..9999 so it fits a delay line. */
int windowToSamples (int sampleRate, float seconds) noexcept;

/** ceil (sampleRate * seconds) in single precision; negative results give 0, results beyond the int range
    saturate.
*/
int secondsToSamples (int sampleRate, float seconds) noexcept;

/** One stereo compressor: audio delayed by the window, a detector running look-ahead samples ahead of the
    audio it controls, and a hard-ratio output limiter at 0 dB.

    Created on the heap by create and released by destroy; it owns its three delay lines, its detector and
    its limiter. Unusable (disabled) between create and setup. Nothing allocates after create; no locks.
*/
struct CompressorChannel
{
    static constexpr int maximumWindowSamples = SampleDelayLine::capacity - 1;

    /** A disabled channel with all its parts, or nullptr when any allocation fails (nothing is leaked). */
    static CompressorChannel* create() noexcept;

    /** Marks the channel disabled, then frees every part and the record; nullptr is ignored. */
    static void destroy (CompressorChannel* channel) noexcept;

    /** Sets everything up and clears the delay lines; the channel is enabled afterwards. Times in seconds,
        levels in dB; the window is clamped to 0..9999 samples and the look-ahead to 0..window.
    */
    void setup (int newSampleRate,
                float newWindowSeconds,
                float newLookAheadSeconds,
                float sidechainHz,
                float ratio,
                float thresholdDb,
                float kneeDb,
                float attackSeconds,
                float releaseSeconds,
                float makeUpDb,
                float limiterKneeDb) noexcept;

    /** Recomputes the delays and the detector for a new rate; the audio in the lines is kept. */
    void setSampleRate (int newSampleRate) noexcept;

    /** Silences the channel: its three lines (their delays kept), its side-chain filter and its envelope start
        again from zero; every setting stays.
    */
    void clear() noexcept;

    void setLookAhead (float seconds) noexcept;
    void setAttack (float seconds) noexcept { detector->setAttack (seconds); }
    void setRelease (float seconds) noexcept { detector->setRelease (seconds); }
    void setThreshold (float thresholdDb) noexcept { detector->setThreshold (thresholdDb); }
    void setRatio (float ratio) noexcept { detector->setRatio (ratio); }

    /** Non-zero computes every level and gain, with none of the bit-identical shortcuts of the detector and
        the limiter; only to compare against them.
    */
    void setFullPath (bool shouldUseFullPath) noexcept;

    /** Compresses one stereo sample in place; the detector hears the mean of the two detector magnitudes. */
    void processStereo (float& left, float& right, float detectorLeft, float detectorRight) noexcept;

    /** numSamples stereo samples in place, the detector hearing the input itself: bit for bit what
        processStereo (left[i], right[i], left[i], right[i]) gives sample by sample, with the records' state
        held in locals for the block. Nothing allocates.
    */
    void processStereoBlock (float* left, float* right, int numSamples) noexcept;

    /** True when processBandLanes can take these three channels: each exists, is enabled, has its side-chain
        on and none of them takes the full path.
    */
    static bool canRunInLanes (const CompressorChannel* const* channels) noexcept;

    /** Three channels side by side, channel k on lane k of left[i] and right[i], in place: bit for bit what
        each channel's processStereoBlock gives on its own lane, including the state each leaves. Lane 3's input
        is ignored and it comes back as 0. Only for channels canRunInLanes accepts. Nothing allocates.
    */
    static void
    processBandLanes (CompressorChannel* const* channels, float (*left)[4], float (*right)[4], int numSamples) noexcept;

    int disabled = 1;
    int sampleRate = 44100;
    int windowSamples = 0;
    int lookAheadSamples = 0;
    float windowSeconds = 0.0f;
    float lookAheadSeconds = 0.0f;
    SampleDelayLine* detectorDelay = nullptr;
    SampleDelayLine* leftDelay = nullptr;
    SampleDelayLine* rightDelay = nullptr;
    CompressorDetector* detector = nullptr;
    GainComputer* limiter = nullptr;
};

namespace compressorChannelDetail
{
inline bool isSubnormal (float y) noexcept
{
    std::uint32_t bits;
    std::memcpy (&bits, &y, sizeof (bits));
    return (bits & 0x7f800000u) == 0 && (bits & 0x007fffffu) != 0;
}

// The detector hears the mean of the two magnitudes, taken in double.
inline float detectorMean (float left, float right) noexcept
{
    return static_cast<float> ((std::abs (static_cast<double> (left)) + std::abs (static_cast<double> (right))) * 0.5);
}

inline float applyLimiter (const GainComputer& limiter, float y, float reductionDb) noexcept
{
    // No reduction is a gain of exactly 1: y * 1 is y, except for a subnormal y while denormals are flushed,
    // which keeps the multiplication.
    if (limiter.fullPath == 0 && reductionDb == 0.0f && ! isSubnormal (y))
        return y;

    return y * static_cast<float> (std::pow (10.0, static_cast<double> (reductionDb / 20.0f)));
}

inline float applyLimiter (const GainComputer& limiter, float y) noexcept
{
    return applyLimiter (limiter, y, limiter.computeReduction (y));
}
} // namespace compressorChannelDetail

// Forced inline so the block loop runs it on the locals it keeps in registers.
forcedinline void
CompressorChannel::processStereo (float& left, float& right, float detectorLeft, float detectorRight) noexcept
{
    float yL = leftDelay->process (left);
    float yR = rightDelay->process (right);

    const float mean = compressorChannelDetail::detectorMean (detectorLeft, detectorRight);
    const float gain = detector->process (detectorDelay->process (mean));

    yL = yL * gain;
    yR = yR * gain;

    left = compressorChannelDetail::applyLimiter (*limiter, yL);
    right = compressorChannelDetail::applyLimiter (*limiter, yR);
}
