/*
 * Manages the compression curve's record; init must set a non-zero ratio before makeUpOffset
 * divides by it.
 */
#include "effects/GainComputer.h"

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

float GainComputer::makeUpOffset() const noexcept
{
    // Half the above-knee reduction at 0 dB: ratio 4, threshold -20 give -0.75 * 10 = -7.5.
    return (1.0f / ratio - 1.0f) * (thresholdDb * -0.5f);
}
