#include "effects/ModulatedDelay4.h"

void ModulatedDelay4::processInto (const Float4* in, Float4* sum, Float4 gain, Float4 signs, int n) noexcept
{
    if (buffer.isEmpty() || ! lfo.hasTable())
    {
        for (int j = 0; j < n; ++j)
            sum[j] += process (in[j]) * gain * signs;

        return;
    }

    // Locals, as every store into the buffer could alias the members; the steps are those of process.
    auto* const entries = buffer.data();
    const int length = size;
    const auto sizeF = sizeAsFloat4;
    const auto a = onePlusC, c = dampingCoefficient, g = feedbackGain;
    const auto keep = oneMinusFraction, blend = fraction;
    const auto depthNow = depth;
    const auto limit = simd::broadcast (static_cast<float> (juce::jmax (0, length - 2)));
    const auto lowest = simd::zero4() - limit;
    auto position = readPosition;
    auto older = previous;
    auto state = dampingState;
    auto phase = lfo.phase;
    auto lfoFraction = lfo.fraction;
    int w = writeIndex;

    for (int j = 0; j < n; ++j)
    {
        const auto tap = position;
        const auto v = gather (entries, position);
        const auto r = keep * v + blend * older;
        older = v;
        const auto y = a * r - c * state;
        state = y;

        auto m = depthNow * lfo.nextOn (phase, lfoFraction);
        m = min4 (max4 (m, lowest), limit);

        const auto wholeOffset = truncate4 (m);
        const auto f = m - wholeOffset;

        auto positionA = tap - wholeOffset;
        wrapBelowZero (positionA, sizeF);
        wrapAtSize (positionA, sizeF);
        auto positionB = positionA - simd::one4();
        wrapBelowZero (positionB, sizeF);

        const auto readA = gather (entries, positionA);
        const auto readB = gather (entries, positionB);

        entries[w] = g * y + in[j];

        position = position + simd::one4();
        wrapAtSize (position, sizeF);

        if (++w >= length)
            w = 0;

        sum[j] += ((simd::one4() - f) * readA + f * readB) * gain * signs;
    }

    readPosition = position;
    previous = older;
    dampingState = state;
    lfo.phase = phase;
    lfo.fraction = lfoFraction;
    writeIndex = w;
}
