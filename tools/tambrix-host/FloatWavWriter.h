#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

/** A WAV writer for 32-bit float samples whose format header carries the size of its (empty) extension, as a
    non-PCM format must. The framework writes float WAVs of one or two channels with the bare 16-byte PCM
    header, which readers such as sox warn about. Message thread; allocates.
*/
class FloatWavWriter final : public juce::AudioFormatWriter
{
public:
    /** Takes ownership of the stream and writes the header at once; check isOk() before writing. */
    FloatWavWriter (juce::OutputStream* destination, double rate, int numChannelsToWrite);
    ~FloatWavWriter() override;

    bool isOk() const { return isHeaderOk; }

    /** samplesToWrite holds float channels (usesFloatingPointData); false when the stream fails or the file
        would outgrow the 4 GiB that a RIFF header can count.
    */
    bool write (const int** samplesToWrite, int numSamples) override;

private:
    bool writeHeader (juce::uint32 dataBytes);

    juce::int64 headerPosition = 0;
    juce::uint64 dataBytesWritten = 0;
    bool isHeaderOk = false;
    bool hasFailed = false;
    juce::HeapBlock<float> interleaved;
    int interleavedCapacity = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FloatWavWriter)
};
