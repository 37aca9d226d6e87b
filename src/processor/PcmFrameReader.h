#pragma once

#include "processor/SampleData.h"

#include <cstdint>
#include <cstring>
#include <emmintrin.h>

/** Reads a 16-bit PCM sample at fractional positions with linear interpolation, one frame or four at a time.

    Plain functions over the sample's frames, with no state; they neither allocate nor lock, so the audio thread
    may call them. Forced inline: in the voice's block loops its state then stays in registers.
*/
namespace PcmFrameReader
{
/** value / 32767 in single precision. The double product rounded to float equals the float quotient for every
    16-bit value (tested exhaustively), and costs a multiplication instead of a division.
*/
inline float pcmToFloat (std::int16_t value) noexcept
{
    return (float) ((double) value * (1.0 / 32767.0));
}

/** pcmToFloat in each lane: the float quotient, which equals its double product rounded for every 16-bit
    value.
*/
inline __m128 pcmToFloat4 (__m128i values) noexcept
{
    return _mm_div_ps (_mm_cvtepi32_ps (values), _mm_set1_ps (32767.0f));
}

/** The four little-endian bytes at p: two adjacent 16-bit values. */
inline std::int32_t loadTwoValues (const std::uint8_t* p) noexcept
{
    std::int32_t word;
    std::memcpy (&word, p, sizeof (word));
    return word;
}

/** The frame at position (rounded to float), interpolated into l and r (r = l for mono). The sample must hold
    at least two frames; positions past its second-to-last frame read its last frame.
*/
template <bool isStereo>
[[gnu::always_inline]] inline void readFrame (const SampleData& sample, double position, float& l, float& r) noexcept
{
    constexpr int ch = isStereo ? 2 : 1;
    const auto frameCount = sample.frameCount;
    const auto p = (float) position;
    auto i = (int) p;
    auto f = p - (float) i;

    // Past 2^24 frames the single-precision position can round up to the last frame; frame i + 1 must
    // still lie inside the sample.
    if (i > frameCount - 2)
    {
        i = frameCount - 2;
        f = 1.0f;
    }

    const auto base = i * ch;
    l = pcmToFloat (sample.pcmValue (base)) * (1.0f - f) + pcmToFloat (sample.pcmValue (base + ch)) * f;
    r = isStereo
            ? pcmToFloat (sample.pcmValue (base + 1)) * (1.0f - f) + pcmToFloat (sample.pcmValue (base + ch + 1)) * f
            : l;
}

/** The frames of a sample's PCM data (SampleData::pcmFrames) at the single-precision positions in p, one per lane
    of l and r, with readFrame's arithmetic lane by lane. Each position must lie in [0, frameCount - 1): no lane
    needs readFrame's clamp.
*/
template <bool isStereo>
[[gnu::always_inline]] inline void readFourAt (const std::uint8_t* bytes, __m128 p, __m128& l, __m128& r) noexcept
{
    const auto index = _mm_cvttps_epi32 (p);
    alignas (16) std::uint32_t i[4]; // none negative
    _mm_store_si128 (reinterpret_cast<__m128i*> (i), index);

    const auto f = _mm_sub_ps (p, _mm_cvtepi32_ps (index));
    const auto oneMinusF = _mm_sub_ps (_mm_set1_ps (1.0f), f);

    if constexpr (isStereo)
    {
        // Each frame's left and right and the next frame's, as four 32-bit lanes, then transposed into
        // (this left, this right, next left, next right) across the four frames.
        const auto widen = [] (__m128i x) { return _mm_srai_epi32 (_mm_unpacklo_epi16 (x, x), 16); };
        const auto load = [&] (std::uint32_t frame)
        {
            return _mm_castsi128_ps (
                widen (_mm_loadl_epi64 (reinterpret_cast<const __m128i*> (bytes + 4 * (std::size_t) frame))));
        };
        auto a = load (i[0]), b = load (i[1]), c = load (i[2]), d = load (i[3]);
        _MM_TRANSPOSE4_PS (a, b, c, d);
        const auto thisLeft = pcmToFloat4 (_mm_castps_si128 (a));
        const auto thisRight = pcmToFloat4 (_mm_castps_si128 (b));
        const auto nextLeft = pcmToFloat4 (_mm_castps_si128 (c));
        const auto nextRight = pcmToFloat4 (_mm_castps_si128 (d));
        l = _mm_add_ps (_mm_mul_ps (thisLeft, oneMinusF), _mm_mul_ps (nextLeft, f));
        r = _mm_add_ps (_mm_mul_ps (thisRight, oneMinusF), _mm_mul_ps (nextRight, f));
    }
    else
    {
        const auto pairs = _mm_setr_epi32 (loadTwoValues (bytes + 2 * (std::size_t) i[0]),
                                           loadTwoValues (bytes + 2 * (std::size_t) i[1]),
                                           loadTwoValues (bytes + 2 * (std::size_t) i[2]),
                                           loadTwoValues (bytes + 2 * (std::size_t) i[3]));
        const auto thisValue = pcmToFloat4 (_mm_srai_epi32 (_mm_slli_epi32 (pairs, 16), 16));
        const auto nextValue = pcmToFloat4 (_mm_srai_epi32 (pairs, 16));
        l = _mm_add_ps (_mm_mul_ps (thisValue, oneMinusF), _mm_mul_ps (nextValue, f));
        r = l;
    }
}

/** The frames at the rising positions p0 .. p3, one per lane of l and r, with readFrame's arithmetic lane by
    lane. False (and nothing written) when one of them would need readFrame's clamp or lies before the sample.
*/
template <bool isStereo>
[[gnu::always_inline]] inline bool
readFourFrames (const SampleData& sample, double p0, double p1, double p2, double p3, __m128& l, __m128& r) noexcept
{
    const auto p = _mm_movelh_ps (_mm_cvtpd_ps (_mm_setr_pd (p0, p1)), _mm_cvtpd_ps (_mm_setr_pd (p2, p3)));
    alignas (16) std::int32_t i[4];
    _mm_store_si128 (reinterpret_cast<__m128i*> (i), _mm_cvttps_epi32 (p));

    // Rounding and truncation keep the order: the first index is the smallest, the last the largest.
    if (i[0] < 0 || i[3] > sample.frameCount - 2)
        return false;

    readFourAt<isStereo> (sample.pcmFrames, p, l, r);
    return true;
}
} // namespace PcmFrameReader
