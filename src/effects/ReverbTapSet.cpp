#include "effects/ReverbTapSet.h"

bool ReverbTapSet::allocate (uint64_t n) noexcept
{
    release();

    if (n == 0 || n > (uint64_t { 1 } << 32))
        return false;

    const auto numEntries = static_cast<size_t> (n);
    times = allocateFloat4Array (numEntries);
    gains = allocateFloat4Array (numEntries);
    coefficients = allocateFloat4Array (numEntries);
    spreadDb = allocateFloat4Array (numEntries);
    outputGain = one4();

    if (times == nullptr || gains == nullptr || coefficients == nullptr || spreadDb == nullptr)
    {
        release();
        return false;
    }

    count = n;
    return true;
}

void ReverbTapSet::release() noexcept
{
    freeAligned (times);
    freeAligned (gains);
    freeAligned (coefficients);
    freeAligned (spreadDb);
    times = gains = coefficients = spreadDb = nullptr;
    count = 0;
}
