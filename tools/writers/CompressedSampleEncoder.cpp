/*
 * Turns 16-bit sample values into a compact bit stream behind a fixed header. Float buffers are
 * first quantised and interleaved, then handed to the integer overload, which does all the
 * encoding. That overload scans each block once per channel to find the width it needs, then goes
 * over it again to write the values, since a reader must know the widths first. The bits collect
 * in a growing byte vector, and the header is joined to them at the end.
 */
#include "writers/CompressedSampleEncoder.h"

#include <cmath>

namespace
{
// Bits go into each byte from its least significant bit up; numbers are written most significant
// bit first. This mirrors the decoder's reading order exactly.
class BitWriter
{
public:
    // Writing 6 (binary 110) in 3 bits to an empty writer sets bits 0 and 1 of the first byte,
    // giving 0x03. Zero bits write nothing.
    void write (std::uint32_t value, int numBits)
    {
        for (int b = numBits - 1; b >= 0; --b)
            writeBit ((value >> b) & 1u);
    }

    void writeBit (std::uint32_t bit)
    {
        // A new zero byte starts at every eighth bit, so only ones need setting and the unused
        // bits of the last byte stay zero.
        if ((bitCount & 7u) == 0)
            bytes.push_back (0);

        if (bit != 0)
            bytes.back() = (std::uint8_t) (bytes.back() | (1u << (bitCount & 7u)));

        ++bitCount;
    }

    std::vector<std::uint8_t> bytes;
    std::uint64_t bitCount = 0;
};

void writeLittleEndian (juce::MemoryBlock& block, size_t offset, std::uint32_t value, int numBytes)
{
    for (int i = 0; i < numBytes; ++i)
        block[offset + (size_t) i] = (char) ((value >> (8 * i)) & 0xffu);
}

// Widening to 64 bits before negating keeps the most negative int from overflowing. An input of
// -40000 gives 32768.
std::uint32_t clampedMagnitude (int value) noexcept
{
    // Up to 32768, so every 16-bit input, -32768 included, comes back exactly.
    const auto magnitude = value < 0 ? -(std::int64_t) value : (std::int64_t) value;
    return (std::uint32_t) juce::jmin (magnitude, (std::int64_t) CompressedSampleEncoder::fullScale + 1);
}
} // namespace

int CompressedSampleEncoder::quantise (float sample) noexcept
{
    // Only NaN differs from itself.
    if (! (sample == sample))
        return 0;

    // Halves round away from zero: 0.5 gives 16383.5 and so 16384. The limits apply before the
    // cast, so infinities and huge samples never reach the int conversion.
    const auto scaled = std::round ((double) sample * (double) fullScale);
    return (int) juce::jlimit (-(double) fullScale, (double) fullScale, scaled);
}

// Counts the bits up to the highest one set: 5 gives 3, and 32768 gives 16. The cap of 31 is the
// largest number that the 5-bit width field can hold.
int CompressedSampleEncoder::widthFor (std::uint32_t magnitude) noexcept
{
    int width = 0;

    while (width < 31 && (magnitude >> width) != 0)
        ++width;

    return width;
}

juce::MemoryBlock
CompressedSampleEncoder::encode (const int* interleavedValues, int numFrames, int numChannels, int framesPerBlock)
{
    // The header stores the frames per block in two bytes, hence the limit of 65535.
    if (numChannels < 1 || numChannels > 2 || numFrames < 0 || framesPerBlock < 1 || framesPerBlock > 65535)
        return {};

    if (numFrames > 0 && interleavedValues == nullptr)
        return {};

    BitWriter writer;

    for (int blockStart = 0; blockStart < numFrames; blockStart += framesPerBlock)
    {
        const auto blockEnd = juce::jmin (numFrames, blockStart + framesPerBlock);
        int widths[2] = { 0, 0 };

        // All widths of a block come before its first value. A mono block of 3 and -1 has width 2
        // and takes 5 + 2 * (2 + 1) = 11 bits.
        for (int c = 0; c < numChannels; ++c)
        {
            std::uint32_t largest = 0;

            for (int f = blockStart; f < blockEnd; ++f)
                largest = juce::jmax (largest, clampedMagnitude (interleavedValues[f * numChannels + c]));

            widths[c] = widthFor (largest);
            writer.write ((std::uint32_t) widths[c], 5);
        }

        for (int f = blockStart; f < blockEnd; ++f)
        {
            for (int c = 0; c < numChannels; ++c)
            {
                const auto value = interleavedValues[f * numChannels + c];
                writer.write (clampedMagnitude (value), widths[c]);
                // The sign bit is written even for zero, so a silent block with width 0 still
                // takes one bit per value.
                writer.writeBit (value < 0 ? 1u : 0u);
            }
        }
    }

    juce::MemoryBlock stream ((size_t) headerSize + writer.bytes.size(), true);
    writeLittleEndian (stream, 0, magic, 4);
    writeLittleEndian (stream, 4, 0, 4);
    writeLittleEndian (stream, 8, (std::uint32_t) numFrames, 4);
    writeLittleEndian (stream, 12, (std::uint32_t) framesPerBlock, 2);
    writeLittleEndian (stream, 14, (std::uint32_t) numChannels, 1);
    writeLittleEndian (stream, 15, (std::uint32_t) bits, 1);

    // With no frames the result is the header alone.
    if (! writer.bytes.empty())
        stream.copyFrom (writer.bytes.data(), headerSize, writer.bytes.size());

    return stream;
}

juce::MemoryBlock CompressedSampleEncoder::encode (const juce::AudioBuffer<float>& buffer, int framesPerBlock)
{
    const auto numChannels = buffer.getNumChannels();
    const auto numFrames = buffer.getNumSamples();

    if (numChannels < 1 || numChannels > 2)
        return {};

    std::vector<int> values ((size_t) numFrames * (size_t) numChannels);

    for (int c = 0; c < numChannels; ++c)
    {
        const auto* channel = buffer.getReadPointer (c);

        for (int f = 0; f < numFrames; ++f)
            values[(size_t) f * (size_t) numChannels + (size_t) c] = quantise (channel[f]);
    }

    return encode (values.data(), numFrames, numChannels, framesPerBlock);
}
