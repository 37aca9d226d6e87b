/*
 * Filters interleaved stereo through two band splitters in place, left and right computed
 * together, and sets those splitters up alongside the base compressor. When the ramps are idle and
 * each channel holds one value, processTone runs the first frame alone. If that leaves both
 * splitters unchanged, its output is copied over the rest of the block; otherwise the remaining
 * frames are run as usual.
 */
#include "effects/DampforgeParallel.h"

bool DampforgeParallel::prepare (float newSampleRate) noexcept
{
    const int rate = isUsableRate (newSampleRate) ? integerRate (newSampleRate) : 44100;
    toneLeft.init (rate);
    toneRight.init (rate);
    return ZTDampforge::prepare (newSampleRate);
}

void DampforgeParallel::restart() noexcept
{
    toneLeft.init (integerRate (sampleRate));
    toneRight.init (integerRate (sampleRate));
    ZTDampforge::restart();
}

void DampforgeParallel::processTone (
    float* interleavedStereo, int numFrames, LinearRamp& low, LinearRamp& mid, LinearRamp& high) noexcept
{
    if (interleavedStereo == nullptr)
        return;

    // Both channels side by side, each lane as processWithGains computes it.
    const auto runFrames = [&] (int from, int to)
    {
        ThreeBandSplitter::Lanes splitters (toneLeft, toneRight);

        for (int i = from; i < to; ++i)
        {
            const float lowGain = low.next();
            const float midGain = mid.next();
            const float highGain = high.next();
            float* frame = interleavedStereo + 2 * i;
            const auto y =
                splitters.processWithGains (_mm_set_pd (static_cast<double> (frame[1]), static_cast<double> (frame[0])),
                                            lowGain,
                                            midGain,
                                            highGain);
            frame[0] = static_cast<float> (_mm_cvtsd_f64 (y));
            frame[1] = static_cast<float> (_mm_cvtsd_f64 (_mm_unpackhi_pd (y, y)));
        }

        // Must precede the probe's comparison below, which reads toneLeft and toneRight
        // themselves.
        splitters.store();
    };

    // A single frame leaves nothing to copy to, so it takes the full path. The stride of 2 tests
    // each channel by itself: left at 0.5 and right at 0.25 throughout still qualifies.
    if (! skipSettledBlocks || numFrames < 2 || low.isRamping() || mid.isRamping() || high.isRamping()
        || ! StateProbe::isConstant (interleavedStereo, numFrames, 2)
        || ! StateProbe::isConstant (interleavedStereo + 1, numFrames, 2))
    {
        runFrames (0, numFrames);
        return;
    }

    // The splitters' constant offset settles at a fixed point on constant input: from there every frame is
    // the first one again. Idle ramps change nothing when read.
    const auto visitSplitters = [this] (auto&& part)
    {
        part (&toneLeft, sizeof (toneLeft));
        part (&toneRight, sizeof (toneRight));
    };

    toneProbe.capture (visitSplitters);
    runFrames (0, 1);

    if (! toneProbe.isUnchanged (visitSplitters))
    {
        // Frame 0 already holds its output and has advanced the splitters, so starting at 0 would
        // filter it twice.
        runFrames (1, numFrames);
        return;
    }

    for (int i = 1; i < numFrames; ++i)
    {
        interleavedStereo[2 * i] = interleavedStereo[0];
        interleavedStereo[2 * i + 1] = interleavedStereo[1];
    }

    ++settledToneBlocks;
}
