#include "effects/DirtSection.h"

#include "effects/DirtCharacter.h"

#include <cmath>

namespace
{
// Q of the stages around the shaper: 0.2 as a float, widened.
constexpr double qAfterShaper = static_cast<double> (0.2f);
} // namespace

void DirtSection::prepare (float newSampleRate) noexcept
{
    if (std::isfinite (newSampleRate) && newSampleRate > 0.0f)
        sampleRate = newSampleRate;

    for (auto& filter : filters)
        filter.reset();
}

void DirtSection::setFilterFrequencies (float f0, float f1, float f2) noexcept
{
    const auto rate = static_cast<double> (sampleRate);

    const juce::IIRCoefficients designs[numStages] = {
        juce::IIRCoefficients::makeHighPass (rate, static_cast<double> (f0), 0.5),
        juce::IIRCoefficients::makeLowPass (rate, static_cast<double> (f1), 1.0),
        juce::IIRCoefficients::makeLowPass (rate, static_cast<double> (f2), qAfterShaper),
        juce::IIRCoefficients::makeAllPass (rate, static_cast<double> (f0), 0.5),
        juce::IIRCoefficients::makeAllPass (rate, static_cast<double> (f1), 1.0),
        juce::IIRCoefficients::makeAllPass (rate, static_cast<double> (f2), qAfterShaper),
        juce::IIRCoefficients::makeAllPass (rate, static_cast<double> (f0), 0.5),
        juce::IIRCoefficients::makeAllPass (rate, static_cast<double> (f1), 1.0),
        juce::IIRCoefficients::makeAllPass (rate, static_cast<double> (f2), qAfterShaper),
    };

    for (int channel = 0; channel < 2; ++channel)
        for (int stage = 0; stage < numStages; ++stage)
            filters[2 * stage + channel].setCoefficients (designs[stage]);
}

float DirtSection::processDirtSample (float x, float wet, float level, int channel) noexcept
{
    const int c = channel == 0 ? 0 : 1;

    float y = runStage (0, c, x);
    y = runStage (1, c, y);
    y = std::atan (y * drive) * normalisation;
    y = runStage (2, c, y);

    const float clean = runStage (5, c, runStage (4, c, runStage (3, c, x)));

    return (1.0f - wet) * clean + (y * level) * wet;
}

float DirtSection::processCleanSample (float x, int channel) noexcept
{
    const int c = channel == 0 ? 0 : 1;
    return runStage (8, c, runStage (7, c, runStage (6, c, x)));
}

DirtBlockSettings computeDirtBlockSettings (int dirtCharacter, float distAmount) noexcept
{
    const auto& row = DirtCharacter::forIndex (dirtCharacter);

    // A negative base would turn the fractional powers into NaN; NaN fails the first test and counts as 0.
    const float d = ! (distAmount > 0.0f) ? 0.0f : (distAmount < 1.0f ? distAmount : 1.0f);

    DirtBlockSettings settings;
    settings.f0 = std::pow (row.highPassShape, 4.0f) * 9000.0f + 70.0f;
    settings.f1 = (10000.0f - settings.f0) * row.lowPassPosition + settings.f0;
    settings.f2 = 2.0f * settings.f1;
    settings.drive = std::pow (d, row.driveExponent) * row.driveRange + 1.0f;
    settings.normalisation = 1.0f / std::atan (settings.drive);
    settings.wetTarget = std::pow (d, row.wetExponent);
    settings.level = row.distortedLevel;
    return settings;
}

void applyDirtBlockSettings (DirtSection& dirt, const DirtBlockSettings& settings) noexcept
{
    dirt.setFilterFrequencies (settings.f0, settings.f1, settings.f2);
    dirt.drive = settings.drive;
    dirt.normalisation = settings.normalisation;
}
