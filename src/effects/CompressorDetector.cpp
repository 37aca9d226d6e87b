/*
 * Builds, configures and releases the detector, whose per-sample work is inline in the header. A
 * setting goes straight to the part that uses it, while this record keeps the sample rate that the
 * time and frequency settings need. Ratio and threshold also feed the automatic make-up, so
 * changing either refreshes makeUpDb while that mode is on.
 */
#include "effects/CompressorDetector.h"

#include <cmath>
#include <new>

CompressorDetector* CompressorDetector::create() noexcept
{
    auto* detector = new (std::nothrow) CompressorDetector();

    // The parts are all requested before one shared check; pointers start as nullptr, so destroy
    // can take a half-built record.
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
    // The rate is stored before attack, release and side-chain are set, because those setters read
    // it.
    sampleRate = newSampleRate;
    setRatio (ratio);
    setThreshold (thresholdDb);
    setKnee (kneeDb);
    setAttack (attackSeconds);
    setRelease (releaseSeconds);
    setMakeUpDb (newMakeUpDb);
    // Comes after ratio and threshold so the make-up is computed from the new values, overwriting
    // the one stored just above.
    enableAutoMakeUp();
    setSidechainFrequency (sidechainHz);
    enableSidechain();
}

void CompressorDetector::setSampleRate (int newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    // The side-chain keeps its own frequency, so only the rate changes here.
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

// The cached last gain may stay, since it depends on the exponent alone and not on the signal.
void CompressorDetector::reset() noexcept
{
    envelope->reset();
    sidechain->reset();
}

float CompressorDetector::automaticMakeUpDb (float ratio, float thresholdDb) noexcept
{
    // Ratio 4 and threshold -20 dB give a slope of -0.75 and a make-up of -0.75 * -10 = 7.5 dB;
    // ratio 1 gives none.
    const float slope = 1.0f / ratio - 1.0f;
    return static_cast<float> (static_cast<double> (slope) * (static_cast<double> (thresholdDb) * 0.5));
}

void CompressorDetector::updateAutomaticMakeUp() noexcept
{
    makeUpDb = automaticMakeUpDb (gainComputer->ratio, gainComputer->thresholdDb);
}
