/*
 * Spares the filter a run when a constant block meets a state already found to be a fixed point,
 * and fills in the remembered output.
 */
#include "effects/SettledFilterBlock.h"

#include <algorithm>

void SettledFilterBlock::process (juce::IIRFilter& filter, float* samples, int numFrames, bool skips) noexcept
{
    if (! skips || ! StateProbe::isConstant (samples, numFrames))
    {
        isValid = false;
        filter.processSamples (samples, numFrames);
        return;
    }

    // A copy, because processSamples overwrites samples before the key is compared again.
    const float input = samples[0];
    const auto visit = [&] (auto&& part)
    {
        part (&filter, sizeof (filter));
        part (&input, sizeof (input));
        part (&numFrames, sizeof (numFrames));
    };

    if (isValid && key.isUnchanged (visit))
    {
        std::fill (samples, samples + numFrames, output);
        ++settledBlocks;
        return;
    }

    key.capture (visit);
    filter.processSamples (samples, numFrames);
    // The key was captured before the run, so a match means the filter's bytes did not move.
    isValid = key.isUnchanged (visit) && StateProbe::isConstant (samples, numFrames);
    output = samples[0];
}
