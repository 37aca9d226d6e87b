/*
 * Builds the sine table and moves phases through it; next reads and advances by the header's step,
 * while advanceBoth only advances.
 */
#include "effects/SineLfo.h"

#include <cmath>

SineLfo::SineLfo() noexcept
{
    if (! table.allocate (tableLength))
        return;

    // 1.5258789e-05 is 1 / 65536, so the table spans one cycle: entry 0 is 0.5 and entry 16384 is
    // 1.
    for (int i = 0; i < tableLength; ++i)
        table[i] = simd::broadcast (0.5f + 0.5f * std::sin (static_cast<float> (i) * 1.5258789e-05f * 6.2831855f));
}

Float4 SineLfo::next() noexcept
{
    if (table.isEmpty())
        return simd::zero4();

    return nextOn (phase, fraction);
}

void SineLfo::advanceBoth (SineLfo& a, SineLfo& b, int numSteps) noexcept
{
    auto phaseA = a.phase, phaseB = b.phase;
    const bool movesA = a.hasTable(), movesB = b.hasTable();

    for (int i = 0; i < numSteps; ++i)
    {
        phaseA = advancePhase (phaseA, a.increment, a.tableSize);
        phaseB = advancePhase (phaseB, b.increment, b.tableSize);
    }

    // Without a table next leaves the phase alone, so the advanced copy is dropped here too.
    if (movesA)
        a.phase = phaseA;

    if (movesB)
        b.phase = phaseB;
}
