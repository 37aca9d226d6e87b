#pragma once

#include "effects/LinearRamp.h"
#include "effects/ZTDampforge.h"

/** The squeeze of the dirt bus plus the three-band tone stage of the clean bus, which shares its band
    split.

    The tone splitters are first initialised by prepare, which the owner calls before the first block.
    Threads as for ZTDampforge; processTone runs on the audio thread and allocates nothing.
*/
class DampforgeParallel final : public ZTDampforge
{
public:
    using ZTDampforge::ZTDampforge;

    /** Initialises both tone splitters for the rate every time (a rate that is not usable counts as 44100),
        then prepares the compressor and returns its result.
    */
    bool prepare (float newSampleRate) noexcept override;

    /** The compressor's restart, and both tone splitters start from zero. */
    void restart() noexcept override;

    /** Weights the bands of numFrames interleaved (left, right) frames by the three ramps, advanced once per
        frame. The output is the input three samples late when all three gains are 1.
    */
    void
    processTone (float* interleavedStereo, int numFrames, LinearRamp& low, LinearRamp& mid, LinearRamp& high) noexcept;

    ThreeBandSplitter toneLeft, toneRight;

    /** Blocks processTone has filled without running (see skipSettledBlocks), for tests. */
    juce::int64 settledToneBlocks = 0;

private:
    StateProbe toneProbe;
};
