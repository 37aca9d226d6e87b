#pragma once

#include "effects/StateProbe.h"

#include <juce_audio_basics/juce_audio_basics.h>

/** Runs a framework IIR filter over blocks, filling instead a block of one input value that the filter,
    from the same state, once left as it found it with one output value throughout: the same block again.
    Bit-identical to running the filter. Audio thread; no allocation, no lock beyond the filter's own.
*/
class SettledFilterBlock
{
public:
    SettledFilterBlock() = default;

    /** filter.processSamples (samples, numFrames), or its settled output. skips false always runs it. */
    void process (juce::IIRFilter& filter, float* samples, int numFrames, bool skips) noexcept;

    /** Blocks filled without running, for tests. */
    juce::int64 settledBlocks = 0;

private:
    StateProbe key;
    float output = 0.0f;
    bool isValid = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SettledFilterBlock)
};
