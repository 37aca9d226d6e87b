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

    AlignedFloat4Buffer table;
    Float4 phase;
    Float4 increment;
    Float4 tableSize { 65536.0f, 65536.0f, 65536.0f, 65536.0f };
    Float4 fraction;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SineLfo)
};
