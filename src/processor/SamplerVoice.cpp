#include "processor/SamplerVoice.h"

#include <cmath>

namespace
{
// The voices' shelf Q: the single-precision 0.3 widened for the double-precision design.
constexpr double shelfQ = (double) 0.3f;
constexpr double lowShelfHz = 200.0;
constexpr double highShelfHz = 6500.0;

/** Two BiquadSections in lanes 0 and 1 of SSE registers. */
struct SectionPair
{
    static SectionPair load (const BiquadSection& left, const BiquadSection& right) noexcept
    {
        return { _mm_setr_ps (left.b0, right.b0, 0.0f, 0.0f), _mm_setr_ps (left.b1, right.b1, 0.0f, 0.0f),
                 _mm_setr_ps (left.b2, right.b2, 0.0f, 0.0f), _mm_setr_ps (left.a1, right.a1, 0.0f, 0.0f),
                 _mm_setr_ps (left.a2, right.a2, 0.0f, 0.0f), _mm_setr_ps (left.s1, right.s1, 0.0f, 0.0f),
                 _mm_setr_ps (left.s2, right.s2, 0.0f, 0.0f) };
    }

    void store (BiquadSection& left, BiquadSection& right) const noexcept
    {
        alignas (16) float lanes[4];
        _mm_store_ps (lanes, s1);
        left.s1 = lanes[0];
        right.s1 = lanes[1];
        _mm_store_ps (lanes, s2);
        left.s2 = lanes[0];
        right.s2 = lanes[1];
    }

    /** BiquadSection::process in each lane, with the same operations in the same order. */
    __m128 process (__m128 x) noexcept
    {
        const auto unsnapped = _mm_add_ps (_mm_mul_ps (b0, x), s1);
        const auto magnitude = _mm_andnot_ps (_mm_set1_ps (-0.0f), unsnapped);
        const auto y = _mm_and_ps (unsnapped, _mm_cmpgt_ps (magnitude, _mm_set1_ps (1.0e-8f)));
        s1 = _mm_add_ps (_mm_sub_ps (_mm_mul_ps (b1, x), _mm_mul_ps (a1, y)), s2);
        s2 = _mm_sub_ps (_mm_mul_ps (b2, x), _mm_mul_ps (a2, y));
        return y;
    }

    __m128 b0, b1, b2, a1, a2, s1, s2;
};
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
bool SamplerVoice::nextShapedFrame (float& left, float& right) noexcept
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

    left = l;
    right = r;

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

    bool isStillPlaying = false;

    switch (format)
    {
        case Format::pcmMono:
            isStillPlaying = nextShapedFrame<Format::pcmMono> (left, right);
            break;
        case Format::pcmStereo:
            isStillPlaying = nextShapedFrame<Format::pcmStereo> (left, right);
            break;
        case Format::compressedMono:
            isStillPlaying = nextShapedFrame<Format::compressedMono> (left, right);
            break;
        case Format::compressedStereo:
            isStillPlaying = nextShapedFrame<Format::compressedStereo> (left, right);
            break;
    }

    left = highShelfLeft.process (lowShelfLeft.process (left) * panLeft);
    right = highShelfRight.process (lowShelfRight.process (right) * panRight);
    return isStillPlaying;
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

    // Left and right sections run side by side in lanes 0 and 1, with the same per-lane arithmetic as
    // BiquadSection::process, so the results are the same to the bit.
    auto low = SectionPair::load (voice.lowShelfLeft, voice.lowShelfRight);
    auto high = SectionPair::load (voice.highShelfLeft, voice.highShelfRight);
    const auto pan = _mm_setr_ps (voice.panLeft, voice.panRight, 0.0f, 0.0f);

    for (int k = firstFrame; k < numFrames; ++k)
    {
        float l, r;
        const auto isStillPlaying = voice.template nextShapedFrame<fmt> (l, r);

        alignas (16) float filtered[4];
        _mm_store_ps (filtered, high.process (_mm_mul_ps (low.process (_mm_setr_ps (l, r, 0.0f, 0.0f)), pan)));

        // (L g) m rather than L (g m): the products round as the mix defines them.
        const auto lg = filtered[0] * g;
        const auto rg = filtered[1] * g;
        buses.clean[2 * k] += lg * cleanShare;
        buses.clean[2 * k + 1] += rg * cleanShare;
        buses.reverbLeft[k] += lg * send;
        buses.reverbRight[k] += rg * send;
        buses.dirtLeft[k] += lg * mix;
        buses.dirtRight[k] += rg * mix;

        if (! isStillPlaying)
            break;
    }

    low.store (voice.lowShelfLeft, voice.lowShelfRight);
    high.store (voice.highShelfLeft, voice.highShelfRight);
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
