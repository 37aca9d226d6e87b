// Writes the starting corpus of every fuzzer from real data: the embedded room presets, samples made by
// the encoders, archives made by the archive writer, states and preset files written by the processor
// and, when given, entries of the built instrument archive. Usage:
//   tambrix_fuzz_seeds <corpus folder> [instrument archive]
// Each fuzzer's seeds go to a folder named after it; existing seeds are replaced.
#include "FuzzSupport.h"

#include "effects/RoomPreset.h"
#include "presets/PresetLibrary.h"
#include "processor/TambrixAudioProcessor.h"
#include "storage/BinaryData.h"

#include <juce_core/juce_core.h>

#include <cstring>
#include <iostream>
#include <vector>

namespace
{
// Long real entries are cut: the fuzzers mutate the structure, and short inputs run fast.
constexpr size_t maxSampleSeedBytes = 2048;

class SeedFolder
{
public:
    SeedFolder (const juce::File& root, const juce::String& fuzzerName) : folder (root.getChildFile (fuzzerName))
    {
        (void) folder.deleteRecursively();
        (void) folder.createDirectory();
    }

    /** Writes a seed: the prefix (a fuzzer's leading control bytes), then the data. */
    void add (const juce::String& name, const void* data, size_t size, std::initializer_list<std::uint8_t> prefix = {})
    {
        juce::MemoryBlock block;
        block.append (prefix.begin(), prefix.size());
        block.append (data, size);
        (void) folder.getChildFile (name).replaceWithData (block.getData(), block.getSize());
    }

    void add (const juce::String& name, const juce::MemoryBlock& data, std::initializer_list<std::uint8_t> prefix = {})
    {
        add (name, data.getData(), data.getSize(), prefix);
    }

private:
    juce::File folder;
};

struct ArchiveEntry
{
    juce::String name;
    juce::MemoryBlock data;
};

/** The entries of an archive file, read straight from its table; empty when the file is not one. */
std::vector<ArchiveEntry> readArchiveEntries (const juce::File& file)
{
    juce::MemoryBlock bytes;
    std::vector<ArchiveEntry> entries;

    if (! file.loadFileAsData (bytes) || bytes.getSize() < 32)
        return entries;

    const auto* p = static_cast<const std::uint8_t*> (bytes.getData());
    const auto word = [p] (size_t at)
    {
        return (std::uint32_t) p[at] | (std::uint32_t) p[at + 1] << 8 | (std::uint32_t) p[at + 2] << 16
               | (std::uint32_t) p[at + 3] << 24;
    };

    const auto n = (size_t) word (4);

    if (word (0) != 0x7A746172 || 32 + 72 * (std::uint64_t) n > bytes.getSize())
        return entries;

    for (size_t i = 0; i < n; ++i)
    {
        const auto offset = (size_t) word (32 + 64 * n + 4 * i);
        const auto size = (size_t) word (32 + 68 * n + 4 * i);

        if ((std::uint64_t) offset + size > bytes.getSize())
            continue;

        const auto* name = reinterpret_cast<const char*> (p + 32 + 64 * i);
        entries.push_back (
            { juce::String::fromUTF8 (name, (int) strnlen (name, 64)), juce::MemoryBlock (p + offset, size) });
    }

    return entries;
}

juce::MemoryBlock cut (const juce::MemoryBlock& block, size_t maxSize)
{
    return juce::MemoryBlock (block.getData(), juce::jmin (block.getSize(), maxSize));
}

/** The first sample entry of each sound (entry names begin with the sound's prefix up to the first "_"). */
std::vector<const ArchiveEntry*> firstSampleOfEachSound (const std::vector<ArchiveEntry>& instrument)
{
    std::vector<const ArchiveEntry*> found;
    juce::StringArray prefixes;

    for (const auto& entry : instrument)
    {
        if (! (entry.name.endsWith (".zpk") || entry.name.endsWith (".wav")))
            continue;

        const auto prefix = entry.name.upToFirstOccurrenceOf ("_", false, false);

        if (! prefixes.contains (prefix))
        {
            prefixes.add (prefix);
            found.push_back (&entry);
        }
    }

    return found;
}

void writeRoomSeeds (const juce::File& root)
{
    SeedFolder seeds (root, "RoomPresetFuzzer");

    for (int room = 0; room < RoomPreset::numRooms; ++room)
    {
        int size = 0;
        const auto* data = BinaryData::getNamedResource (RoomPreset::resourceName (room), size);

        if (data == nullptr)
            continue;

        // The first byte chooses the size the loader is told; 0 tells the real size.
        seeds.add (juce::String ("room-") + juce::String (room), data, (size_t) size, { 0 });
        seeds.add (juce::String ("room-short-") + juce::String (room), data, (size_t) juce::jmin (size, 104), { 0 });
    }
}

void writeSampleSeeds (const juce::File& root, const std::vector<ArchiveEntry>& instrument)
{
    SeedFolder seeds (root, "SampleFuzzer");

    // The first byte chooses the format (0 WAV, 1 compressed stream) and the rate, the second the pitch,
    // decay and transient: 0xff plays at the highest pitch, untouched by decay and transient.
    seeds.add ("wav-mono", fuzz::makeWav (64, 1), { 0, 0xff });
    seeds.add ("wav-stereo", fuzz::makeWav (40, 2), { 2, 0x1b });
    seeds.add ("stream-mono", fuzz::makeStream (100, 1, 16), { 1, 0xff });
    seeds.add ("stream-stereo", fuzz::makeStream (50, 2, 7), { 5, 0x1b });
    seeds.add ("stream-three-frames", fuzz::makeStream (3, 1, 2), { 1, 0xc3 });

    for (const auto* entry : firstSampleOfEachSound (instrument))
        seeds.add (entry->name,
                   cut (entry->data, maxSampleSeedBytes),
                   { (std::uint8_t) (entry->name.endsWith (".zpk") ? 1 : 0), 0xff });
}

void writeArchiveSeeds (const juce::File& root, const std::vector<ArchiveEntry>& instrument)
{
    SeedFolder archives (root, "ArchiveFuzzer");
    SeedFolder instruments (root, "InstrumentFuzzer");

    archives.add ("empty", fuzz::makeArchive ({}, {}));
    archives.add (
        "prefix-names",
        fuzz::makeArchive ({ "a", "ab", "a", "" }, { fuzz::text ("1"), fuzz::text ("22"), fuzz::text ("3"), {} }));
    archives.add ("small-instrument", fuzz::makeSmallInstrument());
    instruments.add ("small-instrument", fuzz::makeSmallInstrument());

    // Nesting as deep as once overflowed the parser's stack: mutations start next to that edge.
    const auto nested = juce::String (R"({"keysets":)") + juce::String::repeatedString ("[", 20000);
    instruments.add ("nested-description",
                     fuzz::makeArchive ({ "instrument.json" }, { fuzz::text (nested.toRawUTF8()) }));

    if (instrument.empty())
        return;

    // The real description with the first sample of each sound, cut short.
    juce::StringArray names;
    juce::Array<juce::MemoryBlock> entries;

    for (const auto& entry : instrument)
    {
        if (entry.name == "instrument.json")
        {
            names.add (entry.name);
            entries.add (entry.data);
        }
    }

    for (const auto* entry : firstSampleOfEachSound (instrument))
    {
        names.add (entry->name);
        entries.add (cut (entry->data, maxSampleSeedBytes / 4));
    }

    archives.add ("real-instrument", fuzz::makeArchive (names, entries));
    instruments.add ("real-instrument", fuzz::makeArchive (names, entries));
}

void writeStateSeeds (const juce::File& root)
{
    fuzz::initialiseJuceOnce();
    SeedFolder states (root, "StateFuzzer");
    SeedFolder presets (root, "PresetFuzzer");

    TambrixAudioProcessor processor;
    juce::MemoryBlock hostState, presetState;
    processor.writeState (hostState, false);
    processor.writeState (presetState, true);

    // A state with every pad, the room and the dirt character moved off their defaults.
    for (int pad = 0; pad < TambrixAudioProcessor::numPads; ++pad)
        processor.padSounds[(size_t) pad] = 29 - pad;

    processor.selectReverbPreset (4);
    processor.dirtCharacter = 7;
    juce::MemoryBlock changedState;
    processor.writeState (changedState, false);

    // The first byte is the mode: bit 0 the preset flag, bit 1 a preset file to import.
    states.add ("host-state", hostState, { 0 });
    states.add ("changed-state", changedState, { 0 });
    states.add ("preset-state", presetState, { 1 });
    states.add ("pads-only", presetState.getData(), 48, { 4 });

    auto presetFile = presetState;
    PresetLibrary::addPresetHeader (presetFile);
    states.add ("preset-file", presetFile, { 2 });
    presets.add ("preset-file", presetFile);

    juce::MemoryBlock legacy (presetState);
    legacy.setSize ((size_t) PresetLibrary::legacyPresetSize, true);
    presets.add ("legacy-file", legacy);
    presets.add ("header-only", presetFile.getData(), (size_t) PresetLibrary::headerSize);
}
} // namespace

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::cerr << "usage: tambrix_fuzz_seeds <corpus folder> [instrument archive]\n";
        return 2;
    }

    const auto root = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    (void) root.createDirectory();

    std::vector<ArchiveEntry> instrument;

    if (argc > 2)
    {
        instrument = readArchiveEntries (juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]));

        if (instrument.empty())
            std::cerr << "note: " << argv[2] << " is not a readable archive; seeds are made without it\n";
    }

    writeRoomSeeds (root);
    writeSampleSeeds (root, instrument);
    writeArchiveSeeds (root, instrument);
    writeStateSeeds (root);
    std::cout << "wrote the seed corpora to " << root.getFullPathName() << "\n";
    return 0;
}
