#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

/** Writes the WAV files the instrument accepts: RIFF WAVE with a 16-byte "fmt " chunk (PCM, 16-bit, 44.1 kHz)
    and a "data" chunk of interleaved little-endian values. For the content tools and tests; any thread;
    allocates the returned block.
*/
class WavSampleWriter final
{
public:
    static constexpr int sampleRate = 44100;

    /** numFrames x numChannels interleaved values. Returns an empty block for a channel count outside 1..2, a
        negative frame count or null values with frames to write.
    */
    static juce::MemoryBlock write (const std::int16_t* interleavedValues, int numFrames, int numChannels);
};
