#pragma once

#include "effects/AlignedFloat4Buffer.h"

#include <cstdint>
#include <juce_core/juce_core.h>

/** One part of a reverb layout: count entries of per-lane delay times (samples), gains, allpass coefficients
    and level offsets (dB), plus an output gain. The four arrays are 16-byte aligned, zeroed and owned by the
    set. Allocation belongs to preparation, never to the audio thread.
*/
struct ReverbTapSet
{
    ReverbTapSet() = default;

    /** Replaces the arrays with n zeroed entries each and sets the output gain to 1. Returns false (and holds
        no arrays, count 0) when memory runs out or n is 0.
    */
    bool allocate (uint64_t n) noexcept;

    /** Frees the four arrays; count becomes 0. */
    void release() noexcept;

    bool hasArrays() const noexcept { return ! times.isEmpty(); }

    uint64_t count = 0;
    AlignedFloat4Buffer times;
    AlignedFloat4Buffer gains;
    AlignedFloat4Buffer coefficients;
    Float4 outputGain { 1.0f, 1.0f, 1.0f, 1.0f };
    AlignedFloat4Buffer spreadDb;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ReverbTapSet)
};
