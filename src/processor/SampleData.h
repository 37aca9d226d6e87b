#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

/** One playable sample. Its audio stays inside the instrument archive's block, which outlives the sample; nothing
    here owns or copies it.

    Samples only come from the two factories below, which refuse what a voice cannot play, so every SampleData
    has one or two channels and at least two frames.
*/
struct SampleData
{
    /** A compressed stream (header first), bounded by the entry size: the decoder never reads past
        streamBytes + streamSize. Refused (nullopt) for fewer than 16 bytes, 0 frames per block, a channel
        count other than 1 or 2, bits outside 2..32 or fewer than two frames. The header's frame count is
        capped at the most frames the entry's bits could hold (a value takes at least its sign bit), so a
        damaged header cannot keep a voice busy for hours.
    */
    static std::optional<SampleData> fromCompressedStream (const void* bytes, std::size_t size) noexcept;

    /** A RIFF WAVE entry read as 16-bit PCM (see WavSample). Refused (nullopt) for a channel count other than
        1 or 2 or fewer than two frames.
    */
    static std::optional<SampleData> fromWav (const void* bytes, std::size_t size) noexcept;

    /** Value index (frame * channelCount + channel) of the PCM data, as a little-endian 16-bit integer. The
        bytes lie in the archive at any alignment, so they are assembled rather than dereferenced as int16.
    */
    std::int16_t pcmValue (int index) const noexcept
    {
        const auto* p = pcmFrames + 2 * (std::size_t) index;
        return (std::int16_t) (std::uint16_t) (p[0] | (p[1] << 8));
    }

    bool isCompressed = false;
    const std::uint8_t* streamBytes = nullptr; // compressed: the stream, starting with its 16-byte header
    std::size_t streamSize = 0;                // compressed: bytes available from streamBytes on
    const std::uint8_t* pcmFrames = nullptr;   // PCM: interleaved little-endian 16-bit values
    int frameCount = 0;
    int channelCount = 0;
};
