#pragma once

#include "processor/RuntimeRandom.h"
#include "processor/SampleData.h"

/** The samples of one sound: up to 16 per velocity index (0..127), and the rule that picks one per hit.

    Filled by the instrument builder before audio runs; pickSample runs on the audio thread, allocates nothing
    and takes no lock. The bank does not own its samples (the engine does).
*/
class SampleBank final
{
public:
    static constexpr int numVelocities = 128;
    static constexpr int maxSamplesPerVelocity = 16;

    /** Back to random order, with no samples and every last pick 0. */
    void clear() noexcept;

    /** Appends the sample to the velocity's slots. False, storing nothing, for a null sample, a velocity index
        outside 0..127 or a velocity that already holds 16 samples.
    */
    bool addSample (int velocityIndex, const SampleData* sample) noexcept;

    /** Random order: the next value of random mod the slot count, moved on by one when it equals the last pick,
        so no sample repeats while two or more exist. Round robin: the slot after the last pick (slot 1 first after
        clearing), random untouched. Null for an empty velocity or an index outside 0..127.
    */
    const SampleData* pickSample (int velocityIndex, RuntimeRandom& random) noexcept;

    void setRandomOrder (bool shouldPickRandomly) noexcept { randomOrder = shouldPickRandomly ? 1 : 0; }
    bool isRandomOrder() const noexcept { return randomOrder != 0; }

    int getSlotCount (int velocityIndex) const noexcept
    {
        return isValid (velocityIndex) ? slotCount[velocityIndex] : 0;
    }
    int getLastPick (int velocityIndex) const noexcept { return isValid (velocityIndex) ? lastPick[velocityIndex] : 0; }

    const SampleData* getSlot (int velocityIndex, int slot) const noexcept
    {
        return isValid (velocityIndex) && slot >= 0 && slot < slotCount[velocityIndex] ? slots[velocityIndex][slot]
                                                                                       : nullptr;
    }

private:
    static bool isValid (int velocityIndex) noexcept { return velocityIndex >= 0 && velocityIndex < numVelocities; }

    int randomOrder = 1;
    int lastPick[numVelocities] {};
    const SampleData* slots[numVelocities][maxSamplesPerVelocity] {};
    int slotCount[numVelocities] {};
};
