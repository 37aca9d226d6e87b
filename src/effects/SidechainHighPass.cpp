/*
 * Turns a sample rate and cutoff into the normalised coefficients that process applies, using the
 * bilinear transform with a prewarped cutoff.
 */
#include "effects/SidechainHighPass.h"

#include <algorithm>
#include <cmath>
#include <new>

SidechainHighPass* SidechainHighPass::create() noexcept
{
    return new (std::nothrow) SidechainHighPass();
}

void SidechainHighPass::destroy (SidechainHighPass* filter) noexcept
{
    delete filter;
}

void SidechainHighPass::setup (int sampleRate, float newFrequency) noexcept
{
    // With this argument order std::max returns its first argument for a NaN, so a NaN frequency
    // becomes 20 Hz.
    frequency = std::min (maximumFrequency, std::max (minimumFrequency, newFrequency));

    constexpr double twoPi = 6.283185307179586;
    const double root2 = std::sqrt (2.0);

    // The reciprocal of the rate is rounded to float before the warping product, which runs in double.
    const auto secondsPerSample = static_cast<float> (1.0 / static_cast<double> (sampleRate));
    // This is tan (pi * frequency / sampleRate): 600 Hz at 48000 Hz gives tan (0.03927), about
    // 0.0393.
    const auto k = static_cast<float> (
        std::tan (static_cast<double> (secondsPerSample) * (static_cast<double> (frequency) * twoPi) * 0.5));
    const float kSquared = k * k;

    const auto a0 = static_cast<float> (root2 * static_cast<double> (k) + 1.0 + static_cast<double> (kSquared));

    // The numerator is (1 - z^-1)^2 / a0, whose double zero at DC blocks a constant input.
    b0 = 1.0f / a0;
    b1 = -2.0f / a0;
    b2 = 1.0f / a0;
    c1 = (kSquared - 1.0f) * -2.0f / a0;
    c2 = static_cast<float> (
        -((1.0 - root2 * static_cast<double> (k) + static_cast<double> (kSquared)) / static_cast<double> (a0)));
}
