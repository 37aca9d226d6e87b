#include "processor/SamplerVoice.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
// The voices' shelf Q: the single-precision 0.3 widened for the double-precision design.
constexpr double shelfQ = (double) 0.3f;
constexpr double lowShelfHz = 200.0;
constexpr double highShelfHz = 6500.0;

/** The four sections of one shelf stage for two voices: lanes (first left, first right, second left, second
    right). A missing second voice leaves lanes 2 and 3 at zero.
*/
struct SectionQuad
{
    static SectionQuad
    load (const BiquadSection& a, const BiquadSection& b, const BiquadSection* c, const BiquadSection* d) noexcept
    {
        const auto lanes = [&] (float BiquadSection::*field)
        { return _mm_setr_ps (a.*field, b.*field, c != nullptr ? c->*field : 0.0f, d != nullptr ? d->*field : 0.0f); };

        return { lanes (&BiquadSection::b0), lanes (&BiquadSection::b1), lanes (&BiquadSection::b2),
                 lanes (&BiquadSection::a1), lanes (&BiquadSection::a2), lanes (&BiquadSection::s1),
                 lanes (&BiquadSection::s2) };
    }

    void store (BiquadSection& a, BiquadSection& b, BiquadSection* c, BiquadSection* d) const noexcept
    {
        alignas (16) float one[4], two[4];
        _mm_store_ps (one, s1);
        _mm_store_ps (two, s2);
        a.s1 = one[0];
        a.s2 = two[0];
        b.s1 = one[1];
        b.s2 = two[1];

        if (c != nullptr)
        {
            c->s1 = one[2];
            c->s2 = two[2];
        }

        if (d != nullptr)
        {
            d->s1 = one[3];
            d->s2 = two[3];
        }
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

/** Both shelf stages and the pan of two voices. */
struct ShelfPair
{
    ShelfPair (SamplerVoice::Shelves& first, SamplerVoice::Shelves* second) noexcept
        : a (first), b (second), low (SectionQuad::load (*first.lowLeft,
                                                         *first.lowRight,
                                                         second != nullptr ? second->lowLeft : nullptr,
                                                         second != nullptr ? second->lowRight : nullptr)),
          high (SectionQuad::load (*first.highLeft,
                                   *first.highRight,
                                   second != nullptr ? second->highLeft : nullptr,
                                   second != nullptr ? second->highRight : nullptr)),
          pan (_mm_setr_ps (first.panLeft,
                            first.panRight,
                            second != nullptr ? second->panLeft : 0.0f,
                            second != nullptr ? second->panRight : 0.0f))
    {
    }

    ~ShelfPair()
    {
        low.store (*a.lowLeft, *a.lowRight, b != nullptr ? b->lowLeft : nullptr, b != nullptr ? b->lowRight : nullptr);
        high.store (
            *a.highLeft, *a.highRight, b != nullptr ? b->highLeft : nullptr, b != nullptr ? b->highRight : nullptr);
    }

    __m128 process (__m128 x) noexcept { return high.process (_mm_mul_ps (low.process (x), pan)); }

    SamplerVoice::Shelves& a;
    SamplerVoice::Shelves* b;
    SectionQuad low, high;
    __m128 pan;
};

__m128 loadPair (const float* first, const float* second, int k) noexcept
{
    const auto lower = _mm_castpd_ps (_mm_load_sd (reinterpret_cast<const double*> (first + 2 * k)));
    return second != nullptr
               ? _mm_castpd_ps (_mm_loadh_pd (_mm_castps_pd (lower), reinterpret_cast<const double*> (second + 2 * k)))
               : lower;
}

void storePair (float* first, float* second, int k, __m128 y) noexcept
{
    _mm_store_sd (reinterpret_cast<double*> (first + 2 * k), _mm_castps_pd (y));

    if (second != nullptr)
        _mm_storeh_pd (reinterpret_cast<double*> (second + 2 * k), _mm_castps_pd (y));
}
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

    return finishFrame (l, r, left, right);
}

bool SamplerVoice::finishFrame (float l, float r, float& left, float& right) noexcept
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

namespace
{
/** pcmToFloat in each lane: the float quotient, which equals its double product rounded for every 16-bit
    value.
*/
__m128 pcmToFloat4 (__m128i values) noexcept
{
    return _mm_div_ps (_mm_cvtepi32_ps (values), _mm_set1_ps (32767.0f));
}

/** The four little-endian bytes at p: two adjacent 16-bit values. */
std::int32_t loadTwoValues (const std::uint8_t* p) noexcept
{
    std::int32_t word;
    std::memcpy (&word, p, sizeof (word));
    return word;
}
} // namespace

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
        r = _mm_or_ps (_mm_and_ps (running, _mm_mul_ps (r, g)), _mm_andnot_ps (running, r));
    }

    _mm_storeu_ps (out, _mm_unpacklo_ps (l, r));
    _mm_storeu_ps (out + 4, _mm_unpackhi_ps (l, r));
}

template <SamplerVoice::Format fmt>
bool SamplerVoice::nextFourPcmFrames (float* out) noexcept
{
    constexpr auto isStereo = fmt == Format::pcmStereo;
    const auto frameCount = sample->frameCount;

    // The positions each frame reads at, and the one after the last: the same running sum as frame by frame.
    // The caller makes sure the rate is a positive number, so they rise and p4 is the largest.
    const auto step = (double) rate;
    const auto p0 = position, p1 = p0 + step, p2 = p1 + step, p3 = p2 + step, p4 = p3 + step;

    if (fadesOrEndsBy (p4))
        return false;

    const auto p = _mm_movelh_ps (_mm_cvtpd_ps (_mm_setr_pd (p0, p1)), _mm_cvtpd_ps (_mm_setr_pd (p2, p3)));
    const auto index = _mm_cvttps_epi32 (p);
    alignas (16) std::int32_t i[4];
    _mm_store_si128 (reinterpret_cast<__m128i*> (i), index);

    // Rounding and truncation keep the order: the first index is the smallest, the last the largest.
    if (i[0] < 0 || i[3] > frameCount - 2)
        return false;

    const auto f = _mm_sub_ps (p, _mm_cvtepi32_ps (index));
    const auto oneMinusF = _mm_sub_ps (_mm_set1_ps (1.0f), f);
    const auto* bytes = sample->pcmFrames;
    __m128 l, r;

    if constexpr (isStereo)
    {
        // Each frame's left and right and the next frame's, as four 32-bit lanes, then transposed into
        // (this left, this right, next left, next right) across the four frames.
        const auto widen = [] (__m128i x) { return _mm_srai_epi32 (_mm_unpacklo_epi16 (x, x), 16); };
        const auto load = [&] (int frame)
        {
            return _mm_castsi128_ps (
                widen (_mm_loadl_epi64 (reinterpret_cast<const __m128i*> (bytes + 4 * (std::size_t) frame))));
        };
        auto a = load (i[0]), b = load (i[1]), c = load (i[2]), d = load (i[3]);
        _MM_TRANSPOSE4_PS (a, b, c, d);
        const auto thisLeft = pcmToFloat4 (_mm_castps_si128 (a));
        const auto thisRight = pcmToFloat4 (_mm_castps_si128 (b));
        const auto nextLeft = pcmToFloat4 (_mm_castps_si128 (c));
        const auto nextRight = pcmToFloat4 (_mm_castps_si128 (d));
        l = _mm_add_ps (_mm_mul_ps (thisLeft, oneMinusF), _mm_mul_ps (nextLeft, f));
        r = _mm_add_ps (_mm_mul_ps (thisRight, oneMinusF), _mm_mul_ps (nextRight, f));
    }
    else
    {
        const auto pairs = _mm_setr_epi32 (loadTwoValues (bytes + 2 * (std::size_t) i[0]),
                                           loadTwoValues (bytes + 2 * (std::size_t) i[1]),
                                           loadTwoValues (bytes + 2 * (std::size_t) i[2]),
                                           loadTwoValues (bytes + 2 * (std::size_t) i[3]));
        const auto thisValue = pcmToFloat4 (_mm_srai_epi32 (_mm_slli_epi32 (pairs, 16), 16));
        const auto nextValue = pcmToFloat4 (_mm_srai_epi32 (pairs, 16));
        l = _mm_add_ps (_mm_mul_ps (thisValue, oneMinusF), _mm_mul_ps (nextValue, f));
        r = l;
    }

    finishFourFrames (l, r, out);
    position = p4;
    return true;
}

template <SamplerVoice::Format fmt>
int SamplerVoice::renderCompressedRun (float* shaped, int count) noexcept
{
    constexpr auto isStereo = fmt == Format::compressedStereo;
    constexpr int maxDecoded = maxRunFrames * (int) maxRunRate + 2;

    // Where each frame reads, as the frame-by-frame loop advances, and the frames that takes.
    double positions[maxRunFrames];
    auto p = position;

    for (int j = 0; j < count; ++j)
        positions[j] = p += (double) rate;

    if (! (positions[count - 1] < 1.0e9))
        return 0;

    const auto oldest = decodedFrames - 2;
    const auto toDecode = (int) positions[count - 1] + 1 - decodedFrames;

    if ((int) positions[0] - 1 < oldest || toDecode > maxDecoded)
        return 0;

    // The ring's last two frames, then the new ones: frames[n] is sample frame oldest + n.
    float frames[maxDecoded + 2][2];
    const auto copyFrame = [] (const float* from, float* to)
    {
        to[0] = from[0];

        if constexpr (isStereo)
            to[1] = from[1];
    };

    copyFrame (frameRing[(ringIndex + 2) & 3], frames[0]);
    copyFrame (frameRing[(ringIndex + 3) & 3], frames[1]);

    for (int n = 0; n < toDecode; ++n)
        decoder.decodeFrame (frames[2 + n]);

    // The ring ends as if the frames had gone through it one by one.
    if (toDecode > 0)
    {
        for (int n = toDecode > 4 ? toDecode - 4 : 0; n < toDecode; ++n)
            copyFrame (frames[2 + n], frameRing[(ringIndex + n) & 3]);

        ringIndex = (ringIndex + toDecode) & 3;
        decodedFrames += toDecode;
    }

    int j = 0;

    // Four frames at a time while none of them fades or ends (the positions rise: the fourth is the largest).
    for (; j + 4 <= count; j += 4)
    {
        const auto* at = positions + j;

        if (fadesOrEndsBy (at[3]))
            break;

        const auto lower = _mm_setr_pd (at[0], at[1]), upper = _mm_setr_pd (at[2], at[3]);
        const auto lowerIndex = _mm_cvttpd_epi32 (lower), upperIndex = _mm_cvttpd_epi32 (upper);
        const auto f = _mm_movelh_ps (_mm_cvtpd_ps (_mm_sub_pd (lower, _mm_cvtepi32_pd (lowerIndex))),
                                      _mm_cvtpd_ps (_mm_sub_pd (upper, _mm_cvtepi32_pd (upperIndex))));
        const auto oneMinusF = _mm_sub_ps (_mm_set1_ps (1.0f), f);
        const int i[4] = { _mm_cvtsi128_si32 (lowerIndex) - oldest,
                           _mm_cvtsi128_si32 (_mm_shuffle_epi32 (lowerIndex, 1)) - oldest,
                           _mm_cvtsi128_si32 (upperIndex) - oldest,
                           _mm_cvtsi128_si32 (_mm_shuffle_epi32 (upperIndex, 1)) - oldest };
        __m128 l, r;

        if constexpr (isStereo)
        {
            // Each frame's previous and current decoded frames as (left, right, left, right), transposed into
            // (previous left, previous right, current left, current right) across the four frames.
            const auto load = [&] (int k) { return _mm_loadu_ps (frames[k - 1]); };
            auto a = load (i[0]), b = load (i[1]), c = load (i[2]), d = load (i[3]);
            _MM_TRANSPOSE4_PS (a, b, c, d);
            l = _mm_add_ps (_mm_mul_ps (oneMinusF, a), _mm_mul_ps (f, c));
            r = _mm_add_ps (_mm_mul_ps (oneMinusF, b), _mm_mul_ps (f, d));
        }
        else
        {
            const auto previous =
                _mm_setr_ps (frames[i[0] - 1][0], frames[i[1] - 1][0], frames[i[2] - 1][0], frames[i[3] - 1][0]);
            const auto current = _mm_setr_ps (frames[i[0]][0], frames[i[1]][0], frames[i[2]][0], frames[i[3]][0]);
            l = _mm_add_ps (_mm_mul_ps (oneMinusF, previous), _mm_mul_ps (f, current));
            r = l;
        }

        position = at[3];
        finishFourFrames (l, r, shaped + 2 * j);
    }

    for (; j < count; ++j)
    {
        position = positions[j];
        const auto i = (int) position;
        const auto f = (float) (position - (double) i);
        const auto* previous = frames[i - 1 - oldest];
        const auto* current = frames[i - oldest];
        const auto l = (1.0f - f) * previous[0] + f * current[0];
        const auto r = isStereo ? (1.0f - f) * previous[1] + f * current[1] : l;

        if (! finishFrame (l, r, shaped[2 * j], shaped[2 * j + 1]))
            return j + 1;
    }

    return count;
}

template <SamplerVoice::Format fmt>
int SamplerVoice::renderShapedFrames (int firstFrame, int numFrames, float* shaped) noexcept
{
    constexpr auto isCompressed = fmt == Format::compressedMono || fmt == Format::compressedStereo;
    auto voice = *this;
    const auto isForward = rate > 0.0f && rate <= std::numeric_limits<float>::max();

    for (int k = firstFrame; k < numFrames;)
    {
        if constexpr (isCompressed)
        {
            if (isForward && rate <= maxRunRate)
            {
                const auto count = numFrames - k < maxRunFrames ? numFrames - k : maxRunFrames;

                if (const auto done = voice.template renderCompressedRun<fmt> (shaped + 2 * k, count); done > 0)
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
            if (isForward && k + 4 <= numFrames && voice.template nextFourPcmFrames<fmt> (shaped + 2 * k))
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
            if (! voice.template nextShapedFrame<fmt> (shaped[2 * k], shaped[2 * k + 1]))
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

void SamplerVoice::filterPair (
    SamplerVoice& first, float* firstFrames, SamplerVoice* second, float* secondFrames, FrameRange range) noexcept
{
    auto shelvesA = first.getShelves();
    auto shelvesB = second != nullptr ? second->getShelves() : Shelves {};
    ShelfPair pair (shelvesA, second != nullptr ? &shelvesB : nullptr);

    for (int k = range.first; k < range.end; ++k)
        storePair (firstFrames, secondFrames, k, pair.process (loadPair (firstFrames, secondFrames, k)));
}

namespace
{
/** The shelves of the first n voices. */
template <std::size_t n>
void loadShelves (SamplerVoice* const* voices, SamplerVoice::Shelves (&shelves)[n]) noexcept
{
    for (std::size_t v = 0; v < n; ++v)
        shelves[v] = voices[v]->getShelves();
}
} // namespace

template <int numGroups>
void SamplerVoice::filterGroups (SamplerVoice* const* voices, float* const* frames, FrameRange range) noexcept
{
    SamplerVoice::Shelves s[(std::size_t) (4 * numGroups)];
    loadShelves (voices, s);
    static_assert (numGroups == 1 || numGroups == 2);

    // Independent recurrences side by side, so that one's latency hides another's.
    if constexpr (numGroups == 1)
    {
        ShelfPair one (s[0], &s[1]), two (s[2], &s[3]);

        for (int k = range.first; k < range.end; ++k)
        {
            const auto y1 = one.process (loadPair (frames[0], frames[1], k));
            const auto y2 = two.process (loadPair (frames[2], frames[3], k));
            storePair (frames[0], frames[1], k, y1);
            storePair (frames[2], frames[3], k, y2);
        }
    }
    else
    {
        ShelfPair one (s[0], &s[1]), two (s[2], &s[3]), three (s[4], &s[5]), four (s[6], &s[7]);

        for (int k = range.first; k < range.end; ++k)
        {
            const auto y1 = one.process (loadPair (frames[0], frames[1], k));
            const auto y2 = two.process (loadPair (frames[2], frames[3], k));
            const auto y3 = three.process (loadPair (frames[4], frames[5], k));
            const auto y4 = four.process (loadPair (frames[6], frames[7], k));
            storePair (frames[0], frames[1], k, y1);
            storePair (frames[2], frames[3], k, y2);
            storePair (frames[4], frames[5], k, y3);
            storePair (frames[6], frames[7], k, y4);
        }
    }
}

template <int numGroups>
void SamplerVoice::filterMonoGroups (SamplerVoice* const* voices, float* const* frames, FrameRange range) noexcept
{
    SamplerVoice::Shelves s[(std::size_t) (4 * numGroups)];
    loadShelves (voices, s);
    static_assert (numGroups == 1 || numGroups == 2);

    // A mono voice's left and right low shelves share coefficients, state and input, so they give the same
    // output: one lane each. The pan then makes the two channels differ before the high shelves.
    const auto monoLows = [&] (int g) {
        return SectionQuad::load (*s[4 * g].lowLeft, *s[4 * g + 1].lowLeft, s[4 * g + 2].lowLeft, s[4 * g + 3].lowLeft);
    };
    const auto monoInput = [&] (int g, int k)
    {
        return _mm_setr_ps (
            frames[4 * g][2 * k], frames[4 * g + 1][2 * k], frames[4 * g + 2][2 * k], frames[4 * g + 3][2 * k]);
    };

    // The pairs store their low states when they go: both sides of each voice get the shared one.
    const auto shareLowStates = [] (const SectionQuad& low, ShelfPair& first, ShelfPair& second)
    {
        first.low.s1 = _mm_unpacklo_ps (low.s1, low.s1);
        first.low.s2 = _mm_unpacklo_ps (low.s2, low.s2);
        second.low.s1 = _mm_unpackhi_ps (low.s1, low.s1);
        second.low.s2 = _mm_unpackhi_ps (low.s2, low.s2);
    };

    const auto highs = [] (ShelfPair& first, ShelfPair& second, __m128 y, float* const* f, int k)
    {
        const auto y1 = first.high.process (_mm_mul_ps (_mm_unpacklo_ps (y, y), first.pan));
        const auto y2 = second.high.process (_mm_mul_ps (_mm_unpackhi_ps (y, y), second.pan));
        storePair (f[0], f[1], k, y1);
        storePair (f[2], f[3], k, y2);
    };

    if constexpr (numGroups == 1)
    {
        auto low = monoLows (0);
        ShelfPair one (s[0], &s[1]), two (s[2], &s[3]);

        for (int k = range.first; k < range.end; ++k)
            highs (one, two, low.process (monoInput (0, k)), frames, k);

        shareLowStates (low, one, two);
    }
    else
    {
        auto lowA = monoLows (0), lowB = monoLows (1);
        ShelfPair one (s[0], &s[1]), two (s[2], &s[3]), three (s[4], &s[5]), four (s[6], &s[7]);

        for (int k = range.first; k < range.end; ++k)
        {
            const auto yA = lowA.process (monoInput (0, k));
            const auto yB = lowB.process (monoInput (1, k));
            highs (one, two, yA, frames, k);
            highs (three, four, yB, frames + 4, k);
        }

        shareLowStates (lowA, one, two);
        shareLowStates (lowB, three, four);
    }
}

template void SamplerVoice::filterGroups<1> (SamplerVoice* const*, float* const*, FrameRange) noexcept;
template void SamplerVoice::filterGroups<2> (SamplerVoice* const*, float* const*, FrameRange) noexcept;
template void SamplerVoice::filterMonoGroups<1> (SamplerVoice* const*, float* const*, FrameRange) noexcept;
template void SamplerVoice::filterMonoGroups<2> (SamplerVoice* const*, float* const*, FrameRange) noexcept;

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
        buses.clean[2 * at] += lg * cs;
        buses.clean[2 * at + 1] += rg * cs;
        buses.reverbLeft[at] += lg * ss;
        buses.reverbRight[at] += rg * ss;
        buses.dirtLeft[at] += lg * ms;
        buses.dirtRight[at] += rg * ms;
    }
}
