#pragma once

#include "effects/AlignedFloat4Buffer.h"

#include <juce_core/juce_core.h>

#include <cstdint>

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
    template <Float4 (*readEntries) (const Float4*, Float4) = simd::gather, bool isKeptInside = false>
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
            (simd::one4() - runningFraction) * readEntries (entries, b) + runningFraction * readEntries (entries, c);

        runningPhase = isKeptInside ? advanceInside (runningPhase, phaseIncrement, size)
                                    : advancePhase (runningPhase, phaseIncrement, size);
        return result;
    }

    /** True when every lane of phase lies in [0, size) and of increment in [+0, size / 2), its sign bit clear.
        Each step then leaves the phase in [+0, size) again, never -0, after its wrap at the size: the other
        wrap and the reset to 0 never act, and step may take isKeptInside for every step that follows.
    */
    static bool keepsPhaseInside (Float4 phase, Float4 increment, Float4 size) noexcept
    {
        const auto half = size * simd::broadcast (0.5f);
        const auto isSignClear = _mm_castsi128_ps (_mm_cmpgt_epi32 (float4ToBits (increment), _mm_set1_epi32 (-1)));
        const auto inside = _mm_and_ps (_mm_and_ps (_mm_cmpge_ps (phase, simd::zero4()), _mm_cmplt_ps (phase, size)),
                                        _mm_and_ps (isSignClear, _mm_cmplt_ps (increment, half)));
        return _mm_movemask_ps (inside) == 0xf;
    }

    /** gather (entries, index) for an index whose every lane is a whole row inside the table, below 2^27: the
        same loads, with the lanes' byte offsets formed in integer lanes and taken as unsigned, which spares
        the sign extensions of gather's addressing.
    */
    static Float4 readRows (const Float4* entries, Float4 index) noexcept
    {
        const auto offsets = _mm_add_epi32 (_mm_slli_epi32 (_mm_cvttps_epi32 (index), 4), _mm_setr_epi32 (0, 4, 8, 12));
        const auto* const bytes = reinterpret_cast<const char*> (entries);
        const auto at = [bytes] (__m128i lanes) noexcept
        {
            return _mm_load_ss (
                reinterpret_cast<const float*> (bytes + static_cast<std::uint32_t> (_mm_cvtsi128_si32 (lanes))));
        };

        const auto x0 = at (offsets);
        const auto x1 = at (_mm_shuffle_epi32 (offsets, _MM_SHUFFLE (1, 1, 1, 1)));
        const auto x2 = at (_mm_shuffle_epi32 (offsets, _MM_SHUFFLE (2, 2, 2, 2)));
        const auto x3 = at (_mm_shuffle_epi32 (offsets, _MM_SHUFFLE (3, 3, 3, 3)));
        return _mm_movelh_ps (_mm_unpacklo_ps (x0, x1), _mm_unpacklo_ps (x2, x3));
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

    // advancePhase where keepsPhaseInside holds: the sum, at most 1.5 size and never -0, wraps at the size
    // once or not at all, exactly, and lands in [+0, size), where the other wrap adds +0 and changes nothing.
    static Float4 advanceInside (Float4 phase, Float4 increment, Float4 tableSize) noexcept
    {
        phase = phase + increment;
        wrapAtSize (phase, tableSize);
        return phase;
    }

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SineLfo)
};
