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
