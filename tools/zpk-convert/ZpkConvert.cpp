// Converts samples between the two formats the instrument plays:
//   zpk-convert encode in.wav out.zpk [framesPerBlock]   16-bit WAV to compressed stream
//   zpk-convert decode in.zpk out.wav                    compressed stream (16-bit scale) to WAV
// A 16-bit WAV survives encode then decode bit for bit, except -32768, which the stream stores as -32767.

#include "processor/CompressedSampleDecoder.h"
#include "processor/SampleData.h"
#include "writers/CompressedSampleEncoder.h"
#include "writers/WavSampleWriter.h"

#include <juce_core/juce_core.h>

#include <cmath>
#include <iostream>
#include <vector>

namespace
{
// Loads the whole input file into memory, then hands it to one of two converters chosen by the
// first argument. Each converter parses the bytes through SampleData, builds an array of
// interleaved integer samples, passes it to a writer that returns a memory block, and saves that
// block. Errors go to stderr and become exit code 1, so 0 means the output was written.
int fail (const juce::String& message)
{
    std::cerr << message << std::endl;
    return 1;
}

bool writeBlock (const juce::MemoryBlock& block, const juce::String& path)
{
    const juce::File file (juce::File::getCurrentWorkingDirectory().getChildFile (path));
    // An empty block counts as failure before the file is touched, so an existing output file is
    // left as it was.
    return block.getSize() > 0 && file.replaceWithData (block.getData(), block.getSize());
}

int encode (const juce::MemoryBlock& input, const juce::String& outputPath, int framesPerBlock)
{
    const auto sample = SampleData::fromWav (input.getData(), input.getSize());

    if (! sample.has_value())
        return fail ("not a playable WAV file (1 or 2 channels, at least two frames)");

    // Widening each factor before multiplying keeps the product out of int range limits.
    std::vector<int> values ((size_t) sample->frameCount * (size_t) sample->channelCount);

    for (size_t i = 0; i < values.size(); ++i)
        values[i] = sample->pcmValue ((int) i);

    const auto stream =
        CompressedSampleEncoder::encode (values.data(), sample->frameCount, sample->channelCount, framesPerBlock);
    return writeBlock (stream, outputPath) ? 0 : fail ("could not write " + outputPath);
}

int decode (const juce::MemoryBlock& input, const juce::String& outputPath)
{
    const auto sample = SampleData::fromCompressedStream (input.getData(), input.getSize());

    if (! sample.has_value())
        return fail ("not a playable compressed stream");

    CompressedSampleDecoder decoder;
    decoder.start (sample->streamBytes, sample->streamSize);
    std::vector<std::int16_t> values ((size_t) sample->frameCount * (size_t) sample->channelCount);

    // decodeFrame takes no position, so the decoder keeps its own place and frames must be pulled
    // in order from the first.
    for (int f = 0; f < sample->frameCount; ++f)
    {
        float frame[2] {};
        decoder.decodeFrame (frame);

        for (int c = 0; c < sample->channelCount; ++c)
        {
            // Rounding absorbs small float errors that a plain cast would truncate: 99.9999
            // becomes 100, not 99.
            const auto scaled = std::round ((double) frame[c] * 32767.0);
            // Clamping comes before the cast because converting an out-of-range double to int16 is
            // undefined. In stereo, frame 3, channel 1 lands at index 7.
            values[(size_t) (f * sample->channelCount + c)] = (std::int16_t) juce::jlimit (-32768.0, 32767.0, scaled);
        }
    }

    const auto wav = WavSampleWriter::write (values.data(), sample->frameCount, sample->channelCount);
    return writeBlock (wav, outputPath) ? 0 : fail ("could not write " + outputPath);
}
} // namespace

int main (int argc, char** argv)
{
    // argc includes the program name, so 4 means mode, input and output are all present.
    if (argc < 4)
        return fail ("usage: zpk-convert encode in.wav out.zpk [framesPerBlock] | decode in.zpk out.wav");

    const juce::String mode (argv[1]);
    juce::MemoryBlock input;

    if (! juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]).loadFileAsData (input))
        return fail ("cannot read " + juce::String (argv[2]));

    if (mode == "encode")
        return encode (input, argv[3], argc > 4 ? juce::String (argv[4]).getIntValue() : 64);

    if (mode == "decode")
        return decode (input, argv[3]);

    return fail ("unknown mode " + mode);
}
