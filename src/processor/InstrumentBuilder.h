#pragma once

#include "processor/KeysetInfo.h"
#include "processor/SoundBanks.h"
#include "storage/ZTUnarchiver.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <utility>
#include <vector>

/** Reads the instrument archive whole into memory, parses its description (<instrument name>.json) and fills a
    set of sound banks (an engine's own, or a shared instrument's) with samples that play straight out of the
    archive block.

    The builder is its own file source for the archive reader. The archive stays loaded, and the banks' samples
    point into it, until reset or destruction; destruction releases the archive without calling the banks, so
    they may already be gone. build and reset run before audio starts or while no voice plays; they
    allocate and must not run on the audio thread. Bad input (missing or damaged archive, malformed JSON, wrong
    types) leaves fewer or no sounds, never an error.
*/
class InstrumentBuilder final : public ZTUnarchiver::FileDataProvider
{
public:
    /** The banks are not owned. They are only used from build and reset on. */
    explicit InstrumentBuilder (SoundBanks& banksToFill) noexcept;
    ~InstrumentBuilder() override = default;

    /** Loads the archive at archivePath (an empty path fails) and builds every keyset of instrumentName + ".json".
        Returns the keysets in description order; empty when the archive cannot be opened (the banks are then
        untouched) or has no usable description. A description nested deeper than 64 lists or objects, or
        holding a number too long for the framework's parser, is not parsed and gives no keysets. A keyset
        whose "midi_key" is not a number in 0..127, or that is not a JSON object, is skipped.
    */
    juce::Array<KeysetInfo> build (const juce::String& archivePath, const juce::String& instrumentName);

    /** Drops every sample from the banks, clears their keyset filter flags and unloads the archive. */
    void reset();

    /** The entry's bytes inside the loaded archive (not zero-terminated), its size written to size; null when
        absent.
    */
    const std::uint8_t* getSampleData (const char* name, unsigned* size) const noexcept;

    /** Reads the whole file in one go through the operating system into a malloc block (released by the
        caller with free). Null for an empty or relative path, anything that is not a regular file after
        following links (a FIFO there never blocks the build), a missing or unreadable file, or 4 GiB or more.
    */
    void* loadFile (const char* path, unsigned* size) override;

    /** The sample entries the last build found, in the order found. */
    const std::vector<std::pair<const std::uint8_t*, std::uint64_t>>& getLoadedSamples() const noexcept
    {
        return loadedSamples;
    }

private:
    void buildKeyset (const juce::var& keyset, juce::Array<KeysetInfo>& result);

    ZTUnarchiver reader;
    SoundBanks& banks;
    std::vector<std::pair<const std::uint8_t*, std::uint64_t>> loadedSamples;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InstrumentBuilder)
};
