/*
 * Locates the PCM frames of a WAV file already in memory and returns a pointer into those bytes,
 * which must therefore outlive the result. The walk only records what it finds, and the frame
 * count is worked out after it, so the two chunks may come in either order.
 */
#include "processor/WavSample.h"

#include <climits>

namespace
{
std::uint32_t readUint32 (const std::uint8_t* p) noexcept
{
    return (std::uint32_t) p[0] | ((std::uint32_t) p[1] << 8) | ((std::uint32_t) p[2] << 16)
           | ((std::uint32_t) p[3] << 24);
}

bool hasId (const std::uint8_t* p, const char* id) noexcept
{
    return p[0] == (std::uint8_t) id[0] && p[1] == (std::uint8_t) id[1] && p[2] == (std::uint8_t) id[2]
           && p[3] == (std::uint8_t) id[3];
}
} // namespace

WavSampleInfo WavSample::read (const void* bytes, std::size_t size) noexcept
{
    WavSampleInfo info;
    const auto* file = static_cast<const std::uint8_t*> (bytes);

    if (file == nullptr)
        return info;

    std::uint64_t dataBytesPresent = 0;

    // 64-bit positions: a chunk size near 4 GiB must not wrap around.
    for (std::uint64_t position = 12; position + 13 <= (std::uint64_t) size;)
    {
        const auto* chunk = file + position;
        const auto bodySize = (std::uint64_t) readUint32 (chunk + 4);
        const auto bodyStart = position + 8;

        if (hasId (chunk, "fmt "))
        {
            // The loop condition leaves 13 readable bytes at the chunk start, so offsets 10 and 11
            // exist even if the body claims fewer.
            info.channelCount = (int) (std::int16_t) (std::uint16_t) (chunk[10] | (chunk[11] << 8));
        }
        else if (hasId (chunk, "data"))
        {
            info.data = file + bodyStart;
            const auto present = (std::uint64_t) size - bodyStart;
            dataBytesPresent = bodySize < present ? bodySize : present;
        }

        position = bodyStart + bodySize + (bodySize & 1u);
    }

    if (info.data != nullptr && info.channelCount >= 1)
    {
        // An incomplete last frame is dropped: 10 bytes of stereo give 10 / 2 / 2 = 2 frames.
        const auto frames = dataBytesPresent / (std::uint64_t) info.channelCount / 2u;
        info.frameCount = frames > (std::uint64_t) INT_MAX ? INT_MAX : (int) frames;
    }

    return info;
}
