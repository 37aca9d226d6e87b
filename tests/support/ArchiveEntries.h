#pragma once

#include <juce_core/juce_core.h>

#include <cstring>
#include <vector>

/** The entries of an archive file read straight from its table, for tests that rebuild or walk a real archive. */
namespace ArchiveEntries
{
struct Entry
{
    juce::String name;
    juce::MemoryBlock bytes;
};

inline juce::uint32 readLittleEndian32 (const juce::MemoryBlock& block, size_t at)
{
    const auto* bytes = static_cast<const juce::uint8*> (block.getData()) + at;
    return static_cast<juce::uint32> (bytes[0]) | (static_cast<juce::uint32> (bytes[1]) << 8)
           | (static_cast<juce::uint32> (bytes[2]) << 16) | (static_cast<juce::uint32> (bytes[3]) << 24);
}

/** Every entry of the archive file whose bytes lie inside it, in table order; nothing for an unreadable file. */
inline std::vector<Entry> read (const juce::File& archive)
{
    juce::MemoryBlock file;

    if (! archive.loadFileAsData (file) || file.getSize() < 8)
        return {};

    const auto numEntries = static_cast<size_t> (readLittleEndian32 (file, 4));
    std::vector<Entry> entries;

    for (size_t i = 0; i < numEntries && 32 + 72 * numEntries <= file.getSize(); ++i)
    {
        const auto* nameField = static_cast<const char*> (file.getData()) + 32 + 64 * i;
        const auto offset = static_cast<size_t> (readLittleEndian32 (file, 32 + 64 * numEntries + 4 * i));
        const auto size = static_cast<size_t> (readLittleEndian32 (file, 32 + 68 * numEntries + 4 * i));

        if (offset + size <= file.getSize())
            entries.push_back ({ juce::String::fromUTF8 (nameField, static_cast<int> (strnlen (nameField, 64))),
                                 juce::MemoryBlock (static_cast<const char*> (file.getData()) + offset, size) });
    }

    return entries;
}
} // namespace ArchiveEntries
