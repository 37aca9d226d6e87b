#include "processor/SamplerVoice.h"

#include "processor/PcmFrameReader.h"

#include <cmath>
#include <cstring>
#include <limits>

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
        // A refused sample still ends the note the voice was playing; the sample pointer and the
        // other note settings keep their old values, which an inactive voice does not render from.
        stop();
        return;
    }

    sample = &sampleToPlay;
    startCounter = newStartCounter;
    const auto isStereo = sampleToPlay.channelCount == 2;

    if (sampleToPlay.isCompressed)
    {
        format = isStereo ? Format::compressedStereo : Format::compressedMono;
        compressed.start (sampleToPlay.streamBytes, sampleToPlay.streamSize);
    }
    else
    {
        // PCM needs no reader set up, as PcmFrameReader is handed the sample and the position on
        // each call.
        format = isStereo ? Format::pcmStereo : Format::pcmMono;
    }

    const auto low = makeLowShelfCoefficients ((double) sampleRate, lowShelfHz, shelfQ, lowShelfGain);
    const auto high = makeHighShelfCoefficients ((double) sampleRate, highShelfHz, shelfQ, highShelfGain);

    // Left and right share one set of coefficients but keep their own state, and the reset keeps
    // the previous note's filter memory out of this one.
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
        // A pan of 0.25 gives left 1 and right 0.5; 0.75 gives left 0.5 and right 1. Exactly 0.5
        // takes the other branch, which also yields 1 for both.
        panLeft = 1.0f;
        panRight = 2.0f * pan;
    }
    else
    {
        panRight = 1.0f;
        panLeft = 1.0f - (pan - 0.5f) * 2.0f;
    }

    position = 0.0;
    decayAmount = decay;
    // The exponent falls from 1 at decay 0 to 0.6 at decay 1. With 44100 sample frames and decay
    // 0.5 it is 0.8, and the fade reaches silence at position 22050.
    decayExponent = (float) (1.0 - 0.4 * (double) decay);
    decayLimit = (float) sampleToPlay.frameCount * decayAmount;
    startDelay = startDelayFrames > 0 ? startDelayFrames : 0;
    // The attack lasts 15 ms of output frames whatever the playback rate: 661.5 at 44100 Hz, so
    // the countdown shapes 662 frames, the last one with 0.5 remaining.
    transientLength = transientRemaining = (float) (0.015 * (double) sampleRate);
    // The first frame's gain equals the transient value and climbs in a straight line towards 1: a
    // transient of 0.2 starts at 0.2 and is at 0.6 halfway. A transient of 1 makes the depth 0 and
    // leaves the attack unchanged.
    transientDepth = 1.0f - transient;
    gain = newGain;
    reverbSend = newReverbSend;
    rate = newRate;
    dirtMix = newDirtMix;
    active = true;
}

// Leaves gain, sends, pan, format and filter states alone on purpose of order: finishFrame calls
// this while the last frame has still to pass the shelves and be mixed with those values.
void SamplerVoice::stop() noexcept
{
    active = false;
    startCounter = 0;
    position = 0.0;
    rate = 1.0f;
}

template <SamplerVoice::Format fmt>
bool SamplerVoice::nextShapedFrame (float* out) noexcept
{
    constexpr auto isCompressed = fmt == Format::compressedMono || fmt == Format::compressedStereo;
    constexpr auto isStereo = fmt == Format::pcmStereo || fmt == Format::compressedStereo;
    float l, r;

    if constexpr (isCompressed)
    {
        position += (double) rate;
        compressed.template readFrame<isStereo> (position, l, r);
    }
    else
    {
        PcmFrameReader::readFrame<isStereo> (*sample, position, l, r);
        position += (double) rate;
    }

    return finishFrame<isStereo> (l, r, out);
}

template <bool isStereo>
bool SamplerVoice::finishFrame (float l, float r, float* out) noexcept
{
    const auto frameCount = sample->frameCount;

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

    out[0] = l;

    if constexpr (isStereo)
        out[1] = r;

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
    float frame[2] {};

    switch (format)
    {
        case Format::pcmMono:
            isStillPlaying = nextShapedFrame<Format::pcmMono> (frame);
            frame[1] = frame[0];
            break;
        case Format::pcmStereo:
            isStillPlaying = nextShapedFrame<Format::pcmStereo> (frame);
            break;
        case Format::compressedMono:
            isStillPlaying = nextShapedFrame<Format::compressedMono> (frame);
            frame[1] = frame[0];
            break;
        case Format::compressedStereo:
            isStillPlaying = nextShapedFrame<Format::compressedStereo> (frame);
            break;
    }

    left = highShelfLeft.process (lowShelfLeft.process (frame[0]) * panLeft);
    right = highShelfRight.process (lowShelfRight.process (frame[1]) * panRight);
    return isStillPlaying;
}

template <bool isStereo>
void SamplerVoice::finishFourFrames (__m128 l, __m128 r, float* out) noexcept
{
    if (transientRemaining > 0.0f)
    {
        // The countdown runs frame by frame; the gain applies only to the frames it was still running for.
        alignas (16) float remaining[4];
        auto t = transientRemaining;

        for (auto& value : remaining)
        {
            value = t;

            if (t > 0.0f)
                t -= 1.0f;
        }

        transientRemaining = t;
        const auto counted = _mm_load_ps (remaining);
        const auto g =
            _mm_sub_ps (_mm_set1_ps (1.0f),
                        _mm_mul_ps (_mm_div_ps (counted, _mm_set1_ps (transientLength)), _mm_set1_ps (transientDepth)));
        const auto running = _mm_cmpgt_ps (counted, _mm_setzero_ps());
        l = _mm_or_ps (_mm_and_ps (running, _mm_mul_ps (l, g)), _mm_andnot_ps (running, l));

        if constexpr (isStereo)
            r = _mm_or_ps (_mm_and_ps (running, _mm_mul_ps (r, g)), _mm_andnot_ps (running, r));
    }

    storeFourFrames<isStereo> (l, r, out);
}

template <SamplerVoice::Format fmt>
bool SamplerVoice::nextFourPcmFrames (float* out) noexcept
{
    constexpr auto isStereo = fmt == Format::pcmStereo;

    // The positions each frame reads at, and the one after the last: the same running sum as frame by frame.
    // The caller makes sure the rate is a positive number, so they rise and p4 is the largest.
    const auto step = (double) rate;
    const auto p0 = position, p1 = p0 + step, p2 = p1 + step, p3 = p2 + step, p4 = p3 + step;

    if (fadesOrEndsBy (p4))
        return false;

    __m128 l, r;

    if (! PcmFrameReader::readFourFrames<isStereo> (*sample, p0, p1, p2, p3, l, r))
        return false;

    finishFourFrames<isStereo> (l, r, out);
    position = p4;
    return true;
}

template <SamplerVoice::Format fmt>
int SamplerVoice::renderPcmRun (float* shaped, int count) noexcept
{
    constexpr auto isStereo = fmt == Format::pcmStereo;
    constexpr auto channels = isStereo ? 2 : 1;

    if (count < 4 || transientRemaining > 0.0f)
        return 0;

    // The rate is a float: a whole number of units of its last bit (2^(e - 23) for exponent e, 2^-149 below the
    // normal range). While the position is a whole number of units too and every sum stays below 2^53 of them,
    // each running sum is exact, and so is start + j x rate.
    const auto step = (double) rate;
    std::uint32_t rateBits = 0;
    std::memcpy (&rateBits, &rate, sizeof (rateBits));
    const auto biasedExponent = (int) ((rateBits >> 23) & 0xffu);
    const auto unitBits = (std::uint64_t) ((biasedExponent > 0 ? biasedExponent : 1) - 150 + 1023) << 52;
    double unit = 0.0;
    std::memcpy (&unit, &unitBits, sizeof (unit));
    const auto startUnits = position / unit;
    const auto endUnits = startUnits + (double) count * (step / unit);

    if (! (position >= 0.0) || startUnits != std::floor (startUnits) || ! (endUnits < 9007199254740992.0))
        return 0;

    // Exact, so the checks of every frame come down to those of the last: the positions rise.
    const auto end = position + (double) count * step;
    const auto lastRead = position + (double) (count - 1) * step;

    if (fadesOrEndsBy (end) || (double) (float) lastRead >= (double) (sample->frameCount - 1))
        return 0;

    const auto* bytes = sample->pcmFrames;
    auto from = _mm_set1_pd (position);
    const auto steps01 = _mm_setr_pd (0.0, step);
    const auto steps23 = _mm_setr_pd (2.0 * step, 3.0 * step);
    const auto steps4 = _mm_set1_pd (4.0 * step);

    for (int j = 0; j < count; j += 4)
    {
        const auto p =
            _mm_movelh_ps (_mm_cvtpd_ps (_mm_add_pd (from, steps01)), _mm_cvtpd_ps (_mm_add_pd (from, steps23)));
        from = _mm_add_pd (from, steps4);
        __m128 l, r;
        PcmFrameReader::readFourAt<isStereo> (bytes, p, l, r);
        storeFourFrames<isStereo> (l, r, shaped + channels * j);
    }

    position = end;
    return count;
}

template <SamplerVoice::Format fmt>
int SamplerVoice::renderCompressedRun (float* shaped, int count) noexcept
{
    constexpr auto isStereo = fmt == Format::compressedStereo;
    constexpr auto channels = isStereo ? 2 : 1;

    // Where each frame reads, as the frame-by-frame loop advances: the same running sum, four to a step so that
    // the loop's own counting and branching come a quarter as often.
    double positions[CompressedFrameReader::maxRunFrames];
    auto p = position;
    const auto step = (double) rate;
    int n = 0;

    for (; n + 4 <= count; n += 4)
    {
        positions[n] = p += step;
        positions[n + 1] = p += step;
        positions[n + 2] = p += step;
        positions[n + 3] = p += step;
    }

    for (; n < count; ++n)
        positions[n] = p += step;

    CompressedFrameReader::Run run;

    if (! compressed.template decodeRun<isStereo> (positions, count, run))
        return 0;

    int j = 0;

    // fadesOrEndsBy with its inputs taken once: the stores into shaped could alias them, so the compiler would
    // load them again for every four frames. A position is never above infinity, as without a fade.
    const auto lastFrame = (double) (sample->frameCount - 1);
    const auto fadeFrom = decayAmount < 1.0f ? unshapedFrames : std::numeric_limits<double>::infinity();

    // Four frames at a time while none of them fades or ends (the positions rise: the fourth is the largest).
    for (; j + 4 <= count; j += 4)
    {
        const auto* at = positions + j;

        if (at[3] >= lastFrame || at[3] > fadeFrom)
            break;

        __m128 l, r;
        run.template interpolateFour<isStereo> (at, l, r);
        finishFourFrames<isStereo> (l, r, shaped + channels * j);
    }

    // Nothing in the four-frame loop reads the position, so it moves once.
    if (j > 0)
        position = positions[j - 1];

    for (; j < count; ++j)
    {
        position = positions[j];
        float l, r;
        run.template interpolate<isStereo> (position, l, r);

        if (! finishFrame<isStereo> (l, r, shaped + channels * j))
            return j + 1;
    }

    return count;
}

template <SamplerVoice::Format fmt>
int SamplerVoice::renderShapedFrames (int firstFrame, int numFrames, float* shaped) noexcept
{
    constexpr auto isCompressed = fmt == Format::compressedMono || fmt == Format::compressedStereo;
    constexpr auto channels = fmt == Format::pcmStereo || fmt == Format::compressedStereo ? 2 : 1;
    auto voice = *this;
    const auto isForward = rate > 0.0f && rate <= std::numeric_limits<float>::max();

    for (int k = firstFrame; k < numFrames;)
    {
        if constexpr (isCompressed)
        {
            if (isForward && rate <= CompressedFrameReader::maxRunRate)
            {
                constexpr auto maxRunFrames = CompressedFrameReader::maxRunFrames;
                const auto count = numFrames - k < maxRunFrames ? numFrames - k : maxRunFrames;

                if (const auto done = voice.template renderCompressedRun<fmt> (shaped + channels * k, count); done > 0)
                {
                    k += done;

                    if (! voice.active)
                    {
                        *this = voice;
                        return k;
                    }

                    continue;
                }
            }
        }
        else
        {
            // One stretch to the end of the chunk when nothing in it needs a check, else four frames at a time.
            if (isForward && k == firstFrame)
            {
                if (const auto done = voice.template renderPcmRun<fmt> (shaped + channels * k, (numFrames - k) & ~3);
                    done > 0)
                {
                    k += done;
                    continue;
                }
            }

            if (isForward && k + 4 <= numFrames && voice.template nextFourPcmFrames<fmt> (shaped + channels * k))
            {
                k += 4;
                continue;
            }
        }

        // Frames the four-frame path leaves (fade, end, clamp, the chunk's last few) go one by one, four before
        // it is tried again.
        const auto stop = isCompressed || numFrames - k < 4 ? numFrames : k + 4;

        for (; k < stop; ++k)
        {
            if (! voice.template nextShapedFrame<fmt> (shaped + channels * k))
            {
                *this = voice;
                return k + 1;
            }
        }
    }

    *this = voice;
    return numFrames;
}

SamplerVoice::FrameRange SamplerVoice::renderShaped (int numFrames, float* shaped) noexcept
{
    if (! active || numFrames <= 0)
        return {};

    // A delay of 300 in chunks of 256 waits 256 and returns the empty range 256 to 256 with the
    // voice still active; the next chunk waits 44 and sounds from frame 44. Frames of shaped
    // before the range are not written.
    const auto waited = startDelay < numFrames ? startDelay : numFrames;
    startDelay -= waited;

    if (waited == numFrames)
        return { numFrames, numFrames };

    switch (format)
    {
        case Format::pcmMono:
            return { waited, renderShapedFrames<Format::pcmMono> (waited, numFrames, shaped) };
        case Format::pcmStereo:
            return { waited, renderShapedFrames<Format::pcmStereo> (waited, numFrames, shaped) };
        case Format::compressedMono:
            return { waited, renderShapedFrames<Format::compressedMono> (waited, numFrames, shaped) };
        case Format::compressedStereo:
            return { waited, renderShapedFrames<Format::compressedStereo> (waited, numFrames, shaped) };
    }

    return {};
}

void SamplerVoice::addToBuses (const float* filtered,
                               FrameRange range,
                               const SamplerBuses& buses,
                               int busOffset) const noexcept
{
    const auto g = _mm_set1_ps (gain);
    const auto cleanShare = _mm_set1_ps (1.0f - dirtMix);
    const auto send = _mm_set1_ps (reverbSend);
    const auto mix = _mm_set1_ps (dirtMix);
    auto k = range.first;

    // Four frames at a time: each bus value gets the same products, (L g) m, as one frame at a time.
    for (; k + 4 <= range.end; k += 4)
    {
        const auto lg01 = _mm_mul_ps (_mm_loadu_ps (filtered + 2 * k), g);
        const auto lg23 = _mm_mul_ps (_mm_loadu_ps (filtered + 2 * k + 4), g);
        auto* clean = buses.clean + 2 * (busOffset + k);
        _mm_storeu_ps (clean, _mm_add_ps (_mm_loadu_ps (clean), _mm_mul_ps (lg01, cleanShare)));
        _mm_storeu_ps (clean + 4, _mm_add_ps (_mm_loadu_ps (clean + 4), _mm_mul_ps (lg23, cleanShare)));

        // Splits the interleaved pairs into L0 L1 L2 L3 and R0 R1 R2 R3 for the separate send
        // buses.
        const auto left = _mm_shuffle_ps (lg01, lg23, _MM_SHUFFLE (2, 0, 2, 0));
        const auto right = _mm_shuffle_ps (lg01, lg23, _MM_SHUFFLE (3, 1, 3, 1));
        const auto at = busOffset + k;
        _mm_storeu_ps (buses.reverbLeft + at,
                       _mm_add_ps (_mm_loadu_ps (buses.reverbLeft + at), _mm_mul_ps (left, send)));
        _mm_storeu_ps (buses.reverbRight + at,
                       _mm_add_ps (_mm_loadu_ps (buses.reverbRight + at), _mm_mul_ps (right, send)));
        _mm_storeu_ps (buses.dirtLeft + at, _mm_add_ps (_mm_loadu_ps (buses.dirtLeft + at), _mm_mul_ps (left, mix)));
        _mm_storeu_ps (buses.dirtRight + at, _mm_add_ps (_mm_loadu_ps (buses.dirtRight + at), _mm_mul_ps (right, mix)));
    }

    const auto gs = gain, cs = 1.0f - dirtMix, ss = reverbSend, ms = dirtMix;

    for (; k < range.end; ++k)
    {
        const auto lg = filtered[2 * k] * gs;
        const auto rg = filtered[2 * k + 1] * gs;
        const auto at = busOffset + k;
        // Adds to what the bus holds, so the buses must be cleared before the first voice. With
        // gain 0.5 and dirt mix 0.25, a left value of 0.8 becomes 0.4, of which 0.3 goes to clean
        // and 0.1 to dirt; the reverb send takes its share of the full 0.4.
        buses.clean[2 * at] += lg * cs;
        buses.clean[2 * at + 1] += rg * cs;
        buses.reverbLeft[at] += lg * ss;
        buses.reverbRight[at] += rg * ss;
        buses.dirtLeft[at] += lg * ms;
        buses.dirtRight[at] += rg * ms;
    }
}

void SamplerVoice::addFourToBuses (const SamplerVoice* const* voices,
                                   const float* const* filtered,
                                   FrameRange range,
                                   const SamplerBuses& buses,
                                   int busOffset) noexcept
{
    __m128 g[4], cleanShare[4], send[4], mix[4];

    for (int v = 0; v < 4; ++v)
    {
        g[v] = _mm_set1_ps (voices[v]->gain);
        cleanShare[v] = _mm_set1_ps (1.0f - voices[v]->dirtMix);
        send[v] = _mm_set1_ps (voices[v]->reverbSend);
        mix[v] = _mm_set1_ps (voices[v]->dirtMix);
    }

    auto k = range.first;

    // addToBuses's four-frame step, with the bus values loaded once and stored once for the four voices.
    for (; k + 4 <= range.end; k += 4)
    {
        auto* clean = buses.clean + 2 * (busOffset + k);
        const auto at = busOffset + k;
        // The sums stay in registers until all four voices are added, so the bus arrays must not
        // overlap: a later store would overwrite another bus's sums.
        auto clean01 = _mm_loadu_ps (clean), clean23 = _mm_loadu_ps (clean + 4);
        auto reverbLeft = _mm_loadu_ps (buses.reverbLeft + at), reverbRight = _mm_loadu_ps (buses.reverbRight + at);
        auto dirtLeft = _mm_loadu_ps (buses.dirtLeft + at), dirtRight = _mm_loadu_ps (buses.dirtRight + at);

        // Voices are the inner loop because float addition depends on order; each bus value gets
        // voice 0 first and voice 3 last.
        for (int v = 0; v < 4; ++v)
        {
            const auto lg01 = _mm_mul_ps (_mm_loadu_ps (filtered[v] + 2 * k), g[v]);
            const auto lg23 = _mm_mul_ps (_mm_loadu_ps (filtered[v] + 2 * k + 4), g[v]);
            clean01 = _mm_add_ps (clean01, _mm_mul_ps (lg01, cleanShare[v]));
            clean23 = _mm_add_ps (clean23, _mm_mul_ps (lg23, cleanShare[v]));

            const auto left = _mm_shuffle_ps (lg01, lg23, _MM_SHUFFLE (2, 0, 2, 0));
            const auto right = _mm_shuffle_ps (lg01, lg23, _MM_SHUFFLE (3, 1, 3, 1));
            reverbLeft = _mm_add_ps (reverbLeft, _mm_mul_ps (left, send[v]));
            reverbRight = _mm_add_ps (reverbRight, _mm_mul_ps (right, send[v]));
            dirtLeft = _mm_add_ps (dirtLeft, _mm_mul_ps (left, mix[v]));
            dirtRight = _mm_add_ps (dirtRight, _mm_mul_ps (right, mix[v]));
        }

        _mm_storeu_ps (clean, clean01);
        _mm_storeu_ps (clean + 4, clean23);
        _mm_storeu_ps (buses.reverbLeft + at, reverbLeft);
        _mm_storeu_ps (buses.reverbRight + at, reverbRight);
        _mm_storeu_ps (buses.dirtLeft + at, dirtLeft);
        _mm_storeu_ps (buses.dirtRight + at, dirtRight);
    }

    // The last few frames voice by voice: each bus value still gets the voices in order.
    if (k < range.end)
        for (int v = 0; v < 4; ++v)
            voices[v]->addToBuses (filtered[v], { k, range.end }, buses, busOffset);
}
