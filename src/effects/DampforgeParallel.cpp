#include "effects/DampforgeParallel.h"

bool DampforgeParallel::prepare (float newSampleRate) noexcept
{
    const int rate = isUsableRate (newSampleRate) ? integerRate (newSampleRate) : 44100;
    toneLeft.init (rate);
    toneRight.init (rate);
    return ZTDampforge::prepare (newSampleRate);
}

void DampforgeParallel::processTone (
    float* interleavedStereo, int numFrames, LinearRamp& low, LinearRamp& mid, LinearRamp& high) noexcept
{
    if (interleavedStereo == nullptr)
        return;

    for (int i = 0; i < numFrames; ++i)
    {
        const float lowGain = low.next();
        const float midGain = mid.next();
        const float highGain = high.next();

        float* frame = interleavedStereo + 2 * i;
        frame[0] =
            static_cast<float> (toneLeft.processWithGains (static_cast<double> (frame[0]), lowGain, midGain, highGain));
        frame[1] = static_cast<float> (
            toneRight.processWithGains (static_cast<double> (frame[1]), lowGain, midGain, highGain));
    }
}
