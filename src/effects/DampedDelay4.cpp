/*
 * Sets the loop's damping and decay coefficients and runs blocks that add the line's damped output
 * to a sum.
 */
#include "effects/DampedDelay4.h"

#include "effects/Float4Maths.h"

void DampedDelay4::setDamping (Float4 frequencyHz) noexcept
{
    const auto wholeSampleRate = truncate4 (sampleRate);
    // At 0 Hz k is 1 and the coefficient 0, so the loop is undamped.
    const auto k = Float4Constants::two - cos4 (simd::broadcast (2.0f * 3.1415927f) * frequencyHz / wholeSampleRate);
    dampingCoefficient = sqrt4 (k * k - simd::one4()) - k;
    onePlusC = simd::one4() + dampingCoefficient;
}

void DampedDelay4::setDecay (Float4 seconds) noexcept
{
    decaySeconds = seconds;
    // The power of ten is taken as exp (x * log (10)); a 0.1 s delay with a 1 s decay gives
    // 10^-0.3, about 0.5.
    feedbackGain = exp4 (delay / sampleRate * simd::broadcast (-3000.0f) / (seconds * simd::broadcast (1000.0f))
                         * log4 (simd::broadcast (10.0f)));
}

void DampedDelay4::processInto (const Float4* in, Float4* sum, Float4 gain, Float4 signs, int n) noexcept
{
    const auto g = feedbackGain;

    const auto step = [&] (int j, Float4 y, Float4& entry)
    {
        entry = (y + in[j]) * g;
        sum[j] += y * gain * signs;
    };

    // On false no step has run, so this loop adds nothing twice.
    if (! forEachDampedRead (n, step))
        for (int j = 0; j < n; ++j)
            sum[j] += process (in[j]) * gain * signs;
}
