#include "effects/ModulatedDelay4.h"

void ModulatedDelay4::processInto (const Float4* in, Float4* sum, Float4 gain, Float4 signs, int n) noexcept
{
    if (! lfo.hasTable())
    {
        for (int j = 0; j < n; ++j)
            sum[j] += process (in[j]) * gain * signs;

        return;
    }

    // The steps are those of process, with the loop's tap read through forEachReadAndWrite.
    auto* const entries = buffer.data();
    const auto sizeF = sizeAsFloat4;
    const auto a = onePlusC, c = dampingCoefficient, g = feedbackGain;
    const auto keep = oneMinusFraction, blend = fraction;
    const auto depthNow = depth;
    const auto limit = simd::broadcast (static_cast<float> (juce::jmax (0, size - 2)));
    auto tap = readPosition;
    auto older = previous;
    auto state = dampingState;
    auto phase = lfo.phase;
    auto lfoFraction = lfo.fraction;
    const auto* const lfoTable = lfo.table.data();
    const auto lfoSize = lfo.tableSize;
    const auto lfoIncrement = lfo.increment;

    const auto step = [&] (int j, Float4 v, Float4& entry)
    {
        const auto r = keep * v + blend * older;
        older = v;
        const auto y = a * r - c * state;
        state = y;

        const auto out = readBehind (
            entries, tap, depthNow * SineLfo::step (lfoTable, lfoSize, lfoIncrement, phase, lfoFraction), limit, sizeF);

        entry = g * y + in[j];

        tap = tap + simd::one4();
        wrapAtSize (tap, sizeF);

        sum[j] += out * gain * signs;
    };

    if (! forEachReadAndWrite (n, step))
    {
        for (int j = 0; j < n; ++j)
            sum[j] += process (in[j]) * gain * signs;

        return;
    }

    previous = older;
    dampingState = state;
    lfo.phase = phase;
    lfo.fraction = lfoFraction;
}
