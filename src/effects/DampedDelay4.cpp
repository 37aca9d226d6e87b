#include "effects/DampedDelay4.h"

#include "effects/Float4Maths.h"

void DampedDelay4::setDamping (Float4 frequencyHz) noexcept
{
    const auto wholeSampleRate = truncate4 (sampleRate);
    const auto k = Float4Constants::two - cos4 (simd::broadcast (2.0f * 3.1415927f) * frequencyHz / wholeSampleRate);
    dampingCoefficient = sqrt4 (k * k - simd::one4()) - k;
    onePlusC = simd::one4() + dampingCoefficient;
}

void DampedDelay4::setDecay (Float4 seconds) noexcept
{
    decaySeconds = seconds;
    feedbackGain = exp4 (delay / sampleRate * simd::broadcast (-3000.0f) / (seconds * simd::broadcast (1000.0f))
                         * log4 (simd::broadcast (10.0f)));
}
