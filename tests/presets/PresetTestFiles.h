#pragma once

#include "support/TemporaryDataFolder.h"

#include <juce_core/juce_core.h>

#include <cstdint>

/** Preset file bytes built by hand, independent of the library's own header code. */
namespace PresetTestFiles
{
inline void put32 (juce::MemoryBlock& block, size_t at, uint32_t value)
{
    for (size_t i = 0; i < 4; ++i)
        block[static_cast<int> (at + i)] = static_cast<char> (value >> (8 * i));
}

/** A headed preset file around a payload of payloadSize bytes, each byte tagged with tag. */
inline juce::MemoryBlock makeHeadedFile (size_t payloadSize, char tag = 'p')
{
    juce::MemoryBlock file (16 + payloadSize);
    put32 (file, 0, 0x5A656C74);
    put32 (file, 4, 0x50713377);
    put32 (file, 8, 0x01000000);
    put32 (file, 12, static_cast<uint32_t> (16 + payloadSize));

    for (size_t i = 16; i < file.getSize(); ++i)
        file[static_cast<int> (i)] = tag;

    return file;
}

/** The payload of a file made by makeHeadedFile. */
inline juce::MemoryBlock makePayload (size_t payloadSize, char tag = 'p')
{
    juce::MemoryBlock payload (payloadSize);
    payload.fillWith (static_cast<uint8_t> (tag));
    return payload;
}

/** Writes a small valid preset at relativePath below the data folder. */
inline juce::File writePreset (const TemporaryDataFolder& data, const juce::String& relativePath, char tag = 'p')
{
    return data.writeFile (relativePath, makeHeadedFile (8, tag));
}
} // namespace PresetTestFiles
