#include "effects/MultiTapDelay4.h"

#include <cstring>

namespace
{
bool sameBits (Float4 a, Float4 b) noexcept
{
    return _mm_movemask_epi8 (_mm_cmpeq_epi32 (float4ToBits (a), float4ToBits (b))) == 0xffff;
}
} // namespace

void MultiTapDelay4::updateTapCache() noexcept
{
    // The same clamping and split as setDelay.
    const auto last = simd::broadcast (static_cast<float> (size - 1));

    for (int i = 0; i < maxTaps; ++i)
    {
        const auto clamped = min4 (max4 (tapTimes[i], simd::zero4()), last);
        tapWholeParts[i] = truncate4 (clamped);
        tapFractions[i] = clamped - tapWholeParts[i];
        tapOneMinusFractions[i] = simd::one4() - tapFractions[i];
        tapDelays[i] = clamped;
    }

    std::memcpy (static_cast<void*> (cachedTapTimes), tapTimes, sizeof (tapTimes));
    cachedSize = size;
}

void MultiTapDelay4::validateTapCache() noexcept
{
    // Each tap's clamped delay and its split into whole part and fraction change only with the tap times or the
    // size, so they are kept; the reads are those of setDelay followed by read, tap by tap.
    bool isCacheValid = cachedSize == size;

    for (int i = 0; i < maxTaps; ++i)
        isCacheValid = isCacheValid && sameBits (cachedTapTimes[i], tapTimes[i]);

    if (! isCacheValid)
        updateTapCache();
}

Float4 MultiTapDelay4::process (Float4 in) noexcept
{
    accumulator = simd::zero4();
    const int numTaps = juce::jlimit (0, maxTaps, tapCount);

    if (buffer.isEmpty() || numTaps == 0)
    {
        for (int i = 0; i < numTaps; ++i)
        {
            setDelay (tapTimes[i]);
            accumulator += read() * tapGains[i];
        }

        write (in);
        return horizontalSum (accumulator);
    }

    validateTapCache();

    const auto writePosition = simd::broadcast (static_cast<float> (writeIndex));
    Float4 tapPosition, tapPrevious;

    for (int i = 0; i < numTaps; ++i)
    {
        tapPosition = writePosition - tapWholeParts[i];
        wrapBelowZero (tapPosition, sizeAsFloat4);

        auto olderPosition = tapPosition - simd::one4();
        wrapBelowZero (olderPosition, sizeAsFloat4);
        tapPrevious = gather (buffer.data(), olderPosition);

        const auto value =
            tapOneMinusFractions[i] * gather (buffer.data(), tapPosition) + tapFractions[i] * tapPrevious;
        accumulator += value * tapGains[i];
    }

    // The line is left as the last tap's setDelay would leave it.
    const int last = numTaps - 1;
    delay = tapDelays[last];
    fraction = tapFractions[last];
    oneMinusFraction = tapOneMinusFractions[last];
    readPosition = tapPosition;
    previous = tapPrevious;

    write (in);
    return horizontalSum (accumulator);
}

namespace
{
bool isPlusZero (Float4 a) noexcept
{
    return _mm_movemask_epi8 (_mm_cmpeq_epi32 (float4ToBits (a), _mm_setzero_si128())) == 0xffff;
}

// position + size in the lanes where position < 0.
__m128i wrapRowsBelowZero (__m128i position, __m128i size) noexcept
{
    return _mm_add_epi32 (position, _mm_and_si128 (_mm_cmplt_epi32 (position, _mm_setzero_si128()), size));
}
} // namespace

void MultiTapDelay4::processInto (const Float4* in, Float4* out, int n, juce::int64& zeroWrites) noexcept
{
    const int numTaps = juce::jlimit (0, maxTaps, tapCount);

    if (buffer.isEmpty() || numTaps == 0 || n <= 0)
    {
        for (int j = 0; j < n; ++j)
        {
            out[j] = process (in[j]);
            zeroWrites = 0;
        }

        return;
    }

    validateTapCache();

    // The taps' positions in whole rows, as the float arithmetic gives them: every value is a whole number far
    // below 2^24. They advance as integers, in runs that end where the write index or a read position wraps.
    // A tap whose whole delay is at least 1 in every lane reads as its older neighbour next sample the entry
    // it reads now, as the write in between goes elsewhere.
    __m128i wholeRows[maxTaps];
    alignas (16) int32_t rows[maxTaps][4];
    alignas (16) int32_t olderRows[maxTaps][4];
    Float4 keptOlder[maxTaps];
    bool keepsOlder[maxTaps];
    bool gainsAreFinite = true;
    const int length = size;
    const auto sizeRows = _mm_set1_epi32 (length);
    const auto oneRow = _mm_set1_epi32 (1);
    int w = writeIndex;

    for (int i = 0; i < numTaps; ++i)
    {
        wholeRows[i] = _mm_cvttps_epi32 (tapWholeParts[i]);
        keepsOlder[i] = _mm_movemask_ps (_mm_cmpge_ps (tapWholeParts[i], simd::one4())) == 0xf;
        const auto row = wrapRowsBelowZero (_mm_sub_epi32 (_mm_set1_epi32 (w), wholeRows[i]), sizeRows);
        _mm_store_si128 (reinterpret_cast<__m128i*> (rows[i]), row);
        _mm_store_si128 (reinterpret_cast<__m128i*> (olderRows[i]),
                         wrapRowsBelowZero (_mm_sub_epi32 (row, oneRow), sizeRows));

        // A finite gain times 0 is 0; infinity and NaN give NaN.
        gainsAreFinite =
            gainsAreFinite && _mm_movemask_ps (_mm_cmpeq_ps (tapGains[i] * simd::zero4(), simd::zero4())) == 0xf;
    }

    auto* const entries = buffer.data();
    const auto* const lanes = reinterpret_cast<const float*> (entries);
    const Float4* gains = tapGains;
    const Float4* fractions = tapFractions;
    const Float4* oneMinusFractions = tapOneMinusFractions;
    const int last = numTaps - 1;
    bool hasKept = false;
    Float4 sum, lastOlder;

    for (int j = 0; j < n;)
    {
        int run = juce::jmin (n - j, length - w);
        const float* current[maxTaps][4];
        const float* older[maxTaps][4];

        for (int i = 0; i < numTaps; ++i)
        {
            for (int k = 0; k < 4; ++k)
            {
                run = juce::jmin (run, length - rows[i][k], length - olderRows[i][k]);
                current[i][k] = lanes + 4 * rows[i][k] + k;
                older[i][k] = lanes + 4 * olderRows[i][k] + k;
            }
        }

        auto* const written = entries + w;

        for (int t = 0; t < run; ++t, ++j)
        {
            const auto x = in[j];
            const int offset = 4 * t;

            if (gainsAreFinite && zeroWrites >= length && isPlusZero (x))
            {
                // Every entry holds +0: each tap reads +0, and +0 plus the signed zeros of the products is +0.
                for (int i = 0; i < numTaps; ++i)
                    keptOlder[i] = simd::zero4();

                sum = simd::zero4();
                lastOlder = simd::zero4();
            }
            else
            {
                sum = simd::zero4();

                for (int i = 0; i < numTaps; ++i)
                {
                    const auto* const c = current[i];
                    const Float4 now = _mm_setr_ps (c[0][offset], c[1][offset], c[2][offset], c[3][offset]);
                    Float4 before;

                    if (hasKept && keepsOlder[i])
                    {
                        before = keptOlder[i];
                    }
                    else
                    {
                        const auto* const o = older[i];
                        before = _mm_setr_ps (o[0][offset], o[1][offset], o[2][offset], o[3][offset]);
                    }

                    keptOlder[i] = now;
                    lastOlder = before;
                    sum += (oneMinusFractions[i] * now + fractions[i] * before) * gains[i];
                }

                written[t] = x;
            }

            hasKept = true;
            zeroWrites = isPlusZero (x) ? zeroWrites + 1 : 0;
            out[j] = horizontalSum (sum);
        }

        w += run;

        if (w >= length)
            w = 0;

        for (int i = 0; i < numTaps; ++i)
        {
            for (int k = 0; k < 4; ++k)
            {
                rows[i][k] += run;
                olderRows[i][k] += run;

                if (rows[i][k] >= length)
                    rows[i][k] = 0;

                if (olderRows[i][k] >= length)
                    olderRows[i][k] = 0;
            }
        }
    }

    previous = lastOlder;

    // The line is left as the last tap's setDelay would leave it at the last sample.
    const int lastWrite = w > 0 ? w - 1 : length - 1;
    const auto lastRow = wrapRowsBelowZero (_mm_sub_epi32 (_mm_set1_epi32 (lastWrite), wholeRows[last]), sizeRows);
    readPosition = _mm_cvtepi32_ps (lastRow);

    delay = tapDelays[last];
    fraction = tapFractions[last];
    oneMinusFraction = tapOneMinusFractions[last];
    accumulator = sum;
    writeIndex = w;
}
