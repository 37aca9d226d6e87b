#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>
#include <vector>

/** Writes the compressed sample stream (".zpk") that CompressedSampleDecoder plays.

    Layout: a 16-byte header ('ztmv', reserved, frame count, frames per block, channel count, bits) and a
    bit stream in which every block of frames starts with one 5-bit width per channel, followed by the
    block's values, each as its magnitude in that many bits (most significant first) and one sign bit.
    Each block and channel gets the smallest width that holds its largest magnitude, so quiet tails cost
    about one bit per value.

    Only the content tools and the tests encode; the plug-in itself only decodes. Everything here runs on
    any thread, allocates the returned block and never throws.
*/
class CompressedSampleEncoder final
{
public:
    /** The stored scale: values are magnitudes over 2^(bits - 1) - 1. */
    static constexpr int bits = 16;
    static constexpr int fullScale = (1 << (bits - 1)) - 1;
    static constexpr std::uint32_t magic = 0x7A746D76; // 'ztmv'
    static constexpr int headerSize = 16;
    static constexpr int defaultFramesPerBlock = 64;

    /** Maps a float sample (nominally -1 to 1) to the nearest stored value, clamped to -32767..32767.
        NaN becomes 0.
    */
    static int quantise (float sample) noexcept;

    /** Encodes interleaved quantised values (numFrames x numChannels of them, channel values of one frame
        next to each other). Magnitudes beyond the 16-bit range (32768) are clamped to it.

        Returns an empty block for a channel count other than 1 or 2, a negative frame count, frames per
        block outside 1..65535, or null values with frames to encode.
    */
    static juce::MemoryBlock
    encode (const int* interleavedValues, int numFrames, int numChannels, int framesPerBlock = defaultFramesPerBlock);

    /** Quantises every channel of the buffer with quantise() and encodes the result; the same refusals
        as above (one or two channels).
    */
    static juce::MemoryBlock encode (const juce::AudioBuffer<float>& buffer,
                                     int framesPerBlock = defaultFramesPerBlock);

    /** The smallest width that holds the magnitude (0 for 0), at most 31. */
    static int widthFor (std::uint32_t magnitude) noexcept;
};
