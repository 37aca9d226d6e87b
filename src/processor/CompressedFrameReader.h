#pragma once

#include "processor/CompressedSampleDecoder.h"

#include <cstddef>
#include <cstdint>
#include <emmintrin.h>

/** Decodes one voice's compressed sample forward and reads it at rising fractional positions with linear
    interpolation.

    Two ways in: readFrame decodes only as far as the frame it needs, keeping the last four decoded frames in a
    ring; decodeRun decodes every sample frame that a run of up to maxRunFrames output frames reads in one tight
    loop, into a Run on the caller's stack, and leaves the ring as if those frames had gone through it one by one,
    so the two may alternate. A value: copying it copies the decoder's place and the ring. Audio thread only;
    nothing here allocates or locks.
*/
class CompressedFrameReader final
{
public:
    static constexpr int maxRunFrames = 64;
    static constexpr float maxRunRate = 16.0f;

    /** The sample frames one run reads, from the frame before its first position on. */
    struct Run
    {
        /** The frame at position, interpolated into l and r (r = l for mono). */
        template <bool isStereo>
        [[gnu::always_inline]] inline void interpolate (double position, float& l, float& r) const noexcept
        {
            const auto i = (int) position;
            const auto f = (float) (position - (double) i);
            const auto* previous = frames[i - 1 - oldest];
            const auto* current = frames[i - oldest];
            l = (1.0f - f) * previous[0] + f * current[0];
            r = isStereo ? (1.0f - f) * previous[1] + f * current[1] : l;
        }

        /** The frames at the four rising positions at[0 .. 3], one per lane of l and r, with interpolate's
            arithmetic lane by lane.
        */
        template <bool isStereo>
        [[gnu::always_inline]] inline void interpolateFour (const double* at, __m128& l, __m128& r) const noexcept
        {
            const auto lower = _mm_setr_pd (at[0], at[1]), upper = _mm_setr_pd (at[2], at[3]);
            const auto lowerIndex = _mm_cvttpd_epi32 (lower), upperIndex = _mm_cvttpd_epi32 (upper);
            const auto f = _mm_movelh_ps (_mm_cvtpd_ps (_mm_sub_pd (lower, _mm_cvtepi32_pd (lowerIndex))),
                                          _mm_cvtpd_ps (_mm_sub_pd (upper, _mm_cvtepi32_pd (upperIndex))));
            const auto oneMinusF = _mm_sub_ps (_mm_set1_ps (1.0f), f);

            // Each frame's row in the run, oldest taken away in two lanes at once; the rows are then addressed
            // with constant offsets rather than an index of their own for the previous frame.
            const auto base = _mm_set1_epi32 (oldest);
            const auto lowerAt = _mm_sub_epi32 (lowerIndex, base), upperAt = _mm_sub_epi32 (upperIndex, base);
            const float (*const row[4])[2] = {
                frames + (std::ptrdiff_t) _mm_cvtsi128_si32 (lowerAt),
                frames + (std::ptrdiff_t) _mm_cvtsi128_si32 (_mm_shuffle_epi32 (lowerAt, 1)),
                frames + (std::ptrdiff_t) _mm_cvtsi128_si32 (upperAt),
                frames + (std::ptrdiff_t) _mm_cvtsi128_si32 (_mm_shuffle_epi32 (upperAt, 1))
            };

            if constexpr (isStereo)
            {
                // Each frame's previous and current decoded frames as (left, right, left, right), transposed into
                // (previous left, previous right, current left, current right) across the four frames.
                const auto load = [&] (int k) { return _mm_loadu_ps (row[k][-1]); };
                auto a = load (0), b = load (1), c = load (2), d = load (3);
                _MM_TRANSPOSE4_PS (a, b, c, d);
                l = _mm_add_ps (_mm_mul_ps (oneMinusF, a), _mm_mul_ps (f, c));
                r = _mm_add_ps (_mm_mul_ps (oneMinusF, b), _mm_mul_ps (f, d));
            }
            else
            {
                // Each frame's previous and current values are four floats apart: one load for both, then the
                // previous values gathered from lanes 0 and the current ones from lanes 2.
                const auto load = [&] (int k) { return _mm_loadu_ps (row[k][-1]); };
                const auto first = _mm_shuffle_ps (load (0), load (1), _MM_SHUFFLE (2, 0, 2, 0));
                const auto second = _mm_shuffle_ps (load (2), load (3), _MM_SHUFFLE (2, 0, 2, 0));
                const auto previous = _mm_shuffle_ps (first, second, _MM_SHUFFLE (2, 0, 2, 0));
                const auto current = _mm_shuffle_ps (first, second, _MM_SHUFFLE (3, 1, 3, 1));
                l = _mm_add_ps (_mm_mul_ps (oneMinusF, previous), _mm_mul_ps (f, current));
                r = l;
            }
        }

        static constexpr int maxDecoded = maxRunFrames * (int) maxRunRate + 2;

        // frames[n] is sample frame oldest + n. Deliberately not initialised: a run fills what it reads, and
        // zeroing 8 KB per run would cost more than the decoding.
        float frames[maxDecoded + 2][2];
        int oldest;
    };

    /** Starts decoding stream (streamSize bytes, header included) from its first frame, the ring silent. */
    void start (const std::uint8_t* stream, std::size_t streamSize) noexcept
    {
        decoder.start (stream, streamSize);

        for (auto& frame : frameRing)
            frame[0] = frame[1] = 0.0f;

        ringIndex = 0;
        decodedFrames = 0;
    }

    /** The frame at position, decoded as far as needed and interpolated into l and r (r = l for mono).
        Positions must not fall back more than two frames behind the furthest one read.
    */
    template <bool isStereo>
    [[gnu::always_inline]] inline void readFrame (double position, float& l, float& r) noexcept
    {
        const auto i = (int) position;
        const auto f = (float) (position - (double) i);

        // Decode only as far as the frame just needed; the ring keeps the last four.
        while (decodedFrames < i + 1)
        {
            decoder.decodeFrame (frameRing[ringIndex]);
            ringIndex = (ringIndex + 1) & 3;
            ++decodedFrames;
        }

        const auto* previous = frameRing[(ringIndex + 2) & 3];
        const auto* current = frameRing[(ringIndex + 3) & 3];
        l = (1.0f - f) * previous[0] + f * current[0];
        r = isStereo ? (1.0f - f) * previous[1] + f * current[1] : l;
    }

    /** Decodes every frame that the count (1 .. maxRunFrames) rising positions read into run. False, with
        nothing decoded, when a position lies behind the ring's last two frames, at or beyond 1e9, or more than
        Run::maxDecoded frames ahead.
    */
    template <bool isStereo>
    bool decodeRun (const double* positions, int count, Run& run) noexcept
    {
        if (! (positions[count - 1] < 1.0e9))
            return false;

        const auto oldest = decodedFrames - 2;
        const auto toDecode = (int) positions[count - 1] + 1 - decodedFrames;

        if ((int) positions[0] - 1 < oldest || toDecode > Run::maxDecoded)
            return false;

        // The ring's last two frames, then the new ones.
        auto& frames = run.frames;
        run.oldest = oldest;
        // Both floats of a mono frame too, so that the four-frame reads load only what was written.
        const auto copyFrame = [] (const float* from, float* to)
        {
            to[0] = from[0];
            to[1] = from[1];
        };

        copyFrame (frameRing[(ringIndex + 2) & 3], frames[0]);
        copyFrame (frameRing[(ringIndex + 3) & 3], frames[1]);

        if (toDecode > 0)
            decoder.decodeFrames (frames + 2, toDecode);

        // The ring ends as if the frames had gone through it one by one.
        if (toDecode > 0)
        {
            for (int n = toDecode > 4 ? toDecode - 4 : 0; n < toDecode; ++n)
                copyFrame (frames[2 + n], frameRing[(ringIndex + n) & 3]);

            ringIndex = (ringIndex + toDecode) & 3;
            decodedFrames += toDecode;
        }

        return true;
    }

private:
    CompressedSampleDecoder decoder;
    float frameRing[4][2] {};
    int ringIndex = 0;
    int decodedFrames = 0;
};
