/*
 * Turns a bit-packed sample stream into pairs of floats. start reads the header and rewinds;
 * decodeFrames then cuts each request into runs that cross neither a block's end nor the rewind,
 * offers each run to decodeRunInBlock and falls back to decodeFrame for those it refuses. Both
 * paths advance the same bit position, frame index and block countdown, so they can alternate at
 * any run boundary. Only the header is copied: the stream's memory must stay valid while frames
 * are decoded.
 */
#include "processor/CompressedSampleDecoder.h"

#include <algorithm>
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
    // A block of 0 frames would make every run in decodeFrames 0 long, and its loop would never
    // end.
    framesPerBlock = headerFramesPerBlock > 0 ? headerFramesPerBlock : 1;
    numChannels = streamHeader[14] == 2 ? 2 : 1;

    // The lower clamp also keeps the divisor above zero: 2 bits give 2^1 - 1 = 1, while 1 bit
    // would give 0. 16 bits give 32767.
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

    // Byte i lands at bit 8 * i, matching loadWord's order, and absent bytes stay zero. With 10
    // data bytes and byteIndex 7, bytes 7 to 9 are read. At or past the end nothing is read, so a
    // null streamData is never touched.
    for (std::uint64_t i = 0; i < 8 && byteIndex + i < dataSize; ++i)
        word |= (std::uint64_t) streamData[byteIndex + i] << (8 * i);

    return word;
}

void CompressedSampleDecoder::decodeFrames (float (*frames)[2], int count) noexcept
{
    while (count > 0)
    {
        if (framesLeftInBlock == 0)
        {
            // The widths are read here because decodeRunInBlock relies on them. If it refuses the
            // run, decodeFrame finds a nonzero countdown and does not read them again.
            for (int c = 0; c < numChannels; ++c)
                widths[c] = readWidth();

            framesLeftInBlock = framesPerBlock;
        }

        // Up to the block's end or the rewind after the stream's last frame, whichever comes first. The distance
        // to the rewind is taken modulo 2^32, as the frame index counts.
        const auto toRewind = (std::uint64_t) (std::uint32_t) (frameCount - frameIndex - 1u) + 1u;
        // With 100 frames and index 98, toRewind is 100 - 98 - 1 + 1 = 2. A frame count of 0 at
        // index 0 gives 2^32, which needs the 64-bit type. All three limits are at least 1, so the
        // loop always progresses.
        const auto run = (int) std::min ({ (std::uint64_t) count, (std::uint64_t) framesLeftInBlock, toRewind });

        if (! decodeRunInBlock (frames, run))
            for (int n = 0; n < run; ++n)
                decodeFrame (frames[n]);

        frames += run;
        count -= run;
    }
}

bool CompressedSampleDecoder::decodeRunInBlock (float (*frames)[2], int count) noexcept
{
    const auto widthLeft = widths[0], widthRight = numChannels == 2 ? widths[1] : 0;

    // A width of 15 plus the sign makes 16 bits, the most that a 16-bit lane holds.
    if (! isSixteenBitScale || widthLeft > 15 || widthRight > 15)
        return false;

    const auto bitsLeft = widthLeft + 1, bitsRight = numChannels == 2 ? widthRight + 1 : 0;
    const auto end = bitPosition + (std::uint64_t) count * (std::uint64_t) (bitsLeft + bitsRight);

    // Every value's eight-byte load must stay inside the data.
    if ((end >> 3) + 8 > dataSize)
        return false;

    auto at = bitPosition;
    // Once 16 bits are reversed, the value sits at the top with later stream bits below it; the
    // shift drops those. Width 7 makes 8 bits and a shift of 8.
    const auto shiftLeft = 16 - bitsLeft, shiftRight = 16 - bitsRight;

    const auto shift = _mm_cvtsi32_si128 (shiftLeft);
    int n = 0;

    if (numChannels == 2)
    {
        // Four frames at a time: the left values in the low four 16-bit lanes, the right ones in the high four.
        const auto frameBits = (std::uint64_t) (bitsLeft + bitsRight);
        const auto shiftOfRight = _mm_cvtsi32_si128 (shiftRight);

        for (; n + 4 <= count; n += 4)
        {
            const auto second = at + frameBits, third = second + frameBits, fourth = third + frameBits;
            const auto right = (std::uint64_t) bitsLeft;
            // With 5 left bits and 4 right bits, the left values start at at, at + 9, at + 18 and
            // at + 27, the right ones 5 bits after each.
            const std::uint64_t places[8] = { at,         second,         third,         fourth,
                                              at + right, second + right, third + right, fourth + right };
            __m128 l, r;
            eightSixteenBitValues (eightRawBitsAt (places), shift, shiftOfRight, l, r);
            // Interleaving gives l0 r0 l1 r1, so one store fills two adjacent frames.
            _mm_storeu_ps (frames[n], _mm_unpacklo_ps (l, r));
            _mm_storeu_ps (frames[n + 2], _mm_unpackhi_ps (l, r));
            at = fourth + frameBits;
        }

        for (; n < count; ++n)
        {
            // One store per frame, as decodeFrame makes it.
            float values[2];
            values[0] = sixteenBitValueAt (at, shiftLeft);
            values[1] = sixteenBitValueAt (at + (std::uint64_t) bitsLeft, shiftRight);
            std::memcpy (frames[n], values, sizeof (values));
            at += (std::uint64_t) (bitsLeft + bitsRight);
        }
    }
    else
    {
        const auto step = (std::uint64_t) bitsLeft;

        for (; n + 8 <= count; n += 8)
        {
            std::uint64_t places[8];

            for (int k = 0; k < 8; ++k)
                places[k] = at + (std::uint64_t) k * step;

            __m128 low, high;
            eightSixteenBitValues (eightRawBitsAt (places), shift, shift, low, high);
            // Pairing the vector with itself gives v0 v0 v1 v1: each mono value goes to both
            // floats of its frame.
            _mm_storeu_ps (frames[n], _mm_unpacklo_ps (low, low));
            _mm_storeu_ps (frames[n + 2], _mm_unpackhi_ps (low, low));
            _mm_storeu_ps (frames[n + 4], _mm_unpacklo_ps (high, high));
            _mm_storeu_ps (frames[n + 6], _mm_unpackhi_ps (high, high));
            at += 8 * step;
        }

        // Runs at most once, as fewer than eight frames remain; up to three are left for the
        // scalar loop.
        for (; n + 4 <= count; n += 4)
        {
            const auto v = sixteenBitValues (
                _mm_setr_epi32 (
                    rawBitsAt (at), rawBitsAt (at + step), rawBitsAt (at + 2 * step), rawBitsAt (at + 3 * step)),
                shift);
            _mm_storeu_ps (frames[n], _mm_unpacklo_ps (v, v));
            _mm_storeu_ps (frames[n + 2], _mm_unpackhi_ps (v, v));
            at += 4 * step;
        }

        for (; n < count; ++n)
        {
            frames[n][0] = frames[n][1] = sixteenBitValueAt (at, shiftLeft);
            at += (std::uint64_t) bitsLeft;
        }
    }

    // The members change only now that the run is done, so each refusal above leaves the state
    // untouched for decodeFrame.
    bitPosition = end;
    framesLeftInBlock -= count;
    frameIndex += (std::uint32_t) count;

    // Equality is enough because a run never goes beyond the rewind. Clearing the countdown makes
    // the next frame read new widths, even when the last block was cut short.
    if (frameIndex == frameCount)
    {
        frameIndex = 0;
        bitPosition = 0;
        framesLeftInBlock = 0;
    }

    return true;
}
