#include "effects/SineLfo.h"

#include <cmath>

SineLfo::SineLfo() noexcept
{
    table = allocateFloat4Array (tableLength);

    if (table == nullptr)
        return;

    for (int i = 0; i < tableLength; ++i)
        table[i] = broadcast (0.5f + 0.5f * std::sin (static_cast<float> (i) * 1.5258789e-05f * 6.2831855f));
}

SineLfo::~SineLfo()
{
    freeAligned (table);
}

Float4 SineLfo::next() noexcept
{
    if (table == nullptr)
        return zero4();

    // max4 turns NaN and negative phases into entry 0; min4 keeps a phase past the end inside the table.
    auto b = truncate4 (phase);
    b = min4 (max4 (b, zero4()), tableSize - one4());
    fraction = phase - b;

    auto c = b + one4();
    wrapAtSize (c, tableSize);

    const auto result = (one4() - fraction) * gather (table, b) + fraction * gather (table, c);

    phase = phase + increment;
    wrapAtSize (phase, tableSize);
    wrapBelowZero (phase, tableSize);

    // An increment beyond a whole table, or a NaN, would leave the phase outside after one wrap.
    const auto outside = _mm_or_ps (_mm_cmplt_ps (phase, zero4()), _mm_cmpge_ps (phase, tableSize));
    const auto isNaN = _mm_cmpunord_ps (phase, phase);
    phase = selectByMask (_mm_or_ps (outside, isNaN), zero4(), phase);
    return result;
}
