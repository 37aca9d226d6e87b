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
    if (buffer.isEmpty())
    {
        for (int j = 0; j < n; ++j)
            sum[j] += process (in[j]) * gain * signs;

        return;
    }

    // Locals, as every store into the buffer could alias the members.
    auto* const entries = buffer.data();
    const int length = size;
    const auto sizeF = sizeAsFloat4;
    const auto a = onePlusC, c = dampingCoefficient, g = feedbackGain;
    const auto keep = oneMinusFraction, blend = fraction;
    auto position = readPosition;
    auto older = previous;
    auto state = dampingState;
    int w = writeIndex;

    for (int j = 0; j < n; ++j)
    {
        const auto v = gather (entries, position);
        const auto r = keep * v + blend * older;
        older = v;
        const auto y = a * r - c * state;
        state = y;
        entries[w] = (y + in[j]) * g;

        position = position + simd::one4();
        wrapAtSize (position, sizeF);

        if (++w >= length)
            w = 0;

        sum[j] += y * gain * signs;
    }

    readPosition = position;
    previous = older;
    dampingState = state;
    writeIndex = w;
}
