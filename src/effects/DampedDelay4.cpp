#include "effects/DampedDelay4.h"

#include "effects/Float4Maths.h"

void DampedDelay4::setDamping (Float4 frequencyHz) noexcept
{
    const auto wholeSampleRate = truncate4 (sampleRate);
    const auto k = Float4Constants::two - cos4 (simd::broadcast (2.0f * 3.1415927f) * frequencyHz / wholeSampleRate);
    dampingCoefficient = sqrt4 (k * k - simd::one4()) - k;
    onePlusC = simd::one4() + dampingCoefficient;
}

void DampedDelay4::setDecay (Float4 seconds) noexcept
{
    decaySeconds = seconds;
    feedbackGain = exp4 (delay / sampleRate * simd::broadcast (-3000.0f) / (seconds * simd::broadcast (1000.0f))
                         * log4 (simd::broadcast (10.0f)));
}

void DampedDelay4::processInto (const Float4* in, Float4* sum, Float4 gain, Float4 signs, int n) noexcept
{
    const auto wholeRows = _mm_cvttps_epi32 (readPosition);
    const bool areRowsInside = _mm_movemask_ps (_mm_cmpeq_ps (_mm_cvtepi32_ps (wholeRows), readPosition)) == 0xf
                               && _mm_movemask_epi8 (_mm_cmplt_epi32 (wholeRows, _mm_setzero_si128())) == 0
                               && _mm_movemask_epi8 (_mm_cmplt_epi32 (wholeRows, _mm_set1_epi32 (size))) == 0xffff;

    if (buffer.isEmpty() || ! areRowsInside)
    {
        for (int j = 0; j < n; ++j)
            sum[j] += process (in[j]) * gain * signs;

        return;
    }

    // Locals, as every store into the buffer could alias the members.
    auto* const entries = buffer.data();
    const int length = size;
    const auto a = onePlusC, c = dampingCoefficient, g = feedbackGain;
    const auto keep = oneMinusFraction, blend = fraction;
    auto older = previous;
    auto state = dampingState;
    int w = writeIndex;

    // The read positions are whole rows below the size (setDelay and the wraps keep them there), so they
    // advance as integers, in runs that end where the write index or a lane's read position wraps.
    alignas (16) int32_t rows[4];
    _mm_store_si128 (reinterpret_cast<__m128i*> (rows), wholeRows);
    const auto* const lanes = reinterpret_cast<const float*> (entries);

    for (int j = 0; j < n;)
    {
        int run = juce::jmin (n - j, length - w);

        for (int k = 0; k < 4; ++k)
            run = juce::jmin (run, length - rows[k]);

        const float* const lane0 = lanes + 4 * rows[0];
        const float* const lane1 = lanes + 4 * rows[1] + 1;
        const float* const lane2 = lanes + 4 * rows[2] + 2;
        const float* const lane3 = lanes + 4 * rows[3] + 3;
        auto* const written = entries + w;

        for (int t = 0; t < run; ++t, ++j)
        {
            const Float4 v = _mm_setr_ps (lane0[4 * t], lane1[4 * t], lane2[4 * t], lane3[4 * t]);
            const auto r = keep * v + blend * older;
            older = v;
            const auto y = a * r - c * state;
            state = y;
            written[t] = (y + in[j]) * g;
            sum[j] += y * gain * signs;
        }

        w += run;

        if (w >= length)
            w = 0;

        for (int k = 0; k < 4; ++k)
        {
            rows[k] += run;

            if (rows[k] >= length)
                rows[k] = 0;
        }
    }

    readPosition = _mm_cvtepi32_ps (_mm_load_si128 (reinterpret_cast<const __m128i*> (rows)));
    previous = older;
    dampingState = state;
    writeIndex = w;
}
