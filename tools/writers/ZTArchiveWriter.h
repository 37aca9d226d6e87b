#pragma once

#include <juce_core/juce_core.h>

/** Builds archive files in the layout that ZTUnarchiver reads: for tools and tests (the product only
    reads archives).

    Entries keep the order in which they are added, and their data follows the table in that order.
    Not thread-safe.
*/
class ZTArchiveWriter final
{
public:
    ZTArchiveWriter() = default;

    /** Adds a copy of data under name (its UTF-8 bytes, at most 63). False, adding nothing, when the name
        is too long or the archive would pass 4 GiB. Names need not be unique; readers find the first.
    */
    bool addEntry (const juce::String& name, const void* data, size_t numBytes);
    bool addEntry (const juce::String& name, const juce::MemoryBlock& data);

    int getNumEntries() const noexcept { return entries.size(); }

    /** The whole archive: header, table and the entries' data. */
    juce::MemoryBlock toMemoryBlock() const;

    /** Replaces file with the archive's bytes; true when all of them were written. */
    bool writeToFile (const juce::File& file) const;

    static constexpr size_t maxNameBytes = 63;

private:
    struct Entry
    {
        juce::MemoryBlock name;
        juce::MemoryBlock data;
    };

    uint64_t getTotalSize (size_t numEntries, uint64_t numDataBytes) const noexcept;

    juce::Array<Entry> entries;
    uint64_t totalDataBytes = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZTArchiveWriter)
};
