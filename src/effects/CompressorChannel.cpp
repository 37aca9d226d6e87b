#include "effects/CompressorChannel.h"

#include <cmath>
#include <limits>
#include <new>

namespace
{
// Ceiling in single precision, saturated before the conversion so no float is out of range for int.
int ceilSamples (int sampleRate, float seconds, int maximum) noexcept
{
    const float samples = std::ceil (static_cast<float> (sampleRate) * seconds);

    if (! (samples > 0.0f))
        return 0;

    if (samples >= static_cast<float> (maximum))
        return maximum;

    return static_cast<int> (samples);
}
} // namespace

int lookAheadToSamples (int sampleRate, int maximum, float seconds) noexcept
{
    return ceilSamples (sampleRate, seconds, maximum < 0 ? 0 : maximum);
}

int windowToSamples (int sampleRate, float seconds) noexcept
{
    return ceilSamples (sampleRate, seconds, CompressorChannel::maximumWindowSamples);
}

int secondsToSamples (int sampleRate, float seconds) noexcept
{
    return ceilSamples (sampleRate, seconds, std::numeric_limits<int>::max());
}

CompressorChannel* CompressorChannel::create() noexcept
{
    auto* channel = new (std::nothrow) CompressorChannel();

    if (channel == nullptr)
        return nullptr;

    channel->detectorDelay = SampleDelayLine::create();
    channel->leftDelay = SampleDelayLine::create();
    channel->rightDelay = SampleDelayLine::create();
    channel->detector = CompressorDetector::create();
    channel->limiter = GainComputer::create();

    if (channel->detectorDelay == nullptr || channel->leftDelay == nullptr || channel->rightDelay == nullptr
        || channel->detector == nullptr || channel->limiter == nullptr)
    {
        destroy (channel);
        return nullptr;
    }

    return channel;
}

void CompressorChannel::destroy (CompressorChannel* channel) noexcept
{
    if (channel == nullptr)
        return;

    channel->disabled = 1;
    SampleDelayLine::destroy (channel->detectorDelay);
    SampleDelayLine::destroy (channel->leftDelay);
    SampleDelayLine::destroy (channel->rightDelay);
    CompressorDetector::destroy (channel->detector);
    GainComputer::destroy (channel->limiter);
    delete channel;
}

void CompressorChannel::setup (int newSampleRate,
                               float newWindowSeconds,
                               float newLookAheadSeconds,
                               float sidechainHz,
                               float ratio,
                               float thresholdDb,
                               float kneeDb,
                               float attackSeconds,
                               float releaseSeconds,
                               float makeUpDb,
                               float limiterKneeDb) noexcept
{
    windowSeconds = newWindowSeconds;
    lookAheadSeconds = newLookAheadSeconds;
    sampleRate = newSampleRate;

    windowSamples = windowToSamples (sampleRate, windowSeconds);
    lookAheadSamples = lookAheadToSamples (sampleRate, windowSamples, lookAheadSeconds);

    detectorDelay->clearWithDelay (windowSamples - lookAheadSamples);
    leftDelay->clearWithDelay (windowSamples);
    rightDelay->clearWithDelay (windowSamples);

    detector->setup (sampleRate, sidechainHz, ratio, thresholdDb, kneeDb, attackSeconds, releaseSeconds, makeUpDb);

    // A ratio of the largest float turns the curve into a brick wall at 0 dB, softened by the knee.
    limiter->kneeDb = limiterKneeDb;
    limiter->ratio = std::numeric_limits<float>::max();
    limiter->thresholdDb = 0.0f;

    disabled = 0;
}

void CompressorChannel::setSampleRate (int newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    windowSamples = windowToSamples (sampleRate, windowSeconds);
    setLookAhead (lookAheadSeconds);
    leftDelay->setDelay (windowSamples);
    rightDelay->setDelay (windowSamples);
    detector->setSampleRate (sampleRate);
}

void CompressorChannel::setLookAhead (float seconds) noexcept
{
    lookAheadSeconds = seconds;
    lookAheadSamples = lookAheadToSamples (sampleRate, windowSamples, seconds);
    detectorDelay->setDelay (windowSamples - lookAheadSamples);
}

void CompressorChannel::setFullPath (bool shouldUseFullPath) noexcept
{
    const int flag = shouldUseFullPath ? 1 : 0;
    limiter->fullPath = flag;
    detector->fullPath = flag;
    detector->gainComputer->fullPath = flag;
}
