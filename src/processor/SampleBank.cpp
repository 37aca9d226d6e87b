/*
 * Adding a sample only extends its velocity's slots, while picking reads and updates that
 * velocity's last pick, which both orders share.
 */
#include "processor/SampleBank.h"

void SampleBank::clear() noexcept
{
    *this = SampleBank();
}

bool SampleBank::addSample (int velocityIndex, const SampleData* sample) noexcept
{
    if (sample == nullptr || ! isValid (velocityIndex) || slotCount[velocityIndex] >= maxSamplesPerVelocity)
        return false;

    slots[velocityIndex][slotCount[velocityIndex]++] = sample;
    return true;
}

const SampleData* SampleBank::pickSample (int velocityIndex, RuntimeRandom& random) noexcept
{
    if (! isValid (velocityIndex))
        return nullptr;

    const auto n = slotCount[velocityIndex];

    // Leaving before the draw keeps the random sequence where it was and the modulo below from
    // dividing by zero.
    if (n == 0)
        return nullptr;

    int r;

    if (randomOrder != 0)
    {
        r = random.next() % n;

        // With three slots a repeated 2 wraps to 0; with one, 0 stays 0.
        if (r == lastPick[velocityIndex])
            r = (r + 1) % n;
    }
    else
    {
        r = (lastPick[velocityIndex] + 1) % n;
    }

    lastPick[velocityIndex] = r;
    return slots[velocityIndex][r];
}
