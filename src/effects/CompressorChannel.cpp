/*
 * Runs a stereo compressor whose audio lags by a fixed window while its detector listens through a
 * shorter delay, so the gain starts moving before the audio it applies to arrives. setup turns
 * times into sample counts and enables the channel, and the later setters change only the delays
 * and records they concern. Three paths share one algorithm: processStereo for single samples,
 * processStereoBlock for a block, and processBandLanes for three channels in SSE lanes. The block
 * paths copy filter, envelope and delay indices into locals, work in runs of up to 64 samples, and
 * must write that state back at the end so the next block continues from it.
 */
#include "effects/CompressorChannel.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <new>

#include <emmintrin.h>

namespace
{
// Ceiling in single precision, saturated before the conversion so no float is out of range for int.
int ceilSamples (int sampleRate, float seconds, int maximum) noexcept
{
    // A fraction of a sample counts as a whole one: 44100 Hz times 0.005 s is 220.5, which gives
    // 221.
    const float samples = std::ceil (static_cast<float> (sampleRate) * seconds);

    // Written as a negated comparison so that NaN, for which every ordered comparison is false,
    // leaves here with 0 as well.
    if (! (samples > 0.0f))
        return 0;

    // For the largest int the cast rounds up to 2147483648.0f. Testing with >= catches that value
    // too, and the next smaller float, 2147483520, still fits an int.
    if (samples >= static_cast<float> (maximum))
        return maximum;

    return static_cast<int> (samples);
}
} // namespace

int lookAheadToSamples (int sampleRate, int maximum, float seconds) noexcept
{
    // The upper limit is the window, because the detector's delay is window minus look-ahead and
    // must not go negative. A negative maximum becomes 0, which then yields 0 for every time.
    return ceilSamples (sampleRate, seconds, maximum < 0 ? 0 : maximum);
}

int windowToSamples (int sampleRate, float seconds) noexcept
{
    // The limit is one below the delay line's capacity: at 48000 Hz a window of 0.25 s would be
    // 12000 samples and comes out as 9999.
    return ceilSamples (sampleRate, seconds, CompressorChannel::maximumWindowSamples);
}

int secondsToSamples (int sampleRate, float seconds) noexcept
{
    return ceilSamples (sampleRate, seconds, std::numeric_limits<int>::max());
}

CompressorChannel* CompressorChannel::create() noexcept
{
    // The part pointers start as nullptr, so after a partial failure the test below can tell which
    // parts were made.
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
        // The parts that were created go back through the same path as a complete channel, so a
        // new part has to be added to create, to this test and to destroy together.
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
    // The times are kept in seconds besides the sample counts, since setSampleRate has to derive
    // the counts again for another rate.
    windowSeconds = newWindowSeconds;
    lookAheadSeconds = newLookAheadSeconds;
    sampleRate = newSampleRate;

    // The window comes first because the look-ahead is clamped to it.
    windowSamples = windowToSamples (sampleRate, windowSeconds);
    lookAheadSamples = lookAheadToSamples (sampleRate, windowSamples, lookAheadSeconds);

    // With a window of 480 samples and a look-ahead of 240, the detector line delays by 240 and
    // the audio lines by 480, so the detector hears each sample 240 samples before it reaches the
    // gain stage. A look-ahead equal to the window leaves the detector undelayed.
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
    // Must precede setLookAhead, which reads both the new rate and the new window to place the
    // detector's delay.
    windowSamples = windowToSamples (sampleRate, windowSeconds);
    setLookAhead (lookAheadSeconds);
    leftDelay->setDelay (windowSamples);
    rightDelay->setDelay (windowSamples);
    detector->setSampleRate (sampleRate);
}

void CompressorChannel::clear() noexcept
{
    detectorDelay->clear();
    leftDelay->clear();
    rightDelay->clear();
    detector->reset();
}

void CompressorChannel::setLookAhead (float seconds) noexcept
{
    lookAheadSeconds = seconds;
    lookAheadSamples = lookAheadToSamples (sampleRate, windowSamples, seconds);
    // Only the detector line moves. The audio lines stay at the full window, so changing the
    // look-ahead does not shift the output in time.
    detectorDelay->setDelay (windowSamples - lookAheadSamples);
}

void CompressorChannel::setFullPath (bool shouldUseFullPath) noexcept
{
    // Three records carry the flag, and both processStereoBlock and canRunInLanes test all three,
    // so they are set together.
    const int flag = shouldUseFullPath ? 1 : 0;
    limiter->fullPath = flag;
    detector->fullPath = flag;
    detector->gainComputer->fullPath = flag;
}

bool CompressorChannel::canRunInLanes (const CompressorChannel* const* channels) noexcept
{
    for (int lane = 0; lane < 3; ++lane)
    {
        const auto* channel = channels[lane];

        // The lanes run the side-chain filter unconditionally and take the zero-reduction
        // shortcuts, so a channel with the filter off or with any full-path flag set has to be
        // processed on its own.
        if (channel == nullptr || channel->disabled != 0 || channel->limiter->fullPath != 0
            || channel->detector->fullPath != 0 || channel->detector->gainComputer->fullPath != 0
            || channel->detector->sidechainEnabled == 0)
            return false;
    }

    return true;
}

namespace
{
// A working copy of a delay line's indices for one block. The sample buffer is not copied: run
// writes straight into the line's own storage, and only the indices need storing back.
struct LaneLine
{
    explicit LaneLine (const SampleDelayLine& line) noexcept
        : buffer (line.buffer), size (line.size), writeIndex (line.writeIndex), readIndex (line.readIndex)
    {
    }

    // SampleDelayLine::process for numSamples samples on the copied indices, from and to every stride-th float, in
    // stretches between the wraps.
    template <int stride>
    void run (const float* input, float* output, int numSamples) noexcept
    {
        while (numSamples > 0)
        {
            // The stretch ends at whichever index wraps first. With size 10, write index 8, read
            // index 5 and 6 samples, the stretches are 2, 3 and 1. Both indices must be below size
            // on entry, or a stretch of 0 would keep the loop from advancing.
            const int stretch = juce::jmin (numSamples, size - writeIndex, size - readIndex);
            float* const written = buffer + writeIndex;
            const float* const read = buffer + readIndex;

            for (int i = 0; i < stretch; ++i)
            {
                // Writing before reading matters twice: with a delay of 0 both indices are equal
                // and the sample just written is the one read, and with input and output being the
                // same array the input is taken before it is overwritten.
                written[i] = input[stride * i];
                output[stride * i] = read[i];
            }

            input += stride * stretch;
            output += stride * stretch;
            numSamples -= stretch;
            writeIndex += stretch;
            readIndex += stretch;

            if (writeIndex >= size)
                writeIndex = 0;

            if (readIndex >= size)
                readIndex = 0;
        }
    }

    void storeTo (SampleDelayLine& line) const noexcept
    {
        // Without this the next block would write and read at the old positions, although the
        // buffer already holds the new samples.
        line.writeIndex = writeIndex;
        line.readIndex = readIndex;
    }

    float* buffer;
    int size, writeIndex, readIndex;
};

// Where a curve's shortcut ends: the first level key not certainly below its edge, and whether subnormal levels
// are.
struct ShortcutEdge
{
    explicit ShortcutEdge (const GainComputer& curve) noexcept
    {
        // The knee is centred on the threshold, so the curve starts to act half a knee below it: a
        // threshold of -20 dB with a 6 dB knee gives an edge of -23 dB.
        const float edgeDb = curve.thresholdDb - curve.kneeDb * 0.5f;
        firstKey = gainComputerDetail::firstKeyNotBelow (edgeDb);
        // The smallest normal float, 2^-126, is about -758.6 dB, so an edge above -758 dB has
        // every subnormal level below it.
        subnormalsBelow = static_cast<double> (edgeDb) > -758.0;
    }

    // curve.computeReduction (x) without the full path, the shortcut told from the level's key.
    float reduction (const GainComputer& curve, float x) const noexcept
    {
        if (x == 0.0f)
            return 0.0f;

        std::uint32_t bits;
        std::memcpy (&bits, &x, sizeof (bits));
        // The key is the exponent field followed by the leading mantissaBits bits of the mantissa,
        // so it never decreases as the magnitude grows. Comparing keys replaces a logarithm for
        // levels well under the edge.
        const auto key = static_cast<int> ((bits >> (23 - gainComputerDetail::mantissaBits)) & 0x1fffu);

        if (key < gainComputerDetail::numBuckets ? subnormalsBelow : key < firstKey)
            return 0.0f;

        // Reached also by levels sharing the edge's key, which may lie on either side of it; the
        // curve itself decides those.
        return curve.curveReduction (x);
    }

    int firstKey;
    bool subnormalsBelow;
};

// The edge of a curve's shortcut, per lane: the first level key not certainly below it, and whether subnormal
// levels are.
struct ShortcutEdges
{
    void set (int lane, const GainComputer& curve) noexcept
    {
        const ShortcutEdge edge (curve);
        firstKeys[lane] = edge.firstKey;
        // Stored as all ones or all zeros so that lanes can use it directly as a bit mask.
        subnormalsBelow[lane] = edge.subnormalsBelow ? -1 : 0;
    }

    // A bit per lane whose reduction is 0 without the curve: computeReduction's test of x against 0 (made by
    // the same comparison, so denormals read as zero alike) and its shortcut, told from the level's key.
    int lanes (__m128 x) const noexcept
    {
        // Clearing the sign makes the key depend on magnitude alone; otherwise a negative sample
        // would carry its sign bit above the exponent and look louder than every edge.
        const auto magnitude = _mm_and_si128 (_mm_castps_si128 (x), _mm_set1_epi32 (0x7fffffff));
        const auto keys = _mm_srli_epi32 (magnitude, 23 - gainComputerDetail::mantissaBits);
        // Keys up to (1 << mantissaBits) - 1 have a zero exponent field, which means zero or
        // subnormal. Those lanes can pass as below the edge only if their subnormalsBelow flag is
        // set.
        const auto isNormal = _mm_cmpgt_epi32 (keys, _mm_set1_epi32 ((1 << gainComputerDetail::mantissaBits) - 1));
        const auto mayBeBelow =
            _mm_or_si128 (isNormal, _mm_load_si128 (reinterpret_cast<const __m128i*> (subnormalsBelow)));
        const auto isBelow = _mm_and_si128 (
            _mm_cmplt_epi32 (keys, _mm_load_si128 (reinterpret_cast<const __m128i*> (firstKeys))), mayBeBelow);
        // The unused lane has a first key of 0 and can never be below it, so its bit comes from
        // the comparison with zero. Callers testing for 0xf therefore depend on lane 3 holding 0.
        return _mm_movemask_ps (_mm_or_ps (_mm_cmpeq_ps (x, _mm_setzero_ps()), _mm_castsi128_ps (isBelow)));
    }

    // The lanes past the channels compare silence only.
    alignas (16) std::int32_t firstKeys[4] { 0, 0, 0, 0 };
    alignas (16) std::int32_t subnormalsBelow[4] { 0, 0, 0, 0 };
};

inline __m128 select (__m128 mask, __m128 ifSet, __m128 ifClear) noexcept
{
    // Picks bit by bit, so each mask lane must be all ones or all zeros, as the SSE comparisons
    // deliver.
    return _mm_or_ps (_mm_and_ps (mask, ifSet), _mm_andnot_ps (mask, ifClear));
}

// float (sqrt (double (s))) per lane, as the detector takes it.
inline __m128 sqrtThroughDouble (__m128 s) noexcept
{
    // A double vector holds two lanes, so the lower and upper pairs are converted separately and
    // joined again at the end.
    const auto low = _mm_cvtpd_ps (_mm_sqrt_pd (_mm_cvtps_pd (s)));
    const auto high = _mm_cvtpd_ps (_mm_sqrt_pd (_mm_cvtps_pd (_mm_movehl_ps (s, s))));
    return _mm_movelh_ps (low, high);
}

// float ((|double (l)| + |double (r)|) * 0.5) per lane, the detector's mean.
inline __m128 meanMagnitude (__m128 l, __m128 r) noexcept
{
    // Lane by lane compressorChannelDetail::detectorMean.
    const auto signless = _mm_castsi128_pd (_mm_set1_epi64x (0x7fffffffffffffffLL));
    // Summing in double keeps loud pairs finite: 3e38 plus 3e38 exceeds the float range, yet the
    // halved result, 3e38, fits it.
    const auto half = _mm_set1_pd (0.5);
    const auto mean = [&] (__m128d a, __m128d b)
    { return _mm_cvtpd_ps (_mm_mul_pd (_mm_add_pd (_mm_and_pd (a, signless), _mm_and_pd (b, signless)), half)); };
    return _mm_movelh_ps (mean (_mm_cvtps_pd (l), _mm_cvtps_pd (r)),
                          mean (_mm_cvtps_pd (_mm_movehl_ps (l, l)), _mm_cvtps_pd (_mm_movehl_ps (r, r))));
}
} // namespace

void CompressorChannel::processBandLanes (CompressorChannel* const* channels,
                                          float (*left)[4],
                                          float (*right)[4],
                                          int numSamples) noexcept
{
    constexpr int numLanes = 3;

    // The records' state in locals, one lane per channel; lane 3 runs on zeros and gives silence and a gain of 1.
    alignas (16) float b0[4] {}, b1[4] {}, b2[4] {}, c1[4] {}, c2[4] {};
    alignas (16) float x1[4] {}, x2[4] {}, y1[4] {}, y2[4] {};
    alignas (16) float attack[4] {}, release[4] {}, state[4] {}, makeUp[4] {};
    alignas (16) std::uint32_t lastBits[4] {};
    alignas (16) float lastGains[4] {};
    ShortcutEdges curveEdges, limiterEdges;
    // Copies for the whole block: parameters changed on the channels take effect with the next
    // call.
    GainComputer curves[numLanes], limiters[numLanes];
    LaneLine detectorLines[numLanes] = { LaneLine (*channels[0]->detectorDelay),
                                         LaneLine (*channels[1]->detectorDelay),
                                         LaneLine (*channels[2]->detectorDelay) };
    LaneLine leftLines[numLanes] = { LaneLine (*channels[0]->leftDelay),
                                     LaneLine (*channels[1]->leftDelay),
                                     LaneLine (*channels[2]->leftDelay) };
    LaneLine rightLines[numLanes] = { LaneLine (*channels[0]->rightDelay),
                                      LaneLine (*channels[1]->rightDelay),
                                      LaneLine (*channels[2]->rightDelay) };

    for (int lane = 0; lane < numLanes; ++lane)
    {
        const auto& detector = *channels[lane]->detector;
        const auto& sidechain = *detector.sidechain;
        b0[lane] = sidechain.b0;
        b1[lane] = sidechain.b1;
        b2[lane] = sidechain.b2;
        c1[lane] = sidechain.c1;
        c2[lane] = sidechain.c2;
        x1[lane] = sidechain.x1;
        x2[lane] = sidechain.x2;
        y1[lane] = sidechain.y1;
        y2[lane] = sidechain.y2;
        attack[lane] = detector.envelope->attackCoefficient;
        release[lane] = detector.envelope->releaseCoefficient;
        state[lane] = detector.envelope->state;
        makeUp[lane] = detector.makeUpDb;
        lastBits[lane] = detector.lastExponentBits;
        lastGains[lane] = detector.lastGain;
        curves[lane] = *detector.gainComputer;
        limiters[lane] = *channels[lane]->limiter;
        curveEdges.set (lane, curves[lane]);
        limiterEdges.set (lane, limiters[lane]);
    }

    const auto vb0 = _mm_load_ps (b0), vb1 = _mm_load_ps (b1), vb2 = _mm_load_ps (b2);
    const auto vc1 = _mm_load_ps (c1), vc2 = _mm_load_ps (c2);
    const auto vAttack = _mm_load_ps (attack), vRelease = _mm_load_ps (release), vMakeUp = _mm_load_ps (makeUp);
    // Not const, because the asm statement below takes it as an operand that is both read and
    // written.
    auto one = _mm_set1_ps (1.0f);
    const auto twenty = _mm_set1_ps (20.0f);

#if defined(__GNUC__)
    // y * 1 must run: it flushes a subnormal y as the limiter's multiplication does, and the compiler would fold it.
    __asm__("" : "+x"(one));
#endif
    const auto smallestNormal = _mm_set1_ps (std::numeric_limits<float>::min());
    auto vx1 = _mm_load_ps (x1), vx2 = _mm_load_ps (x2), vy1 = _mm_load_ps (y1), vy2 = _mm_load_ps (y2);
    auto vState = _mm_load_ps (state);

    // The limiter's gain for each lane of y: 1 where the reduction is 0 (y * 1 is what the limiter gives then,
    // y itself but for a subnormal y while denormals are flushed), else the power of ten.
    const auto limit = [&] (__m128 y)
    {
        // Each output is limited by its own level, so left and right may be reduced differently
        // here even though they share the detector's gain.
        const int shortcuts = limiterEdges.lanes (y);

        if (shortcuts == 0xf)
            return _mm_mul_ps (y, one);

        alignas (16) float ys[4], factors[4] = { 1.0f, 1.0f, 1.0f, 1.0f };
        _mm_store_ps (ys, y);

        for (int lane = 0; lane < numLanes; ++lane)
        {
            if ((shortcuts & (1 << lane)) != 0)
                continue;

            const float reductionDb = limiters[lane].curveReduction (ys[lane]);

            // A reduction of -6 dB gives 10^(-0.3), about 0.501. Shortcut lanes and lanes with no
            // reduction keep the factor 1 they started with.
            if (reductionDb != 0.0f)
                factors[lane] = static_cast<float> (std::pow (10.0, static_cast<double> (reductionDb / 20.0f)));
        }

        return _mm_mul_ps (y, _mm_load_ps (factors));
    };

    // Bounds the stack buffers; a block of 150 samples is handled as runs of 64, 64 and 22.
    constexpr int maximumRun = 64;
    alignas (16) float delayedLeft[maximumRun][4], delayedRight[maximumRun][4], detectorIn[maximumRun][4];

    for (int start = 0; start < numSamples; start += maximumRun)
    {
        const int runLength = juce::jmin (maximumRun, numSamples - start);

        // The delays hear nothing of the detector, so each line takes the whole run in one go.
        for (int i = 0; i < runLength; ++i)
            _mm_store_ps (detectorIn[i],
                          meanMagnitude (_mm_loadu_ps (left[start + i]), _mm_loadu_ps (right[start + i])));

        // The lines take in the whole run before any output is stored to left and right, which is
        // what makes processing in place possible.
        for (int lane = 0; lane < numLanes; ++lane)
        {
            detectorLines[lane].run<4> (&detectorIn[0][lane], &detectorIn[0][lane], runLength);
            leftLines[lane].run<4> (&left[start][lane], &delayedLeft[0][lane], runLength);
            rightLines[lane].run<4> (&right[start][lane], &delayedRight[0][lane], runLength);
        }

        // No line fills lane 3 of the delayed arrays, and its detector value comes from the
        // caller's ignored input. Zeroing it keeps the output silent and lets the masks below
        // reach 0xf, which skips the scalar loops.
        for (int i = 0; i < runLength; ++i)
            detectorIn[i][numLanes] = delayedLeft[i][numLanes] = delayedRight[i][numLanes] = 0.0f;

        for (int i = 0; i < runLength; ++i)
        {
            const auto x = _mm_load_ps (detectorIn[i]);
            // The order of the additions is part of the result: float sums round after each step,
            // so regrouping the terms could break the bit-for-bit match with the scalar path.
            const auto filtered = _mm_add_ps (
                _mm_add_ps (_mm_add_ps (_mm_add_ps (_mm_mul_ps (vc1, vy1), _mm_mul_ps (vc2, vy2)), _mm_mul_ps (vb0, x)),
                            _mm_mul_ps (vb1, vx1)),
                _mm_mul_ps (vb2, vx2));
            // The older value moves first; the other order would overwrite it and leave both
            // history slots equal.
            vx2 = vx1;
            vx1 = x;
            vy2 = vy1;
            vy1 = filtered;

            auto reduction = _mm_setzero_ps();
            const int shortcuts = curveEdges.lanes (filtered);

            if (shortcuts != 0xf)
            {
                alignas (16) float xs[4], reductions[4] {};
                _mm_store_ps (xs, filtered);

                for (int lane = 0; lane < numLanes; ++lane)
                    if ((shortcuts & (1 << lane)) == 0)
                        reductions[lane] = curves[lane].curveReduction (xs[lane]);

                reduction = _mm_load_ps (reductions);
            }

            // The envelope follows the square of the reduction, so its sign drops out: -6 dB
            // enters as 36, and a settled state of 36 gives 6 dB back through the square root.
            const auto squared = _mm_mul_ps (reduction, reduction);
            // A reduction stronger than the held one moves at the attack rate, anything else at
            // the release rate. From state 0, a squared value of 36 with a coefficient of 0.5
            // gives 18, then 27.
            const auto c = select (_mm_cmpgt_ps (squared, vState), vAttack, vRelease);
            vState = _mm_add_ps (_mm_mul_ps (_mm_sub_ps (one, c), vState), _mm_mul_ps (squared, c));

            // Decibels to a power of ten: no make-up and a reduction of 6 dB give -0.3, a gain of
            // about 0.501.
            const auto exponent = _mm_div_ps (_mm_sub_ps (vMakeUp, sqrtThroughDouble (vState)), twenty);
            const auto isZero = _mm_cmpeq_ps (exponent, _mm_setzero_ps());
            // The last gain is reused when the exponent has the same bits. A stored gain that is
            // NaN or under the smallest normal float fails the comparison and is computed again.
            const auto isSame =
                _mm_and_ps (_mm_castsi128_ps (_mm_cmpeq_epi32 (_mm_castps_si128 (exponent),
                                                               _mm_load_si128 (reinterpret_cast<__m128i*> (lastBits)))),
                            _mm_cmpge_ps (_mm_load_ps (lastGains), smallestNormal));
            const int reused = _mm_movemask_ps (_mm_or_ps (isZero, isSame));

            if (reused != 0xf)
            {
                alignas (16) float exponents[4];
                _mm_store_ps (exponents, exponent);

                for (int lane = 0; lane < numLanes; ++lane)
                {
                    if ((reused & (1 << lane)) != 0)
                        continue;

                    // Exponent and gain are replaced together, since the stored gain is valid only
                    // for the stored bits.
                    std::memcpy (&lastBits[lane], &exponents[lane], sizeof (lastBits[lane]));
                    lastGains[lane] = static_cast<float> (std::pow (10.0, static_cast<double> (exponents[lane])));
                }
            }

            // A zero exponent gives a gain of 1 without touching the stored pair, which stays
            // usable for a later sample.
            const auto gain = select (isZero, one, _mm_load_ps (lastGains));
            _mm_storeu_ps (left[start + i], limit (_mm_mul_ps (_mm_load_ps (delayedLeft[i]), gain)));
            _mm_storeu_ps (right[start + i], limit (_mm_mul_ps (_mm_load_ps (delayedRight[i]), gain)));
        }
    }

    _mm_store_ps (x1, vx1);
    _mm_store_ps (x2, vx2);
    _mm_store_ps (y1, vy1);
    _mm_store_ps (y2, vy2);
    _mm_store_ps (state, vState);

    // Only what the loop changed goes back; coefficients, make-up and curves were just read. Lane
    // 3 belongs to no channel and is dropped.
    for (int lane = 0; lane < numLanes; ++lane)
    {
        auto& channel = *channels[lane];
        auto& detector = *channel.detector;
        detectorLines[lane].storeTo (*channel.detectorDelay);
        leftLines[lane].storeTo (*channel.leftDelay);
        rightLines[lane].storeTo (*channel.rightDelay);
        detector.sidechain->x1 = x1[lane];
        detector.sidechain->x2 = x2[lane];
        detector.sidechain->y1 = y1[lane];
        detector.sidechain->y2 = y2[lane];
        detector.envelope->state = state[lane];
        detector.lastExponentBits = lastBits[lane];
        detector.lastGain = lastGains[lane];
    }
}

void CompressorChannel::processStereoBlock (float* left, float* right, int numSamples) noexcept
{
    // The loop further down relies on the level shortcuts, so a set flag on any of the three
    // records sends the block through processStereo. That function takes the detector inputs by
    // value, so they survive the overwriting of left[i] and right[i].
    if (limiter->fullPath != 0 || detector->fullPath != 0 || detector->gainComputer->fullPath != 0)
    {
        for (int i = 0; i < numSamples; ++i)
            processStereo (left[i], right[i], left[i], right[i]);

        return;
    }

    // Copies no store through the sample pointers can reach, so the compiler keeps them in registers.
    SidechainHighPass sidechain = *detector->sidechain;
    const GainComputer curve = *detector->gainComputer;
    EnvelopeFollower envelope = *detector->envelope;
    CompressorDetector localDetector = *detector;
    // The copied record still points at the channel's own filter and envelope; redirecting both
    // makes the detector work on the locals.
    localDetector.sidechain = &sidechain;
    localDetector.envelope = &envelope;
    const GainComputer localLimiter = *limiter;
    const ShortcutEdge curveEdge (curve), limiterEdge (localLimiter);
    const bool filters = detector->sidechainEnabled != 0;
    LaneLine detectorLine (*detectorDelay), leftLine (*leftDelay), rightLine (*rightDelay);

    constexpr int maximumRun = 64;
    float detectorIn[maximumRun], delayedLeft[maximumRun], delayedRight[maximumRun];

    for (int start = 0; start < numSamples; start += maximumRun)
    {
        const int runLength = juce::jmin (maximumRun, numSamples - start);

        // The delays hear nothing of the detector, so each line takes the whole run in one go.
        for (int i = 0; i < runLength; ++i)
            detectorIn[i] = compressorChannelDetail::detectorMean (left[start + i], right[start + i]);

        detectorLine.run<1> (detectorIn, detectorIn, runLength);
        leftLine.run<1> (left + start, delayedLeft, runLength);
        rightLine.run<1> (right + start, delayedRight, runLength);

        for (int i = 0; i < runLength; ++i)
        {
            // With the side-chain off the filter is neither applied nor advanced, so its history
            // stays as it was.
            const float x = filters ? sidechain.process (detectorIn[i]) : detectorIn[i];
            // One gain for both sides, which keeps the stereo balance at this stage; only the
            // limiter acts on each side separately.
            const float gain = localDetector.gainForReduction (curveEdge.reduction (curve, x));
            const float yL = delayedLeft[i] * gain;
            const float yR = delayedRight[i] * gain;
            left[start + i] =
                compressorChannelDetail::applyLimiter (localLimiter, yL, limiterEdge.reduction (localLimiter, yL));
            right[start + i] =
                compressorChannelDetail::applyLimiter (localLimiter, yR, limiterEdge.reduction (localLimiter, yR));
        }
    }

    // Runs for an empty block too, where it puts back the values just read.
    detectorLine.storeTo (*detectorDelay);
    leftLine.storeTo (*leftDelay);
    rightLine.storeTo (*rightDelay);
    *detector->sidechain = sidechain;
    *detector->envelope = envelope;
    // The two cached values are copied singly because assigning the whole local record would leave
    // the channel's detector pointing at locals that end with this function.
    detector->lastExponentBits = localDetector.lastExponentBits;
    detector->lastGain = localDetector.lastGain;
}
