/*
 * Builds a WAV file in memory by writing its header fields and then the samples in sequence. The
 * sizes are computed up front because they precede the data they describe.
 */
#include "writers/WavSampleWriter.h"

juce::MemoryBlock WavSampleWriter::write (const std::int16_t* interleavedValues, int numFrames, int numChannels)
{
    if (numChannels < 1 || numChannels > 2 || numFrames < 0 || (numFrames > 0 && interleavedValues == nullptr))
        return {};

    const auto dataBytes = (std::uint32_t) numFrames * (std::uint32_t) numChannels * 2u;
    const auto blockAlign = (std::uint16_t) (numChannels * 2);

    juce::MemoryOutputStream out;
    out.write ("RIFF", 4);
    // The RIFF size leaves out its own 8-byte chunk header: 100 stereo frames hold 400 data bytes,
    // so 436 is written.
    out.writeInt ((int) (36u + dataBytes));
    out.write ("WAVE", 4);
    out.write ("fmt ", 4);
    out.writeInt (16);
    out.writeShort (1); // PCM
    out.writeShort ((short) numChannels);
    out.writeInt (sampleRate);
    out.writeInt (sampleRate * blockAlign);
    out.writeShort ((short) blockAlign);
    out.writeShort (16);
    out.write ("data", 4);
    out.writeInt ((int) dataBytes);

    for (int i = 0; i < numFrames * numChannels; ++i)
        out.writeShort (interleavedValues[i]);

    return out.getMemoryBlock();
}
