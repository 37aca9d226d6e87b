/*
 * Obtains and frees a set's four arrays as a unit, so that after either call the set holds all of
 * them or none.
 */
#include "effects/ReverbTapSet.h"

bool ReverbTapSet::allocate (uint64_t n) noexcept
{
    release();

    if (n == 0 || n > (uint64_t { 1 } << 32))
        return false;

    const auto numEntries = static_cast<size_t> (n);
    const auto isAllocated = times.allocate (numEntries) && gains.allocate (numEntries)
                             && coefficients.allocate (numEntries) && spreadDb.allocate (numEntries);
    outputGain = simd::one4();

    // The && chain stops at the first failure, so release drops whichever arrays were already
    // obtained.
    if (! isAllocated)
    {
        release();
        return false;
    }

    count = n;
    return true;
}

void ReverbTapSet::release() noexcept
{
    times.release();
    gains.release();
    coefficients.release();
    spreadDb.release();
    count = 0;
}
