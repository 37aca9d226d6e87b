#pragma once

#include "processor/KeysetInfo.h"
#include "processor/SampleBank.h"
#include "processor/SampleData.h"

#include <cstddef>
#include <memory>
#include <vector>

/** The sounds of an instrument: one bank per sound index 0..127, the samples the banks hold and the keyset that
    described each sound.

    The instrument builder fills it before any audio runs. The samples are owned here and point into the
    archive's block, which their filler keeps loaded; copyBanksOf gives a second set the banks of another
    without its samples. Nothing here locks; filling allocates.
*/
class SoundBanks final
{
public:
    static constexpr int numSounds = 128;

    SoundBanks();
    ~SoundBanks() = default;

    /** Deletes every sample and empties every bank (random order, no slots, last picks 0). */
    void clearBanks() noexcept;

    /** A sample owned here that plays the stream in place; null when the stream is refused (see
        SampleData::fromCompressedStream). size is the entry's size in bytes.
    */
    const SampleData* addCompressedSample (const void* streamBytes, std::size_t size);

    /** A PCM sample owned here that plays the WAV file's data in place; null when refused (see
        SampleData::fromWav).
    */
    const SampleData* addWavSample (const void* bytes, std::size_t size);

    /** Puts the sample into the next free slot of each velocity index from first to last (clamped to 0..127) of
        the sound's bank; a sound outside 0..127, a null sample or a full velocity stores nothing.
    */
    void mapSampleToVelocities (const SampleData* sample, int sound, int firstVelocity, int lastVelocity) noexcept;

    /** Stores a copy at the keyset's sound index; ignored outside 0..127. */
    void setKeysetInfo (const KeysetInfo& keyset);

    /** Clears hasFilter in every keyset entry. */
    void resetKeyDefaults() noexcept;

    /** Deletes the samples owned here, then takes a copy of other's banks, play orders and keysets: the banks
        then hold other's samples, so other must outlive every use of them.
    */
    void copyBanksOf (const SoundBanks& other);

    /** The bank of a sound; null outside 0..127. */
    SampleBank* getBank (int sound) noexcept;
    const SampleBank* getBank (int sound) const noexcept;

    const KeysetInfo* getKeysetInfo (int sound) const noexcept;

    /** The samples owned here (not those copied banks hold). */
    int getNumOwnedSamples() const noexcept { return (int) ownedSamples.size(); }

private:
    static bool isValidSound (int sound) noexcept { return sound >= 0 && sound < numSounds; }

    /** An owned copy of an accepted sample; null for a refused one. */
    const SampleData* keep (const std::optional<SampleData>& sample);

    // Heap arrays: the banks alone are about 2 MB.
    std::vector<SampleBank> soundBanks;
    std::vector<std::unique_ptr<SampleData>> ownedSamples;
    std::vector<KeysetInfo> keysetTable;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SoundBanks)
};
