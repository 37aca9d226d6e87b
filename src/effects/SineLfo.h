#pragma once

#include "effects/AlignedFloat4Buffer.h"

#include <juce_core/juce_core.h>

/** A table sine LFO with four independent lanes, swinging between 0 and 1.

    The constructor allocates the 65536-entry table (1 MiB); next() is audio-thread safe. The phase counts
    table entries and runs freely; it is wrapped into the table in both directions, so a negative or very
    large increment never reads outside it. Without a table (allocation failed) next() returns 0.
*/
struct SineLfo
{
    static constexpr int tableLength = 65536;

    SineLfo() noexcept;

    bool hasTable() const noexcept { return ! table.isEmpty(); }

    /** The value at the current phase (linear interpolation between entries), then the phase advances by
        the increment.
    */
    Float4 next() noexcept;

    /** next() on a phase and fraction the caller holds in place of the members, with the same operations; the
        table must exist.
    */
    Float4 nextOn (Float4& runningPhase, Float4& runningFraction) const noexcept
    {
        return step (table.data(), tableSize, increment, runningPhase, runningFraction);
    }

    /** next() on a table, its size and an increment the caller holds too, for loops that keep them in
        registers. table must hold tableSize entries.
    */
    static Float4 step (const Float4* entries,
                        Float4 size,
                        Float4 phaseIncrement,
                        Float4& runningPhase,
                        Float4& runningFraction) noexcept
    {
        // max4 turns NaN and negative phases into entry 0; min4 keeps a phase past the end inside the table.
        auto b = truncate4 (runningPhase);
        b = min4 (max4 (b, simd::zero4()), size - simd::one4());
        runningFraction = runningPhase - b;

        auto c = b + simd::one4();
        wrapAtSize (c, size);

        const auto result =
            (simd::one4() - runningFraction) * gather (entries, b) + runningFraction * gather (entries, c);

        runningPhase = advancePhase (runningPhase, phaseIncrement, size);
        return result;
    }

    /** Moves the phases of a and b on as numSteps calls of next on each would, with the same operations,
        reading nothing; the two run side by side, as neither waits for the other.
    */
    static void advanceBoth (SineLfo& a, SineLfo& b, int numSteps) noexcept;

    AlignedFloat4Buffer table;
    Float4 phase;
    Float4 increment;
    Float4 tableSize { 65536.0f, 65536.0f, 65536.0f, 65536.0f };
    Float4 fraction;

private:
    static Float4 advancePhase (Float4 phase, Float4 increment, Float4 tableSize) noexcept
    {
        phase = phase + increment;
        wrapAtSize (phase, tableSize);
        wrapBelowZero (phase, tableSize);

        // An increment beyond a whole table, or a NaN, would leave the phase outside after one wrap.
        const auto outside = _mm_or_ps (_mm_cmplt_ps (phase, simd::zero4()), _mm_cmpge_ps (phase, tableSize));
        const auto isNaN = _mm_cmpunord_ps (phase, phase);
        return selectByMask (_mm_or_ps (outside, isNaN), simd::zero4(), phase);
    }

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SineLfo)
};
