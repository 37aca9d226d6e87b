/*
 * Allocates and frees the follower record and turns its attack and release times into per-sample
 * coefficients.
 */
#include "effects/EnvelopeFollower.h"

#include <cmath>
#include <new>

EnvelopeFollower* EnvelopeFollower::create() noexcept
{
    return new (std::nothrow) EnvelopeFollower();
}

void EnvelopeFollower::destroy (EnvelopeFollower* follower) noexcept
{
    delete follower;
}

float EnvelopeFollower::coefficientFor (int sampleRate, float seconds) noexcept
{
    if (seconds == 0.0f)
        return 1.0f;

    // 10 ms at 48000 Hz spans 480 samples, so the exponent is -1/480 and the coefficient about
    // 0.00208.
    const float exponent = -1.0f / (static_cast<float> (sampleRate) * seconds);
    return static_cast<float> (1.0 - std::exp (static_cast<double> (exponent)));
}

void EnvelopeFollower::setAttack (int sampleRate, float seconds) noexcept
{
    attackSeconds = seconds;
    attackCoefficient = coefficientFor (sampleRate, seconds);
}

void EnvelopeFollower::setRelease (int sampleRate, float seconds) noexcept
{
    releaseSeconds = seconds;
    releaseCoefficient = coefficientFor (sampleRate, seconds);
}

// A fresh record holds coefficients of 0, but its stored times of 0 s become coefficients of 1
// here.
void EnvelopeFollower::setSampleRate (int sampleRate) noexcept
{
    attackCoefficient = coefficientFor (sampleRate, attackSeconds);
    releaseCoefficient = coefficientFor (sampleRate, releaseSeconds);
}
