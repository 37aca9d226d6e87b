#include "effects/DampedDelay4.h"

void DampedDelay4::setDamping (Float4 frequencyHz) noexcept
{
    const auto wholeSampleRate = truncate4 (sampleRate);
    const auto k = Float4Constants::two - cos4 (broadcast (2.0f * 3.1415927f) * frequencyHz / wholeSampleRate);
    dampingCoefficient = sqrt4 (k * k - one4()) - k;
    onePlusC = one4() + dampingCoefficient;
}

void DampedDelay4::setDecay (Float4 seconds) noexcept
{
    decaySeconds = seconds;
    feedbackGain =
        exp4 (delay / sampleRate * broadcast (-3000.0f) / (seconds * broadcast (1000.0f)) * log4 (broadcast (10.0f)));
}
