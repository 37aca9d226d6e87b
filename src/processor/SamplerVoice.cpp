#include "processor/SamplerVoice.h"

#include <cmath>

namespace
{
// The voices' shelf Q: the single-precision 0.3 widened for the double-precision design.
constexpr double shelfQ = (double) 0.3f;
constexpr double lowShelfHz = 200.0;
constexpr double highShelfHz = 6500.0;
} // namespace

void SamplerVoice::start (const SampleData& sampleToPlay,
                          std::uint32_t newStartCounter,
                          int startDelayFrames,
                          float newGain,
                          float pan,
                          float newRate,
                          float newReverbSend,
                          float newDirtMix,
                          float transient,
                          float decay,
                          float lowShelfGain,
                          float highShelfGain,
                          float sampleRate) noexcept
{
    // SampleData's factories refuse these; a hand-made one must not make the interpolation read outside it.
    const auto isPlayable =
        sampleToPlay.frameCount >= 2 && sampleToPlay.channelCount >= 1 && sampleToPlay.channelCount <= 2
        && (sampleToPlay.isCompressed ? sampleToPlay.streamBytes != nullptr : sampleToPlay.pcmFrames != nullptr);

    if (! isPlayable)
    {
        stop();
        return;
    }

    sample = &sampleToPlay;
    startCounter = newStartCounter;
    const auto isStereo = sampleToPlay.channelCount == 2;

    if (sampleToPlay.isCompressed)
    {
        format = isStereo ? Format::compressedStereo : Format::compressedMono;
        decoder.start (sampleToPlay.streamBytes, sampleToPlay.streamSize);

        for (auto& frame : frameRing)
            frame[0] = frame[1] = 0.0f;

        ringIndex = 0;
    }
    else
    {
        format = isStereo ? Format::pcmStereo : Format::pcmMono;
    }

    const auto low = makeLowShelfCoefficients ((double) sampleRate, lowShelfHz, shelfQ, lowShelfGain);
    const auto high = makeHighShelfCoefficients ((double) sampleRate, highShelfHz, shelfQ, highShelfGain);

    for (auto* section : { &lowShelfLeft, &lowShelfRight })
    {
        section->setCoefficients (low);
        section->reset();
    }

    for (auto* section : { &highShelfLeft, &highShelfRight })
    {
        section->setCoefficients (high);
        section->reset();
    }

    // Linear law: the centre is (1, 1) and neither side ever rises above 1.
    if (pan < 0.5f)
    {
        panLeft = 1.0f;
        panRight = 2.0f * pan;
    }
    else
    {
        panRight = 1.0f;
        panLeft = 1.0f - (pan - 0.5f) * 2.0f;
    }

    position = 0.0;
    decodedFrames = 0;
    decayAmount = decay;
    decayExponent = (float) (1.0 - 0.4 * (double) decay);
    decayLimit = (float) sampleToPlay.frameCount * decayAmount;
    startDelay = startDelayFrames > 0 ? startDelayFrames : 0;
    transientLength = transientRemaining = (float) (0.015 * (double) sampleRate);
    transientDepth = 1.0f - transient;
    gain = newGain;
    reverbSend = newReverbSend;
    rate = newRate;
    dirtMix = newDirtMix;
    active = true;
}

void SamplerVoice::stop() noexcept
{
    active = false;
    startCounter = 0;
    position = 0.0;
    decodedFrames = 0;
    rate = 1.0f;
}

template <SamplerVoice::Format fmt>
bool SamplerVoice::nextFrame (float& left, float& right) noexcept
{
    constexpr auto isCompressed = fmt == Format::compressedMono || fmt == Format::compressedStereo;
    constexpr auto isStereo = fmt == Format::pcmStereo || fmt == Format::compressedStereo;
    const auto frameCount = sample->frameCount;

    float l, r;

    if constexpr (isCompressed)
    {
        position += (double) rate;
        const auto i = (int) position;
        const auto f = (float) (position - (double) i);

        // Decode only as far as the frame just needed; the ring keeps the last four.
        while (decodedFrames < i + 1)
        {
            decoder.decodeFrame (frameRing[ringIndex]);
            ringIndex = (ringIndex + 1) & 3;
            ++decodedFrames;
        }

        const auto* previous = frameRing[(ringIndex + 2) & 3];
        const auto* current = frameRing[(ringIndex + 3) & 3];
        l = (1.0f - f) * previous[0] + f * current[0];
        r = isStereo ? (1.0f - f) * previous[1] + f * current[1] : l;
    }
    else
    {
        constexpr int ch = isStereo ? 2 : 1;
        const auto p = (float) position;
        auto i = (int) p;
        auto f = p - (float) i;

        // Past 2^24 frames the single-precision position can round up to the last frame; frame i + 1 must
        // still lie inside the sample.
        if (i > frameCount - 2)
        {
            i = frameCount - 2;
            f = 1.0f;
        }

        const auto base = i * ch;
        l = pcmToFloat (sample->pcmValue (base)) * (1.0f - f) + pcmToFloat (sample->pcmValue (base + ch)) * f;
        r = isStereo ? pcmToFloat (sample->pcmValue (base + 1)) * (1.0f - f)
                           + pcmToFloat (sample->pcmValue (base + ch + 1)) * f
                     : l;
        position += (double) rate;
    }

    if (transientRemaining > 0.0f)
    {
        const auto g = 1.0f - (transientRemaining / transientLength) * transientDepth;
        transientRemaining -= 1.0f;
        l *= g;
        r *= g;
    }

    if (decayAmount < 1.0f && position > unshapedFrames)
    {
        if (position >= (double) decayLimit)
        {
            l = r = 0.0f;
        }
        else
        {
            const auto fade = (float) std::pow (1.0 - position / (double) decayLimit, (double) decayExponent);
            l *= fade;
            r *= fade;
        }
    }

    if constexpr (isStereo)
    {
        left = highShelfLeft.process (lowShelfLeft.process (l) * panLeft);
        right = highShelfRight.process (lowShelfRight.process (r) * panRight);
    }
    else
    {
        // Both low shelves see the same input with the same coefficients, so they stay identical: run one
        // and copy its state to the other.
        const auto low = lowShelfLeft.process (l);
        lowShelfRight.s1 = lowShelfLeft.s1;
        lowShelfRight.s2 = lowShelfLeft.s2;
        left = highShelfLeft.process (low * panLeft);
        right = highShelfRight.process (low * panRight);
    }

    if (position >= (double) (frameCount - 1))
    {
        stop();
        return false;
    }

    return true;
}

bool SamplerVoice::renderFrame (float& left, float& right) noexcept
{
    left = right = 0.0f;

    if (! active)
        return false;

    if (startDelay > 0)
    {
        --startDelay;
        return true;
    }

    switch (format)
    {
        case Format::pcmMono:
            return nextFrame<Format::pcmMono> (left, right);
        case Format::pcmStereo:
            return nextFrame<Format::pcmStereo> (left, right);
        case Format::compressedMono:
            return nextFrame<Format::compressedMono> (left, right);
        case Format::compressedStereo:
            return nextFrame<Format::compressedStereo> (left, right);
    }

    return false;
}

template <SamplerVoice::Format fmt>
void SamplerVoice::renderFramesAdding (int firstFrame, int numFrames, const SamplerBuses& buses) noexcept
{
    const auto g = gain;
    const auto cleanShare = 1.0f - dirtMix;
    const auto send = reverbSend;
    const auto mix = dirtMix;

    // The voice runs as a local copy: the compiler may then keep its state in registers, which it could not
    // do for members that the float stores into the buses might alias.
    auto voice = *this;

    for (int k = firstFrame; k < numFrames; ++k)
    {
        float l, r;
        const auto isStillPlaying = voice.template nextFrame<fmt> (l, r);

        // (L g) m rather than L (g m): the products round as the mix defines them.
        const auto lg = l * g;
        const auto rg = r * g;
        buses.clean[2 * k] += lg * cleanShare;
        buses.clean[2 * k + 1] += rg * cleanShare;
        buses.reverbLeft[k] += lg * send;
        buses.reverbRight[k] += rg * send;
        buses.dirtLeft[k] += lg * mix;
        buses.dirtRight[k] += rg * mix;

        if (! isStillPlaying)
            break;
    }

    *this = voice;
}

void SamplerVoice::renderAdding (int numFrames, const SamplerBuses& buses) noexcept
{
    if (! active || numFrames <= 0)
        return;

    // The start delay adds nothing: its frames are silence.
    const auto waited = startDelay < numFrames ? startDelay : numFrames;
    startDelay -= waited;

    if (waited == numFrames)
        return;

    switch (format)
    {
        case Format::pcmMono:
            renderFramesAdding<Format::pcmMono> (waited, numFrames, buses);
            break;
        case Format::pcmStereo:
            renderFramesAdding<Format::pcmStereo> (waited, numFrames, buses);
            break;
        case Format::compressedMono:
            renderFramesAdding<Format::compressedMono> (waited, numFrames, buses);
            break;
        case Format::compressedStereo:
            renderFramesAdding<Format::compressedStereo> (waited, numFrames, buses);
            break;
    }
}
