#include "effects/CompressorDetector.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <new>

CompressorDetector* CompressorDetector::create() noexcept
{
    auto* detector = new (std::nothrow) CompressorDetector();

    if (detector == nullptr)
        return nullptr;

    detector->sidechain = SidechainHighPass::create();
    detector->gainComputer = GainComputer::create();
    detector->envelope = EnvelopeFollower::create();

    if (detector->sidechain == nullptr || detector->gainComputer == nullptr || detector->envelope == nullptr)
    {
        destroy (detector);
        return nullptr;
    }

    return detector;
}

void CompressorDetector::destroy (CompressorDetector* detector) noexcept
{
    if (detector == nullptr)
        return;

    SidechainHighPass::destroy (detector->sidechain);
    GainComputer::destroy (detector->gainComputer);
    EnvelopeFollower::destroy (detector->envelope);
    delete detector;
}

void CompressorDetector::setup (int newSampleRate,
                                float sidechainHz,
                                float ratio,
                                float thresholdDb,
                                float kneeDb,
                                float attackSeconds,
                                float releaseSeconds,
                                float newMakeUpDb) noexcept
{
    reset();
    sampleRate = newSampleRate;
    setRatio (ratio);
    setThreshold (thresholdDb);
    setKnee (kneeDb);
    setAttack (attackSeconds);
    setRelease (releaseSeconds);
    setMakeUpDb (newMakeUpDb);
    enableAutoMakeUp();
    setSidechainFrequency (sidechainHz);
    enableSidechain();
}

float CompressorDetector::process (float x) noexcept
{
    if (sidechainEnabled != 0)
        x = sidechain->process (x);

    const float reduction = gainComputer->computeReduction (x);

    // The envelope follows the square of the reduction: it attacks while the reduction deepens.
    float s = envelope->state;
    const float squared = reduction * reduction;
    const float c = squared > s ? envelope->attackCoefficient : envelope->releaseCoefficient;
    s = (1.0f - c) * s + squared * c;
    envelope->state = s;

    const auto smoothedDb = static_cast<float> (std::sqrt (static_cast<double> (s)));
    const float exponent = (makeUpDb - smoothedDb) / 20.0f;

    if (fullPath == 0)
    {
        // 10^0 is exactly 1; a subnormal exponent compares equal to 0 only while denormals are flushed, and
        // then it is read as 0 by the power as well.
        if (exponent == 0.0f)
            return 1.0f;

        // The same exponent as last time gives the same gain, unless that gain was subnormal, which depends on
        // whether denormals are flushed.
        std::uint32_t bits;
        std::memcpy (&bits, &exponent, sizeof (bits));

        if (bits == lastExponentBits && lastGain >= std::numeric_limits<float>::min())
            return lastGain;
    }

    std::memcpy (&lastExponentBits, &exponent, sizeof (lastExponentBits));
    lastGain = static_cast<float> (std::pow (10.0, static_cast<double> (exponent)));
    return lastGain;
}

void CompressorDetector::setSampleRate (int newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    sidechain->setup (sampleRate, sidechain->frequency);
    envelope->setSampleRate (sampleRate);
}

void CompressorDetector::setSidechainFrequency (float hz) noexcept
{
    sidechain->setup (sampleRate, hz);
}

void CompressorDetector::setAttack (float seconds) noexcept
{
    envelope->setAttack (sampleRate, seconds);
}

void CompressorDetector::setRelease (float seconds) noexcept
{
    envelope->setRelease (sampleRate, seconds);
}

void CompressorDetector::setKnee (float kneeDb) noexcept
{
    gainComputer->kneeDb = kneeDb;
}

void CompressorDetector::setThreshold (float thresholdDb) noexcept
{
    gainComputer->thresholdDb = thresholdDb;

    if (autoMakeUp != 0)
        updateAutomaticMakeUp();
}

void CompressorDetector::setRatio (float ratio) noexcept
{
    gainComputer->ratio = ratio;

    if (autoMakeUp != 0)
        updateAutomaticMakeUp();
}

void CompressorDetector::enableAutoMakeUp() noexcept
{
    autoMakeUp = 1;
    updateAutomaticMakeUp();
}

void CompressorDetector::reset() noexcept
{
    envelope->reset();
    sidechain->reset();
}

float CompressorDetector::automaticMakeUpDb (float ratio, float thresholdDb) noexcept
{
    const float slope = 1.0f / ratio - 1.0f;
    return static_cast<float> (static_cast<double> (slope) * (static_cast<double> (thresholdDb) * 0.5));
}

void CompressorDetector::updateAutomaticMakeUp() noexcept
{
    makeUpDb = automaticMakeUpDb (gainComputer->ratio, gainComputer->thresholdDb);
}
