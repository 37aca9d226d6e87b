/*
 * Converts between decibels and linear gain in float: 20 dB gives about 10.
 */
#include "effects/Decibels.h"

#include <cmath>

float decibelsToGain (float decibels) noexcept
{
    return std::exp (decibels * 0.115129255f);
}

float gainToDecibels (float gain) noexcept
{
    if (gain <= 0.00001f)
        return -100.0f;

    return 20.0f * std::log10 (gain);
}
