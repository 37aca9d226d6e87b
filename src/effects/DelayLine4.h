#pragma once

#include "effects/AlignedFloat4Buffer.h"

#include <juce_core/juce_core.h>

/** A ring buffer of Float4 whose four lanes are four delay lines sharing the buffer positions, each with its
    own delay.

    The interpolated read is, lane by lane, (1 - fraction) * buffer[readPosition] + fraction * previous, a delay
    of (whole part + fraction) samples. Units read before they write the current input, so a whole-sample
    delay of 0 reads the oldest entry.

    resize allocates and belongs to preparation; every other call is audio-thread safe (no allocation, no
    locks). Without a buffer (never resized, or the allocation failed) reads give 0 and writes are dropped.
*/
struct DelayLine4
{
    DelayLine4() = default;

    /** Sizes the line to n entries (n <= 0 frees it) and clears it; the same size only clears. Returns false
        when the allocation failed, leaving the line without a buffer.
    */
    bool resize (int n) noexcept;

    /** Sets the per-lane delay in samples. Negative and NaN lanes act as 0 and lanes beyond size - 1 as
        size - 1, so the reads always stay inside the buffer.
    */
    void setDelay (Float4 samples) noexcept
    {
        // max4 yields its second operand for NaN lanes, so NaN becomes 0 before the upper clamp.
        delay = max4 (samples, simd::zero4());

        // Without a buffer the delay is kept as given; resize clamps it to the new size.
        if (size > 0)
            delay = min4 (delay, simd::broadcast (static_cast<float> (size - 1)));

        const auto wholePart = truncate4 (delay);
        fraction = delay - wholePart;
        oneMinusFraction = simd::one4() - fraction;

        if (buffer.isEmpty())
        {
            readPosition = simd::zero4();
            previous = simd::zero4();
            return;
        }

        readPosition = simd::broadcast (static_cast<float> (writeIndex)) - wholePart;
        wrapBelowZero (readPosition, sizeAsFloat4);

        auto olderPosition = readPosition - simd::one4();
        wrapBelowZero (olderPosition, sizeAsFloat4);
        previous = gather (buffer.data(), olderPosition);
    }

    /** Zeroes the buffer, puts the write index and read position at 0 and applies the delay again. */
    void clear() noexcept;

    bool hasBuffer() const noexcept { return ! buffer.isEmpty(); }

    /** The interpolated read at the current read position and fraction. */
    Float4 read() const noexcept
    {
        return buffer.isEmpty() ? simd::zero4()
                                : oneMinusFraction * gather (buffer.data(), readPosition) + fraction * previous;
    }

    /** Stores the input at the write index and advances it. */
    void write (Float4 in) noexcept
    {
        if (buffer.isEmpty())
            return;

        buffer[writeIndex] = in;

        if (++writeIndex >= size)
            writeIndex = 0;
    }

    /** Reads the entry at the read position, keeps it as the next sample's older neighbour and returns the
        interpolated value: the per-sample read of lines whose read position only advances.
    */
    Float4 readAndKeep() noexcept
    {
        if (buffer.isEmpty())
            return simd::zero4();

        const auto v = gather (buffer.data(), readPosition);
        const auto result = oneMinusFraction * v + fraction * previous;
        previous = v;
        return result;
    }

    /** Moves the read position one entry on, wrapping at size. */
    void advanceReadPosition() noexcept
    {
        readPosition = readPosition + simd::one4();
        wrapAtSize (readPosition, sizeAsFloat4);
    }

    /** One step of a Schroeder allpass with per-lane coefficient g: d is the delayed value (the input itself
        in lanes whose delay is 0), w = x + g * d is stored, and d - g * w is returned.
    */
    Float4 allpass (Float4 x, Float4 g) noexcept;

    /** For j in 0..n-1 calls step (j, v, entry): v is the entry at the read position, lane by lane, and entry
        the one at the write index, for step to store into; then both move one entry on, as
        advanceReadPosition and write move them. The steps run in stretches between wraps, so the positions
        advance as whole rows. Returns false, calling nothing, without a buffer or when a lane of the read
        position is not a whole row inside the line; callers then take the per-sample calls.
    */
    template <typename Step>
    bool forEachReadAndWrite (int n, Step&& step) noexcept
    {
        const auto wholeRows = _mm_cvttps_epi32 (readPosition);
        const bool areRowsInside = _mm_movemask_ps (_mm_cmpeq_ps (_mm_cvtepi32_ps (wholeRows), readPosition)) == 0xf
                                   && _mm_movemask_epi8 (_mm_cmplt_epi32 (wholeRows, _mm_setzero_si128())) == 0
                                   && _mm_movemask_epi8 (_mm_cmplt_epi32 (wholeRows, _mm_set1_epi32 (size))) == 0xffff;

        if (buffer.isEmpty() || ! areRowsInside)
            return false;

        // Locals, as every store into the buffer could alias the members.
        auto* const entries = buffer.data();
        const auto* const lanes = reinterpret_cast<const float*> (entries);
        const int length = size;
        int w = writeIndex;
        alignas (16) int32_t rows[4];
        _mm_store_si128 (reinterpret_cast<__m128i*> (rows), wholeRows);

        for (int j = 0; j < n;)
        {
            int run = juce::jmin (n - j, length - w);

            for (int k = 0; k < 4; ++k)
                run = juce::jmin (run, length - rows[k]);

            const float* const lane0 = lanes + 4 * rows[0];
            const float* const lane1 = lanes + 4 * rows[1] + 1;
            const float* const lane2 = lanes + 4 * rows[2] + 2;
            const float* const lane3 = lanes + 4 * rows[3] + 3;
            auto* const written = entries + w;

            for (int t = 0; t < run; ++t, ++j)
                step (j, Float4 (_mm_setr_ps (lane0[4 * t], lane1[4 * t], lane2[4 * t], lane3[4 * t])), written[t]);

            w += run;

            if (w >= length)
                w = 0;

            for (int k = 0; k < 4; ++k)
            {
                rows[k] += run;

                if (rows[k] >= length)
                    rows[k] = 0;
            }
        }

        readPosition = _mm_cvtepi32_ps (_mm_load_si128 (reinterpret_cast<const __m128i*> (rows)));
        writeIndex = w;
        return true;
    }

    /** n steps of allpass, out[j] from in[j] (the two may be the same array), with the same results and the
        line left in the same state.
    */
    void allpassInto (const Float4* in, Float4* out, Float4 g, int n) noexcept;

    /** Hands part (data, size) every member but the buffer's entries and the positions that move each
        sample: the state that stays put while a line holding only zeros is fed zeros. Positions may stay
        behind then, as all of them are relative to the write index.
    */
    template <typename Part>
    void visitFixedState (Part& part) const noexcept
    {
        part (&size, sizeof (size));
        part (&sizeAsFloat4, sizeof (sizeAsFloat4));
        part (&previous, sizeof (previous));
        part (&delay, sizeof (delay));
        part (&fraction, sizeof (fraction));
        part (&oneMinusFraction, sizeof (oneMinusFraction));
    }

    /** How many of the last numWritten writes, newest first, stored the bits of the newest (given back in
        newest) before one that did not; at most the size. 0 (and newest 0) without a buffer.
    */
    int countUniformWrites (int numWritten, Float4& newest) const noexcept;

    AlignedFloat4Buffer buffer;
    int size = 0;
    Float4 sizeAsFloat4;
    int writeIndex = 0;
    Float4 readPosition;
    Float4 previous;
    Float4 delay;
    Float4 fraction;
    Float4 oneMinusFraction { 1.0f, 1.0f, 1.0f, 1.0f };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DelayLine4)
};
