#pragma once

#include <cstddef>
#include <cstdint>

/** What the accepted WAV subset yields: signed 16-bit little-endian PCM, interleaved, taken as 44.1 kHz. */
struct WavSampleInfo
{
    int channelCount = 1;
    const std::uint8_t* data = nullptr; // first byte of the "data" body, or null without one
    int frameCount = 0;
};

namespace WavSample
{
/** Walks the RIFF chunks after the 12-byte RIFF header (which is not checked). A chunk is looked at only
        while it starts at least 13 bytes before the end; odd bodies are followed by a pad byte; a repeated
        chunk replaces the earlier one. "fmt " gives only the channel count (signed 16-bit at body offset 2),
        1 without it; "data" gives the frames, never more than the bytes present hold. A channel count below
        1 gives no frames. Never reads outside bytes[0 .. size - 1]; any thread.
    */
WavSampleInfo read (const void* bytes, std::size_t size) noexcept;
} // namespace WavSample
