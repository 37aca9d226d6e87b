#include "processor/CompressedSampleDecoder.h"

#include <cmath>
#include <cstring>

void CompressedSampleDecoder::start (const std::uint8_t* stream, std::size_t streamSize) noexcept
{
    std::memset (streamHeader, 0, sizeof (streamHeader));

    if (stream != nullptr && streamSize >= (std::size_t) headerSize)
    {
        std::memcpy (streamHeader, stream, sizeof (streamHeader));
        streamData = stream + headerSize;
        dataSize = streamSize - (std::size_t) headerSize;
    }
    else
    {
        streamData = nullptr;
        dataSize = 0;
    }

    frameCount = (std::uint32_t) streamHeader[8] | ((std::uint32_t) streamHeader[9] << 8)
                 | ((std::uint32_t) streamHeader[10] << 16) | ((std::uint32_t) streamHeader[11] << 24);
    const auto headerFramesPerBlock = (int) streamHeader[12] | ((int) streamHeader[13] << 8);
    framesPerBlock = headerFramesPerBlock > 0 ? headerFramesPerBlock : 1;
    numChannels = streamHeader[14] == 2 ? 2 : 1;

    const auto bits = streamHeader[15] < 2 ? 2 : (streamHeader[15] > 32 ? 32 : (int) streamHeader[15]);
    divisor = (float) (std::ldexp (1.0, bits - 1) - 1.0);
    isSixteenBitScale = bits == 16;

    frameIndex = 0;
    bitPosition = 0;
    framesLeftInBlock = 0;
    widths[0] = widths[1] = 0;
}

std::uint64_t CompressedSampleDecoder::loadTail (std::uint64_t byteIndex) const noexcept
{
    std::uint64_t word = 0;

    for (std::uint64_t i = 0; i < 8 && byteIndex + i < dataSize; ++i)
        word |= (std::uint64_t) streamData[byteIndex + i] << (8 * i);

    return word;
}
