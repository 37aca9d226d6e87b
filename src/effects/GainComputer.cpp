#include "effects/GainComputer.h"

#include <cmath>
#include <new>

GainComputer* GainComputer::create() noexcept
{
    return new (std::nothrow) GainComputer();
}

void GainComputer::destroy (GainComputer* computer) noexcept
{
    delete computer;
}

void GainComputer::init (float newRatio, float newThresholdDb, float newKneeDb) noexcept
{
    ratio = newRatio;
    thresholdDb = newThresholdDb;
    kneeDb = newKneeDb;
}

float GainComputer::computeReduction (float x) const noexcept
{
    // Silence has no level in dB; it gets no reduction rather than -infinity.
    if (x == 0.0f)
        return 0.0f;

    const auto level = static_cast<float> (20.0 * std::log10 (std::abs (static_cast<double> (x))));
    const float slope = 1.0f / ratio - 1.0f;
    const float halfKnee = kneeDb * 0.5f;

    if (thresholdDb - halfKnee > level)
        return 0.0f;

    if (level >= thresholdDb + halfKnee)
        return (level - thresholdDb) * slope;

    // Reached only with a positive knee: a zero knee takes one of the two branches above.
    const float intoKnee = level - thresholdDb + halfKnee;
    return intoKnee * intoKnee * slope / (2.0f * kneeDb);
}

float GainComputer::makeUpOffset() const noexcept
{
    return (1.0f / ratio - 1.0f) * (thresholdDb * -0.5f);
}
