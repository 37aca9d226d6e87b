#include "effects/SineLfo.h"

#include <cmath>

SineLfo::SineLfo() noexcept
{
    if (! table.allocate (tableLength))
        return;

    for (int i = 0; i < tableLength; ++i)
        table[i] = simd::broadcast (0.5f + 0.5f * std::sin (static_cast<float> (i) * 1.5258789e-05f * 6.2831855f));
}

Float4 SineLfo::next() noexcept
{
    if (table.isEmpty())
        return simd::zero4();

    // max4 turns NaN and negative phases into entry 0; min4 keeps a phase past the end inside the table.
    auto b = truncate4 (phase);
    b = min4 (max4 (b, simd::zero4()), tableSize - simd::one4());
    fraction = phase - b;

    auto c = b + simd::one4();
    wrapAtSize (c, tableSize);

    const auto result = (simd::one4() - fraction) * gather (table.data(), b) + fraction * gather (table.data(), c);

    phase = phase + increment;
    wrapAtSize (phase, tableSize);
    wrapBelowZero (phase, tableSize);

    // An increment beyond a whole table, or a NaN, would leave the phase outside after one wrap.
    const auto outside = _mm_or_ps (_mm_cmplt_ps (phase, simd::zero4()), _mm_cmpge_ps (phase, tableSize));
    const auto isNaN = _mm_cmpunord_ps (phase, phase);
    phase = selectByMask (_mm_or_ps (outside, isNaN), simd::zero4(), phase);
    return result;
}
