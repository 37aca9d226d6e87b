#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <emmintrin.h>

namespace decoderDetail
{
/** Each byte with its bit order reversed. */
struct ReversedBytes
{
    constexpr ReversedBytes()
    {
        for (int i = 0; i < 256; ++i)
        {
            int r = 0;

            for (int b = 0; b < 8; ++b)
                r |= ((i >> b) & 1) << (7 - b);

            values[i] = (std::uint8_t) r;
        }
    }

    std::uint8_t values[256] {};
};

inline constexpr ReversedBytes reversedBytes {};
} // namespace decoderDetail

/** Decodes a compressed sample stream frame by frame, as a voice plays it.

    The stream is a 16-byte header (magic, reserved, frame count u32 at 8, frames per block u16 at 12, channel
    count at 14, bits at 15, little-endian) and a bit stream read from the least significant bit of each byte
    up. Each block of frames starts with one 5-bit width per channel; each value is its magnitude in that many
    bits (most significant first) and a sign bit, scaled by 1 / (2^(bits - 1) - 1). After the last frame the
    stream starts again at its first.

    The decoder is bounded by the size it is given: bits past the end read as zero, so a truncated stream
    decodes to silence (+0) from where its data ends. Allocation-free and lock-free; audio thread.
*/
class CompressedSampleDecoder final
{
public:
    static constexpr int headerSize = 16;

    /** Copies the header and rewinds to frame 0. streamSize is the number of bytes available from stream on
        (header included); with fewer than 16 the header reads as zeros. A channel count outside 1..2 is
        decoded as 1 or 2 channels and bits outside 2..32 are clamped, so out-of-range headers stay harmless
        (such streams are refused before they reach a voice).
    */
    void start (const std::uint8_t* stream, std::size_t streamSize) noexcept;

    /** Reads 5 bits, most significant first: 0..31. */
    int readWidth() noexcept { return (int) readBits (5); }

    /** Decodes the next frame into out[0 .. numChannels - 1] (out must hold two floats; a mono frame sets out[1]
        to 0) and moves on, rewinding after the last frame.
    */
    void decodeFrame (float* out) noexcept
    {
        if (framesLeftInBlock == 0)
        {
            for (int c = 0; c < numChannels; ++c)
                widths[c] = readWidth();

            framesLeftInBlock = framesPerBlock;
        }

        --framesLeftInBlock;
        float values[2] {};

        for (int c = 0; c < numChannels; ++c)
        {
            // Magnitude and sign in one read: the sign is the last bit.
            // The sign bit goes straight into the float (a set bit with magnitude 0 gives -0): a branch on it
            // would mispredict half of the time.
            const auto bits = readBits (widths[c] + 1);
            auto value = (float) (bits >> 1);
            std::uint32_t valueBits;
            std::memcpy (&valueBits, &value, sizeof (valueBits));
            valueBits |= (bits & 1u) << 31;
            std::memcpy (&value, &valueBits, sizeof (value));

            // On the 16-bit scale with magnitudes below 2^15, the double product rounded to float equals the
            // float quotient (checked for every such value), and avoids a division.
            values[c] =
                isSixteenBitScale && widths[c] <= 15 ? (float) ((double) value * (1.0 / 32767.0)) : value / divisor;
        }

        // A frame goes out in one store (a mono one with 0 on the right, so both floats are always written): the
        // voice reads it back as one, and a read spanning two separate stores cannot be forwarded from them.
        std::memcpy (out, values, sizeof (values));

        if (++frameIndex == frameCount)
        {
            frameIndex = 0;
            bitPosition = 0;
            framesLeftInBlock = 0;
        }
    }

    /** Decodes the next count frames into frames[0 .. count - 1], exactly as count calls of decodeFrame would
        (a one-channel stream writes each frame's second float too, with no meaning).
        Runs of frames that share their block's widths, stay inside the data and fit 16 bits per value on the
        16-bit scale go through a loop with those checks made once per run.
    */
    void decodeFrames (float (*frames)[2], int count) noexcept;

    std::uint32_t getFrameIndex() const noexcept { return frameIndex; }
    std::uint64_t getBitPosition() const noexcept { return bitPosition; }
    int getNumChannels() const noexcept { return numChannels; }
    float getDivisor() const noexcept { return divisor; }

private:
    /** The next numBits (0..32) bits as a number, first bit most significant. */
    std::uint32_t readBits (int numBits) noexcept
    {
        const auto byteIndex = bitPosition >> 3;
        const auto word =
            (byteIndex + 8 <= dataSize ? loadWord (streamData + byteIndex) : loadTail (byteIndex)) >> (bitPosition & 7);
        bitPosition += (std::uint64_t) numBits;

        // The stream's first bit is the word's lowest; reversed it leads. Reads of up to 16 bits (every value of
        // a 16-bit stream) reverse two bytes through a table; longer ones the whole word. Shifting in two steps
        // keeps a 0-bit read defined.
        if (numBits <= 16)
        {
            const auto& reversed = decoderDetail::reversedBytes.values;
            const auto low16 = (std::uint32_t) (reversed[word & 0xffu] << 8) | reversed[(word >> 8) & 0xffu];
            return low16 >> (16 - numBits);
        }

        return (std::uint32_t) ((reverseBits (word) >> 1) >> (63 - numBits));
    }

    /** The eight bytes from p as a little-endian number: one unaligned load (byte-swapped on a big-endian
        machine) rather than eight byte loads, which the compiler does not merge.
    */
    static std::uint64_t loadWord (const std::uint8_t* p) noexcept
    {
        std::uint64_t word;
        std::memcpy (&word, p, sizeof (word));
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
        word = __builtin_bswap64 (word);
#endif
        return word;
    }

    std::uint64_t loadTail (std::uint64_t byteIndex) const noexcept;

    /** The value whose 16 - shift bits (1..16) start at bit at, on the 16-bit scale, with decodeFrame's
        arithmetic; the eight bytes from the value's first byte must lie inside the data.
    */
    [[gnu::always_inline]] inline float sixteenBitValueAt (std::uint64_t at, int shift) const noexcept
    {
        const auto word = loadWord (streamData + (at >> 3)) >> (at & 7);
        const auto& reversed = decoderDetail::reversedBytes.values;
        const auto low16 = (std::uint32_t) (reversed[word & 0xffu] << 8) | reversed[(word >> 8) & 0xffu];
        const auto bits = low16 >> shift;
        auto value = (float) (bits >> 1);
        std::uint32_t valueBits;
        std::memcpy (&valueBits, &value, sizeof (valueBits));
        valueBits |= (bits & 1u) << 31;
        std::memcpy (&value, &valueBits, sizeof (value));
        return (float) ((double) value * (1.0 / 32767.0));
    }

    /** The raw bits from at on, the stream's first in the lowest place; as sixteenBitValueAt loads them. */
    [[gnu::always_inline]] inline int rawBitsAt (std::uint64_t at) const noexcept
    {
        return (int) (std::uint32_t) (loadWord (streamData + (at >> 3)) >> (at & 7));
    }

    /** Every 16-bit lane of x with its bits reversed, as the byte table reverses the low 16 bits of a value. */
    [[gnu::always_inline]] static inline __m128i reverseEach16 (__m128i x) noexcept
    {
        const auto swapBits = [] (__m128i v, int by, int mask)
        {
            const auto m = _mm_set1_epi16 ((short) mask);
            const auto count = _mm_cvtsi32_si128 (by);
            return _mm_or_si128 (_mm_and_si128 (_mm_srl_epi16 (v, count), m),
                                 _mm_sll_epi16 (_mm_and_si128 (v, m), count));
        };

        x = swapBits (x, 1, 0x5555);
        x = swapBits (x, 2, 0x3333);
        x = swapBits (x, 4, 0x0f0f);
        return _mm_or_si128 (_mm_srli_epi16 (x, 8), _mm_slli_epi16 (x, 8));
    }

    /** sixteenBitValueAt's arithmetic on four values' bits (magnitude, then the sign in bit 0), one per 32-bit
        lane: the same integer steps and the same float and double roundings in each lane (the sign goes on after
        the product, which is the same since the product and its rounding are symmetric in sign).
    */
    [[gnu::always_inline]] static inline __m128 sixteenBitScaled (__m128i bits) noexcept
    {
        const auto magnitude = _mm_cvtepi32_ps (_mm_srli_epi32 (bits, 1));
        const auto scale = _mm_set1_pd (1.0 / 32767.0);
        const auto lower = _mm_cvtpd_ps (_mm_mul_pd (_mm_cvtps_pd (magnitude), scale));
        const auto upper = _mm_cvtpd_ps (_mm_mul_pd (_mm_cvtps_pd (_mm_movehl_ps (magnitude, magnitude)), scale));
        return _mm_or_ps (_mm_movelh_ps (lower, upper), _mm_castsi128_ps (_mm_slli_epi32 (bits, 31)));
    }

    /** sixteenBitValueAt on four values of one width at once, from their raw bits (rawBitsAt) in the 32-bit lanes
        of raw; shift is 16 minus the bits of a value.
    */
    [[gnu::always_inline]] static inline __m128 sixteenBitValues (__m128i raw, __m128i shift) noexcept
    {
        return sixteenBitScaled (_mm_srl_epi32 (_mm_and_si128 (reverseEach16 (raw), _mm_set1_epi32 (0xffff)), shift));
    }

    /** sixteenBitValueAt on eight values at once, from the low 16 of their raw bits in the 16-bit lanes of raw:
        lanes 0 to 3 of one width (shiftLow, as for sixteenBitValues) into low, lanes 4 to 7 of another into high.
    */
    [[gnu::always_inline]] static inline void
    eightSixteenBitValues (__m128i raw, __m128i shiftLow, __m128i shiftHigh, __m128& low, __m128& high) noexcept
    {
        const auto reversed = reverseEach16 (raw);
        const auto zero = _mm_setzero_si128();
        low = sixteenBitScaled (_mm_srl_epi32 (_mm_unpacklo_epi16 (reversed, zero), shiftLow));
        high = sixteenBitScaled (_mm_srl_epi32 (_mm_unpackhi_epi16 (reversed, zero), shiftHigh));
    }

    /** The low 16 raw bits (rawBitsAt) at the eight places at[0 .. 7], one per 16-bit lane. */
    [[gnu::always_inline]] inline __m128i eightRawBitsAt (const std::uint64_t* at) const noexcept
    {
        auto raw = _mm_cvtsi32_si128 (rawBitsAt (at[0]));
        raw = _mm_insert_epi16 (raw, rawBitsAt (at[1]), 1);
        raw = _mm_insert_epi16 (raw, rawBitsAt (at[2]), 2);
        raw = _mm_insert_epi16 (raw, rawBitsAt (at[3]), 3);
        raw = _mm_insert_epi16 (raw, rawBitsAt (at[4]), 4);
        raw = _mm_insert_epi16 (raw, rawBitsAt (at[5]), 5);
        raw = _mm_insert_epi16 (raw, rawBitsAt (at[6]), 6);
        return _mm_insert_epi16 (raw, rawBitsAt (at[7]), 7);
    }

    /** The next count frames through the tight loop, when they lie in the current block (its widths read) and
        reach the rewind at most with their last; false, with nothing done, when they do not qualify for it.
    */
    bool decodeRunInBlock (float (*frames)[2], int count) noexcept;

    static std::uint64_t reverseBits (std::uint64_t x) noexcept
    {
        x = __builtin_bswap64 (x);
        x = ((x >> 4) & 0x0f0f0f0f0f0f0f0full) | ((x & 0x0f0f0f0f0f0f0f0full) << 4);
        x = ((x >> 2) & 0x3333333333333333ull) | ((x & 0x3333333333333333ull) << 2);
        x = ((x >> 1) & 0x5555555555555555ull) | ((x & 0x5555555555555555ull) << 1);
        return x;
    }

    std::uint32_t frameIndex = 0;
    std::uint8_t streamHeader[headerSize] {};
    int widths[2] {};
    float divisor = 32767.0f;
    bool isSixteenBitScale = true;
    const std::uint8_t* streamData = nullptr;
    std::uint64_t bitPosition = 0;

    // Taken from the header at start.
    std::uint64_t dataSize = 0;
    std::uint32_t frameCount = 0;
    int framesPerBlock = 1;
    int numChannels = 1;
    int framesLeftInBlock = 0;
};
