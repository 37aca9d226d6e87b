#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** Integrated loudness after ITU-R BS.1770-4: K-weighting, 400 ms blocks with 75 % overlap, the absolute gate
    at -70 LUFS and the relative gate 10 LU below the ungated mean. Every channel has weight 1 (mono or stereo
    programme; no surround weights).
*/
namespace LoudnessMeter
{
/** Returned for programmes shorter than one block or quieter than the absolute gate. */
constexpr double silence = -200.0;

/** The integrated loudness of the whole buffer in LUFS, or silence. sampleRate in Hz, above 0. */
double measureIntegrated (const juce::AudioBuffer<float>& audio, double sampleRate);
} // namespace LoudnessMeter
