#include "effects/ModulatedDelay4.h"

#include <type_traits>

void ModulatedDelay4::processInto (const Float4* in, Float4* sum, Float4 gain, Float4 signs, int n) noexcept
{
    // The steps are those of process; the LFO's table, size and increment stay in registers. Every read is of
    // a whole row inside its table here (the tap is, as the runs between wraps require), so it takes readRows.
    const auto* const entries = buffer.data();
    const auto sizeF = sizeAsFloat4;
    const auto g = feedbackGain;
    const auto depthNow = depth;
    const auto limit = simd::broadcast (static_cast<float> (juce::jmax (0, size - 2)));
    const auto* const lfoTable = lfo.table.data();
    const auto lfoSize = lfo.tableSize;
    const auto lfoIncrement = lfo.increment;
    auto tap = readPosition;
    auto phase = lfo.phase;
    auto lfoFraction = lfo.fraction;

    const auto stepWith = [&] (auto isKeptInside)
    {
        return [&] (int j, Float4 y, Float4& entry)
        {
            const auto m = depthNow
                           * SineLfo::step<SineLfo::readRows, decltype (isKeptInside)::value> (
                               lfoTable, lfoSize, lfoIncrement, phase, lfoFraction);
            const auto out = readBehind<SineLfo::readRows> (entries, tap, m, limit, sizeF);
            entry = g * y + in[j];

            tap = tap + simd::one4();
            wrapAtSize (tap, sizeF);

            sum[j] += out * gain * signs;
        };
    };

    const auto runs = [&]
    {
        if (SineLfo::keepsPhaseInside (phase, lfoIncrement, lfoSize))
            return forEachDampedRead (n, stepWith (std::true_type {}));

        return forEachDampedRead (n, stepWith (std::false_type {}));
    };

    if (lfo.hasTable() && runs())
    {
        lfo.phase = phase;
        lfo.fraction = lfoFraction;
        return;
    }

    for (int j = 0; j < n; ++j)
        sum[j] += process (in[j]) * gain * signs;
}
