#include "effects/SettledFilterBlock.h"

#include <algorithm>

namespace
{
// The framework keeps a filter's lock, coefficients, state and active flag, in that order, all private. The
// bytes after the flag are padding that nothing writes: compared, they would be whatever the allocator left
// there (and a compiler may store over them), so a settled filter could look changed.
constexpr std::size_t filterBytes =
    sizeof (juce::SpinLock) + sizeof (juce::IIRCoefficients) + 2 * sizeof (float) + sizeof (bool);
static_assert (sizeof (juce::IIRFilter) >= filterBytes
                   && sizeof (juce::IIRFilter) - filterBytes < alignof (juce::IIRFilter),
               "the framework's IIR filter holds other members now: name them here");
} // namespace

void SettledFilterBlock::process (juce::IIRFilter& filter, float* samples, int numFrames, bool skips) noexcept
{
    if (! skips || ! StateProbe::isConstant (samples, numFrames))
    {
        isValid = false;
        filter.processSamples (samples, numFrames);
        return;
    }

    const float input = samples[0];
    const auto visit = [&] (auto&& part)
    {
        part (&filter, filterBytes);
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
    isValid = key.isUnchanged (visit) && StateProbe::isConstant (samples, numFrames);
    output = samples[0];
}
