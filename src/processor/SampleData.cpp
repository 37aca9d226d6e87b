/*
 * Turns archive bytes into a playable SampleData or refuses them. Both factories check the format
 * first and then record pointers into the caller's bytes, which must therefore outlive the sample.
 * The compressed path reads the header fields itself, while the WAV path builds on what WavSample
 * found.
 */
#include "processor/SampleData.h"

#include "processor/CompressedSampleDecoder.h"
#include "processor/WavSample.h"

#include <climits>

std::optional<SampleData> SampleData::fromCompressedStream (const void* bytes, std::size_t size) noexcept
{
    const auto* stream = static_cast<const std::uint8_t*> (bytes);

    if (stream == nullptr || size < (std::size_t) CompressedSampleDecoder::headerSize)
        return std::nullopt;

    // Each byte is widened to 64 bits before its shift, so a set top bit in byte 11 cannot turn
    // the count negative.
    const auto headerFrames = (std::uint64_t) stream[8] | ((std::uint64_t) stream[9] << 8)
                              | ((std::uint64_t) stream[10] << 16) | ((std::uint64_t) stream[11] << 24);
    const auto framesPerBlock = (int) stream[12] | ((int) stream[13] << 8);
    const auto channels = (int) stream[14];
    const auto bits = (int) stream[15];

    if (framesPerBlock < 1 || channels < 1 || channels > 2 || bits < 2 || bits > 32)
        return std::nullopt;

    // A stereo entry of 116 bytes leaves 100 * 8 / 2 = 400 frames at most, whatever the header
    // claims. The size check above keeps the subtraction from wrapping.
    const auto maxFramesInData =
        ((std::uint64_t) size - (std::uint64_t) CompressedSampleDecoder::headerSize) * 8u / (std::uint64_t) channels;
    auto frames = headerFrames < maxFramesInData ? headerFrames : maxFramesInData;
    // Keeps the count within frameCount's int before the cast below.
    frames = frames < (std::uint64_t) INT_MAX ? frames : (std::uint64_t) INT_MAX;

    if (frames < 2)
        return std::nullopt;

    SampleData sample;
    sample.isCompressed = true;
    sample.streamBytes = stream;
    sample.streamSize = size;
    sample.frameCount = (int) frames;
    sample.channelCount = channels;
    return sample;
}

std::optional<SampleData> SampleData::fromWav (const void* bytes, std::size_t size) noexcept
{
    const auto info = WavSample::read (bytes, size);

    // PcmFrameReader interpolates between a frame and its successor, so a single frame cannot be
    // played.
    if (info.channelCount < 1 || info.channelCount > 2 || info.frameCount < 2)
        return std::nullopt;

    SampleData sample;
    sample.pcmFrames = info.data;
    sample.frameCount = info.frameCount;
    sample.channelCount = info.channelCount;
    return sample;
}
