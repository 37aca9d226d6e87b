/*
 * Finds a display name for each of a kit's twelve pads by joining two inputs. read takes the pad
 * sound numbers from the preset's state block and a map from midi_key to title from the archive's
 * instrument.json, then looks each number up in that map. Pads without a match fall back to
 * noteName. names is filled only after both inputs have been accepted, so a failed read leaves it
 * untouched.
 */
#include "KitSoundNames.h"

#include "presets/PresetLibrary.h"
#include "storage/ZTFileDataProvider.h"
#include "storage/ZTUnarchiver.h"

#include <map>

namespace KitSoundNames
{
namespace
{
    // "BASS DRUM + MALLET" reads as "Bass Drum + Mallet".
    juce::String titleCase (const juce::String& title)
    {
        auto words = juce::StringArray::fromTokens (title.toLowerCase(), " ", "");

        for (auto& word : words)
            word = word.substring (0, 1).toUpperCase() + word.substring (1);

        return words.joinIntoString (" ");
    }
} // namespace

juce::String noteName (int pad)
{
    static const char* const names[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    // The second modulo brings negative pads into range: -1 gives -1 + 12 = 11, which is "B".
    return names[((pad % 12) + 12) % 12];
}

bool read (const juce::File& preset, const juce::File& instrumentArchive, Names& names, juce::String& error)
{
    juce::MemoryBlock bytes;
    juce::FileInputStream stream (preset);

    // One byte over the library's cap is enough to refuse a file that is too large.
    if (preset.isDirectory() || ! stream.openedOk()
        || stream.readIntoMemoryBlock (bytes, PresetLibrary::maxPresetFileSize + 1) > PresetLibrary::maxPresetFileSize)
    {
        error = "cannot read the preset " + preset.getFullPathName();
        return false;
    }

    const PresetLibrary library;
    const auto block = library.parsePresetData (bytes.getData(), (int) bytes.getSize());

    if (block == nullptr)
    {
        error = preset.getFullPathName() + " is not a Tambrix preset";
        return false;
    }

    // The archive is given a pointer to the provider, so the provider is declared first and
    // outlives it.
    ZTFileDataProvider provider;
    ZTUnarchiver archive (&provider);
    unsigned size = 0;
    const auto* text = archive.open (instrumentArchive.getFullPathName().toRawUTF8())
                           ? archive.getEntry ("instrument.json", &size)
                           : nullptr;

    // Covers both an archive that did not open and one without the entry.
    if (text == nullptr)
    {
        error = "cannot read the instrument description in " + instrumentArchive.getFullPathName();
        return false;
    }

    std::map<int, juce::String> titles;

    const auto description = juce::JSON::parse (juce::String::fromUTF8 ((const char*) text, (int) size));

    // Text that is not valid JSON parses to a void var, whose "keysets" is no array; titles then
    // stays empty and is reported below. When two keysets share a midi_key, emplace keeps the
    // first title.
    if (const auto* keysets = description["keysets"].getArray())
        for (const auto& keyset : *keysets)
            titles.emplace ((int) keyset["midi_key"], titleCase (keyset["title"].toString()));

    if (titles.empty())
    {
        error = instrumentArchive.getFullPathName() + " describes no sounds";
        return false;
    }

    // The state block starts with the twelve pad sounds, little-endian 32-bit words.
    const auto* state = static_cast<const juce::uint8*> (block->getData());

    for (int pad = 0; pad < 12; ++pad)
    {
        const auto offset = (size_t) pad * 4;
        // A block too short to hold this pad's word counts as not found instead of being read past
        // its end.
        const auto found = offset + 4 <= block->getSize()
                               ? titles.find ((int) juce::ByteOrder::littleEndianInt (state + offset))
                               : titles.end();
        // Pad 2 without a known sound becomes "pad D".
        names[(size_t) pad] = found != titles.end() ? found->second : "pad " + noteName (pad);
    }

    return true;
}
} // namespace KitSoundNames
