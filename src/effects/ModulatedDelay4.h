#pragma once

#include "effects/DampedDelay4.h"
#include "effects/SineLfo.h"

/** The tank's modulated line: a damped feedback loop like DampedDelay4 (the input enters unscaled), read a
    second time 0 to depth samples behind the loop's own tap, moved by a sine LFO; that second read is the
    output and is not damped. Audio-thread safe once sized.
*/
struct ModulatedDelay4 : DampedDelay4
{
    Float4 process (Float4 in) noexcept;

    /** n samples of process, as DampedDelay4::processInto does for the damped line. */
    void processInto (const Float4* in, Float4* sum, Float4 gain, Float4 signs, int n) noexcept;

    /** As DampedDelay4's, with the depth and the LFO's increment; the LFO's phase moves on. */
    template <typename Part>
    void visitFixedState (Part& part) const noexcept
    {
        DampedDelay4::visitFixedState (part);
        part (&depth, sizeof (depth));
        part (&lfo.increment, sizeof (lfo.increment));
        part (&lfo.tableSize, sizeof (lfo.tableSize));
    }

    SineLfo lfo;
    Float4 depth;

private:
    // The read m samples behind tap, blended between its two entries. m is kept within limit either way (also
    // for a NaN or oversized depth), so both reads stay in the buffer after one wrap in either direction.
    template <Float4 (*readEntries) (const Float4*, Float4) = simd::gather>
    static Float4 readBehind (const Float4* entries, Float4 tap, Float4 m, Float4 limit, Float4 sizeF) noexcept
    {
        m = min4 (max4 (m, simd::zero4() - limit), limit);

        const auto wholeOffset = truncate4 (m);
        const auto f = m - wholeOffset;

        auto positionA = tap - wholeOffset;
        wrapBelowZero (positionA, sizeF);
        wrapAtSize (positionA, sizeF);
        auto positionB = positionA - simd::one4();
        wrapBelowZero (positionB, sizeF);

        return (simd::one4() - f) * readEntries (entries, positionA) + f * readEntries (entries, positionB);
    }
};

inline Float4 ModulatedDelay4::process (Float4 in) noexcept
{
    if (buffer.isEmpty())
        return simd::zero4();

    const auto tap = readPosition;
    const auto y = readDamped();

    const auto limit = simd::broadcast (static_cast<float> (juce::jmax (0, size - 2)));
    const auto out = readBehind (buffer.data(), tap, depth * lfo.next(), limit, sizeAsFloat4);

    buffer[writeIndex] = feedbackGain * y + in;

    advanceReadPosition();

    if (++writeIndex >= size)
        writeIndex = 0;

    return out;
}
