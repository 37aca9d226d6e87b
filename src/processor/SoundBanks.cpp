#include "processor/SoundBanks.h"

#include <algorithm>

SoundBanks::SoundBanks() : soundBanks ((size_t) numSounds), keysetTable ((size_t) numSounds) {}

void SoundBanks::clearBanks() noexcept
{
    for (auto& bank : soundBanks)
        bank.clear();

    ownedSamples.clear();
}

const SampleData* SoundBanks::addCompressedSample (const void* streamBytes, std::size_t size)
{
    return keep (SampleData::fromCompressedStream (streamBytes, size));
}

const SampleData* SoundBanks::addWavSample (const void* bytes, std::size_t size)
{
    return keep (SampleData::fromWav (bytes, size));
}

const SampleData* SoundBanks::keep (const std::optional<SampleData>& sample)
{
    if (! sample.has_value())
        return nullptr;

    ownedSamples.push_back (std::make_unique<SampleData> (*sample));
    return ownedSamples.back().get();
}

void SoundBanks::mapSampleToVelocities (const SampleData* sample,
                                        int sound,
                                        int firstVelocity,
                                        int lastVelocity) noexcept
{
    if (sample == nullptr || ! isValidSound (sound))
        return;

    const auto first = std::max (firstVelocity, 0);
    const auto last = std::min (lastVelocity, SampleBank::numVelocities - 1);

    for (int v = first; v <= last; ++v)
        soundBanks[(size_t) sound].addSample (v, sample);
}

void SoundBanks::setKeysetInfo (const KeysetInfo& keyset)
{
    if (isValidSound (keyset.midiKey))
        keysetTable[(size_t) keyset.midiKey] = keyset;
}

void SoundBanks::resetKeyDefaults() noexcept
{
    for (auto& keyset : keysetTable)
        keyset.hasFilter = false;
}

void SoundBanks::copyBanksOf (const SoundBanks& other)
{
    if (&other == this)
        return;

    ownedSamples.clear();
    soundBanks = other.soundBanks;
    keysetTable = other.keysetTable;
}

SampleBank* SoundBanks::getBank (int sound) noexcept
{
    return isValidSound (sound) ? &soundBanks[(size_t) sound] : nullptr;
}

const SampleBank* SoundBanks::getBank (int sound) const noexcept
{
    return isValidSound (sound) ? &soundBanks[(size_t) sound] : nullptr;
}

const KeysetInfo* SoundBanks::getKeysetInfo (int sound) const noexcept
{
    return isValidSound (sound) ? &keysetTable[(size_t) sound] : nullptr;
}
