#include "FloatWavWriter.h"

#include <limits>

namespace
{
// WAVEFORMATEX: the 16 bytes of the PCM header and the size of the extension, which a non-PCM format must
// carry even when it is empty, as it is for float.
constexpr juce::uint32 fmtChunkBytes = 18;
constexpr juce::uint32 headerBytes = 12 + 8 + fmtChunkBytes + 8;
} // namespace

FloatWavWriter::FloatWavWriter (juce::OutputStream* destination, double rate, int numChannelsToWrite)
    : juce::AudioFormatWriter (destination, "WAV file", rate, static_cast<unsigned int> (numChannelsToWrite), 32)
{
    usesFloatingPointData = true;

    // The header counts the bytes per second in 32 bits.
    const auto bytesPerSecond = rate * numChannelsToWrite * 4.0;

    if (output != nullptr && numChannelsToWrite > 0 && numChannelsToWrite <= 0xffff && rate >= 1
        && bytesPerSecond <= std::numeric_limits<juce::uint32>::max())
    {
        headerPosition = output->getPosition();
        isHeaderOk = writeHeader (0);
    }
}

FloatWavWriter::~FloatWavWriter()
{
    // The sizes are known only now: the header is written again over the first one.
    if (isHeaderOk && output != nullptr && output->setPosition (headerPosition))
        writeHeader (static_cast<juce::uint32> (dataBytesWritten));
}

bool FloatWavWriter::writeHeader (juce::uint32 dataBytes)
{
    const auto channels = static_cast<juce::uint16> (numChannels);
    const auto frameBytes = static_cast<juce::uint32> (numChannels) * 4;
    const auto rate = static_cast<juce::uint32> (sampleRate);
    // A RIFF chunk's body is padded to an even size; float frames always are.
    auto ok = output->write ("RIFF", 4) && output->writeInt (static_cast<int> (headerBytes - 8 + dataBytes))
              && output->write ("WAVE", 4) && output->write ("fmt ", 4)
              && output->writeInt (static_cast<int> (fmtChunkBytes)) && output->writeShort (3) // WAVE_FORMAT_IEEE_FLOAT
              && output->writeShort (static_cast<short> (channels)) && output->writeInt (static_cast<int> (rate))
              && output->writeInt (static_cast<int> (rate * frameBytes))
              && output->writeShort (static_cast<short> (frameBytes)) && output->writeShort (32)
              && output->writeShort (0) // no extension
              && output->write ("data", 4) && output->writeInt (static_cast<int> (dataBytes));
    return ok;
}

bool FloatWavWriter::write (const int** samplesToWrite, int numSamples)
{
    if (! isHeaderOk || hasFailed || numSamples < 0)
        return false;

    const auto bytes = static_cast<juce::uint64> (numSamples) * numChannels * 4;

    if (dataBytesWritten + bytes > std::numeric_limits<juce::uint32>::max() - headerBytes)
    {
        hasFailed = true;
        return false;
    }

    const auto numValues = numSamples * static_cast<int> (numChannels);

    if (numValues > interleavedCapacity)
    {
        interleaved.allocate (static_cast<size_t> (numValues), false);
        interleavedCapacity = numValues;
    }

    for (unsigned int channel = 0; channel < numChannels; ++channel)
    {
        const auto* source = reinterpret_cast<const float*> (samplesToWrite[channel]);

        for (int i = 0; i < numSamples; ++i)
            interleaved[static_cast<size_t> (i) * numChannels + channel] = source != nullptr ? source[i] : 0.0f;
    }

    // WAV is little-endian, as every platform the host builds for.
    static_assert (juce::ByteOrder::isBigEndian() == false, "the samples are written as they lie in memory");

    if (! output->write (interleaved.get(), static_cast<size_t> (bytes)))
    {
        hasFailed = true;
        return false;
    }

    dataBytesWritten += bytes;
    return true;
}
