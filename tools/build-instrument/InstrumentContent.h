#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace content
{
struct ArchiveEntry
{
    juce::String name;
    juce::MemoryBlock data;
};

/** The instrument's entries: "instrument.json" first, then every sample in description order. Renders
        all samples on numThreads threads (at least one); the result does not depend on the thread count.
        Every sample dies away to 65 dB below its peak before its closing fade; empty when one does not.
    */
std::vector<ArchiveEntry> buildInstrumentEntries (int numThreads);

/** Problems of the velocity layout as the instrument builder will map it: a velocity 1..127 of a sound
        without any sample, or with more than the engine's 16. Empty when the layout is sound.
    */
juce::StringArray checkVelocityLayout();

/** Writes the entries as an instrument archive; false when the file cannot be written. */
bool writeInstrumentArchive (const std::vector<ArchiveEntry>& entries, const juce::File& archiveFile);
} // namespace content
